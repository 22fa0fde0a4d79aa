#include "LocalAddress.h"

#include "ServerState.h"

#include <QHostInfo>
#include <QNetworkInterface>

void GetLocalAddress()
{
    ServerState &state = ServerState::instance();
    state.machineHostName = QHostInfo::localHostName();
    // Resolving the host name often gives 127.0.1.1 here: the interfaces tell the address clients use.
    state.machineAddress.clear();
    for (const QHostAddress &address : QNetworkInterface::allAddresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback()) {
            state.machineAddress = address.toString();
            return;
        }
    }
}
