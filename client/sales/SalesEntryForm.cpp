/*
 * Builds the part of a sales bill's head that several entry forms share and keeps the goods lines
 * in step with it. A form has to call buildSharedHead and setRoles before a head is cleared or
 * filled, since both write into the shared boxes and those of its Roles. A posted line, a new
 * price set or a new whole-bill discount goes through m_lines to the grid, then to linesChanged,
 * which takes a fresh snapshot and updates the totals. DiscountLimit governs both the line rule
 * and the whole-bill rule. The free functions describe head fields whose values are fetched
 * through lambdas.
 */
#include "sales/SalesEntryForm.h"

#include "FormParts.h"
#include "core/ClientSession.h"
#include "core/LookupHost.h"
#include "core/SharedForms.h"
#include "core/SharedFunctions.h"
#include "kit/DataSetModel.h"
#include "kit/DateBox.h"
#include "shell/FormRegistry.h"
#include "templates/BillTitle.h"
#include "templates/RegistrationForm.h"
#include "templates/Rp_repair_edit_boxes.h"
#include "templates/WorkOrderLookup.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// One text serves as the radio button's caption and as the customer name put into the lookup, so
// the two cannot drift apart.
const QString temporaryCustomerName = u"临时客户"_s;
}

// m_lines starts with a null grid and is usable only after the body gives it the base's grid. From
// then on DBGridEh2 and m_lines work on the same rows.
SalesEntryForm::SalesEntryForm(QWidget *owner, BillEntryDeclaration declaration, Mode mode)
    : BillEntryForm(owner, std::move(declaration), mode)
{
    DBGridEh2 = grid(0);
    m_lines = SalesLines(DBGridEh2);
}

void SalesEntryForm::buildSharedHead()
{
    RadioButton1 = named(new QRadioButton(u"正式客户"_s, this), u"RadioButton1"_s);
    RadioButton2 = named(new QRadioButton(temporaryCustomerName, this), u"RadioButton2"_s);
    RadioButton1->setChecked(true);
    DateTimePicker1 = named(new QDateEdit(this), u"DateTimePicker1"_s);
    DateTimePicker1->setAccessibleName(u"制单日期"_s);
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(u"yyyy-MM-dd"_s);
    Edit1 = repairLineBox(this, u"Edit1"_s, u"单据编号"_s);
    EditOP = repairLineBox(this, u"EditOP"_s, u"制单人"_s);
    BoxCustomer = repairLookupBox(this, u"BoxCustomer"_s, u"客户名称"_s);
    SpBCustomer1 = toolButton(u"..."_s, this, u"SpBCustomer1"_s);
    SpBCustomer1->setToolTip(u"选择客户"_s);
    SpBCustomer1->setAccessibleName(u"选择客户"_s);
    BoxPriceset = named(new QComboBox(this), u"BoxPriceset"_s);
    BoxPriceset->setAccessibleName(u"执行价格"_s);
    BoxShop = repairLookupBox(this, u"BoxShop"_s, u"购买商场"_s);
    BoxDepartment = repairLookupBox(this, u"BoxDepartment"_s, u"业务部门"_s);
    BoxSalesman = repairLookupBox(this, u"BoxSalesman"_s, u"业务员"_s);
    Edit2 = repairLineBox(this, u"Edit2"_s, u"备注"_s);
    BoxChargetype = repairLookupBox(this, u"BoxChargetype"_s, u"结算方式"_s);
    for (QLineEdit *box : { Edit1, EditOP })
        setReadOnlyBox(box);
    // setChecked does not emit clicked, so SetTemporaryCustomer can set both buttons without being
    // called again.
    connect(RadioButton1, &QRadioButton::clicked, this, [this] { SetTemporaryCustomer(true); });
    connect(RadioButton2, &QRadioButton::clicked, this, [this] { SetTemporaryCustomer(false); });
    connect(SpBCustomer1, &QToolButton::clicked, this, [this] { Lookups->pickCustomer(this); });
    connect(BoxPriceset, &QComboBox::activated, this, [this] { ChoosePriceSet(BoxPriceset->currentText()); });
}

void SalesEntryForm::setRoles(const Roles &roles)
{
    m_roles = roles;
    setReadOnlyBox(m_roles.debt);
    // textEdited fires for typing but not for setText. Resetting the box to 1 therefore does not
    // run this again, and code that fills the box has to set WholeBillDiscount itself. The lines
    // stay as they are until the box is left.
    connect(m_roles.discount, &QLineEdit::textEdited, this, [this](const QString &text) {
        WholeBillDiscount = wholeBillDiscountOf(text);
        if (wholeBillDiscountOf(text) != Money::parse(text.trimmed()))
            m_roles.discount->setText(u"1"_s);
    });
    for (QWidget *box : std::initializer_list<QWidget *> { m_roles.discount, m_roles.address })
        box->installEventFilter(this);
}

