/*
 * Builds the account transfer form and ties its boxes to the stored bill. The constructor makes
 * the boxes, lays them out, then binds the four lookup boxes to Lookups, which holds the chosen
 * ids that the id getters, headFields and checks read. clearHead and fillHead set the same boxes
 * and ids, for a new bill and for a stored one. Saving and running the checks are left to
 * BillEntryForm.
 */
#include "money/Ac_bankmove.h"

#include "FormParts.h"
#include "Money.h"
#include "core/Aa_one_select1.h"
#include "core/Aa_two_select1.h"
#include "core/ClientSession.h"
#include "core/LookupHost.h"
#include "core/SharedFunctions.h"
#include "kit/DataSetModel.h"
#include "templates/RegistrationForm.h"
#include "templates/Rp_repair_edit_boxes.h"
#include "templates/WorkOrderLookup.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

namespace {
// numberKind is what clearHead passes to CreateBillNo; the key field and the view are also those
// of the transfer query's list, so a change of either concerns both.
BillEntryDeclaration bankmoveDeclaration()
{
    return { .objectName = u"Form_AC_Bankmove"_s,
        .editObjectName = u"Form_AC_Bankmove_Edit1"_s,
        .caption = u"账户转账开单"_s,
        .module = 3,
        .flag = 4,
        .keyField = u"bankmoveid"_s,
        .headView = u"v_ac_bankmove"_s,
        .numberKind = 32,
        .rightsRow = u"20007"_s,
        .grids = {} };
}

// A length check of a text box: lengths count characters.
BillCheck lengthCheck(QLineEdit *box, int limit, const QString &refusal)
{
    // An empty string means the text passes: with limit 50, 50 characters pass and 51 give the
    // refusal. The box is captured as a pointer, so its text is read when the check runs, not when
    // the list of checks is built.
    return { [box, limit, refusal] { return box->text().size() > limit ? refusal : QString(); }, box };
}
} // namespace

TForm_AC_Bankmove::TForm_AC_Bankmove(QWidget *owner) : TForm_AC_Bankmove(owner, Mode::Entry) { }

TForm_AC_Bankmove::TForm_AC_Bankmove(QWidget *owner, Mode mode) : BillEntryForm(owner, bankmoveDeclaration(), mode)
{
    // Must come first: headPanel and the Lookups bindings below use the box pointers it fills.
    buildHead();
    auto *title = named(new QLabel(declaration().caption, this), u"Label25"_s);
    QFont font = title->font();
    font.setBold(true);
    font.setUnderline(true);
    font.setPointSize(font.pointSize() + 4);
    title->setFont(font);
    formLayout()->addWidget(title);
    formLayout()->addWidget(headPanel());
    formLayout()->addStretch(1);
    formLayout()->addWidget(bottomBar({}));
    SpBtAdd->hide();
    SpBtDelete->hide();
    PageControl1->hide();
    // Both account boxes share the one-column list; the list knows by the box that last opened or typed into it
    // which box a taken row fills.
    Lookups = new WorkOrderLookup(this);
    // The box in braces is the one nextAfter also names after that lookup box, so a changed order
    // has to be changed in both places.
    Lookups->add(HeadLookup::OutChargeAccount, BoxOutChargeaccount, { BoxInChargeaccount });
    Lookups->add(HeadLookup::InChargeAccount, BoxInChargeaccount, { Edit4 });
    Lookups->add(HeadLookup::Department, BoxDepartment, { BoxSalesman });
    Lookups->add(HeadLookup::Salesman, BoxSalesman, { Edit2 });
    Edit4->installEventFilter(this);
    setWindowFlags(fixedDialogFlags);
    fixAndCentre(this, 727, 375);
}

void TForm_AC_Bankmove::buildHead()
{
    DateTimePicker1 = named(new QDateEdit(this), u"DateTimePicker1"_s);
    DateTimePicker1->setAccessibleName(u"制单日期"_s);
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(u"yyyy-MM-dd"_s);
    Edit1 = repairLineBox(this, u"Edit1"_s, u"单据编号"_s);
    EditOP = repairLineBox(this, u"EditOP"_s, u"制单人"_s);
    // Both boxes only show their values: headFields takes the maker from the session, not from the
    // text of EditOP.
    for (QLineEdit *box : { Edit1, EditOP })
        setReadOnlyBox(box);
    BoxOutChargeaccount = repairLookupBox(this, u"BoxOutChargeaccount"_s, u"付款账户"_s);
    BoxInChargeaccount = repairLookupBox(this, u"BoxInChargeaccount"_s, u"收款账户"_s);
    Edit4 = repairLineBox(this, u"Edit4"_s, u"转账金额"_s);
    Edit9 = repairLineBox(this, u"Edit9"_s, u"凭证号码"_s);
    BoxDepartment = repairLookupBox(this, u"BoxDepartment"_s, u"业务部门"_s);
    BoxSalesman = repairLookupBox(this, u"BoxSalesman"_s, u"业务员"_s);
    Edit2 = repairLineBox(this, u"Edit2"_s, u"用途"_s);
}

