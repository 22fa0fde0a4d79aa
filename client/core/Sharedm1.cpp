/*
 * Owns the one server connection and the proxies on it, and opens it for the session.
 * ConnectServer closes the old connection, connects, puts a new proxy into the session and asks
 * the server's state through it; the answers are stored in the session before they are judged.
 * Setting ServerConnected to true is its last step.
 */
#include "core/Sharedm1.h"

#include "MessageBoxes.h"
#include "core/ClientSession.h"
#include "core/ServerCall.h"

#include <QHostAddress>
#include <QHostInfo>

using namespace Qt::Literals::StringLiterals;

TShareDM1 &TShareDM1::instance()
{
    static TShareDM1 dataModule;
    return dataModule;
}

// The proxies are held by pointer, so growth of the vector does not move them and addresses handed
// out earlier stay valid.
TServerMethods1Client *TShareDM1::newProxy()
{
    m_proxies.push_back(std::make_unique<TServerMethods1Client>(&m_shareConn));
    return m_proxies.back().get();
}

// An IPv4 literal returns without a lookup; anything else goes through fromName, which blocks the
// calling thread until it has an answer.
QString ResolveHost(const QString &name)
{
    QHostAddress address;
    if (address.setAddress(name.trimmed()) && address.protocol() == QAbstractSocket::IPv4Protocol)
        return address.toString();
    const QHostInfo info = QHostInfo::fromName(name.trimmed());
    for (const QHostAddress &found : info.addresses()) {
        if (found.protocol() == QAbstractSocket::IPv4Protocol)
            return found.toString();
    }
    return u"0.0.0.0"_s;
}

QString connectionFailureText()
{
    return u"连接服务器失败！\r\n可能原因：1、服务器程序未运行或已停止服务；\t2、IP/域名不正确；\t3、验证码不正确。\r\n建议：请检查是否正确配置！"_s;
}

bool ConnectServer(QWidget *parent)
{
    ClientSession &session = Session();
    TShareDM1 &dataModule = TShareDM1::instance();
    try {
        dataModule.closeConnection();
        dataModule.ShareConn().setTimeout(ServerCall::timeoutMs);
        QString error;
        // The range is tested before the cast to quint16, which would wrap: 65537 would become
        // port 1. An invalid port leaves `error` empty, which does not show, since the handler
        // displays its fixed text.
        if (session.ServerPort < 1 || session.ServerPort > 65535
            || !dataModule.ShareConn().connectToServer(session.ServerHost, quint16(session.ServerPort), 10000, &error))
            throw RemoteError(error, true);
        session.ServerProxy = dataModule.newProxy();
        // A reply too short to read is a failed connection (RequestError).
        const ServerStateReply state = session.ServerProxy->XT_CheckSrvState(session.ClientPassword);
        session.ServerServiceStarted = state.serviceStarted;
        session.ClientPasswordAccepted = state.passwordAccepted;
        session.ServerBuild = state.build;
    } catch (const MessageError &) {
        MessageBoxes::information(parent, connectionFailureText());
        session.ServerConnected = false;
        return false;
    }
    // Tested before the password, so a server with its service stopped gives this message alone,
    // whatever it said of the password.
    if (session.ServerServiceStarted == 0) {
        MessageBoxes::information(parent, u"服务器还未开启服务，请先开启！"_s);
        return false;
    }
    if (session.ClientPasswordAccepted == 0) {
        MessageBoxes::information(parent, u"您填写的验证码不正确，请重新输入！"_s);
        return false;
    }
    session.ServerConnected = true;
    return true;
}
