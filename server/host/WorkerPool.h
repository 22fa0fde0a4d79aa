#pragma once

#include <QList>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

// A fixed set of threads that run the clients' requests in the order they were posted, urgent
// ones first. Each thread keeps its own database connections between requests (ConnectionCache).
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
    void work();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_urgentJobs;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    QList<QThread *> m_threads;
};
