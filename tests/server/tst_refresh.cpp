// The refresh operations of an account set through a real veltrahub process: views, key counters, spell codes and
// the promotion-visit date; failures that roll back, requests refused before anything runs, and reads that a long
// spell-code refresh does not hold up.

#include "FixtureStaff.h"
#include "PasswordHash.h"
#include "RightsVocabulary.h"
#include "ServerFixture.h"
#include "TestRegistry.h"
#include "WireProtocol.h"

#include <QDate>
#include <QDeadlineTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

#include <map>

using namespace Qt::Literals::StringLiterals;

namespace {
// Staff of the fixture besides the administrator: one in a group holding 2301202, which hides the 工具 menu with
// the refresh commands, and a clerk in no group.
constexpr int toolsHidden = 30;
// Signs in as the reader while a long refresh runs, and lends its id to requests sent from the
// administrator's session.
constexpr int refreshClerk = 31;

// The whole reply to a refresh that broke off. The reason is not in it; the tests look for that in
// the error log.
const QString failed = u"刷新失败！"_s;
// Only the start of a log line, because a database's own error text differs between SQLite and
// PostgreSQL. Rows with a known reason append it.
const QString loggedFailure = u"错误代码：10030\t错误信息："_s;

QString today()
{
    return QDate::currentDate().toString(Qt::ISODate);
}

// Used both for the hash stored in aa_staff and for the login in as(), so the two cannot drift
// apart. Staff 31 gets pw31.
QString password(int staffId)
{
    return staffId == administrator ? u"admin"_s : u"pw%1"_s.arg(staffId);
}

// A date long past: a refresh that runs must change it, and one that is refused or rolled back
// must leave it standing.
const QStringList outdatedPromotionDate
    = { u"UPDATE xt_accountset SET cfgvalues = '2020-01-01' WHERE cfgkey = 'run_pt_date'"_s };
}

class RefreshTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void refreshes_data();
    void refreshes();
    void failuresRollBack_data();
    void failuresRollBack();
    void refusedRequests_data();
    void refusedRequests();
    void readsGoOnDuringSpellCodeRefresh();

private:
    // Logs in at the first request for a staff id and keeps the session for the later cases. The
    // reference stays good while other staff log in, since the map holds pointers.
    RemoteConnection &as(int staffId);
    void execAll(const QStringList &statements);
    QString state(const QStringList &queries);
    void failUpdatesOf(const QString &table, const QString &condition);
    static bool writerBusy(Database &probe, int lockedGoods);

    // The server is declared before the connections that depend on it, so it is also destroyed
    // after them.
    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<Database> m_set;
    std::map<int, std::unique_ptr<RemoteConnection>> m_sessions;
    QStringList m_undo; // takes away what a test case added to the account set
};

void RefreshTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    // A direct connection to the account set the server works on. The tests prepare and check rows
    // here without passing through the server's own rights and requests.
    m_set = std::make_unique<Database>();
    m_set->open(m_server->sampleAccountSet());
    Database &db = *m_set;
    // Id, name and useflag; namecode is left out. Staff 32, with useflag 1, is the row that tells
    // the declared staff view from the altered one. The surname of staff 33 is read zhai here, so
    // the name must give zjg.
    const QList<QVariantList> staff = {
        { toolsHidden, u"工具隐藏员"_s, 0 },
        { refreshClerk, u"普通员工"_s, 0 },
        { 32, u"离职员工"_s, 1 },
        { 33, u"翟建国"_s, 0 },
    };
    for (const QVariantList &row : staff) {
        db.exec(
            u"INSERT INTO aa_staff (staffid, tablecode, name, loginpwd, useflag, idlemin) VALUES (?, ?, ?, ?, ?, 0)"_s,
            { row.at(0), u"T%1"_s.arg(row.at(0).toInt()), row.at(1), PasswordHash::hash(password(row.at(0).toInt())),
                row.at(2) });
    }
    // Belonging to a group that holds 2301202 takes the menu away, so the right works as a
    // restriction: staff 31, in no group, is not restricted by it.
    db.exec(u"INSERT INTO xt_authority (authorityid, name, sysflag) VALUES (40, '工具隐藏组', 0)"_s);
    db.exec(
        u"INSERT INTO xt_authoritydetail (authoritydetailid, authorityid, tablecode) VALUES (400, 40, '2301202')"_s);
    db.exec(u"INSERT INTO aa_staffauthority (staffauthorityid, staffid, authorityid) VALUES (400, ?, 40)"_s,
        { toolsHidden });
    // The ids are given outright and do not pass through xt_tablekey. The highest ones return as
    // expected counters: 5 for departments and 12 for brands.
    db.exec(u"INSERT INTO aa_department (departmentid, name) VALUES (3, '财务部'), (5, '售后服务部')"_s);
    db.exec(u"INSERT INTO aa_brand (brandid, name) VALUES (12, '海尔')"_s);
    // The stored code takes 重 as zhong and 长 as zhang. In this name they are chong and chang, so
    // the refresh must turn zqzaqc into cqcaqc.
    db.exec(u"INSERT INTO aa_company (companyid, tablecode, name, namecode, customer) "
            "VALUES (7, 'KH7', '重庆长安汽车', 'zqzaqc', 1)"_s);
    db.exec(u"INSERT INTO aa_goodstype (goodstypeid, name, levelcode) VALUES (3, '中央空调', '001')"_s);
    // The second name is nothing but brackets, which leaves no letter or digit to build a code
    // from.
    db.exec(u"INSERT INTO aa_goods (goodsid, tablecode, name) VALUES (1, 'SP1', '海尔空调KFR-35GW'), "
            "(2, 'SP2', '（）')"_s);
}

void RefreshTest::cleanupTestCase()
{
    // Sessions and the direct connection are closed while the server still runs; the server goes
    // last.
    m_sessions.clear();
    m_set.reset();
    m_server.reset();
}

void RefreshTest::cleanup()
{
    // Qt Test calls this after each data row, failed ones included, so a refusing trigger cannot
    // reach the next case. What the setup statements changed stays; each case first puts the rows
    // it needs into shape.
    execAll(m_undo);
    m_undo.clear();
}

RemoteConnection &RefreshTest::as(int staffId)
{
    // The lookup creates an empty entry for a new id, and the reference lets the login below fill
    // that same entry.
    std::unique_ptr<RemoteConnection> &session = m_sessions[staffId];
    if (!session) {
        session = m_server->login(staffId, password(staffId));
        // A reference cannot say that there is no session, so a failed login ends the whole run.
        if (!session)
            qFatal("staff %d cannot log in", staffId);
    }
    return *session;
}

void RefreshTest::execAll(const QStringList &statements)
{
    for (const QString &statement : statements)
        m_set->exec(statement);
}

// The rows of the queries as text: equal texts mean nothing changed.
QString RefreshTest::state(const QStringList &queries)
{
    // Each value is closed by a bar and each row by a line break, so 1 and 23 do not read like 12
    // and 3. NULL and empty text look the same. Row order counts, so queries with several rows
    // should sort them.
    QString text;
    for (const QString &query : queries) {
        const DataSet rows = m_set->select(query);
        for (int row = 0; row < rows.rowCount(); ++row) {
            for (const QVariant &value : rows.row(row))
                text += value.toString() + u'|';
            text += u'\n';
        }
    }
    return text;
}

