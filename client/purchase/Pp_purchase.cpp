/*
 * Builds the form for goods received from a manufacturer and for their return; the type box
 * decides which bills can be quoted. Order lines are quoted on a receipt and receipt lines on a
 * return, and both go through appendQuoted, which skips a source already present, fills the head
 * from it and merges the new line. For a save, checks() first settles the paid amount, then
 * headFields() gives the full head of a new bill or, in the editor, the fields to compare. Setting
 * the type in code does not run billTypeChanged, so clearHead and fillHead switch the quoting
 * actions themselves.
 */
#include "purchase/Pp_purchase.h"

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
#include "purchase/PurchasePickers.h"
#include "templates/BillTitle.h"
#include "templates/CashPanel.h"
#include "templates/LinePrices.h"
#include "templates/RegistrationForm.h"
#include "templates/Rp_repair_edit_boxes.h"
#include "templates/WorkOrderLookup.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// These values are the item data of BoxBillType and are sent as billtype. Other methods test
// currentIndex() == 0 for a receipt, so Receipt must remain the first item.
enum PurchaseType { Receipt = 0, Return = 1 };
// Stored in referbilltype. Together with referbillid it identifies the quoted line, since order
// lines and receipt lines are numbered separately.
enum QuotedLine { OrderLine = 1, ReceiptLine = 2 };
// The zero-based place of the pull column in purchaseColumns: twelve columns, 仓库 to 金额, stand
// before it. Inserting or moving a column ahead of it means changing this number, or a double
// click would toggle the flag from the wrong cell.
enum LineColumn { PullColumn = 12 };

// Null and text that is no number read as 0 and show an empty cell.
QString tick(const QVariant &value)
{
    return value.toInt() != 0 ? u"√"_s : QString();
}

// The pull flag stays a number in the row; shownAs changes just its display. As in the order form,
// the field names have to exist in the empty line set.
QList<ListColumn> purchaseColumns()
{
    ListColumn pull { u"需拉货"_s, u"pull"_s, 50, Qt::AlignHCenter };
    pull.shownAs = tick;
    return { { u"仓库"_s, u"by_goodsstore"_s, 100 }, { u"编号"_s, u"by_goodsno"_s, 100 },
        { u"名称"_s, u"by_goodsname"_s, 120 }, { u"规格型号"_s, u"by_goodsmodal"_s, 120 },
        { u"单位"_s, u"by_goodsunit"_s, 40 }, { u"品牌"_s, u"by_goodsbrand"_s, 70 },
        { u"颜色"_s, u"by_goodscolor"_s, 70 }, ListColumn::number(u"数量"_s, u"qty"_s, 55, true),
        ListColumn::number(u"原始单价"_s, u"oldprice"_s, 60, true), ListColumn::number(u"折扣"_s, u"disc"_s, 45, true),
        ListColumn::number(u"业务单价"_s, u"newprice"_s, 60, true), ListColumn::number(u"金额"_s, u"amt"_s, 80), pull,
        ListColumn::edited(u"备注"_s, u"remark"_s, 150, ListColumn::Editor::Text),
        { u"引用单号"_s, u"by_referbillcode"_s, 125 } };
}

// Unlike an order, a purchase line needs a store, so the store column gets its own button beside
// the price history. The buttons are attached by field name.
BillEntryDeclaration purchaseDeclaration()
{
    return { .objectName = u"Form_PP_Purchase"_s,
        .editObjectName = u"Form_PP_Purchase_Edit1"_s,
        .caption = u"采购开单"_s,
        .module = 0,
        .flag = 1,
        .keyField = u"purchaseid"_s,
        .headView = u"v_pp_purchase"_s,
        .numberKind = 7,
        .rightsRow = u"02003"_s,
        .grids = { { .objectName = u"DBGridEh2"_s,
            .caption = u"采购明细"_s,
            .view = u"v_pp_purchasedetail"_s,
            .keyField = u"purchasedetailid"_s,
            .guardField = u"goodsid"_s,
            .columns = purchaseColumns(),
            .emptyRows = emptyPurchaseLines,
            .buttons = { { u"by_goodsstore"_s, LineButton::Store }, { u"oldprice"_s, LineButton::PriceHistory } } } },
        .merge = MergeRule::AddQuantity,
        .priceHistoryKind = 1,
        .barcodeFrame = true };
}

} // namespace

