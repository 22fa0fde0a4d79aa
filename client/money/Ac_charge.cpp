/*
 * Builds the entry form and the editor for receipts and payments, which settle a partner's open
 * items or book an advance. Open items come from a picker as lines, each with an amount settled
 * now that may not exceed what is open. Three linked boxes hold the amount due, the discount and
 * the amount paid, and m_deriving keeps their updates from triggering one another. SumTotals keeps
 * the line totals, which automatic allocation and the final check against the amount due both rely
 * on. The editor starts as a receipt and switches to a payment when shown, before the base class
 * handles the show.
 */
#include "money/Ac_charge.h"

#include "FormParts.h"
#include "MessageBoxes.h"
#include "core/Aa_one_select1.h"
#include "core/Aa_two_select1.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/LookupFrame.h"
#include "core/LookupHost.h"
#include "core/SharedFunctions.h"
#include "kit/DataSetModel.h"
#include "money/Ac_counteract_select1.h"
#include "money/BusinessDetail.h"
#include "money/MoneyHead.h"
#include "templates/BillTitle.h"
#include "templates/RegistrationForm.h"
#include "templates/Rp_repair_edit_boxes.h"
#include "templates/WorkOrderLookup.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// The value is also the bill's billtype, its flag, the picker's BillType and the typeflag of the
// settlement items, so the numbers are fixed by stored data.
enum ChargeModeOf { ReceiptMode = 0, PaymentMode = 1 };

// A receipt takes number kind 11 and rights row 20001, a payment 12 and 20002. Lines are matched
// by counteractid, so an open item appears once on a bill.
BillEntryDeclaration chargeDeclaration(int chargeMode)
{
    const bool receipt = chargeMode == ReceiptMode;
    return { .objectName = u"Form_AC_Charge"_s,
        .editObjectName = u"Form_AC_Charge_Edit1"_s,
        .caption = receipt ? u"收款开单"_s : u"付款开单"_s,
        .module = 3,
        .flag = chargeMode,
        .keyField = u"chargeid"_s,
        .headView = u"v_ac_charge"_s,
        .numberKind = receipt ? 11 : 12,
        .rightsRow = receipt ? u"20001"_s : u"20002"_s,
        .grids = { { u"DBGridEh2"_s, u"单据明细"_s, u"v_ac_chargedetail"_s, u"chargedetailid"_s, u"counteractid"_s,
            chargeColumns(), emptyChargeLines } },
        .merge = MergeRule::KeepFirst };
}

QVariant chargeAmount(Money value)
{
    return QVariant::fromValue(value);
}

// An amount box's number: 0 for an empty text or one that is no number.
Money chargeBoxAmount(const QLineEdit *box)
{
    return Money::parse(box->text().trimmed()).value_or(Money());
}

// What an amount box keeps of a typed text: an empty text as it is, else a number of zero or more, "0" otherwise.
QString keptChargeAmount(const QString &text)
{
    if (text.isEmpty())
        return text;
    // "abc" and "-5" give "0", while a valid "12.50" comes back unchanged. amountEdited compares
    // the result with the box to see whether it has to rewrite the text.
    const std::optional<Money> value = Money::parse(text.trimmed());
    return value && *value >= Money() ? text : u"0"_s;
}
} // namespace

// The by_ columns describe the open item and are copied from it; only the settled amount and the
// remark belong to the line itself.
QList<ListColumn> chargeColumns()
{
    ListColumn settled = ListColumn::number(u"本次结算"_s, u"amt"_s, 75, true);
    settled.colour = Qt::red;
    return { { u"单据类别"_s, u"by_billtype"_s, 105 }, { u"单据编号"_s, u"by_billcode"_s, 125 },
        { u"制单人"_s, u"by_op"_s, 80 }, { u"制单日期"_s, u"by_billdate"_s, 75 },
        ListColumn::number(u"总金额"_s, u"by_totalamt"_s, 70),
        ListColumn::number(u"已结算金额"_s, u"by_referamt"_s, 70),
        ListColumn::number(u"未结算金额"_s, u"by_shouldamt"_s, 70), settled,
        ListColumn::edited(u"备注"_s, u"remark"_s, 240, ListColumn::Editor::Text) };
}

// Creates the partner part of the head and returns its boxes, so the caller decides where they go.
// The boxes are children of the form; the panel is needed for the row that joins the partner box
// with its button.
PartnerHeadBoxes partnerHeadBoxes(QWidget *form, QWidget *panel)
{
    PartnerHeadBoxes boxes;
    boxes.company = repairLookupBox(form, u"BoxCompany"_s, u"往来单位"_s);
    boxes.picker = toolButton(u"..."_s, form, u"SpBCustomer1"_s);
    boxes.picker->setToolTip(u"选择往来单位"_s);
    boxes.picker->setAccessibleName(u"选择往来单位"_s);
    boxes.balance = repairLineBox(form, u"Edit6"_s, u"往来余款"_s);
    // The balance is filled by the program and not typed.
    setReadOnlyBox(boxes.balance);
    boxes.voucher = repairLineBox(form, u"Edit9"_s, u"凭证号码"_s);
    boxes.department = repairLookupBox(form, u"BoxDepartment"_s, u"业务部门"_s);
    boxes.salesman = repairLookupBox(form, u"BoxSalesman"_s, u"业务员"_s);
    boxes.remark = repairLineBox(form, u"Edit2"_s, u"备注"_s);
    boxes.companyRow = partnerCell(panel, boxes.company, boxes.picker);
    return boxes;
}

