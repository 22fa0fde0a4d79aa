/*
 * Composes a notice, or an answer to one, and sends it to the ticked colleagues. When the dialog
 * is shown it loads the colleagues and, for an answer, fills title and text from the session
 * fields that the caller set beforehand. Send collects the ticks, checks the inputs and makes one
 * server call for all receivers; the dialog closes as accepted only if that call succeeds,
 * otherwise it stays open with everything typed.
 */
#include "office/Oa_notice_sendreply.h"

#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/ServerMethodsClient.h"
#include "kit/DataSetModel.h"
#include "kit/ListView.h"

#include "FormParts.h"
#include "MessageBoxes.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
// Both limits are compared with QString::size, which counts UTF-16 units, so a character outside
// the basic plane, such as most emoji, counts as two. The hint label in the constructor spells out
// 500 as text and has to change together with the content limit.
constexpr int longestNoticeTitle = 50;
constexpr int longestNoticeContent = 500;

// The quoted notice a reply starts with.
QString quotedNotice(const ClientSession &session)
{
    // The frame lines and the quoted text are ordinary content of the memo, so they count towards
    // longestNoticeContent when the answer is sent.
    return u"--------------------------回复-------------------------\n【"_s + session.ReplySenderName + u"】在【"_s
        + session.ReplySendDate + u"】给您发来了新消息... ...\n"_s + session.ReplyContent
        + u"\n-------------------------------------------------------\n"_s;
}

QString onlineText(const QVariant &loginState)
{
    return listFlagOn(loginState) ? u"在线"_s : u"离线"_s;
}
}

TForm_OA_Notice_SendReply::TForm_OA_Notice_SendReply(QWidget *owner) : QDialog(owner)
{
    setObjectName(u"Form_OA_Notice_SendReply"_s);
    setWindowTitle(u"发送消息"_s);
    // With an owner, callers create the dialog as a local variable, and deleting it on close would
    // free an object on the stack. Only a dialog without an owner deletes itself.
    setAttribute(Qt::WA_DeleteOnClose, owner == nullptr);
    setMinimumSize(680, 450);
    resize(680, 450);

    ListView1 = named(new ListView(this), u"ListView1"_s);
    ListView1->setAccessibleName(u"收件人"_s);
    ListView1->setToolTip(u"单击右键操作"_s);
    ListColumn state { u"状态"_s, u"loginstate"_s, 40 };
    state.shownAs = onlineText;
    ListView1->setColumns({ { u"收件人"_s, u"name"_s, 100 }, state });
    ListView1->setTickable(true);
    ListView1->setFixedWidth(185);
    ListView1->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *refresh = named(new QAction(u"刷新"_s, ListView1), u"N1"_s);
    refresh->setShortcut(Qt::Key_F5);
    ListView1->addAction(refresh);
    connect(refresh, &QAction::triggered, this, &TForm_OA_Notice_SendReply::LoadRecipients);

    Edit1 = named(new QLineEdit(this), u"Edit1"_s);
    Edit1->setAccessibleName(u"标题"_s);
    Edit1->setToolTip(u"消息标题"_s);
    Memo1 = named(new QPlainTextEdit(this), u"Memo1"_s);
    Memo1->setAccessibleName(u"内容"_s);
    // Tab moves on to the next control instead of inserting a tab character into the text.
    Memo1->setTabChangesFocus(true);
    BtnAll = plainButton(u"全选"_s, this, u"BtnAll"_s);
    BtnNone = plainButton(u"全清"_s, this, u"BtnNone"_s);
    BtnSend = plainButton(u"发送(&S)"_s, this, u"BtnSend"_s);
    BtnExit = plainButton(u"退出(&C)"_s, this, u"BtnExit"_s);

    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(new QLabel(u"标题："_s, this));
    titleRow->addWidget(Edit1, 1);
    auto *note = new QLabel(u"＊发送内容不能超过500字符"_s, this);
    note->setStyleSheet(u"color: grey"_s);
    titleRow->addWidget(note);
    auto *right = new QVBoxLayout;
    right->addLayout(titleRow);
    right->addWidget(Memo1, 1);
    auto *top = new QHBoxLayout;
    top->addWidget(ListView1);
    top->addLayout(right, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(BtnAll);
    bottom->addWidget(BtnNone);
    bottom->addStretch();
    bottom->addWidget(BtnSend);
    bottom->addWidget(BtnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);
    chainTabOrder({ Edit1, Memo1, ListView1, BtnAll, BtnNone, BtnSend, BtnExit });

    connect(BtnAll, &QPushButton::clicked, this, [this] { tickAll(true); });
    connect(BtnNone, &QPushButton::clicked, this, [this] { tickAll(false); });
    // A refused or failed send leaves the dialog open, so the operator can correct the inputs and
    // try again.
    connect(BtnSend, &QPushButton::clicked, this, [this] {
        if (Send())
            accept();
    });
    connect(BtnExit, &QPushButton::clicked, this, &QDialog::reject);
}

void TForm_OA_Notice_SendReply::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for example on restoring a minimised window.
    // Going on there would overwrite the typed text with the quote and reset the ticks.
    if (event->spontaneous())
        return;
    LoadRecipients();
    const ClientSession &session = Session();
    if (session.ComposeMode != -1) {
        // The prefix takes 5 of the 50 characters a title may have: an answered title of 45 just
        // fits, while one of 46 makes 51 and Send asks for a shorter one.
        Edit1->setText(u"回复---"_s + session.ReplyTitle);
        Memo1->setPlainText(quotedNotice(session));
    }
    Edit1->setFocus();
}

