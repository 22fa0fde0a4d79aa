/*
 * Builds the purchase order form on the shared entry form: a declaration names views, keys and
 * grid columns, and the class adds head boxes, quoting menus and the rules of an order line.
 * appendQuoted turns a sales-order or shortage line into an order line for the quantity still
 * open. For a save, checks() can refuse and headFields() supplies the head values; clearHead
 * starts a new order and fillHead shows a stored one. The constructor has to create the boxes
 * before it registers the lookups that point to them.
 */
#include "purchase/Pp_order.h"

#include "FormParts.h"
#include "MessageBoxes.h"
#include "core/Aa_one_select1.h"
#include "core/Aa_two_select1.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/LookupHost.h"
#include "core/SharedFunctions.h"
#include "kit/DataSetModel.h"
#include "kit/DateBox.h"
#include "templates/BillTitle.h"
#include "templates/RegistrationForm.h"
#include "templates/Rp_repair_edit_boxes.h"
#include "templates/WorkOrderLookup.h"

#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// What a line quotes (referbilltype).
enum OrderSource { QuotedSalesOrder = 1, QuotedShortage = 2 };

// The second string of a column is a field of emptyPurchaseOrderLines, so a new column needs its
// field there as well.
QList<ListColumn> purchaseOrderColumns()
{
    return { { u"编号"_s, u"by_goodsno"_s, 100 }, { u"名称"_s, u"by_goodsname"_s, 120 },
        { u"规格型号"_s, u"by_goodsmodal"_s, 120 }, { u"单位"_s, u"by_goodsunit"_s, 40 },
        { u"品牌"_s, u"by_goodsbrand"_s, 70 }, { u"颜色"_s, u"by_goodscolor"_s, 70 },
        ListColumn::number(u"数量"_s, u"qty"_s, 55, true), ListColumn::number(u"原始单价"_s, u"oldprice"_s, 60, true),
        ListColumn::number(u"折扣"_s, u"disc"_s, 45, true), ListColumn::number(u"业务单价"_s, u"newprice"_s, 60, true),
        ListColumn::number(u"金额"_s, u"amt"_s, 80),
        ListColumn::edited(u"备注"_s, u"remark"_s, 150, ListColumn::Editor::Text),
        { u"引用单号"_s, u"by_referbillcode"_s, 125 } };
}

// Used for both modes of the form, which is why it carries two object names. emptyRows takes the
// function itself, not a ready data set, and the PriceHistory button is attached by the field name
// of its column.
BillEntryDeclaration purchaseOrderDeclaration()
{
    return { .objectName = u"Form_PP_Order"_s,
        .editObjectName = u"Form_PP_Order_Edit1"_s,
        .caption = u"采购订单"_s,
        .module = 0,
        .flag = 0,
        .keyField = u"orderid"_s,
        .headView = u"v_pp_order"_s,
        .numberKind = 6,
        .rightsRow = u"02001"_s,
        .grids = { { .objectName = u"DBGridEh2"_s,
            .caption = u"订单明细"_s,
            .view = u"v_pp_orderdetail"_s,
            .keyField = u"orderdetailid"_s,
            .guardField = u"goodsid"_s,
            .columns = purchaseOrderColumns(),
            .emptyRows = emptyPurchaseOrderLines,
            .buttons = { { u"oldprice"_s, LineButton::PriceHistory } } } },
        .merge = MergeRule::AddQuantity,
        .priceHistoryKind = 0 };
}

} // namespace

