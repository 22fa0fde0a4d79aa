#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The information file of a release, as the online upgrades of the server and the client read it: "#version="
// announces the release number, "#sha256=" the SHA-256 of its setup (64 hexadecimal digits); the lines that are no
// such mark tell what the release changes.
namespace ReleaseInfo {
// The digits among the (at most) four characters after the first "#version="; nothing without them.
std::optional<int> announcedVersion(const QString &info);
// The announced SHA-256 in lower case; empty when the file announces none.
QByteArray announcedSha256(const QString &info);
// The lines that are no mark, trimmed, without empty ones, joined by line breaks.
QString changes(const QString &info);
}
