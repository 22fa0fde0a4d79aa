// Internal notices and the short-message queue, through a real veltrahub process: each receiver's session gets
// its notices once, a send or a queueing is whole or nothing, and every actor is the session's operator.

#include "FixtureStaff.h"
#include "ServerFixture.h"
#include "TestRegistry.h"

#include <QRegularExpression>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <map>

using namespace Qt::Literals::StringLiterals;

namespace {
// Staff of the fixture: three receivers in no rights group, and a sender and a clerk whose group may browse the
// notice box and the short-message list.
constexpr int noticeSender = 40;
// The number is also the operator id in requests and the digits of the login password, "pw41" for
// this one. Several SQL texts and expected rows below spell 40, 41, 42 and 43 out, so changing a
// constant means changing those too.
constexpr int first = 41;
constexpr int second = 42;
constexpr int third = 43;
constexpr int messageClerk = 44;

// Both message methods take exactly two arguments, each itself an array: the master with the
// request's single values, then the detail with one entry per receiver or a number and a name per
// recipient.
QJsonArray twoArrays(const QStringList &master, const QStringList &detail)
{
    return { QJsonValue(QJsonArray::fromStringList(master)), QJsonValue(QJsonArray::fromStringList(detail)) };
}

QString id(int staffId)
{
    return QString::number(staffId);
}

// The master's places are operation, operator, title, content, number of receivers and notice id.
// Operation 0 sends, 1 marks read, 2 fetches. For 41 this gives "2", "41", "", "", "1", "0"; whose
// notices are wanted stands in the detail, which the caller passes separately.
QStringList fetchRequest(int staffId)
{
    return { u"2"_s, id(staffId), QString(), QString(), u"1"_s, u"0"_s };
}

// The reply of a send or a mark read: six empty texts and the message.
QStringList plainReply(const QString &message = QString())
{
    // Seven elements, since a fetch answers in the same shape: title, content, sender id, sender
    // name, time, notice id and message. An empty last element means success.
    return QStringList(6, QString()) << message;
}

// Ten distinct digits over and over, so that a misplaced cut shows.
QString digits(int length)
{
    // digits(71) runs 0 to 9 seven times and ends in one more "0", so a cut after 70 characters
    // leaves exactly "0" for the second part.
    QString text;
    for (int i = 0; i < length; ++i)
        text.append(QChar(u'0' + i % 10));
    return text;
}

// Rows as lines of values joined by "|".
QString textOf(const DataSet &data)
{
    // No rows give an empty text, which is why an empty expected value below stands for "nothing
    // found". A NULL also prints as empty text, so NULL and an empty string look alike here.
    QStringList lines;
    for (int i = 0; i < data.rowCount(); ++i) {
        QStringList values;
        for (const QVariant &value : data.row(i))
            values.append(value.toString());
        lines.append(values.join(u'|'));
    }
    return lines.join(u'\n');
}

// Anchored at the end with the line break included, so the time has to be the last field of a log
// line that still carries its "\r\n".
const QRegularExpression logTime(u"\t时间：\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\r\n$"_s);
}

// All tests share one server process, one direct database connection and one set of sessions; only
// the two message tables are emptied between them. Requests go through the sessions, while
// arranging and checking go straight to the database, so a result is never judged by the server's
// own answer alone. Qt Test pairs each slot with its "_data" slot by name, so the two must be
// renamed together.
class OfficeMessagesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void noticeReachesEachReceiverOnce();
    void failedCallsKeepNothing_data();
    void failedCallsKeepNothing();
    void readAndUnreadCopies();
    void concurrentPollsShareOutTheNotices();
    void actorIsTheSessionOperator_data();
    void actorIsTheSessionOperator();
    void smsQueue_data();
    void smsQueue();
    void smsRefusals_data();
    void smsRefusals();
    void genericReads_data();
    void genericReads();
    void genericWritesRefused_data();
    void genericWritesRefused();
    void smsDeletedWithItsRight_data();
    void smsDeletedWithItsRight();

private:
    RemoteConnection &as(int staffId);
    QStringList notice(int staffId, const QStringList &master, const QStringList &detail);
    int send(const QString &title, const QList<int> &receivers);
    int receivedCopy(int receiver, const QString &title);
    int logLines(int code) const;
    void expectLogLine(int code, int linesBefore, bool logged) const;
    void queueOneOfEach();
    QString rows(const QString &sql, const QVariantList &bindings = {});
    QString state();

    // Declared first, so that it is destroyed last should cleanupTestCase not get to release the
    // members.
    std::unique_ptr<ServerProcess> m_server;
    // Direct access to the server's account set, past the server's rights and checks.
    std::unique_ptr<Database> m_set;
    // Stays null until as() is first called.
    std::unique_ptr<StaffSessions> m_sessions;
};

