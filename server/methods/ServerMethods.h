#pragma once

#include "Caller.h"
#include "ConnectionCache.h"
#include "DataSet.h"
#include "Database.h"
#include "ErrorLog.h"
#include "LoginThrottle.h"
#include "Procedure.h"
#include "RefusalLogRate.h"
#include "SessionHost.h"
#include "WireReplies.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class StatementCanceller;

// What one operation of a remote method asks of its operator, checked by the method frame before the method runs.
// Administrators hold every right.
class RightsRequirement
{
public:
    RightsRequirement() = default;
    // Any one of the codes admits the operator.
    static RightsRequirement anyOf(QStringList codes) { return { Kind::AnyOf, std::move(codes) }; }
    static RightsRequirement right(const QString &code) { return anyOf({ code }); }
    // A restriction right: the operator is refused while he holds it.
    static RightsRequirement notRestricted(const QString &code) { return { Kind::NotRestricted, { code } }; }
    // Any one of the codes, or not holding the restriction right (the codes first, the restriction last).
    static RightsRequirement anyOfUnlessRestricted(QStringList codes, const QString &restriction)
    {
        codes << restriction;
        return { Kind::AnyOfUnlessRestricted, std::move(codes) };
    }
    // An operation no client form sends, or one the account set's administrators keep to themselves.
    static RightsRequirement administrator() { return { Kind::Administrator, {} }; }
    // An operation the method's table has no entry for: administrators only, like an unknown code.
    static RightsRequirement unlisted() { return { Kind::Unlisted, {} }; }
    bool isUnlisted() const { return m_kind == Kind::Unlisted; }

    // Empty when the caller may; otherwise the refusal he is shown.
    QString refusalFor(const Caller &caller) const;

private:
    enum class Kind { AnyOf, NotRestricted, AnyOfUnlessRestricted, Administrator, Unlisted };
    RightsRequirement(Kind kind, QStringList codes) : m_kind(kind), m_codes(std::move(codes)) { }
    Kind m_kind = Kind::Unlisted;
    QStringList m_codes;
};

// The rights of one request: every requirement must hold. An empty list is a deliberate declaration that the
// operation is open to every operator (its data is guarded elsewhere, e.g. by the rows' own rights).
using RightsRequirements = QList<RightsRequirement>;

// The rights table of a method: what each of its requests needs, from the request's parameters. A request of
// an operation the table has no entry for is held by administrators only.
using RightsRule = std::function<RightsRequirements(const QJsonArray &)>;

namespace MethodRights {
// The rule of a method open to every operator (or to every session before login).
RightsRule everyone();
// The rule of a method whose every request needs these rights.
RightsRule always(RightsRequirements requirements);
// The reply of a refused request of a method that answers `ReplyType`: the refusal as its message, every other
// field as a failed call leaves it (a key of 0, no texts).
template<typename ReplyType = Reply> std::function<QJsonValue(const QString &)> messageReply()
{
    return [](const QString &refusal) {
        ReplyType reply;
        reply.message = refusal;
        return QJsonValue(reply.toWire());
    };
}
}

// The marker a method raises when a procedure refuses (non-zero @Return): rolled back, never
// logged, answered with the procedure's own message.
class ProcedureFailure : public std::exception
{
public:
    static QString marker() { return QStringLiteral("自定义异常处理"); }
    const char *what() const noexcept override { return "自定义异常处理"; }
};

// Raised by a method that may not run yet (a login while its staff id is slowed down): the
// transport runs the same request again once the time has come, holding no worker meanwhile.
class RetryLater : public std::exception
{
public:
    explicit RetryLater(std::chrono::steady_clock::time_point notBefore) : m_notBefore(notBefore) { }
    std::chrono::steady_clock::time_point notBefore() const { return m_notBefore; }
    const char *what() const noexcept override { return "retry later"; }

private:
    std::chrono::steady_clock::time_point m_notBefore;
};

