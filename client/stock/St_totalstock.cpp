#include "stock/St_totalstock.h"

#include "FormParts.h"
#include "core/Aa_picconfig.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/SharedFunctions.h"
#include "kit/ListView.h"
#include "shell/FormRegistry.h"
#include "stock/St_orderqtydetail1.h"
#include "stock/St_usestockdetail1.h"
#include "templates/ConditionDialog.h"
#include "templates/ListLook.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>

#include <memory>

using namespace Qt::Literals::StringLiterals;

QList<SearchMode> stockSearchModes(const StockSearchFields &a)
{
    const auto like = [](const QString &field) { return u" a."_s + field + u" like '%%1%'"_s; };
    const auto either = [&](const QString &one, const QString &other) {
        return u" ("_s + like(one).mid(1) + u" or"_s + like(other) + u')';
    };
    return { { u"按编号查询"_s, like(a.code) }, { u"按原厂编号查询"_s, like(a.providerCode) },
        { u"按名称查询"_s, either(a.name, a.nameCode) }, { u"按产地查询"_s, like(a.area) },
        { u"按规格查询"_s, like(a.model) }, { u"按单位查询"_s, either(a.unit, a.unitCode) },
        { u"按品牌查询"_s, either(a.brand, a.brandCode) }, { u"按条码查询"_s, like(u"barcode"_s) + u' ' },
        { u"按备注查询"_s, like(u"remark"_s) + u' ' },
        // A model's spell code is the model itself: models are written in letters and digits.
        { u"按名称规格查询"_s, u" a."_s + a.nameCode + u"+a."_s + a.model + u" like '%%1%' "_s },
        // The fuzzy search passes the manufacturer's code and the unit code by.
        { u"模糊查询"_s,
            u" ("_s + like(a.code).mid(1) + u" or "_s + either(a.name, a.nameCode) + u" or"_s + like(a.area) + u" or"_s
                + like(a.model) + u"  or"_s + like(a.unit) + u" or"_s + like(a.brandCode) + u" or"_s + like(a.brand)
                + u" or"_s + like(u"barcode"_s) + u" or"_s + like(u"remark"_s) + u')' },
        { u"显示全部"_s, {} } };
}

int selectedGoodsOf(const PagedCategoryForm &list)
{
    const int row = list.ListView1->currentSourceRow();
    return row < 0 ? 0 : list.ListView1->rows()->value(row, u"goodsid"_s).toInt();
}

void withoutEditing(PagedCategoryList &list)
{
    for (QToolButton *button : { list.SpBtAdd, list.SpBtEdit, list.SpBtDelete })
        button->hide();
    if (list.N4)
        list.N4->setVisible(false);
    QObject::disconnect(list.ListView1, &QAbstractItemView::doubleClicked, &list, nullptr);
}

void showGoodsPictures(PagedCategoryForm &list, const QString &right)
{
    const int goods = selectedGoodsOf(list);
    if (goods != 0 && requireRight(&list, right))
        ShowPictures(2, goods);
}

void showOccupiedStock(QWidget *owner, const QString &condition)
{
    TForm_ST_UseStockDetail1 detail(owner);
    detail.DrillCondition = condition;
    detail.exec();
}

QString withoutZeroStock(const QString &where, const QString &zeroCondition)
{
    return Session().HideZeroStock ? where + u" and "_s + zeroCondition : where;
}

namespace {
const QString goodsOfStock = u"(a.goodstock<>0 or wastestock<>0)"_s;

PagedDeclaration totalStock()
{
    return { .objectName = u"Form_ST_TotalStock"_s,
        .caption = u"总库存"_s,
        .view = u"v_st_totalstock a"_s,
        .keyField = u"goodsid"_s,
        .hiddenFields = { u"goodsid"_s },
        .orderBy = u"goodsid asc"_s,
        .gridName = u"总库存"_s,
        .treeTable = u"aa_goodstype"_s,
        .treeKey = u"goodstypeid"_s,
        .rightsRow = u"19001"_s,
        .searchModes = stockSearchModes({ u"tablecode"_s, u"providerno"_s, u"name"_s, u"namecode"_s, u"producingarea"_s,
            u"goodsmodal"_s, u"by_goodsunit"_s, u"by_unitcode"_s, u"by_goodsbrand"_s, u"by_brandcode"_s }),
        .ticks = false };
}
} // namespace

