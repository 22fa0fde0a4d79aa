#include "Database.h"

#include "DatabaseNotices.h"
#include "Logging.h"
#include "PostgresHandle.h"
#include "SqliteCheckpoints.h"
#include "SqliteExtensions.h"
#include "SqliteLogWrites.h"
#include "SqliteWriteQueue.h"
#include "SqliteWriterConnections.h"
#include "StatementCanceller.h"
#include "TextOrder.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>

#include <sqlite3.h>

#include <algorithm>
#include <malloc.h>
#include <mutex>
#include <string_view>
#include <tuple>
#include <utility>

#include <poll.h>

namespace {
// How long a statement waits for another writer of the same SQLite file.
qint64 sqliteWaitMs(const ConnectionSettings &settings)
{
    return settings.limits.timeoutSeconds > 0 ? qint64(settings.limits.timeoutSeconds) * 1000 : 600000;
}

QString nextConnectionName()
{
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("veltra-%1").arg(++counter);
}

// PostgreSQL's disk_full and io_error; SQLITE_FULL and the SQLITE_IOERR family (10 in the low byte).
bool isDiskFailure(const QString &code, SqlDialect dialect)
{
    if (dialect == SqlDialect::PostgreSQL)
        return code == QLatin1String("53100") || code == QLatin1String("58030");
    bool ok = false;
    const int sqliteCode = code.toInt(&ok);
    return ok && ((sqliteCode & 0xff) == SQLITE_FULL || (sqliteCode & 0xff) == SQLITE_IOERR);
}

// What encloses the operator's text in a refusal the schema's checks raise; the backends add their own words around it.
constexpr QLatin1StringView refusalMark("veltra-refused[");

// The text inside the refusal mark of a refused write's error.
QString refusalText(const QString &error)
{
    const qsizetype start = error.indexOf(refusalMark) + refusalMark.size();
    return error.mid(start, error.indexOf(u']', start) - start);
}

// The most of a database file its connections read through a mapping.
constexpr qint64 sqliteMappedBytes = qint64(1) << 30;

// The value of `column` in the query's current row. Qt's PostgreSQL driver reads a text through QString::fromUtf8,
// which drops a leading byte order mark: a text that begins with U+FEFF is read as PostgreSQL holds it, as SQLite's
// are.
QVariant columnValue(const QSqlQuery &query, int column, SqlDialect dialect)
{
    QVariant value = query.value(column);
    if (dialect != SqlDialect::PostgreSQL || value.typeId() != QMetaType::QString || value.isNull())
        return value;
    const QVariant native = query.result()->handle();
    if (native.metaType() != QMetaType::fromType<PGresult *>())
        return value;
    const PGresult *result = *static_cast<PGresult *const *>(native.data());
    const int row = query.isForwardOnly() ? 0 : query.at();
    if (!result || row < 0 || row >= PQntuples(result) || PQgetlength(result, row, column) < 3)
        return value;
    if (std::string_view(PQgetvalue(result, row, column), 3) == "\xEF\xBB\xBF")
        return QString(QChar(0xFEFF) + value.toString());
    return value;
}

// PostgreSQL's text of a numeric of at most four decimals ("-12.5", "3.0000") as an amount, read from its bytes;
// nothing for any other text (more decimals, an exponent, more digits than certainly fit), which Money::parse judges.
std::optional<Money> plainAmount(std::string_view text)
{
    std::size_t at = 0;
    const bool negative = !text.empty() && text.front() == '-';
    at += negative ? 1 : 0;
    std::int64_t whole = 0;
    std::size_t digits = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, ++digits)
        whole = whole * 10 + (text[at] - '0');
    if (digits == 0 || digits > 14)
        return std::nullopt;
    std::int64_t fraction = 0;
    int decimals = 0;
    if (at < text.size() && text[at] == '.') {
        for (++at; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, ++decimals) {
            if (decimals == Money::decimals)
                return std::nullopt;
            fraction = fraction * 10 + (text[at] - '0');
        }
    }
    if (at != text.size())
        return std::nullopt;
    for (; decimals < Money::decimals; ++decimals)
        fraction *= 10;
    const std::int64_t units = whole * Money::scale + fraction;
    return Money::fromUnits(negative ? -units : units);
}

// An amount column's value in the query's current row at `scale` decimals, read from PostgreSQL's own text (no text
// object made of it): a null QVariant for a null, nothing where that text is not plain (the caller then reads the
// value as usual).
std::optional<QVariant> postgresAmount(const QSqlQuery &query, int column, int scale)
{
    const QVariant native = query.result()->handle();
    if (native.metaType() != QMetaType::fromType<PGresult *>())
        return std::nullopt;
    const PGresult *result = *static_cast<PGresult *const *>(native.data());
    const int row = query.isForwardOnly() ? 0 : query.at();
    if (!result || row < 0 || row >= PQntuples(result) || column >= PQnfields(result))
        return std::nullopt;
    if (PQgetisnull(result, row, column))
        return QVariant();
    const std::optional<Money> amount
        = plainAmount(std::string_view(PQgetvalue(result, row, column), PQgetlength(result, row, column)));
    return amount ? std::optional(QVariant::fromValue(amount->rounded(scale))) : std::nullopt;
}

