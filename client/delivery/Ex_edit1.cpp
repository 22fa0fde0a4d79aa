/*
 * Turns the delivery registration form into a modal editor for one existing bill. Showing the form
 * runs startBill(), which loads head, lines and staff by BillId and marks the starting point of
 * the entry. Saving compares the boxes with the loaded head in m_head, builds a SET text from the
 * differences and sends it with the changed lines in one call. A successful save sets Saved and
 * closes the form, which ends the event loop that exec() is waiting in.
 */
#include "delivery/Ex_edit1.h"

#include "delivery/DeliveryRequests.h"

#include "FormParts.h"
#include "Money.h"
#include "WireRequests.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/LookupHost.h"
#include "core/ServerCall.h"
#include "core/ServerMethodsClient.h"
#include "core/SharedFunctions.h"
#include "kit/DataSetModel.h"
#include "kit/DateBox.h"
#include "kit/ListView.h"
#include "templates/Rp_repair_edit_boxes.h"
#include "templates/WorkOrderLookup.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {
// The key only orders the rows; the filter is on expressid for the head as well as for the line
// and staff views. The result has no value when the query gives none, which LoadBill() turns into
// an empty set.
std::optional<DataSet> billRows(const QString &view, const QString &key, int billId)
{
    return queryRows({ 0, view, u"*"_s, key + u" asc"_s, 1, u"expressid="_s + QString::number(billId) });
}

// An id as a SET piece: the id, or null for none.
QString idText(int id)
{
    // Id 0 stands for nothing chosen, so 7 becomes "7" and 0 becomes "null".
    return id == 0 ? u"null"_s : QString::number(id);
}

QString quotedText(const QString &text)
{
    return u'\'' + QuoteSql(text) + u'\'';
}
} // namespace

TForm_EX_Edit1::TForm_EX_Edit1(QWidget *owner) : TForm_EX_Reg(owner, true)
{
    setWindowFlags(Qt::Dialog);
    // Modality has to be set before the window is shown. exec() uses show() and its own event
    // loop, so nothing else here blocks the other windows.
    setWindowModality(Qt::ApplicationModal);
}

// Gives the loaded head value as text, the common form for filling and comparing the boxes. No row
// and null both read as an empty text, which toInt() turns into 0. Money goes through its own
// toString(), so an untouched amount compares equal to what was put in the box.
QString TForm_EX_Edit1::loaded(const QString &field) const
{
    if (m_head.rowCount() == 0)
        return {};
    const QVariant value = m_head.value(0, field);
    if (value.isNull())
        return {};
    return value.metaType() == QMetaType::fromType<Money>() ? value.value<Money>().toString() : value.toString();
}

void TForm_EX_Edit1::LoadBill()
{
    m_head = billRows(u"v_ex_express"_s, u"expressid"_s, BillId).value_or(DataSet());
    DBGridEh1->loadUnchanged(billRows(u"v_ex_expressdetail"_s, u"expressdetailid"_s, BillId).value_or(DataSet()));
    DBGridEh2->loadUnchanged(billRows(u"v_ex_expressmans"_s, u"expressmansid"_s, BillId).value_or(DataSet()));
    // Without a head row there is nothing to fill, and the menu states and focus below are left as
    // they were.
    if (m_head.rowCount() == 0)
        return;
    fillHead();
    // These states follow the bill type, so they come after fillHead() has set the box. Type 0
    // enables N1 and N2, type 1 enables N3 and N4.
    N1->setEnabled(BoxBillType->currentIndex() == 0);
    N2->setEnabled(BoxBillType->currentIndex() == 0);
    N3->setEnabled(BoxBillType->currentIndex() == 1);
    N4->setEnabled(BoxBillType->currentIndex() == 1);
    (BoxCustomer->isEnabled() ? static_cast<QWidget *>(BoxCustomer) : Edit7)->setFocus();
}

