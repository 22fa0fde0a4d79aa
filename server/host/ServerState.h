#pragma once

#include "ServerSettings.h"
#include "SessionHost.h"
#include "system/SystemStore.h"

#include <QAtomicInt>
#include <QMutex>
#include <QString>

// The server's process-wide values. Start-up writes them on the main thread before the listener
// starts; sessions read them through SessionHost. The client count changes from connection threads.
class ServerState : public SessionHost
{
public:
    static ServerState &instance();

    QString homeDir; // where srvlocal.db, config.ini, ErrorLog/, MyFile/ and Data/ live
    ServerSettings settings; // config.ini, read at start-up
    int dbSchemaVersion = VELTRA_SCHEMA_VERSION;
    QString machineHostName;
    QString machineAddress;

    QString clientPassword() const override;
    void setClientPassword(const QString &password);
    bool serviceRunning() const override { return m_serviceRunning.loadAcquire() != 0; }
    void setServiceRunning(bool running) { m_serviceRunning.storeRelease(running ? 1 : 0); }
    int buildStamp() const override { return VELTRA_BUILD_STAMP; }
    int schemaVersion() const override { return dbSchemaVersion; }
    CompanyInfo company() const override;
    void setCompany(const CompanyInfo &company);
    ConnectionSettings systemDatabase() const override;
    void setSystemDatabase(const ConnectionSettings &settings);
    StatementLimits statementLimits() const override;
    QString homeFolder() const override { return homeDir; }
    qint64 maxFileBytes() const override { return settings.maxFileBytes; }
    int maxSettingsRows() const override { return settings.maxSettingsRows; }
    int maxCallRows() const override { return settings.maxCallRows; }

    int clientCount() const { return m_clientCount.loadAcquire(); }
    // Adds +1 or -1; the count never goes below 0.
    int updateClientCount(int change);

private:
    mutable QMutex m_mutex;
    QString m_clientPassword;
    CompanyInfo m_company;
    ConnectionSettings m_systemDatabase;
    QAtomicInt m_serviceRunning = 0;
    QAtomicInt m_clientCount = 0;
};
