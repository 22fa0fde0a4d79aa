// The database engine on the backend CTest chose: transactions and the procedure component.

#include "Database.h"
#include "ServerFixture.h"
#include "StoredProc.h"
#include "TestRegistry.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

class DatabaseTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void failedWriteLeavesNothing();
    void procedureCalls_data();
    void procedureCalls();

private:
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

    ProcedureRegistry::global().add({ QStringLiteral("tt_addnote"),
        { QStringLiteral("@Return"), QStringLiteral("@strTitle"), QStringLiteral("@strMsg"),
            QStringLiteral("@iNoteid") },
        [](ProcContext &context) {
            const QString title = context.text(QStringLiteral("@strTitle"));
            if (title.isEmpty()) {
                context.refuse(QStringLiteral("标题不能为空！"));
                return;
            }
            const int id
                = context.db().scalar(QStringLiteral("SELECT coalesce(max(noteid), 0) + 1 FROM tt_note")).toInt();
            context.db().exec(QStringLiteral("INSERT INTO tt_note (noteid, title) VALUES (?, ?)"), { id, title });
            context.setOutput(QStringLiteral("@iNoteid"), id);
        } });
    // The same name called without @Return, as some callers do.
    ProcedureRegistry::global().add(
        { QStringLiteral("tt_addnote"), { QStringLiteral("@strTitle") }, [](ProcContext &context) {
             context.db().exec(QStringLiteral("INSERT INTO tt_note (noteid, title) VALUES (1000, ?)"),
                 { context.text(QStringLiteral("@strTitle")) });
         } });
}

void DatabaseTest::cleanupTestCase()
{
    m_db.close();
    if (!m_settings.database.isEmpty())
        Database::drop(m_settings);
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
        QCOMPARE(e.kind(), DatabaseError::Kind::Statement);
    }
    QVERIFY(!m_db.inTransaction());
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT count(*) FROM tt_note")).toInt(), before);
    // Bound values are data: a quote in a value changes nothing of the statement.
    m_db.exec(QStringLiteral("INSERT INTO tt_note (noteid, title) VALUES (?, ?)"),
        { 501, QStringLiteral("x'); DELETE FROM tt_note; --") });
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT title FROM tt_note WHERE noteid = 501")).toString(),
        QStringLiteral("x'); DELETE FROM tt_note; --"));
}

void DatabaseTest::procedureCalls_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("withReturn");
    QTest::addColumn<int>("expectedReturn");
    QTest::addColumn<QString>("expectedMessage");
    QTest::addColumn<bool>("throws");

    QTest::newRow("success returns a key and no message") << "a note" << 200 << true << 0 << "" << false;
    QTest::newRow("refusal returns its message") << "" << 200 << true << 1 << "标题不能为空！" << false;
    QTest::newRow("text longer than its parameter") << QString(201, u'x') << 200 << true << 0 << "" << true;
    QTest::newRow("call without @Return matches its own registration") << "plain" << 200 << false << 0 << "" << false;
}

void DatabaseTest::procedureCalls()
{
    QFETCH(QString, title);
    QFETCH(int, size);
    QFETCH(bool, withReturn);
    QFETCH(int, expectedReturn);
    QFETCH(QString, expectedMessage);
    QFETCH(bool, throws);

    m_db.exec(QStringLiteral("DELETE FROM tt_note"));
    StoredProc proc(m_db);
    proc.close();
    proc.setProcedureName(QStringLiteral("tt_addnote"));
    if (withReturn)
        proc.addReturn();
    proc.addText(QStringLiteral("@strTitle"), title, size);
    if (withReturn) {
        proc.addText(QStringLiteral("@strMsg"), QString(), 200, ParamDirection::InputOutput);
        proc.addInteger(QStringLiteral("@iNoteid"), 0, ParamDirection::Output);
    }
    if (throws) {
        QVERIFY_THROWS_EXCEPTION(DatabaseError, proc.execute());
        return;
    }
    proc.execute();
    QCOMPARE(proc.returnValue(), expectedReturn);
    QCOMPARE(proc.outputText(QStringLiteral("@strMsg")), expectedMessage);
    const int rows = m_db.scalar(QStringLiteral("SELECT count(*) FROM tt_note")).toInt();
    QCOMPARE(rows, expectedReturn == 0 ? 1 : 0);
    if (withReturn && expectedReturn == 0)
        QCOMPARE(proc.outputInteger(QStringLiteral("@iNoteid")), 1);

    StoredProc unknown(m_db);
    unknown.setProcedureName(QStringLiteral("tt_no_such_procedure"));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, unknown.execute());
}

VELTRA_TEST_CLASS(DatabaseTest)
#include "tst_database.moc"
