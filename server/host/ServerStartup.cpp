#include "ServerStartup.h"

#include "AccountSetStartup.h"
#include "ErrorLog.h"
#include "LocalSettings.h"
#include "Logging.h"
#include "MaintenanceReminders.h"
#include "Procedures.h"
#include "RemoteServer.h"
#include "ServerHome.h"
#include "ServerSettings.h"
#include "ServerState.h"
#include "SystemDatabase.h"
#include "system/SystemProcedures.h"
#include "system/SystemStore.h"

#include <QCoreApplication>
#include <QDir>

using namespace Qt::Literals::StringLiterals;

ServerStartup::Result ServerStartup::run(const Options &options, RemoteServer &server, QString *error)
{
    ServerState &state = ServerState::instance();
    state.homeDir = options.homeDir;
    ServerHome::restrictFileModes(options.homeDir);
    ErrorLog::setFolder(QDir(options.homeDir).filePath(QStringLiteral("ErrorLog")));
    const ServerSettings settings = ServerSettings::load(options.homeDir);
    ErrorLog::setDayLimit(settings.errorLogDayBytes);

    LocalSettings local(options.homeDir);
    QString reason;
    try {
        local.ensure();
    } catch (const DatabaseError &e) {
        reason = e.message();
    }
    if (!reason.isEmpty() || !SystemDatabase::connect(local, &reason)) {
        *error = QStringLiteral("无法连接系统数据库（%1）。请检查数据库配置文件 %2 中的 DBConfig 设置。")
                     .arg(reason, local.filePath());
        return Result::DatabaseUnavailable;
    }

    state.settings = settings;
    Procedures::setInitialAdministratorPassword(settings.initialAdministratorPassword);
    registerAllProcedures();
    try {
        Database system;
        SystemDatabase::open(system);
        if (SystemStore::accountSetCount(system) == 0)
            AccountSetStartup::CreateFirstAccountSet(system);
        AccountSetStartup::UpgradeAccountSets(
            system, AccountSetStartup::findUpdateDatabase(options.homeDir, QCoreApplication::applicationDirPath()));
        AccountSetStartup::InitUserStates(system);
        AccountSetStartup::LoadCompanyInfo(system);
        // Without a window the reminders go to standard output.
        const QString reminders
            = MaintenanceReminders::BuildReminderText(system, state.dbSchemaVersion, settings.webSite);
        if (!reminders.isEmpty())
            qCInfo(lcServer).noquote() << QString(reminders).replace(u"\r\n"_s, u"\n"_s);
    } catch (const DatabaseError &e) {
        *error = QStringLiteral("启动失败：%1").arg(e.message());
        return Result::StartupFailed;
    }

    const LocalSettings::ConnConfig conn = local.connConfig();
    state.setClientPassword(conn.password);
    const int port = options.port > 0 ? options.port : conn.port;
    server.setSettings(settings);
    if (!server.start(quint16(port), &reason)) {
        *error = QStringLiteral("无法在端口 %1 上监听：%2").arg(port).arg(reason);
        return Result::ListenFailed;
    }
    return Result::Started;
}