// Staff and rights are written once and stay for the whole run. No session is opened here, so
// every login comes after all of them are in place.
void OfficeMessagesTest::initTestCase()
{
    // Has to come first: the account set opened next is the one this server process names.
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    m_set = std::make_unique<Database>();
    m_set->open(m_server->sampleAccountSet());
    // The names matter as well as the numbers: a fetch returns the sender's name, and the sent
    // folder lists both names.
    const QList<QVariantList> staff = {
        { noticeSender, u"王发件"_s },
        { first, u"李一"_s },
        { second, u"张二"_s },
        { third, u"赵三"_s },
        { messageClerk, u"办公文员"_s },
    };
    for (const QVariantList &row : staff)
        StaffSessions::addStaff(*m_set, row.at(0).toInt(), row.at(1).toString());
    // 办公OA->内部消息 浏览 and 新增, and 办公OA->短信查询 浏览.
    m_set->exec(u"INSERT INTO xt_authority (authorityid, name, sysflag) VALUES (50, '办公组', 0)"_s);
    // Keys are given by hand, each detail key starting with its group's number: 500 to 502 belong
    // to group 50, 510 to 51, 520 and 521 to 52. A new right needs a key not yet taken.
    m_set->exec(u"INSERT INTO xt_authoritydetail (authoritydetailid, authorityid, tablecode) VALUES "
                "(500, 50, '2101202'), (501, 50, '2100802'), (502, 50, '2101203')"_s);
    m_set->exec(u"INSERT INTO aa_staffauthority (staffauthorityid, staffid, authorityid) VALUES (500, ?, 50)"_s,
        { messageClerk });
    m_set->exec(u"INSERT INTO aa_staffauthority (staffauthorityid, staffid, authorityid) VALUES (501, ?, 50)"_s,
        { noticeSender });
    // 办公OA->发送短信, 浏览: the short messages are queued by the first staff member.
    m_set->exec(u"INSERT INTO xt_authority (authorityid, name, sysflag) VALUES (51, '短信组', 0)"_s);
    // This group lacks 2100802, so the first staff member can queue short messages but not browse
    // their list, which genericReads relies on.
    m_set->exec(
        u"INSERT INTO xt_authoritydetail (authoritydetailid, authorityid, tablecode) VALUES (510, 51, '2100702')"_s);
    m_set->exec(
        u"INSERT INTO aa_staffauthority (staffauthorityid, staffid, authorityid) VALUES (510, ?, 51)"_s, { first });
    // 办公OA->短信查询, 浏览 and 删除.
    m_set->exec(u"INSERT INTO xt_authority (authorityid, name, sysflag) VALUES (52, '短信删除', 0)"_s);
    // Only this group holds 2100805. The clerk of group 50 has 2100802 without it, which makes him
    // the one who may see the list but not delete from it.
    m_set->exec(
        u"INSERT INTO xt_authoritydetail (authoritydetailid, authorityid, tablecode) VALUES (520, 52, '2100802'), "
        "(521, 52, '2100805')"_s);
    m_set->exec(
        u"INSERT INTO aa_staffauthority (staffauthorityid, staffid, authorityid) VALUES (520, ?, 52)"_s, { second });
}

// Qt Test runs this before every test function and every data row, so tests can compare whole
// tables and absolute counts. Deleting goes through the database because the server refuses
// generic writes to these tables.
void OfficeMessagesTest::init()
{
    m_set->exec(u"DELETE FROM oa_notice"_s);
    m_set->exec(u"DELETE FROM oa_sms"_s);
}

// Released in the reverse of the order they were built: the sessions while the server they are
// connected to still runs, then the database connection, then the process. A member that was never
// set is simply null, and resetting it does nothing.
void OfficeMessagesTest::cleanupTestCase()
{
    m_sessions.reset();
    m_set.reset();
    m_server.reset();
}

// The reference belongs to m_sessions and must not be kept past cleanupTestCase.
RemoteConnection &OfficeMessagesTest::as(int staffId)
{
    // Built on first use, because it needs the running server and logs in staff that initTestCase
    // has to add first.
    if (!m_sessions)
        m_sessions = std::make_unique<StaffSessions>(*m_server);
    return m_sessions->as(staffId);
}

// The session's staff member and the operator inside the master are given separately and nothing
// here makes them agree; callers put the same id in both.
QStringList OfficeMessagesTest::notice(int staffId, const QStringList &master, const QStringList &detail)
{
    return as(staffId).callArray(u"OA_OPnotice"_s, twoArrays(master, detail));
}

// Sends a notice from the sender; the number of receivers it went to.
int OfficeMessagesTest::send(const QString &title, const QList<int> &receivers)
{
    // A receiver named twice is sent as two entries and counts twice;
    // concurrentPollsShareOutTheNotices uses this to get 30 notices for one person.
    QStringList ids;
    for (int receiver : receivers)
        ids.append(id(receiver));
    const QStringList reply = notice(noticeSender,
        { u"0"_s, id(noticeSender), title, title + u" 的内容"_s, QString::number(ids.size()), u"0"_s }, ids);
    // The number is that of the ids sent, not one the server reports. Any reply other than seven
    // empty texts gives -1, which no list length equals, so one comparison with the expected count
    // checks the whole call.
    return reply == plainReply() ? int(ids.size()) : -1;
}

// flag 1 marks a receiver's copy, flag 0 the sender's. The query does not order its rows, so the
// title has to be unique for that receiver; tests that need the key of one copy give each notice
// its own title.
int OfficeMessagesTest::receivedCopy(int receiver, const QString &title)
{
    return m_set
        ->scalar(u"SELECT noticeid FROM oa_notice WHERE flag = 1 AND recerid = ? AND title = ?"_s, { receiver, title })
        .toInt();
}

int OfficeMessagesTest::logLines(int code) const
{
    // The tab after the code is part of the search text, so a longer code that begins with the
    // same digits is not counted.
    return int(m_server->errorLogLines().filter(u"错误代码：%1\t"_s.arg(code)).size());
}

// One more line of the code than before when the failure is logged, in the layout of the error log; none otherwise.
void OfficeMessagesTest::expectLogLine(int code, int linesBefore, bool logged) const
{
    // Counts are compared with an earlier one because the log goes on growing through the run. A
    // failed check returns from this helper only and not from the test, so callers use it as their
    // last step.
    QCOMPARE(logLines(code), linesBefore + (logged ? 1 : 0));
    if (!logged)
        return;
    // Not empty at this point: the check above found at least one line. The newest line must be
    // the one just counted, so nothing else may be logged between the failing call and this read.
    const QString line = m_server->errorLogLines().constLast();
    QVERIFY2(
        line.startsWith(u"错误代码：%1\t错误信息："_s.arg(code)) && logTime.match(line).hasMatch(), qPrintable(line));
}

// A notice to the first receiver and a short message he queued.
void OfficeMessagesTest::queueOneOfEach()
{
    // Leaves two oa_notice rows, sent by 40 to 41 under this title, and one oa_sms row with
    // operator 41. A failure in here ends the helper only; the test that called it runs on and
    // meets missing rows.
    QCOMPARE(send(u"盘点"_s, { first }), 1);
    QCOMPARE(as(first).callArray(u"OA_Mysms"_s,
                 twoArrays({ u"0"_s, u"0"_s, u"1"_s, u"您的机器已修好"_s, id(first), u"0"_s },
                     { u"13800000001"_s, u"客户"_s })),
        QStringList { QString() });
}

