#pragma once

#include <QLoggingCategory>
#include <QString>

#include <functional>
#include <optional>

class TServerMethods1Client;
class QWidget;

Q_DECLARE_LOGGING_CATEGORY(lcClient) // veltra.client

// The one path of the client's calls to the server. Every proxy method passes through TServerMethods1Client::call,
// which shows the wait cursor while the call runs, logs a failure under veltra.client and notes a lost connection
// in the session at the failing call. The time-out of a call sits a little above the server's statement time-out.
namespace ServerCall {
constexpr int timeoutMs = 35000; // the server's statement time-out (30 s) plus the transfer

// The operator's text for a failed call: the connection-failure text for a lost connection, else the failure
// text the form gives (its message for that action, e.g. "保存失败！").
QString failureText(const std::exception &error, const QString &failure);

// Runs a call with the session's proxy. A failure is told to the operator in a box (the failure text as above)
// and nothing is returned, so the form can keep what it showed instead of showing empty data as if it were real.
bool run(QWidget *form, const QString &failure, const std::function<void(TServerMethods1Client &)> &call);

template<typename Result>
std::optional<Result> fetch(
    QWidget *form, const QString &failure, const std::function<Result(TServerMethods1Client &)> &call)
{
    std::optional<Result> result;
    run(form, failure, [&](TServerMethods1Client &proxy) { result = call(proxy); });
    return result;
}
}
