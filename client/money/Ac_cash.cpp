/*
 * Builds the entry form and the editor for a bill that books one amount on a settlement account,
 * split into lines by settlement item. The kind (0 or 1) picks caption, flag, rights row and
 * number kind, and BillEntryForm receives them as a declaration and works through the overrides
 * here. Picked items become lines, the line amounts sum into TotalAmount, and headFields sends
 * that sum as the head's amount. The ids behind the five lookup boxes live in Lookups, not in the
 * form. The editor is constructed as income and corrects its kind when shown, before the base
 * class handles the show.
 */
#include "money/Ac_cash.h"

#include "FormParts.h"
#include "core/Aa_one_select1.h"
#include "core/Aa_two_select1.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/LookupFrame.h"
#include "core/LookupHost.h"
#include "core/SharedFunctions.h"
#include "kit/DataSetModel.h"
#include "money/MoneyHead.h"
#include "templates/BillTitle.h"
#include "templates/RegistrationForm.h"
#include "templates/Rp_repair_edit_boxes.h"
#include "templates/WorkOrderLookup.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// These values are more than indexes: headFields sends them as the bill's billtype and addClicked
// passes them to the item picker, so renumbering them would change the meaning of stored bills.
enum CashKindOf { IncomeKind = 0, ExpenseKind = 1 };

// A kind other than 0 reads as an expense.
QString cashCaption(int cashKind)
{
    return cashKind == IncomeKind ? u"其它收入"_s : u"费用开支"_s;
}

// The constructor's declaration and applyCashKind both take the row from here, so a bill whose
// kind changes later gets the same rights as one constructed with it.
QString cashRightsRow(int cashKind)
{
    return cashKind == IncomeKind ? u"20004"_s : u"20005"_s;
}

// by_chargeitem is only the shown name of the item; the line itself is identified by chargeitemid,
// which has no column.
QList<ListColumn> cashColumns()
{
    ListColumn amount = ListColumn::number(u"结算金额"_s, u"amt"_s, 75, true);
    amount.colour = Qt::red;
    return { { u"结算项目"_s, u"by_chargeitem"_s, 200 }, amount,
        ListColumn::edited(u"备注"_s, u"remark"_s, 240, ListColumn::Editor::Text) };
}

// The flag is the kind plus 2: income is 2 and an expense 3 within module 3, where receipts and
// payments use 0 and 1. The list of these bills names the same two flags for each row, so they
// must change together.
BillEntryDeclaration cashDeclaration(int cashKind)
{
    return { .objectName = u"Form_AC_Cash"_s,
        .editObjectName = u"Form_AC_Cash_Edit1"_s,
        .caption = cashCaption(cashKind),
        .module = 3,
        .flag = cashKind + 2,
        .keyField = u"cashid"_s,
        .headView = u"v_ac_cash"_s,
        .numberKind = cashKind == IncomeKind ? 34 : 35,
        .rightsRow = cashRightsRow(cashKind),
        .grids = { { u"DBGridEh2"_s, u"单据明细"_s, u"v_ac_cashdetail"_s, u"cashdetailid"_s, u"chargeitemid"_s,
            cashColumns(), emptyCashLines } },
        .merge = MergeRule::KeepFirst };
}
} // namespace

// The function itself goes into the grid's declaration, so the fields exist before there is a row.
// AddItems and UpdateTotal address them by these names.
DataSet emptyCashLines()
{
    using enum DataSet::FieldType;
    DataSet rows;
    rows.addField(u"cashdetailid"_s, Int);
    rows.addField(u"cashid"_s, Int);
    rows.addField(u"chargeitemid"_s, Int);
    rows.addField(u"amt"_s, Decimal);
    rows.addField(u"remark"_s, Text);
    rows.addField(u"by_chargeitem"_s, Text);
    return rows;
}