QString OfficeMessagesTest::rows(const QString &sql, const QVariantList &bindings)
{
    // The text follows the query's row order, so a query that can return several rows needs an
    // ORDER BY to compare reliably.
    return textOf(m_set->select(sql, bindings));
}

// Everything the two methods write, as text: equal texts mean nothing changed.
QString OfficeMessagesTest::state()
{
    // Sorted by key so that the same rows always give the same text. It includes prompted, state
    // and recdate, so a fetch or a mark read that went through shows as well as a new row. The
    // "--" line keeps the two tables' rows apart.
    return rows(u"SELECT noticeid, senderid, senddate, recerid, recdate, state, content, title, flag, referid, "
                "prompted FROM oa_notice ORDER BY noticeid"_s)
        + u"\n--\n"_s + rows(u"SELECT smsid, mobile, content, linkman, remark FROM oa_sms ORDER BY smsid"_s);
}

void OfficeMessagesTest::noticeReachesEachReceiverOnce()
{
    const QString title = u"周会"_s;
    const QString content = u"下午三点在二楼会议室开会，请准时参加。"_s;
    // One call with three receivers. The query below joins each received copy to its sender's copy
    // through referid, so a missing, extra or wrongly linked pair changes the three expected
    // lines.
    QCOMPARE(notice(noticeSender, { u"0"_s, id(noticeSender), title, content, u"3"_s, u"0"_s },
                 { id(first), id(second), id(third) }),
        plainReply());
    // Each receiver's copy, unread, and the sender's copy naming that receiver.
    QCOMPARE(rows(u"SELECT a.recerid, a.state, b.flag, b.senderid, b.recerid, CASE WHEN b.referid = a.noticeid THEN "
                  "'linked' END FROM oa_notice a JOIN oa_notice b ON a.referid = b.noticeid WHERE a.flag = 1 "
                  "ORDER BY a.recerid"_s),
        u"41|0|0|40|41|linked\n42|0|0|40|42|linked\n43|0|0|40|43|linked"_s);

    for (int receiver : { first, second, third }) {
        // Operator and receiver are both the one fetching; asking for another's notices is
        // refused, as actorIsTheSessionOperator checks.
        const QStringList fetched = notice(receiver, fetchRequest(receiver), { id(receiver) });
        // Checked before the elements are read by index, which would be out of range in a shorter
        // reply.
        QCOMPARE(fetched.size(), 7);
        QCOMPARE(fetched.mid(0, 4), QStringList({ title, content, id(noticeSender), u"王发件"_s }));
        QVERIFY2(QRegularExpression(u"^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"_s).match(fetched.at(4)).hasMatch(),
            qPrintable(fetched.at(4)));
        // The id handed out is that of the receiver's own copy, not of the sender's, since it is
        // the one he may mark read later.
        QCOMPARE(fetched.at(5), QString::number(receivedCopy(receiver, title)));
        QCOMPARE(fetched.at(6), QString());

        // Handed out once: the next poll finds nothing, though the copy stays unread until it is marked.
        QCOMPARE(notice(receiver, fetchRequest(receiver), { id(receiver) }),
            QStringList({ QString(), QString(), id(receiver), QString(), QString(), u"0"_s, u"暂无消息！"_s }));
    }
    // Six fetches have run by now and none of them set state; only marking read does.
    QCOMPARE(rows(u"SELECT count(*) FROM oa_notice WHERE flag = 1 AND state = 0"_s), u"3"_s);
    // The sender's copies are no notices for him.
    QCOMPARE(notice(noticeSender, fetchRequest(noticeSender), { id(noticeSender) }).value(6), u"暂无消息！"_s);
}

void OfficeMessagesTest::failedCallsKeepNothing_data()
{
    QTest::addColumn<int>("staffId");
    QTest::addColumn<QStringList>("master");
    QTest::addColumn<QStringList>("detail");
    QTest::addColumn<QStringList>("reply");
    // Whether the failure also writes a line with code 10019 to the error log.
    QTest::addColumn<bool>("logged");

    const QString title = u"通知"_s;
    const QString content = u"明天放假"_s;
    const QStringList failedSend = plainReply(u"发送消息失败！"_s);
    // The count is right and the bad receiver stands between two good ones, so a send that wrote
    // receiver by receiver would leave the first one's copy behind.
    QTest::newRow("unknown receiver among three")
        << noticeSender << QStringList { u"0"_s, id(noticeSender), title, content, u"3"_s, u"0"_s }
        << QStringList { id(first), u"999"_s, id(third) } << failedSend << false;
    // The count says 3 but the detail holds 2, so the two good receivers must get nothing either.
    QTest::newRow("fewer receivers than the count")
        << noticeSender << QStringList { u"0"_s, id(noticeSender), title, content, u"3"_s, u"0"_s }
        << QStringList { id(first), id(second) } << failedSend << true;
    // The text begins with a digit, so reading only its leading number would take it for 4.
    QTest::newRow("receiver that is no number")
        << noticeSender << QStringList { u"0"_s, id(noticeSender), title, content, u"2"_s, u"0"_s }
        << QStringList { id(first), u"4x"_s } << failedSend << true;
    // One character past the limit of 50, with two valid receivers, so that only the title can be
    // the cause.
    QTest::newRow("title over 50 characters")
        << noticeSender << QStringList { u"0"_s, id(noticeSender), QString(51, u'题'), content, u"2"_s, u"0"_s }
        << QStringList { id(first), id(second) } << failedSend << true;
    // One character past the limit of 500.
    QTest::newRow("content over 500 characters")
        << noticeSender << QStringList { u"0"_s, id(noticeSender), title, QString(501, u'文'), u"1"_s, u"0"_s }
        << QStringList { id(first) } << failedSend << true;
    // A failed fetch answers the request's own values with a failure text, so that no pop-up shows it.
    QTest::newRow("fetch for a receiver that is no number")
        << first << fetchRequest(first) << QStringList { u"甲"_s }
        << QStringList { QString(), QString(), id(first), QString(), QString(), u"0"_s, u"接收消息失败！"_s } << true;
    // Operation 3 is a valid number but none of the three known ones. The reply is the text a
    // refused mark read gives, and nothing is logged.
    QTest::newRow("unknown operation") << first
                                       << QStringList { u"3"_s, id(first), QString(), QString(), u"1"_s, u"0"_s }
                                       << QStringList { id(first) } << plainReply(u"保存失败！"_s) << false;
}

