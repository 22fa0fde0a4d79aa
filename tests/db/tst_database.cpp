// The database engine on the backend CTest chose: transactions and the procedure component.

#include "Database.h"
#include "Procedure.h"
#include "Procedures.h"
#include "ServerFixture.h"
#include "SqliteCheckpoints.h"
#include "SqliteExtensions.h"
#include "SqliteLogWrites.h"
#include "SqliteWriteQueue.h"
#include "StatementCanceller.h"
#include "TestRegistry.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <sqlite3.h>
#include <sys/resource.h>

using namespace Qt::Literals::StringLiterals;

namespace {
// A procedure of the test: adds a note, refuses an empty title.
struct tt_addnote : Proc::Declaration<"tt_addnote",
                        Proc::Shape<Proc::Returns, Proc::In<"@strTitle", Proc::Text<10>>,
                            Proc::InOut<"@strMsg", Proc::Text<200>>, Proc::Out<"@iNoteid", Proc::Int>>>
{
    static void body(Context &call)
    {
        const QString &title = call.in<"@strTitle">();
        if (title.isEmpty()) {
            call.refuse(QStringLiteral("标题不能为空！"));
            return;
        }
        const int id = call.db().scalar(QStringLiteral("SELECT coalesce(max(noteid), 0) + 1 FROM tt_note")).toInt();
        call.db().exec(QStringLiteral("INSERT INTO tt_note (noteid, title) VALUES (?, ?)"), { id, title });
        call.set<"@iNoteid">(id);
    }
};

// Another procedure with a different shape, to call by the wrong shape.
struct tt_countnotes : Proc::Declaration<"tt_countnotes", Proc::Shape<Proc::NoReturn, Proc::Out<"@iCount", Proc::Int>>>
{
    static void body(Context &call)
    {
        call.set<"@iCount">(call.db().scalar(QStringLiteral("SELECT count(*) FROM tt_note")).toInt());
    }
};

// Rows of the page table with keys from `first` on, each statement on its own or in the transaction going.
void insertPages(Database &db, int first, int count, const QByteArray &body)
{
    for (int row = 0; row < count; ++row)
        db.exec(QStringLiteral("INSERT INTO tt_page (pageid, body) VALUES (?, ?)"), { first + row, body });
}
}

class DatabaseTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void failedWriteLeavesNothing();
    void rowsHandedOverAsSelectReadsThem();
    void transactionIsSeenWhole_data();
    void transactionIsSeenWhole();
    void stepsAtCommit_data();
    void stepsAtCommit();
    void failedCommitOutcomes_data();
    void failedCommitOutcomes();
    void procedureCalls_data();
    void procedureCalls();
    void everyDeclarationPasses();
    void writeAheadLogStaysBounded();
    void logIsCopiedInTheBackground();
    void logIsEmptiedPastTheLimitUnderReaders_data();
    void logIsEmptiedPastTheLimitUnderReaders();
    void logRestartWaitsOnlyForTheWriterAtWork();
    void logLeftByAnEarlierRunIsEmptiedAtOpen();
    void statementsRunInTheConnectionsOwnProcess();
    void failedLogWriteFailsTheCommit_data();
    void failedLogWriteFailsTheCommit();
    void rolledBackSpillLeavesOthersCommitsWhole();
    void failedStatementIsUndoneAlone_data();
    void failedStatementIsUndoneAlone();
    void recurringStatementsStayPrepared();
    void genericPlansOnlyWhereAsked_data();
    void genericPlansOnlyWhereAsked();
    void writersOfManyThreadsCommitWhole();
    void writesReachTheFileAtTheirPath_data();
    void writesReachTheFileAtTheirPath();
    void longStatementOfATransactionIsStopped_data();
    void longStatementOfATransactionIsStopped();

private:
    // A new SQLite database of its own in the test's folder, with a table of page-sized rows.
    ConnectionSettings newPageDatabase(Database &db);

    QTemporaryDir m_dir;
    ConnectionSettings m_settings;
    Database m_db;
};

