#include "WorkerPool.h"

#include "ConnectionCache.h"
#include "Logging.h"

#include <algorithm>
#include <latch>
#include <utility>

WorkerPool::WorkerPool(int threads, int share, const QString &name)
{
    const int count = threads > 0 ? threads : std::max(8, 2 * QThread::idealThreadCount());
    m_normalLimit = count > 1 ? count - 1 : count;
    m_ownerLimit = std::min(share > 0 ? share : std::max(1, count / 4), m_normalLimit);
    // A thread opens descriptors of its own as it starts (its event dispatcher's wake-up pipe), and the process
    // ends when it cannot: every thread has started before the server accepts the first connection, which may be
    // one of many that leave no descriptor free.
    const auto running = std::make_shared<std::latch>(count);
    for (int i = 0; i < count; ++i) {
        m_workers.push_back(std::make_unique<Worker>());
        Worker *worker = m_workers.back().get();
        QThread *thread = QThread::create([this, worker, running] {
            running->count_down();
            work(*worker);
        });
        thread->setObjectName(QStringLiteral("%1-%2").arg(name).arg(i + 1));
        m_threads.append(thread);
        thread->start();
    }
    running->wait();
}

WorkerPool::~WorkerPool()
{
    stop();
}

void WorkerPool::post(std::function<void()> job, Priority priority, const QString &owner)
{
    const std::lock_guard lock(m_mutex);
    if (m_stopping)
        return;
    Job posted { std::move(job), priority, priority == Priority::Urgent ? QString() : owner };
    if (m_idle.empty() || !mayStart(posted)) {
        (priority == Priority::Urgent ? m_urgentJobs : m_jobs).push_back(std::move(posted));
        return;
    }
    Worker *worker = m_idle.back();
    m_idle.pop_back();
    started(posted);
    worker->job = std::move(posted);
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

bool WorkerPool::mayStart(const Job &job) const
{
    if (job.priority == Priority::Urgent)
        return true;
    return m_normalRunning < m_normalLimit && (job.owner.isEmpty() || m_ownerRunning.value(job.owner) < m_ownerLimit);
}

void WorkerPool::started(const Job &job)
{
    if (job.priority == Priority::Urgent)
        return;
    ++m_normalRunning;
    if (!job.owner.isEmpty())
        ++m_ownerRunning[job.owner];
}

void WorkerPool::ended(const Job &job)
{
    if (job.priority == Priority::Urgent)
        return;
    --m_normalRunning;
    if (!job.owner.isEmpty() && --m_ownerRunning[job.owner] <= 0)
        m_ownerRunning.remove(job.owner);
}

WorkerPool::Job WorkerPool::takeQueued()
{
    if (!m_urgentJobs.empty()) {
        Job job = std::move(m_urgentJobs.front());
        m_urgentJobs.pop_front();
        started(job);
        return job;
    }
    // The first normal job whose owner is within his share; the others keep their places.
    const auto next = std::find_if(m_jobs.begin(), m_jobs.end(), [this](const Job &job) { return mayStart(job); });
    if (next == m_jobs.end())
        return {};
    Job job = std::move(*next);
    m_jobs.erase(next);
    started(job);
    return job;
}

void WorkerPool::handOutQueued()
{
    while (!m_idle.empty()) {
        Job job = takeQueued();
        if (!job.run)
            return;
        Worker *worker = m_idle.back();
        m_idle.pop_back();
        worker->job = std::move(job);
        worker->wake.notify_one();
    }
}

void WorkerPool::work(Worker &worker)
{
    Job job;
    bool ran = false;
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            if (ran)
                ended(job);
            job = takeQueued();
            // The job that ended may have held back others of its owner, which idle threads can take.
            if (std::exchange(ran, false))
                handOutQueued();
            if (!job.run && !m_stopping) {
                m_idle.push_back(&worker);
                worker.wake.wait(lock, [&] { return m_stopping || worker.job.run; });
                job = std::move(worker.job);
                worker.job = {};
            }
            if (m_stopping)
                break;
        }
        try {
            job.run();
        } catch (...) {
            // A job answers its own errors; one that escapes must not end the thread.
            qCCritical(lcServer, "a request ended with an unexpected exception");
        }
        // What the job holds (a session, its reply) goes here, not under the pool's lock.
        job.run = nullptr;
        ran = true;
    }
    // The thread's connections belong to it: close them here.
    ConnectionCache::clearThisThread();
}
