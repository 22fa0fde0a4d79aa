#pragma once

#include <QDateTime>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class QThread;
class QTimer;

// The daily automatic backups of the account sets, run by the server itself while it runs: once a minute a
// worker thread writes the backup of every enabled set whose backup time of day has come since its last look,
// into the set's backup folder as "<account name>_yyyy-mm-dd.bak". Backups that fell due while the server was
// not running are not made up for.
class BackupScheduler : public QObject
{
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    explicit BackupScheduler(Clock clock = &QDateTime::currentDateTime);
    ~BackupScheduler() override;

    // Starts the worker thread; the first look is a minute after now.
    void start();
    void stop();

    // One look on the calling thread: writes the backups due after the previous look up to now (the first look
    // starts from the time of the call to start() or of construction) and returns their paths.
    QStringList runDue();

Q_SIGNALS:
    void backupWritten(const QString &path);
    void backupFailed(const QString &accountName, const QString &reason);

private:
    Clock m_clock;
    QDateTime m_lastLook;
    std::unique_ptr<QThread> m_thread;
    QTimer *m_timer = nullptr; // lives on m_thread
};