// Turns an item from the picker into a line. An item of 500 with 200 already settled and 300 open
// starts with 0 as the amount settled now. The by_refer fields keep the source document, which
// showLineSource needs later.
QVariantMap openItemLine(const QVariantMap &item)
{
    return { { u"counteractid"_s, item.value(u"counteractid"_s) }, { u"by_referbilltype"_s, item.value(u"billtype"_s) },
        { u"by_referchargetype"_s, item.value(u"chargetype"_s) }, { u"by_referbillid"_s, item.value(u"referbillid"_s) },
        { u"by_billtype"_s, item.value(u"by_billtype"_s) }, { u"by_billcode"_s, item.value(u"billcode"_s) },
        { u"by_op"_s, item.value(u"by_op"_s) }, { u"by_billdate"_s, item.value(u"billdate"_s) },
        { u"by_totalamt"_s, chargeAmount(amountOf(item.value(u"totalamt"_s))) },
        { u"by_referamt"_s, chargeAmount(amountOf(item.value(u"referamt"_s))) },
        { u"by_shouldamt"_s, chargeAmount(amountOf(item.value(u"by_shouldamt"_s))) },
        { u"amt"_s, chargeAmount(Money()) }, { u"remark"_s, item.value(u"remark"_s) } };
}

// An amount outside 0 to the open amount is replaced by the whole open amount, not by 0. With 300
// open, 350 and -1 both become 300, while 120 stays.
void keepLineWithinOpen(DataSetModel *lines, int row)
{
    const Money open = amountOf(lines->value(row, u"by_shouldamt"_s));
    const Money typed = amountOf(lines->value(row, u"amt"_s));
    if (typed > open || typed < Money())
        lines->storeEdit(row, u"amt"_s, chargeAmount(open));
    // A remark cleared is no remark: it is saved as null.
    if (const QVariant remark = lines->value(row, u"remark"_s); !remark.isNull() && remark.toString().isEmpty())
        lines->storeEdit(row, u"remark"_s, QVariant());
}

// Opens the document behind the current line, identified by its charge type and bill id.
void showLineSource(const ListView *grid, QWidget *owner)
{
    const int row = grid->currentSourceRow();
    // A negative row means that no line is current.
    if (row < 0)
        return;
    const DataSetModel *lines = grid->rows();
    ShowBusinessDetail(
        lines->value(row, u"by_referchargetype"_s).toInt(), lines->value(row, u"by_referbillid"_s).toInt(), owner);
}

DataSet emptyChargeLines()
{
    using enum DataSet::FieldType;
    DataSet rows;
    // The last three fields have no column in chargeColumns; they travel with the line to name its
    // source. The names must match those openItemLine writes.
    for (const auto &[name, type] :
        std::initializer_list<std::pair<const char16_t *, DataSet::FieldType>> { { u"chargedetailid", Int },
            { u"chargeid", Int }, { u"counteractid", Int }, { u"amt", Decimal }, { u"remark", Text },
            { u"by_billtype", Text }, { u"by_billcode", Text }, { u"by_op", Text }, { u"by_billdate", Text },
            { u"by_totalamt", Decimal }, { u"by_referamt", Decimal }, { u"by_shouldamt", Decimal },
            { u"by_referbilltype", Int }, { u"by_referchargetype", Int }, { u"by_referbillid", Int } })
        rows.addField(QString::fromUtf16(name), type);
    return rows;
}

