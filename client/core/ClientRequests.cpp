/*
 * Sends the shared list queries through the session's server proxy and turns failures into plain
 * results, so that callers need no exception handling. QueryTable and QueryPage pack their
 * arguments into a QueryRequest for queryRows and queryCounts. Only queryRows tells the operator
 * about a failure, and only when the server itself refused.
 */
#include "core/ClientRequests.h"

#include "core/ClientSession.h"
#include "core/ServerMethodsClient.h"
#include "kit/PagedListForm.h"

#include "MessageBoxes.h"
#include "RemoteConnection.h"

#include <QApplication>
#include <QJsonArray>

#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace {
// Throws when there is no proxy, so it must be called inside the try block of each request, where
// the failure becomes an empty result.
TServerMethods1Client &proxy()
{
    if (!Session().ServerProxy)
        throw std::runtime_error("no server connection");
    return *Session().ServerProxy;
}
}

std::optional<DataSet> queryRows(const QueryRequest &query)
{
    try {
        return proxy().AA_GetDataSet(query);
    } catch (const RemoteError &error) {
        // The server's refusal of the query says why (a result past its limit, a busy database): the operator
        // reads it, instead of a list that silently stays as it was.
        if (!error.connectionLost() && !TServerMethods1Client::isConnectionLoss(error.message()))
            MessageBoxes::information(QApplication::activeWindow(), error.message());
        return std::nullopt;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::optional<PageCounts> queryCounts(const QueryRequest &query)
{
    try {
        return proxy().AA_GetRowsPages(query);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::optional<DataSet> QueryTable(
    int pageMode, const QString &table, const QString &fields, const QString &orderBy, int page, const QString &where)
{
    return queryRows({ pageMode, table, fields, orderBy, page, where });
}

int QueryPage(int pageMode, const QString &table, const QString &fields, const QString &orderBy, int page,
    const QString &where, PanelStatusBar *statusBar)
{
    // The counts go to the status bar even when the call failed. The caller then gets 0 pages and
    // cannot tell this from a reply of 0 pages.
    const std::optional<PageCounts> counts = queryCounts({ pageMode, table, fields, orderBy, page, where });
    showPageCounts(statusBar, counts, page);
    return counts ? counts->pages : 0;
}

int RememberQuery(int mode, const QString &formCaption, int index)
{
    try {
        return proxy().XT_RemeberQuery({ mode, Session().CurrentStaffId, formCaption, index }).number;
    } catch (...) {
        // A remembered index is a convenience, so any exception at all ends as index 0 and the
        // form can carry on.
        return 0;
    }
}
