/*
 * Shows an arrived notice in a small stay-on-top window and turns the operator's click into a
 * server call and, for a reply, an open compose form. The notice fields have to be set before the
 * window is shown, because showEvent renders them. Both buttons go through answer(), which lets
 * one click pass to AnswerNotice() and then closes; the timer closes directly, without a server
 * call. The session supplies the position and carries the reply data to the compose form. A modal
 * dialog that blocks the pop-up becomes its owner until that dialog hides.
 */
#include "shell/Oa_notice_prompt.h"

#include "core/ClientSession.h"
#include "core/ServerMethodsClient.h"
#include "shell/FormRegistry.h"

#include "FormParts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSoundEffect>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
// The new-message sound, one for every pop-up, made when a pop-up first plays it.
QSoundEffect *noticeSound = nullptr;

// Plays notice.wav next to the program once, stopping what an earlier pop-up left playing; a missing file plays
// nothing.
void playNoticeSound()
{
    const QString file = QCoreApplication::applicationDirPath() + u"/notice.wav"_s;
    if (!QFileInfo::exists(file))
        return;
    // Owned by the application object, the effect outlives the pop-up that made it and can be
    // reused by the next one.
    if (!noticeSound)
        noticeSound = new QSoundEffect(qApp);
    noticeSound->stop();
    noticeSound->setSource(QUrl::fromLocalFile(file));
    noticeSound->play();
}
}

bool markNoticeRead(int noticeId)
{
    ClientSession &session = Session();
    if (!session.ServerProxy)
        return false;
    // The operator's id goes into the request twice, as a number and as the one entry of the text
    // list. An empty message in the answer counts as success.
    const int id = session.CurrentStaffId;
    try {
        return session.ServerProxy->OA_OPnotice({ 1, id, QString(), QString(), 1, noticeId, { QString::number(id) } })
            .message.isEmpty();
    } catch (const std::exception &) {
        return false;
    }
}

TForm_OA_Notice_Prompt::TForm_OA_Notice_Prompt(QWidget *owner) : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(u"Form_OA_Notice_Prompt"_s);
    setWindowTitle(u"新消息"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(294, 175);
    move(Session().NoticePopupLeft, Session().NoticePopupTop);

    RichEdit1 = named(new QTextEdit(this), u"RichEdit1"_s);
    RichEdit1->setAccessibleName(u"消息"_s);
    RichEdit1->setReadOnly(true);
    RichEdit1->setFrameShape(QFrame::NoFrame);
    RichEdit1->setFont(QFont(u"Tahoma"_s));
    BtnKnown = plainButton(u"我知道啦"_s, this, u"BtnKnown"_s);
    BtnKnown->setToolTip(u"确认收到消息"_s);
    BtnReply = plainButton(u"回复"_s, this, u"BtnReply"_s);
    BtnReply->setToolTip(u"回复信息"_s);
    auto *bar = new QHBoxLayout;
    bar->addWidget(BtnKnown);
    bar->addStretch();
    bar->addWidget(BtnReply);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(RichEdit1, 1);
    layout->addLayout(bar);

    connect(BtnKnown, &QPushButton::clicked, this, [this] { answer(0); });
    connect(BtnReply, &QPushButton::clicked, this, [this] { answer(1); });
    // The 15 seconds run from construction, not from the first show.
    Timer1.setSingleShot(true);
    Timer1.setInterval(15000);
    connect(&Timer1, &QTimer::timeout, this, &QWidget::close);
    Timer1.start();
    playNoticeSound();
}

bool TForm_OA_Notice_Prompt::event(QEvent *event)
{
    // Blocked by a modal dialog that opened before or after it: the pop-up joins the dialog once the event is over.
    if (event->type() == QEvent::WindowBlocked)
        QTimer::singleShot(0, this, &TForm_OA_Notice_Prompt::joinModalDialog);
    return QWidget::event(event);
}

