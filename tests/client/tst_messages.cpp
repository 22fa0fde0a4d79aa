// Internal notices and notes against a real server: the compose form's checks and what one send stores for several
// receivers; the message box's folders, marking read, replies and deletes within the operator's own copies; the
// new-message pop-up's lines, place, answers and timeout; the notes list with its own-note rule, its editor and
// its styles.

#include "ClientFixture.h"
#include "ModalAnswers.h"
#include "TestRegistry.h"
#include "core/ClientSession.h"
#include "core/ServerMethodsClient.h"
#include "kit/ListView.h"
#include "kit/TreeView.h"
#include "office/Oa_note.h"
#include "office/Oa_note_edit.h"
#include "office/Oa_notice.h"
#include "office/Oa_notice_sendreply.h"
#include "office/OfficeForms.h"
#include "shell/Oa_notice_prompt.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

using namespace Qt::Literals::StringLiterals;

namespace {
// The staff ids are used directly in the SQL and the session fields below; logIn also derives each
// operator's password from the id.
constexpr int boss = 20; // 张三, administrator
constexpr int messageClerk = 21; // 李四
constexpr int fitter = 22; // 王五
constexpr int retired = 23; // 赵六, who may no longer log in

// Builds the date as text in the form the tables are filled with, counted from today: 0 is today,
// -1 yesterday. The folder tests need dates relative to the day they run.
QString when(int daysFromToday, const QString &time = u"09:00:00"_s)
{
    return QDate::currentDate().addDays(daysFromToday).toString(u"yyyy-MM-dd"_s) + u' ' + time;
}

// Presses a button and answers the one message it shows; the message's text.
QString messageOf(const std::function<void()> &press)
{
    ModalAnswers answers;
    // Arranged before the press, because the message is modal and comes up while the click is
    // still being handled.
    answers.answerMessage();
    press();
    // When no message comes within three seconds a plain text is returned instead, so the caller's
    // comparison fails and shows what was missing.
    if (!QTest::qWaitFor([&answers] { return answers.allAnswered(); }, 3000))
        return u"no message"_s;
    return answers.messages().value(0);
}

QStringList tickedNames(const TForm_OA_Notice_SendReply &form)
{
    // Names come back in the order of the list, so comparisons with several names depend on its
    // sorting.
    QStringList names;
    for (int row = 0; row < form.ListView1->count(); ++row) {
        if (form.ListView1->ticked(row))
            names.append(form.ListView1->text(row, 0));
    }
    return names;
}

// The compose form the pop-up opened, none when none is shown.
TForm_OA_Notice_SendReply *shownCompose()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        // Forms that were closed but still exist are passed over; only a visible one counts as
        // opened.
        if (auto *form = qobject_cast<TForm_OA_Notice_SendReply *>(window); form && form->isVisible())
            return form;
    }
    return nullptr;
}

void tick(TForm_OA_Notice_SendReply &form, const QString &name)
{
    // A name that is not in the list is ignored without a failure, and the calling test then
    // notices the missing tick by its results.
    if (const int row = form.ListView1->rowOf(0, name); row >= 0)
        form.ListView1->setTicked(row, true);
}
} // namespace

// One server serves all the tests, started in initTestCase. What keeps them apart is init, which
// runs before each test function and each of its data rows: it empties both tables and logs the
// administrator in again.
class MessagesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void composeChecksBeforeSending_data();
    void composeChecksBeforeSending();
    void oneSendReachesEveryTickedReceiver();
    void replyTicksTheSenderWhoMayStillLogIn();
    void boxListsTheOperatorsCopiesByFolder_data();
    void boxListsTheOperatorsCopiesByFolder();
    void clickInReadMarksAnUnreadReceivedCopyOnly();
    void replyAndDeleteNeedTheirRights();
    void deletesRemoveOnlyTheOperatorsOwnCopies();
    void popupShowsTheNoticeAndAnswersIt();
    void answeringTheOlderPopupClosesTheNewerUnread();
    void popupLeftAloneClosesUnread();
    void popupStaysUsableUnderAModalDialog_data();
    void popupStaysUsableUnderAModalDialog();
    void notesListOwnAndSharedOnly();
    void noteEditorSavesAndKeepsOthersNotesReadOnly();
    void noteStylesSendOnlyWhatChanged();
    void othersNotesAreRefusedOnTheServer();

private:
    int addCopies(int id, int sender, int receiver, const QString &sent, const QString &title);
    // This helper and exec go to the server itself rather than through the client's session, so a
    // test can prepare and check rows whoever is logged in.
    DataSet stored(const QString &sql, const QVariantList &bindings = {})
    {
        return ClientFixture::stored(*m_server, sql, bindings);
    }
    void exec(const QString &sql, const QVariantList &bindings = {}) { ClientFixture::exec(*m_server, sql, bindings); }
    // Can be called again within a test to change the operator: the client is reset first and then
    // logs in afresh. A failed login returns from this helper only, with the failure recorded.
    void logIn(int staffId)
    {
        m_client.reset(m_server.get());
        QVERIFY(ClientFixture::connectAndLogIn(staffId, u"pw%1"_s.arg(staffId)));
    }

    // Members are destroyed in reverse order, so the client goes before the server it talks to.
    // Keep the server declared first.
    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
    QWidget m_owner; // the message box that opens the compose form
};

void MessagesTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addAdministratorAndClerk(*m_server, boss, messageClerk);
    ClientFixture::addOperator(*m_server, fitter, u"王五"_s);
    ClientFixture::addOperator(*m_server, retired, u"赵六"_s);
    // The clerk reads his messages and notes and adds notes, nothing more.
    ClientFixture::grant(*m_server, 30, messageClerk, { u"2101202"_s, u"2101302"_s, u"2101303"_s, u"2101304"_s });
    registerOfficeForms();
}

void MessagesTest::init()
{
    // With empty tables the tests can insert fixed ids such as 1 again and compare absolute row
    // counts.
    for (const QString &table : { u"oa_notice"_s, u"oa_note"_s })
        exec(u"DELETE FROM "_s + table);
    // The reply test takes this right away, so it is given back here; otherwise the outcome of
    // later tests would depend on the order they run in.
    exec(u"UPDATE aa_staff SET loginflag = 1 WHERE staffid = ?"_s, { retired });
    logIn(boss);
}

// A notice as the server stores it: the receiver's copy `id` and the sender's copy `id + 1`.
int MessagesTest::addCopies(int id, int sender, int receiver, const QString &sent, const QString &title)
{
    const QString insert = u"INSERT INTO oa_notice (noticeid, senderid, senddate, recerid, state, content, title, "
                           "flag, referid, ownerid) VALUES (?, ?, ?, ?, 0, ?, ?, ?, ?, ?)"_s;
    // Flag 1 marks the received copy and flag 0 the sent one; each belongs to its own side through
    // ownerid and points at the other through referid. An id of 3 takes up 3 and 4, so callers
    // step by two.
    exec(insert, { id, sender, sent, receiver, title + u"的内容"_s, title, 1, id + 1, receiver });
    exec(insert, { id + 1, sender, sent, receiver, title + u"的内容"_s, title, 0, id, sender });
    return id;
}

void MessagesTest::composeChecksBeforeSending_data()
{
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("message");
    // Each refused row breaks a single rule and leaves the other inputs valid, so the message can
    // only come from that rule.
    QTest::newRow("nobody ticked") << false << u"到货"_s << u"冰箱"_s << u"请选择收件人！"_s;
    QTest::newRow("no title") << true << QString() << u"冰箱"_s << u"标题不能为空！"_s;
    // One character over the limit; the last row, with exactly 50 and 500 characters, must go
    // through.
    QTest::newRow("title of 51") << true << QString(51, u'标') << u"冰箱"_s << u"标题内容太长，请重新输入！"_s;
    QTest::newRow("no content") << true << u"到货"_s << QString() << u"发送内容不能为空！"_s;
    QTest::newRow("content of 501") << true << u"到货"_s << QString(501, u'内') << u"发送内容太长，请重新输入！"_s;
    QTest::newRow("title of 50, content of 500")
        << true << QString(50, u'标') << QString(500, u'内') << u"消息发送成功！"_s;
}

void MessagesTest::composeChecksBeforeSending()
{
    QFETCH(bool, ticked);
    QFETCH(QString, title);
    QFETCH(QString, content);
    QFETCH(QString, message);
    // -1 starts an empty message with nobody ticked, where 1, used in the reply test, takes its
    // contents from the session.
    Session().ComposeMode = -1;
    TForm_OA_Notice_SendReply form(&m_owner);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(tickedNames(form).isEmpty());
    if (ticked)
        tick(form, u"李四"_s);
    form.Edit1->setText(title);
    form.Memo1->setPlainText(content);
    QCOMPARE(messageOf([&form] { form.BtnSend->click(); }), message);
    // Whether the notice was sent follows from the expected message, so the data rows need no
    // column for it.
    const bool sent = message == u"消息发送成功！"_s;
    // One receiver makes two stored rows, the receiver's copy and the sender's. A refused message
    // must leave nothing behind.
    QCOMPARE(stored(u"SELECT noticeid FROM oa_notice"_s).rowCount(), sent ? 2 : 0);
    // After a refusal the form stays open so that the input can be corrected; only a successful
    // send closes it.
    QCOMPARE(form.isVisible(), !sent);
}

