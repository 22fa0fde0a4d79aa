#include "ServerState.h"

ServerState &ServerState::instance()
{
    static ServerState state;
    return state;
}

QString ServerState::clientPassword() const
{
    QMutexLocker locker(&m_mutex);
    return m_clientPassword;
}

void ServerState::setClientPassword(const QString &password)
{
    QMutexLocker locker(&m_mutex);
    m_clientPassword = password;
}

ServerState::Company ServerState::company() const
{
    QMutexLocker locker(&m_mutex);
    return m_company;
}

void ServerState::setCompany(const Company &company)
{
    QMutexLocker locker(&m_mutex);
    m_company = company;
}

int ServerState::updateClientCount(int change)
{
    for (;;) {
        const int current = m_clientCount.loadAcquire();
        const int next = qMax(0, current + change);
        if (m_clientCount.testAndSetOrdered(current, next))
            return next;
    }
}
