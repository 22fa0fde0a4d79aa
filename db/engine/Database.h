#pragma once

#include "DataSet.h"
#include "MessageError.h"
#include "Money.h"
#include "SqlDialect.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class StatementCanceller;
struct pg_conn;
struct pg_cancel;
struct sqlite3;

// What a connection that serves clients allows one statement; 0 = no limit.
struct StatementLimits
{
    int timeoutSeconds = 0; // longest a statement may run before it is stopped
    qint64 maxResultBytes = 0; // largest result a query may materialise

    bool operator==(const StatementLimits &) const = default;
};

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
    StatementLimits limits;

    bool operator==(const ConnectionSettings &) const = default;

    QString sqliteFilePath() const;
    QString describe() const; // for messages; never holds the password
    // PostgreSQL: the host of `server` ("." and "(local)" as localhost) and its port, -1 when none is given.
    std::pair<QString, int> hostAndPort() const;
    // PostgreSQL: `server` may name several servers, "host[:port],host[:port],..." (a primary and its standbys):
    // they are tried in turn and only one that takes writes is used, so that after a failover new connections
    // find the new primary. What libpq is given for them (hosts, ports and the read-write target), as Qt's
    // driver passes it on; one server is given as before.
    struct PostgresTarget
    {
        QString hosts; // comma-separated
        int port = -1; // of a single server; -1 = libpq's default
        QString ports; // of several servers, comma-separated (an empty one: libpq's default)
        bool readWriteOnly = false; // libpq's target_session_attrs=read-write
        QString options; // the libpq settings beyond host and port, ';'-separated as the driver takes them
    };
    PostgresTarget postgresTarget() const;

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
namespace SqliteWriteQueue {
class Turn;
}

class DatabaseError : public MessageError
{
public:
    // ForeignKey: a row still referred to, or a reference to a missing row; Unique: a duplicate key;
    // Cancelled: stopped by its time limit or because its client went away; DiskFull: the database's disk is full
    // or failed a read or write (SQLite reports a full disk as an I/O error in places); Refused: the engine or a check
    // of the schema's own would not run the statement, for a reason its message tells the operator (a busy database, a
    // result past its limit, a value its column cannot hold, a missing referenced row: refusalRaised).
    enum class Kind { Statement, Connection, Login, ForeignKey, Unique, Cancelled, DiskFull, Refused };
    explicit DatabaseError(QString message, Kind kind = Kind::Statement)
        : MessageError(std::move(message)), m_kind(kind)
    {
    }
    Kind kind() const { return m_kind; }
    // A refusal a check of the schema raised: the operator's own mistake (a missing row named), not worth a log line.
    static DatabaseError schemaRefusal(QString message)
    {
        DatabaseError error(std::move(message), Kind::Refused);
        error.m_schemaCheck = true;
        return error;
    }
    bool schemaCheck() const { return m_schemaCheck; }
    // A COMMIT that failed this way may have committed all the same (the connection went while it ran): whether the
    // changes were stored is unknown.
    bool outcomeUnknown() const { return m_outcomeUnknown; }
    void setOutcomeUnknown() { m_outcomeUnknown = true; }

    // The error text a check of the schema raises (a trigger's RAISE) so that the refusal reaches the operator as
    // `text`, a Chinese message without square brackets.
    static QString refusalRaised(const QString &text);

private:
    Kind m_kind;
    bool m_schemaCheck = false;
    bool m_outcomeUnknown = false;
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

// One connection, used by one thread at a time. Write transactions on SQLite begin IMMEDIATE so that two writers never
// deadlock on upgrade, and run on the file's writer connection (SqliteWriterConnections), which the connection lends
// from its BEGIN to its end.
// The settings' limits hold for every statement: one that runs too long is stopped (PostgreSQL's
// statement_timeout, a SQLite progress handler with a deadline) and a query whose rows outgrow the
// result limit fails instead of holding more memory.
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
    // Open and, on PostgreSQL, still connected to its server: what the server sent since the last statement is read
    // first, so that a connection the server ended (a restart) is found before a statement is sent into it.
    bool isUsable() const;
    const ConnectionSettings &settings() const { return m_settings; }
    SqlDialect dialect() const { return m_settings.dialect; }
    QSqlDatabase handle() const;