// The order matters: the title bar and head panel create the boxes that the lookup, the event
// filter and applyCashKind then use.
CashForm::CashForm(QWidget *owner, int cashKind, Mode mode)
    : BillEntryForm(owner, cashDeclaration(cashKind), mode), CashKind(cashKind)
{
    DBGridEh2 = grid(0);
    // The title bar comes before the head panel, whose tab chain starts at the date box created
    // here.
    formLayout()->addWidget(titleBar());
    formLayout()->addWidget(headPanel());
    formLayout()->addWidget(gridsArea(), 1);
    LB_Totalamt = named(new QLabel(this), u"LB_Totalamt"_s);
    formLayout()->addWidget(bottomBar({ LB_Totalamt }));
    Lookups = new WorkOrderLookup(this);
    // The box in braces follows the tab order of the head panel, except that the partner goes
    // straight to the voucher number and skips the "..." button.
    Lookups->add(HeadLookup::ChargeType, BoxChargetype, { BoxChargeaccount });
    Lookups->add(HeadLookup::ChargeAccount, BoxChargeaccount, { BoxCompany });
    Lookups->add(HeadLookup::Partner, BoxCompany, { Edit9 });
    Lookups->add(HeadLookup::Department, BoxDepartment, { BoxSalesman });
    Lookups->add(HeadLookup::Salesman, BoxSalesman, { Edit2 });
    // The form makes this offer itself in leaveCompany.
    Lookups->setOffersNewCustomer(false);
    // Only a chosen settlement way has a further effect: the account id on its list row is handed
    // on to fill the settlement account. A row without an account gives 0.
    connect(Lookups, &WorkOrderLookup::taken, this, [this](HeadLookup kind, LookupListFrame *list) {
        if (kind == HeadLookup::ChargeType)
            takeMethodAccount(Lookups, list->currentValue(u"chargeaccountid"_s).toInt());
    });
    // Installed after the lookup's own: a typed partner is offered for adding before the lookup empties it.
    BoxCompany->installEventFilter(this);
    PopupMenu1 = named(new QMenu(this), u"PopupMenu1"_s);
    N4 = PopupMenu1->addAction(u"全部删除"_s);
    N4->setObjectName(u"N4"_s);
    popUpOver(DBGridEh2, PopupMenu1);
    connect(N4, &QAction::triggered, this, [this] { deleteAllLines(0); });
    connect(SpBtAdd, &QToolButton::clicked, this, &CashForm::addClicked);
    connect(SpBCustomer1, &QToolButton::clicked, this, &CashForm::ChooseCompany);
    // Needs Label25, which titleBar has set by now.
    applyCashKind();
    resize(827, 473);
    setMinimumSize(835, 500);
}

// The stamp's three boxes are kept in members first and then laid out by billTitleBar.
QWidget *CashForm::titleBar()
{
    const BillStamp stamp = billStamp(this);
    DateTimePicker1 = stamp.date;
    Edit1 = stamp.code;
    EditOP = stamp.op;
    QWidget *bar = billTitleBar(this, declaration().caption, stamp);
    // The title label is found by its object name. findChild gives null for an unknown name, and
    // applyCashKind uses the pointer unchecked, so the name must stay the same on both sides.
    Label25 = findChild<QLabel *>(u"Label25"_s);
    return bar;
}