// The three panels create the boxes first; lookup, filters, menu and applyChargeMode then rely on
// them.
ChargeForm::ChargeForm(QWidget *owner, int chargeMode, Mode mode)
    : BillEntryForm(owner, chargeDeclaration(chargeMode), mode), ChargeMode(chargeMode)
{
    DBGridEh2 = grid(0);
    formLayout()->addWidget(titleBar());
    formLayout()->addWidget(headPanel());
    formLayout()->addWidget(gridsArea(), 1);
    // Comes last of the panels because its tab chain also runs through the boxes of the title bar
    // and the head panel.
    formLayout()->addWidget(settlementPanel());
    BitBtn5 = plainButton(u"自动分配"_s, this, u"BitBtn5"_s);
    BitBtn5->setAccessibleName(u"自动分配"_s);
    formLayout()->addWidget(bottomBar({ BitBtn5 }));
    Lookups = new WorkOrderLookup(this);
    Lookups->add(HeadLookup::Partner, BoxCompany, { Edit9 });
    Lookups->add(HeadLookup::Department, BoxDepartment, { BoxSalesman });
    Lookups->add(HeadLookup::Salesman, BoxSalesman, { Edit2 });
    Lookups->add(HeadLookup::ChargeType, BoxChargetype, { BoxChargeaccount });
    Lookups->add(HeadLookup::ChargeAccount, BoxChargeaccount, { BoxInvoice });
    Lookups->add(HeadLookup::Invoice, BoxInvoice, { Edit7 });
    Lookups->add(HeadLookup::ChargeItem, BoxChargeitem, { BitBtn1 });
    // Hands the balance box to the lookup, so it can show what the chosen partner owes.
    Lookups->setCustomerBoxes({ .debt = Edit6 });
    // The form makes the offer itself in leaveCompany.
    Lookups->setOffersNewCustomer(false);
    // A newly taken partner makes the present lines invalid, since they are another partner's
    // items. A settlement way passes the account id on its list row on to the account box.
    connect(Lookups, &WorkOrderLookup::taken, this, [this](HeadLookup kind, LookupListFrame *list) {
        if (kind == HeadLookup::Partner)
            dropLinesOfItems();
        else if (kind == HeadLookup::ChargeType)
            takeMethodAccount(Lookups, list->currentValue(u"chargeaccountid"_s).toInt());
    });
    // Installed after the lookup's own: a typed partner is offered for adding before the lookup empties it.
    BoxCompany->installEventFilter(this);
    // Each amount box is watched twice: textChanged derives the other boxes, and the event filter
    // fills in a 0 when the box is left empty.
    for (QLineEdit *box : { Edit3, Edit5, Edit4 }) {
        box->installEventFilter(this);
        connect(box, &QLineEdit::textChanged, this, [this, box] { amountEdited(box); });
    }
    PopupMenu1 = named(new QMenu(this), u"PopupMenu1"_s);
    N4 = PopupMenu1->addAction(u"全部删除"_s);
    N4->setObjectName(u"N4"_s);
    PopupMenu1->addSeparator();
    N5 = PopupMenu1->addAction(u"业务明细"_s);
    N5->setObjectName(u"N5"_s);
    popUpOver(DBGridEh2, PopupMenu1);
    connect(N4, &QAction::triggered, this, [this] { deleteAllLines(0); });
    connect(N5, &QAction::triggered, this, &ChargeForm::N5Click);
    connect(DBGridEh2, &ListView::cellDoubleClicked, this, &ChargeForm::N5Click);
    connect(SpBtAdd, &QToolButton::clicked, this, &ChargeForm::addClicked);
    connect(SpBCustomer1, &QToolButton::clicked, this, &ChargeForm::ChooseCompany);
    // activated fires only when the operator chooses an entry. The setCurrentIndex calls in
    // clearHead and fillHead therefore do not clear the lines.
    connect(BoxBillType, &QComboBox::activated, this, [this] { clearLines(); });
    connect(BitBtn5, &QPushButton::clicked, this, &ChargeForm::AutoAllocate);
    // Runs last because it needs the labels, the type box, the print check box and the lookup.
    applyChargeMode();
    resize(980, 620);
    setMinimumSize(835, 500);
}

QWidget *ChargeForm::titleBar()
{
    const BillStamp stamp = billStamp(this);
    DateTimePicker1 = stamp.date;
    Edit1 = stamp.code;
    EditOP = stamp.op;
    return billTitleBar(this, declaration().caption, stamp);
}

QWidget *ChargeForm::headPanel()
{
    BoxBillType = named(new QComboBox(this), u"BoxBillType"_s);
    auto *panel = named(new QWidget(this), u"Panel6"_s);
    const PartnerHeadBoxes boxes = partnerHeadBoxes(this, panel);
    BoxCompany = boxes.company;
    SpBCustomer1 = boxes.picker;
    Edit6 = boxes.balance;
    Edit9 = boxes.voucher;
    BoxDepartment = boxes.department;
    BoxSalesman = boxes.salesman;
    Edit2 = boxes.remark;
    QWidget *company = boxes.companyRow;
    const HeadGrid add(panel);
    add.layout()->setContentsMargins(0, 0, 0, 0);
    // The label has no text here; applyChargeMode finds it by name and writes the wording of the
    // kind. The same holds for Label5 and Label8 on the settlement panel.
    add(0, 0, named(new QLabel(panel), u"Label11"_s), BoxBillType);
    add(0, 1, requiredLabel(u"往来单位："_s, panel), company);
    add(0, 2, new QLabel(u"往来余款："_s, panel), Edit6);
    add(1, 0, new QLabel(u"凭证号码："_s, panel), Edit9);
    add(1, 1, new QLabel(u"业务部门："_s, panel), BoxDepartment);
    add(1, 2, new QLabel(u"业务员："_s, panel), BoxSalesman);
    add(2, 0, new QLabel(u"备注："_s, panel), Edit2);
    for (int column : { 1, 3, 5 })
        add.layout()->setColumnStretch(column, 1);
    return panel;
}

