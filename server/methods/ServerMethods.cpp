#include "ServerMethods.h"

#include "FragmentLogMasking.h"
#include "Logging.h"
#include "RequestArray.h"
#include "RightsVocabulary.h"
#include "SaveOutcomes.h"
#include "SqlFragmentTranslator.h"
#include "StatementCanceller.h"
#include "WireProtocol.h"
#include "rights/OperatorRights.h"
#include "rights/RightsProcedures.h"

#include <QHash>
#include <QMutex>

#include <cmath>
#include <limits>
#include <mutex>

namespace {
QHash<QString, TServerMethods1::MethodInfo> &methodTable()
{
    static QHash<QString, TServerMethods1::MethodInfo> table;
    return table;
}

QMutex &methodTableMutex()
{
    static QMutex mutex;
    return mutex;
}

QJsonValue echoString(TServerMethods1 &, const QJsonArray &params)
{
    // The value as it arrived, without a copy of the text of its own.
    return params.at(0);
}

QJsonValue reverseString(TServerMethods1 &, const QJsonArray &params)
{
    // Reversed by UTF-16 code units, as clients have always received it: a surrogate pair ends up swapped.
    const QString value = params.at(0).toString();
    QString reversed(value.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < value.size(); ++i)
        reversed[value.size() - 1 - i] = value.at(i);
    return reversed;
}

void registerBuiltinMethods()
{
    using Kind = TServerMethods1::ParamKind;
    using Access = TServerMethods1::Access;
    TServerMethods1::addMethod(
        { QStringLiteral("EchoString"), { Kind::Text }, echoString, Access::Open, {}, MethodRights::everyone() });
    TServerMethods1::addMethod(
        { QStringLiteral("ReverseString"), { Kind::Text }, reverseString, Access::Open, {}, MethodRights::everyone() });
}
}

QString RightsRequirement::refusalFor(const Caller &caller) const
{
    switch (m_kind) {
    case Kind::AnyOf:
        for (const QString &code : m_codes) {
            if (caller.holds(code))
                return QString();
        }
        if (!m_codes.isEmpty())
            return RightsVocabulary::refusal(m_codes.constFirst());
        break;
    case Kind::NotRestricted:
        return caller.administrator || caller.isServer() || !caller.holds(m_codes.value(0))
            ? QString()
            : RightsVocabulary::withdrawal(m_codes.value(0));
    case Kind::AnyOfUnlessRestricted: {
        const QStringList codes = m_codes.mid(0, m_codes.size() - 1);
        if (!RightsRequirement::notRestricted(m_codes.constLast()).refusalFor(caller).isEmpty())
            return RightsRequirement::anyOf(codes).refusalFor(caller);
        return QString();
    }
    case Kind::Administrator:
    case Kind::Unlisted:
        break;
    }
    return caller.administrator || caller.isServer() ? QString() : RightsVocabulary::administratorRefusal();
}

RightsRule MethodRights::everyone()
{
    return [](const QJsonArray &) { return RightsRequirements(); };
}

RightsRule MethodRights::always(RightsRequirements requirements)
{
    return [requirements](const QJsonArray &) { return requirements; };
}

TServerMethods1::TServerMethods1(const SessionHost &host)
    : m_host(host), m_canceller(std::make_shared<StatementCanceller>())
{
    registerAll();
}

TServerMethods1::Request::Request(TServerMethods1 &session) : m_session(session), m_lease(session.m_canceller)
{
    m_session.m_lease = &m_lease;
}

TServerMethods1::Request::~Request()
{
    m_session.m_lease = nullptr;
}

TServerMethods1::RowGroup::RowGroup(TServerMethods1 &session) : m_session(session)
{
    m_session.m_rowGroup = { true, false, false };
}

TServerMethods1::RowGroup::~RowGroup()
{
    m_session.m_rowGroup = {};
    // Rows the group did not commit are answered as not stored: none of them may stay.
    if (m_session.m_lease && m_session.m_connection) {
        try {
            m_session.myConn().rollback();
        } catch (const std::exception &) {
        }
    }
}

void TServerMethods1::commitRowGroup()
{
    if (m_rowGroup.broken)
        throw DatabaseError(QStringLiteral("导入的事务已回滚"));
    myConn().commit();
}

std::function<std::optional<QJsonValue>(TServerMethods1 &, const QList<QJsonArray> &)> TServerMethods1::groupCommitOf(
    const QString &method)
{
    const QLatin1String prefix(Wire::methodPrefix);
    if (!method.startsWith(prefix))
        return {};
    QMutexLocker locker(&methodTableMutex());
    return methodTable().value(method.mid(prefix.size())).commitGroup;
}

