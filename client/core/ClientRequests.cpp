#include "core/ClientRequests.h"

#include "core/ClientSession.h"
#include "core/ServerMethodsClient.h"
#include "kit/PagedListForm.h"

#include <QJsonArray>

#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace {
// Runs a request and clears the request slots afterwards, whatever happened.
struct RequestScope
{
    RequestScope() = default;
    RequestScope(const RequestScope &) = delete;
    RequestScope &operator=(const RequestScope &) = delete;
    ~RequestScope() { ClearRequest(); }
};

void addElement(const QString &text)
{
    Session().RequestArray.append(text);
}

TServerMethods1Client &proxy()
{
    if (!Session().ServerProxy)
        throw std::runtime_error("no server connection");
    return *Session().ServerProxy;
}

// An element of a reply read as a decimal integer; throws when it is not one.
int replyInteger(int index)
{
    const QJsonValue element = Session().ReplyValue.toArray().at(index);
    bool ok = false;
    const int value = element.isDouble() ? element.toInt() : element.toString().trimmed().toInt(&ok);
    if (!element.isDouble() && !ok)
        throw std::runtime_error("reply is not numeric");
    return value;
}
}

void ClearRequest()
{
    ClientSession &session = Session();
    session.InsertSqlList.clear();
    session.UpdateSqlList.clear();
    session.DeleteSqlList.clear();
    session.ReplyValue = QJsonValue();
    session.RequestArray = QJsonArray();
    for (QJsonArray &array : session.RequestArrays)
        array = QJsonArray();
}

void BuildQueryArray(
    int pageMode, const QString &table, const QString &fields, const QString &orderBy, int page, const QString &where)
{
    Session().RequestArray = QueryRequest { pageMode, table, fields, orderBy, page, where }.toWire();
}

std::optional<DataSet> queryRows(const QueryRequest &query)
{
    try {
        return proxy().AA_GetDataSet(query.toWire());
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::optional<PageCounts> queryCounts(const QueryRequest &query)
{
    try {
        return PageCounts::fromWire(proxy().AA_GetRowsPages(query.toWire()));
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

bool QueryTable(
    int pageMode, const QString &table, const QString &fields, const QString &orderBy, int page, const QString &where)
{
    const RequestScope scope;
    std::optional<DataSet> rows = queryRows({ pageMode, table, fields, orderBy, page, where });
    if (rows)
        Session().LastDataSet = std::move(*rows);
    return rows.has_value();
}

int QueryPage(int pageMode, const QString &table, const QString &fields, const QString &orderBy, int page,
    const QString &where, PanelStatusBar *statusBar)
{
    const RequestScope scope;
    const std::optional<PageCounts> counts = queryCounts({ pageMode, table, fields, orderBy, page, where });
    showPageCounts(statusBar, counts, page);
    return counts ? counts->pages : 0;
}

int RememberQuery(int mode, const QString &formCaption, int index)
{
    const RequestScope scope;
    try {
        Session().RequestArray = QJsonArray();
        addElement(QString::number(mode));
        addElement(QString::number(Session().CurrentStaffId));
        addElement(formCaption);
        addElement(QString::number(index));
        Session().ReplyValue = proxy().XT_RemeberQuery(Session().RequestArray);
        return replyInteger(0);
    } catch (...) {
        return 0;
    }
}