// Lays out amounts, settlement details and line totals below the grid.
QWidget *ChargeForm::settlementPanel()
{
    Edit3 = repairLineBox(this, u"Edit3"_s, u"应收款"_s);
    Edit5 = repairLineBox(this, u"Edit5"_s, u"优惠金额"_s);
    Edit4 = repairLineBox(this, u"Edit4"_s, u"实收款"_s);
    BoxChargetype = repairLookupBox(this, u"BoxChargetype"_s, u"结算方式"_s);
    BoxChargeaccount = repairLookupBox(this, u"BoxChargeaccount"_s, u"结算账户"_s);
    BoxInvoice = repairLookupBox(this, u"BoxInvoice"_s, u"发票类别"_s);
    Edit7 = repairLineBox(this, u"Edit7"_s, u"发票号码"_s);
    BoxChargeitem = repairLookupBox(this, u"BoxChargeitem"_s, u"结算项目"_s);
    LB_Totalamt = named(new QLabel(this), u"LB_Totalamt"_s);
    LB_Shouldamt = named(new QLabel(this), u"LB_Shouldamt"_s);
    LB_Amt = named(new QLabel(this), u"LB_Amt"_s);
    auto *panel = named(new QWidget(this), u"Panel10"_s);
    const HeadGrid add(panel);
    add.layout()->setContentsMargins(0, 0, 0, 0);
    add(0, 0, named(new QLabel(panel), u"Label5"_s), Edit3);
    add(0, 1, new QLabel(u"优惠金额："_s, panel), Edit5);
    add(0, 2, named(new QLabel(panel), u"Label8"_s), Edit4);
    add(1, 0, new QLabel(u"结算方式："_s, panel), BoxChargetype);
    add(1, 1, requiredLabel(u"结算账户："_s, panel), BoxChargeaccount);
    add(1, 2, new QLabel(u"发票类别："_s, panel), BoxInvoice);
    add(2, 0, new QLabel(u"发票号码："_s, panel), Edit7);
    add(2, 1, new QLabel(u"结算项目："_s, panel), BoxChargeitem);
    // The three totals share the last row, each across the two columns of a label and its box.
    add.layout()->addWidget(LB_Totalamt, 3, 0, 1, 2);
    add.layout()->addWidget(LB_Shouldamt, 3, 2, 1, 2);
    add.layout()->addWidget(LB_Amt, 3, 4, 1, 2);
    // One chain through three panels, from the date to the settlement item, so that Tab follows
    // the order of entry.
    chainTabOrder({ DateTimePicker1, BoxBillType, BoxCompany, SpBCustomer1, Edit9, BoxDepartment, BoxSalesman, Edit2,
        Edit3, Edit5, Edit4, BoxChargetype, BoxChargeaccount, BoxInvoice, Edit7, BoxChargeitem });
    return panel;
}

// Gives every label that depends on the kind its wording and refills the type box. The editor
// calls it a second time for a payment, so it must not pile anything up.
void ChargeForm::applyChargeMode()
{
    const bool receipt = ChargeMode == ReceiptMode;
    const QString caption = receipt ? u"收款开单"_s : u"付款开单"_s;
    // A receipt in the editor keeps the window title it already has.
    if (mode() == Mode::Entry || !receipt)
        setWindowTitle(caption);
    findChild<QLabel *>(u"Label25"_s)->setText(caption);
    findChild<QLabel *>(u"Label11"_s)->setText(receipt ? u"收款类型："_s : u"付款类型："_s);
    findChild<QLabel *>(u"Label5"_s)->setText(receipt ? u"应收款："_s : u"应付款："_s);
    findChild<QLabel *>(u"Label8"_s)->setText(receipt ? u"实收款："_s : u"实付款："_s);
    Edit3->setAccessibleName(receipt ? u"应收款"_s : u"应付款"_s);
    Edit4->setAccessibleName(receipt ? u"实收款"_s : u"实付款"_s);
    BoxBillType->setAccessibleName(receipt ? u"收款类型"_s : u"付款类型"_s);
    CheckBox1->setText(receipt ? u"打印收款单"_s : u"打印付款单"_s);
    CheckBox1->setAccessibleName(CheckBox1->text());
    // Emptied first, since a second run would otherwise leave four entries.
    BoxBillType->clear();
    // The data of an entry is the chargetype sent with the bill: 0 and 1 for receipts, 2 and 3 for
    // payments. The order counts too, because settles() takes the first entry as the one that
    // settles open items.
    BoxBillType->addItem(receipt ? u"应收款"_s : u"应付款"_s, receipt ? 0 : 2);
    BoxBillType->addItem(receipt ? u"预收款"_s : u"预付款"_s, receipt ? 1 : 3);
    // Offers only settlement items of the bill's kind: a payment appends " and typeflag=1".
    Lookups->narrow(HeadLookup::ChargeItem, u" and typeflag="_s + QString::number(ChargeMode));
}

int ChargeForm::CompanyId() const
{
    return Lookups->id(HeadLookup::Partner);
}

int ChargeForm::ChargeAccountId() const
{
    return Lookups->id(HeadLookup::ChargeAccount);
}

// The first type settles open items and needs lines; the second is an advance and has none. The
// answer follows the position in the box, not its data.
bool ChargeForm::settles() const
{
    return BoxBillType->currentIndex() == 0;
}

