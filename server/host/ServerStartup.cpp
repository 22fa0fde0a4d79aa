/*
 * Brings the server from a bare home folder to a listening port. The steps hand data on through
 * ServerState: prepareHome() reads the settings, useSettings() publishes them, and
 * loadConnConfig() adds the client password. The steps that work on account sets each open their
 * own Database, which needs connectSystemDatabase() to have succeeded first. run() fixes the
 * order, turns a failed step into a Result with a message, and starts the listener last, so no
 * client is served by a half-prepared server.
 */
#include "ServerStartup.h"

#include "AccountSetStartup.h"
#include "ErrorLog.h"
#include "LocalSettings.h"
#include "Logging.h"
#include "MaintenanceReminders.h"
#include "Procedures.h"
#include "RefusalLogRate.h"
#include "RemoteServer.h"
#include "SampleBusiness.h"
#include "ServerHome.h"
#include "ServerSettings.h"
#include "ServerState.h"
#include "SystemDatabase.h"
#include "bills/BillFamily.h"
#include "system/SystemProcedures.h"
#include "system/SystemStore.h"

#include <QCoreApplication>
#include <QDir>

using namespace Qt::Literals::StringLiterals;

// The folders are made before the modes are narrowed, so that new ones are covered too. The error
// log gets its folder before config.ini is read, and its limits after, because they come from that
// file.
ServerSettings ServerStartup::prepareHome(const QString &homeDir)
{
    ServerState::instance().homeDir = homeDir;
    ServerHome::createLayout(homeDir);
    ServerHome::restrictFileModes(homeDir);
    ErrorLog::setFolder(QDir(homeDir).filePath(QStringLiteral("ErrorLog")));
    const ServerSettings settings = ServerSettings::load(homeDir);
    ErrorLog::setDayLimit(settings.errorLogDayBytes);
    ErrorLog::setAuthorShare(settings.errorLogOperatorShare);
    RefusalLogRate::global().setBurst(settings.errorLogRefusalBurst);
    return settings;
}

namespace {
// A full or failing disk named as the cause, not the database settings.
QString diskFailure(const QString &homeDir, const QString &reason)
{
    return u"磁盘已满或读写出错（%1）。请先清理服务器主目录 %2 和数据库所在的磁盘，再启动服务器。"_s.arg(
        reason, homeDir);
}
}

// Reports both kinds of failure the same way: an exception from making the local settings is
// turned into the reason and false, as connect() does for the system database. kind may be null,
// reason may not.
bool ServerStartup::connectSystemDatabase(const QString &homeDir, QString *reason, DatabaseError::Kind *kind)
{
    LocalSettings local(homeDir);
    try {
        local.ensure();
    } catch (const DatabaseError &e) {
        *reason = e.message();
        if (kind)
            *kind = e.kind();
        return false;
    }
    return SystemDatabase::connect(local, reason, kind);
}

QString ServerStartup::systemDatabaseError(const QString &homeDir, const QString &reason, DatabaseError::Kind kind)
{
    if (kind == DatabaseError::Kind::DiskFull)
        return u"无法打开系统数据库："_s + diskFailure(homeDir, reason);
    // Both texts go into one arg() call, which replaces the markers in a single pass; a "%2"
    // inside the reason is then not mistaken for the place of the path.
    return QStringLiteral("无法连接系统数据库（%1）。请检查数据库配置文件 %2 中的 DBConfig 设置。")
        .arg(reason, LocalSettings(homeDir).filePath());
}

void ServerStartup::useSettings(const ServerSettings &settings)
{
    ServerState::instance().settings = settings;
    Procedures::setInitialAdministratorPassword(settings.initialAdministratorPassword);
    // Zero must not be passed on: it means that the bills keep the limit they already have.
    if (settings.maxBillLines > 0)
        BillFamily::setLineLimit(settings.maxBillLines);
    registerAllProcedures();
}

void ServerStartup::keepAccountSetLogins()
{
    Database system;
    SystemDatabase::open(system);
    SystemDatabase::copyLoginToAccountSets(system);
}