// storeid, goodsid, referbillid and referbilltype have no column of their own, yet storeRefusal
// and appendQuoted look them up by name. The by_ fields hold the texts shown in their place, so id
// and text must be written together.
DataSet emptyPurchaseLines()
{
    using enum DataSet::FieldType;
    DataSet rows;
    for (const auto &[name, type] : std::initializer_list<std::pair<const char16_t *, DataSet::FieldType>> {
             { u"purchasedetailid", Int }, { u"purchaseid", Int }, { u"storeid", Int }, { u"goodsid", Int },
             { u"qty", Decimal }, { u"oldprice", Decimal }, { u"disc", Decimal }, { u"newprice", Decimal },
             { u"amt", Decimal }, { u"pull", Int }, { u"remark", Text }, { u"referbillid", Int },
             { u"referbilltype", Int }, { u"by_goodsstore", Text }, { u"by_goodsno", Text }, { u"by_goodsname", Text },
             { u"by_goodsmodal", Text }, { u"by_goodsunit", Text }, { u"by_goodsbrand", Text },
             { u"by_goodscolor", Text }, { u"by_referbillcode", Text } })
        rows.addField(QString::fromUtf16(name), type);
    return rows;
}

TForm_PP_Purchase::TForm_PP_Purchase(QWidget *owner) : TForm_PP_Purchase(owner, Mode::Entry) { }

TForm_PP_Purchase::TForm_PP_Purchase(QWidget *owner, Mode mode) : PurchaseEntryForm(owner, purchaseDeclaration(), mode)
{
    formLayout()->addWidget(titleBar());
    formLayout()->addWidget(headPanel());
    formLayout()->addWidget(gridsArea(), 1);
    formLayout()->addWidget(settlementPanel());
    formLayout()->addWidget(referenceBar());
    // The boxes passed here and in the next two calls come from headPanel() and settlementPanel(),
    // which therefore have to run first.
    addHeadLookups(BoxDepartment, BoxInvoice, Edit6);
    Lookups->add(HeadLookup::ChargeType, BoxChargetype, { MaskEdit1 });
    Lookups->add(HeadLookup::Invoice, BoxInvoice, { Edit4 });
    // Routes the focus events of the paid amount to eventFilter below.
    Edit3->installEventFilter(this);
    buildMenus();
    // QComboBox emits activated for a choice by the user, not for setCurrentIndex. With
    // currentIndexChanged instead, fillHead and clearHead would also run billTypeChanged and clear
    // the lines.
    connect(BoxBillType, &QComboBox::activated, this, &TForm_PP_Purchase::billTypeChanged);
    // A stored bill keeps its type.
    BoxBillType->setEnabled(mode == Mode::Entry);
    // A double click in the pull column flips the flag: 0 becomes 1 and any other value becomes 0.
    // It is written as a logged value, so the change belongs to the line's edits; other columns
    // are ignored here.
    connect(DBGridEh2, &ListView::cellDoubleClicked, this, [this](int row, int column) {
        if (column == PullColumn) {
            const int pulled = DBGridEh2->rows()->value(row, u"pull"_s).toInt() != 0 ? 0 : 1;
            DBGridEh2->rows()->setLoggedValues(row, { { u"pull"_s, pulled } });
        }
    });
    resize(980, 620);
    setMinimumSize(835, 500);
}

