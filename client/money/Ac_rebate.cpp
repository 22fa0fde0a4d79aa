/*
 * Builds the one form that enters, edits or shows a supplementary receivable or payable, a bill
 * with a head and no lines. The constructor creates the boxes, connects them to the shared lookups
 * and loads the kinds of the chosen direction. From then on the base class works through the
 * overrides: clearHead or fillHead sets the boxes, checks judges them and headFields hands over
 * their values. The chosen partner, department and salesman live as ids in Lookups, while the
 * kind's code is carried by the selected item of BoxBillType.
 */
#include "money/Ac_rebate.h"

#include "FormParts.h"
#include "MessageBoxes.h"
#include "Money.h"
#include "core/Aa_one_select1.h"
#include "core/Aa_two_select1.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/LookupHost.h"
#include "core/Picking.h"
#include "core/SharedFunctions.h"
#include "templates/BillTitle.h"
#include "templates/RegistrationForm.h"
#include "templates/Rp_repair_edit_boxes.h"
#include "templates/WorkOrderLookup.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// One declaration serves both modes, hence the two object names. The empty grids entry matches a
// bill without lines, and numberKind is what clearHead passes on for a new bill number.
BillEntryDeclaration rebateDeclaration()
{
    return { .objectName = u"Form_AC_Rebate"_s,
        .editObjectName = u"Form_AC_Rebate_Edit1"_s,
        .caption = u"补充应收应付开单"_s,
        .module = 3,
        .flag = 5,
        .keyField = u"rebateid"_s,
        .headView = u"v_ac_rebate"_s,
        .numberKind = 31,
        .rightsRow = u"20009"_s,
        .grids = {} };
}

// The kinds of each direction; a payable kind's code is its receivable twin's plus 100.
constexpr int rebatePayableOffset = 100;
// The order of this list is data: LoadBillTypes derives each stored code from the position. An
// entry inserted or moved here would give existing bills another kind, so new ones belong at the
// end, and in both lists, to keep the pairs aligned.
const QStringList &receivableKinds()
{
    static const QStringList kinds { u"采购入库返利"_s, u"销售退货返利"_s, u"安装回访奖励"_s, u"维修回访奖励"_s,
        u"安装信息费退款"_s, u"维修信息费退款"_s, u"期初应收"_s, u"其它应收"_s };
    return kinds;
}
// Entry by entry the counterpart of receivableKinds: 安装回访罚款 at index 2 gets 115, where 安装回访奖励 at
// the same index gets 15.
const QStringList &payableKinds()
{
    static const QStringList kinds { u"采购退货返利"_s, u"销售出库返利"_s, u"安装回访罚款"_s, u"维修回访罚款"_s,
        u"安装信息费付款"_s, u"维修信息费付款"_s, u"期初应付"_s, u"其它应付"_s };
    return kinds;
}
// Code of the first entry. With eight entries the receivable codes run from 13 to 20 and the
// payable ones from 113 to 120.
constexpr int rebateFirstKind = 13;
} // namespace

TForm_AC_Rebate::TForm_AC_Rebate(QWidget *owner) : TForm_AC_Rebate(owner, Mode::Entry) { }

// The order of the steps matters. The stamp's boxes must exist before headPanel, which puts the
// date into the tab order, and headPanel must have created the lookup boxes and BoxBillType before
// Lookups and LoadBillTypes use them.
TForm_AC_Rebate::TForm_AC_Rebate(QWidget *owner, Mode mode) : BillEntryForm(owner, rebateDeclaration(), mode)
{
    const BillStamp stamp = billStamp(this);
    DateTimePicker1 = stamp.date;
    Edit1 = stamp.code;
    EditOP = stamp.op;
    RadioButton1 = named(new QRadioButton(u"计应收"_s, this), u"RadioButton1"_s);
    RadioButton2 = named(new QRadioButton(u"计应付"_s, this), u"RadioButton2"_s);
    for (QRadioButton *button : { RadioButton1, RadioButton2 })
        button->setAccessibleName(button->text());
    RadioButton1->setChecked(true);
    formLayout()->addWidget(billTitleBar(this, u"补充开单"_s, stamp, { RadioButton1, RadioButton2 }));
    formLayout()->addWidget(headPanel());
    formLayout()->addStretch(1);
    formLayout()->addWidget(bottomBar({}));
    // These controls serve lines, which this bill does not have.
    SpBtAdd->hide();
    SpBtDelete->hide();
    PageControl1->hide();
    Lookups = new WorkOrderLookup(this);
    // The box in braces is the next one to fill in: amount after partner, salesman after
    // department, remark after salesman. nextAfter has no entry for these three lookup boxes.
    Lookups->add(HeadLookup::Partner, BoxCompany, { Edit7 });
    Lookups->add(HeadLookup::Department, BoxDepartment, { BoxSalesman });
    Lookups->add(HeadLookup::Salesman, BoxSalesman, { Edit2 });
    Lookups->setCustomerBoxes({ .debt = Edit6 });
    // The question about an unknown partner is put by leaveCompany instead, so the lookup must not
    // ask it as well.
    Lookups->setOffersNewCustomer(false);
    // Installed after the lookup's own: a typed partner is offered for adding before the lookup empties it.
    BoxCompany->installEventFilter(this);
    Edit7->installEventFilter(this);
    // clicked comes from the operator and not from setChecked, so code that switches the
    // direction, such as fillHead, has to load the kinds itself.
    connect(RadioButton1, &QRadioButton::clicked, this, [this] {
        if (RadioButton1->isChecked())
            LoadBillTypes(false);
    });
    connect(RadioButton2, &QRadioButton::clicked, this, [this] {
        if (RadioButton2->isChecked())
            LoadBillTypes(true);
    });
    connect(SpBCustomer1, &QToolButton::clicked, this, &TForm_AC_Rebate::ChooseCompany);
    // Matches 计应收, which was checked above without loading its kinds.
    LoadBillTypes(false);
    setWindowFlags(fixedDialogFlags);
    fixAndCentre(this, 624, 375);
}

