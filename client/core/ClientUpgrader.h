#pragma once

#include <QString>

#include <optional>

class QWidget;

// 在线升级 of the client, from the release its application server keeps for its clients (in the server's home
// folder, autoupdate/clt/clt.inf and cltupdate.exe): the information file announces a newer release; its setup is
// downloaded piece by piece under a progress bar into the client's Tmp folder and run only when its SHA-256 is the
// one announced. Every outcome is told the user but the setup's start.
class ClientUpgrader
{
public:
    // The release of this build as the information files number them.
    static constexpr int VersionNumber = 26;

    enum class Outcome {
        NoConnection,
        NoInfoFile,
        NoUpdateAvailable,
        Declined,
        LostFile,
        ConnLost,
        ChecksumMismatch,
        SetupStarted,
        SetupFailed,
    };

    explicit ClientUpgrader(QWidget *window) : m_window(window) { }

    Outcome CheckUpdate();
    static QString setupPath();

private:
    // Downloads the setup into `partial` and gives its SHA-256 (hex); the outcome of a failure or a cancel.
    std::optional<Outcome> download(const QString &partial, QByteArray *sha256);

    QWidget *m_window;
};

// 在线升级 of the menu and of the upgrade window: once the setup runs, `window` closes so that the setup can replace
// the client.
void runOnlineUpgrade(QWidget *window);
