/*
 * Builds the head, the line grid and the payment panel of a bill that claims subsidies on sales,
 * and gives the BillEntryForm base the fields, checks and fill steps of that bill. Picked sales
 * become lines matched by saleid; a change of the lines recomputes TotalAmount and TotalSubsidy,
 * from which the labels, the sent total and the cash check are fed. The chosen kind narrows both
 * the partner list and the sales picker, so a new choice by the operator clears the lines. The
 * entry form and the editor differ only in mode and in whether the kind can be changed.
 */
#include "money/Ss_checkaccount.h"

#include "FormParts.h"
#include "SubsidyKinds.h"
#include "core/Aa_one_select1.h"
#include "core/Aa_two_select1.h"
#include "core/ClientSession.h"
#include "core/LookupHost.h"
#include "core/SharedFunctions.h"
#include "kit/DataSetModel.h"
#include "kit/DateBox.h"
#include "money/Ss_sale_select2.h"
#include "templates/BillTitle.h"
#include "templates/CashPanel.h"
#include "templates/RegistrationForm.h"
#include "templates/Rp_repair_edit_boxes.h"
#include "templates/WorkOrderLookup.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {
// Each column needs a field of the same name in emptyCheckaccountLines; the three id fields there
// have no column and stay out of sight.
QList<ListColumn> checkaccountColumns()
{
    using enum ListColumn::Editor;
    return { { u"销售单号"_s, u"by_billcode"_s, 125 }, ListColumn::number(u"对帐金额"_s, u"amt"_s, 80, true),
        ListColumn::edited(u"身份证号"_s, u"idcard"_s, 80, Text),
        ListColumn::edited(u"换新凭证"_s, u"changedocno"_s, 80, Text),
        ListColumn::edited(u"备注"_s, u"remark"_s, 150, Text),
        ListColumn::number(u"出库补贴"_s, u"by_shouldsubsidy"_s, 70),
        ListColumn::number(u"退货补贴"_s, u"by_baksubsidy"_s, 70), { u"客户名称"_s, u"by_customer"_s, 120 },
        { u"联系人"_s, u"by_linkman"_s, 80 }, { u"联系电话"_s, u"by_phone"_s, 100 }, { u"地址"_s, u"by_adr"_s, 150 } };
}

BillEntryDeclaration checkaccountDeclaration()
{
    // KeepFirst decides what happens when a sale is picked twice: the line already there stays,
    // with any amount typed into it. The numberKind given here is read again by clearHead for the
    // bill number.
    return { .objectName = u"Form_SS_Checkaccount"_s,
        .editObjectName = u"Form_SS_Checkaccount_Edit1"_s,
        .caption = u"对帐开单"_s,
        .module = 1,
        .flag = 2,
        .keyField = u"checkaccountid"_s,
        .headView = u"v_ss_checkaccount"_s,
        .numberKind = 17,
        .rightsRow = u"03005"_s,
        .grids = { { u"DBGridEh2"_s, u"单据明细"_s, u"v_ss_checkaccountdetail"_s, u"checkaccountdetailid"_s,
            u"saleid"_s, checkaccountColumns(), emptyCheckaccountLines } },
        .merge = MergeRule::KeepFirst };
}

// The amount in 本次现结: 0 for a text that is no number.
Money cashOf(const QLineEdit *box)
{
    return Money::parse(box->text().trimmed()).value_or(Money());
}

// What a line may claim of its sale: its subsidy on the goods sold less what was returned.
Money openSubsidy(const DataSetModel *lines, int row)
{
    // With 130 on the goods sold and 30 on those returned, 100 is open. It turns negative when
    // more was returned than sold.
    return amountOf(lines->value(row, u"by_shouldsubsidy"_s)) - amountOf(lines->value(row, u"by_baksubsidy"_s));
}

BillCheck longerThan(QLineEdit *box, int limit, const QString &refusal)
{
    // An empty text means the check is passed, and a text of exactly `limit` characters still
    // passes. The check holds the pointer and reads the box when it runs, so the box must outlive
    // it.
    return { [box, limit, refusal] { return box->text().size() > limit ? refusal : QString(); }, box };
}
} // namespace