// Creates the boxes as children of the form and then lays them out on the panel, three pairs of
// label and box to a row.
QWidget *CashForm::headPanel()
{
    BoxChargetype = repairLookupBox(this, u"BoxChargetype"_s, u"结算方式"_s);
    BoxChargeaccount = repairLookupBox(this, u"BoxChargeaccount"_s, u"结算账户"_s);
    BoxCompany = repairLookupBox(this, u"BoxCompany"_s, u"往来单位"_s);
    SpBCustomer1 = toolButton(u"..."_s, this, u"SpBCustomer1"_s);
    SpBCustomer1->setToolTip(u"选择往来单位"_s);
    SpBCustomer1->setAccessibleName(u"选择往来单位"_s);
    Edit9 = repairLineBox(this, u"Edit9"_s, u"凭证号码"_s);
    BoxDepartment = repairLookupBox(this, u"BoxDepartment"_s, u"业务部门"_s);
    BoxSalesman = repairLookupBox(this, u"BoxSalesman"_s, u"员工姓名"_s);
    Edit2 = repairLineBox(this, u"Edit2"_s, u"备注"_s);
    auto *panel = named(new QWidget(this), u"Panel6"_s);
    // The partner box and its button share one cell, so the grid still counts them as a single
    // field.
    QWidget *company = partnerCell(panel, BoxCompany, SpBCustomer1);
    const HeadGrid add(panel);
    add.layout()->setContentsMargins(0, 0, 0, 0);
    add(0, 0, new QLabel(u"结算方式："_s, panel), BoxChargetype);
    add(0, 1, requiredLabel(u"结算账户："_s, panel), BoxChargeaccount);
    add(0, 2, new QLabel(u"往来单位："_s, panel), company);
    add(1, 0, new QLabel(u"凭证号码："_s, panel), Edit9);
    add(1, 1, new QLabel(u"业务部门："_s, panel), BoxDepartment);
    add(1, 2, new QLabel(u"员工姓名："_s, panel), BoxSalesman);
    add(2, 0, new QLabel(u"备注："_s, panel), Edit2);
    // Each pair takes two grid columns, the label in 0, 2 or 4 and the box in 1, 3 or 5. Only the
    // boxes grow with the window.
    for (int column : { 1, 3, 5 })
        add.layout()->setColumnStretch(column, 1);
    chainTabOrder({ DateTimePicker1, BoxChargetype, BoxChargeaccount, BoxCompany, SpBCustomer1, Edit9, BoxDepartment,
        BoxSalesman, Edit2 });
    return panel;
}

// Runs once in the constructor and again when the editor finds a stored expense, so it must be
// repeatable. For an expense it sets flag 1 + 2 = 3 and rights row 20005.
void CashForm::applyCashKind()
{
    const QString caption = cashCaption(CashKind);
    setBillKind(CashKind + 2, cashRightsRow(CashKind));
    // An income bill in the editor keeps the window title it already has.
    if (mode() == Mode::Entry || CashKind == ExpenseKind)
        setWindowTitle(caption);
    Label25->setText(caption);
}

// 0 means that no partner is chosen, which checks() allows.
int CashForm::CompanyId() const
{
    return Lookups->id(HeadLookup::Partner);
}

// 0 means that no account is chosen, and checks() then refuses the bill.
int CashForm::ChargeAccountId() const
{
    return Lookups->id(HeadLookup::ChargeAccount);
}

// The kind goes along as the picker's mode, so the items offered suit the bill. Without a result
// nothing changes.
void CashForm::addClicked()
{
    const std::optional<PickedRows> items = pick(PickerKind::ChargeItems, this, { .mode = CashKind });
    if (items)
        AddItems(*items);
}

// While the append is running linesChanged skips the total. New lines carry 0, so the total is
// still right afterwards without another count.
void CashForm::AddItems(const PickedRows &items)
{
    const LineAppend appending(this);
    for (const QVariantMap &item : items) {
        // Lines are matched by item id. If item 7 already stands with 50, picking it again leaves
        // that one line and its 50.
        mergeLine(0,
            { { u"chargeitemid"_s, item.value(u"chargeitemid"_s).toInt() },
                { u"by_chargeitem"_s, item.value(u"name"_s) }, { u"amt"_s, QVariant::fromValue(Money()) } },
            u"chargeitemid"_s);
    }
}

// Uses the picker only for the id and reads the name again from v_aa_company. A cancelled pick, an
// empty one, a failed query or an id not found leaves the present partner in place.
void CashForm::ChooseCompany()
{
    const std::optional<PickedRows> picked = pick(PickerKind::Customer, this);
    if (!picked || picked->isEmpty())
        return;
    // Only the first picked row counts; constFirst needs a non-empty list, which the test above
    // ensures.
    const int id = picked->constFirst().value(u"companyid"_s).toInt();
    const std::optional<DataSet> found
        = QueryTable(0, u"v_aa_company"_s, u"name"_s, u"companyid asc"_s, 1, u"companyid="_s + QString::number(id));
    if (found && found->rowCount() > 0)
        Lookups->set(HeadLookup::Partner, id, headText(*found, u"name"_s));
}