// The session object of one client connection: created with the connection, freed when it closes.
// Its requests run one at a time, each on whichever worker thread is free, so it holds no database
// connection itself: it remembers the database MyConn is bound to (XT_LoginAccout), and during a
// request myConn() and shareConn() are the running worker's connections. It keeps the rows of its
// primed query (MyQuery), which the provider "MyDSP" hands out.
class TServerMethods1
{
public:
    // OptionalArray: an array, or null where the client has nothing to send in it.
    enum class ParamKind { Array, Text, Integer, OptionalArray };
    // What a session must have done before it may call a method: nothing, presented the client
    // password (XT_CheckSrvState), bound an account set (XT_LoginAccout) or logged an operator in.
    enum class Access { Open, Connected, AccountSet, Operator };
    using Handler = std::function<QJsonValue(TServerMethods1 &, const QJsonArray &)>;
    struct MethodInfo
    {
        QString name;
        QList<ParamKind> params;
        Handler handler;
        Access access = Access::Operator;
        // The requests of an operator's method that a session with a bound account set makes before
        // anyone logged in on it (the login form's list of login operators); none when unset.
        std::function<bool(const QJsonArray &)> beforeLogin = {};
        // The rights each request needs; every method declares them (MethodRights::everyone() where none).
        RightsRule rights = {};
        // The reply a request gets when its operator lacks a right, given the refusal text; none: the framework's
        // error carries it.
        std::function<QJsonValue(const QString &)> refusedReply = {};
        // Set for a method whose requests, when several of them follow each other on one connection, run as one group
        // in one transaction of MyConn, each undone on its own when it fails (the rows of a spreadsheet import):
        // commits the group, given the parameters of the requests it stored, and gives the reply each of them gets
        // instead of its own when the commit failed; nothing when it committed.
        std::function<std::optional<QJsonValue>(TServerMethods1 &, const QList<QJsonArray> &)> commitGroup = {};
    };

    explicit TServerMethods1(const SessionHost &host);
    ~TServerMethods1();
    TServerMethods1(const TServerMethods1 &) = delete;
    TServerMethods1 &operator=(const TServerMethods1 &) = delete;

    // One request of the session on the calling worker thread: while it lives, myConn() and
    // shareConn() are that thread's connections; when it ends they go back rolled back.
    class Request
    {
    public:
        explicit Request(TServerMethods1 &session);
        ~Request();
        Request(const Request &) = delete;
        Request &operator=(const Request &) = delete;

    private:
        TServerMethods1 &m_session;
        ConnectionCache::Lease m_lease;
    };

    // While it lives, the session's requests run as one group (MethodInfo::commitGroup): a request's transaction
    // (MethodCall::run) stays open after it, and the next one runs in it under a savepoint of its own. Whatever the
    // group has not committed when it ends is rolled back.
    class RowGroup
    {
    public:
        explicit RowGroup(TServerMethods1 &session);
        ~RowGroup();
        RowGroup(const RowGroup &) = delete;
        RowGroup &operator=(const RowGroup &) = delete;

    private:
        TServerMethods1 &m_session;
    };
    bool inRowGroup() const { return m_rowGroup.open; }
    // Called by MethodCall::run in a group: the running request's changes stay in the group's transaction.
    void rowStored() { m_rowGroup.rowStored = true; }
    // Whether the request that ran last stored its changes in the group; cleared by asking.
    bool takeRowStored() { return std::exchange(m_rowGroup.rowStored, false); }
    // A failed request could not be undone on its own: the group's whole transaction was rolled back.
    void rowGroupBroken() { m_rowGroup.broken = true; }
    // Commits the group's transaction; throws DatabaseError when it was rolled back under the group (rowGroupBroken),
    // so that the rows it held are not answered as stored.
    void commitRowGroup();
    // The group-commit function of a method named as dispatch() takes it; empty for a method that does not group.
    static std::function<std::optional<QJsonValue>(TServerMethods1 &, const QList<QJsonArray> &)> groupCommitOf(
        const QString &method);