// Makes the database itself refuse an update of the table's rows that meet the condition.
void RefreshTest::failUpdatesOf(const QString &table, const QString &condition)
{
    // The condition names the new row as NEW, which both dialects understand. On SQLite, ABORT
    // undoes only the failing statement and keeps the transaction open, so the earlier writes
    // vanish only if the server rolls them back.
    if (m_set->dialect() == SqlDialect::SQLite) {
        m_set->exec(u"CREATE TRIGGER tt_refusal AFTER UPDATE ON %1 WHEN %2 "
                    "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END"_s.arg(table, condition));
        m_undo << u"DROP TRIGGER tt_refusal"_s;
        return;
    }
    // PostgreSQL wants the trigger's body in a function of its own. The undo list drops the
    // trigger only, so the function may remain from an earlier case and is replaced.
    m_set->exec(u"CREATE OR REPLACE FUNCTION tt_refusal() RETURNS trigger LANGUAGE plpgsql "
                "AS $$ BEGIN RAISE EXCEPTION 'refused by the test'; END $$"_s);
    m_set->exec(
        u"CREATE TRIGGER tt_refusal AFTER UPDATE ON %1 FOR EACH ROW WHEN (%2) EXECUTE FUNCTION tt_refusal()"_s.arg(
            table, condition));
    m_undo << u"DROP TRIGGER tt_refusal ON %1"_s.arg(table);
}

void RefreshTest::refreshes_data()
{
    // Flag 0 rebuilds the views, 1 the key counters, 2 the spell codes, and 3 moves the
    // promotion-visit date.
    QTest::addColumn<int>("flag");
    QTest::addColumn<int>("staff");
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("expected");

    // No row needs to match: selecting from a view that is still missing would be an error, so a
    // count of 0 already shows that it exists.
    QTest::newRow("views: a dropped view is back") << 0 << administrator << QStringList { u"DROP VIEW v_aa_oplog"_s }
                                                   << u"SELECT count(*) FROM v_aa_oplog WHERE logid < 0"_s << u"0"_s;
    // The replacement lists every staff row and would count 1 for staff 32. The declared view
    // leaves that row out, so 0 shows that the definition was restored, not merely that some view
    // has the name.
    QTest::newRow("views: a changed view is as declared again")
        << 0 << administrator
        << QStringList { u"DROP VIEW v_aa_staff_select1"_s,
               u"CREATE VIEW v_aa_staff_select1 AS SELECT staffid FROM aa_staff"_s }
        << u"SELECT count(*) FROM v_aa_staff_select1 WHERE staffid = 32"_s << u"0"_s;

    const QString counterOf = u"SELECT lastkey FROM xt_tablekey WHERE tbname = '%1'"_s;
    // The counter stands at 2 while the highest department id is 5, so it must rise to 5.
    QTest::newRow("table keys: a counter behind its table is raised")
        << 1 << administrator
        << QStringList { u"DELETE FROM xt_tablekey WHERE tbname = 'aa_department'"_s,
               u"INSERT INTO xt_tablekey (tbname, lastkey) VALUES ('aa_department', 2)"_s }
        << counterOf.arg(u"aa_department") << u"5"_s;
    QTest::newRow("table keys: a missing counter is made")
        << 1 << administrator << QStringList { u"DELETE FROM xt_tablekey WHERE tbname = 'aa_brand'"_s }
        << counterOf.arg(u"aa_brand") << u"12"_s;
    // The counter is at 500 and the seeded category has id 3. Lowering it would hand out numbers
    // that may already have been used.
    QTest::newRow("table keys: a counter ahead of its table never goes down")
        << 1 << administrator
        << QStringList { u"DELETE FROM xt_tablekey WHERE tbname = 'aa_goodstype'"_s,
               u"INSERT INTO xt_tablekey (tbname, lastkey) VALUES ('aa_goodstype', 500)"_s }
        << counterOf.arg(u"aa_goodstype") << u"500"_s;

    // A code made wrong (or left out) in one row, and the code the row must end with.
    const auto spellCodeRow = [](const char *label, const QString &table, const QString &row, const QString &wrong,
                                  const QString &expected) {
        // The wrong value enters the SQL as written, so callers pass it with its quotes or as
        // NULL. The check reads NULL as empty text, which lets a name without letters end with
        // either.
        QTest::newRow(label) << 2 << administrator
                             << QStringList { u"UPDATE %1 SET namecode = %2 WHERE %3"_s.arg(table, wrong, row) }
                             << u"SELECT coalesce(namecode, '') FROM %1 WHERE %2"_s.arg(table, row) << expected;
    };
    spellCodeRow("spell codes: department", u"aa_department"_s, u"departmentid = 5"_s, u"'old'"_s, u"shfwb"_s);
    spellCodeRow(
        "spell codes: staff with a surname read otherwise", u"aa_staff"_s, u"staffid = 33"_s, u"NULL"_s, u"zjg"_s);
    spellCodeRow("spell codes: customer", u"aa_company"_s, u"companyid = 7"_s, u"'zqzaqc'"_s, u"cqcaqc"_s);
    // The four characters give hekt; the model KFR-35GW follows in lower case, with its digits and
    // without the hyphen.
    spellCodeRow(
        "spell codes: goods with a model number", u"aa_goods"_s, u"goodsid = 1"_s, u"'old'"_s, u"hektkfr35gw"_s);
    spellCodeRow("spell codes: goods category", u"aa_goodstype"_s, u"goodstypeid = 3"_s, u"'old'"_s, u"zykt"_s);
    spellCodeRow("spell codes: a name without letters", u"aa_goods"_s, u"goodsid = 2"_s, u"'old'"_s, QString());

    // The count stands before the date, so a second row written beside the old one would give 2
    // and fail even with the right date.
    const QString promotionDate = u"SELECT count(*) || ' ' || max(cfgvalues) FROM xt_accountset "
                                  "WHERE cfgkey = 'run_pt_date'"_s;
    QTest::newRow("promotion visits: the date moves on to today")
        << 3 << administrator << outdatedPromotionDate << promotionDate << u"1 "_s + today();
    // With no row to update, the refresh has to insert one.
    QTest::newRow("promotion visits: a missing date is written")
        << 3 << administrator << QStringList { u"DELETE FROM xt_accountset WHERE cfgkey = 'run_pt_date'"_s }
        << promotionDate << u"1 "_s + today();
    // The hidden menu does not bar flag 3, whereas the same operator is refused flags 1 and 2 in
    // the rollback cases.
    QTest::newRow("promotion visits: asked by an operator without the tools menu")
        << 3 << toolsHidden << outdatedPromotionDate << promotionDate << u"1 "_s + today();
}