// A typed partner that names none may be added on the spot (not in the editor).
void CashForm::leaveCompany()
{
    if (mode() == Mode::Entry)
        offerNewPartner(this, Lookups);
}

// Counts all lines afresh instead of adding differences, so deleted and corrected lines need no
// special case. Lines of 100.50 and 20 give 120.50, and no lines give 0.
void CashForm::UpdateTotal()
{
    const DataSetModel *lines = DBGridEh2->rows();
    TotalAmount = Money();
    for (int row = 0; row < lines->rowCount(); ++row)
        TotalAmount += amountOf(lines->value(row, u"amt"_s));
    LB_Totalamt->setText(u"总金额："_s + TotalAmount.toString());
}

// The total is left alone during an append and counted on other changes.
void CashForm::linesChanged()
{
    if (!appendingLines())
        UpdateTotal();
}

// A negative amount becomes 0.
void CashForm::cellEdited(int gridIndex, int row, int column)
{
    // The correction is stored before the base class handles the edit, so it works with the
    // corrected amount. The amount is tested whichever column was edited: -5 becomes 0.
    DataSetModel *lines = DBGridEh2->rows();
    if (amountOf(lines->value(row, u"amt"_s)) < Money())
        lines->storeEdit(row, u"amt"_s, QVariant::fromValue(Money()));
    BillEntryForm::cellEdited(gridIndex, row, column);
}

// Pairs each head field with a function that yields its value. Date and text boxes are read when
// that function runs, but ids and the total are copied while the list is built, so the list must
// be built anew for each save.
QList<BillHeadField> CashForm::headFields() const
{
    const auto id = [](int value) { return [value] { return QVariant(value); }; };
    const auto text = [](const QLineEdit *box) { return [box] { return QVariant(box->text()); }; };
    const QDateEdit *billDate = DateTimePicker1;
    const Money total = TotalAmount;
    using enum HeadValue;
    // The operator sent is the session's staff id; the name in EditOP is only shown.
    return {
        { u"billtype"_s, Code, id(CashKind), {}, false },
        { u"billdate"_s, Date, [billDate] { return QVariant(billDate->date()); } },
        { u"amt"_s, Number, [total] { return QVariant(total.toString()); } },
        { u"opid"_s, Code, id(Session().CurrentStaffId), {}, false },
        { u"companyid"_s, Id, id(CompanyId()) },
        { u"chargetypeid"_s, Id, id(Lookups->id(HeadLookup::ChargeType)) },
        { u"chargeaccountid"_s, Id, id(ChargeAccountId()) },
        { u"departmentid"_s, Id, id(Lookups->id(HeadLookup::Department)) },
        { u"salesmanid"_s, Id, id(Lookups->id(HeadLookup::Salesman)) },
        { u"docno"_s, Text, text(Edit9) },
        { u"remark"_s, Text, text(Edit2) },
    };
}

// Each check gives a refusal text, or an empty one to pass, together with the box it concerns.
// Required are a settlement account and at least one line.
QList<BillCheck> CashForm::checks() const
{
    // The limit itself is allowed: 50 characters pass and 51 are refused. The inner function
    // copies its values because it runs after this call has returned.
    const auto longer = [](QLineEdit *box, int limit, const QString &refusal) {
        return BillCheck { [=] { return box->text().size() > limit ? refusal : QString(); }, box };
    };
    return {
        { [this] { return ChargeAccountId() == 0 ? u"结算账户不能为空，请重新选择！"_s : QString(); },
            BoxChargeaccount },
        longer(Edit9, 50, u"凭证号码太长！"_s),
        longer(Edit2, 100, u"备注太长！"_s),
        { [this] { return DBGridEh2->rows()->rowCount() == 0 ? u"明细不能为空，请新增！"_s : QString(); }, DBGridEh2 },
    };
}

// Resets the head for a new bill. Id 0 with an empty name stands for "nothing chosen" in a lookup
// box.
void CashForm::clearHead()
{
    for (const HeadLookup kind : { HeadLookup::Partner, HeadLookup::ChargeType, HeadLookup::ChargeAccount,
             HeadLookup::Department, HeadLookup::Salesman })
        Lookups->set(kind, 0, QString());
    // The number kind is 34 for income and 35 for an expense, as declared.
    Edit1->setText(CreateBillNo(declaration().numberKind));
    DateTimePicker1->setDate(QDate::currentDate());
    Edit9->clear();
    Edit2->clear();
    EditOP->setText(Session().OperatorName);
    BoxCompany->setFocus();
}