void TForm_OA_Notice_SendReply::LoadRecipients()
{
    const ClientSession &session = Session();
    const std::optional<DataSet> staff = QueryTable(0, u"aa_staff"_s, u"staffid,name,loginstate"_s, u"tablecode asc"_s,
        1, u"loginflag=1 and staffid<>"_s + QString::number(session.CurrentStaffId));
    // A failed query empties the list, so no stale colleagues can be ticked.
    ListView1->setRows(staff.value_or(DataSet()));
    // For an answer each row is set, not just the sender's, so a refresh also removes ticks added
    // by hand. If the sender is not among the loaded colleagues, nobody is ticked. For a new
    // notice the loop ends at once.
    for (int row = 0; row < ListView1->count() && session.ComposeMode != -1; ++row)
        ListView1->setTicked(row, staffIdOf(row) == session.ReplySenderId);
}

void TForm_OA_Notice_SendReply::tickAll(bool ticked)
{
    for (int row = 0; row < ListView1->count(); ++row)
        ListView1->setTicked(row, ticked);
}

int TForm_OA_Notice_SendReply::staffIdOf(int viewRow) const
{
    // Ticks go by displayed row but the values by data row, and sorting can make the two differ,
    // hence the mapping.
    return ListView1->rows()->value(ListView1->sourceRow(viewRow), u"staffid"_s).toInt();
}

QStringList TForm_OA_Notice_SendReply::tickedIds() const
{
    QStringList ids;
    for (int row = 0; row < ListView1->count(); ++row) {
        if (ListView1->ticked(row))
            ids.append(QString::number(staffIdOf(row)));
    }
    return ids;
}

bool TForm_OA_Notice_SendReply::Send()
{
    // Taken once at the start, so the check, the count and the list sent all describe the same
    // receivers.
    const QStringList receivers = tickedIds();
    const QString title = Edit1->text();
    const QString content = Memo1->toPlainText();
    // Shows the message, moves the focus to the input at fault if one is given, and returns false
    // so that each check can end Send in one statement. The first failed check stops the rest.
    const auto refuse = [this](const QString &message, QWidget *focus) {
        MessageBoxes::information(this, message);
        if (focus)
            focus->setFocus();
        return false;
    };
    if (receivers.isEmpty())
        return refuse(u"请选择收件人！"_s, nullptr);
    if (title.isEmpty())
        return refuse(u"标题不能为空！"_s, Edit1);
    if (title.size() > longestNoticeTitle)
        return refuse(u"标题内容太长，请重新输入！"_s, Edit1);
    if (content.isEmpty())
        return refuse(u"发送内容不能为空！"_s, Memo1);
    if (content.size() > longestNoticeContent)
        return refuse(u"发送内容太长，请重新输入！"_s, Memo1);
    // The server binds the texts: they go as typed, a quote staying one quote.
    QString message;
    try {
        // The receiver count travels beside the list and is taken from it, so the two agree.
        message
            = Session()
                  .ServerProxy
                  ->OA_OPnotice({ 0, Session().CurrentStaffId, title, content, int(receivers.size()), 0, receivers })
                  .message;
    } catch (const std::exception &) {
        return refuse(u"发送失败！"_s, Edit1);
    }
    // The server answers with an empty message on success; other text is its reason for refusing
    // and is shown as it came.
    if (!message.isEmpty())
        return refuse(message, Edit1);
    MessageBoxes::information(this, u"消息发送成功！"_s);
    return true;
}
