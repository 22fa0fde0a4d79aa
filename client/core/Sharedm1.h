#pragma once

#include "RemoteConnection.h"
#include "core/ServerMethodsClient.h"

#include <QString>

#include <memory>

class QWidget;

// What the whole client shares for its life: the connection to the server and the proxy on it.
class TShareDM1
{
public:
    static TShareDM1 &instance();

    RemoteConnection &ShareConn() { return m_shareConn; }
    // Closes the connection (the proxy stays; its calls then fail as a lost connection).
    void closeConnection() { m_shareConn.disconnectFromServer(); }
    // A new proxy on the opened connection, kept for the life of the process (the previous one
    // stays valid but is no longer the session's).
    TServerMethods1Client *newProxy();

private:
    RemoteConnection m_shareConn;
    std::vector<std::unique_ptr<TServerMethods1Client>> m_proxies;
};

// The dotted IPv4 text of the first IPv4 address a name resolves to; an address resolves to itself,
// a name that does not resolve gives "0.0.0.0".
QString ResolveHost(const QString &name);

// (Re)opens the server connection to ServerHost:ServerPort, makes a new ServerProxy, asks the
// server's state and shows why it failed; true when connected and accepted. Message boxes are owned
// by `parent`.
bool ConnectServer(QWidget *parent = nullptr);

// The text of a connection that failed to open.
QString connectionFailureText();
