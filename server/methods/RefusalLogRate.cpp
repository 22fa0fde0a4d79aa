/*
 * Buckets refilled by elapsed time decide whether a refusal is logged: the connection's own is
 * asked first, then the operator's, kept in a table under a mutex.
 */
#include "RefusalLogRate.h"

#include <algorithm>

namespace {
// Operators remembered at once; beyond it the table starts afresh, which gives a flood no more than a burst.
constexpr qsizetype maxOperators = 10000;
}

bool RefusalLogRate::Bucket::take(Clock::time_point now, int burst)
{
    if (m_lines < 0) {
        m_lines = burst;
    } else {
        const std::chrono::duration<double> elapsed = now - m_refilled;
        // Fractions of a line are kept: 0.5 left and 3 s elapsed make 1.0, just enough for one
        // line.
        m_lines = std::min<double>(burst, m_lines + elapsed / interval);
    }
    m_refilled = now;
    if (m_lines < 1)
        return false;
    m_lines -= 1;
    return true;
}

RefusalLogRate &RefusalLogRate::global()
{
    static RefusalLogRate rate;
    return rate;
}

bool RefusalLogRate::admits(Bucket &connection, const QString &operatorKey)
{
    const Clock::time_point now = Clock::now();
    const int burst = m_burst;
    // A line taken here stays spent even if the operator's bucket then refuses.
    if (!connection.take(now, burst))
        return false;
    if (operatorKey.isEmpty())
        return true;
    const QMutexLocker locker(&m_mutex);
    if (m_operators.size() >= maxOperators && !m_operators.contains(operatorKey))
        m_operators.clear();
    return m_operators[operatorKey].take(now, burst);
}