void MessagesTest::oneSendReachesEveryTickedReceiver()
{
    Session().ComposeMode = -1;
    TForm_OA_Notice_SendReply form(&m_owner);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Every colleague who may log in, the operator left out.
    const QStringList listed = ClientFixture::listed(*form.ListView1);
    QVERIFY(listed.contains(u"李四"_s) && listed.contains(u"王五"_s) && !listed.contains(u"张三"_s));
    // The second column tells whether a colleague is logged in. The test has only the
    // administrator logged in, and he is not in the list.
    QCOMPARE(form.ListView1->text(0, 1), u"离线"_s);
    form.BtnAll->click();
    QCOMPARE(tickedNames(form).size(), listed.size());
    // Everybody was ticked a moment ago. Without clearing, the send below would reach every
    // colleague and not just the two picked next.
    form.BtnNone->click();
    tick(form, u"李四"_s);
    tick(form, u"王五"_s);
    form.Edit1->setText(u"王师傅's 工单"_s);
    form.Memo1->setPlainText(u"明天 it's 9 点"_s);
    QCOMPARE(messageOf([&form] { form.BtnSend->click(); }), u"消息发送成功！"_s);
    // Restricting to flag 1 leaves the received copies, and ordering by receiver id puts the clerk
    // (21) before the fitter (22).
    const DataSet copies
        = stored(u"SELECT recerid, flag, title, content FROM oa_notice WHERE flag = 1 ORDER BY recerid"_s);
    QCOMPARE(copies.rowCount(), 2);
    QCOMPARE(copies.value(0, 0).toInt(), messageClerk);
    QCOMPARE(copies.value(1, 0).toInt(), fitter);
    // The texts are stored as typed: a quote stays one quote.
    QCOMPARE(copies.value(0, 2).toString(), u"王师傅's 工单"_s);
    QCOMPARE(copies.value(1, 3).toString(), u"明天 it's 9 点"_s);
    // The sender keeps one copy for each receiver, so two rows are expected and not a single
    // shared one.
    QCOMPARE(stored(u"SELECT noticeid FROM oa_notice WHERE flag = 0 AND senderid = ?"_s, { boss }).rowCount(), 2);
}

void MessagesTest::replyTicksTheSenderWhoMayStillLogIn()
{
    ClientSession &session = Session();
    // In this mode the form takes its title, text and receiver from the Reply fields of the
    // session, so all of them are set before it is built.
    session.ComposeMode = 1;
    session.ReplyTitle = u"到货"_s;
    session.ReplyContent = u"冰箱已到"_s;
    session.ReplySenderName = u"李四"_s;
    session.ReplySendDate = u"2026-01-02 08:00:00"_s;
    session.ReplySenderId = messageClerk;
    {
        // The block ends the life of the first form before the session and the staff table change
        // for the second one.
        TForm_OA_Notice_SendReply form(&m_owner);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(tickedNames(form), QStringList { u"李四"_s });
        QCOMPARE(form.Edit1->text(), u"回复---到货"_s);
        const QStringList lines = form.Memo1->toPlainText().split(u'\n');
        // The quoted notice is framed line by line: a heading rule, who wrote and when, the
        // original text, and a closing rule of 55 dashes.
        QCOMPARE(lines.value(0), u"--------------------------回复-------------------------"_s);
        QCOMPARE(lines.value(1), u"【李四】在【2026-01-02 08:00:00】给您发来了新消息... ..."_s);
        QCOMPARE(lines.value(2), u"冰箱已到"_s);
        QCOMPARE(lines.value(3), QString(55, u'-'));
    }
    // Without the login right the colleague can no longer be chosen as a receiver. init restores
    // the right for the next test.
    exec(u"UPDATE aa_staff SET loginflag = 0 WHERE staffid = ?"_s, { retired });
    // Only the id changes; the session still holds the clerk's name. That nobody is ticked now
    // shows that the receiver is found by id and not by name.
    session.ReplySenderId = retired;
    TForm_OA_Notice_SendReply form(&m_owner);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(tickedNames(form).isEmpty());
}

void MessagesTest::boxListsTheOperatorsCopiesByFolder_data()
{
    QTest::addColumn<int>("folder");
    // The ids are given in the expected order, newest first, which is why the one from last year
    // leads in neither sense of its number but is compared by position.
    QTest::addColumn<QList<int>>("listed");
    // 1 today to the boss, 3 yesterday to him, 5 a year ago this month to him, 7 today from him, 9 today between
    // two others.
    QTest::newRow("收件箱") << 0 << QList<int> { 5, 3, 1 };
    // The date folders narrow the inbox: only the copy of today remains here, and only yesterday's
    // in the next row.
    QTest::newRow("收件箱 今天") << 1 << QList<int> { 1 };
    QTest::newRow("收件箱 昨天") << 2 << QList<int> { 3 };
    // The folder compares the month without the year, so a copy from the same month a year ago
    // belongs in it.
    QTest::newRow("收件箱 本月 of every year") << 3 << QList<int> { 5, 3, 1 };
    // The notice is added under 7, but the sender's own copy is the one after it, 8. Copy 7
    // belongs to the receiver and must not show.
    QTest::newRow("发件箱") << 4 << QList<int> { 8 };
    QTest::newRow("发件箱 今天") << 5 << QList<int> { 8 };
}