// Links each box to the one before it: A, B, C gives the pairs A-B and B-C. A list of none or one
// links nothing.
void SalesEntryForm::setTabChain(const QList<QWidget *> &boxes)
{
    for (qsizetype i = 1; i < boxes.size(); ++i)
        setTabOrder(boxes.at(i - 1), boxes.at(i));
}

QWidget *SalesEntryForm::headPanelOf(const QList<HeadCell> &cells)
{
    auto *panel = new QWidget(this);
    const HeadGrid add(panel);
    add.layout()->setContentsMargins(0, 0, 0, 0);
    for (const HeadCell &cell : cells) {
        QLabel *label = cell.label;
        // The customer's cell is recognised by its box being the parent of BoxCustomer, so
        // customerWithPicker must have run before this. A label supplied by the form is used as it
        // is, without the required marking.
        if (!label)
            label = cell.box == BoxCustomer->parentWidget() ? requiredLabel(cell.caption, panel)
                                                            : new QLabel(cell.caption, panel);
        add(cell.row, cell.column, label, cell.box, cell.span);
    }
    // Equal stretch on these columns shares out spare width among them, while the columns between
    // keep their natural width.
    for (int column : { 1, 3, 5, 7 })
        add.layout()->setColumnStretch(column, 1);
    return panel;
}

QWidget *SalesEntryForm::customerWithPicker()
{
    auto *customer = new QWidget(this);
    auto *row = new QHBoxLayout(customer);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Adding the box to this row makes `customer` its parent, which headPanelOf relies on.
    row->addWidget(BoxCustomer, 1);
    row->addWidget(SpBCustomer1);
    return customer;
}

QWidget *SalesEntryForm::titleBar(const QString &caption)
{
    return billTitleBar(this, caption, { DateTimePicker1, Edit1, EditOP }, { RadioButton1, RadioButton2 });
}

// Id 1 stands for the temporary customer whatever the lookup holds; otherwise the lookup's id
// counts, and that is 0 after a switch to a formal customer until one is picked.
int SalesEntryForm::CustomerId() const
{
    return RadioButton2->isChecked() ? 1 : Lookups->id(HeadLookup::Customer);
}

int SalesEntryForm::ShopId() const
{
    return Lookups->id(HeadLookup::Shop);
}

int SalesEntryForm::DepartmentId() const
{
    return Lookups->id(HeadLookup::Department);
}

int SalesEntryForm::SalesmanId() const
{
    return Lookups->id(HeadLookup::Salesman);
}

int SalesEntryForm::ChargeTypeId() const
{
    return Lookups->id(HeadLookup::ChargeType);
}

// Switches the head between the two customer kinds and drops the previous customer: the lookup
// goes to 0 for a formal one or to 1 for the temporary one, and the debt to 0. Callers that load a
// customer must do so afterwards, or their values are lost. It also moves the focus.
void SalesEntryForm::SetTemporaryCustomer(bool formal)
{
    RadioButton1->setChecked(formal);
    RadioButton2->setChecked(!formal);
    BoxCustomer->setEnabled(formal);
    SpBCustomer1->setEnabled(formal);
    setButtonFace(BoxCustomer, !formal);
    Lookups->set(HeadLookup::Customer, formal ? 0 : 1, formal ? QString() : temporaryCustomerName);
    m_roles.debt->setText(u"0"_s);
    if (formal) {
        BoxCustomer->setFocus();
        return;
    }
    // Reached only for the temporary customer; on a switch to a formal one these boxes keep their
    // text.
    for (QLineEdit *box : { m_roles.contact, m_roles.phone, m_roles.address })
        box->clear();
    temporaryCustomerFocus()->setFocus();
}

void SalesEntryForm::ChoosePriceSet(const QString &priceName)
{
    // The combo box emits activated even when the current entry is chosen again. Stopping here
    // keeps prices typed into the lines from being overwritten by such a choice.
    if (priceName == PriceSetName)
        return;
    PriceSetName = priceName;
    m_lines.reprice(priceName);
    linesChanged();
}

// Runs when the discount box loses the focus. With a limit of 0.8, a restricted operator's 0.75 is
// refused and the lines keep their discounts, while 0.8 itself passes.
void SalesEntryForm::ApplyWholeBillDiscount()
{
    const Money whole = wholeBillDiscountOf(m_roles.discount->text());
    if (salesDiscountRestricted() && whole < DiscountLimit) {
        InfoBox(u"整单折扣低于最低折扣，请重新输入！"_s);
        m_roles.discount->setFocus();
        return;
    }
    if (m_lines.applyWholeDiscount(whole, AppliedWholeBillDiscount))
        linesChanged();
    // Remembering what the lines last took lets a later visit to the box without a change leave
    // their own discounts alone. A refused value never gets here, so it is tested again next time.
    AppliedWholeBillDiscount = whole;
}