// Gives a set with fields but no rows. AddSales writes the by_ fields straight from the picked
// sale, so a field it fills or a column shows has to be listed here with a fitting type.
DataSet emptyCheckaccountLines()
{
    using enum DataSet::FieldType;
    DataSet rows;
    for (const auto &[name, type] : std::initializer_list<std::pair<const char16_t *, DataSet::FieldType>> {
             { u"checkaccountdetailid", Int }, { u"checkaccountid", Int }, { u"saleid", Int }, { u"amt", Decimal },
             { u"idcard", Text }, { u"changedocno", Text }, { u"remark", Text }, { u"by_billcode", Text },
             { u"by_shouldsubsidy", Decimal }, { u"by_baksubsidy", Decimal }, { u"by_customer", Text },
             { u"by_linkman", Text }, { u"by_phone", Text }, { u"by_adr", Text } })
        rows.addField(QString::fromUtf16(name), type);
    return rows;
}

CheckaccountForm::CheckaccountForm(QWidget *owner, Mode mode) : BillEntryForm(owner, checkaccountDeclaration(), mode)
{
    DBGridEh2 = grid(0);
    // The title bar and head must exist before paymentPanel, which chains the tab order through
    // their boxes.
    formLayout()->addWidget(titleBar());
    formLayout()->addWidget(headPanel());
    formLayout()->addWidget(gridsArea(), 1);
    formLayout()->addWidget(paymentPanel());
    formLayout()->addWidget(bottomBar({}));
    // Comes after the panels because it ties lookups to boxes from both the head and the payment
    // panel.
    addLookups();
    PopupMenu2 = named(new QMenu(this), u"PopupMenu2"_s);
    N4 = PopupMenu2->addAction(u"全部删除"_s);
    N4->setObjectName(u"N4"_s);
    popUpOver(DBGridEh2, PopupMenu2);
    connect(N4, &QAction::triggered, this, [this] { deleteAllLines(0); });
    connect(SpBtAdd, &QToolButton::clicked, this, &CheckaccountForm::addClicked);
    // Another kind: the lines of the last one go, the counterparty and the payment stay.
    connect(BoxBillType, &QComboBox::activated, this, [this] {
        // The activated signal comes only from a choice by the operator. Setting the index in
        // clearHead or fillHead does not get here, so loading a bill keeps its lines, and those
        // two methods call narrowPartners themselves.
        narrowPartners();
        clearLines();
    });
    // Sends the events of Edit3 through eventFilter, which tidies the amount when the box is left.
    Edit3->installEventFilter(this);
    resize(835, 500);
    setMinimumSize(835, 500);
}

QWidget *CheckaccountForm::titleBar()
{
    const BillStamp stamp = billStamp(this);
    DateTimePicker1 = stamp.date;
    Edit1 = stamp.code;
    EditOP = stamp.op;
    return billTitleBar(this, declaration().caption, stamp);
}

QWidget *CheckaccountForm::headPanel()
{
    BoxBillType = named(new QComboBox(this), u"BoxBillType"_s);
    BoxBillType->setAccessibleName(u"单据类型"_s);
    // The index of an entry goes to the sales picker and to SubsidyKinds::ofBillType, while its
    // data is what headFields sends as billtype. The code therefore counts on the position of a
    // kind being equal to its billType.
    for (const SubsidyKinds::Kind &kind : SubsidyKinds::kinds)
        BoxBillType->addItem(QString::fromUtf8(kind.name), kind.billType);
    BoxProvider = repairLookupBox(this, u"BoxProvider"_s, u"对帐单位"_s);
    QPalette red = BoxProvider->palette();
    red.setColor(QPalette::Text, Qt::red);
    BoxProvider->setPalette(red);
    Edit6 = repairLineBox(this, u"Edit6"_s, u"单位欠款"_s);
    setReadOnlyBox(Edit6);
    Edit5 = repairLineBox(this, u"Edit5"_s, u"自编号"_s);
    BoxDepartment = repairLookupBox(this, u"BoxDepartment"_s, u"业务部门"_s);
    BoxSalesman = repairLookupBox(this, u"BoxSalesman"_s, u"业务员"_s);
    Edit2 = repairLineBox(this, u"Edit2"_s, u"备注"_s);
    auto *panel = named(new QWidget(this), u"Panel6"_s);
    const HeadGrid add(panel);
    add.layout()->setContentsMargins(0, 0, 0, 0);
    add(0, 0, new QLabel(u"单据类型："_s, panel), BoxBillType);
    add(0, 1, requiredLabel(u"对帐单位："_s, panel), BoxProvider);
    add(0, 2, new QLabel(u"单位欠款："_s, panel), Edit6);
    add(1, 0, new QLabel(u"自编号："_s, panel), Edit5);
    add(1, 1, new QLabel(u"业务部门："_s, panel), BoxDepartment);
    add(1, 2, new QLabel(u"业务员："_s, panel), BoxSalesman);
    add(2, 0, new QLabel(u"备注："_s, panel), Edit2, 5);
    // A label and its box take two grid columns, so the boxes stand in 1, 3 and 5 and only these
    // grow with the window; the remark box spans all the way across.
    for (int column : { 1, 3, 5 })
        add.layout()->setColumnStretch(column, 1);
    return panel;
}

