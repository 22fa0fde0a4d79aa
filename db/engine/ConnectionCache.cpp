#include "ConnectionCache.h"

#include "StatementCanceller.h"

#include <algorithm>

namespace {
// Connections a thread keeps: the system database and the account sets in use, with room to spare.
constexpr std::size_t keptPerThread = 8;
}

ConnectionCache &ConnectionCache::ofThisThread()
{
    thread_local ConnectionCache cache;
    return cache;
}

void ConnectionCache::clearThisThread()
{
    ofThisThread().m_entries.clear();
}

ConnectionCache::Entry *ConnectionCache::find(const ConnectionSettings &settings)
{
    const auto it = std::find_if(
        m_entries.begin(), m_entries.end(), [&](const Entry &entry) { return entry.db->settings() == settings; });
    if (it == m_entries.end())
        return nullptr;
    // Move it to the most recently used end.
    std::rotate(it, it + 1, m_entries.end());
    return &m_entries.back();
}

void ConnectionCache::remove(const Database *db)
{
    std::erase_if(m_entries, [db](const Entry &entry) { return entry.db.get() == db; });
}

ConnectionCache::Lease::Lease(std::shared_ptr<StatementCanceller> canceller)
    : m_cache(ofThisThread()), m_canceller(std::move(canceller))
{
}

ConnectionCache::Lease::~Lease()
{
    for (Database *db : std::as_const(m_taken)) {
        if (db->inTransaction())
            db->rollback();
        // Once detached no cancel reaches it; one that came before has set the flag read below.
        db->detachCanceller();
        if ((m_canceller && m_canceller->cancelled()) || !db->isUsable()) {
            m_cache.remove(db);
            continue;
        }
        if (Entry *entry = m_cache.find(db->settings()))
            entry->inUse = false;
    }
}

Database &ConnectionCache::Lease::connection(const ConnectionSettings &settings)
{
    Entry *entry = m_cache.find(settings);
    if (entry && !entry->inUse && !entry->db->isUsable()) {
        m_cache.remove(entry->db.get());
        entry = nullptr;
    }
    if (!entry) {
        auto db = std::make_unique<Database>();
        db->openExisting(settings);
        // Make room by closing the least recently used connection no request holds.
        if (m_cache.m_entries.size() >= keptPerThread) {
            const auto idle = std::find_if(
                m_cache.m_entries.begin(), m_cache.m_entries.end(), [](const Entry &e) { return !e.inUse; });
            if (idle != m_cache.m_entries.end())
                m_cache.m_entries.erase(idle);
        }
        m_cache.m_entries.push_back({ std::move(db), false });
        entry = &m_cache.m_entries.back();
    }
    Database *db = entry->db.get();
    if (!entry->inUse) {
        entry->inUse = true;
        m_taken.append(db);
        if (m_canceller)
            db->attachCanceller(m_canceller);
    }
    return *db;
}

void ConnectionCache::Lease::discard(const ConnectionSettings &settings)
{
    if (Entry *entry = m_cache.find(settings)) {
        m_taken.removeAll(entry->db.get());
        m_cache.remove(entry->db.get());
    }
}