void SalesEntryForm::clearSharedHead(const QList<ListColumn> &columns)
{
    // The price sets are fetched only while the box is empty, so the set chosen for one bill stays
    // in force for the next.
    if (BoxPriceset->count() == 0) {
        fillSalesPriceSets(BoxPriceset, true, PriceSetName);
        PriceSetName = BoxPriceset->currentText();
    }
    const ClientSession &session = Session();
    WholeBillDiscount = AppliedWholeBillDiscount = Money::fromInt(1);
    const bool salesman = session.DefaultSalesman;
    Lookups->set(
        HeadLookup::Salesman, salesman ? session.CurrentStaffId : 0, salesman ? session.OperatorName : QString());
    Lookups->set(HeadLookup::Department, salesman ? session.OperatorDepartmentId : 0,
        salesman ? session.OperatorDepartmentName : QString());
    Lookups->set(HeadLookup::Shop, session.OperatorShopId, session.OperatorShopName);
    Lookups->set(HeadLookup::ChargeType, session.OperatorPaymentMethodId, session.OperatorPaymentMethodName);
    // This empties the customer but not the contact boxes, which is why they are cleared
    // separately below.
    SetTemporaryCustomer(true);
    startStamp({ DateTimePicker1, Edit1, EditOP }, declaration().numberKind);
    m_roles.discount->setText(u"1"_s);
    for (QLineEdit *box : { m_roles.contact, m_roles.phone, m_roles.address, Edit2 })
        box->clear();
    // Back to the operator's own limit: an authorisation given for the previous bill ends here,
    // together with its authoriser.
    DiscountLimit = Money::fromDouble(session.OperatorLowestDiscount);
    DiscountAuthoriserId = 0;
    showRules(columns);
    BoxCustomer->setFocus();
}

// The operator's rules over what the form shows: prices he may not type, the shop label red when a shop is required.
void SalesEntryForm::showRules(const QList<ListColumn> &columns)
{
    DBGridEh2->setColumns(withLockedPrices(columns));
    QPalette label = m_roles.shopLabel->palette();
    label.setColor(QPalette::WindowText, Session().SaleShop ? QColor(Qt::red) : palette().color(QPalette::WindowText));
    m_roles.shopLabel->setPalette(label);
}

// Order matters here. SetTemporaryCustomer resets the customer, the debt and, for the temporary
// one, the contact boxes, so it comes before the values from `head` are put in. Customer 1 selects
// the temporary kind, customer 5 the formal one.
void SalesEntryForm::fillSharedHead(const DataSet &head)
{
    const auto id = [&head](const QString &field) { return head.value(0, field).toInt(); };
    const int customer = id(u"customerid"_s);
    SetTemporaryCustomer(customer > 1);
    Lookups->set(HeadLookup::Customer, customer, headText(head, u"by_customer"_s));
    Lookups->set(HeadLookup::Shop, id(u"shopid"_s), headText(head, u"by_shop"_s));
    Lookups->set(HeadLookup::Department, id(u"departmentid"_s), headText(head, u"by_department"_s));
    Lookups->set(HeadLookup::Salesman, id(u"salesmanid"_s), headText(head, u"by_salesman"_s));
    Lookups->set(HeadLookup::ChargeType, id(u"chargetypeid"_s), headText(head, u"by_chargetype"_s));
    showStamp({ DateTimePicker1, Edit1, EditOP }, head);
    for (const auto &[box, field] : { std::pair { m_roles.contact, u"linkman"_s }, { m_roles.phone, u"phone"_s },
             { m_roles.address, u"adr"_s }, { Edit2, u"remark"_s } })
        box->setText(headText(head, field));
    const Money disc = amountOf(head.value(0, u"disc"_s));
    // setText does not reach the textEdited handler, so both values are set by hand. With the
    // applied one equal to the loaded discount, merely leaving the box does not overwrite the
    // discounts of the loaded lines.
    WholeBillDiscount = AppliedWholeBillDiscount = disc;
    m_roles.discount->setText(disc.toString());
    PriceSetName = headText(head, u"pricename"_s);
    // The counterpart of priceNameField, which stores this price set as an empty name.
    if (PriceSetName.isEmpty())
        PriceSetName = u"参考售价"_s;
    // Only a bill in state 0 with ViewOnly 0 is offered the operator's own price sets; for others
    // the list holds just the bill's set.
    const bool pending = ViewOnly == 0 && id(u"billstate"_s) == 0;
    fillSalesPriceSets(BoxPriceset, pending, PriceSetName);
    BoxPriceset->setCurrentIndex(BoxPriceset->findText(PriceSetName));
    BoxPriceset->setEnabled(ViewOnly != 0 || pending);
    m_roles.discount->setEnabled(ViewOnly != 0 || pending);
    DiscountLimit = Money::fromDouble(Session().OperatorLowestDiscount);
    DiscountAuthoriserId = 0;
}

