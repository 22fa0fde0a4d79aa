#include "BackupScheduler.h"

#include "Logging.h"
#include "SystemDatabase.h"
#include "admin/AccountSetNames.h"
#include "admin/SetBackups.h"
#include "system/SystemStore.h"

#include <QDir>
#include <QThread>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {
struct Due
{
    int setId = 0;
    QString accountName;
    QString databaseName;
    ConnectionSettings set;
    QString folder;
    QDate day;
};

// Whether a time of day `time` fell in (after, until] on any day: looking back from `until`, the last such time.
bool fellIn(const QTime &time, const QDateTime &after, const QDateTime &until)
{
    QDateTime last(until.date(), time);
    if (last > until)
        last = last.addDays(-1);
    return last > after;
}

// The sets with an automatic backup whose time of day fell in (after, until]: once each however many days that
// spans (a clock that jumped days ahead), named for the day it runs.
QList<Due> dueBackups(Database &system, const QDateTime &after, const QDateTime &until)
{
    const DataSet rows = SystemStore::scheduledBackups(system);
    QList<Due> due;
    for (int i = 0; i < rows.rowCount(); ++i) {
        const QDateTime set = QDateTime::fromString(rows.value(i, 2).toString(), u"yyyy-MM-dd HH:mm:ss"_s);
        if (!set.isValid())
            continue;
        const int setId = rows.value(i, 0).toInt();
        AccountSetEntry entry;
        if (!fellIn(set.time(), after, until) || !SystemStore::accountSet(system, setId, &entry))
            continue;
        due.append({ setId, entry.accountName, entry.databaseName, entry.connection(system.settings()),
            rows.value(i, 1).toString(), until.date() });
    }
    return due;
}
}

BackupScheduler::BackupScheduler(Clock clock) : m_clock(std::move(clock)), m_lastLook(m_clock()) { }

BackupScheduler::~BackupScheduler()
{
    stop();
}

void BackupScheduler::start()
{
    if (m_thread)
        return;
    m_lastLook = m_clock();
    m_thread = std::make_unique<QThread>();
    m_thread->setObjectName(u"BackupScheduler"_s);
    m_timer = new QTimer;
    m_timer->setInterval(60 * 1000);
    m_timer->moveToThread(m_thread.get());
    connect(
        m_timer, &QTimer::timeout, m_timer, [this] { runDue(); }, Qt::DirectConnection);
    connect(m_thread.get(), &QThread::started, m_timer, qOverload<>(&QTimer::start));
    connect(m_thread.get(), &QThread::finished, m_timer, &QObject::deleteLater);
    m_thread->start();
}

void BackupScheduler::stop()
{
    if (!m_thread)
        return;
    m_thread->quit();
    m_thread->wait();
    m_thread.reset();
    m_timer = nullptr;
}

QStringList BackupScheduler::runDue()
{
    const QDateTime now = m_clock();
    const QDateTime after = m_lastLook;
    m_lastLook = now;
    if (now <= after)
        return {};
    QList<Due> due;
    try {
        Database system;
        SystemDatabase::open(system);
        due = dueBackups(system, after, now);
    } catch (const MessageError &e) {
        qCWarning(lcServer).noquote() << u"自动备份：无法读取帐套列表：%1"_s.arg(e.message());
        return {};
    }
    QStringList written;
    for (const Due &backup : due) {
        // A clock set back past the backup time brings it round again: the day's backup is written once.
        if (m_lastBackupDay.value(backup.setId) >= backup.day)
            continue;
        m_lastBackupDay.insert(backup.setId, backup.day);
        const QString path
            = QDir(backup.folder)
                  .filePath(AccountSetNames::backupFileName(backup.accountName, backup.databaseName, backup.day));
        try {
            SetBackups::write(backup.set, path);
        } catch (const MessageError &e) {
            qCWarning(lcServer).noquote() << u"帐套【%1】自动备份失败：%2"_s.arg(backup.accountName, e.message());
            Q_EMIT backupFailed(backup.accountName, e.message());
            continue;
        }
        qCInfo(lcServer).noquote() << u"帐套【%1】已自动备份到 %2"_s.arg(backup.accountName, path);
        written.append(path);
        Q_EMIT backupWritten(path);
    }
    return written;
}
