/*
 * Lists the stock of each goods item and, below it, the stores that keep the selected one. A
 * change of the current row runs LoadStoreList, while a reset of the upper rows empties the lower
 * grid. 显示全部 and the advanced query both build a condition, pass it through withoutZeroStock and
 * load the first page. The menu actions read selectedGoods() and do nothing when it is 0.
 */
#include "stock/St_totalstock.h"

#include "FormParts.h"
#include "core/ClientRequests.h"
#include "kit/ListView.h"
#include "shell/FormRegistry.h"
#include "stock/St_orderqtydetail1.h"
#include "templates/ConditionDialog.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {
StockViewDeclaration totalStock()
{
    // The zero condition keeps a row when either stock differs from 0: good 0 with waste 3 stays,
    // 0 with 0 goes. Its brackets hold the "or" together when other conditions are joined to it.
    return { .list = { .objectName = u"Form_ST_TotalStock"_s,
                 .caption = u"总库存"_s,
                 .view = u"v_st_totalstock a"_s,
                 .keyField = u"goodsid"_s,
                 .hiddenFields = { u"goodsid"_s },
                 .orderBy = u"goodsid asc"_s,
                 .gridName = u"总库存"_s,
                 .treeTable = u"aa_goodstype"_s,
                 .treeKey = u"goodstypeid"_s,
                 .rightsRow = u"19001"_s },
        .searched = { u"tablecode"_s, u"providerno"_s, u"name"_s, u"namecode"_s, u"producingarea"_s, u"goodsmodal"_s,
            u"by_goodsunit"_s, u"by_unitcode"_s, u"by_goodsbrand"_s, u"by_brandcode"_s },
        .zeroCondition = u"(a.goodstock<>0 or wastestock<>0)"_s,
        .unsummed = { u"by_newprice"_s },
        .pictureRight = u"1900104"_s,
        .exportRight = u"1900109"_s };
}
} // namespace

TForm_ST_TotalStock::TForm_ST_TotalStock(QWidget *owner)
    : StockViewList(totalStock(), owner),
      SpeedButton4(addSearchButton(u"高级查询"_s, u"SpeedButton4"_s)),
      ListView2(named(new ListView(this), u"ListView2"_s))
{
    // Needs ListView2, made in the initializer list, and the base form's ListView1 inside
    // Splitter1.
    buildStoreList();
    N1 = addOwnAction("N1", u"查看图片"_s);
    N3 = addOwnAction("N3", u"在途量明细"_s);
    N5 = addOwnAction("N5", u"占用库存明细"_s);
    N2 = addOwnAction("N2", u"良品出入库明细"_s);
    N4 = addOwnAction("N4", u"废品出入库明细"_s);
    connect(N1, &QAction::triggered, this, &TForm_ST_TotalStock::showPictures);
    connect(N3, &QAction::triggered, this, [this] {
        if (const int goods = selectedGoods()) {
            // The dialog lives on the stack and takes its goods id before exec(), which blocks
            // until it is closed.
            TForm_ST_OrderqtyDetail1 detail(this);
            detail.DetailGoodsId = goods;
            detail.exec();
        }
    });
    connect(N5, &QAction::triggered, this, [this] {
        if (const int goods = selectedGoods())
            showOccupiedStock(this, u"a.goodsid="_s + QString::number(goods));
    });
    connect(N2, &QAction::triggered, this, [this] { showMovements(0); });
    connect(N4, &QAction::triggered, this, [this] { showMovements(1); });
    connect(SpeedButton4, &QToolButton::clicked, this, &TForm_ST_TotalStock::SpeedButton4Click);
    connect(ListView1, &ListView::currentRowChanged, this, &TForm_ST_TotalStock::LoadStoreList);
    // Without this, a search that finds nothing would leave the stores of a goods item that is no
    // longer listed.
    connect(ListView1->rows(), &QAbstractItemModel::modelReset, ListView2, [this] { ListView2->setRows({}); });
    // 显示全部 lists the goods in use of the chosen category at once.
    disconnect(ComboBox1, &QComboBox::activated, this, nullptr);
    // Must come after the disconnect, which drops every connection from this signal to the form
    // and would take this one with it.
    connect(ComboBox1, &QComboBox::activated, this, &TForm_ST_TotalStock::showAllChosen);
}

