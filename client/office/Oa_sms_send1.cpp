/*
 * Takes a number, a receiver's name and a text, and puts them into the short-message queue as one
 * message. SendClick checks the right, tidies number and text through SmsText and hands each
 * problem to refuse, which shows it and returns the operator to the box concerned. The dialog
 * stays open after a success, ready for another text.
 */
#include "office/Oa_sms_send1.h"

#include "FormParts.h"
#include "MessageBoxes.h"
#include "core/ClientSession.h"
#include "core/ServerMethodsClient.h"
#include "core/SharedFunctions.h"
#include "office/SmsText.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// The queue holds numbers of at most 20 characters; the receiver's name is kept to 50.
constexpr int longestNumber = 20;
constexpr int longestReceiver = 50;
}

TForm_OA_Sms_Send1::TForm_OA_Sms_Send1(QWidget *owner) : QDialog(owner)
{
    setObjectName(u"Form_OA_Sms_Send1"_s);
    setWindowTitle(u"发送短信"_s);
    Edit5 = named(new QLineEdit(this), u"Edit5"_s);
    Edit5->setAccessibleName(u"手机号码"_s);
    Edit2 = named(new QLineEdit(this), u"Edit2"_s);
    Edit2->setAccessibleName(u"接收人"_s);
    Memo1 = named(new QPlainTextEdit(this), u"Memo1"_s);
    Memo1->setAccessibleName(u"发送内容"_s);
    // Tab moves on to the buttons and puts no tab character into the message.
    Memo1->setTabChangesFocus(true);
    Label3 = named(new QLabel(u"0"_s, this), u"Label3"_s);
    Label3->setAccessibleName(u"字符数"_s);
    Label3->setStyleSheet(u"color: red; font-weight: bold;"_s);
    auto *hint = new QLabel(SmsText::splitHint, this);
    hint->setStyleSheet(u"color: gray;"_s);
    BitBtn2 = plainButton(u"发送(&S)"_s, this, u"BitBtn2"_s);
    BitBtn2->setAccessibleName(u"发送"_s);
    BitBtn1 = plainButton(u"退出(&C)"_s, this, u"BitBtn1"_s);
    BitBtn1->setAccessibleName(u"退出"_s);

    auto *form = new QFormLayout(this);
    form->addRow(u"手机号码："_s, Edit5);
    form->addRow(u"接收人："_s, Edit2);
    form->addRow(u"发送内容："_s, Memo1);
    auto *count = new QHBoxLayout;
    count->addWidget(new QLabel(u"字符数："_s, this));
    count->addWidget(Label3);
    count->addStretch();
    count->addWidget(hint);
    form->addRow(count);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn1);
    form->addRow(buttons);
    chainTabOrder({ Edit5, Edit2, Memo1, BitBtn2, BitBtn1 });
    fixAndCentre(this, 604, 335);

    // setFocus has two overloads; qOverload<>() picks the one without arguments, which fits the
    // signal.
    connect(Edit5, &QLineEdit::returnPressed, Edit2, qOverload<>(&QWidget::setFocus));
    connect(Edit2, &QLineEdit::returnPressed, Memo1, qOverload<>(&QWidget::setFocus));
    // This counts the text as typed, in QString units, so line breaks are included and a character
    // outside the basic plane, such as most emoji, counts as 2. SendClick passes the text through
    // withoutBreaks, so the queued length can differ.
    connect(Memo1, &QPlainTextEdit::textChanged, this,
        [this] { Label3->setText(QString::number(Memo1->toPlainText().size())); });
    connect(BitBtn2, &QPushButton::clicked, this, &TForm_OA_Sms_Send1::SendClick);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
}

// The focus moves after the message is shown. The void result lets SendClick leave with a single
// return statement.
void TForm_OA_Sms_Send1::refuse(const QString &text, QWidget *box)
{
    MessageBoxes::information(this, text);
    box->setFocus();
}

void TForm_OA_Sms_Send1::SendClick()
{
    if (!HasRight(u"2100703"_s)) {
        InfoBox(
            u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->办公OA->发送短信中添加【新增】权限！"_s);
        return;
    }
    const QString number = SmsText::trimmedNumber(Edit5->text());
    const QString text = SmsText::withoutBreaks(Memo1->toPlainText());
    if (number.isEmpty())
        return refuse(u"目标号码不能为空，请重新输入！"_s, Edit5);
    // The length is measured after trimming: 20 characters pass and 21 are refused.
    if (number.size() > longestNumber)
        return refuse(u"目标号码太长，请重新输入！"_s, Edit5);
    // An empty receiver is accepted; just its length is limited.
    if (Edit2->text().size() > longestReceiver)
        return refuse(u"接收人太长，请重新输入！"_s, Edit2);
    if (text.isEmpty())
        return refuse(u"发送内容不能为空，请重新输入！"_s, Memo1);
    QString message;
    // queue answers with an empty text on success and with the reason otherwise. A MessageError is
    // turned into such a reason, so both kinds of failure leave by the same refusal below, with
    // the typed text kept.
    try {
        message = SmsText::queue(text, { { number, Edit2->text() } });
    } catch (const MessageError &) {
        message = u"发送失败！"_s;
    }
    if (!message.isEmpty())
        return refuse(message, Edit5);
    // Number and receiver stay filled, so the next text can go to the same person.
    Memo1->clear();
    MessageBoxes::information(this, u"加入发送队列成功！"_s);
}