// A new partner's items are others: the lines of the last one go.
void ChargeForm::dropLinesOfItems()
{
    if (settles() && DBGridEh2->rows()->rowCount() > 0)
        clearLines();
}

// Opens the picker of open items only for a settling bill with a partner. The type is tested
// first, as a partner alone would not help an advance.
void ChargeForm::addClicked()
{
    if (!settles()) {
        InfoBox(ChargeMode == ReceiptMode ? u"预收款不能新增明细！"_s : u"预付款不能新增明细！"_s);
        BoxCompany->setFocus();
        return;
    }
    if (CompanyId() == 0) {
        InfoBox(u"请先选择往来单位！"_s);
        BoxCompany->setFocus();
        return;
    }
    TForm_AC_Counteract_Select1 picker(this);
    // Partner and kind are set before exec, which returns only when the picker closes.
    picker.CompanyId = CompanyId();
    picker.BillType = ChargeMode;
    picker.exec();
    // Closing the picker without confirming adds nothing.
    if (picker.Confirmed == 1)
        AddItems(picker.tickedItems());
}

void ChargeForm::AddItems(const PickedRows &items)
{
    {
        // The append ends with the inner block. Inside it linesChanged would skip the totals, so
        // the call has to stand after the closing brace.
        const LineAppend appending(this);
        for (const QVariantMap &item : items)
            mergeLine(0, openItemLine(item), u"counteractid"_s);
    }
    linesChanged();
}

// Lines are dropped only when a partner was really taken; a cancelled picker leaves them.
void ChargeForm::ChooseCompany()
{
    if (Lookups->pickPartner(HeadLookup::Partner, PickerKind::Customer, this))
        dropLinesOfItems();
}

// A typed partner that names none may be added on the spot, unless the operator is clicking a row of the list.
void ChargeForm::leaveCompany()
{
    // With a partner chosen there is nothing to offer, and the balance shown stays.
    if (CompanyId() != 0)
        return;
    offerNewPartner(this, Lookups);
    // Reads 0 afterwards whether a partner was added or not, so no former partner's balance
    // remains.
    Edit6->setText(u"0"_s);
}

// Writing the box fires textChanged and so reaches amountEdited; callers that must not derive set
// m_deriving first.
void ChargeForm::setAmount(QLineEdit *box, Money value)
{
    box->setText(value.toString());
}

// 应收款 = 优惠金额 + 实收款: the box the operator changed moves the one it derives; a negative 实收款 becomes 0 and
// raises 应收款 to the discount.
void ChargeForm::amountEdited(QLineEdit *box)
{
    // The setText calls below fire this handler again for the other boxes. Without this guard they
    // would go on recalculating one another.
    if (m_deriving)
        return;
    m_deriving = true;
    // Corrects the typed text before it is used for a calculation.
    if (const QString kept = keptChargeAmount(box->text()); kept != box->text())
        box->setText(kept);
    // An emptied due or paid box leaves the others alone, so the operator can type a new number.
    // An emptied discount counts as no discount and is carried through.
    if (!box->text().isEmpty() || box == Edit5) {
        if (box == Edit4) {
            // The paid amount was typed, so the due amount follows: 90 paid and 10 discount make
            // 100 due.
            setAmount(Edit3, chargeBoxAmount(Edit5) + chargeBoxAmount(Edit4));
        } else if (box == Edit5 && Edit5->text().isEmpty()) {
            // Without a discount the paid amount equals the due amount, copied as text.
            Edit4->setText(Edit3->text());
        } else {
            // 100 due less 30 discount leaves 70 paid. With a discount of 120 the result is -20,
            // so paid becomes 0 and due is raised to 120, which keeps the sum true.
            const Money paid = chargeBoxAmount(Edit3) - chargeBoxAmount(Edit5);
            setAmount(Edit4, std::max(paid, Money()));
            if (paid < Money())
                setAmount(Edit3, chargeBoxAmount(Edit5));
        }
    }
    m_deriving = false;
}

void ChargeForm::N5Click()
{
    showLineSource(DBGridEh2, this);
}