void MessagesTest::boxListsTheOperatorsCopiesByFolder()
{
    QFETCH(int, folder);
    QFETCH(QList<int>, listed);
    addCopies(1, messageClerk, boss, when(0), u"今天"_s);
    addCopies(3, messageClerk, boss, when(-1), u"昨天"_s);
    // A year back stays in the same month even from 29 February, which Qt turns into the 28th, so
    // the month folder can count on this copy.
    addCopies(5, fitter, boss, QDate::currentDate().addYears(-1).toString(u"yyyy-MM-dd"_s) + u" 10:00:00"_s, u"去年"_s);
    addCopies(7, boss, messageClerk, when(0), u"发出"_s);
    // Neither copy, 9 or 10, belongs to the administrator, so no folder may list them; the search
    // at the end looks for exactly this title.
    addCopies(9, messageClerk, fitter, when(0), u"别人的"_s);
    auto box = ClientFixture::shownForm<TForm_OA_Notice>();
    // It opens on the copies received today.
    QCOMPARE(ClientFixture::listed(*box->DBGridEh1, u"noticeid"_s), QStringList { u"1"_s });
    // The tree's keys start at 1 while the folders count from 0, so folder 0 has key 1.
    QVERIFY(box->TreeView1->selectKey(folder + 1));
    QStringList expected;
    for (int id : listed)
        expected.append(QString::number(id));
    // Yesterday lies in last month on the first of a month: the month's folders then miss it.
    if (QDate::currentDate().day() == 1 && folder % 4 == 3)
        expected.removeAll(u"3"_s);
    // The order is compared too. For the month folder this means 5, 3, 1 on most days and 5, 1 on
    // the first of a month, when yesterday's copy drops out.
    QCOMPARE(ClientFixture::listed(*box->DBGridEh1, u"noticeid"_s), expected);
    // The quick search stays within the folder, so within the operator's own copies.
    box->Edit1->setText(u"别人"_s);
    // The text matches the title of the notice between two others, so a search that forgot the
    // folder's condition would find it.
    box->BtnQuery->click();
    QCOMPARE(box->DBGridEh1->count(), 0);
}

void MessagesTest::clickInReadMarksAnUnreadReceivedCopyOnly()
{
    addCopies(1, messageClerk, boss, when(0), u"今天"_s);
    auto box = ClientFixture::shownForm<TForm_OA_Notice>();
    QCOMPARE(box->DBGridEh1->count(), 1);
    // Clicks the middle of a cell in the first row. The cell's rectangle is in the viewport's
    // coordinates, so the event goes to the viewport and not to the list itself.
    const auto click = [&box](int column) {
        const QModelIndex cell = box->DBGridEh1->model()->index(0, column);
        QTest::mouseClick(box->DBGridEh1->viewport(), Qt::LeftButton, {}, box->DBGridEh1->visualRect(cell).center());
    };
    // A click in another column must leave the copy unread. Only column 0, which shows the √,
    // marks it.
    click(3);
    QCOMPARE(stored(u"SELECT noticeid FROM oa_notice WHERE state = 1"_s).rowCount(), 0);
    QCOMPARE(box->DBGridEh1->text(0, 0), QString());
    click(0);
    const DataSet read = stored(u"SELECT noticeid, recdate FROM oa_notice WHERE state = 1"_s);
    // One row and not two: reading the received copy leaves the sender's copy, id 2, as it was.
    QCOMPARE(read.rowCount(), 1);
    QCOMPARE(read.value(0, 0).toInt(), 1);
    // The time of reading is stored along with the state.
    QVERIFY(!read.value(0, 1).isNull());
    QCOMPARE(box->DBGridEh1->text(0, 0), u"√"_s);
    // A sent copy is never marked.
    addCopies(3, boss, messageClerk, when(0), u"发出"_s);
    // Folder 4 holds the sent copies. Setting the condition and loading again switches the folder
    // without going through the tree.
    box->WhereText = TForm_OA_Notice::folderWhere(4);
    box->LoadNotices();
    QCOMPARE(box->DBGridEh1->count(), 1);
    // Called directly on the sent copy. The count stays at 1, the copy that was read before.
    box->MarkRead(box->DBGridEh1->sourceRow(0));
    QCOMPARE(stored(u"SELECT noticeid FROM oa_notice WHERE state = 1"_s).rowCount(), 1);
}

void MessagesTest::replyAndDeleteNeedTheirRights()
{
    addCopies(1, messageClerk, boss, when(0), u"请假"_s);
    addCopies(3, boss, messageClerk, when(0), u"工资"_s);
    // The tests start as the administrator; from here on the clerk's few rights apply. The box
    // must be opened after this login to show his copies.
    logIn(messageClerk);
    auto box = ClientFixture::shownForm<TForm_OA_Notice>();
    box->WhereText = TForm_OA_Notice::folderWhere(4);
    box->LoadNotices();
    // From the clerk's side the sent copy is number 2, the partner of notice 1 that he wrote.
    QCOMPARE(ClientFixture::listed(*box->DBGridEh1, u"noticeid"_s), QStringList { u"2"_s });
    // A sent copy needs no reply, whatever the operator's rights.
    QCOMPARE(messageOf([&box] { box->BtnReply->click(); }), u"该消息由您发出，不需回复！"_s);
    // The clerk may not delete.
    QVERIFY(messageOf([&box] { box->BtnDelete->click(); }).contains(u"【删除】"_s));
}