    // Runs one statement with positional bindings ("?"); throws DatabaseError. A Money binding is stored exactly
    // (boundValue()).
    void exec(const QString &sql, const QVariantList &bindings = {});
    // Runs a LOCK TABLE statement (PostgreSQL), in the same trip as the transaction's BEGIN when it is the
    // transaction's first statement.
    void lock(const QString &lockStatement);
    // How PostgreSQL plans a prepared statement: as it chooses (for the values of each of its first runs, and a
    // search by the postings for the values of every run), or, outside a transaction, once for all values: for a
    // statement whose best plan is the same whatever its values, whose planning costs more than its run.
    enum class Plan { Chosen, Generic };
    // Runs a query and materialises its rows; `columns` marks result columns by position (see ResultColumn).
    // Decimals arrive as Money; a value that is no exact amount throws DatabaseError.
    DataSet select(const QString &sql, const QVariantList &bindings = {}, const QList<ResultColumn> &columns = {},
        Plan plan = Plan::Chosen);
    // Runs a query and hands each row to `row` as it is read, holding none: for a caller that folds many rows into
    // fewer and limits what it holds itself. `row` is given the result's fields and reads the values it needs of
    // the row (a column by position) as select() gives them; an exception from it ends the read. Gives the fields.
    using RowReader = std::function<QVariant(int column)>;
    QList<DataSet::Field> selectEach(const QString &sql, const QVariantList &bindings,
        const QList<ResultColumn> &columns,
        const std::function<void(const QList<DataSet::Field> &fields, const RowReader &value)> &row);
    // The refusal of a result past the limit of `maxBytes`, as select() gives it.
    static DatabaseError tooLargeResult(qint64 maxBytes);
    // While one lives, select() holds its rows as their wire text (DataSet::fromEncodedRows) and the result limit
    // counts that text: for results that leave whole with a reply (the reports), which then take about what they
    // are sent as.
    class EncodedResults
    {
    public:
        explicit EncodedResults(Database &db) : m_db(db), m_was(std::exchange(db.m_encodedResults, true)) { }
        ~EncodedResults() { m_db.m_encodedResults = m_was; }
        EncodedResults(const EncodedResults &) = delete;
        EncodedResults &operator=(const EncodedResults &) = delete;

    private:
        Database &m_db;
        bool m_was;
    };
    // The first value of the first row as the backend gives it: not for amounts, which select() reads.
    QVariant scalar(const QString &sql, const QVariantList &bindings = {}, Plan plan = Plan::Chosen);
    // Updates the row of `table` that `where` picks (a counter row) and gives its `column` as the update left it;
    // nothing when no row matched. PostgreSQL answers in the update itself (RETURNING); SQLite, whose RETURNING
    // makes and drops a temporary table on every call, reads the row back in the same write transaction.
    QVariant updateOne(const QString &table, const QString &assignments, const QVariantList &assignmentBindings,
        const QString &where, const QVariantList &whereBindings, const QString &column);
    // Runs a script of several statements separated by ";" (schema scripts; no bindings).
    void execScript(const QString &script);
    // Runs a statement that touches nothing, to learn whether the connection still works; throws DatabaseError.
    void ping();

    void begin();
    // Commits; a COMMIT whose outcome is unknown throws a DatabaseError that says so (outcomeUnknown()), one that
    // failed before it committed anything any other error.
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }
    // Runs `step` as the transaction's last work, just before it commits (at once outside a transaction); a
    // rollback drops it. A write that takes a lock every writer of the set waits for (a shared key counter) goes
    // here: it is then the last lock the transaction takes, never held while waiting for another, and held only
    // while the transaction commits. A step that throws rolls the transaction back.
    void atCommit(std::function<void()> step);

    // While attached, cancel() of the canceller stops this connection's statements from any thread.
    void attachCanceller(std::shared_ptr<StatementCanceller> canceller);
    void detachCanceller();

    // Creates the database when it does not exist yet (a PostgreSQL database through the server's
    // maintenance database; a SQLite file is created by opening it). Throws DatabaseError.
    static void createIfMissing(const ConnectionSettings &settings);
    static bool exists(const ConnectionSettings &settings);
    // Removes a database (a SQLite file with its journal files); throws DatabaseError.
    static void drop(const ConnectionSettings &settings);

    // How a COMMIT that failed with an error of `kind` ended. `committedLocally`: PostgreSQL warned while it ran that
    // it stopped waiting for a synchronous standby (isCommittedLocallyWarning): the transaction had committed on this
    // server by then, whatever became of the connection. A PostgreSQL connection that broke during the COMMIT leaves
    // its outcome unknown; any other failure, and every failure of SQLite's (a local file), committed nothing.
    enum class CommitOutcome { Committed, NotCommitted, Unknown };
    static CommitOutcome failedCommitOutcome(SqlDialect dialect, DatabaseError::Kind kind, bool committedLocally);
    // Whether a notice of PostgreSQL's, by its severity (not localised) and the server function that raised it, is
    // a warning that it stopped waiting for a synchronous standby: raised there only after the transaction committed
    // locally. A wait cancelled by a query cancel (a statement time-out, a cancelled request) ends in a COMMIT that
    // succeeds; one ended with the session (a terminated backend, a fast shutdown) in a connection that breaks.
    // Warnings of the same code from elsewhere (an immediate shutdown's) say nothing of the commit.
    static bool isCommittedLocallyWarning(const char *severity, const char *sourceFunction);

    // Reads the rows; beyond maxBytes (0 = no limit) of values it fails with a DatabaseError.
    static DataSet toDataSet(
        QSqlQuery &query, SqlDialect dialect, const QList<ResultColumn> &columns = {}, qint64 maxBytes = 0);

    // How amounts are stored, decided here alone: PostgreSQL's NUMERIC(18,4); on SQLite, which has no exact
    // decimal type and whose REAL cannot hold 12345678901234.5678, integer units of 10^-4 (Money::units()) in a
    // column whose declared type is sqliteAmountType (numeric affinity, recognised by the reader).
    static constexpr const char *sqliteAmountType = "MONEY";
    // A value as it is bound on the backend: Money as its units on SQLite and as its decimal text on PostgreSQL,
    // a text as text even when empty (only an invalid QVariant is NULL), any other value as it is.
    static QVariant boundValue(const QVariant &value, SqlDialect dialect);

