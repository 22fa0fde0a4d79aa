#include "SetBackups.h"

#include "AccountSetNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace {
using SetBackups::BackupError;

// The identity row a SQLite backup carries in the set's settings.
const QString identityKey = u"backupdatabase"_s;

void requireDatabaseName(const ConnectionSettings &set)
{
    if (!AccountSetNames::isDatabaseName(set.database))
        throw BackupError(u"帐套数据库名称【%1】无效！"_s.arg(set.database));
}

// A name for a new file beside `path`, free at the time of asking; the caller renames it into place.
QString temporaryBeside(const QString &path)
{
    const QFileInfo target(path);
    if (!QDir().mkpath(target.absolutePath()))
        throw BackupError(u"无法创建文件夹：%1"_s.arg(target.absolutePath()));
    QTemporaryFile file(target.absoluteDir().filePath(u".%1.XXXXXX"_s.arg(target.fileName())));
    if (!file.open())
        throw BackupError(u"无法在文件夹%1中写入文件：%2"_s.arg(target.absolutePath(), file.errorString()));
    file.setAutoRemove(false);
    const QString name = file.fileName();
    file.close();
    QFile::remove(name);
    return name;
}

// Renames `from` over `to`; rename(2) replaces the old file in one step.
void replaceFile(const QString &from, const QString &to)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        const QString reason = QString::fromLocal8Bit(strerror(errno));
        QFile::remove(from);
        throw BackupError(u"无法写入文件%1：%2"_s.arg(to, reason));
    }
}

// Removes a file when it goes out of scope, unless released.
class FileGuard
{
public:
    explicit FileGuard(QString path) : m_path(std::move(path)) { }
    ~FileGuard()
    {
        if (m_path.isEmpty())
            return;
        for (const QString &suffix : { QString(), u"-wal"_s, u"-shm"_s, u"-journal"_s })
            QFile::remove(m_path + suffix);
    }
    void release() { m_path.clear(); }

private:
    QString m_path;
};

// Runs `work` on a connection to the set; a database failure is a BackupError.
template<typename Work> void onSet(const ConnectionSettings &set, Work work)
{
    try {
        Database db;
        db.openExisting(set);
        work(db);
    } catch (const DatabaseError &e) {
        throw BackupError(e.message());
    }
}

// ---- SQLite ----

ConnectionSettings fileSettings(const ConnectionSettings &like, const QString &path)
{
    ConnectionSettings settings = like;
    const QFileInfo info(path);
    settings.server = info.absolutePath();
    QString base = info.fileName();
    if (base.endsWith(u".db"_s))
        base.chop(3);
    settings.database = base;
    return settings;
}

// A SQLite file that is whole and holds an account set; its identity name, empty when it has none.
QString checkedSqliteFile(const ConnectionSettings &set, const QString &path)
{
    // A copy beside the set's file is opened, so that the file chosen is never changed by opening it (and may lie
    // in a folder that cannot be written).
    const QString probe = temporaryBeside(set.sqliteFilePath()) + u".db"_s;
    FileGuard probeGuard(probe);
    if (!QFile::copy(path, probe))
        throw BackupError(u"无法读取文件：%1"_s.arg(path));
    QString identity;
    try {
        Database db;
        db.openExisting(fileSettings(set, probe));
        const QString check = db.scalar(u"PRAGMA integrity_check"_s).toString();
        if (check != u"ok"_s)
            throw BackupError(u"文件%1已损坏：%2"_s.arg(path, check));
        identity = db.scalar(u"SELECT cfgvalues FROM xt_accountset WHERE cfgkey = ?"_s, { identityKey }).toString();
    } catch (const DatabaseError &e) {
        throw BackupError(u"文件%1不是有效的帐套备份：%2"_s.arg(path, e.message()));
    }
    return identity;
}

void writeSqlite(const ConnectionSettings &set, const QString &path)
{
    const QString temporary = temporaryBeside(path) + u".db"_s;
    FileGuard guard(temporary);
    try {
        {
            Database db;
            db.openExisting(set);
            db.exec(u"VACUUM INTO ?"_s, { temporary });
        }
        Database copy;
        copy.openExisting(fileSettings(set, temporary));
        copy.exec(u"DELETE FROM xt_accountset WHERE cfgkey = ?"_s, { identityKey });
        const int key = copy.scalar(u"SELECT coalesce(max(accountsetid), 0) + 1 FROM xt_accountset"_s).toInt();
        copy.exec(u"INSERT INTO xt_accountset (accountsetid, cfgkey, name, cfgvalues) VALUES (?, ?, ?, ?)"_s,
            { key, identityKey, u"备份的帐套数据库"_s, set.database });
        // One file without a log beside it, whatever mode the copy was opened in.
        copy.exec(u"PRAGMA journal_mode = DELETE"_s);
        copy.close();
    } catch (const DatabaseError &e) {
        throw BackupError(e.message());
    }
    replaceFile(temporary, path);
    guard.release();
}

void restoreSqlite(const ConnectionSettings &set, const QString &path)
{
    if (checkedSqliteFile(set, path) != set.database)
        throw BackupError(u"文件%1不是帐套%2的备份！"_s.arg(path, set.database));
    const QString target = set.sqliteFilePath();
    const QString temporary = temporaryBeside(target);
    FileGuard guard(temporary);
    if (!QFile::copy(path, temporary))
        throw BackupError(u"无法读取文件：%1"_s.arg(path));
    // What the set's log still holds goes into its file first: a log left beside the new file would be replayed
    // into it.
    onSet(set, [](Database &db) { db.exec(u"PRAGMA wal_checkpoint(TRUNCATE)"_s); });
    replaceFile(temporary, target);
    guard.release();
    for (const QString &suffix : { u"-wal"_s, u"-shm"_s })
        QFile::remove(target + suffix);
    onSet(set, [](Database &db) { db.exec(u"DELETE FROM xt_accountset WHERE cfgkey = ?"_s, { identityKey }); });
}