void MessagesTest::deletesRemoveOnlyTheOperatorsOwnCopies()
{
    addCopies(1, messageClerk, boss, when(0), u"请假"_s);
    addCopies(3, boss, messageClerk, when(0), u"工资"_s);
    addCopies(5, fitter, boss, when(0), u"领料"_s);
    // Lists the ids of all copies left in the table, whoever owns them, so a delete that took the
    // other side's copy would show.
    const auto kept = [this] {
        QStringList ids;
        const DataSet rows = stored(u"SELECT noticeid FROM oa_notice ORDER BY noticeid"_s);
        for (int row = 0; row < rows.rowCount(); ++row)
            ids.append(rows.value(row, 0).toString());
        return ids;
    };
    // Answers the question before the delete with yes. The result is false if no question came
    // within three seconds, so a delete without asking fails the test.
    const auto confirmed = [](const std::function<void()> &press) {
        ModalAnswers answers;
        answers.answerMessage(QMessageBox::Yes);
        press();
        return QTest::qWaitFor([&answers] { return answers.allAnswered(); }, 3000);
    };
    auto box = ClientFixture::shownForm<TForm_OA_Notice>();
    // The box opens on today's received copies. Both have the same date, and the one with the
    // higher id comes first, so notice 1 is in row 1.
    QCOMPARE(ClientFixture::listed(*box->DBGridEh1, u"noticeid"_s), (QStringList { u"5"_s, u"1"_s }));
    // 删除 of a received copy: the sender keeps his copy.
    box->DBGridEh1->setCurrentRow(1);
    QVERIFY(confirmed([&box] { box->BtnDelete->click(); }));
    QCOMPARE(ClientFixture::listed(*box->DBGridEh1, u"noticeid"_s), QStringList { u"5"_s });
    // Only copy 1 is gone. Its partner 2, in the sender's hands, stays even though it refers to
    // the deleted one.
    QCOMPARE(kept(), (QStringList { u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s }));
    // 全部删除 of the sent copies: the receiver keeps his.
    QVERIFY(box->TreeView1->selectKey(5));
    // Key 5 is folder 4, the sent copies; the administrator wrote only notice 3, whose sender's
    // copy is 4.
    QCOMPARE(ClientFixture::listed(*box->DBGridEh1, u"noticeid"_s), QStringList { u"4"_s });
    QVERIFY(confirmed([&box] { box->DeleteAll(); }));
    QCOMPARE(box->DBGridEh1->count(), 0);
    // Deleting everything in the folder removed 4 alone: the receiver's copy 3 and the copies of
    // the other notices remain.
    QCOMPARE(kept(), (QStringList { u"2"_s, u"3"_s, u"5"_s, u"6"_s }));
}

void MessagesTest::popupShowsTheNoticeAndAnswersIt()
{
    // The pop-up takes its place from the session, so both coordinates are set before it is made.
    Session().NoticePopupLeft = 700;
    Session().NoticePopupTop = 500;
    addCopies(1, messageClerk, boss, u"2026-03-04 10:11:12"_s, u"到货"_s);
    // Created with new and not deleted here, because the pop-up frees itself when it closes; a
    // guard pointer made before the click tells when that has happened.
    auto *prompt = new TForm_OA_Notice_Prompt();
    prompt->NoticeTitle = u"到货"_s;
    prompt->NoticeContent = u"到货的内容"_s;
    prompt->SenderId = messageClerk;
    prompt->SenderName = u"李四"_s;
    prompt->SendDate = u"2026-03-04 10:11:12"_s;
    prompt->NoticeId = 1;
    prompt->show();
    QVERIFY(QTest::qWaitForWindowExposed(prompt));
    QCOMPARE(prompt->pos(), QPoint(700, 500));
    const QTextDocument *text = prompt->RichEdit1->document();
    // Three paragraphs: the greeting line in red, the title in bold and the content.
    QCOMPARE(text->blockCount(), 3);
    QCOMPARE(text->firstBlock().text(),
        u"Hi,"_s + Session().OperatorName + u",【李四】在【2026-03-04 10:11:12】给您发来了新消息... ..."_s);
    QCOMPARE(text->firstBlock().begin().fragment().charFormat().foreground().color(), QColor(Qt::red));
    QVERIFY(text->findBlockByNumber(1).begin().fragment().charFormat().fontWeight() == QFont::Bold);
    QCOMPARE(text->findBlockByNumber(1).text(), u"到货"_s);
    QCOMPARE(text->findBlockByNumber(2).text(), u"到货的内容"_s);
    QPointer<TForm_OA_Notice_Prompt> guard(prompt);
    prompt->BtnReply->click();
    QTRY_VERIFY(!guard);
    // Answering with a reply also marks the received copy as read and stores the time.
    const DataSet copy = stored(u"SELECT state, recdate FROM oa_notice WHERE noticeid = 1"_s);
    QVERIFY(listFlagOn(copy.value(0, 0)));
    QVERIFY(!copy.value(0, 1).isNull());
    // 回复 opened the compose form on the notice, the sender ticked.
    QTRY_VERIFY(shownCompose());
    TForm_OA_Notice_SendReply *compose = shownCompose();
    QCOMPARE(compose->Edit1->text(), u"回复---到货"_s);
    QCOMPARE(tickedNames(*compose), QStringList { u"李四"_s });
    // Closed so that no visible compose form is left for a later test that checks none was opened.
    compose->close();
}