void OfficeMessagesTest::failedCallsKeepNothing()
{
    QFETCH(int, staffId);
    QFETCH(QStringList, master);
    QFETCH(QStringList, detail);
    QFETCH(QStringList, reply);
    QFETCH(bool, logged);

    // A waiting notice for the fetching receiver would show a fetch that took it.
    QCOMPARE(send(u"早先的通知"_s, { first }), 1);
    m_set->exec(u"UPDATE oa_notice SET prompted = 1"_s);
    // Taken after the setup, so that the earlier notice counts as part of the starting state.
    const QString before = state();
    const int lines = logLines(10019);

    // The failure comes back as an ordinary reply here, not as a remote error; the requests of
    // actorIsTheSessionOperator are the ones that raise.
    QCOMPARE(notice(staffId, master, detail), reply);
    QCOMPARE(state(), before);
    expectLogLine(10019, lines, logged);
}

void OfficeMessagesTest::readAndUnreadCopies()
{
    // Four titles, all different, because receivedCopy looks the copies up by title below.
    QCOMPARE(send(u"第一条"_s, { first }), 1);
    QCOMPARE(send(u"第二条"_s, { first }), 1);
    QCOMPARE(send(u"给张二"_s, { second }), 1);
    QCOMPARE(send(u"先在消息框里读"_s, { first }), 1);
    const int firstCopy = receivedCopy(first, u"第一条"_s);
    const int early = receivedCopy(first, u"先在消息框里读"_s);
    const int othersCopy = receivedCopy(second, u"给张二"_s);
    // The notice id goes in the master's last place, and the detail names the reader himself.
    const auto markRead = [this](int staffId, int noticeId) {
        return notice(
            staffId, { u"1"_s, id(staffId), QString(), QString(), u"1"_s, QString::number(noticeId) }, { id(staffId) });
    };

    // Read in the message box before any poll: never handed to a pop-up.
    QCOMPARE(markRead(first, early), plainReply());
    // Each poll hands out one notice, the earlier one first. The notice read before has the
    // highest key of his three, so the third poll shows that it was left out and not merely still
    // waiting.
    QCOMPARE(notice(first, fetchRequest(first), { id(first) }).value(0), u"第一条"_s);
    QCOMPARE(notice(first, fetchRequest(first), { id(first) }).value(0), u"第二条"_s);
    QCOMPARE(notice(first, fetchRequest(first), { id(first) }).value(6), u"暂无消息！"_s);

    // This copy was already handed out by a poll, which does not keep it from being marked read.
    QCOMPARE(markRead(first, firstCopy), plainReply());
    // The row reads "state|recdate"; section 1 onwards drops the state and leaves the time.
    const QString readAt
        = rows(u"SELECT state, recdate FROM oa_notice WHERE noticeid = ?"_s, { firstCopy }).section(u'|', 1);
    QVERIFY2(QRegularExpression(u"^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"_s).match(readAt).hasMatch(),
        qPrintable(readAt));
    QCOMPARE(rows(u"SELECT state FROM oa_notice WHERE noticeid = ?"_s, { firstCopy }), u"1"_s);
    // Marking again keeps the time it was first read.
    QTest::qWait(1100);
    // The stored time is compared to the second, so the wait of 1.1 seconds makes sure that a
    // rewritten time would differ from the first one.
    QCOMPARE(markRead(first, firstCopy), plainReply());
    QCOMPARE(rows(u"SELECT recdate FROM oa_notice WHERE noticeid = ?"_s, { firstCopy }), readAt);

    // Only the receiver's own copies: not another receiver's, not the sender's copy, not an unknown one.
    const QString before = state();
    // A received copy's referid is the key of the sender's copy.
    const int senderCopy = m_set->scalar(u"SELECT referid FROM oa_notice WHERE noticeid = ?"_s, { othersCopy }).toInt();
    for (int noticeId : { othersCopy, senderCopy, 99999 })
        QCOMPARE(markRead(first, noticeId), plainReply(u"保存失败！"_s));
    // Not even the sender can mark his own sent copy: only a received copy can be read.
    QCOMPARE(markRead(noticeSender, senderCopy), plainReply(u"保存失败！"_s));
    QCOMPARE(state(), before);
}