void TServerMethods1::registerAll()
{
    static std::once_flag once;
    std::call_once(once, [] {
        registerBuiltinMethods();
        registerLoginMethods();
        registerNumberMethods();
        registerQueryMethods();
        registerRefreshMethods();
        registerRowMethods();
        registerMasterDetailMethods();
        registerTreeMethods();
        registerPointsAndStoreMethods();
        registerPrintAndReportMethods();
        registerOfficeMessageMethods();
        registerRightsMethods();
        registerFileMethods();
        registerSettingsMethods();
        registerOfficeTextMethods();
        registerBillMethods();
        registerImportMethods();
        registerWorkOrderMethods();
        registerClientUpdateMethods();
        registerSaveOutcomeMethods();
    });
}

TServerMethods1::~TServerMethods1() = default;

void TServerMethods1::addMethod(MethodInfo info)
{
    QMutexLocker locker(&methodTableMutex());
    methodTable().insert(info.name, std::move(info));
}

const QStringList &TServerMethods1::publishedMethods()
{
    static const QStringList names = {
        QStringLiteral("EchoString"),
        QStringLiteral("ReverseString"),
        QStringLiteral("AA_GetPackData"),
        QStringLiteral("AA_GetDataSet"),
        QStringLiteral("AA_GetRowsPages"),
        QStringLiteral("AA_Insert1"),
        QStringLiteral("AA_Insert2"),
        QStringLiteral("AA_Update1"),
        QStringLiteral("AA_Delete1"),
        QStringLiteral("AA_Tree1"),
        QStringLiteral("AA_MutliTB"),
        QStringLiteral("XT_CreateBill"),
        QStringLiteral("TT_Tmp"),
        QStringLiteral("AA_EditBill"),
        QStringLiteral("AA_NoPassDelBill"),
        QStringLiteral("XT_RemeberQuery"),
        QStringLiteral("XT_ColCopy"),
        QStringLiteral("XT_ColCfg"),
        QStringLiteral("IR_EditBill"),
        QStringLiteral("IR_Charge"),
        QStringLiteral("OA_OPnotice"),
        QStringLiteral("AA_BigFld"),
        QStringLiteral("AA_RecFile"),
        QStringLiteral("AA_SndFile"),
        QStringLiteral("OA_ShareDoc"),
        QStringLiteral("XT_GetAccout"),
        QStringLiteral("XT_LoginAccout"),
        QStringLiteral("XT_LoginUser"),
        QStringLiteral("XT_CheckSrvState"),
        QStringLiteral("CO_EditBill"),
        QStringLiteral("OA_Mysms"),
        QStringLiteral("XT_Toolbarcfg"),
        QStringLiteral("XT_Refresh"),
        QStringLiteral("XT_LoginPWD"),
        QStringLiteral("AA_InsertStore"),
        QStringLiteral("PR_Print"),
        QStringLiteral("RE_AllReport"),
        QStringLiteral("AA_InputData"),
        QStringLiteral("XT_Authority1"),
        QStringLiteral("XT_Authority2"),
        QStringLiteral("XT_GetUserInfo"),
        QStringLiteral("AA_Insert3"),
    };
    return names;
}

std::optional<RightsRequirements> TServerMethods1::rightsOf(const QString &method, const QJsonArray &params)
{
    registerAll();
    RightsRule rule;
    {
        QMutexLocker locker(&methodTableMutex());
        const auto it = methodTable().constFind(method);
        if (it == methodTable().constEnd() || !it->rights)
            return std::nullopt;
        rule = it->rights;
    }
    return rule(params);
}

