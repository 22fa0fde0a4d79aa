/*
 * Lets the user gather goods from a paged list into a second grid of lines that the caller reads
 * through ClientDataSet2. Showing the picker fixes the price column, the default store and the
 * stock filter and empties the lines; after that AddToSelected turns list rows into lines, giving
 * fillLine the last word on their values. The stock filter is added in fetchRows and fetchCounts
 * alike, so rows and page counts agree. The two derived pickers reuse this flow and replace the
 * list, the conditions, the price column or the line values through virtual methods.
 */
#include "goods/Aa_goods_select1.h"

#include "FormParts.h"
#include "Money.h"
#include "core/Aa_picconfig.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/SharedFunctions.h"
#include "goods/Aa_goods.h"
#include "goods/Aa_goods_adjust1.h"
#include "goods/St_stockgroupcondition.h"
#include "kit/ListView.h"
#include "kit/TreeView.h"
#include "templates/RecordEditor.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
PagedDeclaration pickerList(const QString &objectName, const QString &gridName)
{
    PagedDeclaration declaration = goodsList(objectName, u"选择产品"_s, gridName);
    // AddToSelected, goodsOf and the fillLine overrides read list rows by field name. A field they
    // need that has no column of its own has to be named here, as goodstock is for
    // TForm_AA_Goods_Select3.
    declaration.hiddenFields = { u"useflag"_s, u"goodsid"_s, u"tablecode"_s, u"name"_s, u"goodsmodal"_s,
        u"by_goodsunit"_s, u"by_goodsbrand"_s, u"by_goodscolor"_s, u"pull"_s, u"deliver"_s, u"install"_s, u"qift"_s,
        u"goodstock"_s };
    declaration.moveCaption.clear();
    return declaration;
}

PagedDeclaration storeList()
{
    // The rows are keyed by partstoreid, not by goods, so goodsid is carried as a hidden field for
    // goodsOf. by_costprice and stock are there for priceColumn and fillLine.
    return { .objectName = u"Form_AA_Goods_Select2"_s,
        .caption = u"选择产品"_s,
        .view = u"v_aa_partstore_stock1 a"_s,
        .keyField = u"partstoreid"_s,
        .codeField = u"by_goodsno"_s,
        .hiddenFields = { u"goodsid"_s, u"by_costprice"_s, u"by_goodsno"_s, u"by_goodsname"_s, u"by_goodsmodal"_s,
            u"by_goodsunit"_s, u"stock"_s },
        .orderBy = u"partstoreid asc"_s,
        .gridName = u"选择产品2"_s,
        .treeTable = u"aa_goodstype"_s,
        .treeKey = u"goodstypeid"_s,
        .rightsRow = u"01008"_s,
        .keywordFields = { u"by_goodsno"_s, u"by_goodsname"_s, u"by_namecode"_s, u"by_providerno"_s, u"producingarea"_s,
            u"by_goodsmodal"_s, u"by_goodsunit"_s, u"barcode"_s },
        .keywordHint = u"产品编号/产品名称/助记码/原厂编号/产地/规格型号/单位/条码"_s,
        .ticks = false };
}

// The field names are the contract with AddToSelected and fillLine, which write by name, and with
// the callers that read the lines.
DataSet emptyLines()
{
    using Type = DataSet::FieldType;
    DataSet lines;
    for (const char16_t *name : { u"goodsid", u"storeid" })
        lines.addField(QString::fromUtf16(name), Type::Int);
    for (const char16_t *name :
        { u"store", u"tablecode", u"name", u"goodsmodal", u"goodsunit", u"goodsbrand", u"goodscolor" })
        lines.addField(QString::fromUtf16(name), Type::Text);
    lines.addField(u"qty"_s, Type::Decimal);
    lines.addField(u"price"_s, Type::Decimal);
    for (const char16_t *name : { u"pull", u"deliver", u"install", u"qift" })
        lines.addField(QString::fromUtf16(name), Type::Int);
    lines.addField(u"remark"_s, Type::Text);
    lines.addField(u"stock"_s, Type::Decimal);
    return lines;
}
} // namespace

TForm_AA_Goods_Select1::TForm_AA_Goods_Select1(QWidget *owner)
    : TForm_AA_Goods_Select1(u"Form_AA_Goods_Select1"_s, u"选择产品1"_s, owner)
{
}