// 自动分配 spreads 应收款 (or, without it or beyond it, everything open) over the lines in their order, or keeps the
// amounts typed on them; 清除分配 sets every amount back to 0.
void ChargeForm::AutoAllocate()
{
    DataSetModel *lines = DBGridEh2->rows();
    // Without lines the button keeps its caption, so the next press still allocates.
    if (lines->rowCount() == 0)
        return;
    const auto set = [lines](int row, Money value) {
        lines->setLoggedValues(row, { { u"amt"_s, chargeAmount(value) } });
    };
    // The caption is the only record of which action comes next. It must match the text set in the
    // constructor and in clearHead.
    const bool allocating = BitBtn5->text() == u"自动分配"_s;
    // Due and paid are both written here with final values, so amountEdited must not derive them
    // again.
    m_deriving = true;
    if (allocating) {
        Money result = TotalSettled;
        // Some amounts are already on the lines: they stay, and their sum becomes the amount due.
        if (TotalSettled != Money()) {
            // More is settled than is open in total, so every line is set to its open amount and
            // the sum is capped to match.
            if (TotalSettled > TotalShould) {
                for (int row = 0; row < lines->rowCount(); ++row)
                    set(row, amountOf(lines->value(row, u"by_shouldamt"_s)));
                result = TotalShould;
            }
        } else {
            // The amount due limits the allocation only when it is above 0 and below the open
            // total; at 0, or at the total and beyond, everything open is settled.
            const Money wanted = chargeBoxAmount(Edit3);
            result = wanted != Money() && wanted < TotalShould ? wanted : TotalShould;
            Money rest = result;
            // Fills the lines from the top until nothing is left. With 100, 50 and 80 open and 120
            // wanted, the first line gets 100, the second 20, and the third is not reached.
            for (int row = 0; row < lines->rowCount() && rest > Money(); ++row) {
                const Money open = amountOf(lines->value(row, u"by_shouldamt"_s));
                set(row, std::min(rest, open));
                rest -= std::min(rest, open);
            }
        }
        setAmount(Edit3, result);
        // The discount stands as typed: 120 allocated with a discount of 20 leaves 100 paid.
        setAmount(Edit4, result - chargeBoxAmount(Edit5));
    } else {
        // Clearing also resets due, paid and discount, so no amount remains that the lines no
        // longer explain.
        for (int row = 0; row < lines->rowCount(); ++row)
            set(row, Money());
        for (QLineEdit *box : { Edit3, Edit4, Edit5 })
            box->setText(u"0"_s);
    }
    m_deriving = false;
    BitBtn5->setText(allocating ? u"清除分配"_s : u"自动分配"_s);
    // Counts the totals again from the amounts just written; the next press and the final check
    // read TotalSettled.
    linesChanged();
}

// Recounts three sums over all lines. TotalSettled is more than a label: AutoAllocate branches on
// it and checks() compares it with the amount due.
void ChargeForm::SumTotals()
{
    const DataSetModel *lines = DBGridEh2->rows();
    // The sums are members and would otherwise keep growing from one call to the next.
    TotalAmount = TotalShould = TotalSettled = Money();
    for (int row = 0; row < lines->rowCount(); ++row) {
        TotalAmount += amountOf(lines->value(row, u"by_totalamt"_s));
        TotalShould += amountOf(lines->value(row, u"by_shouldamt"_s));
        TotalSettled += amountOf(lines->value(row, u"amt"_s));
    }
    LB_Totalamt->setText(u"总金额："_s + TotalAmount.toString());
    LB_Shouldamt->setText(u"未结算金额："_s + TotalShould.toString());
    LB_Amt->setText(u"本次结算："_s + TotalSettled.toString());
}

// Skipped during an append; AddItems calls it once when all lines are in.
void ChargeForm::linesChanged()
{
    if (!appendingLines())
        SumTotals();
}

void ChargeForm::cellEdited(int gridIndex, int row, int column)
{
    // The amount is brought into its range before the base class reacts to the edit, so the totals
    // never include the rejected number.
    keepLineWithinOpen(DBGridEh2->rows(), row);
    BillEntryForm::cellEdited(gridIndex, row, column);
}

// Describes the head to be saved. Boxes are read when a field's function runs, while the lookup
// ids are copied as the list is built, so it has to be built for each save.
QList<BillHeadField> ChargeForm::headFields() const
{
    const bool receipt = ChargeMode == ReceiptMode;
    const auto id = [](int value) { return [value] { return QVariant(value); }; };
    const auto text = [](const QLineEdit *box) { return [box] { return QVariant(box->text()); }; };
    const QComboBox *type = BoxBillType;
    const QDateEdit *billDate = DateTimePicker1;
    using enum HeadValue;
    // Kind and type are separate fields: a payment in advance sends billtype 1 and chargetype 3.
    // The kind also decides between the receivable and the payable amount fields.
    return {
        { u"billtype"_s, Code, id(ChargeMode), {}, false },
        { u"chargetype"_s, Code, [type] { return type->currentData(); }, {}, false },
        { u"billdate"_s, Date, [billDate] { return QVariant(billDate->date()); } },
        { receipt ? u"aramt"_s : u"apamt"_s, Number, text(Edit3) },
        { u"discamt"_s, Number, text(Edit5) },
        { receipt ? u"factaramt"_s : u"factapamt"_s, Number, text(Edit4) },
        { u"opid"_s, Code, id(Session().CurrentStaffId), {}, false },
        { u"companyid"_s, Id, id(CompanyId()), {}, false },
        { u"chargetypeid"_s, Id, id(Lookups->id(HeadLookup::ChargeType)) },
        { u"chargeaccountid"_s, Id, id(ChargeAccountId()) },
        { u"invoiceid"_s, Id, id(Lookups->id(HeadLookup::Invoice)) },
        { u"invoiceno"_s, Text, text(Edit7) },
        { u"docno"_s, Text, text(Edit9) },
        { u"chargeitemid"_s, Id, id(Lookups->id(HeadLookup::ChargeItem)) },
        { u"departmentid"_s, Id, id(Lookups->id(HeadLookup::Department)) },
        { u"salesmanid"_s, Id, id(Lookups->id(HeadLookup::Salesman)) },
        { u"remark"_s, Text, text(Edit2) },
    };
}