void DatabaseTest::initTestCase()
{
    QString reason;
    if (!TestBackend::available(&reason))
        QSKIP(qPrintable(reason));
    m_settings = TestBackend::settings(
        QStringLiteral("vtdb%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')), m_dir.path());
    Database::createIfMissing(m_settings);
    m_db.open(m_settings);
    m_db.exec(QStringLiteral("CREATE TABLE tt_note (noteid INTEGER PRIMARY KEY, title TEXT NOT NULL)"));
    m_db.exec(QStringLiteral("CREATE TABLE tt_step (stepid INTEGER PRIMARY KEY, title TEXT NOT NULL)"));

    Proc::Registry::global().add<tt_addnote>();
    Proc::Registry::global().add<tt_countnotes>();
}

void DatabaseTest::cleanupTestCase()
{
    m_db.close();
    if (!m_settings.database.isEmpty())
        Database::drop(m_settings);
}

void DatabaseTest::rowsHandedOverAsSelectReadsThem()
{
    m_db.exec(QStringLiteral("CREATE TABLE tt_each (eachid INTEGER PRIMARY KEY, title TEXT)"));
    for (int id = 1; id <= 4; ++id)
        m_db.exec(QStringLiteral("INSERT INTO tt_each (eachid, title) VALUES (?, ?)"),
            { id, id == 3 ? QVariant() : QVariant(QStringLiteral("第%1条").arg(id)) });
    // An amount of 1.5 for each key, as each backend computes one.
    const QString amount = m_db.dialect() == SqlDialect::PostgreSQL ? QStringLiteral("CAST(1.5 AS NUMERIC(18,4))")
                                                                    : QStringLiteral("15000");
    const QString sql
        = QStringLiteral("SELECT eachid, title, eachid * %1 AS amount FROM tt_each ORDER BY eachid").arg(amount);
    const QList<ResultColumn> columns { {}, {}, ResultColumn::amount() };
    const DataSet selected = m_db.select(sql, {}, columns);
    QList<QVariantList> handed;
    const QList<DataSet::Field> fields
        = m_db.selectEach(sql, {}, columns, [&](const QList<DataSet::Field> &, const Database::RowReader &value) {
              // Read in any order, each column once or not at all.
              handed << QVariantList { value(2), value(0), value(1) };
          });
    QCOMPARE(fields.size(), selected.fields().size());
    for (int i = 0; i < fields.size(); ++i) {
        QCOMPARE(fields.at(i).name, selected.fields().at(i).name);
        QCOMPARE(fields.at(i).type, selected.fields().at(i).type);
    }
    QCOMPARE(handed.size(), 4);
    for (int row = 0; row < 4; ++row) {
        QCOMPARE(handed.at(row).at(0), selected.value(row, 2));
        QCOMPARE(handed.at(row).at(1), selected.value(row, 0));
        QCOMPARE(handed.at(row).at(2), selected.value(row, 1));
    }
    QCOMPARE(handed.at(1).at(0).value<Money>(), *Money::parse(u"3"));
    QVERIFY(handed.at(2).at(2).isNull());

    // A failure of the reader ends the read there. A PostgreSQL connection whose rows were left half read serves
    // nobody after it, as after a result past the limit.
    Database other;
    other.open(m_settings);
    int read = 0;
    QVERIFY_THROWS_EXCEPTION(DatabaseError,
        other.selectEach(sql, {}, columns, [&](const QList<DataSet::Field> &, const Database::RowReader &) {
            if (++read == 2)
                throw DatabaseError(QStringLiteral("停止"));
        }));
    QCOMPARE(read, 2);
    QCOMPARE(other.isUsable(), m_db.dialect() == SqlDialect::SQLite);
    m_db.exec(QStringLiteral("DROP TABLE tt_each"));
}

void DatabaseTest::failedWriteLeavesNothing()
{
    const int before = m_db.scalar(QStringLiteral("SELECT count(*) FROM tt_note")).toInt();
    try {
        Transaction transaction(m_db);
        m_db.exec(QStringLiteral("INSERT INTO tt_note (noteid, title) VALUES (500, 'a')"));
        m_db.exec(QStringLiteral("INSERT INTO tt_note (noteid, title) VALUES (500, 'duplicate key')"));
        transaction.commit();
        QFAIL("a duplicate key was accepted");
    } catch (const DatabaseError &e) {
        QCOMPARE(e.kind(), DatabaseError::Kind::Unique);
    }
    QVERIFY(!m_db.inTransaction());
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT count(*) FROM tt_note")).toInt(), before);
    // Bound values are data: a quote in a value changes nothing of the statement.
    m_db.exec(QStringLiteral("INSERT INTO tt_note (noteid, title) VALUES (?, ?)"),
        { 501, QStringLiteral("x'); DELETE FROM tt_note; --") });
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT title FROM tt_note WHERE noteid = 501")).toString(),
        QStringLiteral("x'); DELETE FROM tt_note; --"));
}

void DatabaseTest::transactionIsSeenWhole_data()
{
    QTest::addColumn<int>("statements"); // inserts in the transaction
    QTest::addColumn<bool>("firstBound"); // the first statement has bindings
    QTest::addColumn<bool>("commit");

    QTest::newRow("first statement without bindings, committed") << 2 << false << true;
    QTest::newRow("first statement without bindings, rolled back") << 2 << false << false;
    QTest::newRow("first statement with bindings, committed") << 2 << true << true;
    QTest::newRow("first statement with bindings, rolled back") << 2 << true << false;
    QTest::newRow("a lock first (PostgreSQL), committed") << -2 << true << true;
    QTest::newRow("a lock first (PostgreSQL), rolled back") << -2 << true << false;
    QTest::newRow("no statement, committed") << 0 << false << true;
    QTest::newRow("no statement, rolled back") << 0 << false << false;
}

void DatabaseTest::transactionIsSeenWhole()
{
    QFETCH(int, statements);
    QFETCH(bool, firstBound);
    QFETCH(bool, commit);
    const bool lockFirst = statements < 0; // then the inserts follow a lock of their table
    statements = std::abs(statements);

    Database other;
    other.open(m_settings);
    const auto seen = [&] {
        return other.scalar(u"SELECT count(*) FROM tt_note WHERE noteid BETWEEN 700 AND 799"_s).toInt();
    };
    m_db.exec(u"DELETE FROM tt_note WHERE noteid BETWEEN 700 AND 799"_s);
    // Twice on the same connection: a transaction leaves nothing open behind it for the next one.
    for (int round = 0; round < 2; ++round) {
        m_db.begin();
        if (lockFirst && m_db.dialect() == SqlDialect::PostgreSQL)
            m_db.lock(u"LOCK TABLE tt_note IN SHARE ROW EXCLUSIVE MODE"_s);
        for (int i = 0; i < statements; ++i) {
            const int key = 700 + round * 10 + i;
            if (i == 0 && !firstBound)
                m_db.exec(u"INSERT INTO tt_note (noteid, title) VALUES (%1, 'seen')"_s.arg(key));
            else
                m_db.exec(u"INSERT INTO tt_note (noteid, title) VALUES (?, 'seen')"_s, { key });
            // Another connection sees none of it before the end.
            QCOMPARE(seen(), commit ? round * statements : 0);
        }
        if (commit)
            m_db.commit();
        else
            m_db.rollback();
        QVERIFY(!m_db.inTransaction());
        QCOMPARE(seen(), commit ? (round + 1) * statements : 0);
    }
    // The connection works outside a transaction afterwards.
    m_db.exec(u"DELETE FROM tt_note WHERE noteid BETWEEN 700 AND 799"_s);
    QCOMPARE(seen(), 0);
}

void DatabaseTest::stepsAtCommit_data()
{
    QTest::addColumn<bool>("inTransaction");
    QTest::addColumn<bool>("commit");
    QTest::addColumn<bool>("lastStepFails");
    QTest::addColumn<QStringList>("written");

    QTest::newRow("committed: after the rest, in order")
        << true << true << false << QStringList { u"body"_s, u"first"_s, u"second"_s, u"added"_s };
    QTest::newRow("rolled back: dropped") << true << false << false << QStringList();
    QTest::newRow("a failing step takes the transaction back") << true << true << true << QStringList();
    QTest::newRow("outside a transaction: at once")
        << false << false << false << QStringList { u"first"_s, u"added"_s, u"body"_s, u"second"_s };
}

void DatabaseTest::failedCommitOutcomes_data()
{
    QTest::addColumn<int>("dialect");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("severity");
    QTest::addColumn<QByteArray>("function");
    QTest::addColumn<int>("outcome");

    using Kind = DatabaseError::Kind;
    using Outcome = Database::CommitOutcome;
    const int pg = int(SqlDialect::PostgreSQL);
    const int connection = int(Kind::Connection);
    // PostgreSQL warns as it stops waiting for a synchronous standby because the session ends, then the connection
    // breaks: the transaction committed locally before the wait.
    QTest::newRow("standby wait ended with the session")
        << pg << connection << QByteArray("WARNING") << QByteArray("SyncRepWaitForLSN") << int(Outcome::Committed);
    QTest::newRow("connection broke without a warning")
        << pg << connection << QByteArray() << QByteArray() << int(Outcome::Unknown);
    // An immediate shutdown warns with the same SQLSTATE (admin_shutdown) wherever the backend stood.
    QTest::newRow("immediate shutdown's warning")
        << pg << connection << QByteArray("WARNING") << QByteArray("quickdie") << int(Outcome::Unknown);
    QTest::newRow("a notice of the wait's function")
        << pg << connection << QByteArray("NOTICE") << QByteArray("SyncRepWaitForLSN") << int(Outcome::Unknown);
    QTest::newRow("commit refused (a deferred check, a serialisation failure)")
        << pg << int(Kind::Statement) << QByteArray() << QByteArray() << int(Outcome::NotCommitted);
    QTest::newRow("SQLite: a commit that failed stored nothing")
        << int(SqlDialect::SQLite) << connection << QByteArray() << QByteArray() << int(Outcome::NotCommitted);
}

void DatabaseTest::failedCommitOutcomes()
{
    QFETCH(int, dialect);
    QFETCH(int, kind);
    QFETCH(QByteArray, severity);
    QFETCH(QByteArray, function);
    QFETCH(int, outcome);

    const bool warned = Database::isCommittedLocallyWarning(
        severity.isNull() ? nullptr : severity.constData(), function.isNull() ? nullptr : function.constData());
    QCOMPARE(int(Database::failedCommitOutcome(SqlDialect(dialect), DatabaseError::Kind(kind), warned)), outcome);
}

void DatabaseTest::stepsAtCommit()
{
    QFETCH(bool, inTransaction);
    QFETCH(bool, commit);
    QFETCH(bool, lastStepFails);
    QFETCH(QStringList, written);

    m_db.exec(u"DELETE FROM tt_step"_s);
    const auto write = [this](const QString &title) {
        m_db.exec(
            u"INSERT INTO tt_step (stepid, title) SELECT coalesce(max(stepid), 0) + 1, ? FROM tt_step"_s, { title });
    };
    if (inTransaction)
        m_db.begin();
    m_db.atCommit([&] {
        write(u"first"_s);
        // A step may add another: it runs after those already waiting.
        m_db.atCommit([&] {
            write(u"added"_s);
            if (lastStepFails)
                throw DatabaseError(u"the last step fails"_s);
        });
    });
    write(u"body"_s);
    m_db.atCommit([&] { write(u"second"_s); });
    if (inTransaction && commit) {
        if (lastStepFails)
            QVERIFY_THROWS_EXCEPTION(DatabaseError, m_db.commit());
        else
            m_db.commit();
    } else if (inTransaction) {
        m_db.rollback();
    }
    QVERIFY(!m_db.inTransaction());

    const DataSet rows = m_db.select(u"SELECT title FROM tt_step ORDER BY stepid"_s);
    QStringList titles;
    for (int row = 0; row < rows.rowCount(); ++row)
        titles << rows.value(row, 0).toString();
    QCOMPARE(titles, written);

    // Nothing of a finished transaction is left to run with the next one.
    m_db.exec(u"DELETE FROM tt_step"_s);
    m_db.begin();
    m_db.commit();
    QCOMPARE(m_db.scalar(u"SELECT count(*) FROM tt_step"_s).toInt(), 0);
}

void DatabaseTest::procedureCalls_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("expectedReturn");
    QTest::addColumn<QString>("expectedMessage");
    QTest::addColumn<bool>("throws");

    QTest::newRow("success returns a key and no message") << "a note" << 0 << "" << false;
    QTest::newRow("refusal returns its message") << "" << 1 << "标题不能为空！" << false;
    QTest::newRow("text longer than its parameter") << QString(11, u'x') << 0 << "" << true;
}

