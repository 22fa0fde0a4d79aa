// What one logged-in operator can hold of the server, tried from outside as a hostile client through a real veltrahub
// process: logged-in connections, idle ones, the worker threads and the error log. Under every load the
// administrator still logs in and reads while the load is held.

#include "HostileClientSupport.h"
#include "TestRegistry.h"
#include "WireProtocol.h"

#include <QTest>

#include <vector>

using namespace Qt::Literals::StringLiterals;
using namespace HostileClientSupport;

namespace {
constexpr int limitedClerk = 20;
constexpr int firstOtherClerk = 21;

// A server with these [Server] settings and clerks `limitedClerk`, `firstOtherClerk`... (`clerks` of them) in no rights
// group.
std::unique_ptr<ServerProcess> serverWithClerks(const QVariantMap &settings, int clerks, QString *error)
{
    auto server = std::make_unique<ServerProcess>();
    server->setServerSettings(settings);
    if (!server->start(ServerProcess::defaultProgram(), error))
        return nullptr;
    Database set;
    set.open(server->sampleAccountSet());
    for (int i = 0; i < clerks; ++i)
        StaffSessions::addStaff(set, limitedClerk + i, u"文员%1"_s.arg(i));
    return server;
}

// A read of the account set's settings, which every operator may read, that runs until its statement's time limit
// (see fiveFoldJoin) over `settingRows` rows of settings.
constexpr int settingRows = 300;
QByteArray endlessSettingsRead(int id)
{
    return Wire::encodeFrame(Wire::request(id, u"TServerMethods1.AA_GetRowsPages"_s,
        args({ u"2"_s, fiveFoldJoin(u"xt_accountset"_s), u"a.accountsetid"_s, u"a.accountsetid"_s, u"1"_s,
            fiveFoldNeverTrue(u"accountsetid"_s) })));
}

// A fragment the translator refuses, different for each `i`.
QJsonArray refusedRead(int i)
{
    return args({ u"0"_s, u"aa_department"_s, u"name"_s, u"name"_s, u"1"_s, u"no_such_column='%1'"_s.arg(i) });
}
}

class OperatorLimitsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loginsOverTheLimits_data();
    void loginsOverTheLimits();
    void idleLoggedInConnectionsClose();
    void slowReadsOfOneOperator();
    void repeatedDuplicateCodes();
    void oneOperatorsShareOfTheLog();
};

void OperatorLimitsTest::loginsOverTheLimits_data()
{
    QTest::addColumn<int>("perOperator");
    QTest::addColumn<int>("perAddress");
    QTest::addColumn<int>("clerks");
    QTest::addColumn<int>("held");
    QTest::addColumn<QString>("refusal");

    // 12 places, 2 of them kept for administrators; each clerk tries to log in 8 times.
    QTest::newRow("one clerk's logins") << 3 << 100 << 1 << 3 << "该操作员同时登录的连接数已达上限（3）";
    QTest::newRow("logins of one address") << 100 << 4 << 3 << 4 << "本机地址同时登录的连接数已达上限（4）";
    QTest::newRow("every place but the administrators'") << 100 << 100 << 3 << 10 << "服务器连接数已达上限（12）";
}