// Besides the fields of the grid columns, the set holds fields without a column: the keys,
// referqty, notqty, referbilltype and referbillid. settleLine and appendQuoted write or read them
// by name, so they must stay declared here.
DataSet emptyPurchaseOrderLines()
{
    using enum DataSet::FieldType;
    DataSet rows;
    for (const auto &[name, type] :
        std::initializer_list<std::pair<const char16_t *, DataSet::FieldType>> { { u"orderdetailid", Int },
            { u"orderid", Int }, { u"goodsid", Int }, { u"qty", Decimal }, { u"oldprice", Decimal },
            { u"disc", Decimal }, { u"newprice", Decimal }, { u"amt", Decimal }, { u"remark", Text },
            { u"referqty", Decimal }, { u"notqty", Decimal }, { u"referbilltype", Int }, { u"referbillid", Int },
            { u"by_goodsno", Text }, { u"by_goodsname", Text }, { u"by_goodsmodal", Text }, { u"by_goodsunit", Text },
            { u"by_goodsbrand", Text }, { u"by_goodscolor", Text }, { u"by_referbillcode", Text } })
        rows.addField(QString::fromUtf16(name), type);
    return rows;
}

TForm_PP_Order::TForm_PP_Order(QWidget *owner) : TForm_PP_Order(owner, Mode::Entry) { }

TForm_PP_Order::TForm_PP_Order(QWidget *owner, Mode mode) : PurchaseEntryForm(owner, purchaseOrderDeclaration(), mode)
{
    formLayout()->addWidget(titleBar());
    formLayout()->addWidget(headPanel());
    formLayout()->addWidget(gridsArea(), 1);
    formLayout()->addWidget(totalsBar());
    formLayout()->addWidget(referenceBar());
    // MaskEdit1 is created by headPanel(), so this call cannot move above it.
    addHeadLookups(MaskEdit1, MaskEdit1);
    buildMenus();
    resize(980, 600);
    setMinimumSize(835, 500);
}

QWidget *TForm_PP_Order::headPanel()
{
    // The expected arrival may stay empty: no check asks for it, and headFields then sends an
    // empty value.
    MaskEdit1 = repairDateBox(this, u"MaskEdit1"_s, u"预计到货"_s);
    MaskEdit1->setErasedByKey(true);
    auto *panel = named(new QWidget(this), u"Panel6"_s);
    const HeadGrid add(panel);
    add.layout()->setContentsMargins(0, 0, 0, 0);
    add(0, 0, requiredLabel(u"厂商名称："_s, panel), providerCell(panel));
    add(0, 1, new QLabel(u"预计到货："_s, panel), MaskEdit1);
    add(1, 0, new QLabel(u"业务部门："_s, panel), BoxDepartment);
    add(1, 1, new QLabel(u"业务员："_s, panel), BoxSalesman);
    add(2, 0, new QLabel(u"备注："_s, panel), Edit2, 3);
    // Labels and boxes alternate, so the boxes stand in columns 1 and 3 and these take the spare
    // width.
    for (int column : { 1, 3 })
        add.layout()->setColumnStretch(column, 1);
    chainTabOrder({ DateTimePicker1, BoxProvider, SpBCustomer1, MaskEdit1, BoxDepartment, BoxSalesman, Edit2 });
    return panel;
}

QWidget *TForm_PP_Order::totalsBar()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    row->addWidget(LB_Qty);
    row->addSpacing(24);
    row->addWidget(LB_Amt);
    return bar;
}

void TForm_PP_Order::buildMenus()
{
    MenuItem2 = PopupMenu1->addAction(u"引用销售订单"_s);
    MenuItem2->setObjectName(u"MenuItem2"_s);
    MenuItem1 = PopupMenu1->addAction(u"引用缺件申请单"_s);
    MenuItem1->setObjectName(u"MenuItem1"_s);
    // When pick returns nothing the order stays as it is. The same holds for the shortage action
    // below.
    connect(MenuItem2, &QAction::triggered, this, [this] {
        if (const std::optional<PickedRows> rows = pick(PickerKind::SalesOrderLines, this, { .mode = 0 }))
            AddSalesOrderLines(*rows);
    });
    connect(MenuItem1, &QAction::triggered, this, [this] {
        if (const std::optional<PickedRows> rows = pick(PickerKind::ShortageLines, this))
            AddShortageLines(*rows);
    });
    buildLineMenus(u"全部删除"_s);
}

