#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// A fixed set of threads that run the clients' requests in the order they were posted, urgent
// ones first. Each thread keeps its own database connections between requests (ConnectionCache).
// A new request goes to the thread that became idle last: under light load a few threads, and their
// connections, do the work with warm caches instead of every thread taking turns.
// No owner of requests takes more than his share of the threads: his further requests wait while the others' run.
// With more than one thread, one is kept for urgent requests: however slow the others' requests, an urgent one
// finds a thread.
class WorkerPool
{
public:
    // threads 0 = twice the processors, at least 8; share 0 = a quarter of them, at least 1. Returns once every
    // thread runs; `name` names them (name-1, name-2, …).
    explicit WorkerPool(int threads, int share = 0, const QString &name = QStringLiteral("veltra-worker"));
    ~WorkerPool();
    WorkerPool(const WorkerPool &) = delete;
    WorkerPool &operator=(const WorkerPool &) = delete;

    enum class Priority { Normal, Urgent };
    // Any thread. Jobs posted after stop() are dropped. A normal job of an `owner` (empty: none, no share) runs
    // while fewer than his share of them run.
    void post(std::function<void()> job, Priority priority = Priority::Normal, const QString &owner = QString());
    // Drops the jobs not yet started, waits for the running ones and ends the threads.
    void stop();
    int size() const { return int(m_threads.size()); }

private:
    struct Job
    {
        std::function<void()> run;
        Priority priority = Priority::Normal;
        QString owner;
    };
    // One thread's hand-over place: a job given to it while it waits idle.
    struct Worker
    {
        std::condition_variable wake;
        Job job;
    };

    void work(Worker &worker);
    // Called with the mutex held. Whether a job may start now; counting one that starts, and one that ended.
    bool mayStart(const Job &job) const;
    void started(const Job &job);
    void ended(const Job &job);
    // The next queued job that may start, urgent ones first; empty when none.
    Job takeQueued();
    // Hands the queued jobs that may start now to idle threads.
    void handOutQueued();

    std::mutex m_mutex;
    std::deque<Job> m_urgentJobs;
    std::deque<Job> m_jobs;
    std::vector<Worker *> m_idle; // the last one idled at the back
    bool m_stopping = false;
    std::vector<std::unique_ptr<Worker>> m_workers;
    QList<QThread *> m_threads;
    // Normal jobs that may run at once (all threads but the one kept for urgent jobs), those of one owner, and what
    // runs.
    int m_normalLimit = 1;
    int m_ownerLimit = 1;
    int m_normalRunning = 0;
    QHash<QString, int> m_ownerRunning;
};
