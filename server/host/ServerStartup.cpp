#include "ServerStartup.h"

#include "ErrorLog.h"
#include "LocalSettings.h"
#include "RemoteServer.h"
#include "ServerState.h"
#include "SystemDatabase.h"

#include <QDir>

ServerStartup::Result ServerStartup::run(const Options &options, RemoteServer &server, QString *error)
{
    ServerState &state = ServerState::instance();
    state.homeDir = options.homeDir;
    QDir().mkpath(options.homeDir);
    ErrorLog::setFolder(QDir(options.homeDir).filePath(QStringLiteral("ErrorLog")));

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

    const LocalSettings::ConnConfig conn = local.connConfig();
    state.setClientPassword(conn.password);
    const int port = options.port > 0 ? options.port : conn.port;
    if (!server.start(quint16(port), &reason)) {
        *error = QStringLiteral("无法在端口 %1 上监听：%2").arg(port).arg(reason);
        return Result::ListenFailed;
    }
    return Result::Started;
}