QWidget *TForm_AC_Bankmove::headPanel()
{
    auto *panel = named(new QWidget(this), u"Panel6"_s);
    const HeadGrid add(panel);
    add.layout()->setContentsMargins(0, 0, 0, 0);
    const auto label = [panel](const QString &text) { return new QLabel(text, panel); };
    add(0, 0, label(u"制单日期："_s), DateTimePicker1);
    add(0, 1, label(u"单据编号："_s), Edit1);
    add(0, 2, label(u"制单人："_s), EditOP);
    add(1, 0, requiredLabel(u"付款账户："_s, panel), BoxOutChargeaccount);
    add(1, 1, requiredLabel(u"收款账户："_s, panel), BoxInChargeaccount);
    add(1, 2, requiredLabel(u"转账金额："_s, panel), Edit4);
    add(2, 0, label(u"凭证号码："_s), Edit9);
    add(2, 1, label(u"业务部门："_s), BoxDepartment);
    add(2, 2, label(u"业务员："_s), BoxSalesman);
    add(3, 0, label(u"用途："_s), Edit2, 5);
    // Each label and box pair takes two columns, the third pair for example columns 4 and 5, so
    // the odd columns hold the boxes and share the spare width equally.
    for (int column : { 1, 3, 5 })
        add.layout()->setColumnStretch(column, 1);
    return panel;
}

// 0 means that no account is chosen: clearHead sets it, and checks refuses it for both accounts.
int TForm_AC_Bankmove::OutChargeAccountId() const
{
    return Lookups->id(HeadLookup::OutChargeAccount);
}

int TForm_AC_Bankmove::InChargeAccountId() const
{
    return Lookups->id(HeadLookup::InChargeAccount);
}

int TForm_AC_Bankmove::DepartmentId() const
{
    return Lookups->id(HeadLookup::Department);
}

int TForm_AC_Bankmove::SalesmanId() const
{
    return Lookups->id(HeadLookup::Salesman);
}

// The four ids are read here, when the list is built, while the date, the staff id and the texts
// are read when each getter runs. The list must therefore be built anew after a lookup changes, or
// it would carry the former account.
QList<BillHeadField> TForm_AC_Bankmove::headFields() const
{
    const QDateEdit *billDate = DateTimePicker1;
    const int out = OutChargeAccountId();
    const int in = InChargeAccountId();
    const QLineEdit *amount = Edit4;
    const QLineEdit *voucher = Edit9;
    const int department = DepartmentId();
    const int salesman = SalesmanId();
    const QLineEdit *purpose = Edit2;
    using enum HeadValue;
    return {
        { u"billdate"_s, Date, [billDate] { return QVariant(billDate->date()); } },
        { u"opid"_s, Code, [] { return QVariant(Session().CurrentStaffId); }, {}, false },
        { u"outchargeaccountid"_s, Id, [out] { return QVariant(out); } },
        { u"inchargeaccountid"_s, Id, [in] { return QVariant(in); } },
        { u"amt"_s, Number, [amount] { return QVariant(amount->text()); } },
        { u"docno"_s, Text, [voucher] { return QVariant(voucher->text()); } },
        { u"departmentid"_s, Id, [department] { return QVariant(department); } },
        { u"salesmanid"_s, Id, [salesman] { return QVariant(salesman); } },
        { u"remark"_s, Text, [purpose] { return QVariant(purpose->text()); } },
    };
}