TForm_AA_Goods_Select1::TForm_AA_Goods_Select1(const QString &objectName, const QString &gridName, QWidget *owner)
    : TForm_AA_Goods_Select1(pickerList(objectName, gridName), owner)
{
}

// The other constructors end here. Virtual methods called at this stage would not reach a derived
// picker, so whatever depends on an override, such as the price column, waits for showEvent.
TForm_AA_Goods_Select1::TForm_AA_Goods_Select1(PagedDeclaration declaration, QWidget *owner)
    : PagedPicker(std::move(declaration), owner),
      SpeedButton4(addSearchButton(u"高级查询"_s, u"SpeedButton4"_s)),
      CheckBox1(named(new QCheckBox(u"隐藏零库存"_s, this), u"CheckBox1"_s)),
      PageControl2(named(new QTabWidget(this), u"PageControl2"_s)),
      DBGridEh2(named(new ListView(this), u"DBGridEh2"_s)),
      ListView2(named(new ListView(this), u"ListView2"_s))
{
    setWindowTitle(u"选择产品"_s);
    CheckBox1->setAccessibleName(u"隐藏零库存"_s);
    PageControl2->setAccessibleName(u"已选择和分仓库存"_s);
    DBGridEh2->setAccessibleName(u"已选择"_s);
    DBGridEh2->setToolTip(u"双击删除"_s);
    ListView2->setAccessibleName(u"分仓库存"_s);
    ListView2->setColumns({ { u"属性1"_s, u"by_typeflag1"_s, 100 }, { u"属性2"_s, u"by_typeflag2"_s, 100 },
        { u"仓库"_s, u"by_store"_s, 100 }, ListColumn::number(u"实际库存"_s, u"stock"_s, 100),
        ListColumn::number(u"占用库存"_s, u"by_usedstock"_s, 100) });
    // The usual columns; a derived constructor calls declareLines again to replace them.
    declareLines(true);
    DBGridEh2->rows()->setEditCheck(zeroForEmptyOrNegative(DBGridEh2->rows()));
    ListView1->setToolTip(u"双击选择产品；单击右键查看产品图片"_s);
    DBGridEh2->loadUnchanged(emptyLines());
    placeLowerPages();
    // A double click picks the row instead of closing the picker.
    disconnect(ListView1, &QAbstractItemView::doubleClicked, this, nullptr);
    // Has to come after the disconnect, which drops all connections of this signal to the picker
    // and would take this one along.
    connect(ListView1, &QAbstractItemView::doubleClicked, this, [this] { AddToSelected(false); });
    connect(
        DBGridEh2, &ListView::cellDoubleClicked, this, [this](int row) { DBGridEh2->rows()->deleteLoggedRow(row); });
    connect(SpeedButton4, &QToolButton::clicked, this, &TForm_AA_Goods_Select1::SpeedButton4Click);
    // The button's earlier handlers on this object go first, so that a click runs ToolButton1Click
    // alone.
    disconnect(ToolButton1, &QToolButton::clicked, this, nullptr);
    connect(ToolButton1, &QToolButton::clicked, this, &TForm_AA_Goods_Select1::ToolButton1Click);
    // The stock per store is queried while its page is in front, here when the user turns to it
    // and below when the current row changes. Moving through the list with the other page open
    // costs no request.
    connect(PageControl2, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 1 && ListView1->count() > 0)
            LoadPartStock();
    });
    connect(ListView1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (PageControl2->currentIndex() == 1)
            LoadPartStock();
    });
    ListView1->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *all = named(new QAction(u"全选"_s, this), u"N4"_s);
    auto *pictures = named(new QAction(u"浏览图片"_s, this), u"N1"_s);
    ListView1->addActions({ all, pictures });
    connect(all, &QAction::triggered, this, [this] { AddToSelected(true); });
    // Actions can be triggered with no current row, hence the check before goodsOf reads one.
    connect(pictures, &QAction::triggered, this, [this] {
        if (ListView1->currentSourceRow() >= 0)
            ShowPictures(2, goodsOf(ListView1->currentIndex().row()));
    });
}

