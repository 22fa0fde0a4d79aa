#pragma once

#include "DataSet.h"
#include "MessageError.h"
#include "Money.h"
#include "SqlDialect.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

// Where a database lives. SQLite: `server` is the folder of the data files and the database is
// the file <server>/<database>.db. PostgreSQL: `server` is host[:port] ("." or "(local)" mean this
// machine), with a role and password.
struct ConnectionSettings
{
    SqlDialect dialect = SqlDialect::SQLite;
    QString server;
    QString user;
    QString password;
    QString database;
    int connectTimeoutSeconds = 0; // 0 = the driver's default

    QString sqliteFilePath() const;
    QString describe() const; // for messages; never holds the password

    // An account set's database as its xt_sysinfo row names it, on the system database's backend.
    // On SQLite an empty or "." server is the system database's data folder.
    static ConnectionSettings forAccountSet(const ConnectionSettings &system, const QString &srvname,
        const QString &srvuser, const QString &srvpwd, const QString &databasename);
    // The database name of a new account set: the system database's name with its "System" ending
    // replaced by the set's name ("Veltra30_System" + "Sample" -> "Veltra30_Sample").
    static QString accountSetDatabaseName(const QString &systemDatabase, const QString &setName);
};

// A failure of the database itself (connect, statement, constraint). Kinds are told apart by
// error class (SQLSTATE, SQLite's extended result code), not by message text.
class DatabaseError : public MessageError
{
public:
    // ForeignKey: a row still referred to, or a reference to a missing row; Unique: a duplicate key.
    enum class Kind { Statement, Connection, Login, ForeignKey, Unique };
    explicit DatabaseError(QString message, Kind kind = Kind::Statement)
        : MessageError(std::move(message)), m_kind(kind)
    {
    }
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// What the author of a statement knows of one of its result columns. SQLite holds amounts as integers and cannot
// tell a computed amount from a count, so the author marks the amounts; other columns are typed as the backend
// reports them (PostgreSQL's numeric and SQLite's amount columns read directly are decimals by themselves).
struct ResultColumn
{
    bool decimal = false;
    int scale = Money::decimals;

    static ResultColumn amount(int scale = Money::decimals) { return { true, scale }; }
};

// One connection, used only by the thread that opened it (Qt SQL connections are per thread).
// Write transactions on SQLite begin IMMEDIATE so that two writers never deadlock on upgrade.
class Database
{
public:
    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Throws DatabaseError (Connection or Login) when the database cannot be opened.
    void open(const ConnectionSettings &settings);
    // As open(), but a SQLite file that does not exist is a connection error instead of a new empty database.
    void openExisting(const ConnectionSettings &settings);
    void close();
    bool isOpen() const;
    const ConnectionSettings &settings() const { return m_settings; }
    SqlDialect dialect() const { return m_settings.dialect; }
    QSqlDatabase handle() const;

    // Runs one statement with positional bindings ("?"); throws DatabaseError. A Money binding is stored exactly
    // (boundValue()).
    QSqlQuery exec(const QString &sql, const QVariantList &bindings = {});
    // Runs a query and materialises its rows; `columns` marks result columns by position (see ResultColumn).
    // Decimals arrive as Money; a value that is no exact amount throws DatabaseError.
    DataSet select(const QString &sql, const QVariantList &bindings = {}, const QList<ResultColumn> &columns = {});
    // The first value of the first row as the backend gives it: not for amounts, which select() reads.
    QVariant scalar(const QString &sql, const QVariantList &bindings = {});
    // Runs a script of several statements separated by ";" (schema scripts; no bindings).
    void execScript(const QString &script);

    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

    // Creates the database when it does not exist yet (a PostgreSQL database through the server's
    // maintenance database; a SQLite file is created by opening it). Throws DatabaseError.
    static void createIfMissing(const ConnectionSettings &settings);
    static bool exists(const ConnectionSettings &settings);
    // Removes a database (a SQLite file with its journal files); throws DatabaseError.
    static void drop(const ConnectionSettings &settings);

    static DataSet toDataSet(QSqlQuery &query, SqlDialect dialect, const QList<ResultColumn> &columns = {});

    // How amounts are stored, decided here alone: PostgreSQL's NUMERIC(18,4); on SQLite, which has no exact
    // decimal type and whose REAL cannot hold 12345678901234.5678, integer units of 10^-4 (Money::units()) in a
    // column whose declared type is sqliteAmountType (numeric affinity, recognised by the reader).
    static constexpr const char *sqliteAmountType = "MONEY";
    // A value as it is bound on the backend: Money as its units on SQLite and as its decimal text on PostgreSQL,
    // a text as text even when empty (only an invalid QVariant is NULL), any other value as it is.
    static QVariant boundValue(const QVariant &value, SqlDialect dialect);

private:
    static void applySettings(QSqlDatabase &db, const ConnectionSettings &settings);

    QString m_connectionName;
    ConnectionSettings m_settings;
    bool m_inTransaction = false;
};

// Rolls back unless committed.
class Transaction
{
public:
    explicit Transaction(Database &db) : m_db(db) { m_db.begin(); }
    ~Transaction()
    {
        if (!m_done && m_db.inTransaction()) {
            try {
                m_db.rollback();
            } catch (...) {
            }
        }
    }
    void commit()
    {
        m_db.commit();
        m_done = true;
    }

private:
    Database &m_db;
    bool m_done = false;
};
