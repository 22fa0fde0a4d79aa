#include "LocalFiles.h"

#include "ClientSession.h"
#include "MessageError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

using namespace Qt::Literals::StringLiterals;

namespace {
const QString localDbSchema
    = u"CREATE TABLE IF NOT EXISTS Server (ConType INTEGER, ServerIP TEXT, Port INTEGER, PWD TEXT);"
      "CREATE TABLE IF NOT EXISTS RemberPWD (PWD TEXT)"_s;
const QString configDbSchema
    = u"CREATE TABLE IF NOT EXISTS g_config (gridname TEXT, colno INTEGER, colname TEXT, defaultcaption TEXT, "
      "colcaption TEXT, colwidth INTEGER, alignment INTEGER);"
      "CREATE TABLE IF NOT EXISTS g_default (gridname TEXT, colno INTEGER, colname TEXT, defaultcaption TEXT, "
      "colcaption TEXT, colwidth INTEGER, alignment INTEGER)"_s;

QString inFolder(const QString &name)
{
    return QDir(Session().ExeDir).filePath(name);
}

// One SQLite file open for the life of the object, under a connection name of its own.
class LocalDb
{
public:
    explicit LocalDb(const QString &path) : m_name(u"local-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_name);
        db.setDatabaseName(path);
        if (!db.open())
            throw MessageError(u"无法打开%1：%2"_s.arg(path, db.lastError().text()));
    }
    ~LocalDb() { QSqlDatabase::removeDatabase(m_name); }
    LocalDb(const LocalDb &) = delete;
    LocalDb &operator=(const LocalDb &) = delete;

    QSqlQuery run(const QString &sql, const QVariantList &bindings = {})
    {
        QSqlQuery query(QSqlDatabase::database(m_name, false));
        if (!query.prepare(sql))
            throw MessageError(query.lastError().text());
        for (const QVariant &value : bindings)
            query.addBindValue(value);
        if (!query.exec())
            throw MessageError(query.lastError().text());
        return query;
    }
    void script(const QString &statements)
    {
        for (const QString &statement : statements.split(u';', Qt::SkipEmptyParts))
            run(statement);
    }

private:
    QString m_name;
};

void create(const QString &path, const QString &schema, bool secret)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!QFileInfo::exists(path)) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            throw MessageError(u"无法创建%1：%2"_s.arg(path, file.errorString()));
    }
    if (secret)
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    LocalDb(path).script(schema);
}
}

QString LocalFiles::localDbPath()
{
    return inFolder(u"local.db"_s);
}

QString LocalFiles::configDbPath()
{
    return inFolder(u"config.db"_s);
}

QString LocalFiles::configIniPath()
{
    return inFolder(u"config.ini"_s);
}

void LocalFiles::ensure()
{
    create(localDbPath(), localDbSchema, true);
    create(configDbPath(), configDbSchema, false);
}

std::optional<LocalFiles::ServerRow> LocalFiles::readServer()
{
    LocalDb db(localDbPath());
    QSqlQuery query = db.run(u"SELECT ConType, ServerIP, Port, PWD FROM Server LIMIT 1"_s);
    if (!query.next())
        return std::nullopt;
    return ServerRow { query.value(0).toInt(), query.value(1).toString(), query.value(2).toInt(),
        query.value(3).toString() };
}

void LocalFiles::writeServer(const ServerRow &row)
{
    LocalDb db(localDbPath());
    const QVariantList values = { row.ConType, row.ServerIP, row.Port, row.PWD };
    QSqlQuery first = db.run(u"SELECT rowid FROM Server ORDER BY rowid LIMIT 1"_s);
    if (first.next()) {
        db.run(u"UPDATE Server SET ConType = ?, ServerIP = ?, Port = ?, PWD = ? WHERE rowid = ?"_s,
            values + QVariantList { first.value(0) });
    } else {
        db.run(u"INSERT INTO Server (ConType, ServerIP, Port, PWD) VALUES (?, ?, ?, ?)"_s, values);
    }
}

QString LocalFiles::readRememberedPassword()
{
    LocalDb db(localDbPath());
    QSqlQuery query = db.run(u"SELECT PWD FROM RemberPWD LIMIT 1"_s);
    return query.next() ? query.value(0).toString() : QString();
}

void LocalFiles::writeRememberedPassword(const QString &password)
{
    LocalDb db(localDbPath());
    if (db.run(u"SELECT 1 FROM RemberPWD LIMIT 1"_s).next())
        db.run(u"UPDATE RemberPWD SET PWD = ?"_s, { password });
    else
        db.run(u"INSERT INTO RemberPWD (PWD) VALUES (?)"_s, { password });
}

int LocalFiles::readOther(const QString &key)
{
    QSettings ini(configIniPath(), QSettings::IniFormat);
    return ini.value(u"Other/"_s + key, 0).toInt();
}

void LocalFiles::writeOther(const QString &key, int value)
{
    QSettings ini(configIniPath(), QSettings::IniFormat);
    ini.setValue(u"Other/"_s + key, value);
    ini.sync();
}