QWidget *TForm_PP_Purchase::headPanel()
{
    BoxBillType = named(new QComboBox(this), u"BoxBillType"_s);
    BoxBillType->setAccessibleName(u"单据类型"_s);
    // The second argument is what newBillFields sends and what fillHead searches for, so the
    // captions can change without touching stored bills.
    BoxBillType->addItem(u"采购入库"_s, Receipt);
    BoxBillType->addItem(u"采购退货"_s, Return);
    // Shows the manufacturer's balance for information; the box is read-only and headFields does
    // not send it.
    Edit6 = repairLineBox(this, u"Edit6"_s, u"厂商欠款"_s);
    setReadOnlyBox(Edit6);
    auto *panel = named(new QWidget(this), u"Panel6"_s);
    const HeadGrid add(panel);
    add.layout()->setContentsMargins(0, 0, 0, 0);
    add(0, 0, new QLabel(u"单据类型："_s, panel), BoxBillType);
    add(0, 1, requiredLabel(u"厂商名称："_s, panel), providerCell(panel));
    add(0, 2, new QLabel(u"厂商欠款："_s, panel), Edit6);
    add(1, 0, new QLabel(u"业务部门："_s, panel), BoxDepartment);
    add(1, 1, new QLabel(u"业务员："_s, panel), BoxSalesman);
    add(1, 2, new QLabel(u"备注："_s, panel), Edit2);
    for (int column : { 1, 3, 5 })
        add.layout()->setColumnStretch(column, 1);
    return panel;
}

QWidget *TForm_PP_Purchase::settlementPanel()
{
    // cashPanel creates the boxes and returns them through this struct. The members are set from
    // it before anything else uses them.
    CashBoxes cash;
    QWidget *panel = cashPanel(this, &cash);
    Edit3 = cash.paid;
    BoxChargetype = cash.method;
    MaskEdit1 = cash.date;
    BoxInvoice = cash.invoice;
    Edit4 = cash.invoiceNo;
    cashPanelGrid(panel)->addWidget(LB_Qty, 1, 4);
    cashPanelGrid(panel)->addWidget(LB_Amt, 1, 5);
    // The chain joins boxes of the head and of this panel, so it is set here, once both exist.
    chainTabOrder({ DateTimePicker1, BoxBillType, BoxProvider, SpBCustomer1, BoxDepartment, BoxSalesman, Edit2, Edit3,
        BoxChargetype, MaskEdit1, BoxInvoice, Edit4 });
    return panel;
}

// Creates both quoting actions whatever the type; billTypeChanged, clearHead and fillHead decide
// which of the two is enabled.
void TForm_PP_Purchase::buildMenus()
{
    MenuItem1 = PopupMenu1->addAction(u"引用采购订单"_s);
    MenuItem1->setObjectName(u"MenuItem1"_s);
    MenuItem2 = PopupMenu1->addAction(u"引用采购入库单"_s);
    MenuItem2->setObjectName(u"MenuItem2"_s);
    connect(MenuItem1, &QAction::triggered, this, &TForm_PP_Purchase::quoteOrders);
    connect(MenuItem2, &QAction::triggered, this, &TForm_PP_Purchase::quoteReceipts);
    N1 = PopupMenu2->addAction(u"批量修改仓库"_s);
    N1->setObjectName(u"N1"_s);
    connect(N1, &QAction::triggered, this, &TForm_PP_Purchase::SetLinesStore);
    buildLineMenus(u"删除全部明细"_s);
}

// 0 stands for no choice, which checks() refuses as soon as an amount is paid.
int TForm_PP_Purchase::ChargeTypeId() const
{
    return Lookups->id(HeadLookup::ChargeType);
}

int TForm_PP_Purchase::InvoiceId() const
{
    return Lookups->id(HeadLookup::Invoice);
}

// Lines go first because a quoted source fits one type only: a receipt quotes orders, a return
// quotes receipts. Exactly one of the two actions is enabled afterwards.
void TForm_PP_Purchase::billTypeChanged()
{
    clearLines();
    const bool receipt = BoxBillType->currentIndex() == 0;
    MenuItem1->setEnabled(receipt);
    MenuItem2->setEnabled(!receipt);
}

// The picker's names differ from the line's: store becomes by_goodsstore. The pull flag is reduced
// to 0 or 1, so a missing value counts as 0.
void TForm_PP_Purchase::addPickedFields(QVariantMap &line, const QVariantMap &picked) const
{
    line.insert(u"storeid"_s, picked.value(u"storeid"_s));
    line.insert(u"by_goodsstore"_s, picked.value(u"store"_s));
    line.insert(u"pull"_s, picked.value(u"pull"_s).toInt() != 0 ? 1 : 0);
}

