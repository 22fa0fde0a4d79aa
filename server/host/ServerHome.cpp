/*
 * Picks the server's home folder, prepares it, narrows its permissions and locks it against a
 * second server. The functions share no state but the home path handed to each. The folder has to
 * exist before the lock is taken, because the lock file lies inside it.
 */
#include "ServerHome.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr QFileDevice::Permissions ownerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions ownerOnlyFolder = ownerOnlyFile | QFileDevice::ExeOwner;
}

QString ServerHome::resolve(const QString &requested, const QString &programDir)
{
    // A relative path is taken from the current directory: "data" started in /srv gives /srv/data.
    if (!requested.isEmpty())
        return QDir(requested).absolutePath();
    if (QFileInfo(programDir).isWritable())
        return programDir;
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

bool ServerHome::create(const QString &homeDir, QString *error)
{
    if (!QDir().mkpath(homeDir)) {
        *error = u"无法创建主目录 %1"_s.arg(homeDir);
        return false;
    }
    // mkpath also succeeds on an existing folder, so its mode is narrowed too, even when it is the
    // program folder.
    if (!QFile::setPermissions(homeDir, ownerOnlyFolder)) {
        *error = u"无法设置主目录 %1 的权限"_s.arg(homeDir);
        return false;
    }
    return true;
}

void ServerHome::createLayout(const QString &homeDir)
{
    const QDir home(homeDir);
    for (const QString &folder : { u"ErrorLog"_s, u"MyFile"_s })
        home.mkpath(folder);
    QFile config(home.filePath(u"config.ini"_s));
    // WriteOnly truncates, so an existing configuration must not be opened here.
    if (!config.exists())
        config.open(QIODevice::WriteOnly);
}

void ServerHome::restrictFileModes(const QString &homeDir)
{
    const QDir home(homeDir);
    for (const QString &name : { u"srvlocal.db"_s, u"config.ini"_s }) {
        if (QFileInfo(home.filePath(name)).isFile())
            QFile::setPermissions(home.filePath(name), ownerOnlyFile);
    }
    for (const QString &name : { u"Data"_s, u"ErrorLog"_s, u"MyFile"_s }) {
        const QString folder = home.filePath(name);
        if (!QFileInfo(folder).isDir())
            continue;
        QFile::setPermissions(folder, ownerOnlyFolder);
        // Links are left out because setting permissions would change their target, which may lie
        // outside the home.
        QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks,
            QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            QFile::setPermissions(it.filePath(), it.fileInfo().isDir() ? ownerOnlyFolder : ownerOnlyFile);
        }
    }
}

QString ServerHome::lockFilePath(const QString &homeDir)
{
    // In the home it guards, so that servers started with other runtime folders (another login, sudo, a service
    // manager) still see it.
    return QDir(homeDir).filePath(u"veltrahub.lock"_s);
}

// The caller must keep the returned object alive, as its destructor releases the lock. Null means
// failure, with the reason in error.
std::unique_ptr<QLockFile> ServerHome::lock(const QString &homeDir, QString *error)
{
    auto lockFile = std::make_unique<QLockFile>(lockFilePath(homeDir));
    // Zero keeps a long-running server's lock from expiring by age; a lock left by a dead process
    // can still be taken over.
    lockFile->setStaleLockTime(0);
    if (lockFile->tryLock(0))
        return lockFile;
    qint64 pid = 0;
    QString host;
    QString application;
    if (lockFile->error() == QLockFile::LockFailedError && lockFile->getLockInfo(&pid, &host, &application))
        *error = u"另一个服务器（进程号 %1）正在使用主目录 %2，本服务器退出。"_s.arg(pid).arg(homeDir);
    else if (lockFile->error() == QLockFile::LockFailedError)
        *error = u"另一个服务器正在使用主目录 %1，本服务器退出。"_s.arg(homeDir);
    else
        *error = u"无法创建主目录 %1 的单实例锁文件 %2，本服务器退出。"_s.arg(homeDir, lockFilePath(homeDir));
    return nullptr;
}