void DatabaseTest::procedureCalls()
{
    QFETCH(QString, title);
    QFETCH(int, expectedReturn);
    QFETCH(QString, expectedMessage);
    QFETCH(bool, throws);

    m_db.exec(QStringLiteral("DELETE FROM tt_note"));
    if (throws) {
        QVERIFY_THROWS_EXCEPTION(DatabaseError, Proc::run<tt_addnote>(m_db, Caller::server(), { title, QString() }));
        QCOMPARE(m_db.scalar(QStringLiteral("SELECT count(*) FROM tt_note")).toInt(), 0);
        return;
    }
    const auto outcome = Proc::run<tt_addnote>(m_db, Caller::server(), { title, QString() });
    QCOMPARE(outcome.returnValue(), expectedReturn);
    QCOMPARE(outcome.message(), expectedMessage);
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT count(*) FROM tt_note")).toInt(), expectedReturn == 0 ? 1 : 0);
    if (expectedReturn == 0)
        QCOMPARE(outcome.get<"@iNoteid">(), 1);

    // The same procedure by name, as a family's caller runs it; a name that is not registered, or one
    // registered with another shape, fails before anything runs.
    QCOMPARE(Proc::runNamed<tt_addnote>(QStringLiteral("TT_AddNote"), m_db, Caller::server(), { title, QString() })
                 .returnValue(),
        expectedReturn);
    QVERIFY_THROWS_EXCEPTION(DatabaseError,
        Proc::runNamed<tt_addnote>(
            QStringLiteral("tt_no_such_procedure"), m_db, Caller::server(), { title, QString() }));
    QVERIFY_THROWS_EXCEPTION(DatabaseError,
        Proc::runNamed<tt_addnote>(QStringLiteral("tt_countnotes"), m_db, Caller::server(), { title, QString() }));
}