void TForm_ST_TotalStock::buildStoreList()
{
    ListView2->setAccessibleName(u"存放仓库"_s);
    ListView2->setColumns({ { u"属性1"_s, u"by_typeflag1"_s, 80 }, { u"属性2"_s, u"by_typeflag2"_s, 80 },
        { u"仓库"_s, u"by_store"_s, 100 }, { u"实际库存"_s, u"stock"_s, 80, Qt::AlignRight },
        { u"占用库存"_s, u"by_usedstock"_s, 80, Qt::AlignRight } });
    auto *stores = named(new QTabWidget(this), u"PageControl2"_s);
    stores->setAccessibleName(u"存放仓库"_s);
    stores->addTab(ListView2, u"存放仓库"_s);
    stores->setMinimumHeight(120);
    auto *body = findChild<QSplitter *>(u"Splitter1"_s);
    auto *column = named(new QSplitter(Qt::Vertical), u"Splitter2"_s);
    // The index is read while ListView1 still sits in the outer splitter. The replacement takes it
    // out, and adding it to the new column puts it back on screen above the stores.
    body->replaceWidget(body->indexOf(ListView1), column);
    column->addWidget(ListView1);
    column->addWidget(stores);
    // Only the goods list has a stretch factor, so extra height goes to it and not to the stores.
    column->setStretchFactor(0, 1);
    column->setSizes({ 300, 200 });
}

void TForm_ST_TotalStock::LoadStoreList()
{
    const std::optional<DataSet> stores = QueryTable(
        0, u"v_aa_partstorelist"_s, u"*"_s, u"by_store asc"_s, 1, u"goodsid="_s + QString::number(selectedGoods()));
    if (!stores)
        return;
    ListView2->setRows(*stores);
    // Row -1 means no current row, for goods that no store keeps.
    ListView2->setCurrentRow(ListView2->count() > 0 ? 0 : -1);
}

void TForm_ST_TotalStock::showAllChosen()
{
    if (ComboBox1->currentText() == u"显示全部"_s) {
        const CategoryNode node = selectedNode().value_or(CategoryNode {});
        // The category matches by prefix: level code 01 also finds 0102, limited to useflag 0. The
        // node for everything uses 1=1, with no test of useflag.
        loadFirstPage(withoutZeroStock(
            node.all ? u"1=1"_s : u"levelcode like '"_s + QuoteSql(node.levelCode) + u"%' and useflag=0"_s));
    }
    Edit1->setFocus();
}

void TForm_ST_TotalStock::SpeedButton4Click()
{
    // The pointer deletes the dialog on every way out. The cast gives null both for a form that
    // could not be made and for one of another class.
    const std::unique_ptr<QWidget> form(FormRegistry::makeFormOrSay(u"TForm_ST_StockGroupCondition"_s, this));
    auto *dialog = qobject_cast<ConditionDialog *>(form.get());
    if (!dialog)
        return;
    dialog->disableCriterion(u"CheckBox24"_s);
    dialog->exec();
    // The result of exec() is not looked at: an empty ConditionText alone means that there is
    // nothing to search, and the list stays as it is.
    if (!dialog->ConditionText.isEmpty())
        loadFirstPage(withoutZeroStock(inSelectedCategory(dialog->ConditionText)));
}

void TForm_ST_TotalStock::showMovements(int typeFlag)
{
    const int goods = selectedGoods();
    if (goods == 0)
        return;
    // The reports area's drill-down list of the ledger, reached by name: its report number and condition, then shown
    // modally.
    const std::unique_ptr<QWidget> form(FormRegistry::makeFormOrSay(u"TForm_RE_ST_InOutDetail2"_s, this));
    if (!form)
        return;
    // Both properties must be set before the form is shown. For goods 57 and type 1 the condition
    // reads " and a.typeflag1=1 and a.goodsid=57"; the leading "and" lets it follow another
    // condition.
    form->setProperty("ReportNumber", 9);
    form->setProperty("WhereText",
        u" and a.typeflag1="_s + QString::number(typeFlag) + u" and a.goodsid="_s + QString::number(goods));
    // The call goes by name, so the compiler does not notice if showModally is renamed; the form
    // is deleted when the method returns.
    QMetaObject::invokeMethod(form.get(), "showModally");
}
