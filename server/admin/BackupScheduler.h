#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class QThread;
class QTimer;

// The daily automatic backups of the account sets, run by the server itself while it runs: once a minute a
// worker thread writes the backup of every enabled set whose backup time of day has come since its last look,
// into the set's backup folder as "<account name>_yyyy-mm-dd.bak", named for the day it runs. A set's backup runs
// once a day at most: a clock set back past its time does not write the day's file again, and a clock that jumped
// days ahead writes one backup, not one per day passed over. Backups that fell due while the server was not running
// are not made up for.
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
    QHash<int, QDate> m_lastBackupDay; // by set id: the day its last backup was written or tried
    std::unique_ptr<QThread> m_thread;
    QTimer *m_timer = nullptr; // lives on m_thread
};