// Creates the input boxes of the head and lays them out in three rows. They are created as
// children of the form and move under the panel when the layout takes them.
QWidget *TForm_AC_Rebate::headPanel()
{
    BoxBillType = named(new QComboBox(this), u"BoxBillType"_s);
    BoxBillType->setAccessibleName(u"账款类别"_s);
    BoxBillType->setMaxVisibleItems(20);
    BoxCompany = repairLookupBox(this, u"BoxCompany"_s, u"往来单位"_s);
    SpBCustomer1 = toolButton(u"..."_s, this, u"SpBCustomer1"_s);
    SpBCustomer1->setToolTip(u"选择往来单位"_s);
    SpBCustomer1->setAccessibleName(u"选择往来单位"_s);
    Edit6 = repairLineBox(this, u"Edit6"_s, u"往来余款"_s);
    // The balance is information only: it cannot be typed, is missing from headFields and is left
    // out of the tab order below.
    setReadOnlyBox(Edit6);
    Edit6->setText(u"0"_s);
    Edit7 = repairLineBox(this, u"Edit7"_s, u"总金额"_s);
    BoxDepartment = repairLookupBox(this, u"BoxDepartment"_s, u"业务部门"_s);
    BoxSalesman = repairLookupBox(this, u"BoxSalesman"_s, u"业务员"_s);
    Edit2 = repairLineBox(this, u"Edit2"_s, u"备注"_s);
    auto *panel = named(new QWidget(this), u"Panel6"_s);
    auto *company = new QWidget(panel);
    auto *companyRow = new QHBoxLayout(company);
    companyRow->setContentsMargins(0, 0, 0, 0);
    companyRow->addWidget(BoxCompany, 1);
    companyRow->addWidget(SpBCustomer1);
    const HeadGrid add(panel);
    add.layout()->setContentsMargins(0, 0, 0, 0);
    const auto label = [panel](const QString &text) { return new QLabel(text, panel); };
    add(0, 0, label(u"账款类别："_s), BoxBillType);
    add(0, 1, requiredLabel(u"往来单位："_s, panel), company);
    add(0, 2, label(u"往来余款："_s), Edit6);
    add(1, 0, requiredLabel(u"总金额："_s, panel), Edit7);
    add(1, 1, label(u"业务部门："_s), BoxDepartment);
    add(1, 2, label(u"业务员："_s), BoxSalesman);
    add(2, 0, label(u"备注："_s), Edit2, 5);
    // Three pairs of label and box share a row, so the boxes stand in columns 1, 3 and 5 and take
    // the spare width; the remark spans all five columns after its label.
    for (int column : { 1, 3, 5 })
        add.layout()->setColumnStretch(column, 1);
    chainTabOrder({ DateTimePicker1, BoxBillType, BoxCompany, SpBCustomer1, Edit7, BoxDepartment, BoxSalesman, Edit2 });
    return panel;
}

void TForm_AC_Rebate::LoadBillTypes(bool payable)
{
    BoxBillType->clear();
    const QStringList &kinds = payable ? payableKinds() : receivableKinds();
    // The code travels as item data, which headFields reads back through currentData. For the
    // payable direction index 2 gives 13 + 2 + 100 = 115.
    for (int index = 0; index < kinds.size(); ++index)
        BoxBillType->addItem(kinds.at(index), rebateFirstKind + index + (payable ? rebatePayableOffset : 0));
    BoxBillType->setCurrentIndex(0);
}

