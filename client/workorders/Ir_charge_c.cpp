/*
 * Settles the out-of-warranty charges of one customer's bills in a single request, so one reply
 * decides whether the dialog closes. The settlement frame loads the bills that match
 * waitingCondition() and applies amountRule; this dialog adds its lookup boxes and invoice number
 * to the bar under the grid. CustomerId must be set before the first show, when the rows are
 * loaded. A chosen id of 0 stands for no choice, and eventFilter, headValues and BitBtn1Click rely
 * on that.
 */
#include "workorders/Ir_charge_c.h"

#include "FormParts.h"
#include "MessageBoxes.h"
#include "core/Aa_one_select1.h"
#include "core/ClientSession.h"
#include "core/LookupHost.h"
#include "core/ServerMethodsClient.h"
#include "core/SharedFunctions.h"
#include "kit/ListView.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int invoiceNumberLimit = 50;
// These are positions in m_lookups and must follow the order of the addTarget calls in the
// constructor; swapping those calls would exchange the two ids.
constexpr int chargeTypeBox = 0;
constexpr int invoiceBox = 1;

LookupComboBox *lookupBox(QWidget *parent, const QString &name, const QString &caption)
{
    auto *box = named(new LookupComboBox(parent), name);
    box->setAccessibleName(caption);
    box->setMinimumWidth(120);
    return box;
}

// `next` is kept as a plain pointer for moveOn, so it must live as long as the lookup; here both
// widgets passed are children of the dialog.
LookupTarget dictionaryTarget(
    LookupComboBox *box, const QString &table, const QString &key, const QString &emptyMessage, QWidget *next)
{
    return { .combo = box,
        .table = table,
        .keyField = key,
        .baseCondition = u"useflag=0"_s,
        .fields = u"*"_s,
        .orderBy = u"name asc"_s,
        .filter = DictionaryFilter,
        .chosen = {},
        .emptyMessage = emptyMessage,
        .widthFactor = 1,
        .openAbove = true,
        .chosenId = 0,
        .moveOn = [next] { next->setFocus(Qt::OtherFocusReason); },
        .stayWhenEmpty = false };
}
} // namespace

TForm_IR_Charge_C::TForm_IR_Charge_C(QWidget *owner)
    : SettlementDialog(owner, u"Form_IR_Charge_C"_s, u"保外结算(客户欠款：0)"_s),
      BoxChargetype(lookupBox(this, u"BoxChargetype"_s, u"结算方式"_s)),
      BoxInvoice(lookupBox(this, u"BoxInvoice"_s, u"发票类别"_s)),
      Edit4(named(new QLineEdit(this), u"Edit4"_s)),
      CheckBox1(named(new QCheckBox(u"打印结算单"_s, this), u"CheckBox1"_s)),
      Form_AA_One_Select11(new TForm_AA_One_Select1(this)),
      m_lookups(new LookupHost(Form_AA_One_Select11, this))
{
    setMinimumSize(835, 500);
    Edit4->setAccessibleName(u"发票号码"_s);
    CheckBox1->setAccessibleName(u"打印结算单"_s);
    Form_AA_One_Select11->DBGridEh1->setAccessibleName(u"选择列表"_s);
    Form_AA_One_Select11->hide();
    m_lookups->addTarget(dictionaryTarget(
        BoxChargetype, u"v_aa_chargetype"_s, u"chargetypeid"_s, u"该结算方式不存在，请重新选择！"_s, DateTimePicker1));
    m_lookups->addTarget(
        dictionaryTarget(BoxInvoice, u"aa_invoice"_s, u"invoiceid"_s, u"该发票类别不存在，请重新选择！"_s, Edit4));
    QHBoxLayout *bar = bottomBar();
    // The bar already holds the date label and box. Inserting at 0 moves them to 2 and 3; count()
    // is then 4 for the invoice type and 6 for the number, so those pairs go to the end.
    const auto labelled = [this, bar](int at, const QString &caption, QWidget *box) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(box);
        bar->insertWidget(at, label);
        bar->insertWidget(at + 1, box);
    };
    labelled(0, u"结算方式："_s, BoxChargetype);
    labelled(int(bar->count()), u"发票类别："_s, BoxInvoice);
    labelled(int(bar->count()), u"发票号码："_s, Edit4);
    bar->addWidget(CheckBox1);
    for (QWidget *box : { static_cast<QWidget *>(BoxChargetype), static_cast<QWidget *>(BoxInvoice) })
        box->installEventFilter(this);
    DateTimePicker1->installEventFilter(this);
    chainTabOrder({ BoxChargetype, DateTimePicker1, BoxInvoice, Edit4, BitBtn1, BitBtn3 });
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_IR_Charge_C::BitBtn1Click);
}