void RefreshTest::refreshes()
{
    QFETCH(int, flag);
    QFETCH(int, staff);
    QFETCH(QStringList, setup);
    QFETCH(QString, check);
    QFETCH(QString, expected);

    execAll(setup);
    // Counted after the setup, so that only lines written during the refresh make a difference.
    const qsizetype logLines = m_server->errorLogLines().size();
    // The second argument must be the id of the session's own operator. A single empty string is
    // the reply of success.
    QCOMPARE(as(staff).callArray(u"XT_Refresh"_s, { flag, staff }), QStringList { QString() });
    // Read over the test's own connection, which sees only what the server has committed.
    QCOMPARE(m_set->scalar(check).toString(), expected);
    QCOMPARE(m_server->errorLogLines().size(), logLines);
}

void RefreshTest::failuresRollBack_data()
{
    QTest::addColumn<int>("flag");
    QTest::addColumn<int>("staff");
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("failingTable"); // empty: nothing made to fail
    QTest::addColumn<QString>("failingRows");
    QTest::addColumn<QStringList>("state");
    QTest::addColumn<QString>("logged"); // how the error-log line starts; empty: no line

    const QStringList settings = { u"SELECT accountsetid, cfgkey, cfgvalues FROM xt_accountset ORDER BY 1"_s };
    // The outdated date is there to show whether an unknown flag falls through to the
    // promotion-visit refresh.
    QTest::newRow("flag above the four refreshes")
        << 4 << administrator << outdatedPromotionDate << QString() << QString() << settings
        << loggedFailure + u"没有刷新类型 4\t时间："_s;
    QTest::newRow("negative flag") << -1 << administrator << outdatedPromotionDate << QString() << QString() << settings
                                   << loggedFailure + u"没有刷新类型 -1\t时间："_s;

    // Every row gets the same wrong code, so a single rewritten row that survives the failure
    // shows up in the comparison.
    const QStringList oldCodes
        = { u"UPDATE aa_department SET namecode = 'old'"_s, u"UPDATE aa_goods SET namecode = 'old'"_s };
    const QStringList codes = { u"SELECT departmentid, namecode FROM aa_department ORDER BY 1"_s,
        u"SELECT goodsid, namecode FROM aa_goods ORDER BY 1"_s };
    // Departments come before goods: their codes were already rewritten when the goods fail.
    QTest::newRow("spell codes: a database error half-way")
        << 2 << administrator << oldCodes << u"aa_goods"_s << u"NEW.goodsid = 2"_s << codes << loggedFailure;
    // No failing table is named, since the refusal comes from the operator's rights. It must leave
    // no line in the error log either.
    QTest::newRow("spell codes: refused with the tools menu hidden")
        << 2 << toolsHidden << oldCodes << QString() << QString() << codes << QString();

    // All counters are compared, so one newly created for another table is noticed as well.
    const QStringList counters = { u"SELECT tbname, lastkey FROM xt_tablekey ORDER BY tbname"_s };
    // Both counters exist and lag behind their tables. The refusing trigger fires on updates only,
    // so the goods counter must be there to be raised.
    const QStringList behind = { u"DELETE FROM xt_tablekey WHERE tbname IN ('aa_department', 'aa_goods')"_s,
        u"INSERT INTO xt_tablekey (tbname, lastkey) VALUES ('aa_department', 1), ('aa_goods', 0)"_s };
    QTest::newRow("table keys: a database error half-way") << 1 << administrator << behind << u"xt_tablekey"_s
                                                           << u"NEW.tbname = 'aa_goods'"_s << counters << loggedFailure;
    QTest::newRow("table keys: refused with the tools menu hidden")
        << 1 << toolsHidden << behind << QString() << QString() << counters << QString();

    QTest::newRow("promotion visits: a database error")
        << 3 << administrator << outdatedPromotionDate << u"xt_accountset"_s << u"NEW.cfgkey = 'run_pt_date'"_s
        << settings << loggedFailure;
}

