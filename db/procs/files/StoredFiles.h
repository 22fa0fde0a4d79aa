#pragma once

// What the file procedures share: per kind of stored file its folder setting, its owner column and the rights
// that keep its pictures, and the names files are stored under.

#include "FileProcedures.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace Procedures::StoredFiles {

// The kind of a request's number; an error for a number outside 0..4.
StoredFileKind kindOf(int number);
// The picture kind of a request's number (0..3); an error for any other number.
StoredFileKind pictureKindOf(int number);

// The xt_accountset key of the kind's folder.
QString folderKey(StoredFileKind kind);
// The pi_pic column that holds a picture's owner.
QString ownerColumn(StoredFileKind kind);
// The rights that keep the pictures of a kind: the picture right of each list that opens its picture manager
// for changes (any one of them will do).
QStringList pictureRights(StoredFileKind kind);

// The name a file is stored under, made of the kind, the owner, the id and the client's file name with every
// character other than letters, digits, '-', '_' and '.' replaced by '_' ("2_17_5_a.jpg"). Nothing when the
// client's name holds a folder or a drive: it is only ever a name to show.
std::optional<QString> storedName(StoredFileKind kind, int owner, int id, const QString &clientName);
// The longest client's file name a picture procedure takes.
inline constexpr qsizetype longestClientName = 50;
// A name cut to `longest` characters, keeping its extension (of up to 10 characters with its dot).
QString shortenedName(const QString &name, qsizetype longest = longestClientName);
QString folderInNameRefusal();

} // namespace Procedures::StoredFiles