// The caller puts referbillid, referbilltype and the store into line; the rest is taken from
// source. The duplicate test stands first, so a source that is already quoted changes neither the
// grid nor the head.
void TForm_PP_Purchase::appendQuoted(const QVariantMap &source, QVariantMap line)
{
    const DataSetModel *rows = DBGridEh2->rows();
    for (int row = 0; row < rows->rowCount(); ++row) {
        if (rows->value(row, u"referbillid"_s).toInt() == line.value(u"referbillid"_s).toInt()
            && rows->value(row, u"referbilltype"_s).toInt() == line.value(u"referbilltype"_s).toInt())
            return;
    }
    // A source without a manufacturer leaves the head as it is. The balance is set along with the
    // name so that 厂商欠款 belongs to the manufacturer shown; department and salesman follow the same
    // rule for 0.
    if (const int provider = source.value(u"providerid"_s).toInt(); provider != 0) {
        Lookups->set(HeadLookup::Provider, provider, source.value(u"by_provider"_s).toString());
        Edit6->setText(amountOf(source.value(u"by_providerbalance"_s)).toString());
    }
    if (const int department = source.value(u"departmentid"_s).toInt(); department != 0)
        Lookups->set(HeadLookup::Department, department, source.value(u"by_department"_s).toString());
    if (const int salesman = source.value(u"salesmanid"_s).toInt(); salesman != 0)
        Lookups->set(HeadLookup::Salesman, salesman, source.value(u"by_salesman"_s).toString());
    // Inserting a map replaces keys that are already there, so the fields set below come after it
    // and win over the general goods values.
    line.insert(quotedGoods(source));
    line.insert(u"by_referbillcode"_s, source.value(u"billcode"_s));
    line.insert(u"pull"_s, source.value(u"by_goodspull"_s).toInt() != 0 ? 1 : 0);
    line.insert(u"remark"_s, source.value(u"remark"_s));
    // The new line is for what the source has left, at the source's own price and discount: qty 10
    // with referqty 3 gives 7.
    priceNewLine(line, amountOf(source.value(u"qty"_s)) - amountOf(source.value(u"referqty"_s)),
        amountOf(source.value(u"oldprice"_s)), amountOf(source.value(u"disc"_s)));
    mergeLine(0, line, u"referbillid"_s);
}

// Looks up the store once for the whole pick. Sorting by defaultflag descending puts a flagged
// store first, and top 1 keeps that row. When the query fails or finds none, the lines come in
// without a store, and storeRefusal holds back the save until one is set.
void TForm_PP_Purchase::AddOrderLines(const PickedRows &chosen)
{
    // The operator's default store, when he has one, receives the quoted lines.
    const std::optional<DataSet> store = QueryTable(0, u"v_aa_staffstore"_s, u"top 1 *"_s, u"defaultflag desc"_s, 1,
        u"staffid="_s + QString::number(Session().CurrentStaffId));
    {
        const LineAppend appending(this);
        for (const QVariantMap &row : chosen) {
            QVariantMap line { { u"referbillid"_s, row.value(u"orderdetailid"_s) }, { u"referbilltype"_s, OrderLine } };
            if (store && store->rowCount() > 0) {
                line.insert(u"storeid"_s, store->value(0, u"storeid"_s));
                line.insert(u"by_goodsstore"_s, store->value(0, u"by_store"_s));
            }
            appendQuoted(row, line);
        }
    }
    linesChanged();
}

// A returned line keeps the store of the receipt line it quotes, so no default store is looked up
// here.
void TForm_PP_Purchase::AddReceiptLines(const PickedRows &chosen)
{
    {
        const LineAppend appending(this);
        for (const QVariantMap &row : chosen) {
            appendQuoted(row,
                { { u"referbillid"_s, row.value(u"purchasedetailid"_s) }, { u"referbilltype"_s, ReceiptLine },
                    { u"storeid"_s, row.value(u"storeid"_s) }, { u"by_goodsstore"_s, row.value(u"by_goodsstore"_s) } });
        }
    }
    linesChanged();
}

// Confirmed tells whether the operator accepted the choice. The lines are taken while the dialog
// still exists, as it ends with this method.
void TForm_PP_Purchase::quoteOrders()
{
    TForm_PP_Order_Select1 picker(this);
    picker.exec();
    if (picker.Confirmed)
        AddOrderLines(picker.chosenLines());
}

