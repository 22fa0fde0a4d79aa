/*
 * Looks up the newest release on the update host and, if it is newer than this build, downloads
 * its setup, verifies it and starts it. All requests go through fetch, which turns Qt's
 * asynchronous reply into a blocking call. CheckUpdate reads the information file, compares
 * versions, may ask the user, and then streams the setup into a .part file while hashing it. Only
 * a matching checksum lets that file take its final name, become executable and run.
 * CheckForNewVersion does just the lookup and shows no messages, while m_messages controls what
 * CheckUpdate shows.
 */
#include "AutoUpgrader.h"

#include "Logging.h"
#include "MessageBoxes.h"
#include "ReleaseInfo.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {
// The error starts as a failure, so a URL that was never requested cannot pass for success. The
// body stays empty when a sink took the data.
struct Fetched
{
    QNetworkReply::NetworkError error = QNetworkReply::UnknownNetworkError;
    QByteArray body;
};

// A GET that waits for its end; `sink` takes the body as it arrives (else it is kept in memory)
// and stops the transfer by returning false. Redirects stay on the same host and scheme.
Fetched fetch(const QUrl &url, const std::function<bool(const QByteArray &)> &sink = {})
{
    Fetched result;
    // Relative and local file URLs have no host and end here without a request.
    if (!url.isValid() || url.host().isEmpty())
        return result;
    QNetworkAccessManager manager;
    manager.setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    QNetworkRequest request(url);
    request.setTransferTimeout(3000);
    QNetworkReply *reply = manager.get(request);
    bool sinkFailed = false;
    // The handler captures locals by reference. That holds because fetch does not return before
    // the loop has ended and the reply is deleted.
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        const QByteArray chunk = reply->readAll();
        if (!sink)
            result.body += chunk;
        else if (!sinkFailed && !sink(chunk)) {
            // Set before abort, which can emit signals from within the call; the flag keeps
            // further data away from a sink that has already failed.
            sinkFailed = true;
            reply->abort();
        }
    });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The window waits as for any blocking request; its clicks are not taken meanwhile.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Picks up bytes that no readyRead handler has consumed, so the end of the body is not lost.
    if (reply->bytesAvailable() > 0) {
        const QByteArray rest = reply->readAll();
        if (!sink)
            result.body += rest;
        else if (!sinkFailed && !sink(rest))
            sinkFailed = true;
    }
    // A sink that fails on the last bytes does so after the reply has finished, perhaps without
    // error. Its failure therefore takes precedence over the reply's own state.
    result.error = sinkFailed ? QNetworkReply::OperationCanceledError : reply->error();
    delete reply;
    return result;
}

// HTTP 404 and 410: the host answered but lacks the file, which CheckUpdate reports differently
// from a failed connection.
bool missingFile(QNetworkReply::NetworkError error)
{
    return error == QNetworkReply::ContentNotFoundError || error == QNetworkReply::ContentGoneError;
}
}

QString HttpGetText(const QString &url)
{
    const Fetched fetched = fetch(QUrl(url));
    return fetched.error == QNetworkReply::NoError ? QString::fromUtf8(fetched.body) : QString();
}

// The window is also the QObject parent and deletes this object with itself. Trimming makes a host
// of nothing but spaces count as not set.
AutoUpgrader::AutoUpgrader(const QString &host, const QString &downloadDir, QWidget *window)
    : QObject(window), m_host(host.trimmed()), m_downloadDir(downloadDir), m_window(window)
{
}

QString AutoUpgrader::baseUrl() const
{
    if (m_host.isEmpty())
        return QString();
    QString base = m_host.contains(u"://"_s) ? m_host : u"https://"_s + m_host;
    // Every trailing slash is cut because infoPath and setupPath begin with one.
    while (base.endsWith(u'/'))
        base.chop(1);
    return base;
}

QString AutoUpgrader::infoUrl() const
{
    return m_host.isEmpty() ? QString() : baseUrl() + QLatin1String(infoPath);
}

std::optional<int> AutoUpgrader::announcedVersion(const QString &info)
{
    return ReleaseInfo::announcedVersion(info);
}

bool AutoUpgrader::CheckForNewVersion() const
{
    if (m_host.isEmpty())
        return false;
    const std::optional<int> version = announcedVersion(HttpGetText(infoUrl()));
    // Strictly newer: with VersionNumber 20, an announced 20 gives false and 21 gives true.
    return version && VersionNumber < *version;
}