DatabaseError::Kind classify(const QSqlError &error, SqlDialect dialect, bool opening)
{
    const QString code = error.nativeErrorCode();
    const QString text = error.text();
    // A refused connection carries no SQLSTATE through the driver: its text tells a refused login
    // (wrong password, or a role the server does not know: SQLSTATE 28000) from an unreachable server.
    if (code == QLatin1String("28P01") || code == QLatin1String("28000")
        || text.contains(QLatin1String("password authentication failed"))
        || text.contains(QLatin1String("no password supplied"))
        || (text.contains(QLatin1String("role \"")) && text.contains(QLatin1String("\" does not exist"))))
        return DatabaseError::Kind::Login;
    if (isDiskFailure(code, dialect))
        return DatabaseError::Kind::DiskFull;
    // The schema's checks raise SQLSTATE VR001 on PostgreSQL, SQLITE_CONSTRAINT_TRIGGER on SQLite, with the text
    // they were given inside the refusal mark.
    if ((code == QLatin1String("VR001") || code == QLatin1String("1811")) && text.contains(refusalMark))
        return DatabaseError::Kind::Refused;
    // PostgreSQL's SQLSTATE; SQLite's extended result codes SQLITE_CONSTRAINT_FOREIGNKEY, _UNIQUE, _PRIMARYKEY.
    if (code == QLatin1String("23503") || code == QLatin1String("787"))
        return DatabaseError::Kind::ForeignKey;
    if (code == QLatin1String("23505") || code == QLatin1String("2067") || code == QLatin1String("1555"))
        return DatabaseError::Kind::Unique;
    // PostgreSQL's query_canceled (statement_timeout or PQcancel); SQLITE_INTERRUPT.
    if (code == QLatin1String("57014") || code == QLatin1String("9"))
        return DatabaseError::Kind::Cancelled;
    // QSQLITE reports failed statements as connection errors, so the error type is not used here. PostgreSQL's 57P0x
    // end the session (terminated, the server shutting down or starting): the connection is gone as well.
    if (opening || code.startsWith(QLatin1String("08")) || code.startsWith(QLatin1String("57P0"))
        || text.contains(QLatin1String("server closed the connection"))
        || text.contains(QLatin1String("could not connect")))
        return DatabaseError::Kind::Connection;
    return DatabaseError::Kind::Statement;
}

QString errorText(const QSqlError &error)
{
    const QString db = error.databaseText().trimmed();
    const QString driver = error.driverText().trimmed();
    if (db.isEmpty())
        return driver;
    return db;
}

// What a statement of a write transaction keeps in memory of the pages it changed, before it writes them to a file;
// SQLite takes it in blocks of this size.
constexpr int statementJournalBytes = 4 * 1024 * 1024;

// SQLite keeps allocation statistics by default, under one process-wide lock that every
// connection's allocations take; nothing here reads them. Must run before SQLite initialises.
void configureSqliteOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) != SQLITE_OK)
            qCWarning(lcDb, "SQLite was initialised before its memory statistics could be turned off");
        // A statement inside a transaction keeps what its pages held before it, to undo it alone when it fails; past
        // 64 KiB SQLite's default moves that to a new temporary file, written a page and its number at a time and
        // removed at the statement's end: a row that fills a few hundred pages of search postings through triggers
        // paid a file and a thousand system calls. Nothing of it outlives the statement, nor is it read after a
        // crash: it stays in memory up to statementJournalBytes.
        if (sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, statementJournalBytes) != SQLITE_OK)
            qCWarning(lcDb, "SQLite was initialised before its statement journals could be kept in memory");
        SqliteLogWrites::install();
    });
}

DatabaseError cancelledByClient()
{
    return DatabaseError(QStringLiteral("客户端已断开，语句已取消"), DatabaseError::Kind::Cancelled);
}

// How many instructions of a SQLite statement run between two checks of its deadline.
constexpr int sqliteProgressInterval = 1000;

// About the memory a value of a result row holds: the QVariant in its row, and a text's block on the heap with its
// header and the allocator's own.
constexpr qint64 perRowBytes = 48; // a row's list block

qint64 heldBytes(const QVariant &value)
{
    constexpr qint64 perValue = qint64(sizeof(QVariant));
    constexpr qint64 perBlock = 48;
    switch (value.metaType().id()) {
    case QMetaType::QString:
        return perValue + perBlock + 2 * qint64(value.toString().size());
    case QMetaType::QByteArray:
        return perValue + perBlock + value.toByteArray().size();
    default:
        return perValue;
    }
}

std::pair<QString, int> hostAndPort(const QString &server)
{
    QString host = server.trimmed();
    int port = -1;
    const qsizetype colon = host.lastIndexOf(u':');
    if (colon > 0 && !host.contains(u']')) {
        bool ok = false;
        const int parsed = host.mid(colon + 1).toInt(&ok);
        if (ok) {
            port = parsed;
            host = host.left(colon);
        }
    }
    if (host.isEmpty() || host == QLatin1String(".")
        || host.compare(QLatin1String("(local)"), Qt::CaseInsensitive) == 0)
        host = QStringLiteral("localhost");
    return { host, port };
}
}

QString ConnectionSettings::sqliteFilePath() const
{
    return QDir(server).filePath(database + QStringLiteral(".db"));
}

std::pair<QString, int> ConnectionSettings::hostAndPort() const
{
    return ::hostAndPort(server);
}

ConnectionSettings::PostgresTarget ConnectionSettings::postgresTarget() const
{
    PostgresTarget target;
    QStringList options;
    const QStringList servers = server.split(u',');
    if (servers.size() == 1) {
        std::tie(target.hosts, target.port) = ::hostAndPort(server);
    } else {
        QStringList hosts;
        QStringList ports;
        for (const QString &one : servers) {
            const auto [host, port] = ::hostAndPort(one);
            hosts << host;
            ports << (port > 0 ? QString::number(port) : QString()); // empty: libpq's default port
        }
        target.hosts = hosts.join(u',');
        target.ports = ports.join(u',');
        target.readWriteOnly = true;
        options << QStringLiteral("port=") + target.ports << QStringLiteral("target_session_attrs=read-write");
    }
    if (connectTimeoutSeconds > 0)
        options << QStringLiteral("connect_timeout=%1").arg(connectTimeoutSeconds);
    target.options = options.join(u';');
    return target;
}

