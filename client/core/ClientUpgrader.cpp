/*
 * Checks the server for a newer release, fetches its setup and starts it. CheckUpdate first asks
 * for the release information with offset -1, then lets download() collect the setup piece by
 * piece with offsets from 0. The bytes go to a ".part" file beside the final name, which becomes
 * the runnable setup only after its hash matches the announced one. runOnlineUpgrade closes the
 * calling window only when the setup was started.
 */
#include "core/ClientUpgrader.h"

#include "MessageBoxes.h"
#include "ReleaseInfo.h"
#include "core/ClientSession.h"
#include "core/ServerMethodsClient.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProgressDialog>
#include <QWidget>

#include <limits>

using namespace Qt::Literals::StringLiterals;

QString ClientUpgrader::setupPath()
{
    return QDir(Session().ExeDir).filePath(u"Tmp/cltupdate.exe"_s);
}

ClientUpgrader::Outcome ClientUpgrader::CheckUpdate()
{
    TServerMethods1Client *proxy = Session().ServerProxy;
    if (!proxy) {
        MessageBoxes::information(m_window, u"未连接服务器，无法检查新版本！"_s);
        return Outcome::NoConnection;
    }
    ClientUpdateReply info;
    try {
        // Offset -1 asks for the release information; download() sends offsets of 0 and more for
        // the setup's bytes.
        info = proxy->XT_ClientUpdate(-1);
    } catch (const std::exception &) {
        MessageBoxes::information(m_window, u"无法连接在线升级服务器！"_s);
        return Outcome::NoConnection;
    }
    const std::optional<int> version = ReleaseInfo::announcedVersion(info.info);
    // A server message and an information text without a version number end here alike, so
    // *version below holds a value.
    if (!info.message.isEmpty() || !version) {
        MessageBoxes::information(m_window, u"在线升级服务器上没有版本信息！"_s);
        return Outcome::NoInfoFile;
    }
    // An equal number counts as current: with VersionNumber 26, an announced 26 stops here and 27
    // goes on.
    if (*version <= VersionNumber) {
        MessageBoxes::information(m_window, u"当前已是最新版本！"_s);
        return Outcome::NoUpdateAvailable;
    }
    QString question = u"检测到新版本（%1），是否现在升级？"_s.arg(*version);
    if (const QString changes = ReleaseInfo::changes(info.info); !changes.isEmpty())
        question += u"\n\n"_s + changes;
    if (!MessageBoxes::question(m_window, question))
        return Outcome::Declined;

    const QString setup = setupPath();
    const QString partial = setup + u".part"_s;
    QByteArray sha256;
    // download() has told the user of any failure itself, so only the unfinished file is removed
    // here. Its QFile is closed by then, as it is local to download().
    if (const std::optional<Outcome> failed = download(partial, &sha256)) {
        QFile::remove(partial);
        return *failed;
    }
    // Downloaded code runs only when it is exactly the setup the information file announced.
    const QByteArray announced = ReleaseInfo::announcedSha256(info.info);
    // A release without an announced hash is refused as well. The comparison is byte by byte
    // against the lowercase hex that toHex gives.
    if (announced.isEmpty() || sha256 != announced) {
        QFile::remove(partial);
        MessageBoxes::information(m_window, u"升级程序的校验码与版本信息不符，已放弃升级！"_s);
        return Outcome::ChecksumMismatch;
    }
    // QFile::rename does not overwrite, so a setup left by an earlier upgrade must go first.
    QFile::remove(setup);
    // The steps stop at the first failure. The execute right comes only here, after the hash
    // check; while downloading, the file had only read and write rights.
    if (!QFile::rename(partial, setup)
        || !QFile::setPermissions(setup, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)
        || !QProcess::startDetached(setup, {}, QFileInfo(setup).path())) {
        MessageBoxes::information(m_window, u"无法运行升级程序！"_s);
        return Outcome::SetupFailed;
    }
    return Outcome::SetupStarted;
}

std::optional<ClientUpgrader::Outcome> ClientUpgrader::download(const QString &partial, QByteArray *sha256)
{
    QDir().mkpath(QFileInfo(partial).path());
    QFile file(partial);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        MessageBoxes::information(m_window, u"无法保存升级程序：%1"_s.arg(file.errorString()));
        return Outcome::SetupFailed;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QProgressDialog progress(u"正在下载升级程序……"_s, u"取消"_s, 0, 100, m_window);
    progress.setObjectName(u"UpgradeProgress"_s);
    progress.setWindowTitle(u"在线升级"_s);
    progress.setAccessibleName(u"下载进度"_s);
    // For a modal progress dialog setValue also processes pending events, which lets a click on
    // the cancel button reach wasCanceled in the loop.
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    // Reaching 100 would otherwise reset the dialog before the loop has ended.
    progress.setAutoReset(false);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // -1 means the size is not yet known, so at least one request is made; the first answer sets
    // it.
    qint64 total = -1;
    qint64 received = 0;
    while (total < 0 || received < total) {
        ClientUpdateReply piece;
        try {
            // The bytes received so far are the offset of the next piece. The cast keeps its value
            // because totals above the int range are refused below.
            piece = Session().ServerProxy->XT_ClientUpdate(int(received));
        } catch (const std::exception &) {
            MessageBoxes::information(m_window, u"下载升级程序时连接中断，升级未完成！"_s);
            return Outcome::ConnLost;
        }
        if (!piece.message.isEmpty()) {
            MessageBoxes::information(m_window, piece.message);
            return Outcome::LostFile;
        }
        // The setup was replaced on the server meanwhile, or it answers nothing more: this download is no setup.
        if ((total >= 0 && piece.totalBytes != total) || piece.totalBytes > std::numeric_limits<int>::max()
            || (piece.piece.isEmpty() && received < piece.totalBytes)) {
            MessageBoxes::information(m_window, u"下载升级程序时连接中断，升级未完成！"_s);
            return Outcome::ConnLost;
        }
        total = piece.totalBytes;
        if (file.write(piece.piece) != piece.piece.size()) {
            MessageBoxes::information(m_window, u"无法保存升级程序：%1"_s.arg(file.errorString()));
            return Outcome::SetupFailed;
        }
        hash.addData(piece.piece);
        received += piece.piece.size();
        // The percentage is rounded down: 512 of 2048 bytes give 25. An empty setup would divide
        // by zero, so it counts as 100.
        progress.setValue(total == 0 ? 100 : int(received * 100 / total));
        if (progress.wasCanceled())
            return Outcome::Declined;
    }
    file.close();
    *sha256 = hash.result().toHex();
    return std::nullopt;
}

void runOnlineUpgrade(QWidget *window)
{
    if (ClientUpgrader(window).CheckUpdate() == ClientUpgrader::Outcome::SetupStarted && window)
        window->close();
}