void DatabaseTest::everyDeclarationPasses()
{
    registerAllProcedures();
    const QStringList problems = Proc::Registry::global().problems();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    QVERIFY(Proc::Registry::global().find(QStringLiteral("aa_querytable")));
}

void DatabaseTest::writeAheadLogStaysBounded()
{
    if (m_settings.dialect != SqlDialect::SQLite)
        QSKIP("SQLite's write-ahead log");
    // A stream of short write transactions, well beyond the log's size limits: the log is copied back into the
    // database file along the way, so it never holds much more than the largest size the writer allows it.
    m_db.exec(QStringLiteral("CREATE TABLE tt_page (pageid INTEGER PRIMARY KEY, body BLOB NOT NULL)"));
    const int pageSize = m_db.scalar(QStringLiteral("PRAGMA page_size")).toInt();
    const QByteArray body(pageSize - 200, 'x');
    constexpr int rowsPerWrite = 4;
    const int writes = (SqliteCheckpoints::hardLimitPages + SqliteCheckpoints::hardLimitPages / 2) / rowsPerWrite;
    const QString log = m_settings.sqliteFilePath() + QStringLiteral("-wal");
    qint64 largestLog = 0;
    for (int write = 0; write < writes; ++write) {
        Transaction transaction(m_db);
        insertPages(m_db, write * rowsPerWrite, rowsPerWrite, body);
        transaction.commit();
        largestLog = std::max(largestLog, QFileInfo(log).size());
    }
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT count(*) FROM tt_page")).toInt(), writes * rowsPerWrite);
    // A page of the log is its frame: the page and a 24-byte header.
    const qint64 allowed = qint64(SqliteCheckpoints::hardLimitPages + 4 * rowsPerWrite) * (pageSize + 24);
    QVERIFY2(largestLog <= allowed, qPrintable(QStringLiteral("%1 > %2").arg(largestLog).arg(allowed)));
    m_db.exec(QStringLiteral("DROP TABLE tt_page"));
}

void DatabaseTest::logIsCopiedInTheBackground()
{
    if (m_settings.dialect != SqlDialect::SQLite)
        QSKIP("SQLite's write-ahead log");
    // Past the soft limit but short of the hard one, the writer never copies the log itself: the rows reach the
    // database file (a new one, so that no earlier test has grown it) only through the background checkpoint.
    const ConnectionSettings settings = TestBackend::settings(
        QStringLiteral("vtlog%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')), m_dir.path());
    Database::createIfMissing(settings);
    Database db;
    db.open(settings);
    db.exec(QStringLiteral("CREATE TABLE tt_page (pageid INTEGER PRIMARY KEY, body BLOB NOT NULL)"));
    const int pageSize = db.scalar(QStringLiteral("PRAGMA page_size")).toInt();
    const QByteArray body(pageSize - 200, 'x');
    const int rows = SqliteCheckpoints::softLimitPages + SqliteCheckpoints::softLimitPages / 2;
    insertPages(db, 0, rows, body);
    const qint64 copied = qint64(rows) * pageSize;
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(settings.sqliteFilePath()).size() >= copied, 10000);
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM tt_page")).toInt(), rows);
    db.close();
    Database::drop(settings);
}

namespace {
// A thread that has a short read of the page table going at every moment, on a connection of its own, until stopped.
class ShortReads
{
public:
    explicit ShortReads(const ConnectionSettings &settings)
        : m_thread([this, settings] {
              Database db;
              db.open(settings);
              while (!m_stop) {
                  db.scalar(QStringLiteral("SELECT count(length(body)) FROM tt_page WHERE pageid < 200"));
                  ++m_reads;
              }
          })
    {
    }
    ~ShortReads() { stop(); }
    ShortReads(const ShortReads &) = delete;
    ShortReads &operator=(const ShortReads &) = delete;

    // Ends the reads; how many there were.
    int stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_reads;
    }

private:
    std::atomic<bool> m_stop = false;
    std::atomic<int> m_reads = 0;
    std::thread m_thread; // last: it starts once the others are there
};
}

