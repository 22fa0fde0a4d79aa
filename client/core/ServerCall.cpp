/*
 * Runs a call on the session's proxy and turns any standard exception into a message box and a
 * false result. A missing proxy is thrown as a lost connection, so it takes the same path.
 */
#include "core/ServerCall.h"

#include "core/ClientSession.h"
#include "core/ServerMethodsClient.h"
#include "core/Sharedm1.h"

#include "MessageBoxes.h"
#include "RemoteConnection.h"

Q_LOGGING_CATEGORY(lcClient, "veltra.client")

using namespace Qt::Literals::StringLiterals;

QString ServerCall::failureText(const std::exception &error, const QString &failure)
{
    const auto *remote = dynamic_cast<const RemoteError *>(&error);
    if (remote && (remote->connectionLost() || TServerMethods1Client::isConnectionLoss(remote->message())))
        return connectionFailureText();
    // Without a proxy, whatever the exception was, the operator gets the connection text and not
    // the form's own failure text.
    if (!Session().ServerProxy)
        return connectionFailureText();
    return failure;
}

bool ServerCall::run(QWidget *form, const QString &failure, const std::function<void(TServerMethods1Client &)> &call)
{
    try {
        if (!Session().ServerProxy)
            throw RemoteError(u"no server connection"_s, true);
        call(*Session().ServerProxy);
        return true;
    } catch (const std::exception &error) {
        qCWarning(lcClient) << "call failed:" << error.what();
        MessageBoxes::information(form, failureText(error, failure));
        return false;
    }
}