QString ConnectionSettings::describe() const
{
    if (dialect == SqlDialect::SQLite)
        return sqliteFilePath();
    return QStringLiteral("%1/%2").arg(server, database);
}

ConnectionSettings ConnectionSettings::forAccountSet(const ConnectionSettings &system, const QString &srvname,
    const QString &srvuser, const QString &srvpwd, const QString &databasename)
{
    ConnectionSettings settings;
    settings.dialect = system.dialect;
    settings.database = databasename;
    if (system.dialect == SqlDialect::SQLite) {
        const QString folder = srvname.trimmed();
        settings.server = folder.isEmpty() || folder == QLatin1String(".") ? system.server : folder;
    } else {
        settings.server = srvname.trimmed().isEmpty() ? system.server : srvname;
        settings.user = srvuser;
        settings.password = srvpwd;
    }
    return settings;
}

QString ConnectionSettings::accountSetDatabaseName(const QString &systemDatabase, const QString &setName)
{
    static const QLatin1String ending("System");
    const QString prefix = systemDatabase.endsWith(ending, Qt::CaseInsensitive)
        ? systemDatabase.left(systemDatabase.size() - ending.size())
        : systemDatabase + u'_';
    return prefix + setName;
}

Database::Database() : m_connectionName(nextConnectionName()) { }

Database::~Database()
{
    close();
}

void Database::applySettings(QSqlDatabase &db, const ConnectionSettings &settings)
{
    if (settings.dialect == SqlDialect::SQLite) {
        db.setDatabaseName(settings.sqliteFilePath());
        // Waiting for another writer's lock is part of a statement's time.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(sqliteWaitMs(settings)));
        return;
    }
    const ConnectionSettings::PostgresTarget target = settings.postgresTarget();
    db.setHostName(target.hosts);
    if (target.port > 0)
        db.setPort(target.port);
    db.setUserName(settings.user);
    db.setPassword(settings.password);
    db.setDatabaseName(settings.database);
    if (!target.options.isEmpty())
        db.setConnectOptions(target.options);
}

void Database::open(const ConnectionSettings &settings)
{
    close();
    m_settings = settings;
    if (settings.dialect == SqlDialect::SQLite && !QDir().mkpath(settings.server))
        throw DatabaseError(
            QStringLiteral("无法创建数据文件夹：%1").arg(settings.server), DatabaseError::Kind::Connection);
    if (settings.dialect == SqlDialect::SQLite)
        configureSqliteOnce();
    QSqlDatabase db = QSqlDatabase::addDatabase(
        settings.dialect == SqlDialect::SQLite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), m_connectionName);
    applySettings(db, settings);
    if (!db.open()) {
        const QSqlError error = db.lastError();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        throw DatabaseError(
            QStringLiteral("连接失败：%1").arg(errorText(error)), classify(error, settings.dialect, true));
    }
    m_db = db;
    if (settings.dialect == SqlDialect::SQLite) {
        SqliteExtensions::install(db);
        m_sqlite = SqliteExtensions::nativeHandle(db);
        if (m_sqlite) {
            sqlite3_progress_handler(m_sqlite, sqliteProgressInterval, &Database::progressCheck, this);
            SqliteCheckpoints::install(m_sqlite);
            if (const char *file = sqlite3_db_filename(m_sqlite, "main"); file && *file) {
                m_sqliteFile = QString::fromUtf8(file);
                SqliteWriterConnections::opened(m_sqliteFile);
            }
        }
        exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        exec(QStringLiteral("PRAGMA foreign_keys=ON"));
        exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        // Pages are read through a mapping of the file, shared by every connection, rather than copied into each
        // connection's own small cache: a report's scan of a large table reads the file once through the system's
        // cache, not page by page through calls.
        exec(QStringLiteral("PRAGMA mmap_size=%1").arg(sqliteMappedBytes));
    } else {
        if (const QVariant native = db.driver()->handle(); native.metaType() == QMetaType::fromType<PGconn *>()) {
            m_pgConn = *static_cast<PGconn *const *>(native.data());
            m_pgCancel = PQgetCancel(m_pgConn);
        }
        exec(QStringLiteral("SET client_min_messages TO warning"));
        // The server answers many short requests on a machine of few processors: the workers of a parallel plan
        // are processes started for each statement, which there cost more than they share out (a count of a
        // million rows takes over twice as long with them; a keyword's count over a million work orders 120 ms
        // with two workers, 32 ms without).
        exec(QStringLiteral("SET max_parallel_workers_per_gather TO 0"));
        // Statements here answer an operator at once; compiling one costs more than the few it would speed up, and
        // a plan priced high on a guess (keys a sub-select finds) would be compiled on every call.
        exec(QStringLiteral("SET jit = off"));
        if (settings.limits.timeoutSeconds > 0)
            exec(QStringLiteral("SELECT set_config('statement_timeout', ?, false)"),
                { QString::number(qint64(settings.limits.timeoutSeconds) * 1000) });
    }
}

void Database::openExisting(const ConnectionSettings &settings)
{
    if (settings.dialect == SqlDialect::SQLite && !QFileInfo::exists(settings.sqliteFilePath()))
        throw DatabaseError(
            QStringLiteral("数据库文件不存在：%1").arg(settings.sqliteFilePath()), DatabaseError::Kind::Connection);
    open(settings);
}