void AutoUpgrader::tell(Message message, const QString &text) const
{
    if (m_messages.testFlag(message))
        MessageBoxes::information(m_window, text);
}

// Logs in every case. No single flag stands for these problems, so the box appears as soon as any
// message is switched on.
void AutoUpgrader::warn(const QString &text) const
{
    qCWarning(lcServer).noquote() << text;
    if (m_messages != Messages())
        MessageBoxes::information(m_window, text);
}

AutoUpgrader::Outcome AutoUpgrader::CheckUpdate()
{
    if (m_host.isEmpty()) {
        tell(HostUnreachable, u"未设置在线升级服务器（config.ini 中 [Other] 的 UpdateHost），无法检查新版本！"_s);
        return Outcome::NoHost;
    }
    const Fetched info = fetch(QUrl(infoUrl()));
    // Must precede the general error test, which would otherwise report a missing file as an
    // unreachable host.
    if (missingFile(info.error)) {
        tell(NoInfoFile, u"在线升级服务器上没有版本信息！"_s);
        return Outcome::NoInfoFile;
    }
    if (info.error != QNetworkReply::NoError) {
        tell(HostUnreachable, u"无法连接在线升级服务器！"_s);
        return Outcome::HostUnreachable;
    }
    const QString infoText = QString::fromUtf8(info.body);
    const std::optional<int> version = announcedVersion(infoText);
    if (!version) {
        tell(NoInfoFile, u"在线升级服务器上没有版本信息！"_s);
        return Outcome::NoInfoFile;
    }
    // With the default menuMessages (0x5f) the bit 0x20 is clear, so this case returns its outcome
    // without a box.
    if (*version <= VersionNumber) {
        tell(NoUpdateAvailable, u"当前已是最新版本！"_s);
        return Outcome::NoUpdateAvailable;
    }
    if (m_messages.testFlag(AskUpgrade)
        && !MessageBoxes::question(m_window, u"检测到新版本（%1），是否现在升级？"_s.arg(*version)))
        return Outcome::Declined;

    // Has to be lowercase hexadecimal to match, because it is compared with the output of toHex.
    const QByteArray checksum = ReleaseInfo::announcedSha256(infoText);

    QDir().mkpath(m_downloadDir);
    const QString setup = QDir(m_downloadDir).filePath(u"srvupdate.exe"_s);
    // The separate name keeps an unfinished download from being taken for the setup.
    QFile partial(setup + u".part"_s);
    if (!partial.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        warn(u"无法保存升级程序：%1"_s.arg(partial.errorString()));
        return Outcome::SetupFailed;
    }
    partial.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Hashing and writing chunk by chunk avoids holding the whole setup in memory. A short write
    // returns false, so fetch aborts and reports OperationCanceledError, which ends in
    // Outcome::ConnLost.
    const Fetched download = fetch(QUrl(baseUrl() + QLatin1String(setupPath)), [&](const QByteArray &chunk) {
        hash.addData(chunk);
        return partial.write(chunk) == chunk.size();
    });
    partial.close();
    if (download.error != QNetworkReply::NoError) {
        partial.remove();
        if (missingFile(download.error)) {
            tell(LostFile, u"在线升级服务器上没有升级程序！"_s);
            return Outcome::LostFile;
        }
        tell(ConnLost, u"下载升级程序时连接中断，升级未完成！"_s);
        return Outcome::ConnLost;
    }
    // Downloaded code runs only when it is exactly the setup the information file announced.
    if (checksum.isEmpty() || hash.result().toHex() != checksum) {
        partial.remove();
        warn(u"升级程序的校验码与版本信息不符，已放弃升级！"_s);
        return Outcome::ChecksumMismatch;
    }
    // QFile::rename does not overwrite, so a setup left from an earlier upgrade has to go first.
    // The condition below then stops at its first failing step, and nothing is started unless
    // renaming and setting the permissions both worked.
    QFile::remove(setup);
    if (!partial.rename(setup)
        || !QFile::setPermissions(setup, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)
        || !QProcess::startDetached(setup, {}, m_downloadDir)) {
        warn(u"无法运行升级程序！"_s);
        return Outcome::SetupFailed;
    }
    qCInfo(lcServer).noquote() << u"已运行新版本（%1）的升级程序 %2"_s.arg(*version).arg(setup);
    return Outcome::SetupStarted;
}
