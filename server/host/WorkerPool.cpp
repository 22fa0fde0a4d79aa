#include "WorkerPool.h"

#include "ConnectionCache.h"
#include "Logging.h"

#include <algorithm>

WorkerPool::WorkerPool(int threads)
{
    const int count = threads > 0 ? threads : std::max(8, 2 * QThread::idealThreadCount());
    for (int i = 0; i < count; ++i) {
        QThread *thread = QThread::create([this] { work(); });
        thread->setObjectName(QStringLiteral("veltra-worker-%1").arg(i + 1));
        m_threads.append(thread);
        thread->start();
    }
}

WorkerPool::~WorkerPool()
{
    stop();
}

void WorkerPool::post(std::function<void()> job, Priority priority)
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_stopping)
            return;
        (priority == Priority::Urgent ? m_urgentJobs : m_jobs).push_back(std::move(job));
    }
    m_wake.notify_one();
}

void WorkerPool::stop()
{
    std::deque<std::function<void()>> dropped;
    std::deque<std::function<void()>> droppedUrgent;
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
        dropped.swap(m_jobs);
        droppedUrgent.swap(m_urgentJobs);
    }
    m_wake.notify_all();
    for (QThread *thread : std::as_const(m_threads)) {
        thread->wait();
        delete thread;
    }
    m_threads.clear();
}

void WorkerPool::work()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_urgentJobs.empty() || !m_jobs.empty(); });
            if (m_stopping)
                break;
            std::deque<std::function<void()>> &queue = m_urgentJobs.empty() ? m_jobs : m_urgentJobs;
            job = std::move(queue.front());
            queue.pop_front();
        }
        try {
            job();
        } catch (...) {
            // A job answers its own errors; one that escapes must not end the thread.
            qCCritical(lcServer, "a request ended with an unexpected exception");
        }
    }
    // The thread's connections belong to it: close them here.
    ConnectionCache::clearThisThread();
}