    // Runs a method as a client names it: "TServerMethods1.<name>", or the provider "MyDSP" (the
    // rows of the primed query, for a session with an operator). Throws RequestError with the
    // framework's error for an unknown or unbuilt method and for parameters of the wrong shape;
    // before the client password was presented, the session gate's error for every method but the
    // open ones, known or not.
    QJsonValue dispatch(const QString &method, const QJsonArray &params);
    // Runs the method named without its "TServerMethods1." prefix; errors as dispatch().
    QJsonValue invoke(const QString &method, const QJsonArray &params);
    // The rows of the primed query, answered as their wire text: the result is null and the reply's text waits in
    // takeResultText().
    QJsonValue providerRows() const;
    // The JSON text the reply of the running request carries in place of its result, once.
    std::optional<QByteArray> takeResultText() { return std::exchange(m_resultText, std::nullopt); }

    // Registers every method family once per process (the first session does it).
    static void registerAll();
    static void addMethod(MethodInfo info);
    static const QStringList &publishedMethods();
    // The declared rights of one request of a method; nullopt when the method is unknown or declares none.
    static std::optional<RightsRequirements> rightsOf(const QString &method, const QJsonArray &params);

    const SessionHost &host() const { return m_host; }
    // The running request's connection to the database the session is bound to; throws
    // DatabaseError when it is bound to none or the database cannot be opened.
    Database &myConn();
    // Points MyConn at a database (XT_LoginAccout); the session's operator and primed rows go.
    void bindConnection(const ConnectionSettings &settings);
    bool hasConnection() const { return m_connection.has_value(); }
    void primeQuery(DataSet rows)
    {
        m_myQuery = std::move(rows);
        m_myQueryOpen = true;
    }
    void closeQuery()
    {
        m_myQuery = DataSet();
        m_myQueryOpen = false;
    }
    // The running request's connection to the system database.
    Database &shareConn();
    // Runs "select 1" on the system connection and reconnects it when that fails.
    void probeSystemConnection();
    // The same for MyConn, which stays bound to the session's account set.
    void probeSessionConnection();

    // The session's gate: what it has presented so far. A refused client password loses
    // everything the session had: its database, its operator and its primed rows.
    void setPasswordAccepted(bool accepted);
    bool passwordAccepted() const { return m_passwordAccepted; }
    GuessCounter &clientPasswordGuesses() { return m_clientPasswordGuesses; }
    // Whether a line of a refused request may go to the error log now (RefusalLogRate).
    bool admitsRefusalLine();
    // The connection closes after the answer to the running request.
    void closeAfterReply() { m_closeAfterReply = true; }
    bool closesAfterReply() const { return m_closeAfterReply; }
    void setAccountSetBound(bool bound);
    bool accountSetBound() const { return m_accountSetBound; }
    void setOperator(int staffId, bool administrator);
    void clearOperator();
    bool hasOperator() const { return m_operatorId != 0; }
    int operatorId() const { return m_operatorId; }
    bool isAdministrator() const { return m_administrator; }
    // The logged-in operator of the account set, as the server's per-operator limits count him; empty for none.
    QString operatorKey() const;
    // The discount authorisers whose password this session confirmed (XT_CheckPWD): a sales save names one of them
    // or none. Forgotten with the operator; only staff whose password passed are kept.
    void confirmAuthoriser(int staffId) { m_confirmedAuthorisers.insert(staffId); }
    bool authoriserConfirmed(int staffId) const { return m_confirmedAuthorisers.contains(staffId); }
    // On whose behalf this session's procedures run: the operator with what loadOperator() read.
    Caller caller() const;
    // A request that names an actor must name the session's operator; refuses before any database work.
    void requireOperator(int staffId) const;

    static QString sessionRefusal() { return QStringLiteral("未登录或会话无效"); }

    // The key the client sent with the running request to learn its outcome later (SaveOutcomes); empty for none.
    void setRequestKey(QString key)
    {
        m_requestKey = std::move(key);
        m_requestKeyRecorded = false;
    }
    const QString &requestKey() const { return m_requestKey; }
    // The running request's key is kept in its transaction; how many keys the session kept so far.
    void setRequestKeyRecorded()
    {
        m_requestKeyRecorded = true;
        ++m_recordedKeys;
    }
    bool requestKeyRecorded() const { return m_requestKeyRecorded; }
    int recordedKeys() const { return m_recordedKeys; }

