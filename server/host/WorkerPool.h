#pragma once

#include <QList>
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
class WorkerPool
{
public:
    // threads 0 = twice the processors, at least 8.
    explicit WorkerPool(int threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool &) = delete;
    WorkerPool &operator=(const WorkerPool &) = delete;

    enum class Priority { Normal, Urgent };
    // Any thread. Jobs posted after stop() are dropped.
    void post(std::function<void()> job, Priority priority = Priority::Normal);
    // Drops the jobs not yet started, waits for the running ones and ends the threads.
    void stop();
    int size() const { return int(m_threads.size()); }

private:
    // One thread's hand-over place: a job given to it while it waits idle.
    struct Worker
    {
        std::condition_variable wake;
        std::function<void()> job;
    };

    void work(Worker &worker);
    // The next queued job, urgent ones first; empty when none waits. Called with the mutex held.
    std::function<void()> takeQueued();

    std::mutex m_mutex;
    std::deque<std::function<void()>> m_urgentJobs;
    std::deque<std::function<void()>> m_jobs;
    std::vector<Worker *> m_idle; // the last one idled at the back
    bool m_stopping = false;
    std::vector<std::unique_ptr<Worker>> m_workers;
    QList<QThread *> m_threads;
};