void MessagesTest::answeringTheOlderPopupClosesTheNewerUnread()
{
    addCopies(1, messageClerk, boss, when(0), u"旧"_s);
    addCopies(3, fitter, boss, when(0), u"新"_s);
    // Shows a pop-up and enters it in the session as the current one, so after two calls the
    // session knows only the newer. The returned guard turns null once the window is freed.
    const auto popup = [](int id) {
        auto *prompt = new TForm_OA_Notice_Prompt();
        prompt->NoticeId = id;
        prompt->show();
        Session().NoticePromptWindow = prompt;
        return QPointer<TForm_OA_Notice_Prompt>(prompt);
    };
    QPointer<TForm_OA_Notice_Prompt> older = popup(1);
    QPointer<TForm_OA_Notice_Prompt> newer = popup(3);
    // Pressed on the older window, although the session points at the newer one. Both must go, but
    // only the notice that was answered counts as read.
    older->BtnKnown->click();
    // A second click while the first is handled does nothing.
    if (older)
        older->BtnKnown->click();
    QTRY_VERIFY(!older && !newer);
    // The session must not keep pointing at a window that has been freed.
    QVERIFY(!Session().NoticePromptWindow);
    QCOMPARE(stored(u"SELECT noticeid FROM oa_notice WHERE state = 1"_s).rowCount(), 1);
    // The check before it says that one copy is read; this one says which, so together they show
    // that notice 3 stayed unread.
    QCOMPARE(stored(u"SELECT noticeid FROM oa_notice WHERE state = 1 AND noticeid = 1"_s).rowCount(), 1);
    // 我知道啦 opens nothing.
    QTest::qWait(100);
    QVERIFY(!shownCompose());
}

void MessagesTest::popupLeftAloneClosesUnread()
{
    addCopies(1, messageClerk, boss, when(0), u"到货"_s);
    auto *prompt = new TForm_OA_Notice_Prompt();
    // Checked before the window is shown: the waiting time of 15 seconds is set, and already
    // running, from construction.
    QCOMPARE(prompt->Timer1.interval(), 15000);
    QVERIFY(prompt->Timer1.isActive());
    prompt->NoticeId = 1;
    prompt->show();
    QPointer<TForm_OA_Notice_Prompt> guard(prompt);
    // Starting the timer again with 50 ms replaces the long wait, so the test sees the timeout
    // without waiting for it.
    prompt->Timer1.start(50);
    QTRY_VERIFY(!guard);
    // Running out of time is not an answer, so the copy remains unread.
    QCOMPARE(stored(u"SELECT noticeid FROM oa_notice WHERE state = 1"_s).rowCount(), 0);
}

void MessagesTest::popupStaysUsableUnderAModalDialog_data()
{
    QTest::addColumn<bool>("dialogFirst");
    // The two rows swap the order in which the windows appear; the pop-up has to take clicks
    // either way.
    QTest::newRow("a dialog open before the pop-up") << true;
    QTest::newRow("a dialog opened under the pop-up") << false;
}

void MessagesTest::popupStaysUsableUnderAModalDialog()
{
    QFETCH(bool, dialogFirst);
    addCopies(1, messageClerk, boss, when(0), u"到货"_s);
    addCopies(3, fitter, boss, when(0), u"盘点"_s);
    const auto readCopies = [this] { return stored(u"SELECT noticeid FROM oa_notice WHERE state = 1"_s).rowCount(); };
    // Held by a pointer rather than on the stack, because the test frees the dialog while a pop-up
    // is still open.
    auto dialog = std::make_unique<QDialog>();
    // Application-wide modality blocks every other window outside the dialog's own family, which
    // is the situation the pop-up must cope with.
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->resize(300, 200);
    const auto openDialog = [&dialog] {
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    };
    // A click reaches a window through the window system, which drops it while a modal dialog blocks the window.
    const auto click = [](QWidget *button) {
        QWidget *window = button->window();
        // The event is sent to the native window, not to the button widget, since a click on the
        // widget would skip the blocking this test is about. The button's centre is therefore
        // mapped to window coordinates.
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, button->mapTo(window, button->rect().center()));
    };
    const auto popup = [](int id) {
        auto *prompt = new TForm_OA_Notice_Prompt();
        prompt->NoticeId = id;
        // A known place, compared again after the dialog is gone.
        prompt->move(600, 400);
        prompt->show();
        return QPointer<TForm_OA_Notice_Prompt>(prompt);
    };
    // Clicks 我知道啦 until the pop-up takes the click and closes.
    const auto known = [&click](const QPointer<TForm_OA_Notice_Prompt> &prompt) {
        // Meant to be called repeatedly: each round clicks only if the window is shown and
        // exposed, and reports whether it has been freed, which may happen a round after the click
        // that closed it.
        if (prompt && prompt->isVisible() && QTest::qWaitForWindowExposed(prompt, 50))
            click(prompt->BtnKnown);
        return prompt.isNull();
    };

    if (dialogFirst)
        openDialog();
    QPointer<TForm_OA_Notice_Prompt> first = popup(1);
    if (!dialogFirst) {
        QVERIFY(QTest::qWaitForWindowExposed(first));
        openDialog();
    }
    QTRY_VERIFY(known(first));
    QCOMPARE(readCopies(), 1);
    // Answering the pop-up must not close or hide the dialog.
    QVERIFY(dialog->isVisible());

    // What the dialog blocks: a window beside it gets no click.
    QPushButton beside(u"旁边"_s);
    beside.show();
    QVERIFY(QTest::qWaitForWindowExposed(&beside));
    bool besideClicked = false;
    connect(&beside, &QPushButton::clicked, this, [&besideClicked] { besideClicked = true; });
    click(&beside);
    // This is the counter-check: if the click arrived here, the helper would not respect the
    // dialog, and the successful clicks on the pop-up would prove nothing.
    QVERIFY(!besideClicked);

    // Closing and freeing the dialog leaves the pop-up open, in its place and still answering.
    QPointer<TForm_OA_Notice_Prompt> second = popup(3);
    // While the dialog is open the pop-up becomes its child, which is what keeps it usable. The
    // condition covers a pop-up that has vanished, so the comparison fails instead of reading a
    // null pointer.
    QTRY_COMPARE(second ? second->parentWidget() : nullptr, static_cast<QWidget *>(dialog.get()));
    dialog->hide();
    // Qt deletes a window's children with it, so the pop-up has to be detached from the dialog by
    // this point or the next check finds it gone.
    dialog.reset();
    QVERIFY(second);
    QVERIFY(second->isVisible());
    QCOMPARE(second->pos(), QPoint(600, 400));
    QTRY_VERIFY(known(second));
    // Both notices are read now, the second one after its dialog had disappeared.
    QCOMPARE(readCopies(), 2);
}