void CashForm::fillHead(const DataSet &head)
{
    const auto id = [&head](const QString &field) { return head.value(0, field).toInt(); };
    // The first ten characters drop a time of day: "2024-03-05 00:00:00" is read as 2024-03-05.
    DateTimePicker1->setDate(QDate::fromString(headText(head, u"billdate"_s).left(10), u"yyyy-MM-dd"_s));
    Edit1->setText(headText(head, u"billcode"_s));
    EditOP->setText(headText(head, u"by_op"_s));
    for (const auto &[kind, field] :
        std::initializer_list<std::pair<HeadLookup, const char16_t *>> { { HeadLookup::Partner, u"company" },
            { HeadLookup::ChargeType, u"chargetype" }, { HeadLookup::ChargeAccount, u"chargeaccount" },
            { HeadLookup::Department, u"department" }, { HeadLookup::Salesman, u"salesman" } }) {
        // One stem gives both field names: "department" reads the id from departmentid and the
        // shown name from by_department.
        const QString name = QString::fromUtf16(field);
        Lookups->set(kind, id(name + u"id"_s), headText(head, u"by_"_s + name));
    }
    Edit9->setText(headText(head, u"docno"_s));
    Edit2->setText(headText(head, u"remark"_s));
}

QWidget *CashForm::failureFocus() const
{
    return BoxChargetype;
}

QWidget *CashForm::nextAfter(QObject *box) const
{
    // While a lookup list is open, Enter belongs to the list, so no next box is named.
    if (Lookups->twoColumns()->isVisible() || Lookups->oneColumn()->isVisible())
        return nullptr;
    // Enter in the voucher box leaves the focus there; in the remark it goes to 保存 while that may save.
    QWidget *save = BitBtn1->isEnabled() ? static_cast<QWidget *>(BitBtn1) : nullptr;
    return nextInOrder(
        box, { { DateTimePicker1, Edit1 }, { Edit1, EditOP }, { EditOP, BoxChargetype }, { Edit2, save } });
}

bool CashForm::eventFilter(QObject *watched, QEvent *event)
{
    // The offer to add a partner does not consume the event; it still goes on to the base class.
    if (watched == BoxCompany && event->type() == QEvent::FocusOut && leavesBox(event))
        leaveCompany();
    return BillEntryForm::eventFilter(watched, event);
}

TForm_AC_Cash::TForm_AC_Cash(QWidget *owner, int cashKind) : CashForm(owner, cashKind, Mode::Entry) { }

// The bill is not known yet at construction, so the editor starts as income.
TForm_AC_Cash_Edit1::TForm_AC_Cash_Edit1(QWidget *owner) : CashForm(owner, IncomeKind, Mode::Edit)
{
    SpBCustomer1->hide();
}

void TForm_AC_Cash_Edit1::showEvent(QShowEvent *event)
{
    // A spontaneous show comes from the window system, for example on restoring a minimised
    // window, and must not read the kind again.
    if (!event->spontaneous() && BillId != 0) {
        // The bill's own kind: income or expense, with its rights, captions and items.
        const std::optional<DataSet> kind
            = QueryTable(0, u"v_ac_cash"_s, u"billtype"_s, u"cashid asc"_s, 1, u"cashid="_s + QString::number(BillId));
        // The kind has to be settled before the base class handles the show, so that it works with
        // the right flag and rights. A failed query or a missing bill leaves income.
        if (kind && kind->rowCount() > 0 && kind->value(0, 0).toInt() != IncomeKind) {
            CashKind = ExpenseKind;
            applyCashKind();
        }
    }
    CashForm::showEvent(event);
    // An expense keeps its entry caption in both modes.
    if (CashKind == ExpenseKind)
        setWindowTitle(cashCaption(CashKind));
    BoxChargetype->setFocus();
}