// ---- PostgreSQL ----

// Runs a client program of PostgreSQL with its arguments (never through a shell), the password in its
// environment; its standard output, or BackupError with what it wrote to its error output.
QByteArray runTool(const QString &tool, const ConnectionSettings &set, QStringList arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        throw BackupError(u"找不到PostgreSQL的程序%1，请安装PostgreSQL客户端程序！"_s.arg(tool));
    // Several servers (a primary and its standbys) go to the tool as to the server's own connections.
    const ConnectionSettings::PostgresTarget target = set.postgresTarget();
    QStringList connection { u"--host="_s + target.hosts, u"--username="_s + set.user, u"--no-password"_s };
    if (target.port > 0)
        connection << u"--port="_s + QString::number(target.port);
    else if (!target.ports.isEmpty())
        connection << u"--port="_s + target.ports;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (target.readWriteOnly)
        environment.insert(u"PGTARGETSESSIONATTRS"_s, u"read-write"_s);
    if (!set.password.isEmpty())
        environment.insert(u"PGPASSWORD"_s, set.password);
    process.setProcessEnvironment(environment);
    process.start(program, connection + arguments);
    if (!process.waitForStarted(30000))
        throw BackupError(u"无法运行%1：%2"_s.arg(tool, process.errorString()));
    process.closeWriteChannel();
    // Long work is waited for, as long as it takes.
    process.waitForFinished(-1);
    const QByteArray output = process.readAllStandardOutput();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString errors = QString::fromUtf8(process.readAllStandardError()).trimmed();
        throw BackupError(u"%1失败：%2"_s.arg(tool, errors.isEmpty() ? process.errorString() : errors));
    }
    return output;
}

QString archiveDatabaseName(const ConnectionSettings &set, const QString &path)
{
    if (!QFileInfo(path).isFile())
        throw BackupError(u"文件不存在：%1"_s.arg(path));
    const QString contents = QString::fromUtf8(runTool(u"pg_restore"_s, set, { u"--list"_s, u"--file=-"_s, path }));
    static const QRegularExpression dbname(u"^;\\s*dbname:\\s*(\\S*)\\s*$"_s, QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = dbname.match(contents);
    if (!match.hasMatch())
        throw BackupError(u"文件%1不是有效的帐套备份！"_s.arg(path));
    return match.captured(1);
}

void writePostgres(const ConnectionSettings &set, const QString &path)
{
    const QString temporary = temporaryBeside(path);
    FileGuard guard(temporary);
    runTool(u"pg_dump"_s, set, { u"--format=custom"_s, u"--no-owner"_s, u"--file="_s + temporary, set.database });
    replaceFile(temporary, path);
    guard.release();
}

void restorePostgres(const ConnectionSettings &set, const QString &path)
{
    if (archiveDatabaseName(set, path) != set.database)
        throw BackupError(u"文件%1不是帐套%2的备份！"_s.arg(path, set.database));
    // One transaction: the set keeps its data when any part of the archive fails.
    runTool(u"pg_restore"_s, set,
        { u"--clean"_s, u"--if-exists"_s, u"--single-transaction"_s, u"--exit-on-error"_s, u"--no-owner"_s,
            u"--dbname="_s + set.database, path });
}
}

void SetBackups::write(const ConnectionSettings &set, const QString &path)
{
    requireDatabaseName(set);
    if (set.dialect == SqlDialect::SQLite)
        writeSqlite(set, path);
    else
        writePostgres(set, path);
}

QString SetBackups::databaseNameOf(const ConnectionSettings &set, const QString &path)
{
    if (set.dialect == SqlDialect::SQLite) {
        if (!QFileInfo(path).isFile())
            throw BackupError(u"文件不存在：%1"_s.arg(path));
        return checkedSqliteFile(set, path);
    }
    return archiveDatabaseName(set, path);
}

void SetBackups::restore(const ConnectionSettings &set, const QString &path)
{
    requireDatabaseName(set);
    if (set.dialect == SqlDialect::SQLite)
        restoreSqlite(set, path);
    else
        restorePostgres(set, path);
}

void SetBackups::compact(const ConnectionSettings &set)
{
    requireDatabaseName(set);
    onSet(set, [&set](Database &db) {
        if (set.dialect == SqlDialect::SQLite) {
            db.exec(u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
            db.exec(u"VACUUM"_s);
        } else {
            db.exec(u"VACUUM (ANALYZE)"_s);
        }
    });
}

void SetBackups::attach(const ConnectionSettings &set, const QString &dataFile)
{
    requireDatabaseName(set);
    const QString target = set.sqliteFilePath();
    if (QFileInfo(target).isFile()) {
        bool opens = false;
        try {
            Database db;
            db.openExisting(set);
            db.scalar(u"SELECT count(*) FROM xt_accountset"_s);
            opens = true;
        } catch (const DatabaseError &) {
            // A file that does not open is replaced by the one attached.
        }
        if (opens)
            throw AlreadyPresent();
        if (QFileInfo(dataFile).canonicalFilePath() == QFileInfo(target).canonicalFilePath())
            throw BackupError(u"帐套数据库文件%1已损坏！"_s.arg(target));
    }
    checkedSqliteFile(set, dataFile);
    const QString temporary = temporaryBeside(target);
    FileGuard guard(temporary);
    if (!QFile::copy(dataFile, temporary))
        throw BackupError(u"无法读取文件：%1"_s.arg(dataFile));
    for (const QString &suffix : { u"-wal"_s, u"-shm"_s })
        QFile::remove(target + suffix);
    replaceFile(temporary, target);
    guard.release();
}