void OfficeMessagesTest::concurrentPollsShareOutTheNotices()
{
    constexpr int notices = 30;
    constexpr int pollers = 4;
    // The same receiver 30 times, which gives 30 separate copies for the pollers to divide.
    QCOMPARE(send(u"批量"_s, QList<int>(notices, first)), notices);

    // The receiver logged in on several clients, all polling at once: each copy reaches exactly one of them.
    std::vector<QStringList> fetched(pollers);
    // loggedIn counts the threads that are ready and go holds them back until all are. Without
    // this the first poller could empty the box before the others had logged in, and nothing would
    // run at the same time.
    QSemaphore loggedIn;
    QSemaphore go;
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < pollers; ++i) {
        // The index is captured by value because the loop variable moves on; the rest is captured
        // by reference and has to outlive the threads. Each thread writes only its own element of
        // fetched, which is sized beforehand and never grows, so no lock is needed.
        threads.emplace_back(QThread::create([&, i] {
            // A login of its own instead of as(), so that four connections of one staff member
            // exist and none is shared between threads.
            auto connection = m_server->login(first, u"pw%1"_s.arg(first));
            // Released before the connection is checked; otherwise one failed login would leave
            // the main thread waiting for its fourth permit for good.
            loggedIn.release();
            go.acquire();
            if (!connection)
                return;
            try {
                for (;;) {
                    const QStringList reply
                        = connection->callArray(u"OA_OPnotice"_s, twoArrays(fetchRequest(first), { id(first) }));
                    // A non-empty message ends the polling and becomes the list's last entry;
                    // until then each reply adds one notice id.
                    if (!reply.value(6).isEmpty()) {
                        fetched[i].append(reply.value(6));
                        break;
                    }
                    fetched[i].append(reply.value(5));
                }
            } catch (const RemoteError &e) {
                // The error text takes the place of the closing message, so the comparison after
                // the threads have ended fails and shows it.
                fetched[i].append(e.message());
            }
        }));
        threads.back()->start();
    }
    // Waits until all four have reported, then lets all of them go at once.
    loggedIn.acquire(pollers);
    go.release(pollers);
    // The lists may be read, and the locals the threads refer to may go out of scope, only after
    // every thread has ended.
    for (const std::unique_ptr<QThread> &thread : threads)
        thread->wait();

    QStringList ids;
    for (QStringList &poller : fetched) {
        // Removes the closing message so that only notice ids are left to merge.
        QCOMPARE(poller.takeLast(), u"暂无消息！"_s);
        ids += poller;
    }
    // Sorted as numbers to match the query's order; as text, "10" would come before "9".
    std::sort(ids.begin(), ids.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
    // A notice handed to two pollers would appear twice and a lost one not at all. Equal texts
    // therefore prove that each went out exactly once.
    QCOMPARE(ids.join(u'\n'), rows(u"SELECT noticeid FROM oa_notice WHERE flag = 1 ORDER BY noticeid"_s));
}

void OfficeMessagesTest::actorIsTheSessionOperator_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QStringList>("master");
    QTest::addColumn<QStringList>("detail");
    // Only a part of the error's text, so the message around it may change.
    QTest::addColumn<QString>("error");

    const QString notSelf = u"操作员与本会话登录的用户不符"_s;
    // Every request is made on the first receiver's session.
    QTest::newRow("notice sent in another's name")
        << "OA_OPnotice" << QStringList { u"0"_s, id(second), u"冒名"_s, u"内容"_s, u"1"_s, u"0"_s }
        << QStringList { id(third) } << notSelf;
    // The operator is right and only the receiver is another's; the next row turns this round, so
    // both places are checked separately.
    QTest::newRow("fetching another receiver's notices")
        << "OA_OPnotice" << fetchRequest(first) << QStringList { id(second) } << notSelf;
    QTest::newRow("fetching in another's name")
        << "OA_OPnotice" << fetchRequest(second) << QStringList { id(first) } << notSelf;
    // His own id comes first, so a check of only the first receiver would let the second one pass.
    QTest::newRow("another receiver further down the list")
        << "OA_OPnotice" << QStringList { u"2"_s, id(first), QString(), QString(), u"2"_s, u"0"_s }
        << QStringList { id(first), id(second) } << notSelf;
    // The notice id 1 need not exist, because the call is refused over the receiver in the detail.
    QTest::newRow("marking another receiver's copy read")
        << "OA_OPnotice" << QStringList { u"1"_s, id(first), QString(), QString(), u"1"_s, u"1"_s }
        << QStringList { id(second) } << notSelf;
    // In a short-message master the operator is the fifth element, not the second as in a notice.
    QTest::newRow("short message queued in another's name")
        << "OA_Mysms" << QStringList { u"0"_s, u"0"_s, u"1"_s, u"你好"_s, id(second), u"0"_s }
        << QStringList { u"13800000000"_s, u"客户"_s } << notSelf;
    QTest::newRow("operation that is no number")
        << "OA_OPnotice" << QStringList { u"取"_s, id(first), QString(), QString(), u"1"_s, u"0"_s }
        << QStringList { id(first) } << u"不是有效的整数"_s;
    // Five elements instead of six; the error names the missing one, counting from one.
    QTest::newRow("notice request one element short")
        << "OA_OPnotice" << QStringList { u"2"_s, id(first), QString(), QString(), u"1"_s } << QStringList { id(first) }
        << u"缺少第6项"_s;
    QTest::newRow("recipient count that is no number")
        << "OA_Mysms" << QStringList { u"0"_s, u"0"_s, u"一"_s, u"你好"_s, id(first), u"0"_s }
        << QStringList { u"13800000000"_s, u"客户"_s } << u"不是有效的整数"_s;
}

void OfficeMessagesTest::actorIsTheSessionOperator()
{
    QFETCH(QString, method);
    QFETCH(QStringList, master);
    QFETCH(QStringList, detail);
    QFETCH(QString, error);

    // Waiting notices of both receivers, which a fetch would hand out.
    QCOMPARE(send(u"等待中"_s, { first, second }), 2);
    // Taken after the two notices were sent, one for each possible victim of a wrongful fetch.
    const QString before = state();
    // The whole log is compared and not one code's count, because these refusals must leave no
    // line of any kind.
    const QStringList logBefore = m_server->errorLogLines();

    // Stays empty if the call returns normally, and then the check for the error text fails, so a
    // request that was let through cannot pass.
    QString raised;
    try {
        as(first).call(method, twoArrays(master, detail));
    } catch (const RemoteError &e) {
        raised = e.message();
    }
    QVERIFY2(raised.contains(error), qPrintable(raised));
    QCOMPARE(state(), before);
    QCOMPARE(m_server->errorLogLines(), logBefore);
}