QWidget *CheckaccountForm::paymentPanel()
{
    CashBoxes cash;
    // cashPanel fills the local CashBoxes with the widgets it creates. The pointers are copied
    // into members because the struct ends with this method.
    QWidget *panel = cashPanel(this, &cash);
    Edit3 = cash.paid;
    BoxChargetype = cash.method;
    MaskEdit1 = cash.date;
    BoxInvoice = cash.invoice;
    Edit4 = cash.invoiceNo;
    LB_Subsidy = named(new QLabel(this), u"LB_Subsidy"_s);
    LB_Amt = named(new QLabel(this), u"LB_Amt"_s);
    cashPanelGrid(panel)->addWidget(LB_Subsidy, 2, 0, 1, 2);
    cashPanelGrid(panel)->addWidget(LB_Amt, 2, 2, 1, 2);
    // Set here because this is the last panel built: the chain runs from the bill date through the
    // head to the invoice number.
    chainTabOrder({ DateTimePicker1, BoxBillType, BoxProvider, Edit5, BoxDepartment, BoxSalesman, Edit2, Edit3,
        BoxChargetype, MaskEdit1, BoxInvoice, Edit4 });
    return panel;
}

void CheckaccountForm::addLookups()
{
    // The box in braces is the one that follows the lookup box in the tab order. These five lookup
    // boxes are not among the starting points in nextAfter, so a changed order has to be kept in
    // step in both places and in chainTabOrder.
    Lookups = new WorkOrderLookup(this);
    Lookups->add(HeadLookup::Partner, BoxProvider, { Edit5 });
    Lookups->add(HeadLookup::Department, BoxDepartment, { BoxSalesman });
    Lookups->add(HeadLookup::Salesman, BoxSalesman, { Edit2 });
    Lookups->add(HeadLookup::ChargeType, BoxChargetype, { MaskEdit1 });
    Lookups->add(HeadLookup::Invoice, BoxInvoice, { Edit4 });
    Lookups->setCustomerBoxes({ .debt = Edit6 });
    Lookups->setOffersNewCustomer(false);
    // Needs Lookups and the filled kind box, so it stands last; it sets the filter for the kind
    // shown at the start.
    narrowPartners();
}

void CheckaccountForm::narrowPartners()
{
    const std::optional<SubsidyKinds::Kind> kind = SubsidyKinds::ofBillType(kindIndex());
    // The text begins with " and " because it extends another condition. A kind that is not found
    // falls back to countryside, which gives " and countryside=1".
    Lookups->narrow(
        HeadLookup::Partner, u" and "_s + QLatin1String(kind ? kind->partnerFlag : "countryside") + u"=1"_s);
}

int CheckaccountForm::CompanyId() const
{
    return Lookups->id(HeadLookup::Partner);
}

int CheckaccountForm::kindIndex() const
{
    // A combo box without a current entry reports -1, which is treated as the first kind.
    return std::max(BoxBillType->currentIndex(), 0);
}