// While lines are being appended neither the snapshot nor the totals are renewed. The snapshot
// comes first, so that the next post compares with the lines as they now stand.
void SalesEntryForm::linesChanged()
{
    if (appendingLines())
        return;
    m_lines.remember();
    UpdateTotals();
}

// A refused post has already put the line back, so the snapshot and totals still hold and are left
// alone.
void SalesEntryForm::postLine(int row)
{
    if (m_lines.post(row, DiscountLimit, wholeBillDiscountOf(m_roles.discount->text())))
        linesChanged();
}

// Both cases only add to the event's handling: it still goes on to the base, whose answer decides
// whether it is consumed.
bool SalesEntryForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && leavesBox(event) && watched == m_roles.discount)
        ApplyWholeBillDiscount();
    else if (event->type() == QEvent::MouseButtonDblClick && watched == m_roles.address)
        SelectAddress(m_roles.address);
    return BillEntryForm::eventFilter(watched, event);
}

// The value is copied when the field is made, so later changes in the form do not reach it.
// totalField does the same.
BillHeadField idField(const QString &name, int value)
{
    return { name, HeadValue::Id, [value] { return QVariant(value); } };
}

// The text is read when the lambda is called, not when the field is made, so the box must outlive
// the field. The date, discount and price name fields also hold a pointer to their box.
BillHeadField textField(const QString &name, const QLineEdit *box)
{
    return { name, HeadValue::Text, [box] { return QVariant(box->text()); } };
}

BillHeadField totalField(const QString &name, Money value)
{
    return { name, HeadValue::Number, [value] { return QVariant(value.toString()); } };
}

BillHeadField dateField(const QString &name, const QDateEdit *box)
{
    return { name, HeadValue::Date, [box] { return QVariant(box->date()); } };
}

BillHeadField dateOrNullField(const QString &name, const DateBox *box)
{
    return { name, HeadValue::Date, [box] { return box->hasDate() ? QVariant(box->date()) : QVariant(); } };
}

BillHeadField operatorField()
{
    return { u"opid"_s, HeadValue::Code, [] { return QVariant(Session().CurrentStaffId); }, {}, false };
}

// The last lambda compares text, not value: "1.0" equals 1 as a number but does not match.
BillHeadField discountField(const QLineEdit *box)
{
    return { u"disc"_s, HeadValue::Number, [box] { return QVariant(box->text()); },
        [box] { return box->text() == u"1"_s; } };
}

BillHeadField priceNameField(const QComboBox *box)
{
    return { u"pricename"_s, HeadValue::Text,
        [box] { return QVariant(box->currentText() == u"参考售价"_s ? QString() : box->currentText()); } };
}

QWidget *SalesEntryForm::gridsWithAuthorisation(int accreditMode)
{
    m_accreditMode = accreditMode;
    QWidget *grids = gridsArea();
    SpeedButton2 = toolButton(u"折扣授权"_s, this, u"SpeedButton2"_s);
    SpeedButton2->setAccessibleName(u"折扣授权"_s);
    // Index 2 puts the button behind the first two items of the row. If the first item of the area
    // is not a box layout, the button is made but not placed in a row.
    if (auto *tools = qobject_cast<QBoxLayout *>(grids->layout()->itemAt(0)->layout()))
        tools->insertWidget(2, SpeedButton2);
    connect(SpeedButton2, &QToolButton::clicked, this, &SalesEntryForm::AuthoriseDiscount);
    return grids;
}

// The dialog is made by its registered name and known only as a QDialog, so the mode goes in and
// the result comes out through properties. It lives until this method returns, so its properties
// can still be read after exec.
void SalesEntryForm::AuthoriseDiscount()
{
    const std::unique_ptr<QWidget> form(FormRegistry::makeFormOrSay(u"TForm_AA_DiscAccredit"_s, this));
    auto *dialog = qobject_cast<QDialog *>(form.get());
    if (!dialog)
        return;
    dialog->setProperty("AccreditMode", m_accreditMode);
    dialog->exec();
    // A property that was never set reads as 0, so closing the dialog without an authorisation
    // leaves the limit and the authoriser unchanged.
    if (dialog->property("Accredited").toInt() != 1)
        return;
    DiscountLimit = Money::fromDouble(dialog->property("AccreditedDisc").toDouble());
    DiscountAuthoriserId = dialog->property("AccreditorId").toInt();
    InfoBox(u"您已被授权修改折扣！"_s);
}