QJsonValue TServerMethods1::invoke(const QString &method, const QJsonArray &params)
{
    MethodInfo info;
    {
        QMutexLocker locker(&methodTableMutex());
        const auto it = methodTable().constFind(method);
        if (it == methodTable().constEnd()) {
            // Before the gate, the name of a method says nothing about whether it exists.
            if (!m_passwordAccepted)
                throw RequestError(sessionRefusal());
            if (publishedMethods().contains(method))
                throw RequestError(QStringLiteral("未实现的方法"));
            throw RequestError(QStringLiteral("方法 %1 不存在").arg(method.left(100)));
        }
        info = it.value();
    }
    const bool beforeLogin = info.access == Access::Operator && !hasOperator() && admits(Access::AccountSet)
        && info.beforeLogin && info.beforeLogin(params);
    if (!beforeLogin && !admits(info.access))
        throw RequestError(sessionRefusal());
    if (info.access == Access::Operator && !beforeLogin)
        loadOperator();
    if (params.size() != info.params.size())
        throw RequestError(QStringLiteral("方法 %1 需要 %2 个参数").arg(method).arg(info.params.size()));
    for (qsizetype i = 0; i < params.size(); ++i) {
        const QJsonValue &value = params.at(i);
        bool ok = false;
        switch (info.params.at(i)) {
        case ParamKind::Array:
            ok = value.isArray();
            break;
        case ParamKind::OptionalArray:
            ok = value.isArray() || value.isNull();
            break;
        case ParamKind::Text:
            ok = value.isString();
            break;
        case ParamKind::Integer: {
            const double number = value.toDouble();
            ok = value.isDouble() && number >= std::numeric_limits<int>::min()
                && number <= std::numeric_limits<int>::max() && number == std::floor(number);
            break;
        }
        }
        if (!ok)
            throw RequestError(QStringLiteral("方法 %1 的第 %2 个参数类型不符").arg(method).arg(i + 1));
    }
    if (info.access == Access::Operator && !beforeLogin) {
        if (const QString refusal = refusalOf(info, params); !refusal.isEmpty()) {
            if (!info.refusedReply)
                throw RequestError(refusal);
            return info.refusedReply(refusal);
        }
    }
    return info.handler(*this, params);
}

QString TServerMethods1::refusalOf(const MethodInfo &info, const QJsonArray &params) const
{
    // A method without a table is held by administrators only.
    const RightsRequirements requirements
        = info.rights ? info.rights(params) : RightsRequirements { RightsRequirement::unlisted() };
    const Caller operatorCaller = caller();
    for (const RightsRequirement &requirement : requirements) {
        if (const QString refusal = requirement.refusalFor(operatorCaller); !refusal.isEmpty())
            return refusal;
    }
    return QString();
}

bool TServerMethods1::admits(Access access) const
{
    switch (access) {
    case Access::Open:
        return true;
    case Access::Connected:
        return m_passwordAccepted;
    case Access::AccountSet:
        return m_passwordAccepted && m_accountSetBound;
    case Access::Operator:
        return m_passwordAccepted && m_accountSetBound && hasOperator();
    }
    return false;
}

QJsonValue TServerMethods1::dispatch(const QString &method, const QJsonArray &params)
{
    if (method == QLatin1String(Wire::providerName)) {
        if (!admits(Access::Operator))
            throw RequestError(sessionRefusal());
        return providerRows();
    }
    const QLatin1String prefix(Wire::methodPrefix);
    if (!method.startsWith(prefix)) {
        if (!m_passwordAccepted)
            throw RequestError(sessionRefusal());
        throw RequestError(QStringLiteral("方法 %1 不存在").arg(method.left(100)));
    }
    return invoke(method.mid(prefix.size()), params);
}

QJsonValue TServerMethods1::providerRows() const
{
    // Written as text straight from the rows, whether they are held as values or as that text already: no reply
    // document of every value is made on the way.
    m_resultText = m_myQuery.toJsonText();
    return QJsonValue();
}

ConnectionCache::Lease &TServerMethods1::lease()
{
    // Connections exist only on the worker thread that runs a request.
    if (!m_lease)
        throw DatabaseError(QStringLiteral("数据库未连接"), DatabaseError::Kind::Connection);
    return *m_lease;
}

ConnectionSettings TServerMethods1::withLimits(ConnectionSettings settings) const
{
    settings.limits = m_host.statementLimits();
    return settings;
}

Database &TServerMethods1::myConn()
{
    if (!m_connection)
        throw DatabaseError(QStringLiteral("数据库未连接"), DatabaseError::Kind::Connection);
    return lease().connection(*m_connection);
}

void TServerMethods1::bindConnection(const ConnectionSettings &settings)
{
    closeQuery();
    clearOperator();
    m_connection = withLimits(settings);
}

Database &TServerMethods1::shareConn()
{
    return lease().connection(withLimits(m_host.systemDatabase()));
}

void TServerMethods1::probe(const ConnectionSettings &settings)
{
    try {
        lease().connection(settings).ping();
    } catch (const DatabaseError &) {
        lease().discard(settings);
        lease().connection(settings);
    }
}

void TServerMethods1::probeSystemConnection()
{
    probe(withLimits(m_host.systemDatabase()));
}

void TServerMethods1::probeSessionConnection()
{
    if (m_connection)
        probe(*m_connection);
}

void TServerMethods1::setPasswordAccepted(bool accepted)
{
    m_passwordAccepted = accepted;
    if (accepted)
        return;
    m_connection.reset();
    setAccountSetBound(false);
    closeQuery();
}

void TServerMethods1::cancel()
{
    m_canceller->cancel();
}

