/*
 * Builds the bulk short-message window and runs its two actions on the recipients in ListView1.
 * The grid itself is the store of recipients: setRecipients fills it, recipients() reads it back,
 * and both deleting and sending work from that reading. SendClick cleans the text, hands it to
 * SmsText::queue and treats an empty answer as success.
 */
#include "office/SmsSendDialog.h"

#include "FormParts.h"
#include "MessageBoxes.h"
#include "MessageError.h"
#include "kit/DataSetModel.h"
#include "kit/ListView.h"
#include "kit/PanelStatusBar.h"
#include "office/SmsText.h"
#include "templates/ListLook.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

SmsSendDialog::SmsSendDialog(QWidget *owner) : QDialog(owner)
{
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
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    paintTemplateRows(ListView1);
    Memo1 = named(new QPlainTextEdit(this), u"Memo1"_s);
    Memo1->setAccessibleName(u"短信内容"_s);
    Memo1->setTabChangesFocus(true);
    StatusBar1 = named(new PanelStatusBar(this, 3), u"StatusBar1"_s);
    StatusBar1->setPanelText(1, u"字符数：0"_s);
    StatusBar1->setPanelText(2, SmsText::splitHint);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tools);
    layout->addWidget(ListView1, 1);
    m_controls = new QVBoxLayout;
    layout->addLayout(m_controls);
    layout->addWidget(named(new QLabel(u"短信内容："_s, this), u"Label1"_s));
    layout->addWidget(Memo1);
    layout->addWidget(StatusBar1);
    // Starts with an empty list, which gives the grid its two fields and the first status panel
    // its count of 0 before a form supplies recipients.
    setRecipients({});
    fixAndCentre(this, 835, 507);

    connect(Memo1, &QPlainTextEdit::textChanged, this,
        [this] { StatusBar1->setPanelText(1, u"字符数："_s + QString::number(Memo1->toPlainText().size())); });
    connect(ToolButton1, &QToolButton::clicked, this, &SmsSendDialog::SendClick);
    connect(ToolButton3, &QToolButton::clicked, this, &SmsSendDialog::DeleteClick);
    connect(ToolButton4, &QToolButton::clicked, this, &QDialog::reject);
}

void SmsSendDialog::setRecipients(const QList<SmsRequest::Recipient> &recipients)
{
    DataSet rows;
    rows.addField(u"mobile"_s, DataSet::FieldType::Text);
    rows.addField(u"name"_s, DataSet::FieldType::Text);
    for (const SmsRequest::Recipient &recipient : recipients)
        rows.appendRow({ recipient.number, recipient.name });
    ListView1->setRows(rows);
    showCount();
}

QList<SmsRequest::Recipient> SmsSendDialog::recipients() const
{
    QList<SmsRequest::Recipient> shown;
    // Columns 0 and 1 are read by position, so they must stay number and name, as the constructor
    // sets them.
    for (int i = 0; i < ListView1->count(); ++i)
        shown.append({ ListView1->text(i, 0), ListView1->text(i, 1) });
    return shown;
}

void SmsSendDialog::showCount()
{
    StatusBar1->setPanelText(0, u"发送数量："_s + QString::number(ListView1->count()));
}

void SmsSendDialog::DeleteClick()
{
    // Without a current row the value is -1 and the question is not asked.
    const int row = ListView1->currentIndex().isValid() ? ListView1->currentIndex().row() : -1;
    if (row < 0 || !MessageBoxes::question(this, u"是否确定删除数据？"_s))
        return;
    QList<SmsRequest::Recipient> kept = recipients();
    // The view row can serve as the index because recipients() lists the rows in view order;
    // setRecipients then rebuilds the grid and the count.
    kept.removeAt(row);
    setRecipients(kept);
}

void SmsSendDialog::SendClick()
{
    if (ListView1->count() == 0)
        return;
    // Line breaks go before the test, so a text of nothing but breaks counts as empty; one of
    // blanks does not.
    const QString text = SmsText::withoutBreaks(Memo1->toPlainText());
    if (text.isEmpty()) {
        MessageBoxes::information(this, u"发送内容不能为空，请重新输入！"_s);
        Memo1->setFocus();
        return;
    }
    // A refusal by the server and a MessageError both end as a non-empty message, so one branch
    // below handles both and keeps the typed text for another try.
    QString message;
    try {
        message = SmsText::queue(text, recipients());
    } catch (const MessageError &) {
        message = u"发送失败！"_s;
    }
    if (!message.isEmpty()) {
        MessageBoxes::information(this, message);
        Memo1->setFocus();
        return;
    }
    // Clearing also sets the character count to 0 through textChanged; the recipients stay.
    Memo1->clear();
    MessageBoxes::information(this, u"加入发送队列成功！"_s);
}