void TForm_PP_Purchase::quoteReceipts()
{
    TForm_PP_Purchase_Select1 picker(this);
    // Set before exec() so that the mode is in place when the dialog runs.
    picker.PickMode = 0;
    picker.exec();
    if (picker.Confirmed)
        AddReceiptLines(picker.chosenLines());
}

// Gives one chosen store to all lines. An empty bill returns before the picker opens, and a
// cancelled or empty choice changes nothing; the isEmpty test is also what makes constFirst valid
// below. Id and name are written together as logged values.
void TForm_PP_Purchase::SetLinesStore()
{
    if (DBGridEh2->rows()->rowCount() == 0)
        return;
    const std::optional<PickedRows> picked = pick(PickerKind::Store, this);
    if (!picked || picked->isEmpty())
        return;
    for (int row = 0; row < DBGridEh2->rows()->rowCount(); ++row) {
        DBGridEh2->rows()->setLoggedValues(row,
            { { u"storeid"_s, picked->constFirst().value(u"storeid"_s) },
                { u"by_goodsstore"_s, picked->constFirst().value(u"name"_s) } });
    }
}

// The editor sends the fields that changed in this order, 本次现结 as typed against the stored number's text.
QList<BillHeadField> TForm_PP_Purchase::headFields() const
{
    const QList<BillHeadField> fields = newBillFields();
    if (mode() == Mode::Entry)
        return fields;
    // billtype and opid are left out of the list: the type of a stored bill is fixed, and its
    // maker is not replaced by whoever edits it.
    QList<BillHeadField> changes;
    for (const QString &name :
        { u"billdate"_s, u"providerid"_s, u"invoiceid"_s, u"invoiceno"_s, u"payamt"_s, u"totalqty"_s, u"totalamt"_s,
            u"chargetypeid"_s, u"chargedate"_s, u"departmentid"_s, u"salesmanid"_s, u"remark"_s }) {
        // Every name in the list must also occur in newBillFields, because the iterator is
        // dereferenced directly. Rename a field in both places.
        BillHeadField field = *std::find_if(
            fields.cbegin(), fields.cend(), [&name](const BillHeadField &each) { return each.name == name; });
        if (name == u"payamt") {
            const QLineEdit *paid = Edit3;
            // fillHead puts the same toString() text into the box, so an untouched amount compares
            // as equal.
            field.differsFrom = [paid](const QVariant &loaded) { return paid->text() != amountOf(loaded).toString(); };
        }
        changes << field;
    }
    return changes;
}

// Ids and totals are copied at this call, box contents are read when a getter runs, so the list
// fits the moment it is built. payamt has an extra test that is true for exactly the text 0, the
// value clearHead puts into the box.
QList<BillHeadField> TForm_PP_Purchase::newBillFields() const
{
    const auto id = [](int value) { return [value] { return QVariant(value); }; };
    const auto text = [](const QLineEdit *box) { return [box] { return QVariant(box->text()); }; };
    const auto total = [](Money value) { return [value] { return QVariant(value.toString()); }; };
    const QComboBox *type = BoxBillType;
    const QDateEdit *billDate = DateTimePicker1;
    const QLineEdit *paid = Edit3;
    const DateBox *charged = MaskEdit1;
    using enum HeadValue;
    return {
        { u"billtype"_s, Code, [type] { return type->currentData(); }, {}, false },
        { u"billdate"_s, Date, [billDate] { return QVariant(billDate->date()); } },
        { u"opid"_s, Code, id(Session().CurrentStaffId), {}, false },
        { u"providerid"_s, Id, id(ProviderId()) },
        { u"invoiceid"_s, Id, id(InvoiceId()) },
        { u"invoiceno"_s, Text, text(Edit4) },
        { u"payamt"_s, Number, text(paid), [paid] { return paid->text() == u"0"_s; } },
        { u"totalamt"_s, Number, total(TotalAmount) },
        { u"totalqty"_s, Number, total(TotalQty) },
        { u"chargetypeid"_s, Id, id(ChargeTypeId()) },
        { u"chargedate"_s, Date, [charged] { return charged->hasDate() ? QVariant(charged->date()) : QVariant(); } },
        { u"departmentid"_s, Id, id(DepartmentId()) },
        { u"salesmanid"_s, Id, id(SalesmanId()) },
        { u"remark"_s, Text, text(Edit2) },
    };
}