// Each check yields a refusal or an empty text. The amount due is parsed once while the list is
// built, so the list must be fresh for each save; the conditions on partner, account and lines are
// read when they run.
QList<BillCheck> ChargeForm::checks() const
{
    const bool receipt = ChargeMode == ReceiptMode;
    // The limit itself passes: with 50, a text of 51 characters is the first to be refused.
    const auto longer = [](QLineEdit *box, int limit, const QString &refusal) {
        return BillCheck { [=] { return box->text().size() > limit ? refusal : QString(); }, box };
    };
    // Amounts are read as numbers before anything is compared or sent; a text that is none stops the save.
    const std::optional<Money> amount = Money::parse(Edit3->text().trimmed());
    // In the editor the partner box is disabled and cannot take the focus, so no box is named.
    return {
        { [this] { return CompanyId() == 0 ? u"往来单位不能为空，请重新选择！"_s : QString(); },
            mode() == Mode::Entry ? static_cast<QWidget *>(BoxCompany) : nullptr },
        longer(Edit9, 50, u"凭证号码太长！"_s),
        longer(Edit2, 100, u"备注太长！"_s),
        { [=] {
             // A text that is no number counts as 0 here and is refused like a 0.
             return amount.value_or(Money()) > Money() ? QString()
                 : receipt                             ? u"应收金额不能小于等于零！"_s
                                                       : u"应付金额不能小于等于零！"_s;
         },
            Edit3 },
        { [this] { return ChargeAccountId() == 0 ? u"结算账户不能为空，请重新选择！"_s : QString(); },
            BoxChargeaccount },
        longer(Edit7, 50, u"发票号码太长！"_s),
        { [this] { return settles() && DBGridEh2->rows()->rowCount() == 0 ? u"明细不能为空，请新增！"_s : QString(); },
            DBGridEh2 },
        { [=, this] {
             // For a settling bill the amount due, before the discount, must equal the sum of the
             // lines: 120 matches lines of 100 and 20 even if only 110 is paid. An advance has no
             // lines and passes.
             return !settles() || amount.value_or(Money()) == TotalSettled ? QString()
                 : receipt ? u"收款金额与单据明细不符，请修改单据明细中的本次结算！"_s
                           : u"付款金额与单据明细不符，请修改单据明细中的本次结算！"_s;
         },
            nullptr },
    };
}

// Resets the head for a new bill; id 0 with an empty name means nothing is chosen.
void ChargeForm::clearHead()
{
    for (const HeadLookup kind : { HeadLookup::Partner, HeadLookup::ChargeType, HeadLookup::ChargeAccount,
             HeadLookup::Invoice, HeadLookup::ChargeItem, HeadLookup::Department, HeadLookup::Salesman })
        Lookups->set(kind, 0, QString());
    Edit1->setText(CreateBillNo(declaration().numberKind));
    DateTimePicker1->setDate(QDate::currentDate());
    BoxBillType->setCurrentIndex(0);
    for (QLineEdit *box : { Edit7, Edit9, Edit2 })
        box->clear();
    EditOP->setText(Session().OperatorName);
    // The boxes are set to 0 one after another, and in between they would derive from old values.
    m_deriving = true;
    for (QLineEdit *box : { Edit6, Edit3, Edit5, Edit4 })
        box->setText(u"0"_s);
    m_deriving = false;
    // The button returns to its first state; a new bill has no allocation to clear.
    BitBtn5->setText(u"自动分配"_s);
    BoxCompany->setFocus();
}

// Shows a stored head. The kind must be right beforehand, as it decides which amount fields are
// read and which types the box holds.
void ChargeForm::fillHead(const DataSet &head)
{
    const bool receipt = ChargeMode == ReceiptMode;
    const auto id = [&head](const QString &field) { return head.value(0, field).toInt(); };
    // Ten characters are enough for the date and cut off a time of day.
    DateTimePicker1->setDate(QDate::fromString(headText(head, u"billdate"_s).left(10), u"yyyy-MM-dd"_s));
    Edit1->setText(headText(head, u"billcode"_s));
    EditOP->setText(headText(head, u"by_op"_s));
    // The entry is found by its stored chargetype. The values 2 and 3 are there only after
    // applyChargeMode has run for a payment.
    BoxBillType->setCurrentIndex(BoxBillType->findData(id(u"chargetype"_s)));
    Lookups->set(HeadLookup::Partner, id(u"companyid"_s), headText(head, u"by_company"_s));
    for (const auto &[kind, field] : std::initializer_list<std::pair<HeadLookup, const char16_t *>> {
             { HeadLookup::ChargeType, u"chargetype" }, { HeadLookup::ChargeAccount, u"chargeaccount" },
             { HeadLookup::Invoice, u"invoice" }, { HeadLookup::ChargeItem, u"chargeitem" },
             { HeadLookup::Department, u"department" }, { HeadLookup::Salesman, u"salesman" } }) {
        // The stem gives both names: "invoice" reads invoiceid and by_invoice.
        const QString name = QString::fromUtf16(field);
        Lookups->set(kind, id(name + u"id"_s), headText(head, u"by_"_s + name));
    }
    Edit6->setText(amountOf(head.value(0, u"by_balance"_s)).toString());
    Edit9->setText(headText(head, u"docno"_s));
    Edit7->setText(headText(head, u"invoiceno"_s));
    Edit2->setText(headText(head, u"remark"_s));
    // The stored amounts stand as they are, even when they disagree.
    m_deriving = true;
    // Written under m_deriving, so setting the due amount does not recalculate the paid one from
    // the discount of the bill shown before.
    Edit3->setText(amountOf(head.value(0, receipt ? u"aramt"_s : u"apamt"_s)).toString());
    Edit5->setText(amountOf(head.value(0, u"discamt"_s)).toString());
    Edit4->setText(amountOf(head.value(0, receipt ? u"factaramt"_s : u"factapamt"_s)).toString());
    m_deriving = false;
}