// by_customerbalance has no column, but loaded() reads it for the title.
QString TForm_IR_Charge_C::fieldList() const
{
    return keyField()
        + u",by_customerbalance,by_customer,linkman,billcode,c_totalamt,c_serviceamt,c_goodsamt,c_otheramt,c_payamt,"
          "c_discamt"_s;
}

// The three editable amounts are those rowValues sends; another editable column has to be added
// there too, or its typed value would not reach the server.
QList<ListColumn> TForm_IR_Charge_C::columns() const
{
    const auto number = [](const QString &title, const char16_t *field, bool edited) {
        return settlementAmountColumn(title, QStringView(field).toString(), 75, edited);
    };
    return { { u"单据编号"_s, u"billcode"_s, 125 }, { u"客户名称"_s, u"by_customer"_s, 120 },
        { u"联系人"_s, u"linkman"_s, 80 }, number(u"应收金额"_s, u"c_totalamt", false),
        number(u"服务费用"_s, u"c_serviceamt", false), number(u"材料费用"_s, u"c_goodsamt", false),
        number(u"其他费用"_s, u"c_otheramt", true), number(u"本次现结"_s, u"c_payamt", true),
        number(u"优惠金额"_s, u"c_discamt", true) };
}

// Keeping to one customer lets loaded() take the balance from the first row and headValues give
// the bills one invoice.
QString TForm_IR_Charge_C::waitingCondition() const
{
    return u"c_chargeflag=0 and customerid="_s + QString::number(CustomerId);
}

// The amount due follows the fees and the discount; the cash received now never exceeds it nor falls below 0.
void TForm_IR_Charge_C::amountRule(int row)
{
    // With 100 for service, 50 for goods, 20 other and a discount of 30, 140 is due and a payment
    // of 200 is cut to 140. A payment is not raised when the amount due grows.
    const Money due = amount(row, u"c_serviceamt"_s) + amount(row, u"c_goodsamt"_s) + amount(row, u"c_otheramt"_s)
        - amount(row, u"c_discamt"_s);
    setAmount(row, u"c_totalamt"_s, due);
    Money pay = amount(row, u"c_payamt"_s);
    if (pay > due)
        pay = due;
    // The floor is applied last and so decides: if the discount brings the amount due to -30, the
    // payment is first pulled to -30 and then set to 0 here.
    if (pay < Money())
        pay = Money();
    setAmount(row, u"c_payamt"_s, pay);
}

void TForm_IR_Charge_C::loaded()
{
    const Money balance = DBGridEh2->count() > 0 ? amount(0, u"by_customerbalance"_s) : Money();
    setWindowTitle(u"保外结算(客户欠款："_s + balance.toString() + u')');
    BoxChargetype->setFocus();
}

int TForm_IR_Charge_C::ChosenChargeTypeId() const
{
    return m_lookups->target(chargeTypeBox).chosenId;
}

int TForm_IR_Charge_C::ChosenInvoiceTypeId() const
{
    return m_lookups->target(invoiceBox).chosenId;
}