void RefreshTest::failuresRollBack()
{
    QFETCH(int, flag);
    QFETCH(int, staff);
    QFETCH(QStringList, setup);
    QFETCH(QString, failingTable);
    QFETCH(QString, failingRows);
    QFETCH(QStringList, state);
    QFETCH(QString, logged);

    execAll(setup);
    // The trigger comes after the setup, because the setup itself updates rows that the trigger
    // would refuse.
    if (!failingTable.isEmpty())
        failUpdatesOf(failingTable, failingRows);
    // The fetched list hides the method of the same name, hence the explicit this.
    const QString before = this->state(state);
    const qsizetype logLines = m_server->errorLogLines().size();

    // An operator whose groups hide the tools menu is refused before any work, with the hide right's refusal.
    const QString reply = staff == toolsHidden ? RightsVocabulary::withdrawal(u"2301202"_s) : failed;
    QCOMPARE(as(staff).callArray(u"XT_Refresh"_s, { flag, staff }), QStringList { reply });
    QCOMPARE(this->state(state), before);
    const QStringList lines = m_server->errorLogLines();
    // One failure makes exactly one line, and a refusal for lack of rights makes none.
    QCOMPARE(lines.size(), logLines + (logged.isEmpty() ? 0 : 1));
    // The start and the closing line break are fixed; the database's message and the time between
    // them vary.
    if (!logged.isEmpty())
        QVERIFY2(lines.last().startsWith(logged) && lines.last().endsWith(u"\r\n"_s), qPrintable(lines.last()));
}