// The tree's page carries 隐藏零库存; under the list the selected lines and the stock per store.
void TForm_AA_Goods_Select1::placeLowerPages()
{
    addUnderTree(CheckBox1, u"类别"_s);
    PageControl2->addTab(DBGridEh2, u"已选择"_s);
    PageControl2->addTab(ListView2, u"分仓库存"_s);
    addUnderList(PageControl2)->setSizes({ 300, 200 });
}

const DataSet &TForm_AA_Goods_Select1::ClientDataSet2() const
{
    return DBGridEh2->rows()->dataSet();
}

void TForm_AA_Goods_Select1::showEvent(QShowEvent *event)
{
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored, and must not empty the lines already picked.
    if (!event->spontaneous()) {
        // Resolved now and not in the constructor, because the caller may set PriceName in between
        // and the derived override is in force by now.
        PriceColumn = priceColumn();
        // The commas around both texts make whole names match: price1 is not found in
        // "name,price10". They also keep a second show from adding the column twice.
        if (!(u","_s + FieldList + u',').contains(u","_s + PriceColumn + u','))
            FieldList += u',' + PriceColumn;
        CheckBox1->setChecked(Session().HideZeroStock);
        loadDefaultStore();
        DBGridEh2->loadUnchanged(emptyLines());
    }
    // Runs last, so that any rows fetched from here on already use the extended FieldList and the
    // state of CheckBox1.
    PagedPicker::showEvent(event);
}

// The operator's default store, else his first; none when he has no store or the request fails.
void TForm_AA_Goods_Select1::loadDefaultStore()
{
    // Sorting by defaultflag descending puts the default store first, so the first row serves both
    // cases.
    const std::optional<DataSet> mine = queryRows({ 0, u"aa_staffstore"_s, u"storeid"_s, u"defaultflag desc"_s, 1,
        u"staffid="_s + QString::number(Session().CurrentStaffId) });
    if (!mine || mine->rowCount() == 0)
        return;
    const int store = mine->value(0, 0).toInt();
    const std::optional<DataSet> named
        = queryRows({ 0, u"aa_store"_s, u"name"_s, u"name asc"_s, 1, u"storeid="_s + QString::number(store) });
    if (!named || named->rowCount() == 0)
        return;
    // Set together and only after both requests gave a row, so the id never stands without its
    // name. On an early return both keep their former values, at first 0 and an empty name.
    DefaultStoreId = store;
    DefaultStoreName = named->value(0, 0).toString();
}

QString TForm_AA_Goods_Select1::priceColumn() const
{
    return PriceColumnOf(PriceName);
}

QString TForm_AA_Goods_Select1::stockCondition() const
{
    return u" and (goodstock<>0 or wastestock<>0)"_s;
}

// The condition starts with " and ", so where must be a non-empty condition whose own alternatives
// are in brackets. With the box ticked, "useflag=0" becomes "useflag=0 and (goodstock<>0 or
// wastestock<>0)".
QString TForm_AA_Goods_Select1::withStock(const QString &where) const
{
    return CheckBox1->isChecked() ? where + stockCondition() : where;
}

// Reads the goodsid field instead of the row key, since the two differ in the list of
// TForm_AA_Goods_Select2.
int TForm_AA_Goods_Select1::goodsOf(int viewRow) const
{
    return rowValue(viewRow, u"goodsid"_s).toInt();
}

std::optional<DataSet> TForm_AA_Goods_Select1::fetchRows(
    int pagingMode, int page, const QString &where, const std::optional<PageBound> &bound)
{
    return PagedPicker::fetchRows(pagingMode, page, withStock(where), bound);
}

std::optional<PageCounts> TForm_AA_Goods_Select1::fetchCounts(int page, const QString &where)
{
    return PagedPicker::fetchCounts(page, withStock(where));
}

QDialog *TForm_AA_Goods_Select1::makeEditor(int mode, const CategoryNode &category)
{
    // static_cast checks nothing at run time: goodsEditor must return an object that really is a
    // RecordEditor.
    return onThisList(static_cast<RecordEditor *>(goodsEditor(this, mode, category)), mode, category);
}