void OperatorLimitsTest::loginsOverTheLimits()
{
    QFETCH(int, perOperator);
    QFETCH(int, perAddress);
    QFETCH(int, clerks);
    QFETCH(int, held);
    QFETCH(QString, refusal);

    QString reason;
    if (!TestBackend::available(&reason))
        QSKIP(qPrintable(reason));
    const auto server = serverWithClerks(
        { { u"MaxConnections"_s, 12 }, { u"AdministratorConnections"_s, 2 },
            { u"MaxSessionsPerOperator"_s, perOperator }, { u"MaxSessionsPerAddress"_s, perAddress } },
        clerks, &reason);
    QVERIFY2(server, qPrintable(reason));
    std::vector<std::unique_ptr<RemoteConnection>> sessions;
    QStringList refusals;
    for (int i = 0; i < clerks * 8; ++i) {
        const int staffId = limitedClerk + i % clerks;
        try {
            if (auto session = server->login(staffId, StaffSessions::passwordOf(staffId)))
                sessions.push_back(std::move(session));
        } catch (const RemoteError &e) {
            refusals << e.message();
        }
    }
    QCOMPARE(qsizetype(sessions.size()), qsizetype(held));
    QVERIFY2(
        !refusals.isEmpty() && refusals.filter(refusal).size() == refusals.size(), qPrintable(refusals.join(u'|')));
    // While the clerks hold their sessions, the administrator gets in, and their sessions still work.
    const QString failure = administratorServed(*server, 10000);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    for (const auto &session : sessions)
        QCOMPARE(session->call(u"EchoString"_s, { u"held"_s }).toString(), u"held"_s);
}

void OperatorLimitsTest::idleLoggedInConnectionsClose()
{
    QString reason;
    if (!TestBackend::available(&reason))
        QSKIP(qPrintable(reason));
    const auto server = serverWithClerks({ { u"IdleTimeout"_s, 2 } }, 1, &reason);
    QVERIFY2(server, qPrintable(reason));
    auto idle = server->login(limitedClerk, StaffSessions::passwordOf(limitedClerk));
    auto working = server->login(limitedClerk, StaffSessions::passwordOf(limitedClerk));
    QVERIFY(idle && working);
    // One that asks something every half second stays, longer than the time-out.
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(working->call(u"EchoString"_s, { u"busy"_s }).toString(), u"busy"_s);
        QTest::qWait(500);
    }
    const QString error = closingError(*idle, 10000);
    QVERIFY2(error.contains(u"秒内没有请求"_s), qPrintable(error));
    QCOMPARE(working->call(u"EchoString"_s, { u"still"_s }).toString(), u"still"_s);
}

void OperatorLimitsTest::slowReadsOfOneOperator()
{
    // A clerk keeps every connection he may open busy with a read that runs for minutes: he gets his share of
    // the workers, and the administrator's login and read are served meanwhile.
    constexpr int workers = 4;
    constexpr int readers = 6;
    QString reason;
    if (!TestBackend::available(&reason))
        QSKIP(qPrintable(reason));
    const auto server
        = serverWithClerks({ { u"WorkerThreads"_s, workers }, { u"StatementTimeout"_s, 300 } }, 1, &reason);
    QVERIFY2(server, qPrintable(reason));
    insertNumberedRows(*server, u"xt_accountset"_s, u"accountsetid, cfgkey, name"_s,
        u"1000 + i, 'filler' || i, 'filler' || i"_s, settingRows);
    std::vector<std::unique_ptr<RemoteConnection>> load;
    for (int i = 0; i < readers; ++i) {
        load.push_back(server->login(limitedClerk, StaffSessions::passwordOf(limitedClerk)));
        QVERIFY(load.back());
    }
    for (int i = 0; i < readers; ++i)
        load.at(i)->sendRaw(endlessSettingsRead(i + 1));
    // The reads have reached the server; none of them is answered while the administrator is served.
    QTest::qWait(500);
    const QString failure = administratorServed(*server, 30000);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    for (const auto &reader : load) {
        reader->setTimeout(10);
        QVERIFY_THROWS_EXCEPTION(RemoteError, reader->readReply());
    }
}

