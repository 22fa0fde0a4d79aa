/*
 * Turns a password into one text that carries its own parameters, and checks a password against
 * such a text. Both directions go through deriveKey. verify takes the rounds, the salt and the key
 * length from the stored text, not from the constants here, so changing those constants affects
 * new hashes only.
 */
#include "PasswordHash.h"

#include "MessageError.h"

#include <QRandomGenerator>
#include <QStringList>

#include <openssl/evp.h>

namespace {
constexpr int iterations = 120000;
constexpr int keyLength = 32;
constexpr int saltLength = 16;
const QLatin1String scheme("pbkdf2-sha256");

// PBKDF2-HMAC-SHA256; OpenSSL's runs about five times as fast as QPasswordDigestor's, which
// decides how many logins the server checks per second. An empty key when OpenSSL fails.
QByteArray deriveKey(const QString &password, const QByteArray &salt, int rounds, qsizetype length)
{
    const QByteArray utf8 = password.toUtf8();
    QByteArray key(length, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(utf8.constData(), int(utf8.size()), reinterpret_cast<const unsigned char *>(salt.constData()),
            int(salt.size()), rounds, EVP_sha256(), int(key.size()), reinterpret_cast<unsigned char *>(key.data()))
        != 1)
        return {};
    return key;
}

bool constantTimeEqual(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    // Collects the differing bits of all bytes and does not stop at the first mismatch, so the
    // time taken does not tell how much of the key agreed.
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return difference == 0;
}
}

QString PasswordHash::hash(const QString &password)
{
    QByteArray salt(saltLength, Qt::Uninitialized);
    // Filled as 32-bit words, 16 / 4 = 4 of them, so saltLength has to stay a multiple of 4.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), saltLength / 4);
    const QByteArray key = deriveKey(password, salt, iterations, keyLength);
    if (key.isEmpty())
        throw MessageError(QStringLiteral("无法计算密码摘要"));
    // Base64 never contains "$", so verify can split the text into exactly four parts.
    return QStringLiteral("%1$%2$%3$%4")
        .arg(scheme)
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64()));
}

bool PasswordHash::looksHashed(const QString &stored)
{
    return stored.startsWith(scheme + u'$');
}

bool PasswordHash::verify(const QString &password, const QString &stored)
{
    const QStringList parts = stored.split(u'$');
    if (parts.size() != 4 || parts.at(0) != scheme)
        return false;
    bool ok = false;
    const int rounds = parts.at(1).toInt(&ok);
    // The upper bound limits how long one stored text can keep a login computing.
    if (!ok || rounds < 1 || rounds > 10000000)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts.at(2).toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts.at(3).toLatin1());
    if (salt.isEmpty() || expected.isEmpty())
        return false;
    // Derived at the stored key's length, so the comparison gets equal sizes.
    const QByteArray key = deriveKey(password, salt, rounds, expected.size());
    return !key.isEmpty() && constantTimeEqual(key, expected);
}
