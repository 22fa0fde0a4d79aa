/*
 * Holds the one ServerState object of the process and guards what may change while sessions read
 * it. The password, company data and database settings are copied in and out under one mutex, so a
 * reader never sees a half-written value; the client count does without it and uses an atomic.
 */
#include "ServerState.h"

ServerState &ServerState::instance()
{
    static ServerState state;
    return state;
}

QString ServerState::clientPassword() const
{
    const QMutexLocker locker(&m_mutex);
    return m_clientPassword;
}

void ServerState::setClientPassword(const QString &password)
{
    const QMutexLocker locker(&m_mutex);
    m_clientPassword = password;
}

CompanyInfo ServerState::company() const
{
    const QMutexLocker locker(&m_mutex);
    return m_company;
}

void ServerState::setCompany(const CompanyInfo &company)
{
    const QMutexLocker locker(&m_mutex);
    m_company = company;
}

ConnectionSettings ServerState::systemDatabase() const
{
    const QMutexLocker locker(&m_mutex);
    return m_systemDatabase;
}

void ServerState::setSystemDatabase(const ConnectionSettings &settings)
{
    const QMutexLocker locker(&m_mutex);
    m_systemDatabase = settings;
}

StatementLimits ServerState::statementLimits() const
{
    // A result larger than a frame could not be sent anyway.
    return { settings.statementTimeoutSeconds, settings.maxFrameBytes };
}

// Retries until no other thread changed the count between the read and the swap, so no update is
// lost. At 0, a change of -1 stores 0 again.
int ServerState::updateClientCount(int change)
{
    for (;;) {
        const int current = m_clientCount.loadAcquire();
        const int next = qMax(0, current + change);
        if (m_clientCount.testAndSetOrdered(current, next))
            return next;
    }
}