// Runs the base rule first, then sets the open quantity from the line's quantity. A line changed
// from 5 to 8 pieces ends with referqty 0 and notqty 8, the same state appendQuoted gives a new
// line.
void TForm_PP_Order::settleLine(int row)
{
    PurchaseEntryForm::settleLine(row);
    DataSetModel *rows = DBGridEh2->rows();
    rows->storeEdit(row, u"referqty"_s, money(Money()));
    rows->storeEdit(row, u"notqty"_s, money(amountOf(rows->value(row, u"qty"_s))));
}

// Adds one source line unless it is already quoted. The scan compares id and type together,
// because a sales-order line and a shortage line can share a number: 12 with type 1 and 12 with
// type 2 are different sources. Rows added earlier from the same pick are found too. quotedField
// names the part of the source already covered: with qty 10 and 4 covered, the new line is for 6.
void TForm_PP_Order::appendQuoted(
    const QVariantMap &source, int quotedType, const QString &quotedKey, const QString &quotedField)
{
    const int quoted = source.value(quotedKey).toInt();
    const DataSetModel *rows = DBGridEh2->rows();
    for (int row = 0; row < rows->rowCount(); ++row) {
        if (rows->value(row, u"referbillid"_s).toInt() == quoted
            && rows->value(row, u"referbilltype"_s).toInt() == quotedType)
            return;
    }
    QVariantMap line = quotedGoods(source);
    line.insert(u"referbillid"_s, quoted);
    line.insert(u"referbilltype"_s, quotedType);
    line.insert(u"by_referbillcode"_s, source.value(u"billcode"_s));
    // At 原始单价 with no discount; nothing of it is received yet.
    const Money open = amountOf(source.value(u"qty"_s)) - amountOf(source.value(quotedField));
    // The discount is a factor here, so 1 leaves the price unreduced.
    priceNewLine(line, open, amountOf(source.value(u"by_goodspprice"_s)), Money::fromInt(1));
    line.insert(u"referqty"_s, money(Money()));
    line.insert(u"notqty"_s, money(open));
    DBGridEh2->appendLogged(line);
}

void TForm_PP_Order::AddSalesOrderLines(const PickedRows &chosen)
{
    {
        // The inner block ends the life of LineAppend before linesChanged runs, so that call comes
        // once, after the whole batch.
        const LineAppend appending(this);
        for (const QVariantMap &row : chosen)
            appendQuoted(row, QuotedSalesOrder, u"orderdetailid"_s, u"purchaseqty"_s);
    }
    linesChanged();
}

void TForm_PP_Order::AddShortageLines(const PickedRows &chosen)
{
    {
        const LineAppend appending(this);
        // Shortage lines count their covered part in referqty, sales-order lines in purchaseqty;
        // the key field differs as well.
        for (const QVariantMap &row : chosen)
            appendQuoted(row, QuotedShortage, u"shortstockdetailid"_s, u"referqty"_s);
    }
    linesChanged();
}

QList<BillHeadField> TForm_PP_Order::headFields() const
{
    // These two helpers copy ids and totals when the list is built, while the getters for the
    // dates and the remark read their boxes when called. A list kept across an edit would mix old
    // totals with a new remark, so build it afresh for each save.
    const auto id = [](int value) { return [value] { return QVariant(value); }; };
    const auto total = [](Money value) { return [value] { return QVariant(value.toString()); }; };
    const QDateEdit *billDate = DateTimePicker1;
    const DateBox *expected = MaskEdit1;
    const QLineEdit *remark = Edit2;
    using enum HeadValue;
    return {
        { u"billdate"_s, Date, [billDate] { return QVariant(billDate->date()); } },
        { u"opid"_s, Code, id(Session().CurrentStaffId), {}, false },
        { u"totalamt"_s, Number, total(TotalAmount) },
        { u"totalqty"_s, Number, total(TotalQty) },
        { u"providerid"_s, Id, id(ProviderId()) },
        { u"departmentid"_s, Id, id(DepartmentId()) },
        { u"salesmanid"_s, Id, id(SalesmanId()) },
        { u"remark"_s, Text, [remark] { return QVariant(remark->text()); } },
        { u"revdate"_s, Date, [expected] { return expected->hasDate() ? QVariant(expected->date()) : QVariant(); } },
    };
}