void TForm_EX_Edit1::fillHead()
{
    const auto id = [this](const QString &field) { return loaded(field).toInt(); };
    // The type is held within the two entries of the box: a null gives 0 and a stored 5 would show
    // as 1.
    BoxBillType->setCurrentIndex(qBound(0, id(u"billtype"_s), 1));
    (id(u"customerid"_s) == 1 ? RadioButton2 : RadioButton1)->setChecked(true);
    BillDateTime->setEditText(RepairDateTimeText(loaded(u"billdate"_s)));
    Edit1->setText(loaded(u"billcode"_s));
    EditOP->setText(loaded(u"by_op"_s));
    const QList<std::tuple<HeadLookup, const char16_t *, const char16_t *>> boxes { { HeadLookup::Customer,
                                                                                        u"customerid", u"by_customer" },
        { HeadLookup::Priority, u"priorityid", u"by_priority" }, { HeadLookup::Shop, u"shopid", u"by_shop" },
        { HeadLookup::Logistics, u"deliveryid", u"by_delivery" },
        { HeadLookup::ServicePlan, u"serviceplanid", u"by_serviceplan" },
        { HeadLookup::Department, u"departmentid", u"by_department" },
        { HeadLookup::Salesman, u"salesmanid", u"by_salesman" } };
    for (const auto &[kind, key, name] : boxes)
        Lookups->set(kind, id(QString::fromUtf16(key)), loaded(QString::fromUtf16(name)));
    const QList<std::pair<QLineEdit *, const char16_t *>> texts { { Edit7, u"linkman" }, { Edit8, u"phone" },
        { Edit11, u"adr" }, { Edit6, u"by_customerbalance" }, { Edit4, u"shopno" }, { Edit9, u"invoiceno" },
        { Edit13, u"replaceamt" }, { Edit10, u"carno" }, { Edit3, u"myno" }, { Edit18, u"serviceplanremark" },
        { Edit2, u"remark" } };
    for (const auto &[box, field] : texts)
        box->setText(loaded(QString::fromUtf16(field)));
    // The balance is for display only. ChangedHead() does not compare it, so the "0" put in here
    // never counts as a change.
    if (Edit6->text().isEmpty())
        Edit6->setText(u"0"_s);
    StartOrder->setEditText(RepairDateTimeText(loaded(u"startordertime"_s)));
    EndOrder->setEditText(RepairDateTimeText(loaded(u"endordertime"_s)));
    // Only the first ten characters, the date part, are parsed; a time of day behind them is
    // ignored here and again when ChangedHead() compares.
    const QDate bought = QDate::fromString(loaded(u"buydate"_s).left(10), u"yyyy-MM-dd"_s);
    if (bought.isValid())
        MaskEdit1->setDate(bought);
    else
        MaskEdit1->clear();
}

// Each helper adds one "column=value" piece when its box differs from the loaded text. If the
// department is cleared and the remark becomes "ok", the result is departmentid=null,remark='ok'.
// An unchanged head gives an empty text, which SaveBillChanges() relies on.
QString TForm_EX_Edit1::ChangedHead() const
{
    QStringList pieces;
    const auto text = [&](const QString &column, const QLineEdit *box) {
        if (box->text() != loaded(column))
            pieces.append(column + u'=' + quotedText(box->text()));
    };
    const auto id = [&](const QString &column, HeadLookup kind) {
        // A null in the loaded row reads as 0, the same as an empty choice, so leaving such a box
        // alone adds no piece.
        if (Lookups->id(kind) != loaded(column).toInt())
            pieces.append(column + u'=' + idText(Lookups->id(kind)));
    };
    const auto moment = [&](const QString &column, const LookupComboBox *box) {
        // Both sides pass through RepairDateTimeText(), so a mere difference in how the moment is
        // written is not taken for a change. An emptied box is written as NULL.
        const QString shown = RepairDateTimeText(box->currentText());
        if (shown != RepairDateTimeText(loaded(column)))
            pieces.append(column + u'=' + (shown.isEmpty() ? u"NULL"_s : quotedText(shown)));
    };
    moment(u"billdate"_s, BillDateTime);
    // Written without idText(), so the customer id goes out as a number and is never turned into
    // null.
    if (const int customer = Lookups->id(HeadLookup::Customer); customer != loaded(u"customerid"_s).toInt())
        pieces.append(u"customerid="_s + QString::number(customer));
    text(u"linkman"_s, Edit7);
    text(u"phone"_s, Edit8);
    text(u"adr"_s, Edit11);
    id(u"priorityid"_s, HeadLookup::Priority);
    moment(u"startordertime"_s, StartOrder);
    moment(u"endordertime"_s, EndOrder);
    id(u"shopid"_s, HeadLookup::Shop);
    text(u"shopno"_s, Edit4);
    const QString bought = MaskEdit1->hasDate() ? MaskEdit1->date().toString(u"yyyy-MM-dd"_s) : QString();
    if (bought != loaded(u"buydate"_s).left(10))
        pieces.append(u"buydate="_s + (bought.isEmpty() ? u"null"_s : quotedText(bought)));
    text(u"invoiceno"_s, Edit9);
    id(u"deliveryid"_s, HeadLookup::Logistics);
    if (Edit13->text() != loaded(u"replaceamt"_s))
        pieces.append(u"replaceamt="_s + QuoteSql(Edit13->text()));
    text(u"carno"_s, Edit10);
    text(u"myno"_s, Edit3);
    id(u"serviceplanid"_s, HeadLookup::ServicePlan);
    text(u"serviceplanremark"_s, Edit18);
    id(u"departmentid"_s, HeadLookup::Department);
    id(u"salesmanid"_s, HeadLookup::Salesman);
    text(u"remark"_s, Edit2);
    return pieces.join(u',');
}