ConnectionSettings DatabaseTest::newPageDatabase(Database &db)
{
    const ConnectionSettings settings = TestBackend::settings(
        QStringLiteral("vtlog%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')), m_dir.path());
    Database::createIfMissing(settings);
    db.open(settings);
    db.exec(QStringLiteral("CREATE TABLE tt_page (pageid INTEGER PRIMARY KEY, body BLOB NOT NULL)"));
    return settings;
}

void DatabaseTest::logIsEmptiedPastTheLimitUnderReaders_data()
{
    QTest::addColumn<int>("writtenPages");
    QTest::addColumn<int>("pauseMs");
    QTest::addColumn<int>("allowedPages");
    // The writer writes three times the hard limit: a log never emptied would reach that. What it adds while the
    // background thread is on its way depends on how the machine schedules them, so the bound leaves it the limit
    // again.
    QTest::newRow("writer at full pace") << 3 * SqliteCheckpoints::hardLimitPages << 0
                                         << 2 * SqliteCheckpoints::hardLimitPages;
    // At a pace that leaves a busy machine's background thread the time it needs (the writes from the restart limit
    // to the hard limit take two seconds), the log starts over before the hard limit, where each commit would copy
    // the log itself before its answer.
    QTest::newRow("steady writer") << 3 * SqliteCheckpoints::hardLimitPages / 2 << 2
                                   << SqliteCheckpoints::hardLimitPages - 1;
}

void DatabaseTest::logIsEmptiedPastTheLimitUnderReaders()
{
    if (m_settings.dialect != SqlDialect::SQLite)
        QSKIP("SQLite's write-ahead log");
    // A reader that always has a short read going keeps the log from starting over after a plain copy: past the
    // restart limit the log is made to start over all the same, so it stays near the limits however long the writer
    // goes on.
    QFETCH(int, writtenPages);
    QFETCH(int, pauseMs);
    QFETCH(int, allowedPages);
    Database db;
    const ConnectionSettings settings = newPageDatabase(db);
    const int pageSize = db.scalar(QStringLiteral("PRAGMA page_size")).toInt();
    const QByteArray body(pageSize - 200, 'x');
    ShortReads reader(settings);
    constexpr int rowsPerWrite = 4;
    const int writes = writtenPages / rowsPerWrite;
    const QString log = settings.sqliteFilePath() + QStringLiteral("-wal");
    qint64 largestLog = 0;
    for (int write = 0; write < writes; ++write) {
        Transaction transaction(db);
        insertPages(db, write * rowsPerWrite, rowsPerWrite, body);
        transaction.commit();
        largestLog = std::max(largestLog, QFileInfo(log).size());
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    }
    QVERIFY(reader.stop() > 0);
    // A page of the log is its frame: the page and a 24-byte header.
    const qint64 allowed = qint64(allowedPages) * (pageSize + 24);
    QVERIFY2(largestLog <= allowed, qPrintable(QStringLiteral("%1 > %2").arg(largestLog).arg(allowed)));
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM tt_page")).toInt(), writes * rowsPerWrite);
    db.close();
    Database::drop(settings);
}

void DatabaseTest::logRestartWaitsOnlyForTheWriterAtWork()
{
    // The log's restart joins the writers of its file right behind the one at work, ahead of those already waiting:
    // they all wait while it copies what each commit it let pass added.
    const QString file = m_dir.filePath(QStringLiteral("turns.db"));
    std::unique_ptr<SqliteWriteQueue::Turn> atWork = SqliteWriteQueue::wait(file, QDeadlineTimer(5000));
    QVERIFY(atWork);
    std::mutex mutex;
    QStringList order;
    const auto waiter = [&](const QString &name, SqliteWriteQueue::Place place) {
        return std::thread([&, name, place] {
            const std::unique_ptr<SqliteWriteQueue::Turn> turn
                = SqliteWriteQueue::wait(file, QDeadlineTimer(5000), place);
            const std::lock_guard lock(mutex);
            order.append(turn ? name : name + QStringLiteral(" gave up"));
        });
    };
    std::thread writer = waiter(QStringLiteral("writer"), SqliteWriteQueue::Place::Last);
    // The writer is in the queue by then (were it later, it would come after the restart all the same).
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::thread restart = waiter(QStringLiteral("restart"), SqliteWriteQueue::Place::Next);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    bool waited = false;
    {
        const std::lock_guard lock(mutex);
        waited = order.isEmpty();
    }
    atWork.reset();
    writer.join();
    restart.join();
    QVERIFY2(waited, "a writer had the turn before the one at work ended");
    QCOMPARE(order, QStringList({ QStringLiteral("restart"), QStringLiteral("writer") }));
}

void DatabaseTest::logLeftByAnEarlierRunIsEmptiedAtOpen()
{
    if (m_settings.dialect != SqlDialect::SQLite)
        QSKIP("SQLite's write-ahead log");
    // A copy of a database and its log as a process that was killed leaves them: the first open copies the log in
    // and empties it.
    Database db;
    const ConnectionSettings settings = newPageDatabase(db);
    const QByteArray body(3000, 'x');
    const int rows = SqliteCheckpoints::softLimitPages / 2;
    insertPages(db, 0, rows, body);
    ConnectionSettings left = settings;
    left.database += QStringLiteral("left");
    for (const QString &suffix : { QString(), QStringLiteral("-wal") })
        QVERIFY(QFile::copy(settings.sqliteFilePath() + suffix, left.sqliteFilePath() + suffix));
    QVERIFY(QFileInfo(left.sqliteFilePath() + QStringLiteral("-wal")).size() > qint64(rows) * 3000);
    db.close();
    Database::drop(settings);

    Database reopened;
    reopened.open(left);
    QCOMPARE(QFileInfo(left.sqliteFilePath() + QStringLiteral("-wal")).size(), 0);
    QCOMPARE(reopened.scalar(QStringLiteral("SELECT count(*) FROM tt_page")).toInt(), rows);
    reopened.close();
    Database::drop(left);
}

void DatabaseTest::statementsRunInTheConnectionsOwnProcess()
{
    if (m_db.dialect() != SqlDialect::PostgreSQL)
        QSKIP("PostgreSQL's parallel plans");
    // Costs under which PostgreSQL would share out even a count of a few rows among worker processes.
    Transaction transaction(m_db);
    for (const char *setting : { "parallel_setup_cost", "parallel_tuple_cost", "min_parallel_table_scan_size",
             "min_parallel_index_scan_size" })
        m_db.exec(u"SET LOCAL %1 = 0"_s.arg(QLatin1String(setting)));
    const DataSet plan = m_db.select(u"EXPLAIN SELECT count(*) FROM tt_note"_s);
    QStringList lines;
    for (int row = 0; row < plan.rowCount(); ++row)
        lines.append(plan.value(row, 0).toString());
    QVERIFY2(!lines.join(u'\n').contains(u"Gather"_s), qPrintable(lines.join(u'\n')));
}

void DatabaseTest::failedLogWriteFailsTheCommit_data()
{
    QTest::addColumn<int>("rows"); // page-sized rows of the commit

    QTest::newRow("one page") << 1;
    QTest::newRow("more pages than one write to the log carries")
        << 3 * SqliteLogWrites::gatheredBytes / 4096;
}

void DatabaseTest::failedLogWriteFailsTheCommit()
{
    if (m_settings.dialect != SqlDialect::SQLite)
        QSKIP("SQLite's write-ahead log");
    QFETCH(int, rows);
    // The log cannot grow (the process may not write past a file size): the commit fails, and its rows are nowhere.
    Database db;
    const ConnectionSettings settings = newPageDatabase(db);
    const int pageSize = db.scalar(QStringLiteral("PRAGMA page_size")).toInt();
    const QByteArray body(pageSize - 200, 'x');
    const QString log = settings.sqliteFilePath() + QStringLiteral("-wal");
    const auto insertRows = [&] {
        Transaction transaction(db);
        insertPages(db, 0, rows, body);
        transaction.commit();
    };
    rlimit unlimited {};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &unlimited) == 0);
    const auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = unlimited;
    limited.rlim_cur = rlim_t(QFileInfo(log).size());
    QVERIFY(setrlimit(RLIMIT_FSIZE, &limited) == 0);
    std::optional<DatabaseError::Kind> failure;
    try {
        insertRows();
    } catch (const DatabaseError &e) {
        failure = e.kind();
    }
    setrlimit(RLIMIT_FSIZE, &unlimited);
    std::signal(SIGXFSZ, previousSignal);
    QCOMPARE(failure, std::optional(DatabaseError::Kind::DiskFull));
    QVERIFY(!db.inTransaction());
    Database other;
    other.open(settings);
    QCOMPARE(other.scalar(QStringLiteral("SELECT count(*) FROM tt_page")).toInt(), 0);

    // With room again the same commit succeeds, its pages written in fewer writes than they are.
    const long long writesBefore = SqliteLogWrites::fileWrites();
    insertRows();
    QVERIFY(SqliteLogWrites::fileWrites() - writesBefore < std::max(2, rows));
    QCOMPARE(other.scalar(QStringLiteral("SELECT count(*) FROM tt_page")).toInt(), rows);
    QCOMPARE(other.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    other.close();
    db.close();
    Database::drop(settings);
}

void DatabaseTest::rolledBackSpillLeavesOthersCommitsWhole()
{
    if (m_settings.dialect != SqlDialect::SQLite)
        QSKIP("SQLite's write-ahead log");
    // A transaction larger than its connection's cache writes pages to the log before it ends; rolled back, they stay
    // unused past the log's end, where the next writer writes its own commit. Nothing of the first writer may land
    // there afterwards.
    Database writer;
    const ConnectionSettings settings = newPageDatabase(writer);
    const int pageSize = writer.scalar(QStringLiteral("PRAGMA page_size")).toInt();
    const QByteArray spilled(pageSize - 200, 's');
    const QByteArray kept(pageSize - 200, 'k');
    Database other;
    other.open(settings);
    for (int round = 0; round < 2; ++round) {
        writer.begin();
        writer.exec(QStringLiteral("PRAGMA cache_size=10"));
        insertPages(writer, 100000, 100, spilled);
        writer.rollback();
        Transaction transaction(other);
        insertPages(other, round * 100, 20, kept);
        transaction.commit();
        // The first writer reads the other's commit from the log, then commits after it.
        QCOMPARE(writer.scalar(QStringLiteral("SELECT count(*) FROM tt_page WHERE body = ?"), { kept }).toInt(),
            (round + 1) * 20 + round);
        writer.exec(QStringLiteral("INSERT INTO tt_page (pageid, body) VALUES (?, ?)"), { 50000 + round, kept });
    }
    Database reader;
    reader.open(settings);
    QCOMPARE(reader.scalar(QStringLiteral("SELECT count(*) FROM tt_page WHERE body = ?"), { kept }).toInt(), 42);
    QCOMPARE(reader.scalar(QStringLiteral("SELECT count(*) FROM tt_page")).toInt(), 42);
    QCOMPARE(reader.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    reader.close();
    other.close();
    writer.close();
    Database::drop(settings);
}

void DatabaseTest::failedStatementIsUndoneAlone_data()
{
    QTest::addColumn<int>("pages"); // pages the failing statement changes before it fails

    QTest::newRow("a few pages") << 4;
    QTest::newRow("more than SQLite keeps in memory by default") << 100;
    QTest::newRow("more than the server keeps in memory") << 4 * 1024 * 1024 / 4096 + 200;
}

void DatabaseTest::failedStatementIsUndoneAlone()
{
    if (m_settings.dialect != SqlDialect::SQLite)
        QSKIP("PostgreSQL ends a transaction at its first failed statement");
    QFETCH(int, pages);
    // A statement of a write transaction that fails after it changed many pages takes back only its own changes: the
    // statements before it stay and commit.
    Database db;
    const ConnectionSettings settings = newPageDatabase(db);
    const int pageSize = db.scalar(QStringLiteral("PRAGMA page_size")).toInt();
    const QByteArray body(pageSize - 200, 'x');
    {
        Transaction filled(db);
        insertPages(db, 1, pages, body);
        filled.commit();
    }
    Transaction transaction(db);
    db.exec(QStringLiteral("INSERT INTO tt_page (pageid, body) VALUES (0, x'00')"));
    try {
        // Rows are updated in the order of their keys: the last one fails.
        db.exec(QStringLiteral("UPDATE tt_page SET body = CASE WHEN pageid = ? THEN NULL ELSE zeroblob(?) END "
                               "WHERE pageid > 0"),
            { pages, pageSize - 200 });
        QFAIL("a row without a body was accepted");
    } catch (const DatabaseError &e) {
        // Refused by the constraint, not by a failure to keep what it changed.
        QCOMPARE(e.kind(), DatabaseError::Kind::Statement);
    }
    transaction.commit();
    Database other;
    other.open(settings);
    QCOMPARE(other.scalar(QStringLiteral("SELECT count(*) FROM tt_page WHERE body = ?"), { body }).toInt(), pages);
    QCOMPARE(other.scalar(QStringLiteral("SELECT count(*) FROM tt_page")).toInt(), pages + 1);
    QCOMPARE(other.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    other.close();
    db.close();
    Database::drop(settings);
}

namespace {
// The texts of the statements the connection holds prepared.
QStringList preparedTexts(Database &db)
{
    QStringList texts;
    if (db.dialect() == SqlDialect::PostgreSQL) {
        const DataSet rows = db.select(u"SELECT statement FROM pg_prepared_statements"_s);
        for (int row = 0; row < rows.rowCount(); ++row)
            texts.append(rows.value(row, 0).toString());
        return texts;
    }
    sqlite3 *connection = SqliteExtensions::nativeHandle(db.handle());
    for (sqlite3_stmt *statement = sqlite3_next_stmt(connection, nullptr); statement;
         statement = sqlite3_next_stmt(connection, statement))
        texts.append(QString::fromUtf8(sqlite3_sql(statement)));
    return texts;
}
}

void DatabaseTest::recurringStatementsStayPrepared()
{
    // A bill's save runs some 80 statements again and again, and beside them statements of its own rows that never
    // come back: those must not push out what the next save runs.
    constexpr int recurring = 80;
    constexpr int ownPerSave = 20;
    int own = 0;
    for (int save = 0; save < 3; ++save) {
        for (int i = 0; i < recurring; ++i)
            QCOMPARE(m_db.scalar(u"SELECT count(*) FROM tt_note WHERE noteid < ? AND (%1 = %1)"_s.arg(i), { 0 })
                         .toInt(),
                0);
        for (int i = 0; i < ownPerSave; ++i, ++own)
            QCOMPARE(m_db.scalar(u"SELECT count(*) FROM tt_note WHERE noteid < ? AND (%1 = -%1)"_s.arg(own + 1), { 0 })
                         .toInt(),
                0);
    }
    const QString kept = preparedTexts(m_db).join(u'\n');
    for (int i = 0; i < recurring; ++i)
        QVERIFY2(kept.contains(u"(%1 = %1)"_s.arg(i)), qPrintable(u"statement %1 was given up"_s.arg(i)));
}

void DatabaseTest::genericPlansOnlyWhereAsked_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("modes"); // the plan mode each statement ran under

    const QString generic = u"force_generic_plan"_s;
    const QString chosen = u"auto"_s;
    QTest::newRow("alone") << QStringList { u"generic"_s, u"chosen"_s, u"generic"_s }
                           << QStringList { generic, chosen, generic };
    QTest::newRow("a transaction after a generic plan")
        << QStringList { u"generic"_s, u"begin"_s, u"chosen"_s, u"generic"_s, u"commit"_s, u"generic"_s, u"chosen"_s }
        << QStringList { generic, chosen, chosen, generic, chosen };
    QTest::newRow("rolled back") << QStringList { u"generic"_s, u"begin"_s, u"chosen"_s, u"rollback"_s, u"chosen"_s,
        u"generic"_s } << QStringList { generic, chosen, chosen, generic };
    QTest::newRow("begun by a lock") << QStringList { u"generic"_s, u"begin"_s, u"lock"_s, u"chosen"_s, u"rollback"_s,
        u"chosen"_s } << QStringList { generic, chosen, chosen };
    QTest::newRow("a failed statement") << QStringList { u"generic"_s, u"begin"_s, u"chosen"_s, u"fail"_s,
        u"rollback"_s, u"chosen"_s } << QStringList { generic, chosen, chosen };
    QTest::newRow("generic asked within a transaction")
        << QStringList { u"begin"_s, u"generic"_s, u"commit"_s, u"generic"_s } << QStringList { chosen, generic };
}

void DatabaseTest::genericPlansOnlyWhereAsked()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, modes);

    if (m_db.dialect() != SqlDialect::PostgreSQL)
        QSKIP("PostgreSQL's plans of prepared statements");
    // The mode a prepared statement runs under.
    const auto mode = [&](Database::Plan plan) {
        return m_db.scalar(u"SELECT current_setting('plan_cache_mode') WHERE ? = 1"_s, { 1 }, plan).toString();
    };
    QStringList seen;
    for (const QString &step : steps) {
        if (step == u"generic" || step == u"chosen") {
            seen.append(mode(step == u"generic" ? Database::Plan::Generic : Database::Plan::Chosen));
        } else if (step == u"begin") {
            m_db.begin();
        } else if (step == u"commit") {
            m_db.commit();
        } else if (step == u"rollback") {
            m_db.rollback();
        } else if (step == u"lock") {
            m_db.lock(u"LOCK TABLE tt_note IN SHARE MODE"_s);
        } else {
            QVERIFY_THROWS_EXCEPTION(DatabaseError, m_db.scalar(u"SELECT 1 / (? - 1)"_s, { 1 }));
        }
    }
    // Whatever the steps, the next statement is planned as PostgreSQL chooses.
    seen.append(mode(Database::Plan::Chosen));
    QCOMPARE(seen, modes + QStringList { u"auto"_s });
}