void CheckaccountForm::addClicked()
{
    TForm_SS_Sale_Select2 picker(this);
    picker.PickMode = kindIndex();
    picker.exec();
    // The result of exec() is not looked at; what counts is chosenValues(). If that is empty,
    // AddSales adds no line and only refreshes the totals.
    AddSales(picker.chosenValues());
}

void CheckaccountForm::AddSales(const PickedRows &sales)
{
    {
        // While this object lives, linesChanged skips the totals. The inner block ends its life
        // before the call below, so ten picked sales cost one pass over the lines instead of ten.
        const LineAppend appending(this);
        for (const QVariantMap &sale : sales) {
            const Money sold = amountOf(sale.value(u"by_shouldsubsidy"_s));
            const Money back = amountOf(sale.value(u"by_baksubsidy"_s));
            // The new line claims the full open amount at first: 300 sold and 50 returned give
            // 250. The final argument names saleid as the field by which a sale already on the
            // bill is recognised.
            mergeLine(0,
                { { u"saleid"_s, sale.value(u"saleid"_s) }, { u"by_billcode"_s, sale.value(u"billcode"_s) },
                    { u"amt"_s, QVariant::fromValue(sold - back) },
                    { u"by_shouldsubsidy"_s, QVariant::fromValue(sold) },
                    { u"by_baksubsidy"_s, QVariant::fromValue(back) },
                    { u"by_customer"_s, sale.value(u"by_customer"_s) }, { u"by_linkman"_s, sale.value(u"linkman"_s) },
                    { u"by_phone"_s, sale.value(u"phone"_s) }, { u"by_adr"_s, sale.value(u"adr"_s) },
                    { u"remark"_s, sale.value(u"remark"_s) } },
                u"saleid"_s);
        }
    }
    linesChanged();
}

void CheckaccountForm::UpdateTotal()
{
    const DataSetModel *lines = DBGridEh2->rows();
    // Both sums start again from zero, so deleted and edited lines need no correction of their
    // own. Lines claiming 80 and 50 with 100 and 50 open give 130 as TotalAmount and 150 as
    // TotalSubsidy.
    TotalAmount = TotalSubsidy = Money();
    for (int row = 0; row < lines->rowCount(); ++row) {
        TotalAmount += amountOf(lines->value(row, u"amt"_s));
        TotalSubsidy += openSubsidy(lines, row);
    }
    LB_Subsidy->setText(u"补贴金额："_s + TotalSubsidy.toString());
    LB_Amt->setText(u"对帐金额："_s + TotalAmount.toString());
}

void CheckaccountForm::linesChanged()
{
    if (!appendingLines())
        UpdateTotal();
}

// A claim beyond what is open on its sale becomes what is open; below it (even below 0) it stays for the server.
void CheckaccountForm::cellEdited(int gridIndex, int row, int column)
{
    DataSetModel *lines = DBGridEh2->rows();
    // Runs after an edit in whichever column, not just amt. With 100 open, a typed 120 is stored
    // as 100 and a typed 80 stays.
    const Money open = openSubsidy(lines, row);
    if (amountOf(lines->value(row, u"amt"_s)) > open)
        lines->storeEdit(row, u"amt"_s, QVariant::fromValue(open));
    // The base comes last so that it works with the amount already limited.
    BillEntryForm::cellEdited(gridIndex, row, column);
}