void Database::close()
{
    // A write transaction on the file's writer connection ends there.
    if (m_writer)
        rollback();
    detachCanceller();
    if (m_pgCancel) {
        PQfreeCancel(m_pgCancel);
        m_pgCancel = nullptr;
    }
    DatabaseNotices::forget(m_pgConn);
    m_pgConn = nullptr;
    m_abandoned = false;
    m_sqlite = nullptr;
    if (!m_sqliteFile.isEmpty())
        SqliteWriterConnections::closed(std::exchange(m_sqliteFile, QString()));
    m_prepared.clear();
    m_unprepared = QSqlQuery();
    m_genericPlans = false;
    if (!m_db.isValid())
        return;
    if (m_db.isOpen()) {
        if (m_inTransaction) {
            if (!std::exchange(m_beginPending, false))
                QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
            m_inTransaction = false;
            m_atCommit.clear();
        }
        m_db.close();
        m_writeTurn.reset();
    }
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

bool Database::isOpen() const
{
    return m_db.isOpen();
}

namespace {
// Reads what the server sent on an idle connection: a server that ended it (restarted, or stopped it) has sent its
// last words and closed the socket, and the client library learns of it only by reading. Notices stay queued.
bool pgConnected(pg_conn *conn)
{
    for (int reads = 0; reads < 4 && PQstatus(conn) == CONNECTION_OK; ++reads) {
        pollfd socket { PQsocket(conn), POLLIN, 0 };
        if (poll(&socket, 1, 0) <= 0)
            break;
        if (!PQconsumeInput(conn))
            return false;
    }
    return PQstatus(conn) == CONNECTION_OK;
}
}

bool Database::isUsable() const
{
    return isOpen() && !m_abandoned
        && (!m_pgConn || (m_inTransaction ? PQstatus(m_pgConn) == CONNECTION_OK : pgConnected(m_pgConn)));
}

QSqlDatabase Database::handle() const
{
    return m_db;
}

void Database::attachCanceller(std::shared_ptr<StatementCanceller> canceller)
{
    if (m_canceller == canceller)
        return;
    detachCanceller();
    m_canceller = std::move(canceller);
    if (m_canceller)
        m_canceller->attach(this);
    if (m_writer)
        m_writer->attachCanceller(m_canceller);
}

void Database::detachCanceller()
{
    if (m_canceller)
        m_canceller->detach(this);
    m_canceller.reset();
    if (m_writer)
        m_writer->detachCanceller();
}

void Database::interrupt()
{
    if (m_sqlite)
        sqlite3_interrupt(m_sqlite);
    if (m_pgCancel) {
        char error[256];
        if (!PQcancel(m_pgCancel, error, int(sizeof error)))
            qCWarning(lcDb, "could not cancel a statement: %s", error);
    }
}

int Database::progressCheck(void *self)
{
    const auto *db = static_cast<const Database *>(self);
    return db->m_deadline.hasExpired() || (db->m_canceller && db->m_canceller->cancelled()) ? 1 : 0;
}

void Database::beginStatement()
{
    if (m_canceller && m_canceller->cancelled())
        throw cancelledByClient();
    m_deadline = m_settings.limits.timeoutSeconds > 0 ? QDeadlineTimer(qint64(m_settings.limits.timeoutSeconds) * 1000)
                                                      : QDeadlineTimer(QDeadlineTimer::Forever);
}

QString DatabaseError::refusalRaised(const QString &text)
{
    return refusalMark + text + u']';
}

DatabaseError Database::failure(const QSqlError &error) const
{
    const DatabaseError::Kind kind = classify(error, dialect(), false);
    if (kind == DatabaseError::Kind::Refused)
        return DatabaseError::schemaRefusal(refusalText(errorText(error)));
    if (kind != DatabaseError::Kind::Cancelled)
        return DatabaseError(errorText(error), kind);
    if (m_canceller && m_canceller->cancelled())
        return cancelledByClient();
    return DatabaseError(
        QStringLiteral("语句执行超过 %1 秒的时限，已取消").arg(m_settings.limits.timeoutSeconds), kind);
}

QSqlQuery &Database::unprepared(const QString &sql)
{
    m_unprepared = QSqlQuery(handle());
    m_unprepared.setForwardOnly(true);
    // PostgreSQL's numeric arrives as its text, never through a double.
    m_unprepared.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!m_unprepared.exec(sql))
        throw failure(m_unprepared.lastError());
    return m_unprepared;
}

void Database::preparePlanning(Plan plan, bool prepared)
{
    // Set for the session, outside any transaction, so that no rollback undoes it.
    const bool generic = plan == Plan::Generic;
    if (prepared && dialect() == SqlDialect::PostgreSQL && !m_inTransaction && generic != m_genericPlans) {
        unprepared(generic ? QStringLiteral("SET plan_cache_mode = force_generic_plan")
                           : QStringLiteral("RESET plan_cache_mode"));
        m_genericPlans = generic;
    }
    if (m_beginPending) {
        m_beginPending = false;
        unprepared(beginText());
    }
}

QString Database::beginText() const
{
    // A transaction's statements are planned as PostgreSQL chooses, in the BEGIN's trip; its end gives the session
    // its mode back.
    return m_genericPlans ? QStringLiteral("BEGIN; SET LOCAL plan_cache_mode = auto") : QStringLiteral("BEGIN");
}