void DatabaseTest::writersOfManyThreadsCommitWhole()
{
    if (m_settings.dialect != SqlDialect::SQLite)
        QSKIP("SQLite's writers of one file");
    // Threads with connections of their own write thousands of pages to one file at once while another thread reads
    // it: each transaction reads what it wrote itself, a rolled back one leaves nothing, and every commit is there
    // whole afterwards.
    Database db;
    const ConnectionSettings settings = newPageDatabase(db);
    const int pageSize = db.scalar(QStringLiteral("PRAGMA page_size")).toInt();
    const QByteArray body(pageSize - 200, 'x');
    constexpr int threads = 6;
    constexpr int writes = 200;
    constexpr int rowsPerWrite = 8;
    std::atomic<int> failures = 0;
    ShortReads reader(settings);
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t) {
        writers.emplace_back([&, t] {
            try {
                Database mine;
                mine.open(settings);
                const auto ownRows = [&] {
                    return mine
                        .scalar(QStringLiteral("SELECT count(*) FROM tt_page WHERE pageid BETWEEN ? AND ?"),
                            { t * 100000, t * 100000 + 99999 })
                        .toInt();
                };
                int committed = 0;
                for (int write = 0; write < writes; ++write) {
                    Transaction transaction(mine);
                    insertPages(mine, t * 100000 + write * rowsPerWrite, rowsPerWrite, body);
                    if (ownRows() != committed + rowsPerWrite)
                        ++failures;
                    if (write % 5 == 4)
                        continue; // rolled back
                    transaction.commit();
                    committed += rowsPerWrite;
                }
                if (ownRows() != committed)
                    ++failures;
            } catch (const DatabaseError &e) {
                qWarning("writer %d: %s", t, qPrintable(e.message()));
                ++failures;
            }
        });
    }
    for (std::thread &writer : writers)
        writer.join();
    reader.stop();
    QCOMPARE(failures.load(), 0);
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM tt_page")).toInt(), threads * writes * 4 / 5 * rowsPerWrite);
    QCOMPARE(db.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    db.close();
    Database::drop(settings);
}

