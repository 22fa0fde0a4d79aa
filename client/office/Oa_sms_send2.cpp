#include "office/Oa_sms_send2.h"

#include "FormParts.h"
#include "MessageBoxes.h"
#include "core/ClientRequests.h"
#include "core/ServerMethodsClient.h"
#include "kit/DataSetModel.h"
#include "kit/ListView.h"
#include "kit/PanelStatusBar.h"
#include "office/SmsText.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {
// Where a source row's person is read: the table, its name field and the key field the calling list holds.
struct RecipientTable
{
    QString table;
    QString nameField;
    QString key;
};

RecipientTable recipientTable(int source)
{
    if (source == 1)
        return { u"aa_staff a"_s, u"name"_s, u"staffid"_s };
    if (source == 2)
        return { u"v_pt_promotion a"_s, u"linkman"_s, u"promotionid"_s };
    return { u"aa_company a"_s, u"linkman"_s, u"companyid"_s };
}

DataSet emptyRecipients()
{
    DataSet rows;
    rows.addField(u"mobile"_s, DataSet::FieldType::Text);
    rows.addField(u"name"_s, DataSet::FieldType::Text);
    return rows;
}
}

TForm_OA_Sms_Send2::TForm_OA_Sms_Send2(QWidget *owner) : QDialog(owner)
{
    setObjectName(u"Form_OA_Sms_Send2"_s);
    setWindowTitle(u"发送短信"_s);
    auto *tools = new QToolBar(this);
    ToolButton1 = toolButton(u"发送"_s, this, u"ToolButton1"_s);
    ToolButton3 = toolButton(u"删除"_s, this, u"ToolButton3"_s);
    ToolButton4 = toolButton(u"    退出    "_s, this, u"ToolButton4"_s);
    ToolButton4->setAccessibleName(u"退出"_s);
    for (QToolButton *button : { ToolButton1, ToolButton3, ToolButton4 })
        tools->addWidget(button);
    ListView1 = named(new ListView(this), u"ListView1"_s);
    ListView1->setAccessibleName(u"接收号码"_s);
    ListView1->setColumns({ { .title = u"接收号码"_s, .field = u"mobile"_s, .width = 135 },
        { .title = u"接收人"_s, .field = u"name"_s, .width = 120 } });
    ListView1->setRows(emptyRecipients());
    Memo1 = named(new QPlainTextEdit(this), u"Memo1"_s);
    Memo1->setAccessibleName(u"短信内容"_s);
    Memo1->setTabChangesFocus(true);
    StatusBar1 = named(new PanelStatusBar(this, 3), u"StatusBar1"_s);
    StatusBar1->setPanelText(1, u"字符数：0"_s);
    StatusBar1->setPanelText(2, SmsText::splitHint);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tools);
    layout->addWidget(ListView1, 1);
    layout->addWidget(named(new QLabel(u"短信内容"_s, this), u"Label1"_s));
    layout->addWidget(Memo1);
    layout->addWidget(StatusBar1);
    showCount();
    fixAndCentre(this, 835, 507);

    connect(Memo1, &QPlainTextEdit::textChanged, this,
        [this] { StatusBar1->setPanelText(1, u"字符数："_s + QString::number(Memo1->toPlainText().size())); });
    connect(ToolButton1, &QToolButton::clicked, this, &TForm_OA_Sms_Send2::SendClick);
    connect(ToolButton3, &QToolButton::clicked, this, &TForm_OA_Sms_Send2::DeleteClick);
    connect(ToolButton4, &QToolButton::clicked, this, &QDialog::reject);
}

void TForm_OA_Sms_Send2::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!std::exchange(m_collected, true))
        collectRecipients();
}

void TForm_OA_Sms_Send2::showCount()
{
    StatusBar1->setPanelText(0, u"发送数量："_s + QString::number(ListView1->count()));
}

void TForm_OA_Sms_Send2::collectRecipients()
{
    DataSet recipients = emptyRecipients();
    const RecipientTable source = recipientTable(RecipientSource);
    const bool tickedMode = TickedCount > 0;
    int remaining = tickedMode ? TickedCount : 1;
    for (int i = 0; CallerList && i < CallerList->count() && remaining > 0; ++i) {
        const int sourceRow = tickedMode ? CallerList->sourceRow(i) : CallerList->currentSourceRow();
        if (sourceRow < 0 || (tickedMode && !CallerList->ticked(i)))
            continue;
        --remaining;
        const int key = CallerList->rows()->value(sourceRow, source.key).toInt();
        const auto found = QueryTable(0, source.table, source.nameField + u",phone"_s, source.key + u" asc"_s, 1,
            source.key + u"="_s + QString::number(key));
        if (!found || found->rowCount() == 0)
            continue;
        const QString mobile = SmsText::PickMobileNumber(found->value(0, u"phone"_s).toString());
        if (!mobile.isEmpty())
            recipients.appendRow({ mobile, found->value(0, source.nameField) });
    }
    ListView1->setRows(recipients);
    showCount();
}

void TForm_OA_Sms_Send2::DeleteClick()
{
    const int row = ListView1->currentSourceRow();
    if (row < 0 || !MessageBoxes::question(this, u"是否确定删除数据？"_s))
        return;
    DataSet rows = emptyRecipients();
    for (int i = 0; i < ListView1->rows()->rowCount(); ++i)
        if (i != row)
            rows.appendRow({ ListView1->rows()->value(i, u"mobile"_s), ListView1->rows()->value(i, u"name"_s) });
    ListView1->setRows(rows);
    showCount();
}

void TForm_OA_Sms_Send2::SendClick()
{
    if (ListView1->count() == 0)
        return;
    const QString text = SmsText::withoutBreaks(Memo1->toPlainText());
    if (text.isEmpty()) {
        MessageBoxes::information(this, u"发送内容不能为空，请重新输入！"_s);
        Memo1->setFocus();
        return;
    }
    QList<SmsRequest::Recipient> recipients;
    for (int i = 0; i < ListView1->count(); ++i)
        recipients.append({ ListView1->text(i, 0), ListView1->text(i, 1) });
    QString message;
    try {
        message = SmsText::queue(text, recipients);
    } catch (const MessageError &) {
        message = u"发送失败！"_s;
    }
    if (!message.isEmpty()) {
        MessageBoxes::information(this, message);
        Memo1->setFocus();
        return;
    }
    Memo1->clear();
    MessageBoxes::information(this, u"加入发送队列成功！"_s);
}