// Returns 0 while no partner is chosen; checks and leaveCompany rely on that, whatever text stands
// in the box.
int TForm_AC_Rebate::CompanyId() const
{
    return Lookups->id(HeadLookup::Partner);
}

int TForm_AC_Rebate::DepartmentId() const
{
    return Lookups->id(HeadLookup::Department);
}

int TForm_AC_Rebate::SalesmanId() const
{
    return Lookups->id(HeadLookup::Salesman);
}

void TForm_AC_Rebate::ChooseCompany()
{
    Lookups->pickPartner(HeadLookup::Partner, PickerKind::Customer, this);
}

// The entry form offers to add a typed partner that names none (unless the operator is clicking a row of the list)
// and then shows no balance; the editor only empties the box.
void TForm_AC_Rebate::leaveCompany()
{
    // A partner already resolved keeps the balance shown for him.
    if (CompanyId() != 0 || mode() == Mode::Edit)
        return;
    const QString typed = BoxCompany->currentText();
    const bool intoList = Lookups->twoColumns()->isAncestorOf(QApplication::focusWidget());
    if (!typed.isEmpty() && !intoList && MessageBoxes::question(this, u"往来单位资料不存在，是否新增？"_s)) {
        // A cancelled dialog gives no value or no rows. The id then stays 0, and the typed text is
        // left for the lookup's own filter to deal with.
        const std::optional<PickedRows> added = pick(PickerKind::NewCustomer, this, { .typed = typed });
        if (added && !added->isEmpty())
            Lookups->set(HeadLookup::Partner, added->constFirst().value(u"companyid"_s).toInt(),
                added->constFirst().value(u"name"_s).toString());
    }
    // Reached whether the offer was accepted, declined or not made, so a balance from an earlier
    // partner does not remain beside an unresolved or newly added one.
    Edit6->setText(u"0"_s);
}

// The new bill lists its fields in the order of the entry form, the editor compares them in its own order.
QList<BillHeadField> TForm_AC_Rebate::headFields() const
{
    // The id is fixed when headFields is called, while the date, amount, remark and kind are read
    // from their boxes when the value function runs. A list kept over a change of partner would
    // therefore hold the old id.
    const auto id = [](int value) { return [value] { return QVariant(value); }; };
    const QComboBox *kind = BoxBillType;
    const QDateEdit *billDate = DateTimePicker1;
    const QLineEdit *amount = Edit7;
    const QLineEdit *remark = Edit2;
    const QRadioButton *receivable = RadioButton1;
    using enum HeadValue;
    // A kind the list does not hold (the box then selects none) is left as stored.
    const BillHeadField chargeType { u"chargetype"_s, Code, [kind] { return kind->currentData(); }, {}, true,
        [kind](const QVariant &loaded) {
            // With no kind selected the index is -1 and the field counts as unchanged. Otherwise
            // the codes decide: 15 loaded and 16 selected is a change.
            return kind->currentIndex() >= 0 && kind->currentData().toInt() != loaded.toInt();
        } };
    const BillHeadField date { u"billdate"_s, Date, [billDate] { return QVariant(billDate->date()); } };
    const BillHeadField amt { u"amt"_s, Number, [amount] { return QVariant(amount->text()); } };
    const BillHeadField company { u"companyid"_s, Id, id(CompanyId()) };
    const BillHeadField department { u"departmentid"_s, Id, id(DepartmentId()) };
    const BillHeadField salesman { u"salesmanid"_s, Id, id(SalesmanId()) };
    const BillHeadField remarkField { u"remark"_s, Text, [remark] { return QVariant(remark->text()); } };
    // The editor leaves out opid and billtype, so the operator and the direction are not among the
    // fields it compares.
    if (mode() == Mode::Edit)
        return { date, chargeType, company, amt, department, salesman, remarkField };
    // billtype carries the constant 1, which fillHead reads as payable, together with a condition
    // that is true for 计应收, the direction stored as 0.
    return { chargeType, date, amt, { u"opid"_s, Code, id(Session().CurrentStaffId), {}, false }, company, department,
        salesman, remarkField,
        { u"billtype"_s, Code, id(1), [receivable] { return receivable->isChecked(); }, false } };
}

// Each entry pairs a test with the box it concerns; an empty string means the test is passed. The
// partner is tested by id, so typed text that names no partner is refused too.
QList<BillCheck> TForm_AC_Rebate::checks() const
{
    const TForm_AC_Rebate *form = this;
    const QLineEdit *amount = Edit7;
    const QLineEdit *remark = Edit2;
    return {
        { [form] { return form->CompanyId() == 0 ? u"往来单位不能为空，请重新选择！"_s : QString(); }, BoxCompany },
        { [amount] {
             // Text that is not an amount falls back to zero and so gets the same message as 0 or
             // a negative amount; 0.01 passes.
             return Money::parse(amount->text().trimmed()).value_or(Money()) <= Money()
                 ? u"总金额必须大于零，请重新输入"_s
                 : QString();
         },
            Edit7 },
        { [remark] { return remark->text().size() > 100 ? u"备注内容太长！"_s : QString(); }, Edit2 },
    };
}