// The first line without a store: its refusal, with the line made current.
QString TForm_PP_Purchase::storeRefusal() const
{
    const DataSetModel *lines = DBGridEh2->rows();
    for (int row = 0; row < lines->rowCount(); ++row) {
        // A missing store id reads as 0 as well. Finding one moves the grid's current row, so the
        // call has a visible effect despite being const.
        if (lines->value(row, u"storeid"_s).toInt() == 0) {
            DBGridEh2->setCurrentRow(row);
            return u"明细中仓库不能为空，请添加！"_s;
        }
    }
    return {};
}

QList<BillCheck> TForm_PP_Purchase::checks() const
{
    QLineEdit *paid = Edit3;
    // The amount paid keeps its leave rule also when the save is pressed from the box: a number is what is sent.
    paid->setText(paidAmountText(paid->text()));
    // Text that is no number counts as nothing paid. With an amount above 0, method and date
    // become required; with 0 both may stay empty. The value is fixed when the list is built, so
    // build the list right before using it.
    const Money paidNow = Money::parse(paid->text().trimmed()).value_or(Money());
    const bool paying = paidNow > Money();
    // Makes a length check that allows the limit itself: an invoice number of 50 characters
    // passes, 51 is refused.
    const auto longer = [](QLineEdit *box, int limit, const QString &refusal) {
        return BillCheck { [=] { return box->text().size() > limit ? refusal : QString(); }, box };
    };
    return {
        { [this] { return ProviderId() == 0 ? u"厂商名称不能为空，请重新选择！"_s : QString(); }, BoxProvider },
        longer(Edit2, 100, u"备注内容太长！"_s),
        { [=, this] {
             // Paying the full total is allowed: against 80, an amount of 80 passes and 81 is
             // refused with both numbers in the message.
             return paidNow > TotalAmount
                 ? u"本次现结金额(%1)大于总金额(%2)！"_s.arg(paid->text(), TotalAmount.toString())
                 : QString();
         },
            paid },
        { [=, this] { return paying && ChargeTypeId() == 0 ? u"结算方式不能为空！"_s : QString(); }, BoxChargetype },
        { [=, this] { return paying && !MaskEdit1->hasDate() ? u"结算日期不能为空！"_s : QString(); }, MaskEdit1 },
        longer(Edit4, 50, u"发票号码太长！"_s),
        { [this] { return DBGridEh2->rows()->rowCount() == 0 ? u"明细不能为空，请新增！"_s : QString(); }, DBGridEh2 },
        { [this] { return storeRefusal(); }, DBGridEh2 },
    };
}

// With DefaultSalesman set, the operator and his department are filled in; otherwise both lookups
// are emptied with id 0. Id and name use the same condition, so they cannot disagree.
void TForm_PP_Purchase::clearHead()
{
    const ClientSession &session = Session();
    const bool ownSalesman = session.DefaultSalesman;
    Lookups->set(HeadLookup::Department, ownSalesman ? session.OperatorDepartmentId : 0,
        ownSalesman ? session.OperatorDepartmentName : QString());
    Lookups->set(
        HeadLookup::Salesman, ownSalesman ? session.CurrentStaffId : 0, ownSalesman ? session.OperatorName : QString());
    for (const HeadLookup kind : { HeadLookup::Invoice, HeadLookup::ChargeType, HeadLookup::Provider })
        Lookups->set(kind, 0, QString());
    startStamp({ DateTimePicker1, Edit1, EditOP }, declaration().numberKind);
    if (session.DefaultChargeDate)
        MaskEdit1->setDate(QDate::currentDate());
    else
        MaskEdit1->clear();
    BoxBillType->setCurrentIndex(0);
    for (QLineEdit *box : { Edit4, Edit2 })
        box->clear();
    Edit3->setText(u"0"_s);
    Edit6->setText(u"0"_s);
    // The type was just set back to receipt without activated being emitted, so the actions are
    // matched to it by hand.
    MenuItem1->setEnabled(true);
    MenuItem2->setEnabled(false);
    BoxProvider->setFocus();
}