    // Any thread: stops the session's statements for good, the running one included (its client
    // has gone).
    void cancel();
    bool cancelled() const;

private:
    // The operator's state for a call: his administrator flag and rights as they stand now, read again whenever a
    // write that may change them happened since the last read (OperatorRights::version). A staff member deleted
    // or disabled since his login loses it, and the call gets the session refusal.
    void loadOperator();
    bool admits(Access access) const;
    // Empty when the operator holds every right the request needs; otherwise the first refusal.
    QString refusalOf(const MethodInfo &info, const QJsonArray &params) const;
    ConnectionCache::Lease &lease();
    // Runs "select 1" on the request's connection to a database; a connection that fails it is closed and
    // opened again, whose error leaves this call.
    void probe(const ConnectionSettings &settings);
    ConnectionSettings withLimits(ConnectionSettings settings) const;

    const SessionHost &m_host;
    std::optional<ConnectionSettings> m_connection;
    std::shared_ptr<StatementCanceller> m_canceller;
    ConnectionCache::Lease *m_lease = nullptr;
    DataSet m_myQuery;
    bool m_myQueryOpen = false;
    mutable std::optional<QByteArray> m_resultText; // providerRows() of rows held as text

    bool m_passwordAccepted = false;
    GuessCounter m_clientPasswordGuesses;
    RefusalLogRate::Bucket m_refusalLines;
    bool m_closeAfterReply = false;
    bool m_accountSetBound = false;
    int m_operatorId = 0;
    bool m_administrator = false;
    QSet<QString> m_rights;
    QSet<int> m_confirmedAuthorisers;
    QString m_requestKey;
    bool m_requestKeyRecorded = false;
    int m_recordedKeys = 0;
    std::optional<quint64> m_rightsVersion; // where the rights stood when they were read; none: not read yet
    struct
    {
        bool open = false;
        bool rowStored = false;
        bool broken = false;
    } m_rowGroup;
};

// Each family of remote methods registers itself from its own file.
void registerLoginMethods();
void registerNumberMethods();
void registerQueryMethods();
void registerRefreshMethods();
void registerRowMethods();
void registerMasterDetailMethods();
void registerTreeMethods();
void registerPointsAndStoreMethods();
void registerPrintAndReportMethods();
void registerOfficeMessageMethods();
void registerRightsMethods();
void registerFileMethods();
void registerSettingsMethods();
void registerOfficeTextMethods();
void registerBillMethods();
void registerImportMethods();
void registerWorkOrderMethods();
void registerClientUpdateMethods();
void registerSaveOutcomeMethods();

// The common frame of a remote method that calls procedures: a transaction on MyConn around the
// steps; a procedure's refusal, and a fragment the operator may not run, roll back and answer their
// message unlogged; any other error rolls back, writes the method's error-log line (for a fragment the
// translator refuses, as far as RefusalLogRate lets it) and answers the default failure text.
class MethodCall
{
public:
    MethodCall(TServerMethods1 &session, int logCode, QString defaultFailure)
        : m_session(session), m_logCode(logCode), m_defaultFailure(std::move(defaultFailure))
    {
    }

    // A request text of the log layout with request context ("错误类型：..."), as the method received it.
    struct LogText
    {
        LogText(QString text, bool quoted = false) : text(std::move(text)), quoted(quoted) { }
        QString text;
        bool quoted; // written as it stands inside a statement text: quotes doubled
    };
    // The logged request texts, and the request's fragments that are not logged: all of them decide
    // which literals the log masks.
    void setLogContext(QList<LogText> texts, QStringList unloggedFragments = {})
    {
        m_logContext = std::move(texts);
        m_unloggedFragments = std::move(unloggedFragments);
        m_hasContext = true;
    }
    // Further labelled fields of the plain layout (e.g. 标准信息).
    void setLogExtra(QList<ErrorLogLine::Field> fields) { m_logExtra = std::move(fields); }
    // The request's fragments, for a method whose log line carries none of them: a failure's text is masked
    // by them all the same.
    void setMaskingFragments(QStringList fragments) { m_unloggedFragments = std::move(fragments); }