void OfficeMessagesTest::smsQueue_data()
{
    QTest::addColumn<QStringList>("master");
    QTest::addColumn<QStringList>("detail");
    // mobile|linkman|remark|content|flag|tbid|billtype, in queue order.
    QTest::addColumn<QStringList>("queued");

    // The places are flag, related id, number of recipients, text, operator and bill kind. The
    // detail holds a number and a name for each recipient, so a count of 2 needs four entries.
    const auto master = [](int count, const QString &text) {
        return QStringList { u"0"_s, u"0"_s, QString::number(count), text, id(first), u"0"_s };
    };
    const QString one = u"13800000001"_s;
    const QString two = u"13900000002"_s;
    // The three trailing zeros are the flag, related id and bill kind that the master above sends.
    const auto row = [](const QString &number, const QString &name, const QString &remark, const QString &content) {
        return QStringList { number, name, remark, content, u"0"_s, u"0"_s, u"0"_s }.join(u'|');
    };

    const QString seventy = digits(70);
    // Exactly the length of one part, so there is no second one.
    QTest::newRow("70 characters in one part") << master(1, seventy) << QStringList { one, u"李一"_s }
                                               << QStringList { row(one, u"李一"_s, u"1/1"_s, seventy) };
    const QString seventyOne = digits(71);
    // 71 characters make parts of 70 and 1 for each recipient. All parts of the first come before
    // any of the second.
    QTest::newRow("71 characters to two recipients, recipient by recipient")
        << master(2, seventyOne) << QStringList { one, u"李一"_s, two, u"张二"_s }
        << QStringList { row(one, u"李一"_s, u"1/2"_s, seventyOne.left(70)), row(one, u"李一"_s, u"2/2"_s, u"0"_s),
               row(two, u"张二"_s, u"1/2"_s, seventyOne.left(70)), row(two, u"张二"_s, u"2/2"_s, u"0"_s) };
    const QString hundredForty = digits(140);
    // An exact multiple of 70 must not add an empty third part.
    QTest::newRow("140 characters in two full parts")
        << master(1, hundredForty) << QStringList { one, u"李一"_s }
        << QStringList { row(one, u"李一"_s, u"1/2"_s, hundredForty.left(70)),
               row(one, u"李一"_s, u"2/2"_s, hundredForty.mid(70)) };
    // 74 characters, cut into 70 and 4. Counting bytes instead of characters would cut much
    // earlier.
    const QString chinese = QString(70, u'修') + u"理完成了"_s;
    QTest::newRow("a Chinese character counts one") << master(1, chinese) << QStringList { one, u"李一"_s }
                                                    << QStringList { row(one, u"李一"_s, u"1/2"_s, QString(70, u'修')),
                                                           row(one, u"李一"_s, u"2/2"_s, u"理完成了"_s) };
    // A character outside the basic plane takes two units; its halves stay in one part.
    const QString emoji = QString(69, u'a') + u"😀b"_s;
    // 69 letters, a pair of two units and a "b" make 72 units. A cut after 70 would split the
    // pair, so the first part stops at 69 and the second holds the remaining 3 units.
    QTest::newRow("a character of two units at the cut")
        << master(1, emoji) << QStringList { one, u"李一"_s }
        << QStringList { row(one, u"李一"_s, u"1/2"_s, QString(69, u'a')), row(one, u"李一"_s, u"2/2"_s, u"😀b"_s) };
    // The quotes must reach the table unchanged, in the name as well as in the text.
    QTest::newRow("quotes and SQL stored as sent")
        << master(1, u"O'Brien 您好'); DELETE FROM oa_sms; --"_s) << QStringList { one, u"O'Brien"_s }
        << QStringList { row(one, u"O'Brien"_s, u"1/1"_s, u"O'Brien 您好'); DELETE FROM oa_sms; --"_s) };
    // Both values are exactly at their limits; smsRefusals has 21 and 51 characters, which are
    // refused.
    QTest::newRow("number of 20 and name of 50 characters")
        << master(1, u"好"_s) << QStringList { digits(20), QString(50, u'名') }
        << QStringList { row(digits(20), QString(50, u'名'), u"1/1"_s, u"好"_s) };
    // Written out without the two helpers because they fix these three values at 0. Three
    // different values show that none lands in another's column.
    QTest::newRow("flag, related id and bill kind passed on")
        << QStringList { u"1"_s, u"77"_s, u"1"_s, u"上门时间已确认"_s, id(first), u"3"_s }
        << QStringList { one, u"客户"_s }
        << QStringList { QStringList { one, u"客户"_s, u"1/1"_s, u"上门时间已确认"_s, u"1"_s, u"77"_s, u"3"_s }.join(
               u'|') };
    // More rows than one statement writes: still recipient by recipient, part by part.
    QStringList many;
    QStringList manyQueued;
    // 150 characters give parts of 70, 70 and 10, so 300 recipients make 900 rows.
    const QString hundredFifty = digits(150);
    for (int i = 0; i < 300; ++i) {
        // The index is padded to eight digits, so 7 gives "13900000007". Every recipient is
        // different and a swapped pair would show.
        const QString number = u"139%1"_s.arg(i, 8, 10, QChar(u'0'));
        const QString name = u"客户%1"_s.arg(i);
        many << number << name;
        manyQueued << row(number, name, u"1/3"_s, hundredFifty.left(70))
                   << row(number, name, u"2/3"_s, hundredFifty.mid(70, 70))
                   << row(number, name, u"3/3"_s, hundredFifty.mid(140));
    }
    QTest::newRow("900 parts to 300 recipients") << master(300, hundredFifty) << many << manyQueued;
    // No text means no parts, even with two valid recipients, and the call still succeeds.
    QTest::newRow("empty text queues nothing")
        << master(2, QString()) << QStringList { one, u"李一"_s, two, u"张二"_s } << QStringList();
    QTest::newRow("no recipients") << master(0, u"你好"_s) << QStringList() << QStringList();
}