void TForm_AA_Goods_Select1::SpeedButton4Click()
{
    TForm_ST_StockGroupCondition dialog(this);
    dialog.disableStockCriteria();
    dialog.disableCriterion(u"CheckBox24"_s);
    dialog.exec();
    // An empty text leaves the list as it is. Otherwise the query is narrowed to the selected
    // category and to rows with useflag 0.
    if (!dialog.ConditionText.isEmpty())
        loadFirstPage(inSelectedCategory(dialog.ConditionText) + u" and useflag=0"_s);
}

void TForm_AA_Goods_Select1::fillLine(QVariantMap &, int) const { }

void TForm_AA_Goods_Select1::AddToSelected(bool wholePage)
{
    const int selected = ListView1->currentIndex().isValid() ? ListView1->currentIndex().row() : -1;
    if (!wholePage && selected < 0)
        return;
    // One loop serves both cases: for a single pick at row 4 it runs from 4 to below 5, for the
    // whole page from 0 to the row count.
    for (int row = wholePage ? 0 : selected; row < (wholePage ? ListView1->count() : selected + 1); ++row) {
        const int goods = goodsOf(row);
        int line = -1;
        // Looks for a line with the same goods and stops at the first. Lines appended earlier in
        // this run are searched too, so two list rows of one goods give a single line.
        for (int i = 0; i < DBGridEh2->count() && line < 0; ++i)
            line = DBGridEh2->rows()->value(i, u"goodsid"_s).toInt() == goods ? i : -1;
        if (line >= 0) {
            // Only qty is written, so a typed remark and the price stay: a line with 2 goes to 3.
            // Where raisesQuantity is false the line is left untouched.
            if (raisesQuantity())
                DBGridEh2->rows()->setLoggedValues(line,
                    { { u"qty"_s,
                        QVariant::fromValue(
                            amountOf(DBGridEh2->rows()->value(line, u"qty"_s)) + Money::fromInt(1)) } });
            continue;
        }
        QVariantMap values { { u"goodsid"_s, goods }, { u"storeid"_s, DefaultStoreId },
            { u"store"_s, DefaultStoreName }, { u"qty"_s, QVariant::fromValue(Money::fromInt(1)) },
            { u"price"_s, QVariant::fromValue(amountOf(rowValue(row, PriceColumn))) } };
        for (const auto &[field, from] : { std::pair { u"tablecode"_s, u"tablecode"_s }, { u"name"_s, u"name"_s },
                 { u"goodsmodal"_s, u"goodsmodal"_s }, { u"goodsunit"_s, u"by_goodsunit"_s },
                 { u"goodsbrand"_s, u"by_goodsbrand"_s }, { u"goodscolor"_s, u"by_goodscolor"_s } })
            values.insert(field, rowValue(row, from).toString());
        // Any non-zero flag is stored as 1.
        for (const QString &flag : { u"pull"_s, u"deliver"_s, u"install"_s, u"qift"_s })
            values.insert(flag, rowValue(row, flag).toInt() != 0 ? 1 : 0);
        // Called after the common values are set, so an override can replace them as well as add
        // to them.
        fillLine(values, row);
        DBGridEh2->appendLogged(values);
    }
}

void TForm_AA_Goods_Select1::LoadPartStock()
{
    const int row = ListView1->currentIndex().isValid() ? ListView1->currentIndex().row() : -1;
    if (row < 0)
        return;
    // The row key is used as the goods id, which holds only for a list keyed by goods. The list
    // keyed by partstoreid has this page removed by pickOnly.
    const std::optional<DataSet> stores = queryRows(
        { 0, u"v_aa_partstorelist"_s, u"*"_s, u"by_store asc"_s, 1, u"goodsid="_s + QString::number(rowKey(row)) });
    // A failed request keeps the rows shown before.
    if (!stores)
        return;
    ListView2->setRows(*stores);
    ListView2->setCurrentRow(ListView2->count() > 0 ? 0 : -1);
}

// The selected lines' columns: the quantity taken as typed or not.
void TForm_AA_Goods_Select1::declareLines(bool quantityTyped, bool withBrandAndColour)
{
    QList<ListColumn> columns { { u"编号"_s, u"tablecode"_s, 100 }, { u"名称"_s, u"name"_s, 120 },
        { u"规格型号"_s, u"goodsmodal"_s, 120 }, { u"单位"_s, u"goodsunit"_s, 40 } };
    if (withBrandAndColour)
        columns += { { u"品牌"_s, u"goodsbrand"_s, 70 }, { u"颜色"_s, u"goodscolor"_s, 70 } };
    columns += { ListColumn::number(u"数量"_s, u"qty"_s, 45, quantityTyped),
        ListColumn::edited(u"备注"_s, u"remark"_s, 100, ListColumn::Editor::Text) };
    DBGridEh2->setColumns(columns);
}