void OperatorLimitsTest::repeatedDuplicateCodes()
{
    // A clerk who may add departments sends a duplicate name again and again. It is the request's fault: the
    // same refusal is written once and counted, and different ones are rationed like refused fragments.
    QString reason;
    if (!TestBackend::available(&reason))
        QSKIP(qPrintable(reason));
    const auto server = serverWithClerks({}, 1, &reason);
    QVERIFY2(server, qPrintable(reason));
    {
        Database set;
        set.open(server->sampleAccountSet());
        set.exec(u"INSERT INTO xt_authority (authorityid, name, sysflag) VALUES (30, '部门文员组', 0)"_s);
        set.exec(u"INSERT INTO xt_authoritydetail (authoritydetailid, authorityid, tablecode) "
                 "VALUES (300, 30, '0100203')"_s);
        set.exec(u"INSERT INTO aa_staffauthority (staffauthorityid, staffid, authorityid) VALUES (300, ?, 30)"_s,
            { limitedClerk });
    }
    auto session = server->login(limitedClerk, StaffSessions::passwordOf(limitedClerk));
    QVERIFY(session);
    auto insert = [&](const QString &remark) {
        return session->callArray(u"AA_Insert1"_s,
            args({ u"aa_department"_s, u"name,remark"_s, u"'重复部门','%1'"_s.arg(remark), u""_s, u""_s,
                u"departmentid"_s }));
    };
    QCOMPARE(insert(QString()).value(0), QString());
    const qsizetype before = server->errorLogLines().size();
    for (int i = 0; i < 50; ++i)
        QCOMPARE(insert(QString()).value(0), u"保存失败！"_s);
    QCOMPARE(server->errorLogLines().size(), before + 1);
    for (int i = 0; i < 50; ++i)
        QCOMPARE(insert(u"备注%1"_s.arg(i)).value(0), u"保存失败！"_s);
    const QStringList lines = server->errorLogLines().mid(before);
    QVERIFY2(lines.size() <= 1 + 1 + 20 + 1, qPrintable(QString::number(lines.size())));
    QCOMPARE(lines.value(1).left(lines.value(1).indexOf(u'\t')), u"上一行又出现 49 次"_s);
}

void OperatorLimitsTest::oneOperatorsShareOfTheLog()
{
    // A clerk whose refusals are all logged (a large burst) fills no more than his share of the day's file;
    // another clerk's lines are still written.
    constexpr qint64 limit = 64 * 1024;
    QString reason;
    if (!TestBackend::available(&reason))
        QSKIP(qPrintable(reason));
    const auto server = serverWithClerks(
        { { u"ErrorLogDayBytes"_s, limit }, { u"ErrorLogRefusalBurst"_s, 100000 }, { u"ErrorLogOperatorShare"_s, 10 } },
        2, &reason);
    QVERIFY2(server, qPrintable(reason));
    StaffSessions sessions(*server);
    for (int i = 0; i < 200; ++i)
        sessions.as(limitedClerk).call(u"AA_GetDataSet"_s, refusedRead(i));
    const QStringList lines = server->errorLogLines();
    QVERIFY2(lines.last().startsWith(u"操作员（编号 %1）的错误日志已达到当日份额"_s.arg(limitedClerk)),
        qPrintable(lines.last()));
    qint64 clerksBytes = 0;
    for (const QString &line : lines.filter(u"no_such_column"_s))
        clerksBytes += 2 + 2 * line.size();
    QVERIFY2(clerksBytes <= limit / 10, qPrintable(QString::number(clerksBytes)));
    sessions.as(firstOtherClerk).call(u"AA_GetDataSet"_s, refusedRead(0));
    QCOMPARE(server->errorLogLines().size(), lines.size() + 1);
    // The administrator gets in, and a real error of his is written.
    const QString failure = administratorServed(*server, 10000);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    sessions.as(1).call(u"AA_SndFile"_s,
        { QJsonArray::fromStringList({ u"2"_s, u"0"_s, u"40"_s, u"0"_s, u"a.jpg"_s, u"1"_s }),
            QJsonArray { u"%%% no base64 %%%"_s } });
    QVERIFY2(server->errorLogLines().last().contains(u"10022"_s), qPrintable(server->errorLogLines().last()));
}

VELTRA_TEST_CLASS(OperatorLimitsTest)
#include "tst_operatorlimits.moc"