QSqlQuery &Database::run(const QString &sql, const QVariantList &bindings, Plan plan)
{
    QSqlDatabase db = handle();
    if (!db.isOpen())
        throw DatabaseError(QStringLiteral("数据库未连接"), DatabaseError::Kind::Connection);
    beginStatement();
    const bool prepare = !bindings.isEmpty() || dialect() == SqlDialect::SQLite;
    preparePlanning(plan, prepare);
    if (!prepare)
        return unprepared(sql);
    auto found = m_prepared.find(sql);
    // After a few runs PostgreSQL plans a prepared statement for no value in particular; a search by the postings
    // needs the plan of its pattern (a common character or a rare one): it is prepared anew for every run, unless
    // its plan is the same for every pattern.
    if (found != m_prepared.end() && dialect() == SqlDialect::PostgreSQL && plan != Plan::Generic
        && sql.contains(TextOrder::patternGramsFunction())) {
        m_prepared.erase(found);
        found = m_prepared.end();
    }
    if (found == m_prepared.end()) {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        query.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!query.prepare(sql))
            throw failure(query.lastError());
        if (m_prepared.size() >= preparedStatementLimit) {
            // A miss looks for the least recently used; a run of a kept statement only counts.
            const auto oldest = std::min_element(m_prepared.begin(), m_prepared.end(),
                [](const auto &a, const auto &b) { return a.second.lastUse < b.second.lastUse; });
            m_prepared.erase(oldest);
        }
        found = m_prepared.emplace(sql, Prepared { std::move(query), 0 }).first;
    }
    found->second.lastUse = ++m_uses;
    QSqlQuery &query = found->second.query;
    for (qsizetype i = 0; i < bindings.size(); ++i)
        query.bindValue(int(i), boundValue(bindings.at(i), dialect()));
    if (!query.exec()) {
        const QSqlError error = query.lastError();
        query.finish();
        throw failure(error);
    }
    return query;
}

namespace {
// Gives a statement's rows back to the database however the reading ends (SQLite keeps a read lock for a
// statement that is not reset).
class Finished
{
public:
    explicit Finished(QSqlQuery &query) : m_query(query) { }
    ~Finished() { m_query.finish(); }
    Finished(const Finished &) = delete;
    Finished &operator=(const Finished &) = delete;

private:
    QSqlQuery &m_query;
};
}

void Database::exec(const QString &sql, const QVariantList &bindings)
{
    if (m_writer)
        return m_writer->exec(sql, bindings);
    run(sql, bindings).finish();
}

namespace {
DataSet readRows(QSqlQuery &query, SqlDialect dialect, const QList<ResultColumn> &columns, qint64 maxBytes,
    const std::function<qint64(qint64)> &rowsAtMost, bool encoded = false);
DataSet resultFields(const QSqlQuery &query, SqlDialect dialect, const QList<ResultColumn> &columns);
QVariant heldValue(const QSqlQuery &query, int column, SqlDialect dialect, const DataSet::Field &field);

// The rows of a SQLite select counted up to `bound` by a statement of their own, not among the prepared ones
// (keeping it there could move the one whose rows are being read); 0 where the select cannot be counted so.
qint64 rowsAtMost(const QSqlDatabase &db, const QString &sql, const QVariantList &bindings, qint64 bound)
{
    QSqlQuery rows(db);
    rows.setForwardOnly(true);
    if (!rows.prepare(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM (%1) LIMIT ?)").arg(sql)))
        return 0;
    for (qsizetype i = 0; i < bindings.size(); ++i)
        rows.bindValue(int(i), Database::boundValue(bindings.at(i), SqlDialect::SQLite));
    rows.bindValue(int(bindings.size()), bound);
    return rows.exec() && rows.next() ? rows.value(0).toLongLong() : 0;
}
}

DataSet Database::select(
    const QString &sql, const QVariantList &bindings, const QList<ResultColumn> &columns, Plan plan)
{
    if (m_writer) {
        const bool was = std::exchange(m_writer->m_encodedResults, m_encodedResults);
        const auto restore = qScopeGuard([&] { m_writer->m_encodedResults = was; });
        return m_writer->select(sql, bindings, columns, plan);
    }
    QSqlQuery &query = run(sql, bindings, plan);
    const Finished finished(query);
    DataSet rows;
    // SQLite runs a second statement beside one being read; a PostgreSQL connection is busy sending the rows.
    std::function<qint64(qint64)> counted;
    if (m_sqlite)
        counted = [&](qint64 bound) { return rowsAtMost(handle(), sql, bindings, bound); };
    try {
        rows = readRows(query, dialect(), columns, m_settings.limits.maxResultBytes, counted, m_encodedResults);
    } catch (...) {
        // The rest of the rows stays unread: a PostgreSQL server would go on sending them and block, holding
        // its locks. It is told to stop, and the connection serves nobody after this request.
        if (m_pgConn) {
            interrupt();
            m_abandoned = true;
        }
        // The rows read so far are freed by now: the heap gives their pages back to the system, which a refused
        // result would otherwise keep in the worker thread's arena for good. So does SQLite's cache of the pages
        // the statement read, which each connection would keep full.
        if (m_sqlite)
            sqlite3_db_release_memory(m_sqlite);
        malloc_trim(0);
        throw;
    }
    // A statement stopped while its rows were read ends the loop like the last row does.
    if (query.lastError().isValid())
        throw failure(query.lastError());
    return rows;
}

QList<DataSet::Field> Database::selectEach(const QString &sql, const QVariantList &bindings,
    const QList<ResultColumn> &columns,
    const std::function<void(const QList<DataSet::Field> &fields, const RowReader &value)> &row)
{
    if (m_writer)
        return m_writer->selectEach(sql, bindings, columns, row);
    QSqlQuery &query = run(sql, bindings);
    const Finished finished(query);
    const DataSet result = resultFields(query, dialect(), columns);
    const QList<DataSet::Field> &fields = result.fields();
    const RowReader value = [&](int column) { return heldValue(query, column, dialect(), fields.at(column)); };
    try {
        while (query.next())
            row(fields, value);
    } catch (...) {
        // As in select(): a PostgreSQL server would go on sending the rows left unread.
        if (m_pgConn) {
            interrupt();
            m_abandoned = true;
        }
        throw;
    }
    if (query.lastError().isValid())
        throw failure(query.lastError());
    return fields;
}

QVariant Database::scalar(const QString &sql, const QVariantList &bindings, Plan plan)
{
    if (m_writer)
        return m_writer->scalar(sql, bindings, plan);
    QSqlQuery &query = run(sql, bindings, plan);
    const Finished finished(query);
    if (query.next())
        return columnValue(query, 0, dialect());
    if (query.lastError().isValid())
        throw failure(query.lastError());
    return QVariant();
}

QVariant Database::updateOne(const QString &table, const QString &assignments, const QVariantList &assignmentBindings,
    const QString &where, const QVariantList &whereBindings, const QString &column)
{
    const QString update = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, assignments, where);
    if (dialect() == SqlDialect::PostgreSQL)
        return scalar(update + QStringLiteral(" RETURNING ") + column, assignmentBindings + whereBindings);
    exec(update, assignmentBindings + whereBindings);
    return scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(column, table, where), whereBindings);
}