void TForm_AA_Goods_Select1::pickOnly()
{
    for (QWidget *hidden : std::initializer_list<QWidget *> { ToolButton7, ToolButton8, SpeedButton4 })
        hidden->hide();
    // removeTab does not delete the page, so ListView2 stays a valid pointer. With one page left
    // the index never becomes 1, and the handlers that call LoadPartStock do nothing.
    PageControl2->removeTab(1);
}

void TForm_AA_Goods_Select1::ToolButton1Click()
{
    // With no line picked the button still closes the picker, but Chosen is 0.
    Chosen = DBGridEh2->count() > 0 ? 1 : 0;
    close();
}

TForm_AA_Goods_Select2::TForm_AA_Goods_Select2(QWidget *owner) : TForm_AA_Goods_Select1(storeList(), owner)
{
    pickOnly();
    declareLines(true, false);
    ListView1->setToolTip(u"双击选择产品"_s);
}

QString TForm_AA_Goods_Select2::inStore() const
{
    return u"storeid="_s + QString::number(StoreId);
}

QString TForm_AA_Goods_Select2::shownCondition() const
{
    return inStore();
}

QString TForm_AA_Goods_Select2::nodeCondition(const CategoryNode &node) const
{
    // Matches the node and all below it by prefix: level code 0102 also takes 010203. The store
    // condition stays in front in both cases.
    return node.all ? inStore() : inStore() + u" and (levelcode like '"_s + QuoteSql(node.levelCode) + u"%')"_s;
}

QString TForm_AA_Goods_Select2::searchCategoryPart(const std::optional<CategoryNode> &node) const
{
    // Without a chosen node the search covers the whole store.
    if (!node || node->all)
        return inStore();
    return inStore() + u" and (levelcode like '%"_s + QuoteSql(node->levelCode) + u"%')"_s;
}

QString TForm_AA_Goods_Select2::stockCondition() const
{
    // The store's view has a single stock column, so the base's test on two columns is replaced.
    return u" and stock<>0"_s;
}

// The line's goods columns come from the stock row; it keeps no store, brand, colour or flags of its own.
void TForm_AA_Goods_Select2::fillLine(QVariantMap &line, int viewRow) const
{
    for (const auto &[field, from] : { std::pair { u"tablecode"_s, u"by_goodsno"_s }, { u"name"_s, u"by_goodsname"_s },
             { u"goodsmodal"_s, u"by_goodsmodal"_s }, { u"goodsunit"_s, u"by_goodsunit"_s } })
        line.insert(field, rowValue(viewRow, from).toString());
    // Overwrites the default store that AddToSelected has just put into the line.
    line.insert(u"storeid"_s, 0);
    line.insert(u"store"_s, QString());
    line.insert(u"stock"_s, QVariant::fromValue(amountOf(rowValue(viewRow, u"stock"_s))));
}

QString TForm_AA_Goods_Select2::priceColumn() const
{
    // Fixed, so PriceName has no effect in this picker.
    return u"by_costprice"_s;
}

TForm_AA_Goods_Select3::TForm_AA_Goods_Select3(QWidget *owner)
    : TForm_AA_Goods_Select1(u"Form_AA_Goods_Select3"_s, u"选择产品3"_s, owner)
{
    // Takes effect when showEvent asks priceColumn, so setting it here is early enough.
    PriceName = u"成本单价"_s;
    pickOnly();
    declareLines(false);
}

void TForm_AA_Goods_Select3::fillLine(QVariantMap &line, int viewRow) const
{
    // Replaces the quantity of 1 set by AddToSelected: a goodstock of 12 gives qty 12 and stock
    // 12. As raisesQuantity is false here, another pick of the same goods does not add to it.
    const QVariant stock = QVariant::fromValue(amountOf(rowValue(viewRow, u"goodstock"_s)));
    line.insert(u"qty"_s, stock);
    line.insert(u"stock"_s, stock);
}