void DatabaseTest::writesReachTheFileAtTheirPath_data()
{
    QTest::addColumn<bool>("restored"); // another file put in its place, else removed and made anew

    QTest::newRow("removed and made anew") << false;
    QTest::newRow("another file put in its place") << true;
}

void DatabaseTest::writesReachTheFileAtTheirPath()
{
    if (m_settings.dialect != SqlDialect::SQLite)
        QSKIP("SQLite's files");
    QFETCH(bool, restored);
    // A database file is replaced while the server runs (a set restored from its backup, or deleted and made
    // again) and other threads keep connections to it: the next write transaction goes to the file now at the path,
    // not to the one replaced.
    Database db;
    const ConnectionSettings settings = newPageDatabase(db);
    Database otherThreads;
    otherThreads.open(settings);
    {
        Transaction transaction(db);
        db.exec(QStringLiteral("INSERT INTO tt_page (pageid, body) VALUES (1, x'01')"));
        transaction.commit();
    }
    db.close();
    const QString path = settings.sqliteFilePath();
    if (restored) {
        Database backup;
        const ConnectionSettings backupSettings = newPageDatabase(backup);
        backup.exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
        backup.close();
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::rename(backupSettings.sqliteFilePath(), path));
        for (const QString &suffix : { u"-wal"_s, u"-shm"_s })
            QFile::remove(path + suffix);
    } else {
        Database::drop(settings);
        Database made;
        made.open(settings);
        made.exec(QStringLiteral("CREATE TABLE tt_page (pageid INTEGER PRIMARY KEY, body BLOB NOT NULL)"));
    }
    db.open(settings);
    {
        Transaction transaction(db);
        db.exec(QStringLiteral("INSERT INTO tt_page (pageid, body) VALUES (2, x'02')"));
        transaction.commit();
    }
    db.close();
    Database reader;
    reader.open(settings);
    QCOMPARE(reader.scalar(QStringLiteral("SELECT group_concat(pageid) FROM tt_page")).toString(), u"2"_s);
    reader.close();
    otherThreads.close();
    Database::drop(settings);
}

