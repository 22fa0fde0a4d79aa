#pragma once

#include "Database.h"

#include <QList>

#include <memory>
#include <vector>

class StatementCanceller;

// The database connections of the calling thread, kept from one request to the next so that a
// request does not pay for connecting: one per set of connection settings, opened at first use
// (existing databases only) and opened anew when it broke. Qt SQL connections belong to the thread
// that opened them, so every worker thread has a cache of its own.
class ConnectionCache
{
public:
    // The connections one request takes from its thread's cache. While the request runs each is
    // attached to the request's canceller; when it ends they go back rolled back, and one that broke,
    // or that a cancel may still reach, is closed.
    class Lease
    {
    public:
        explicit Lease(std::shared_ptr<StatementCanceller> canceller = nullptr);
        ~Lease();
        Lease(const Lease &) = delete;
        Lease &operator=(const Lease &) = delete;

        // Throws DatabaseError when the database cannot be opened.
        Database &connection(const ConnectionSettings &settings);
        // Closes the connection for these settings; the next connection() opens it again.
        void discard(const ConnectionSettings &settings);

    private:
        ConnectionCache &m_cache;
        std::shared_ptr<StatementCanceller> m_canceller;
        QList<Database *> m_taken;
    };

    // Closes this thread's connections; a worker calls it before it ends.
    static void clearThisThread();

private:
    struct Entry
    {
        std::unique_ptr<Database> db;
        bool inUse = false;
    };

    static ConnectionCache &ofThisThread();
    Entry *find(const ConnectionSettings &settings);
    void remove(const Database *db);

    // Least recently used first.
    std::vector<Entry> m_entries;
};