// With both accounts empty the ids are 0 and 0, so the check for equal accounts refuses as well;
// the two checks before it name the box that is empty. The amount is trimmed and parsed, and a
// text that does not parse counts as Money(), so "abc" is refused just like 0.
QList<BillCheck> TForm_AC_Bankmove::checks() const
{
    const TForm_AC_Bankmove *form = this;
    const QLineEdit *amount = Edit4;
    return {
        { [form] { return form->OutChargeAccountId() == 0 ? u"付款账户不能为空，请重新选择！"_s : QString(); },
            BoxOutChargeaccount },
        { [form] { return form->InChargeAccountId() == 0 ? u"收款账户不能为空，请重新选择！"_s : QString(); },
            BoxInChargeaccount },
        { [form] {
             return form->OutChargeAccountId() == form->InChargeAccountId()
                 ? u"付款账户与收款账户不能相同，请重新选择！"_s
                 : QString();
         },
            BoxOutChargeaccount },
        { [amount] {
             return Money::parse(amount->text().trimmed()).value_or(Money()) <= Money() ? u"转账金额必须大于0！"_s
                                                                                        : QString();
         },
            Edit4 },
        lengthCheck(Edit9, 50, u"凭证号码太长！"_s),
        lengthCheck(Edit2, 100, u"用途内容太长！"_s),
    };
}

void TForm_AC_Bankmove::clearHead()
{
    // Goes through Lookups because the ids are kept there; emptying the boxes' text alone would
    // not reset them to 0.
    for (const HeadLookup kind :
        { HeadLookup::OutChargeAccount, HeadLookup::InChargeAccount, HeadLookup::Department, HeadLookup::Salesman })
        Lookups->set(kind, 0, QString());
    Edit1->setText(CreateBillNo(declaration().numberKind));
    DateTimePicker1->setDate(QDate::currentDate());
    EditOP->setText(Session().OperatorName);
    Edit4->setText(u"0"_s);
    Edit9->clear();
    Edit2->clear();
    BoxOutChargeaccount->setFocus();
}

void TForm_AC_Bankmove::fillHead(const DataSet &head)
{
    // toInt gives 0 for a null field, the same value that stands for nothing chosen.
    const auto id = [&head](const QString &field) { return head.value(0, field).toInt(); };
    // The first ten characters are the yyyy-MM-dd part, so a time after them does not spoil the
    // parse. An invalid date is ignored by setDate, which leaves the date already shown.
    DateTimePicker1->setDate(QDate::fromString(headText(head, u"billdate"_s).left(10), u"yyyy-MM-dd"_s));
    Edit1->setText(headText(head, u"billcode"_s));
    EditOP->setText(headText(head, u"by_op"_s));
    Lookups->set(HeadLookup::OutChargeAccount, id(u"outchargeaccountid"_s), headText(head, u"by_outchargeaccount"_s));
    Lookups->set(HeadLookup::InChargeAccount, id(u"inchargeaccountid"_s), headText(head, u"by_inchargeaccount"_s));
    Lookups->set(HeadLookup::Department, id(u"departmentid"_s), headText(head, u"by_department"_s));
    Lookups->set(HeadLookup::Salesman, id(u"salesmanid"_s), headText(head, u"by_salesman"_s));
    Edit4->setText(amountOf(head.value(0, u"amt"_s)).toString());
    Edit9->setText(headText(head, u"docno"_s));
    Edit2->setText(headText(head, u"remark"_s));
    BoxOutChargeaccount->setFocus();
}

QWidget *TForm_AC_Bankmove::failureFocus() const
{
    return BoxOutChargeaccount;
}

QWidget *TForm_AC_Bankmove::nextAfter(QObject *box) const
{
    // An open lookup list holds the step back: no next box is named until both lists are closed.
    if (Lookups->twoColumns()->isVisible() || Lookups->oneColumn()->isVisible())
        return nullptr;
    // Each pair is a box and the one after it; the chain ends at BitBtn1, and a box added to the
    // head needs its own pair here.
    return nextInOrder(box,
        { { DateTimePicker1, Edit1 }, { Edit1, EditOP }, { EditOP, BoxOutChargeaccount },
            { BoxOutChargeaccount, BoxInChargeaccount }, { BoxInChargeaccount, Edit4 }, { Edit4, Edit9 },
            { Edit9, BoxDepartment }, { BoxDepartment, BoxSalesman }, { BoxSalesman, Edit2 }, { Edit2, BitBtn1 } });
}

// Leaving the amount: a text that is no number, or a negative number, becomes "0"; any other stays as typed.
bool TForm_AC_Bankmove::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit4 && leavesBox(event))
        keepAmountOrZero(Edit4);
    return BillEntryForm::eventFilter(watched, event);
}