// The order matters: a first set has to exist before the upgrade, so that it goes through the same
// steps as older sets, and the login states and company data are read from sets already upgraded.
bool ServerStartup::prepareAccountSets(const QString &homeDir)
{
    Database system;
    SystemDatabase::open(system);
    const bool first = SystemStore::accountSetCount(system) == 0;
    if (first)
        AccountSetStartup::CreateFirstAccountSet(system);
    AccountSetStartup::UpgradeAccountSets(
        system, AccountSetStartup::findUpdateDatabase(homeDir, QCoreApplication::applicationDirPath()));
    AccountSetStartup::InitUserStates(system);
    AccountSetStartup::LoadCompanyInfo(system);
    // Counted again, because the result promises a set that is really there: a first start that
    // ended without one gives false, and run() then skips the sample data.
    return first && SystemStore::accountSetCount(system) > 0;
}

void ServerStartup::fillSampleSet(const ServerSettings &settings)
{
    if (!settings.sampleBusiness)
        return;
    // Only the id leaves the block below; its Database object is destroyed at the closing brace,
    // before the long fill begins.
    int setId = 0;
    {
        Database system;
        SystemDatabase::open(system);
        const QList<AccountSetEntry> sets = SystemStore::enabledAccountSets(system);
        if (sets.isEmpty())
            return;
        setId = sets.constFirst().sysinfoid;
    }
    qCInfo(lcServer).noquote() << u"正在生成试用帐套的一个月业务数据..."_s;
    // An empty result means that the whole month was made. Otherwise the text is only logged as a
    // warning and the start goes on, since the server can work without sample data.
    const QString stopped = SampleBusiness::fill(ServerState::instance(), setId, settings.initialAdministratorPassword,
        [](const QString &step) { qCInfo(lcServer).noquote() << u"  "_s + step; });
    if (stopped.isEmpty())
        qCInfo(lcServer).noquote() << u"试用帐套的业务数据已生成。"_s;
    else
        qCWarning(lcServer).noquote() << u"试用帐套的业务数据未能全部生成："_s + stopped;
}

// Takes the web site from ServerState, so useSettings() must have run before, or the reminders
// would be built with an empty one.
QString ServerStartup::reminderText()
{
    const ServerState &state = ServerState::instance();
    Database system;
    SystemDatabase::open(system);
    return MaintenanceReminders::BuildReminderText(system, state.dbSchemaVersion, state.settings.webSite);
}

int ServerStartup::loadConnConfig(const QString &homeDir)
{
    const LocalSettings::ConnConfig conn = LocalSettings(homeDir).connConfig();
    ServerState::instance().setClientPassword(conn.password);
    return conn.port;
}

ServerStartup::Result ServerStartup::run(const Options &options, RemoteServer &server, QString *error)
{
    const ServerSettings settings = prepareHome(options.homeDir);
    QString reason;
    // The kind that the message is built from if the failing call leaves it unset.
    DatabaseError::Kind kind = DatabaseError::Kind::Connection;
    if (!connectSystemDatabase(options.homeDir, &reason, &kind)) {
        *error = systemDatabaseError(options.homeDir, reason, kind);
        return Result::DatabaseUnavailable;
    }

    useSettings(settings);
    bool sampleSetMade = false;
    // A DatabaseError from any of these steps ends the start before the port is opened.
    try {
        keepAccountSetLogins();
        sampleSetMade = prepareAccountSets(options.homeDir);
        // Without a window the reminders go to standard output.
        const QString reminders = reminderText();
        if (!reminders.isEmpty())
            qCInfo(lcServer).noquote() << QString(reminders).replace(u"\r\n"_s, u"\n"_s);
    } catch (const DatabaseError &e) {
        *error = e.kind() == DatabaseError::Kind::DiskFull ? u"启动失败："_s + diskFailure(options.homeDir, e.message())
                                                           : QStringLiteral("启动失败：%1").arg(e.message());
        return Result::StartupFailed;
    }

    const int configuredPort = loadConnConfig(options.homeDir);
    // Comes after loadConnConfig(), which has put the client password into ServerState.
    if (sampleSetMade)
        fillSampleSet(settings);
    // A port given by the caller wins: 9000 is used whatever is configured, while 0 takes the
    // configured one.
    const int port = options.port > 0 ? options.port : configuredPort;
    server.setSettings(settings);
    if (!server.start(quint16(port), &reason)) {
        *error = QStringLiteral("无法在端口 %1 上监听：%2").arg(port).arg(reason);
        return Result::ListenFailed;
    }
    return Result::Started;
}