// Id and text must be set together: the id is what is sent, and with the id still 0 the text would
// be cleared when the box loses the focus.
void TForm_IR_Charge_C::chooseChargeType(int id, const QString &name)
{
    m_lookups->target(chargeTypeBox).chosenId = id;
    BoxChargetype->setEditText(name);
}

void TForm_IR_Charge_C::chooseInvoiceType(int id, const QString &name)
{
    m_lookups->target(invoiceBox).chosenId = id;
    BoxInvoice->setEditText(name);
}

// A box left without a chosen entry is emptied; Enter in the date goes on to the invoice type.
bool TForm_IR_Charge_C::eventFilter(QObject *watched, QEvent *event)
{
    // While the selection list is open, the focus may have left the box for that list, so the
    // typed text is kept.
    if (event->type() == QEvent::FocusOut && !Form_AA_One_Select11->isVisible()) {
        if (watched == BoxChargetype && ChosenChargeTypeId() == 0)
            BoxChargetype->setEditText(QString());
        if (watched == BoxInvoice && ChosenInvoiceTypeId() == 0)
            BoxInvoice->setEditText(QString());
    }
    if (watched == DateTimePicker1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            BoxInvoice->setFocus(Qt::OtherFocusReason);
            // Returning true ends the key press here, so neither the date box nor a default button
            // of the dialog acts on it.
            return true;
        }
    }
    return SettlementDialog::eventFilter(watched, event);
}

// The invoice type is optional and goes out as null; the settlement method needs no such case,
// since BitBtn1Click has already refused 0.
QList<ColumnValue> TForm_IR_Charge_C::headValues() const
{
    const int invoice = ChosenInvoiceTypeId();
    return { invoice == 0 ? ColumnValue::null(u"c_invoiceid"_s) : ColumnValue::integer(u"c_invoiceid"_s, invoice),
        ColumnValue::text(u"c_invoiceno"_s, Edit4->text()),
        ColumnValue::integer(u"c_chargetypeid"_s, ChosenChargeTypeId()), chargeDate(u"c_chargedate"_s) };
}

// The head values are repeated for each bill, then come its own three amounts. c_totalamt is
// recomputed in the grid but is not sent.
QList<ColumnValue> TForm_IR_Charge_C::rowValues(int row) const
{
    QList<ColumnValue> values = headValues();
    for (const QString &amountField : { u"c_otheramt"_s, u"c_payamt"_s, u"c_discamt"_s })
        values << ColumnValue::money(amountField, amount(row, amountField));
    return values;
}

void TForm_IR_Charge_C::BitBtn1Click()
{
    const int rows = DBGridEh2->rows()->rowCount();
    if (rows == 0 || !Session().ServerProxy)
        return;
    if (ChosenChargeTypeId() == 0) {
        MessageBoxes::information(this, u"请选择结算方式！"_s);
        BoxChargetype->setFocus();
        return;
    }
    if (Edit4->text().size() > invoiceNumberLimit) {
        MessageBoxes::information(this, u"发票号码太长！"_s);
        Edit4->setFocus();
        return;
    }
    // `rows` is both the count given to the request and the number of addBill calls, so the loop
    // must not skip a row.
    ChargeRequest request { Mode, rows, Session().CurrentStaffId, int(WorkOrderOperation::SettleOutOfWarranty), {} };
    for (int row = 0; row < rows; ++row)
        request.addBill(gridBillId(row), rowValues(row));
    try {
        const KeyReply reply = Session().ServerProxy->IR_Charge(request);
        // A message in the reply means a refusal: the dialog stays open with its entries, and
        // Saved is not set.
        if (const QString &message = reply.message; !message.isEmpty()) {
            MessageBoxes::information(this, message);
            return;
        }
    } catch (const std::exception &) {
        MessageBoxes::information(this, u"保外结算失败！"_s);
        return;
    }
    Saved = true;
    accept();
}