QList<BillHeadField> CheckaccountForm::headFields() const
{
    // The two helpers differ in timing: `id` keeps the number it is given now, while `text` reads
    // its box when the field is evaluated. The ids and the total are thus a snapshot, and the list
    // has to be asked for anew after a lookup or line changes.
    const auto id = [](int value) { return [value] { return QVariant(value); }; };
    const auto text = [](const QLineEdit *box) { return [box] { return QVariant(box->text()); }; };
    const QComboBox *type = BoxBillType;
    const QDateEdit *billDate = DateTimePicker1;
    const DateBox *chargeDate = MaskEdit1;
    const QLineEdit *cash = Edit3;
    const Money total = TotalAmount;
    using enum HeadValue;
    return {
        { u"billtype"_s, Code, [type] { return type->currentData(); }, {}, false },
        { u"billdate"_s, Date, [billDate] { return QVariant(billDate->date()); } },
        { u"opid"_s, Code, id(Session().CurrentStaffId), {}, false },
        { u"companyid"_s, Id, id(CompanyId()) },
        { u"invoiceid"_s, Id, id(Lookups->id(HeadLookup::Invoice)) },
        { u"invoiceno"_s, Text, text(Edit4) },
        // Nothing paid sends nothing; a stored amount counts as changed when it is typed otherwise.
        { u"payamt"_s, Number, text(Edit3), [cash] { return cashOf(cash) == Money(); }, true,
            [cash](const QVariant &loaded) { return cash->text() != amountOf(loaded).toString(); } },
        { u"totalamt"_s, Number, [total] { return QVariant(total.toString()); } },
        { u"chargetypeid"_s, Id, id(Lookups->id(HeadLookup::ChargeType)) },
        { u"chargedate"_s, Date,
            [chargeDate] { return chargeDate->hasDate() ? QVariant(chargeDate->date()) : QVariant(); } },
        { u"myno"_s, Text, text(Edit5) },
        { u"departmentid"_s, Id, id(Lookups->id(HeadLookup::Department)) },
        { u"salesmanid"_s, Id, id(Lookups->id(HeadLookup::Salesman)) },
        { u"remark"_s, Text, text(Edit2) },
    };
}

QList<BillCheck> CheckaccountForm::checks() const
{
    const QLineEdit *cashBox = Edit3;
    const DateBox *chargeDate = MaskEdit1;
    const Money total = TotalAmount;
    // A settlement way and date are demanded only for an amount above 0; a bill without cash
    // passes with both empty. With a total of 200, cash of 200 is accepted and 201 is refused.
    const auto paying = [cashBox] { return cashOf(cashBox) > Money(); };
    return {
        { [this] { return CompanyId() == 0 ? u"对帐单位不能为空，请重新选择！"_s : QString(); }, BoxProvider },
        longerThan(Edit5, 50, u"自编号太长！"_s),
        longerThan(Edit2, 100, u"备注内容太长！"_s),
        { [cashBox, total] {
             return cashOf(cashBox) > total
                 ? u"本次现结金额("_s + cashBox->text() + u")大于应结金额("_s + total.toString() + u")！"_s
                 : QString();
         },
            Edit3 },
        { [this, paying] {
             return paying() && Lookups->id(HeadLookup::ChargeType) == 0 ? u"结算方式不能为空！"_s : QString();
         },
            BoxChargetype },
        { [paying, chargeDate] { return paying() && !chargeDate->hasDate() ? u"结算日期不能为空！"_s : QString(); },
            MaskEdit1 },
        longerThan(Edit4, 50, u"发票号码太长！"_s),
        { [this] { return DBGridEh2->rows()->rowCount() == 0 ? u"明细不能为空，请新增！"_s : QString(); }, DBGridEh2 },
    };
}

void CheckaccountForm::clearHead()
{
    for (const HeadLookup kind : { HeadLookup::Partner, HeadLookup::ChargeType, HeadLookup::Invoice,
             HeadLookup::Department, HeadLookup::Salesman })
        Lookups->set(kind, 0, QString());
    Edit1->setText(CreateBillNo(declaration().numberKind));
    DateTimePicker1->setDate(QDate::currentDate());
    EditOP->setText(Session().OperatorName);
    // Changing the index in code does not emit activated, so the partner filter has to be renewed
    // by hand in the next line.
    BoxBillType->setCurrentIndex(0);
    narrowPartners();
    for (QLineEdit *box : { Edit4, Edit5, Edit2 })
        box->clear();
    // These two hold amounts and start at "0", the same text eventFilter puts in for unusable
    // input.
    for (QLineEdit *box : { Edit3, Edit6 })
        box->setText(u"0"_s);
    MaskEdit1->clear();
    BoxProvider->setFocus();
}

