/*
 * Prepares a short message about one order. The first show runs loadOrder, which reads the order,
 * gathers the customer or the technicians as recipients and keeps the order's field texts in
 * m_values. Choosing a template later reads its content and fills its placeholders from those
 * texts. BillKind, BillId and Target therefore have to be set before the dialog is first shown.
 */
#include "office/Oa_sms_send3.h"

#include "FormParts.h"
#include "core/ClientRequests.h"
#include "kit/ComboChoices.h"
#include "kit/DataSetModel.h"
#include "kit/DropDownBox.h"
#include "office/Oa_smscase.h"
#include "office/SmsText.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {
// The order view of a bill kind and its key.
std::pair<QString, QString> orderView(int billKind)
{
    // A kind other than 1 is read as an installation.
    return billKind == 1 ? std::pair { u"v_rp_repair"_s, u"repairid"_s }
                         : std::pair { u"v_is_install"_s, u"installid"_s };
}

// A field's text as the lists show it; a moment at midnight is its date alone.
QString fieldText(const QVariant &value)
{
    // 2024-05-01 00:00:00.000 becomes 2024-05-01, while 2024-05-01 08:30:00 does not match and
    // stays whole.
    static const QRegularExpression midnight(u"^(\\d{4}-\\d{2}-\\d{2})[ T]00:00:00(\\.0+)?$"_s);
    const QString text = listCellText(value);
    const QRegularExpressionMatch match = midnight.match(text);
    return match.hasMatch() ? match.captured(1) : text;
}
}

TForm_OA_Sms_Send3::TForm_OA_Sms_Send3(QWidget *owner) : SmsSendDialog(owner)
{
    setObjectName(u"Form_OA_Sms_Send3"_s);
    auto *box = new DropDownBox(this);
    box->beforeDropDown = [this] { loadTemplates(); };
    ComboBox4 = named(box, u"ComboBox4"_s);
    ComboBox4->setAccessibleName(u"模板名称"_s);
    ComboBox4->setMaxVisibleItems(20);
    ComboBox4->setMinimumWidth(240);
    auto *row = new QHBoxLayout;
    row->addWidget(named(new QLabel(u"模板名称："_s, this), u"Label2"_s));
    row->addWidget(ComboBox4);
    row->addStretch();
    controlArea()->addLayout(row);
    setTabOrder(ComboBox4, Memo1);
    // activated comes from the operator's choice, even of the same entry again, and not from
    // filling the box in code.
    connect(ComboBox4, &QComboBox::activated, this, &TForm_OA_Sms_Send3::templateChosen);
}

void TForm_OA_Sms_Send3::showEvent(QShowEvent *event)
{
    SmsSendDialog::showEvent(event);
    if (!std::exchange(m_loaded, true))
        loadOrder();
}

// Position i here answers placeholder i, so a field that does not apply keeps its slot as an empty
// name. For BillKind 1 slot 10, counted from 0, is empty and slot 11 holds trouble; for other
// kinds it is the reverse. Dropping the slot would shift the values after it.
void TForm_OA_Sms_Send3::takeValues(const DataSet &order)
{
    // In the order of the placeholders; an installation has no reported fault, a repair no installation content.
    const QStringList fields
        = { u"by_customer"_s, u"linkman"_s, u"phone"_s, u"adr"_s, u"startordertime"_s, u"by_brand"_s, u"by_goodstype"_s,
              u"by_goodsmodal"_s, u"sn1"_s, u"sn2"_s, BillKind == 1 ? QString() : u"installcontent"_s,
              BillKind == 1 ? u"trouble"_s : QString(), u"buydate"_s, u"billcode"_s };
    m_values.clear();
    // An order without rows gives empty texts for the whole list, so placeholders are blanked and
    // not left standing in the message.
    for (const QString &field : fields)
        m_values.append(field.isEmpty() || order.rowCount() == 0 ? QString() : fieldText(order.value(0, field)));
}

void TForm_OA_Sms_Send3::loadOrder()
{
    const auto [view, key] = orderView(BillKind);
    // The key carries no alias, so the same text, such as repairid=5, serves the order view and
    // the technician subquery.
    const QString where = key + u'=' + QString::number(BillId);
    QList<SmsRequest::Recipient> found;
    // Technicians come from the order's detail rows, and those without a mobile number are left
    // out.
    if (Target == 1) {
        const std::optional<DataSet> staff = QueryTable(0, u"aa_staff a"_s, u"phone,name"_s, u"staffid asc"_s, 1,
            u"exists(select 1 from ir_techniciandetail b where a.staffid=b.technicianid and "_s + where + u')');
        for (int i = 0; staff && i < staff->rowCount(); ++i) {
            const QString mobile = SmsText::PickMobileNumber(staff->value(i, u"phone"_s).toString());
            if (!mobile.isEmpty())
                found.append({ mobile, staff->value(i, u"name"_s).toString() });
        }
    }
    // The order is read for technicians too, because the templates need its values whoever
    // receives the message.
    const std::optional<DataSet> order = QueryTable(0, view, u"*"_s, key + u" asc"_s, 1, where);
    if (order) {
        takeValues(*order);
        // A customer without a mobile number gets no row: nothing would reach him.
        const QString mobile
            = order->rowCount() > 0 ? SmsText::PickMobileNumber(order->value(0, u"phone"_s).toString()) : QString();
        if (Target == 0 && !mobile.isEmpty())
            found.append({ mobile, order->value(0, u"linkman"_s).toString() });
    }
    // This runs even when a read failed, with whatever recipients were found.
    setRecipients(found);
}

void TForm_OA_Sms_Send3::loadTemplates()
{
    // A filled box is not read again. After a failed or empty read the count is still 0, so the
    // next drop-down tries once more.
    if (ComboBox4->count() > 0)
        return;
    if (const std::optional<DataSet> templates
        = QueryTable(0, u"oa_smscase"_s, u"name,smscaseid"_s, u"name asc"_s, 1, u"useflag=0"_s))
        fillChoices(ComboBox4, *templates, u"name"_s, u"smscaseid"_s);
}

void TForm_OA_Sms_Send3::templateChosen(int index)
{
    // An entry without an id reads as 0 and is ignored, leaving the message as it is.
    const int id = index < 0 ? 0 : ComboBox4->itemData(index).toInt();
    if (id == 0)
        return;
    const std::optional<DataSet> found
        = QueryTable(0, u"oa_smscase"_s, u"content"_s, u"name asc"_s, 1, u"smscaseid="_s + QString::number(id));
    // The filled template replaces whatever the operator had typed.
    if (found && found->rowCount() > 0)
        Memo1->setPlainText(FillSmsTemplate(found->value(0, u"content"_s).toString()));
}

// Each occurrence of a placeholder is replaced. value(i) yields an empty text past the end of
// m_values, so placeholders are blanked even when no order was loaded.
QString TForm_OA_Sms_Send3::FillSmsTemplate(const QString &text) const
{
    QString filled = text;
    const QStringList &placeholders = TForm_OA_SmsCase_Edit1::placeholders;
    for (qsizetype i = 0; i < placeholders.size(); ++i)
        filled.replace(placeholders.at(i), m_values.value(i));
    return filled;
}