QWidget *ChargeForm::failureFocus() const
{
    return Edit3;
}

int ChargeForm::printCode() const
{
    return ChargeMode == ReceiptMode ? 400 : 401;
}

QWidget *ChargeForm::nextAfter(QObject *box) const
{
    // An open lookup list keeps Enter for itself.
    if (Lookups->twoColumns()->isVisible() || Lookups->oneColumn()->isVisible())
        return nullptr;
    const bool entry = mode() == Mode::Entry;
    // In the editor the type and partner boxes are disabled, so Enter goes from the operator
    // straight to the balance. Lookup boxes do not appear as a starting point, since their next
    // box was given to Lookups.
    QList<std::pair<QObject *, QWidget *>> order { { DateTimePicker1, Edit1 }, { Edit1, EditOP },
        { EditOP, entry ? static_cast<QWidget *>(BoxBillType) : Edit6 }, { BoxBillType, BoxCompany }, { Edit6, Edit9 },
        { Edit9, BoxDepartment }, { Edit2, Edit3 }, { Edit3, Edit5 }, { Edit5, Edit4 }, { Edit4, BoxChargetype } };
    // Only a new bill leads on from the invoice number to the settlement item.
    if (entry)
        order.append({ Edit7, BoxChargeitem });
    return nextInOrder(box, order);
}

bool ChargeForm::eventFilter(QObject *watched, QEvent *event)
{
    // The 0 written on leaving counts as a change and runs amountEdited. With 10 as discount, an
    // emptied due box becomes 0, the paid amount is then 0 and the due amount rises to 10.
    if (event->type() == QEvent::FocusOut && leavesBox(event)) {
        if (watched == BoxCompany) {
            leaveCompany();
        } else if (auto *box = qobject_cast<QLineEdit *>(watched); box == Edit3 || box == Edit5 || box == Edit4) {
            // Left empty, an amount box reads 0.
            if (box->text().isEmpty())
                box->setText(u"0"_s);
        }
    }
    // The event is passed on in every case, so the base class also sees it.
    return BillEntryForm::eventFilter(watched, event);
}

TForm_AC_Charge::TForm_AC_Charge(QWidget *owner, int chargeMode) : ChargeForm(owner, chargeMode, Mode::Entry) { }

TForm_AC_Charge_Edit1::TForm_AC_Charge_Edit1(QWidget *owner) : ChargeForm(owner, ReceiptMode, Mode::Edit)
{
    // Type and partner are fixed once a bill is stored, because its lines are open items of that
    // partner.
    BoxBillType->setEnabled(false);
    BoxCompany->setEnabled(false);
    SpBCustomer1->hide();
}

void TForm_AC_Charge_Edit1::showEvent(QShowEvent *event)
{
    // Only a show from the program itself for a given bill reads the kind; restoring the window
    // does not.
    if (!event->spontaneous() && BillId != 0) {
        // The bill's own kind: a receipt or a payment, with its rights and captions.
        const std::optional<DataSet> kind = QueryTable(
            0, u"v_ac_charge"_s, u"billtype"_s, u"chargeid asc"_s, 1, u"chargeid="_s + QString::number(BillId));
        // A failed query or a missing bill leaves the editor as a receipt.
        if (kind && kind->rowCount() > 0 && kind->value(0, 0).toInt() == PaymentMode) {
            ChargeMode = PaymentMode;
            setBillKind(PaymentMode, u"20002"_s);
            // Has to come before the base class handles the show: the type box needs the payment
            // entries, and the settlement items the right filter, before a stored head is put in.
            applyChargeMode();
        }
    }
    ChargeForm::showEvent(event);
    // A payment keeps its entry caption in both modes.
    if (ChargeMode == PaymentMode)
        setWindowTitle(u"付款开单"_s);
    // Read after the base class has handled the show. Where saving is disabled, allocating is
    // disabled as well, since it would change the lines.
    const bool locked = !BitBtn1->isEnabled();
    BitBtn5->setEnabled(!locked);
    Edit9->setFocus();
    // Puts the cursor behind the text without selecting it, so typing does not replace the number.
    Edit9->end(false);
}