void CheckaccountForm::fillHead(const DataSet &head)
{
    const auto id = [&head](const QString &field) { return head.value(0, field).toInt(); };
    // Only the first ten characters are read, so "2024-03-05 00:00:00" yields 2024-03-05.
    DateTimePicker1->setDate(QDate::fromString(headText(head, u"billdate"_s).left(10), u"yyyy-MM-dd"_s));
    Edit1->setText(headText(head, u"billcode"_s));
    EditOP->setText(headText(head, u"by_op"_s));
    // A stored billtype that no entry carries makes findData return -1, and the first kind is
    // shown instead.
    BoxBillType->setCurrentIndex(std::max(BoxBillType->findData(id(u"billtype"_s)), 0));
    narrowPartners();
    for (const auto &[kind, field] :
        std::initializer_list<std::pair<HeadLookup, const char16_t *>> { { HeadLookup::Partner, u"company" },
            { HeadLookup::ChargeType, u"chargetype" }, { HeadLookup::Invoice, u"invoice" },
            { HeadLookup::Department, u"department" }, { HeadLookup::Salesman, u"salesman" } }) {
        // One stem gives both field names: "company" reads the id from companyid and the shown
        // name from by_company.
        const QString name = QString::fromUtf16(field);
        Lookups->set(kind, id(name + u"id"_s), headText(head, u"by_"_s + name));
    }
    Edit4->setText(headText(head, u"invoiceno"_s));
    Edit3->setText(amountOf(head.value(0, u"payamt"_s)).toString());
    const QDate charged = QDate::fromString(headText(head, u"chargedate"_s).left(10), u"yyyy-MM-dd"_s);
    // A bill without a settlement date gives an invalid date here, and the box is then emptied so
    // that nothing is left from before.
    if (charged.isValid())
        MaskEdit1->setDate(charged);
    else
        MaskEdit1->clear();
    Edit5->setText(headText(head, u"myno"_s));
    // Written after the partner was set above, so the balance that came with the bill is what
    // remains in the box.
    Edit6->setText(amountOf(head.value(0, u"by_balance"_s)).toString());
    Edit2->setText(headText(head, u"remark"_s));
    BoxProvider->setFocus();
    // Puts the cursor behind the partner's name without selecting it, so the next key does not
    // replace the whole name.
    BoxProvider->lineEdit()->end(false);
}

QWidget *CheckaccountForm::failureFocus() const
{
    return BoxProvider;
}

QWidget *CheckaccountForm::nextAfter(QObject *box) const
{
    // While a lookup list is open no next box is named, and the focus is not moved away from the
    // choice.
    if (Lookups->twoColumns()->isVisible() || Lookups->oneColumn()->isVisible())
        return nullptr;
    // The editor disables the kind box, which could not take the focus, so the step after EditOP
    // goes straight to the partner.
    const bool entry = mode() == Mode::Entry;
    return nextInOrder(box,
        { { DateTimePicker1, Edit1 }, { Edit1, EditOP },
            { EditOP, entry ? static_cast<QWidget *>(BoxBillType) : BoxProvider }, { BoxBillType, BoxProvider },
            { Edit6, Edit5 }, { Edit5, BoxDepartment }, { Edit2, Edit3 }, { Edit3, BoxChargetype },
            { MaskEdit1, BoxInvoice }, { Edit4, BitBtn1 } });
}

// Leaving 本次现结: a text that is no number, or a negative number, becomes "0"; any other stays as typed.
bool CheckaccountForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit3 && leavesBox(event)) {
        // "abc" and "-5" become "0", while "12.50" is left alone. The cash check only compares
        // upwards with the total, so negative amounts have to be caught here. The event goes on to
        // the base in either case.
        const std::optional<Money> typed = Money::parse(Edit3->text().trimmed());
        if (!typed || *typed < Money())
            Edit3->setText(u"0"_s);
    }
    return BillEntryForm::eventFilter(watched, event);
}

TForm_SS_Checkaccount::TForm_SS_Checkaccount(QWidget *owner) : CheckaccountForm(owner, Mode::Entry) { }

TForm_SS_Checkaccount_Edit1::TForm_SS_Checkaccount_Edit1(QWidget *owner) : CheckaccountForm(owner, Mode::Edit)
{
    // Lines and partner belong to one kind, so a stored bill must keep it. fillHead can still set
    // the index of a disabled box.
    BoxBillType->setEnabled(false);
}