void DatabaseTest::longStatementOfATransactionIsStopped_data()
{
    QTest::addColumn<bool>("byClient"); // its client went away, else its time limit passed

    QTest::newRow("its client went away") << true;
    QTest::newRow("past its time limit") << false;
}

void DatabaseTest::longStatementOfATransactionIsStopped()
{
    QFETCH(bool, byClient);
    // A statement of a write transaction that runs far too long is stopped by its connection's limit or by its
    // client's leaving, even when another connection of the file, without a limit, wrote before it. The next writer
    // of the file then writes as usual.
    {
        Transaction transaction(m_db);
        m_db.exec(QStringLiteral("DELETE FROM tt_note WHERE noteid BETWEEN 900 AND 999"));
        transaction.commit();
    }
    ConnectionSettings settings = m_settings;
    if (!byClient)
        settings.limits.timeoutSeconds = 1;
    Database db;
    db.open(settings);
    const auto canceller = std::make_shared<StatementCanceller>();
    db.attachCanceller(canceller);
    std::thread leaving;
    std::optional<DatabaseError::Kind> failure;
    {
        Transaction transaction(db);
        db.exec(QStringLiteral("INSERT INTO tt_note (noteid, title) VALUES (900, 'stopped')"));
        if (byClient)
            leaving = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                canceller->cancel();
            });
        try {
            db.scalar(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < "
                                     "1000000000) SELECT count(*) FROM c"));
        } catch (const DatabaseError &e) {
            failure = e.kind();
        }
    }
    if (leaving.joinable())
        leaving.join();
    QCOMPARE(failure, std::optional(DatabaseError::Kind::Cancelled));
    QVERIFY(!db.inTransaction());
    db.detachCanceller();
    {
        Transaction transaction(m_db);
        m_db.exec(QStringLiteral("INSERT INTO tt_note (noteid, title) VALUES (901, 'next')"));
        transaction.commit();
    }
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT count(*) FROM tt_note WHERE noteid BETWEEN 900 AND 999")).toInt(), 1);
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT title FROM tt_note WHERE noteid = 901")).toString(), u"next"_s);
}

VELTRA_TEST_CLASS(DatabaseTest)
#include "tst_database.moc"