bool TForm_OA_Notice_Prompt::eventFilter(QObject *watched, QEvent *event)
{
    // The dialog is closing, and may be freed at once with the windows it owns: the pop-up leaves it first. Under
    // another modal dialog still open it is blocked again and joins that one.
    if (watched == m_dialog && event->type() == QEvent::Hide) {
        m_dialog->removeEventFilter(this);
        m_dialog = nullptr;
        moveTo(nullptr);
    }
    return QWidget::eventFilter(watched, event);
}

void TForm_OA_Notice_Prompt::joinModalDialog()
{
    // An answered pop-up is about to close, and a hidden one must stay hidden, which the show() in
    // moveTo would undo; neither joins a dialog.
    QWidget *dialog = QApplication::activeModalWidget();
    if (!dialog || dialog == m_dialog || Answered || !isVisible())
        return;
    if (m_dialog)
        m_dialog->removeEventFilter(this);
    m_dialog = dialog;
    dialog->installEventFilter(this);
    moveTo(dialog);
}

void TForm_OA_Notice_Prompt::moveTo(QWidget *owner)
{
    // setParent hides the window and loses its place, so the place is saved before and the window
    // moved and shown again after. Passing the present flags keeps it a window of its own; without
    // them it would be embedded in the dialog as a child widget.
    const QPoint place = pos();
    setParent(owner, windowFlags());
    move(place);
    show();
}

void TForm_OA_Notice_Prompt::showEvent(QShowEvent *event)
{
    // moveTo shows the window again, so this can run more than once for one notice; without the
    // clearing the lines would double.
    RichEdit1->clear();
    const auto line = [this](const QString &text, const QColor &colour) {
        QTextCharFormat format;
        format.setForeground(colour);
        format.setFontWeight(QFont::Bold);
        RichEdit1->setCurrentCharFormat(format);
        RichEdit1->append(text);
    };
    line(u"Hi,"_s + Session().OperatorName + u",【"_s + SenderName + u"】在【"_s + SendDate
            + u"】给您发来了新消息... ..."_s,
        Qt::red);
    line(NoticeTitle, Qt::blue);
    line(NoticeContent, Qt::darkGreen);
    RichEdit1->moveCursor(QTextCursor::Start);
    QWidget::showEvent(event);
}

void TForm_OA_Notice_Prompt::answer(int mode)
{
    if (Answered)
        return;
    Answered = true;
    AnswerNotice(mode);
    close();
}

void TForm_OA_Notice_Prompt::AnswerNotice(int mode)
{
    ClientSession &session = Session();
    // Answering an older pop-up also closes the newest one, whose own notice is not marked read by
    // that. This pop-up is passed over, since answer() closes it at the end.
    if (QWidget *newest = session.NoticePromptWindow; newest && newest != this)
        newest->close();
    // Mode 0 ends here. Mode 1 goes on only when the notice was marked read, so a failed call
    // opens no compose form.
    if (!markNoticeRead(NoticeId) || mode != 1)
        return;
    // The fields are filled before the form is made, so they are there from its constructor on.
    // The form gets no owner because this pop-up is deleted shortly after.
    session.ComposeMode = 1;
    session.ReplyTitle = NoticeTitle;
    session.ReplyContent = NoticeContent;
    session.ReplySenderName = SenderName;
    session.ReplySendDate = SendDate;
    session.ReplySenderId = SenderId;
    if (QWidget *compose = FormRegistry::makeFormOrSay(u"TForm_OA_Notice_SendReply"_s, nullptr))
        compose->show();
}

void TForm_OA_Notice_Prompt::closeEvent(QCloseEvent *event)
{
    // A close by the timer sets the flag too, so a joinModalDialog call still waiting in the event
    // loop finds the pop-up finished.
    Answered = true;
    if (m_dialog)
        m_dialog->removeEventFilter(this);
    Timer1.stop();
    if (noticeSound)
        noticeSound->stop();
    Session().NoticePromptWindow = nullptr;
    QWidget::closeEvent(event);
}