void OfficeMessagesTest::smsQueue()
{
    QFETCH(QStringList, master);
    QFETCH(QStringList, detail);
    QFETCH(QStringList, queued);

    // Success is an array with a single empty text, unlike the seven elements of a notice reply.
    QCOMPARE(as(first).callArray(u"OA_Mysms"_s, twoArrays(master, detail)), QStringList { QString() });
    // Sorting by key gives the order in which the rows were queued. An empty expected list joins
    // to an empty text, which is also what no rows give.
    QCOMPARE(rows(u"SELECT mobile, linkman, remark, content, flag, tbid, billtype FROM oa_sms ORDER BY smsid"_s),
        queued.join(u'\n'));
    // DISTINCT folds all rows into one line, so this holds only if every part carries the same
    // operator and state. With nothing queued there would be no line to compare.
    if (!queued.isEmpty())
        QCOMPARE(rows(u"SELECT DISTINCT opid, billstate FROM oa_sms"_s), u"41|0"_s);
}

void OfficeMessagesTest::smsRefusals_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("detail");
    QTest::addColumn<QString>("reply");
    // True for a detail that does not fit the count, which writes a line with code 10028; false
    // for values the user can correct, which only get a message.
    QTest::addColumn<bool>("logged");

    const QString one = u"13800000001"_s;
    // Two spaces count as blank. The first recipient is valid in every row of this table, so a
    // partly written queue would show.
    QTest::newRow("blank number of the second recipient")
        << 2 << QStringList { one, u"李一"_s, u"  "_s, u"张二"_s } << u"目标号码不能为空，请重新输入！"_s << false;
    QStringList many;
    // 299 good recipients before the bad one, at two parts each, make 598 rows that must not stay
    // behind.
    for (int i = 0; i < 299; ++i)
        many << one << u"李%1"_s.arg(i);
    QTest::newRow("blank number of the last of 300 recipients")
        << 300 << (many + QStringList { QString(), u"张二"_s }) << u"目标号码不能为空，请重新输入！"_s << false;
    QTest::newRow("number over 20 characters")
        << 2 << QStringList { one, u"李一"_s, digits(21), u"张二"_s } << u"目标号码太长，请重新输入！"_s << false;
    QTest::newRow("name over 50 characters")
        << 2 << QStringList { one, u"李一"_s, one, QString(51, u'名') } << u"接收人太长，请重新输入！"_s << false;
    // Three entries where two recipients need four.
    QTest::newRow("second recipient's name missing")
        << 2 << QStringList { one, u"李一"_s, one } << u"发送短信失败！"_s << true;
    // The count asks for six entries and the detail has four, all of them valid.
    QTest::newRow("more recipients than pairs")
        << 3 << QStringList { one, u"李一"_s, one, u"张二"_s } << u"发送短信失败！"_s << true;
}

void OfficeMessagesTest::smsRefusals()
{
    QFETCH(int, count);
    QFETCH(QStringList, detail);
    QFETCH(QString, reply);
    QFETCH(bool, logged);

    const int lines = logLines(10028);
    // The text makes two parts per recipient, so queueing the first one alone would already leave
    // two rows.
    const QStringList master { u"0"_s, u"0"_s, QString::number(count), digits(71), id(first), u"0"_s };
    QCOMPARE(as(first).callArray(u"OA_Mysms"_s, twoArrays(master, detail)), QStringList { reply });
    // The first recipient's parts went with the rest.
    QCOMPARE(rows(u"SELECT count(*) FROM oa_sms"_s), u"0"_s);
    expectLogLine(10028, lines, logged);
}

void OfficeMessagesTest::genericReads_data()
{
    QTest::addColumn<int>("staffId");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("condition");
    // Empty means that the read returns no rows; it is not refused with an error.
    QTest::addColumn<QString>("expected");

    // The message box as it opens (today's received copies) and its sent-copy folder.
    const QString inbox = u"(flag=1 and recerid=41 and convert(nvarchar(20),a.senddate,23)=convert(nvarchar(20),"
                          "getdate(),23))"_s;
    // Compares the month, where the message box compares the whole day.
    const QString outbox = u"(flag=0 and senderid=40 and Month(senddate)=Month(getdate()))"_s;
    // The only row that expects data. It also shows that the notice the others fail to see is
    // really there.
    QTest::newRow("sent folder of its sender") << noticeSender << "v_oa_notice a"
                                               << "by_sender,by_recer,state,title" << outbox << u"王发件|李一|0|盘点"_s;
    // The clerk's right opens the list, but the condition asks for rows received by 41, and he is
    // not 41.
    QTest::newRow("another's message box, by a clerk with its right")
        << messageClerk << "v_oa_notice a"
        << "by_sender,by_recer,by_recercode,title" << inbox << QString();
    QTest::newRow("another's sent folder, by the administrator") << administrator << "v_oa_notice a"
                                                                 << "title" << outbox << QString();
    // These are his own notices, yet without the right to browse them the list gives him nothing.
    QTest::newRow("message box without its right") << first << "v_oa_notice a"
                                                   << "title" << inbox << QString();
    QTest::newRow("notice table itself") << administrator << "oa_notice"
                                         << "title" << QString() << QString();
    // The outbox is the sender's own: a clerk with the list's right reads no one else's queued messages, through the
    // list or the queue itself.
    QTest::newRow("another's outbox, by a clerk with the list's right")
        << messageClerk << "v_oa_sms a"
        << "mobile,remark,by_op"
        << "(opid=41  and convert(nvarchar,a.createdate,23)=convert(nvarchar,getdate(),23))" << QString();
    // The condition is true for every row, so an empty answer cannot come from the condition
    // itself.
    QTest::newRow("another's queue rows, by a clerk with the list's right") << messageClerk << "oa_sms"
                                                                            << "mobile,content"
                                                                            << "opid=41 or 1=1" << QString();
    // The queued message is his own; what he lacks is the right to the list.
    QTest::newRow("short-message list without its right") << first << "v_oa_sms a"
                                                          << "mobile"
                                                          << "(opid=41)" << QString();
}

void OfficeMessagesTest::genericReads()
{
    QFETCH(int, staffId);
    QFETCH(QString, table);
    QFETCH(QString, fields);
    QFETCH(QString, condition);
    QFETCH(QString, expected);

    // Has to run before the read: with empty tables, the rows that expect nothing would pass
    // without testing anything.
    queueOneOfEach();
    QCOMPARE(
        textOf(as(staffId).callDataSet(u"AA_GetDataSet"_s, args({ u"0"_s, table, fields, u""_s, u"1"_s, condition }))),
        expected);
}

