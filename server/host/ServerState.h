#pragma once

#include <QAtomicInt>
#include <QMutex>
#include <QString>

// The server's process-wide values. Start-up writes them on the main thread before the
// listener starts; sessions only read them. The client count changes from connection threads.
class ServerState
{
public:
    static ServerState &instance();

    QString homeDir; // where srvlocal.db, config.ini, ErrorLog/, MyFile/ and Data/ live
    int buildStamp = VELTRA_BUILD_STAMP;
    int dbSchemaVersion = VELTRA_SCHEMA_VERSION;
    QString machineHostName;
    QString machineAddress;

    // Read by sessions while the main thread may change them (port dialog, service start/stop).
    QString clientPassword() const;
    void setClientPassword(const QString &password);
    bool serviceRunning() const { return m_serviceRunning.loadAcquire() != 0; }
    void setServiceRunning(bool running) { m_serviceRunning.storeRelease(running ? 1 : 0); }

    struct Company
    {
        QString name, address, zip, phone, fax;
    };
    Company company() const;
    void setCompany(const Company &company);

    int clientCount() const { return m_clientCount.loadAcquire(); }
    // Adds +1 or -1; the count never goes below 0.
    int updateClientCount(int change);

private:
    mutable QMutex m_mutex;
    QString m_clientPassword;
    Company m_company;
    QAtomicInt m_serviceRunning = 0;
    QAtomicInt m_clientCount = 0;
};