private:
    friend class StatementCanceller;
    static void applySettings(QSqlDatabase &db, const ConnectionSettings &settings);
    static int progressCheck(void *self);
    // Before each statement: refuses when cancelled and starts the statement's deadline.
    void beginStatement();
    // Runs a statement and leaves its rows to be read; the caller finishes the query when done with them. A
    // statement with bindings, and on SQLite every statement, is prepared once per connection and kept
    // (preparedStatementLimit of them, the least recently used given up first), so the lists and checks a server
    // runs again and again are parsed once and, on PostgreSQL, cost one round trip instead of three. PostgreSQL
    // runs a statement without bindings as it stands: transaction commands cannot be prepared there.
    QSqlQuery &run(const QString &sql, const QVariantList &bindings, Plan plan = Plan::Chosen);
    // Runs a statement as it stands, without preparing it (m_unprepared).
    QSqlQuery &unprepared(const QString &sql);
    // Sets the session's plan_cache_mode for `plan` where it differs, outside a transaction, and sends the BEGIN
    // when that is still to go.
    void preparePlanning(Plan plan, bool prepared);
    // The pending BEGIN as it is sent.
    QString beginText() const;
    // Sends the COMMIT of a transaction that ran statements; failures as commit() says.
    void sendCommit();
    // The error of a failed statement; a stopped one says why it was stopped.
    DatabaseError failure(const QSqlError &error) const;
    // Called by the attached canceller from another thread, with the canceller's lock held.
    void interrupt();

    // A bill's save runs some 80 statements of its own again and again, beside the rows it inserts as text of their
    // own: with room for fewer, the least recently used were always the ones the next save needed.
    static constexpr int preparedStatementLimit = 128;

    struct Prepared
    {
        QSqlQuery query;
        quint64 lastUse = 0; // m_uses at its last run
    };

    // Statements of a SQLite write transaction run on the writer connection lent to it.
    Database &statements() { return m_writer ? *m_writer : *this; }
    void giveWriterBack();

    QString m_connectionName;
    // Held here, not looked up by name: a writer connection serves the threads that borrow it.
    QSqlDatabase m_db;
    ConnectionSettings m_settings;
    std::unordered_map<QString, Prepared> m_prepared;
    quint64 m_uses = 0;
    QSqlQuery m_unprepared; // the last statement without bindings
    bool m_inTransaction = false;
    // PostgreSQL's BEGIN not sent yet: it is sent before the transaction's first statement, or with it when that is
    // a lock (lock()); a transaction that runs none costs no trip at all.
    bool m_beginPending = false;
    // The SQLite file as the connection names it, which its writers' queue and its checkpoints share.
    QString m_sqliteFile;
    std::vector<std::function<void()>> m_atCommit;
    std::unique_ptr<SqliteWriteQueue::Turn> m_writeTurn; // held from BEGIN IMMEDIATE to its end
    Database *m_writer = nullptr; // the file's writer connection, lent for the write transaction
    QDeadlineTimer m_deadline = QDeadlineTimer::Forever;
    std::shared_ptr<StatementCanceller> m_canceller;
    // Native handles, taken on the owning thread when the connection opens, for interrupt().
    sqlite3 *m_sqlite = nullptr;
    pg_conn *m_pgConn = nullptr;
    pg_cancel *m_pgCancel = nullptr;
    bool m_abandoned = false; // a result was left half read: closed when its request ends
    // PostgreSQL's plan_cache_mode is set to generic plans for the session (Plan::Generic).
    bool m_genericPlans = false;
    bool m_encodedResults = false; // select() holds rows as their wire text (EncodedResults)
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