bool TServerMethods1::cancelled() const
{
    return m_canceller->cancelled();
}

void TServerMethods1::setAccountSetBound(bool bound)
{
    m_accountSetBound = bound;
    clearOperator();
}

void TServerMethods1::setOperator(int staffId, bool administrator)
{
    m_operatorId = staffId;
    m_administrator = administrator;
    m_rightsVersion.reset();
    m_confirmedAuthorisers.clear();
}

void TServerMethods1::clearOperator()
{
    m_operatorId = 0;
    m_administrator = false;
    m_rights.clear();
    m_rightsVersion.reset();
    m_confirmedAuthorisers.clear();
}

void TServerMethods1::loadOperator()
{
    Database &db = myConn();
    // Taken before the rights are read: a write between the two makes the next call read them again.
    const quint64 version = OperatorRights::version(db);
    if (m_rightsVersion == version)
        return;
    const auto state = Proc::run<Procedures::xt_loadoperator>(db, Caller::server(), { m_operatorId });
    if (state.refused()) {
        clearOperator();
        throw RequestError(sessionRefusal());
    }
    m_administrator = state.get<"@iAdmin">() != 0;
    const QStringList codes = state.get<"@strRights">().split(u'-', Qt::SkipEmptyParts);
    m_rights = QSet<QString>(codes.begin(), codes.end());
    m_rightsVersion = version;
}

QString TServerMethods1::operatorKey() const
{
    return m_connection && m_operatorId != 0 ? m_connection->describe() + u'#' + QString::number(m_operatorId)
                                             : QString();
}

bool TServerMethods1::admitsRefusalLine()
{
    return RefusalLogRate::global().admits(m_refusalLines, operatorKey());
}

Caller TServerMethods1::caller() const
{
    return Caller::operatorOf(m_operatorId, m_administrator, m_rights);
}

void TServerMethods1::requireOperator(int staffId) const
{
    if (staffId != m_operatorId)
        throw RequestError(QStringLiteral("操作员与本会话登录的用户不符"));
}

namespace {
// A client can send refused requests as fast as it likes: their lines are rationed (a repeat of the line before is
// only counted).
void logRefusal(TServerMethods1 &session, const QString &line)
{
    WriteErrorLog(line, ErrorLog::Kind::Refusal, [&session] { return session.admitsRefusalLine(); });
}
}

bool MethodCall::run(const std::function<void()> &body, bool transaction)
{
    // Reaching the session's database is the block's first step: when it fails, it fails like any other.
    Database *db = nullptr;
    // In a group of rows the transaction stays open for the next row; a row that follows stored ones is undone on
    // its own, back to its savepoint.
    const bool grouped = transaction && m_session.inRowGroup();
    bool joined = false; // the group's transaction holds rows before this one
    bool savepoint = false;
    bool committing = false;
    const auto undo = [&] {
        if (!db)
            return;
        if (savepoint) {
            try {
                db->exec(QStringLiteral("ROLLBACK TO SAVEPOINT grouped_row"));
                return;
            } catch (const std::exception &) {
            }
        }
        // The rows before this one go with it: the group must not answer them as stored.
        if (joined)
            m_session.rowGroupBroken();
        db->rollback();
    };
    try {
        db = &m_session.myConn();
        if (grouped && db->inTransaction()) {
            joined = true;
            db->exec(QStringLiteral("SAVEPOINT grouped_row"));
            savepoint = true;
        } else if (transaction) {
            db->begin();
        }
        body();
        // The row's savepoint is given up once the row stands: later rows nest in none of them.
        if (savepoint)
            db->exec(QStringLiteral("RELEASE SAVEPOINT grouped_row"));
        savepoint = false;
        if (grouped) {
            m_session.rowStored();
        } else if (transaction) {
            SaveOutcomes::record(m_session, *db);
            committing = true;
            db->commit();
            SaveOutcomes::committed(m_session, *db);
        }
        return true;
    } catch (const ProcedureFailure &) {
        undo();
    } catch (const OperatorRefusal &e) {
        undo();
        message = e.message();
    } catch (const FragmentRefused &e) {
        undo();
        logRefusal(m_session, logLine(QString::fromUtf8(e.what())));
    } catch (const std::exception &e) {
        undo();
        if (!committing || !lostAtCommit(e))
            failedWith(e);
        else if (learntOutcome(e))
            return true;
    }
    m_failed = true;
    if (!savepoint && db && db->inTransaction())
        db->rollback();
    return false;
}