void Database::lock(const QString &lockStatement)
{
    // A statement without bindings is sent as a simple query, which may hold several: the BEGIN goes with the lock,
    // which answers nothing that the driver would have to read past the BEGIN's answer.
    if (m_beginPending) {
        m_beginPending = false;
        exec(beginText() + QStringLiteral("; ") + lockStatement);
        return;
    }
    exec(lockStatement);
}

void Database::ping()
{
    exec(QStringLiteral("select 1"));
}

void Database::execScript(const QString &script)
{
    if (m_writer)
        return m_writer->execScript(script);
    if (dialect() == SqlDialect::PostgreSQL) {
        // Without bindings the driver sends the text as one simple query, which may hold several statements.
        exec(script);
        return;
    }
    beginStatement();
    SqliteExtensions::execScript(handle(), script);
}

void Database::begin()
{
    if (m_inTransaction)
        throw DatabaseError(QStringLiteral("事务已开始"));
    if (dialect() == SqlDialect::PostgreSQL) {
        m_beginPending = true;
        m_inTransaction = true;
        return;
    }
    // The server's writers of the file wait for their turn here, in order; SQLite's busy handler is left to writers
    // of other processes.
    const QString file = m_sqliteFile.isEmpty() ? m_settings.sqliteFilePath() : m_sqliteFile;
    m_writeTurn = SqliteWriteQueue::wait(file, QDeadlineTimer(sqliteWaitMs(m_settings)));
    if (!m_writeTurn)
        throw DatabaseError(QStringLiteral("数据库忙，请稍后再试"), DatabaseError::Kind::Refused);
    try {
        m_writer = &SqliteWriterConnections::lend(file, m_settings);
        m_writer->m_settings.limits = m_settings.limits;
        m_writer->attachCanceller(m_canceller);
        m_writer->exec(QStringLiteral("BEGIN IMMEDIATE"));
    } catch (...) {
        giveWriterBack();
        m_writeTurn.reset();
        throw;
    }
    m_inTransaction = true;
}

void Database::atCommit(std::function<void()> step)
{
    if (m_inTransaction)
        m_atCommit.push_back(std::move(step));
    else
        step();
}

void Database::commit()
{
    if (!m_inTransaction)
        return;
    // A copy of the log that the commit owes waits until the other writers have their turn back.
    const SqliteCheckpoints::OwedCopy owedCopy;
    try {
        // A step may add steps of its own: they run too, in order.
        for (std::size_t i = 0; i < m_atCommit.size(); ++i) {
            const std::function<void()> step = m_atCommit[i];
            step();
        }
        m_atCommit.clear();
        // A transaction that ran no statement has nothing to commit.
        if (!m_beginPending)
            sendCommit();
        m_beginPending = false;
    } catch (...) {
        rollback();
        throw;
    }
    m_inTransaction = false;
    giveWriterBack();
    m_writeTurn.reset();
    // The notices of the transaction reach this connection with its commit: counted before anyone is answered.
    DatabaseNotices::take(m_pgConn, m_settings);
}

namespace {
// Notes, while it lives, whether PostgreSQL warned a connection that its transaction had committed locally; every
// notice still reaches the receiver there was before.
class CommitWarnings
{
public:
    explicit CommitWarnings(pg_conn *connection) : m_connection(connection)
    {
        if (m_connection)
            m_previous = PQsetNoticeReceiver(m_connection, &CommitWarnings::receive, this);
    }
    ~CommitWarnings()
    {
        if (m_connection)
            PQsetNoticeReceiver(m_connection, m_previous, nullptr);
    }
    CommitWarnings(const CommitWarnings &) = delete;
    CommitWarnings &operator=(const CommitWarnings &) = delete;
    bool committedLocally() const { return m_committedLocally; }

private:
    static void receive(void *self, const PGresult *notice)
    {
        auto *warnings = static_cast<CommitWarnings *>(self);
        if (Database::isCommittedLocallyWarning(PQresultErrorField(notice, PG_DIAG_SEVERITY_NONLOCALIZED),
                PQresultErrorField(notice, PG_DIAG_SOURCE_FUNCTION)))
            warnings->m_committedLocally = true;
        if (warnings->m_previous)
            warnings->m_previous(nullptr, notice);
    }

    pg_conn *m_connection;
    PQnoticeReceiver m_previous = nullptr;
    bool m_committedLocally = false;
};
}

bool Database::isCommittedLocallyWarning(const char *severity, const char *sourceFunction)
{
    return severity && sourceFunction && std::string_view(severity) == "WARNING"
        && std::string_view(sourceFunction) == "SyncRepWaitForLSN";
}