TForm_ST_TotalStock::TForm_ST_TotalStock(QWidget *owner)
    : PagedCategoryList(totalStock(), owner),
      SpeedButton4(addSearchButton(u"高级查询"_s, u"SpeedButton4"_s)),
      ListView2(named(new ListView(this), u"ListView2"_s))
{
    withoutEditing(*this);
    showTotalsRow({ u"by_newprice"_s });
    SortDirection = 0; // the first click sorts a text column from A, a number column from the largest
    buildStoreList();
    N1 = addOwnAction("N1", u"查看图片"_s);
    N3 = addOwnAction("N3", u"在途量明细"_s);
    N5 = addOwnAction("N5", u"占用库存明细"_s);
    N2 = addOwnAction("N2", u"良品出入库明细"_s);
    N4 = addOwnAction("N4", u"废品出入库明细"_s);
    connect(N1, &QAction::triggered, this, [this] { showGoodsPictures(*this, u"1900104"_s); });
    connect(N3, &QAction::triggered, this, [this] {
        if (const int goods = selectedGoodsOf(*this)) {
            TForm_ST_OrderqtyDetail1 detail(this);
            detail.DetailGoodsId = goods;
            detail.exec();
        }
    });
    connect(N5, &QAction::triggered, this, [this] {
        if (const int goods = selectedGoodsOf(*this))
            showOccupiedStock(this, u"a.goodsid="_s + QString::number(goods));
    });
    connect(N2, &QAction::triggered, this, [this] { showMovements(0); });
    connect(N4, &QAction::triggered, this, [this] { showMovements(1); });
    connect(SpeedButton4, &QToolButton::clicked, this, &TForm_ST_TotalStock::SpeedButton4Click);
    connect(ListView1, &ListView::currentRowChanged, this, &TForm_ST_TotalStock::LoadStoreList);
    connect(ListView1->rows(), &QAbstractItemModel::modelReset, ListView2, [this] { ListView2->setRows({}); });
    // 显示全部 lists the goods in use of the chosen category at once.
    disconnect(ComboBox1, &QComboBox::activated, this, nullptr);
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
    body->replaceWidget(body->indexOf(ListView1), column);
    column->addWidget(ListView1);
    column->addWidget(stores);
    column->setStretchFactor(0, 1);
    column->setSizes({ 300, 200 });
}

void TForm_ST_TotalStock::LoadStoreList()
{
    const std::optional<DataSet> stores = QueryTable(0, u"v_aa_partstorelist"_s, u"*"_s, u"by_store asc"_s, 1,
        u"goodsid="_s + QString::number(selectedGoodsOf(*this)));
    if (!stores)
        return;
    ListView2->setRows(*stores);
    ListView2->setCurrentRow(ListView2->count() > 0 ? 0 : -1);
}

QString TForm_ST_TotalStock::nodeCondition(const CategoryNode &node) const
{
    return withoutZeroStock(
        node.all ? u"1=1"_s : u" (levelcode like '"_s + QuoteSql(node.levelCode) + u"%')"_s, goodsOfStock);
}

QString TForm_ST_TotalStock::searchCondition(const QString &text) const
{
    return withoutZeroStock(PagedCategoryList::searchCondition(text), goodsOfStock);
}

QString TForm_ST_TotalStock::shownCondition() const
{
    return Session().HideZeroStock ? u"a.goodstock<>0 or wastestock<>0"_s : QString();
}

void TForm_ST_TotalStock::showAllChosen()
{
    if (ComboBox1->currentText() == u"显示全部"_s) {
        const CategoryNode node = selectedNode().value_or(CategoryNode {});
        loadFirstPage(withoutZeroStock(
            node.all ? u"1=1"_s : u"levelcode like '"_s + QuoteSql(node.levelCode) + u"%' and useflag=0"_s,
            goodsOfStock));
    }
    Edit1->setFocus();
}

void TForm_ST_TotalStock::SpeedButton4Click()
{
    const std::unique_ptr<QWidget> form(FormRegistry::makeFormOrSay(u"TForm_ST_StockGroupCondition"_s, this));
    auto *dialog = qobject_cast<ConditionDialog *>(form.get());
    if (!dialog)
        return;
    dialog->disableCriterion(u"CheckBox24"_s);
    dialog->exec();
    if (!dialog->ConditionText.isEmpty())
        loadFirstPage(withoutZeroStock(inSelectedCategory(dialog->ConditionText), goodsOfStock));
}

void TForm_ST_TotalStock::showMovements(int typeFlag)
{
    const int goods = selectedGoodsOf(*this);
    if (goods == 0)
        return;
    const std::unique_ptr<QWidget> form(FormRegistry::makeFormOrSay(u"TForm_RE_ST_InOutDetail2"_s, this));
    auto *report = qobject_cast<QDialog *>(form.get());
    if (!report)
        return;
    report->setProperty("ReportKind", 9);
    report->setProperty("DrillCondition",
        u" and a.typeflag1="_s + QString::number(typeFlag) + u" and a.goodsid="_s + QString::number(goods));
    report->exec();
}

void TForm_ST_TotalStock::exportList()
{
    if (requireRight(this, u"1900109"_s))
        ExportListView(ListView1);
}