namespace {
// What a client is told when a save failed because the server's disk is full: the same for every save.
QString diskFullText()
{
    return QStringLiteral("服务器磁盘已满，保存失败！请联系系统管理员清理服务器磁盘。");
}

// Writes the error-log line of a full disk and says so on standard error, at most once a minute for the whole
// server: every write fails alike meanwhile, and a log on the same disk could not take a line per request anyway.
void reportDiskFull(const QString &logLine)
{
    static std::mutex mutex;
    static std::optional<std::chrono::steady_clock::time_point> last;
    const auto now = std::chrono::steady_clock::now();
    {
        const std::lock_guard lock(mutex);
        if (last && now - *last < std::chrono::minutes(1))
            return;
        last = now;
    }
    qCCritical(lcServer).noquote() << QStringLiteral("服务器磁盘已满或读写出错：") + logLine;
    WriteErrorLog(logLine);
}
}

void MethodCall::failedWith(const std::exception &error)
{
    const QString line = logLine(QString::fromUtf8(error.what()));
    const auto *database = dynamic_cast<const DatabaseError *>(&error);
    // A statement the engine refused for a reason the operator can act on (a busy database, a result past its limit,
    // a value its column cannot hold) is answered with that reason and logged as a refusal; a write the schema's
    // checks refused (a missing row named) is his to mend and not logged at all.
    if (database && database->kind() == DatabaseError::Kind::Refused) {
        message = m_reason = database->message();
        if (!database->schemaCheck())
            logRefusal(m_session, line);
        return;
    }
    if (database && database->kind() == DatabaseError::Kind::DiskFull) {
        message = m_reason = diskFullText();
        reportDiskFull(line);
        return;
    }
    // A duplicate key is the request's fault, not the server's: a refusal, logged like the refused fragments.
    if (database && database->kind() == DatabaseError::Kind::Unique) {
        logRefusal(m_session, line);
        return;
    }
    WriteErrorLog(line);
    // The operator learns why, where the reason is one he can act on; the log keeps the rest. A connection that broke
    // before the commit stored nothing.
    if (dynamic_cast<const std::bad_alloc *>(&error))
        message = outOfMemoryText();
    else if (database && database->kind() == DatabaseError::Kind::Connection)
        message = m_defaultFailure + databaseUnreachableText(*database);
    m_reason = message;
}

bool lostAtCommit(const std::exception &error)
{
    const auto *database = dynamic_cast<const DatabaseError *>(&error);
    return database && database->outcomeUnknown();
}

bool MethodCall::learntOutcome(const std::exception &error)
{
    WriteErrorLog(logLine(QString::fromUtf8(error.what())));
    m_reason = message = unknownSaveOutcomeText();
    // With the request's key, a connection of its own learns what became of the save, once the database answers.
    if (m_session.requestKey().isEmpty() || !m_session.requestKeyRecorded())
        return false;
    try {
        m_session.probeSessionConnection();
        if (SaveOutcomes::stored(m_session.myConn(), m_session.operatorId(), m_session.requestKey())) {
            message.clear();
            m_reason.clear();
            return true;
        }
        m_reason = message = m_defaultFailure + notStoredText();
    } catch (const std::exception &e) {
        qCWarning(lcServer).noquote() << u"保存结果未能核对："_s + QString::fromUtf8(e.what());
    }
    return false;
}

QString notStoredText()
{
    return QStringLiteral("提交时与数据库的连接中断，数据未保存，请重新保存。");
}

QString outOfMemoryText()
{
    return QStringLiteral("服务器内存不足，本次请求未能完成，请稍后再试或减少一次提交的数据！");
}

QString databaseUnreachableText(const DatabaseError &error)
{
    if (error.kind() == DatabaseError::Kind::DiskFull)
        return QStringLiteral("服务器磁盘已满，无法访问数据库！请联系系统管理员清理服务器磁盘。");
    return QStringLiteral("无法连接数据库，请检查数据库服务器是否正常运行！");
}

QString MethodCall::logLine(const QString &error) const
{
    if (!m_hasContext) {
        const QString message
            = m_unloggedFragments.isEmpty() ? error : FragmentLogMasking::mask(m_unloggedFragments, error).message;
        return ErrorLogLine::plain(m_logCode, message, m_logExtra);
    }
    QStringList fragments;
    for (const LogText &text : m_logContext)
        fragments << text.text;
    const FragmentLogMasking::Masked masked = FragmentLogMasking::mask(fragments + m_unloggedFragments, error);
    QStringList texts;
    for (qsizetype i = 0; i < m_logContext.size(); ++i) {
        QString text = masked.fragments.at(i);
        texts << (m_logContext.at(i).quoted ? text.replace(u'\'', QStringLiteral("''")) : text);
    }
    return ErrorLogLine::withContext(m_logCode, texts, masked.message);
}
