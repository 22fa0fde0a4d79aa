#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// The server's home folder (srvlocal.db, config.ini, ErrorLog/, MyFile/, Data/) and the lock that
// keeps a second server off the same home.
namespace ServerHome {
// --home when given; else the program's folder when writable; else the user's data folder.
QString resolve(const QString &requested, const QString &programDir);

// Takes the single-instance lock of a home folder; nothing when another server holds it.
std::unique_ptr<QLockFile> lock(const QString &homeDir);
QString lockFilePath(const QString &homeDir);
}