void MessagesTest::notesListOwnAndSharedOnly()
{
    const QString insert = u"INSERT INTO oa_note (noteid, opid, opdate, title, content, flag, color) "
                           "VALUES (?, ?, '2026-01-01 08:00:00', ?, ?, ?, ?)"_s;
    // Flag 0 is a private note and 1 a shared one. Of the three, the administrator may see his own
    // and the clerk's shared one, but not the clerk's private note 3.
    exec(insert, { 1, boss, u"我的私事"_s, u"私"_s, 0, 0 });
    exec(insert, { 2, messageClerk, u"李四共享"_s, u"共享内容"_s, 1, 255 });
    exec(insert, { 3, messageClerk, u"李四私事"_s, u"私"_s, 0, 0 });
    TForm_OA_Note list;
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    // The dates are equal, and the higher id is listed first, so the shared note is row 0 and the
    // own note row 1.
    QCOMPARE(ClientFixture::listed(*list.DBGridEh1, u"noteid"_s), (QStringList { u"2"_s, u"1"_s }));
    QCOMPARE(list.DBGridEh1->text(0, 2), u"共享"_s);
    QCOMPARE(list.DBGridEh1->text(1, 2), u"私有"_s);
    // The shared note's red text, then the own note's text colour 0 in the window-text colour.
    QCOMPARE(list.DBMemo1->palette().color(QPalette::Text), QColor(255, 0, 0));
    list.DBGridEh1->setCurrentRow(1);
    QCOMPARE(list.DBMemo1->palette().color(QPalette::Text), QApplication::palette().color(QPalette::WindowText));
    // A note stored without a background gets this default.
    QCOMPARE(list.DBMemo1->palette().color(QPalette::Base), QColor(236, 233, 216));
    // Back to the clerk's note. Being allowed to see a shared note does not include editing,
    // deleting or styling it, not even for an administrator.
    list.DBGridEh1->setCurrentRow(0);
    QCOMPARE(messageOf([&list] { list.BtnEdit->click(); }), u"该记事信息不是由您所新增，不能修改！"_s);
    QCOMPARE(messageOf([&list] { list.BtnDelete->click(); }), u"该记事信息不是由您所新增，不能删除！"_s);
    QAction *background = list.findChild<QAction *>(u"N3"_s);
    QVERIFY(background);
    QCOMPARE(messageOf([background] { background->trigger(); }), u"该记事信息不是由您所新增，不能设置！"_s);
}

void MessagesTest::noteEditorSavesAndKeepsOthersNotesReadOnly()
{
    exec(u"INSERT INTO oa_note (noteid, opid, opdate, title, content, flag) "
         "VALUES (1, ?, '2026-01-01 08:00:00', '李四共享', '共享内容', 1)"_s,
        { messageClerk });
    TForm_OA_Note list;
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    TForm_OA_Note_Edit editor(&list);
    // Mode 1 opens the editor on the list's current note; as that belongs to the clerk, its inputs
    // are locked.
    editor.EditMode = 1;
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QVERIFY(editor.Edit1->isReadOnly());
    QVERIFY(!editor.ComboBox1->isEnabled());
    QCOMPARE(editor.Edit1->text(), u"李四共享"_s);
    // 保存新增 stores the shown inputs as the operator's own note, which becomes the list's current row.
    editor.BitBtn1->click();
    // Looked up by owner, since the id of the new note is not known beforehand. The copy takes the
    // title of the note it was made from.
    DataSet own = stored(u"SELECT noteid, title, content, flag FROM oa_note WHERE opid = ?"_s, { boss });
    QCOMPARE(own.rowCount(), 1);
    QCOMPARE(own.value(0, 1).toString(), u"李四共享"_s);
    // The list has moved to the new note, and the editor stays in mode 1, so the next save works
    // on this note instead of the clerk's.
    QCOMPARE(list.currentNote().value(u"noteid"_s).toInt(), own.value(0, 0).toInt());
    QCOMPARE(editor.EditMode, 1);
    // The next 保存退出 changes that added note.
    editor.Edit1->setReadOnly(false);
    // One character over the limit of 50; the refusal leaves the editor open for the next title.
    editor.Edit1->setText(QString(51, u'长'));
    QCOMPARE(messageOf([&editor] { editor.BitBtn2->click(); }), u"标题内容太长，请重新输入！"_s);
    // The quote in the title has to reach the table unchanged.
    editor.Edit1->setText(u"我的'副本"_s);
    editor.Memo1->setReadOnly(false);
    editor.Memo1->setPlainText(u"改过的内容"_s);
    editor.BitBtn2->click();
    QTRY_VERIFY(!editor.isVisible());
    own = stored(u"SELECT title, content FROM oa_note WHERE opid = ?"_s, { boss });
    // Still one row, so the second save changed the added note and did not insert another.
    QCOMPARE(own.rowCount(), 1);
    QCOMPARE(own.value(0, 0).toString(), u"我的'副本"_s);
    QCOMPARE(own.value(0, 1).toString(), u"改过的内容"_s);
    // The note the copy was taken from must be untouched by both saves.
    QCOMPARE(stored(u"SELECT title FROM oa_note WHERE noteid = 1"_s).value(0, 0).toString(), u"李四共享"_s);
}

