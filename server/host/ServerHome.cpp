#include "ServerHome.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString ServerHome::resolve(const QString &requested, const QString &programDir)
{
    if (!requested.isEmpty())
        return QDir(requested).absolutePath();
    if (QFileInfo(programDir).isWritable())
        return programDir;
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

QString ServerHome::lockFilePath(const QString &homeDir)
{
    // The lock lives in the runtime folder, named after the home folder, so that one machine can
    // run one server per home.
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty() || !QFileInfo(runtime).isDir())
        runtime = QDir::tempPath();
    const QByteArray key
        = QCryptographicHash::hash(QDir(homeDir).canonicalPath().toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QDir(runtime).filePath(QStringLiteral("veltrahub-%1.lock").arg(QString::fromLatin1(key)));
}

std::unique_ptr<QLockFile> ServerHome::lock(const QString &homeDir)
{
    auto lockFile = std::make_unique<QLockFile>(lockFilePath(homeDir));
    lockFile->setStaleLockTime(0);
    if (!lockFile->tryLock(0))
        return nullptr;
    return lockFile;
}