bool TForm_EX_Edit1::SaveBillChanges()
{
    if (refuseHead())
        return false;
    BillMaster master;
    DetailChangeSet details;
    // Building the request may throw. Nothing has been sent at that point, so the form stays open
    // with the entries intact.
    try {
        const QString set = ChangedHead();
        master = deliveryMaster(0, set.isEmpty() ? 0 : 2, BillId, 2);
        master.values = set;
        details = detailChanges();
    } catch (...) {
        InfoBox(u"保存失败！"_s);
        Edit7->setFocus();
        return false;
    }
    const bool linesChanged = std::any_of(details.tables.cbegin(), details.tables.cend(),
        [](const DetailTableChanges &table) { return !table.isEmpty(); });
    // With neither head nor lines changed the server is not called, and the caller still treats
    // the result as a save.
    if (master.values.isEmpty() && !linesChanged)
        return true;
    const std::optional<KeyReply> reply = ServerCall::fetch<KeyReply>(
        this, u"保存失败！"_s, [&](TServerMethods1Client &proxy) { return proxy.AA_EditBill(master, details); });
    // The failure text was already handed to fetch(), so only a reply that arrived and reports a
    // refusal shows its own message here.
    if (!reply || !reply->succeeded()) {
        if (reply)
            InfoBox(reply->message);
        Edit7->setFocus();
        return false;
    }
    return true;
}

void TForm_EX_Edit1::BitBtn1Click()
{
    if (!SaveBillChanges())
        return;
    // Saved is set before closing because EditDeliveryBill() reads it once exec() returns.
    // markEntryStart() also comes first, so the saved entries are the new starting point when the
    // base class handles the close event.
    Saved = 1;
    markEntryStart();
    close();
}

void TForm_EX_Edit1::exec()
{
    show();
    QEventLoop loop;
    m_loop = &loop;
    loop.exec();
    // The loop is a local object, so the pointer is cleared before it goes out of scope; a later
    // close event then finds no loop to quit.
    m_loop = nullptr;
}

void TForm_EX_Edit1::closeEvent(QCloseEvent *event)
{
    // The base class decides first and may ignore the event. The loop ends only for an accepted
    // close, otherwise exec() would return with the form still open.
    TForm_EX_Reg::closeEvent(event);
    if (m_loop && event->isAccepted())
        m_loop->quit();
}

bool EditDeliveryBill(QWidget *owner, int billId)
{
    TForm_EX_Edit1 editor(owner);
    // The id must be set before exec(), since showing the form starts the load.
    editor.BillId = billId;
    editor.exec();
    return editor.Saved == 1;
}
