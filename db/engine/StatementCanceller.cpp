#include "StatementCanceller.h"

#include "Database.h"

void StatementCanceller::cancel()
{
    const std::lock_guard lock(m_mutex);
    m_cancelled.store(true, std::memory_order_release);
    // A connection detaches under this lock before it closes, so none of these is closed meanwhile.
    for (Database *db : std::as_const(m_attached))
        db->interrupt();
}

void StatementCanceller::attach(Database *db)
{
    const std::lock_guard lock(m_mutex);
    if (!m_attached.contains(db))
        m_attached.append(db);
}

void StatementCanceller::detach(Database *db)
{
    const std::lock_guard lock(m_mutex);
    m_attached.removeAll(db);
}
