#pragma once

#include <QString>

// Staff passwords are stored as salted PBKDF2-SHA256 hashes, never as the password:
// "pbkdf2-sha256$<iterations>$<salt, base64>$<key, base64>". Checks compare in constant time.
namespace PasswordHash {
QString hash(const QString &password);
bool verify(const QString &password, const QString &stored);
bool looksHashed(const QString &stored);
}