Database::CommitOutcome Database::failedCommitOutcome(
    SqlDialect dialect, DatabaseError::Kind kind, bool committedLocally)
{
    if (dialect != SqlDialect::PostgreSQL)
        return CommitOutcome::NotCommitted;
    if (committedLocally)
        return CommitOutcome::Committed;
    return kind == DatabaseError::Kind::Connection ? CommitOutcome::Unknown : CommitOutcome::NotCommitted;
}

void Database::sendCommit()
{
    const CommitWarnings warnings(m_pgConn);
    try {
        exec(QStringLiteral("COMMIT"));
    } catch (DatabaseError &error) {
        switch (failedCommitOutcome(dialect(), error.kind(), warnings.committedLocally())) {
        case CommitOutcome::Committed:
            // Stored here; a synchronous standby may lack it until it catches up. The connection is gone: the next
            // request opens another.
            qCWarning(lcDb).noquote() << QStringLiteral("提交已在本地完成，未等到同步备用服务器的确认：")
                    + error.message();
            return;
        case CommitOutcome::Unknown:
            error.setOutcomeUnknown();
            throw;
        case CommitOutcome::NotCommitted:
            throw;
        }
    }
}

void Database::rollback()
{
    m_atCommit.clear();
    if (!m_inTransaction)
        return;
    m_inTransaction = false;
    // A rollback is never stopped by the deadline of the statement before it.
    Database &connection = statements();
    connection.m_deadline = QDeadlineTimer(QDeadlineTimer::Forever);
    const bool begun = !std::exchange(m_beginPending, false);
    if (begun && connection.isOpen())
        QSqlQuery(connection.m_db).exec(QStringLiteral("ROLLBACK"));
    giveWriterBack();
    m_writeTurn.reset();
}

void Database::giveWriterBack()
{
    if (!m_writer)
        return;
    Database &writer = *std::exchange(m_writer, nullptr);
    writer.detachCanceller();
    // One whose transaction could not be ended serves nobody else: it is opened anew for the next writer.
    if (writer.m_sqlite && !sqlite3_get_autocommit(writer.m_sqlite))
        writer.close();
    SqliteWriterConnections::giveBack(writer);
}

QVariant Database::boundValue(const QVariant &value, SqlDialect dialect)
{
    // A text is bound as text even when empty; only an invalid QVariant stands for NULL.
    if (value.metaType().id() == QMetaType::QString && value.toString().isNull())
        return QStringLiteral("");
    // Qt's SQLite driver binds texts as UTF-16, and SQLite takes a leading U+FEFF of such a text for its byte order
    // mark and drops it: given one more, it drops that one and stores the text as it was sent.
    if (dialect == SqlDialect::SQLite && value.metaType().id() == QMetaType::QString
        && value.toString().startsWith(QChar(0xFEFF)))
        return QString(QChar(0xFEFF) + value.toString());
    if (value.metaType() != QMetaType::fromType<Money>())
        return value;
    const Money money = value.value<Money>();
    if (dialect == SqlDialect::SQLite)
        return QVariant(qint64(money.units()));
    return money.toString(Money::decimals);
}

namespace {
// PostgreSQL's type OID of numeric.
constexpr int numericTypeId = 1700;

DataSet::FieldType fieldType(const QSqlField &field)
{
    switch (field.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        return DataSet::FieldType::Int;
    case QMetaType::Double:
    case QMetaType::Float:
        return DataSet::FieldType::Float;
    case QMetaType::QByteArray:
        return DataSet::FieldType::Blob;
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return DataSet::FieldType::DateTime;
    default:
        return DataSet::FieldType::Text;
    }
}

// A decimal column the backend recognises without being told: PostgreSQL's numeric at its declared scale (at
// most four decimals are kept), SQLite's amount columns read directly.
std::optional<ResultColumn> backendDecimal(
    const QSqlQuery &query, const QSqlField &field, int column, SqlDialect dialect)
{
    if (dialect == SqlDialect::PostgreSQL) {
        if (field.typeID() != numericTypeId)
            return std::nullopt;
        const int scale = field.precision();
        return ResultColumn::amount(scale >= 0 && scale <= Money::decimals ? scale : Money::decimals);
    }
    if (SqliteExtensions::declaredType(query, column).compare(Database::sqliteAmountType, Qt::CaseInsensitive) == 0)
        return ResultColumn::amount();
    return std::nullopt;
}

// An amount as the backend stores it: integer units on SQLite, decimal text on PostgreSQL.
std::optional<Money> storedAmount(const QVariant &value, SqlDialect dialect)
{
    if (dialect == SqlDialect::SQLite) {
        if (value.typeId() != QMetaType::LongLong && value.typeId() != QMetaType::Int)
            return std::nullopt;
        return Money::fromUnits(value.toLongLong());
    }
    return Money::parse(value.toString());
}
}

namespace {
DatabaseError resultTooLarge(qint64 maxBytes)
{
    return DatabaseError(
        QStringLiteral("查询结果超过 %1 字节的上限，请缩小查询范围").arg(maxBytes), DatabaseError::Kind::Refused);
}

// Whether a result of `columnCount` columns would pass `maxBytes` even were every value the smallest there is:
// asked once the rows read so far hold a small part of the limit, so that small results are never counted.
bool surelyTooLarge(int columnCount, qint64 maxBytes, const std::function<qint64(qint64)> &rowsAtMost)
{
    const qint64 smallestRow = perRowBytes + columnCount * qint64(sizeof(QVariant));
    const qint64 fitting = maxBytes / smallestRow;
    return rowsAtMost(fitting + 1) > fitting;
}

// The fields of a result as the backend types them (`columns` marks decimals by position).
DataSet resultFields(const QSqlQuery &query, SqlDialect dialect, const QList<ResultColumn> &columns)
{
    DataSet result;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField field = record.field(i);
        std::optional<ResultColumn> decimal;
        if (columns.value(i).decimal)
            decimal = columns.at(i);
        else
            decimal = backendDecimal(query, field, i, dialect);
        if (decimal)
            result.addField(field.name(), DataSet::FieldType::Decimal, decimal->scale);
        else
            result.addField(field.name(), fieldType(field));
    }
    return result;
}