void RefreshTest::refusedRequests_data()
{
    QTest::addColumn<QJsonArray>("params");
    QTest::addColumn<QString>("error");

    // All these requests go through the administrator's session, so an id other than the
    // administrator's does not belong to it.
    const QString otherOperator = u"操作员与本会话登录的用户不符"_s;
    QTest::newRow("another operator's id: views") << QJsonArray { 0, refreshClerk } << otherOperator;
    QTest::newRow("another operator's id: spell codes") << QJsonArray { 2, refreshClerk } << otherOperator;
    QTest::newRow("another operator's id: promotion visits") << QJsonArray { 3, refreshClerk } << otherOperator;
    QTest::newRow("no operator id") << QJsonArray { 3, 0 } << otherOperator;
    // The text is not converted to the number 2. The message counts arguments from 1.
    QTest::newRow("flag as text") << QJsonArray { u"2"_s, administrator } << u"方法 XT_Refresh 的第 1 个参数类型不符"_s;
    QTest::newRow("fractional operator id") << QJsonArray { 2, 1.5 } << u"方法 XT_Refresh 的第 2 个参数类型不符"_s;
    QTest::newRow("operator id left out") << QJsonArray { 3 } << u"方法 XT_Refresh 需要 2 个参数"_s;
}

void RefreshTest::refusedRequests()
{
    QFETCH(QJsonArray, params);
    QFETCH(QString, error);

    // The date and the goods codes are both made outdated, so a promotion-visit or spell-code
    // refresh that ran in spite of the refusal would change the compared text.
    execAll(outdatedPromotionDate + QStringList { u"UPDATE aa_goods SET namecode = 'old'"_s });
    const QStringList queries = { u"SELECT cfgvalues FROM xt_accountset WHERE cfgkey = 'run_pt_date'"_s,
        u"SELECT goodsid, namecode FROM aa_goods ORDER BY 1"_s };
    const QString before = state(queries);
    try {
        // The arguments go out as raw JSON, so wrong types and a missing argument reach the server
        // as they are.
        as(administrator).call(u"XT_Refresh"_s, params);
        QFAIL("the request was answered");
    } catch (const RemoteError &e) {
        QCOMPARE(e.message(), error);
        // The refusal must leave the connection open; the administrator's session is shared with
        // the other cases.
        QVERIFY(!e.connectionLost());
    }
    QCOMPARE(state(queries), before);
}

// Whether the spell-code refresh holds its writes open: on SQLite the write lock of the database, on PostgreSQL the
// lock of a goods row it has rewritten.
bool RefreshTest::writerBusy(Database &database, int lockedGoods)
{
    // A plain query is used because a failing statement is the expected answer here, and its error
    // code has to be read.
    QSqlQuery probe(database.handle());
    if (database.dialect() == SqlDialect::SQLite) {
        // BEGIN IMMEDIATE asks for the write lock at once. If it succeeds nobody is writing, and
        // the lock is given back straight away so that the probe does not block the refresh.
        if (probe.exec(u"BEGIN IMMEDIATE"_s)) {
            probe.exec(u"ROLLBACK"_s);
            return false;
        }
        // Any other error counts as not busy, so a broken probe cannot pass for a running refresh.
        return probe.lastError().nativeErrorCode() == u"5"_s; // SQLITE_BUSY
    }
    // A row lock lasts until its transaction ends, so the probe opens one and rolls it back
    // whatever the outcome. NOWAIT turns waiting into an immediate error.
    probe.exec(u"BEGIN"_s);
    const bool locked
        = !probe.exec(u"SELECT goodsid FROM aa_goods WHERE goodsid = %1 FOR UPDATE NOWAIT"_s.arg(lockedGoods));
    // Read before the rollback, because the next statement replaces the last error.
    const QString code = probe.lastError().nativeErrorCode();
    probe.exec(u"ROLLBACK"_s);
    return locked && code == u"55P03"_s; // lock_not_available
}