void TForm_PP_Purchase::fillHead(const DataSet &head)
{
    const auto id = [&head](const QString &field) { return head.value(0, field).toInt(); };
    showStamp({ DateTimePicker1, Edit1, EditOP }, head);
    // Searches by stored value, not by position. A value without an item gives -1, which leaves
    // the box blank and is treated below as not a receipt.
    BoxBillType->setCurrentIndex(BoxBillType->findData(id(u"billtype"_s)));
    Lookups->set(HeadLookup::Provider, id(u"providerid"_s), headText(head, u"by_provider"_s));
    Lookups->set(HeadLookup::Department, id(u"departmentid"_s), headText(head, u"by_department"_s));
    Lookups->set(HeadLookup::Salesman, id(u"salesmanid"_s), headText(head, u"by_salesman"_s));
    Lookups->set(HeadLookup::ChargeType, id(u"chargetypeid"_s), headText(head, u"by_chargetype"_s));
    Lookups->set(HeadLookup::Invoice, id(u"invoiceid"_s), headText(head, u"by_invoice"_s));
    Edit6->setText(amountOf(head.value(0, u"by_balance"_s)).toString());
    Edit2->setText(headText(head, u"remark"_s));
    Edit3->setText(amountOf(head.value(0, u"payamt"_s)).toString());
    Edit4->setText(headText(head, u"invoiceno"_s));
    // Drops a time part, as just the first 10 characters are parsed; an empty or unreadable date
    // clears the box.
    const QDate charged = QDate::fromString(headText(head, u"chargedate"_s).left(10), u"yyyy-MM-dd"_s);
    if (charged.isValid())
        MaskEdit1->setDate(charged);
    else
        MaskEdit1->clear();
    const bool receipt = BoxBillType->currentIndex() == 0;
    MenuItem1->setEnabled(receipt);
    MenuItem2->setEnabled(!receipt);
    showStoredTotals(head);
    BoxProvider->setFocus();
    // end(false) places the cursor behind the name with nothing selected, so typing does not
    // replace the whole name. lineEdit() is null for a box that cannot be typed in, hence the
    // test.
    if (QLineEdit *typed = BoxProvider->lineEdit())
        typed->end(false);
}

// A new bill returns to the paid amount, a stored one to the manufacturer. The cast gives both
// branches one common pointer type.
QWidget *TForm_PP_Purchase::failureFocus() const
{
    return mode() == Mode::Entry ? static_cast<QWidget *>(Edit3) : BoxProvider;
}

// Follows the type box: 101 for a receipt, 102 otherwise.
int TForm_PP_Purchase::printCode() const
{
    return BoxBillType->currentIndex() == 0 ? 101 : 102;
}

QWidget *TForm_PP_Purchase::nextAfter(QObject *box) const
{
    // An open lookup list keeps Enter for itself, so no next box is named.
    if (Lookups->twoColumns()->isVisible() || Lookups->oneColumn()->isVisible())
        return nullptr;
    // The editor's type is fixed: its number and maker lead to the manufacturer.
    const bool entry = mode() == Mode::Entry;
    QList<std::pair<QObject *, QWidget *>> order { { DateTimePicker1, Edit1 },
        { EditOP, entry ? static_cast<QWidget *>(BoxBillType) : BoxProvider }, { BoxBillType, BoxProvider },
        { Edit2, Edit3 }, { Edit3, BoxChargetype }, { MaskEdit1, BoxInvoice }, { Edit4, BitBtn1 } };
    // The step from number to maker is added in the editor only; from the maker it goes straight
    // to the manufacturer, passing the disabled type box.
    if (!entry)
        order << std::pair<QObject *, QWidget *> { Edit1, EditOP };
    return nextInOrder(box, order);
}

// Applies the amount rule when the focus really leaves the box; checks() applies it again, so
// paidAmountText has to accept its own result. The event is still passed to the base, whose filter
// serves the other boxes.
bool TForm_PP_Purchase::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit3 && event->type() == QEvent::FocusOut && leavesBox(event))
        Edit3->setText(paidAmountText(Edit3->text()));
    return PurchaseEntryForm::eventFilter(watched, event);
}
