#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// The server's home folder (srvlocal.db, config.ini, ErrorLog/, MyFile/, Data/) and the lock that
// keeps a second server off the same home.
namespace ServerHome {
// --home when given; else the program's folder when writable; else the user's data folder.
QString resolve(const QString &requested, const QString &programDir);

// Creates the home folder when missing and makes it 0700: it holds password hashes and business
// data. False, with the reason, when it cannot be made.
bool create(const QString &homeDir, QString *error);
// Makes the empty config.ini and the folders ErrorLog/ and MyFile/ that the home lists when they are missing, so
// that a first start shows where settings, logs and stored files go.
void createLayout(const QString &homeDir);
// Makes the files the server keeps in its home 0600 and their folders 0700, for files left from
// a server that ran without the umask (new files get these modes from it).
void restrictFileModes(const QString &homeDir);

// Takes the single-instance lock of an existing home folder, a lock file inside it; nothing, with the reason
// (the other server's process id when the lock tells it), when it is not free or cannot be made.
std::unique_ptr<QLockFile> lock(const QString &homeDir, QString *error);
QString lockFilePath(const QString &homeDir);
}
