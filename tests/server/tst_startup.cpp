// Start-up of a server without windows when its system database cannot be reached.

#include "LocalSettings.h"
#include "ServerFixture.h"
#include "TestRegistry.h"

#include <QTemporaryDir>
#include <QTest>

class StartupTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void unreachableSystemDatabase_data();
    void unreachableSystemDatabase();
};

void StartupTest::unreachableSystemDatabase_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("srv");
    QTest::addColumn<bool>("emptyConfig");

    QTest::newRow("PostgreSQL server that does not answer") << "QPSQL"
                                                            << "127.0.0.1:1" << false;
    QTest::newRow("SQLite folder that cannot be made") << "QSQLITE"
                                                       << "/proc/veltra-none/Data" << false;
    QTest::newRow("no database settings at all") << "QSQLITE"
                                                 << "." << true;
}

void StartupTest::unreachableSystemDatabase()
{
    QFETCH(QString, driver);
    QFETCH(QString, srv);
    QFETCH(bool, emptyConfig);

    QTemporaryDir home;
    LocalSettings local(home.path());
    local.ensure();
    LocalSettings::DbConfig config;
    config.driver = driver;
    config.srv = srv;
    local.setDbConfig(config);
    if (emptyConfig) {
        Database db;
        ConnectionSettings settings;
        settings.server = home.path();
        settings.database = QStringLiteral("srvlocal");
        db.open(settings);
        db.exec(QStringLiteral("DELETE FROM DBConfig"));
    }

    QProcess server;
    server.start(ServerProcess::defaultProgram(),
        { QStringLiteral("--headless"), QStringLiteral("--home"), home.path(), QStringLiteral("--port"),
            QStringLiteral("1") });
    QVERIFY(server.waitForFinished(30000));
    QCOMPARE(server.exitCode(), 2);
    const QString error = QString::fromUtf8(server.readAllStandardError());
    QVERIFY2(error.contains(local.filePath()), qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("DBConfig")), qPrintable(error));
}

VELTRA_TEST_CLASS(StartupTest)
#include "tst_startup.moc"