    // Runs the protected block; false when it failed. Exceptions are caught; nothing is re-raised.
    bool run(const std::function<void()> &body, bool transaction = true);

    // Runs a procedure on MyConn for the session's caller: takes @strMsg (when declared) as the
    // message and raises the refusal marker when the declared return is not 0.
    template<typename Decl> Proc::Outcome<typename Decl::ShapeType> execute(typename Decl::Inputs inputs)
    {
        auto outcome = Proc::run<Decl>(m_session.myConn(), m_session.caller(), std::move(inputs));
        if constexpr (Decl::template declares<"@strMsg">)
            message = outcome.message();
        if (outcome.refused())
            throw ProcedureFailure();
        return outcome;
    }

    // The same for a procedure chosen at run time by its name among those of one shape.
    template<typename ShapeT>
    Proc::Outcome<typename ShapeT::ShapeType> executeNamed(const QString &name, typename ShapeT::Inputs inputs)
    {
        auto outcome = Proc::runNamed<ShapeT>(name, m_session.myConn(), m_session.caller(), std::move(inputs));
        if constexpr (ShapeT::template declares<"@strMsg">)
            message = outcome.message();
        if (outcome.refused())
            throw ProcedureFailure();
        return outcome;
    }

    bool failed() const { return m_failed; }
    // Why the block failed, where the server itself says it to the operator (a full disk, memory, a busy database,
    // a value or result past a limit); empty for a refusal and for a failure only the log explains.
    const QString &reason() const { return m_reason; }
    QString message;
    // The message of the reply: on failure an empty message becomes the default failure text.
    QString replyMessage() const { return m_failed && message.isEmpty() ? m_defaultFailure : message; }

private:
    QString logLine(const QString &error) const;
    // A failure other than a refusal: logged with the method's code, or, for a full disk, told to the client.
    void failedWith(const std::exception &error);
    // A COMMIT whose outcome is unknown: logged, and asked of the database again when the request has a key (the
    // save then stands, or says it stored nothing); false with the message to answer when it did not commit or
    // cannot be learnt now.
    bool learntOutcome(const std::exception &error);

    TServerMethods1 &m_session;
    int m_logCode;
    QString m_defaultFailure;
    QList<LogText> m_logContext;
    QStringList m_unloggedFragments;
    bool m_hasContext = false;
    QList<ErrorLogLine::Field> m_logExtra;
    bool m_failed = false;
    QString m_reason;
};

// A client whose save's connection to the database broke while its changes were being committed, and what became of
// them could not be learnt, is told unknownSaveOutcomeText() (WireReplies.h): the database may have stored them, so
// the reply must not say they failed (a second save would store them twice). The client that sent a request key asks
// again once it can (XT_SaveOutcome).
// Whether a failure while committing leaves the outcome unknown: the connection went during the COMMIT.
bool lostAtCommit(const std::exception &error);
// What follows the failure text of a save whose COMMIT broke and which, asked again, was not stored.
QString notStoredText();

// What a client is told when the server ran out of memory for its request: nothing of it was kept.
QString outOfMemoryText();

// What a client is told when the database cannot be reached (or its disk is full) before anything could be read.
QString databaseUnreachableText(const DatabaseError &error);

// A code of numbering kind `kind` drawn for a new row; when none can be drawn the call fails with
// "自动创建编号失败，请手动输入编号！".
QString drawRowCode(TServerMethods1 &session, MethodCall &call, int kind, int operatorId);

// Of a table whose rows each operator keeps for himself (RelationAccess::quota: screen settings, calls), the call fails
// when a staff member's rows there, with `adding` rows still to come, pass the server's limit; other tables pass.
void limitOperatorRows(
    TServerMethods1 &session, MethodCall &call, const QString &table, int staffId, qsizetype adding = 0);
