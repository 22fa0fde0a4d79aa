/*
 * Brings a lost server session back while the operator waits. A one-second timer counts down, then
 * attempt() connects, selects the account set and logs in, in that order. If the automatic try
 * fails, the operator may choose a manual one; declining it, or failing again, ends the program.
 * The ways out lead through finish(), which sets ReconnectResult before closing, since closeEvent
 * and reject refuse to close while it is 0.
 */
#include "core/Xt_repeatlinksrv.h"

#include "FormParts.h"
#include "MessageBoxes.h"
#include "core/ClientSession.h"
#include "core/ProgramEnd.h"
#include "core/SaveOutcomeCheck.h"
#include "core/Sharedm1.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
const QString countdownText = u"秒后系统将重新连接服务器，请耐心等候。"_s;
}

TForm_XT_RepeatLinkSrv::TForm_XT_RepeatLinkSrv(QWidget *owner) : QDialog(owner)
{
    setObjectName(u"Form_XT_RepeatLinkSrv"_s);
    setWindowTitle(u"重新连接服务器"_s);
    setWindowFlags(noBorderIconsFlags);
    auto *layout = new QVBoxLayout(this);
    // One text that wraps where the label's width ends, never inside a word.
    LabelExplanation
        = named(new QLabel(u"客户端由于某些意外（如网络中断、服务器意外停止服务、服务器强制退出）而中断了与服务器的"
                           "连接，因此在使用系统功能前，您必须与服务器重新取得连接。"_s,
                    this),
            u"LabelExplanation"_s);
    LabelExplanation->setWordWrap(true);
    // Room for 24 full-width characters on a line, measured in the label's own font, so the
    // wrapping keeps its shape when the font changes.
    LabelExplanation->setMinimumWidth(LabelExplanation->fontMetrics().horizontalAdvance(u"客"_s) * 24);
    layout->addWidget(LabelExplanation);
    LabelCountdown = new QLabel(QString::number(Countdown) + countdownText, this);
    LabelCountdown->setObjectName(u"LabelCountdown"_s);
    layout->addWidget(LabelCountdown);
    BtnManual = plainButton(u"手动连接"_s, this, u"BtnManual"_s);
    // Stays off until the automatic try has failed and the operator has agreed to a manual one.
    BtnManual->setEnabled(false);
    BtnExit = plainButton(u"退出系统"_s, this, u"BtnExit"_s);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnManual);
    buttons->addWidget(BtnExit);
    layout->addLayout(buttons);

    Timer1.setInterval(1000);
    connect(&Timer1, &QTimer::timeout, this, &TForm_XT_RepeatLinkSrv::tick);
    connect(BtnManual, &QPushButton::clicked, this, &TForm_XT_RepeatLinkSrv::ManualClick);
    connect(BtnExit, &QPushButton::clicked, this, &TForm_XT_RepeatLinkSrv::ExitClick);
}

void TForm_XT_RepeatLinkSrv::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Started here and not in the constructor, so that no seconds are used up before the dialog is
    // visible.
    Timer1.start();
}

void TForm_XT_RepeatLinkSrv::tick()
{
    --Countdown;
    // From 15, the first fifteen ticks show 14 down to 0; the sixteenth makes it -1 and starts the
    // attempt.
    if (Countdown >= 0) {
        LabelCountdown->setText(QString::number(Countdown) + countdownText);
        return;
    }
    // Must come before attempt(): the message boxes run an event loop of their own, in which
    // further ticks would start a second attempt.
    Timer1.stop();
    if (attempt() == Failure::None) {
        finish(1);
        return;
    }
    if (MessageBoxes::question(this, u"自动连接服务器失败！是否手动连接服务器？"_s)) {
        BtnManual->setEnabled(true);
        BtnManual->setFocus();
    } else {
        finish(2);
        ProgramEnd::request();
    }
}

// Stops at the first step that fails, as each step needs the one before it. A call can fail in two
// ways, by throwing MessageError or by a reply that refuses, and both are handled; a refusal's own
// message is shown here.
TForm_XT_RepeatLinkSrv::Failure TForm_XT_RepeatLinkSrv::attempt()
{
    ClientSession &session = Session();
    setWindowTitle(u"正在重新连接，请稍候......"_s);
    if (!ConnectServer(this))
        return Failure::Connection;
    // The new server session serves nobody yet: it is pointed at the account set the user worked in,
    // and a set it refuses is a failed reconnection; then the operator logs in on it again.
    Reply bound;
    try {
        bound = session.ServerProxy->XT_LoginAccout(session.SessionAccountSetId);
    } catch (const MessageError &) {
        return Failure::AccountSet;
    }
    if (!bound.succeeded()) {
        MessageBoxes::information(this, bound.message);
        return Failure::Other;
    }
    LoginReply login;
    try {
        const int staff = session.CurrentStaffId;
        // The operator is not asked for anything: the staff id and password kept in the session
        // from before are sent again.
        login = session.ServerProxy->XT_LoginUser({ 1, staff, staff, session.LoginPassword });
    } catch (const MessageError &) {
        return Failure::Other;
    }
    if (login.refused()) {
        MessageBoxes::information(this, login.message);
        return Failure::Other;
    }
    // A save whose reply went with the connection: the user learns whether it was stored before he saves it again.
    SaveOutcomeCheck::tell(this);
    return Failure::None;
}

void TForm_XT_RepeatLinkSrv::ManualClick()
{
    const Failure failure = attempt();
    if (failure == Failure::None) {
        finish(1);
        return;
    }
    // Only Failure::Other brings this message; after Connection or AccountSet the dialog closes
    // without a further box from here. There is no third try in either case.
    if (failure == Failure::Other)
        MessageBoxes::information(this, u"手动连接服务器失败，系统将退出！"_s);
    finish(2);
    ProgramEnd::request();
}

void TForm_XT_RepeatLinkSrv::ExitClick()
{
    finish(1);
    ProgramEnd::request();
}

void TForm_XT_RepeatLinkSrv::finish(int result)
{
    // The result has to be set before done(), because the closing checks read it.
    ReconnectResult = result;
    // BtnExit can lead here in the middle of the countdown; a timer left running would still start
    // an attempt after the dialog has closed.
    Timer1.stop();
    QDialog::done(result == 1 ? QDialog::Accepted : QDialog::Rejected);
}

void TForm_XT_RepeatLinkSrv::closeEvent(QCloseEvent *event)
{
    // A close event counts as accepted unless ignored, so once a result is set nothing more is
    // needed to let the window close.
    if (ReconnectResult == 0)
        event->ignore();
}

void TForm_XT_RepeatLinkSrv::reject()
{
    // Escape and the window's close do nothing while the dialog waits or tries.
    if (ReconnectResult != 0)
        QDialog::reject();
}