// The direction, the kind and the last partner's balance stay for the next bill.
void TForm_AC_Rebate::clearHead()
{
    for (const HeadLookup kind : { HeadLookup::Partner, HeadLookup::Department, HeadLookup::Salesman })
        Lookups->set(kind, 0, QString());
    // A new number is requested each time the head is cleared.
    Edit1->setText(CreateBillNo(declaration().numberKind));
    DateTimePicker1->setDate(QDate::currentDate());
    EditOP->setText(Session().OperatorName);
    // Zero is refused by checks, so a new bill cannot be saved until an amount is entered.
    Edit7->setText(u"0"_s);
    Edit2->clear();
    BoxCompany->setFocus();
}

// The direction comes first, so that the kind is found in the list of the bill's own direction.
void TForm_AC_Rebate::fillHead(const DataSet &head)
{
    const auto id = [&head](const QString &field) { return head.value(0, field).toInt(); };
    const bool payable = id(u"billtype"_s) != 0;
    // Loaded explicitly, since setChecked below does not raise clicked. Code 115, for example, is
    // found only in the payable list, at index 2.
    LoadBillTypes(payable);
    (payable ? RadioButton2 : RadioButton1)->setChecked(true);
    // findData returns -1 for a code outside the list, which leaves the box without a selection;
    // headFields recognises that state.
    BoxBillType->setCurrentIndex(BoxBillType->findData(id(u"chargetype"_s)));
    // The first ten characters are the date in yyyy-MM-dd; a time after it would make the parse
    // fail.
    DateTimePicker1->setDate(QDate::fromString(headText(head, u"billdate"_s).left(10), u"yyyy-MM-dd"_s));
    Edit1->setText(headText(head, u"billcode"_s));
    Lookups->set(HeadLookup::Partner, id(u"companyid"_s), headText(head, u"by_company"_s));
    Edit6->setText(amountOf(head.value(0, u"by_balance"_s)).toString());
    Edit7->setText(amountOf(head.value(0, u"amt"_s)).toString());
    Lookups->set(HeadLookup::Department, id(u"departmentid"_s), headText(head, u"by_department"_s));
    Lookups->set(HeadLookup::Salesman, id(u"salesmanid"_s), headText(head, u"by_salesman"_s));
    EditOP->setText(headText(head, u"by_op"_s));
    Edit2->setText(headText(head, u"remark"_s));
    BoxBillType->setFocus();
}

QWidget *TForm_AC_Rebate::failureFocus() const
{
    return Edit7;
}

// The direction picks the print code. TForm_AC_Rebate_Query1 makes the same choice from a row's
// billtype, so both places have to agree.
int TForm_AC_Rebate::printCode() const
{
    return RadioButton1->isChecked() ? 405 : 406;
}

QWidget *TForm_AC_Rebate::nextAfter(QObject *box) const
{
    // While either lookup list is open no next box is named, so focus is not led away from the
    // choice.
    if (Lookups->twoColumns()->isVisible() || Lookups->oneColumn()->isVisible())
        return nullptr;
    // The operator box leads back to the date in a new bill but on to BitBtn1 in the editor. The
    // cast gives both branches of the conditional one pointer type.
    return nextInOrder(box,
        { { DateTimePicker1, Edit1 }, { Edit1, BoxBillType }, { BoxBillType, BoxCompany }, { Edit6, Edit7 },
            { Edit7, BoxDepartment }, { Edit2, BitBtn1 },
            { EditOP, mode() == Mode::Entry ? static_cast<QWidget *>(DateTimePicker1) : BitBtn1 } });
}

// Acts when the partner or amount box is left, then hands every event on to the base class, so
// nothing is swallowed here. Qt calls the filter installed last first, which is why leaveCompany
// still sees the typed text.
bool TForm_AC_Rebate::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == BoxCompany && leavesBox(event)) {
        leaveCompany();
    } else if (watched == Edit7 && leavesBox(event)) {
        keepAmountOrZero(Edit7);
    }
    return BillEntryForm::eventFilter(watched, event);
}

TForm_AC_Rebate_Edit1::TForm_AC_Rebate_Edit1(QWidget *owner) : TForm_AC_Rebate(owner, Mode::Edit)
{
    // The bill keeps the direction it was entered with.
    RadioButton1->setEnabled(false);
    RadioButton2->setEnabled(false);
    // Only the picker button goes; the partner box stays in use, and headFields still compares
    // companyid in the editor.
    SpBCustomer1->hide();
}