void MessagesTest::noteStylesSendOnlyWhatChanged()
{
    // The stored font does not exist and its size is 0, so both have to be replaced for display.
    exec(u"INSERT INTO oa_note (noteid, opid, opdate, title, content, flag, font, fontsize) "
         "VALUES (1, ?, '2026-01-01 08:00:00', '我的', '内容', 0, 'NoSuchFontAnywhere', 0)"_s,
        { boss });
    TForm_OA_Note list;
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    // An unknown font falls back to the default.
    QCOMPARE(list.DBMemo1->font().family(), QFont(u"Tahoma"_s).family());
    // The size of 0 is shown as the default of 9 points.
    QCOMPARE(list.DBMemo1->font().pointSize(), 9);
    // The font in use again sends nothing: the stored row keeps its values.
    list.SetFont(list.DBMemo1->font(), list.DBMemo1->palette().color(QPalette::Text));
    // Had the displayed style been sent back, the stored name would now be that of the substitute
    // font.
    QCOMPARE(stored(u"SELECT font FROM oa_note WHERE noteid = 1"_s).value(0, 0).toString(), u"NoSuchFontAnywhere"_s);
    QFont bigger = list.DBMemo1->font();
    bigger.setPointSize(14);
    bigger.setBold(true);
    list.SetFont(bigger, QColor(0, 0, 255));
    const DataSet styled = stored(u"SELECT fontsize, bold, color, italic FROM oa_note WHERE noteid = 1"_s);
    QCOMPARE(styled.value(0, 0).toInt(), 14);
    QVERIFY(listFlagOn(styled.value(0, 1)));
    // Colours are stored with red in the lowest byte and blue in the third: pure blue is 255
    // shifted by 16, that is 16711680, and 255 alone is red.
    QCOMPARE(styled.value(0, 2).toInt(), 255 << 16);
    // Italic was not changed and stays off.
    QVERIFY(!listFlagOn(styled.value(0, 3)));
    list.SetBackground(QColor(1, 2, 3));
    // The same byte order for the background: 1 + 2 * 256 + 3 * 65536 = 197121.
    QCOMPARE(stored(u"SELECT background FROM oa_note WHERE noteid = 1"_s).value(0, 0).toInt(), 1 | 2 << 8 | 3 << 16);
}

void MessagesTest::othersNotesAreRefusedOnTheServer()
{
    exec(u"INSERT INTO oa_note (noteid, opid, opdate, title, content, flag) "
         "VALUES (1, ?, '2026-01-01 08:00:00', '张三共享', '内容', 1)"_s,
        { boss });
    // The clerk can see this shared note but does not own it.
    logIn(messageClerk);
    // The calls go straight to the server's methods, past the checks of the forms, so a refusal
    // here must come from the server.
    TServerMethods1Client &proxy = *Session().ServerProxy;
    // A refusal may arrive in two ways, as a message in the reply or as an exception; both count.
    // An empty message means the server carried the call out.
    const auto refused = [](const std::function<QString()> &call) {
        try {
            return !call().isEmpty();
        } catch (const std::exception &) {
            return true;
        }
    };
    QVERIFY(refused([&proxy] { return proxy.AA_BigFld({ 1, 0, QString(), u"title='改'"_s, 1 }).message; }));
    // The note is named by its id alone in the condition, with nothing about its owner, and the
    // server still has to turn the change down.
    QVERIFY(refused([&proxy] {
        return proxy.AA_Update1({ u"oa_note"_s, { u"bold=-1"_s, u"noteid=1"_s, u"noteid<0"_s, u"noteid=1"_s } })
            .message;
    }));
    QVERIFY(refused([&proxy] { return proxy.AA_Delete1({ u"oa_note"_s, u"noteid=1"_s }).message; }));
    // The replies alone are not enough: the row must still be there with its old title and without
    // bold, which covers the three attempts.
    const DataSet note = stored(u"SELECT title, bold FROM oa_note WHERE noteid = 1"_s);
    QCOMPARE(note.rowCount(), 1);
    QCOMPARE(note.value(0, 0).toString(), u"张三共享"_s);
    QVERIFY(!listFlagOn(note.value(0, 1)));
}

VELTRA_TEST_CLASS(MessagesTest)
#include "tst_messages.moc"