// Each entry pairs a test with the box it concerns; an empty string means the test passed. A
// remark of 100 characters passes and one of 101 is refused, counted in UTF-16 units as QString
// does.
QList<BillCheck> TForm_PP_Order::checks() const
{
    return {
        { [this] { return ProviderId() == 0 ? u"厂商名称不能为空，请重新选择！"_s : QString(); }, BoxProvider },
        { [this] { return Edit2->text().size() > 100 ? u"备注内容太长！"_s : QString(); }, Edit2 },
        { [this] { return DBGridEh2->rows()->rowCount() == 0 ? u"明细不能为空，请新增！"_s : QString(); }, DBGridEh2 },
    };
}

// A new order starts with no department and no salesman, whatever the operator's own are.
void TForm_PP_Order::clearHead()
{
    for (const HeadLookup kind : { HeadLookup::Department, HeadLookup::Salesman, HeadLookup::Provider })
        Lookups->set(kind, 0, QString());
    startStamp({ DateTimePicker1, Edit1, EditOP }, declaration().numberKind);
    MaskEdit1->clear();
    Edit2->clear();
    // headFields sends these totals, so they are reset together with the boxes.
    TotalQty = TotalAmount = Money();
    showTotals();
    BoxProvider->setFocus();
}

// Reads row 0 of the head, so the data set should hold the order's row.
void TForm_PP_Order::fillHead(const DataSet &head)
{
    const auto id = [&head](const QString &field) { return head.value(0, field).toInt(); };
    showStamp({ DateTimePicker1, Edit1, EditOP }, head);
    Lookups->set(HeadLookup::Provider, id(u"providerid"_s), headText(head, u"by_provider"_s));
    Lookups->set(HeadLookup::Department, id(u"departmentid"_s), headText(head, u"by_department"_s));
    Lookups->set(HeadLookup::Salesman, id(u"salesmanid"_s), headText(head, u"by_salesman"_s));
    Edit2->setText(headText(head, u"remark"_s));
    // A stored date may carry a time: from yyyy-MM-dd HH:mm:ss the first 10 characters are the
    // date. Empty or unreadable text gives an invalid QDate, and the box is cleared so that no
    // date of an earlier order remains.
    const QDate expected = QDate::fromString(headText(head, u"revdate"_s).left(10), u"yyyy-MM-dd"_s);
    if (expected.isValid())
        MaskEdit1->setDate(expected);
    else
        MaskEdit1->clear();
    showStoredTotals(head);
}

QWidget *TForm_PP_Order::failureFocus() const
{
    return BoxProvider;
}

// Enter walks the head to 保存新增; in the editor it rests in 预计到货.
QWidget *TForm_PP_Order::nextAfter(QObject *box) const
{
    // While a lookup list is open there is no next box, so Enter does not move the focus away from
    // the choice.
    if (Lookups->twoColumns()->isVisible() || Lookups->oneColumn()->isVisible())
        return nullptr;
    QList<std::pair<QObject *, QWidget *>> order { { DateTimePicker1, Edit1 }, { Edit1, EditOP },
        { EditOP, BoxProvider }, { Edit2, BitBtn1 } };
    // A new order walks from the date over number and maker to the manufacturer; the step from
    // 预计到货 to the department exists in entry mode only.
    if (mode() == Mode::Entry)
        order.append({ MaskEdit1, BoxDepartment });
    return nextInOrder(box, order);
}
