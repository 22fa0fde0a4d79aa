#pragma once

#include <QFlags>
#include <QObject>
#include <QString>

#include <optional>

class QWidget;

// The response body of a GET of `url`, or an empty text on any failure; gives up after 3 seconds
// without progress.
QString HttpGetText(const QString &url);

// The online upgrade: the information file and the setup of the next release on the configured
// update host, at fixed paths. The information file announces the release with "#version=" and the
// setup's SHA-256 with "#sha256=" (64 hexadecimal digits). Nothing is fetched from anywhere else,
// nothing at all without a host, and the downloaded setup runs only when its SHA-256 is the one
// announced.
class AutoUpgrader : public QObject
{
    Q_OBJECT
public:
    // The messages shown while checking and upgrading; the others are left out.
    enum Message {
        AskUpgrade = 0x01, // ask before downloading a newer release (without it: upgrade silently)
        ConnLost = 0x02,
        HostUnreachable = 0x04,
        LostFile = 0x08, // no setup on the host
        NoInfoFile = 0x10,
        NoUpdateAvailable = 0x20,
        PasswordRequest = 0x40,
    };
    Q_DECLARE_FLAGS(Messages, Message)
    static constexpr Messages allMessages = Messages(0x7f);
    // What the menu items switch on before they check: every message but "no newer release".
    static constexpr Messages menuMessages = Messages(0x5f);

    enum class Outcome {
        NoHost,
        HostUnreachable,
        NoInfoFile,
        NoUpdateAvailable,
        Declined,
        ConnLost,
        LostFile,
        ChecksumMismatch,
        SetupStarted,
        SetupFailed,
    };

    // The release of this build as the information file numbers them.
    static constexpr int VersionNumber = 20;
    static constexpr const char *infoPath = "/soft/30/autoupdate/srv/srv.inf";
    static constexpr const char *setupPath = "/soft/30/autoupdate/srv/srvupdate.exe";

    // `downloadDir`: where the setup is kept; `window` owns the message boxes.
    AutoUpgrader(const QString &host, const QString &downloadDir, QWidget *window = nullptr);

    // The host as a URL: a bare host name means https.
    QString baseUrl() const;
    QString infoUrl() const;

    Messages messages() const { return m_messages; }
    void setMessages(Messages messages) { m_messages = messages; }

    // True when the information file announces a newer release than this build's. Any failure gives false.
    bool CheckForNewVersion() const;
    // Asks the host for a newer release and, as the messages allow, informs, asks, downloads the
    // setup, checks it and runs it.
    Outcome CheckUpdate();

    // The release number the text of an information file announces: the digits among the (at most)
    // four characters after the first "#version="; nothing without them.
    static std::optional<int> announcedVersion(const QString &info);

private:
    void tell(Message message, const QString &text) const;
    // Problems that stop an upgrade the user did not ask to be silent.
    void warn(const QString &text) const;

    QString m_host;
    QString m_downloadDir;
    QWidget *m_window;
    Messages m_messages = menuMessages;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(AutoUpgrader::Messages)
