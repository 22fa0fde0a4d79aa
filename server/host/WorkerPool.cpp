#include "WorkerPool.h"

#include "ConnectionCache.h"
#include "Logging.h"

#include <algorithm>

WorkerPool::WorkerPool(int threads)
{
    const int count = threads > 0 ? threads : std::max(8, 2 * QThread::idealThreadCount());
    for (int i = 0; i < count; ++i) {
        m_workers.push_back(std::make_unique<Worker>());
        Worker *worker = m_workers.back().get();
        QThread *thread = QThread::create([this, worker] { work(*worker); });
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
    const std::lock_guard lock(m_mutex);
    if (m_stopping)
        return;
    if (m_idle.empty()) {
        (priority == Priority::Urgent ? m_urgentJobs : m_jobs).push_back(std::move(job));
        return;
    }
    Worker *worker = m_idle.back();
    m_idle.pop_back();
    worker->job = std::move(job);
    worker->wake.notify_one();
}

void WorkerPool::stop()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_jobs.clear();
        m_urgentJobs.clear();
        for (Worker *worker : m_idle)
            worker->wake.notify_one();
        m_idle.clear();
    }
    for (QThread *thread : std::as_const(m_threads)) {
        thread->wait();
        delete thread;
    }
    m_threads.clear();
    m_workers.clear();
}

std::function<void()> WorkerPool::takeQueued()
{
    std::deque<std::function<void()>> &queue = m_urgentJobs.empty() ? m_jobs : m_urgentJobs;
    if (queue.empty())
        return {};
    std::function<void()> job = std::move(queue.front());
    queue.pop_front();
    return job;
}

void WorkerPool::work(Worker &worker)
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            job = takeQueued();
            if (!job && !m_stopping) {
                m_idle.push_back(&worker);
                worker.wake.wait(lock, [&] { return m_stopping || worker.job; });
                job = std::move(worker.job);
                worker.job = nullptr;
            }
            if (m_stopping)
                break;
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