void OfficeMessagesTest::genericWritesRefused_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QStringList>("request");

    QTest::newRow("notice inserted directly")
        << "AA_Insert1"
        << QStringList { u"oa_notice"_s, u"senderid,senddate,recerid,flag,title"_s,
               u"1,'2024-01-01 08:00:00',41,1,'假消息'"_s, QString(), u"消息"_s, u"noticeid"_s };
    // The first condition matches every notice, so an update that got through would change rows
    // and show in state().
    QTest::newRow("notices marked read directly")
        << "AA_Update1"
        << QStringList { u"oa_notice"_s, u"state=1"_s, u"noticeid>0"_s, u"noticeid<0"_s, u"recerid=41"_s };
    QTest::newRow("notices deleted") << "AA_Delete1" << QStringList { u"oa_notice"_s, u"noticeid>0"_s };
    QTest::newRow("short message queued directly")
        << "AA_Insert1"
        << QStringList { u"oa_sms"_s, u"mobile,content,billstate"_s, u"'13800000009','假短信',0"_s, QString(),
               u"短信"_s, u"smsid"_s };
    // Like the notice update, its condition covers the whole queue.
    QTest::newRow("queue marked sent") << "AA_Update1"
                                       << QStringList { u"oa_sms"_s, u"billstate=1"_s, u"smsid>0"_s, u"smsid<0"_s,
                                              u"smsid>0"_s };
}

void OfficeMessagesTest::genericWritesRefused()
{
    QFETCH(QString, method);
    QFETCH(QStringList, request);

    queueOneOfEach();
    // Needs the two messages in place, since an update or a delete on empty tables would leave no
    // trace.
    const QString before = state();

    // Not even an administrator writes them other than through their methods.
    const QStringList reply = as(administrator).callArray(method, args(request));
    // Only the beginning is compared; what follows it may differ between methods.
    QVERIFY2(reply.value(0).startsWith(u"操作被阻止！"_s), qPrintable(reply.value(0)));
    QCOMPARE(state(), before);
}

// 短信查询's 删除 takes a message off the queue by its key, for the holders of its right (2100805) only, and only
// of the rows its list shows him: his own queued messages and the received ones, never another operator's queue.
void OfficeMessagesTest::smsDeletedWithItsRight_data()
{
    QTest::addColumn<int>("staffId");
    QTest::addColumn<QString>("condition"); // "<first>", "<own>" and "<received>" stand for those rows' keys
    QTest::addColumn<QString>("refusal"); // empty: deleted
    QTest::addColumn<QString>("left"); // the queue's rows afterwards, by their contents

    // Listed in the order of the keys: own 900, received 901, then the message queued by the first
    // staff member, whose key comes after them.
    const QString all = u"自己的|收到的|别人的"_s;
    const QString readable = u"不能删除您无权查看的数据！"_s;
    QTest::newRow("own queued message") << second << u"smsid=<own>"_s << QString() << u"收到的|别人的"_s;
    QTest::newRow("received message") << second << u"smsid=<received>"_s << QString() << u"自己的|别人的"_s;
    QTest::newRow("another's by key") << second << u"smsid=<first>"_s << readable << all;
    // One row out of reach refuses the whole delete, so his own message stays too.
    QTest::newRow("another's beside his own") << second << u"smsid=<own> or smsid=<first>"_s << readable << all;
    QTest::newRow("every row") << second << u"1=1"_s << readable << all;
    QTest::newRow("another's, by the administrator") << administrator << u"smsid=<first>"_s << readable << all;
    // The clerk may see the list but has no right to delete. This text is the general beginning of
    // a refusal, so no particular reason is checked.
    QTest::newRow("without the right") << messageClerk << u"smsid=<received>"_s << u"操作被阻止！"_s << all;
}

void OfficeMessagesTest::smsDeletedWithItsRight()
{
    QFETCH(int, staffId);
    QFETCH(QString, condition);
    QFETCH(QString, refusal);
    QFETCH(QString, left);

    queueOneOfEach();
    // Must come before the insert: it has no condition and may only meet the one message just
    // queued.
    m_set->exec(u"UPDATE oa_sms SET content = '别人的'"_s);
    // Fixed keys let the conditions name these rows. The received message has no operator, which
    // sets it apart from anyone's queue.
    m_set->exec(u"INSERT INTO oa_sms (smsid, mobile, content, billstate, opid) VALUES (900, '13800000002', '自己的', "
                "0, ?), (901, '13800000003', '收到的', 3, NULL)"_s,
        { second });
    // The queued message's key is generated, so it is looked up, while the other two are known. A
    // placeholder that does not occur in the condition is passed over.
    condition.replace(u"<first>"_s, rows(u"SELECT smsid FROM oa_sms WHERE opid = ?"_s, { first }))
        .replace(u"<own>"_s, u"900"_s)
        .replace(u"<received>"_s, u"901"_s);
    const QString before = state();
    const QString reply = as(staffId).callArray(u"AA_Delete1"_s, args({ u"oa_sms"_s, condition })).value(0);
    if (refusal.isEmpty())
        QCOMPARE(reply, QString());
    else
        QVERIFY2(reply.startsWith(u"操作被阻止！"_s) && reply.contains(refusal), qPrintable(reply));
    // Joined with "|" to match the way the data rows write the remaining contents.
    QCOMPARE(rows(u"SELECT content FROM oa_sms ORDER BY smsid"_s).replace(u'\n', u'|'), left);
    if (!refusal.isEmpty())
        QCOMPARE(state(), before);
}

// The .moc include below belongs to this class: with Q_OBJECT inside a .cpp file, the generated
// meta-object code has to be compiled here, and Qt Test finds the slots through it.
VELTRA_TEST_CLASS(OfficeMessagesTest)
#include "tst_officemessages.moc"