// Starts a refresh without waiting for its reply, watches from a separate connection until its
// writes are open, reads a page through another session, and then checks that the writes were
// still open when the page arrived.
void RefreshTest::readsGoOnDuringSpellCodeRefresh()
{
    // SQLite's refresh must still be writing when the page is read: rows enough to keep it busy. PostgreSQL's waits at
    // the held last row for as long as the test holds it: rows of more than one of its slices of 5,000 serve.
    const int goodsRows = m_set->dialect() == SqlDialect::PostgreSQL ? 10000 : 60000;
    constexpr int firstGoods = 100001;
    const int lastGoods = firstGoods + goodsRows - 1;
    // Noted before the insert, so the rows are removed even when the test stops early.
    m_undo << u"DELETE FROM aa_goods WHERE goodsid >= %1"_s.arg(firstGoods);
    // The counter i runs from 1 to the number of rows: i = 1 gives goods 100001 with the name
    // 海尔空调1, whose right code is hekt1.
    m_set->exec(u"INSERT INTO aa_goods (goodsid, tablecode, name, namecode) "
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                "SELECT ? + i - 1, 'BG' || i, '海尔空调' || i, 'old' FROM n"_s,
        { goodsRows, firstGoods });
    // A connection does not collide with its own locks, so the probe needs one apart from those
    // that write or hold rows.
    Database probe;
    probe.open(m_server->sampleAccountSet());
    if (probe.dialect() == SqlDialect::SQLite)
        probe.exec(u"PRAGMA busy_timeout = 0"_s); // the probe must not wait for the writer it looks for

    // On PostgreSQL the test holds the last goods row, so the refresh waits there with every row before it
    // rewritten; SQLite has one writer at a time, and the refresh holds it until it has rewritten every row.
    std::unique_ptr<Database> holder;
    if (m_set->dialect() == SqlDialect::PostgreSQL) {
        holder = std::make_unique<Database>();
        holder->open(m_server->sampleAccountSet());
        holder->begin();
        holder->exec(u"SELECT goodsid FROM aa_goods WHERE goodsid = ? FOR UPDATE"_s, { lastGoods });
    }
    // Logging in writes: the reader logs in before the refresh takes the writes.
    RemoteConnection &reader = as(refreshClerk);
    RemoteConnection &refresher = as(administrator);
    // Only sends the request; the reply stays unread on this connection until readReply() below. A
    // normal call would block until the refresh had ended.
    refresher.sendRaw(Wire::encodeFrame(Wire::request(9001, u"TServerMethods1.XT_Refresh"_s, { 2, administrator })));
    QDeadlineTimer deadline(60000);
    // The page must not be requested earlier, or it could be answered before the refresh had
    // written anything.
    while (!writerBusy(probe, firstGoods) && !deadline.hasExpired())
        QThread::msleep(1);
    QVERIFY2(!deadline.hasExpired(), "the refresh never began its writes");

    // The condition and the sort by goodsid make goods 100001 the first row of the page. The
    // refresh rewrites that row long before it ends.
    const QJsonArray page { QJsonValue(QJsonArray {
        u"1"_s, u"aa_goods"_s, u"goodsid,namecode"_s, u"goodsid"_s, u"1"_s, u"goodsid>=%1"_s.arg(firstGoods) }) };
    const DataSet during = reader.callDataSet(u"AA_GetDataSet"_s, page);
    // Asked after the answer has arrived: writes still open now were open during the whole read.
    QVERIFY2(writerBusy(probe, firstGoods), "the page was answered only after the refresh");
    // Must come before the reply is read. The refresh waits for this row lock and the test would
    // wait for the refresh, so neither would go on.
    if (holder)
        holder->commit();

    const QJsonObject reply = refresher.readReply();
    QCOMPARE(reply.value(u"result"_s).toArray(), QJsonArray { QString() });
    // Checked first, since the lines below read row 0.
    QVERIFY(during.rowCount() > 0);
    QCOMPARE(during.value(0, u"goodsid"_s).toInt(), firstGoods);
    QCOMPARE(during.value(0, u"namecode"_s).toString(), u"old"_s); // what was committed when it was read
    // The same request once more: after the commit the reader gets the new code.
    const DataSet after = reader.callDataSet(u"AA_GetDataSet"_s, page);
    QCOMPARE(after.value(0, u"namecode"_s).toString(), u"hekt1"_s);
    // Counts all goods, so a row skipped at the border between two slices would be found.
    QCOMPARE(m_set->scalar(u"SELECT count(*) FROM aa_goods WHERE namecode = 'old'"_s).toInt(), 0);
}

VELTRA_TEST_CLASS(RefreshTest)

#include "tst_refresh.moc"