// A value read of `field` as the result holds it.
QVariant asHeld(QVariant value, const DataSet::Field &field, SqlDialect dialect)
{
    if (field.type == DataSet::FieldType::Decimal && !value.isNull()) {
        const std::optional<Money> amount = storedAmount(value, dialect);
        if (!amount)
            throw DatabaseError(
                QStringLiteral("结果列 %1 的值 %2 不是精确的金额").arg(field.name, value.toString().left(40)));
        value = QVariant::fromValue(amount->rounded(field.scale));
    }
    return value;
}

// The value of the current row's `column` as the result holds it, a PostgreSQL amount read from its text directly.
QVariant heldValue(const QSqlQuery &query, int column, SqlDialect dialect, const DataSet::Field &field)
{
    if (dialect == SqlDialect::PostgreSQL && field.type == DataSet::FieldType::Decimal) {
        if (std::optional<QVariant> amount = postgresAmount(query, column, field.scale))
            return *std::move(amount);
    }
    return asHeld(columnValue(query, column, dialect), field, dialect);
}

// Database::toDataSet; with `rowsAtMost` (the statement's rows counted up to a bound), a result that grows large is
// counted once, and one whose rows could not fit even at their smallest is refused before the rest is read. With
// `encoded`, the rows are held as their wire text, which the limit counts with the fields' own text, and refused once
// the text passes it.
DataSet readRows(QSqlQuery &query, SqlDialect dialect, const QList<ResultColumn> &columns, qint64 maxBytes,
    const std::function<qint64(qint64)> &rowsAtMost, bool encoded)
{
    DataSet result = resultFields(query, dialect, columns);
    const QList<DataSet::Field> &fields = result.fields();
    const int columnCount = int(fields.size());
    QByteArray text;
    int textRows = 0;
    qint64 held = encoded ? result.toJsonText().size() : 0;
    // Rows held as text take no more than the limit however many there are: they are not counted beforehand, which
    // would run the statement twice.
    bool counted = !rowsAtMost || maxBytes <= 0 || encoded;
    while (query.next()) {
        if (encoded) {
            // Each value goes into the text as it is read.
            const qsizetype before = text.size();
            text.append(textRows++ == 0 ? "[" : ",[");
            for (int i = 0; i < columnCount; ++i) {
                if (i > 0)
                    text.append(',');
                DataSet::appendJsonValue(text, heldValue(query, i, dialect, fields.at(i)), fields.at(i));
            }
            text.append(']');
            held += text.size() - before;
        } else {
            held += perRowBytes;
            QVariantList row;
            row.reserve(columnCount);
            for (int i = 0; i < columnCount; ++i) {
                QVariant value = columnValue(query, i, dialect);
                held += heldBytes(value);
                row.append(asHeld(std::move(value), fields.at(i), dialect));
            }
            result.appendRow(std::move(row));
        }
        if (maxBytes > 0 && held > maxBytes)
            throw resultTooLarge(maxBytes);
        if (!counted && held > maxBytes / 64) {
            counted = true;
            if (surelyTooLarge(columnCount, maxBytes, rowsAtMost))
                throw resultTooLarge(maxBytes);
        }
    }
    if (encoded)
        return DataSet::fromEncodedRows(fields, std::move(text), textRows);
    return result;
}
}

DatabaseError Database::tooLargeResult(qint64 maxBytes)
{
    return resultTooLarge(maxBytes);
}

DataSet Database::toDataSet(QSqlQuery &query, SqlDialect dialect, const QList<ResultColumn> &columns, qint64 maxBytes)
{
    return readRows(query, dialect, columns, maxBytes, {});
}

namespace {
// PostgreSQL databases are created, listed and dropped through the server's maintenance database.
void openMaintenance(Database &db, const ConnectionSettings &settings)
{
    ConnectionSettings maintenance = settings;
    maintenance.database = QStringLiteral("postgres");
    db.open(maintenance);
}

bool listed(Database &maintenance, const QString &name)
{
    return maintenance.scalar(QStringLiteral("select count(*) from pg_database where datname = ?"), { name }).toInt()
        > 0;
}

// A database name cannot be bound; it is quoted as an identifier with inner quotes doubled.
QString quotedName(QString name)
{
    return u'"' + name.replace(u'"', QStringLiteral("\"\"")) + u'"';
}
}

bool Database::exists(const ConnectionSettings &settings)
{
    if (settings.dialect == SqlDialect::SQLite)
        return QFileInfo::exists(settings.sqliteFilePath());
    Database db;
    openMaintenance(db, settings);
    return listed(db, settings.database);
}

void Database::createIfMissing(const ConnectionSettings &settings)
{
    Database db;
    if (settings.dialect == SqlDialect::SQLite) {
        db.open(settings);
        return;
    }
    openMaintenance(db, settings);
    if (!listed(db, settings.database))
        db.exec(
            QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0").arg(quotedName(settings.database)));
}

void Database::drop(const ConnectionSettings &settings)
{
    if (settings.dialect == SqlDialect::SQLite) {
        const QString path = settings.sqliteFilePath();
        for (const QString &suffix : { QString(), QStringLiteral("-wal"), QStringLiteral("-shm") })
            QFile::remove(path + suffix);
        return;
    }
    Database db;
    openMaintenance(db, settings);
    db.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quotedName(settings.database)));
}
