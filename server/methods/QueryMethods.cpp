// The generic paged query: every list, picker and lookup of the client reads through these.

#include "RequestArray.h"
#include "ServerMethods.h"
#include "WireRequests.h"
#include "query/QueryProcedures.h"

#include <optional>

namespace {
using Kind = TServerMethods1::ParamKind;

Procedures::aa_querytable::Inputs queryInputs(const QueryRequest &query)
{
    return { query.pageMode, query.table, query.fields, query.orderBy, query.page, query.where };
}

Procedures::query_page::Inputs pageInputs(const QueryRequest &query)
{
    const PageBound &bound = *query.bound;
    return { query.table, query.fields, query.orderBy, query.where, int(bound.direction), bound.keyField, bound.key,
        bound.rows };
}

// A page next to a bound row reads only its own rows; every other query pages by number.
DataSet queryRows(MethodCall &call, const QueryRequest &query)
{
    if (query.pageMode == 1 && query.bound)
        return call.execute<Procedures::query_page>(pageInputs(query)).takeRows();
    return call.execute<Procedures::aa_querytable>(queryInputs(query)).takeRows();
}

QueryRequest queryOf(const QJsonArray &params)
{
    return QueryRequest::fromWire(params.at(0).toArray());
}

// Runs the query into the session's MyQuery; when it failed (logged), MyQuery is closed. A failure whose reason the
// operator can act on (a result past its limit, a busy database) is the call's error: an empty list would pass for
// the real rows. With `asText` the rows are held as the text they are sent as (Database::EncodedResults).
void runQuery(TServerMethods1 &session, const QueryRequest &query, int logCode, bool asText = false)
{
    session.closeQuery();
    MethodCall call(session, logCode, QString());
    // The condition is logged as it stands quoted inside the statement text.
    call.setLogContext({ query.table, { query.where, true } }, { query.fields, query.orderBy });
    const auto run = [&] {
        std::optional<Database::EncodedResults> encoded;
        if (asText)
            encoded.emplace(session.myConn());
        session.primeQuery(queryRows(call, query));
    };
    if (!call.run(run, false) && !call.reason().isEmpty())
        throw RequestError(call.reason());
}

QJsonValue getPackData(TServerMethods1 &session, const QJsonArray &params)
{
    const QueryRequest query = queryOf(params);
    runQuery(session, query, 10001);
    return QJsonArray();
}

QJsonValue getDataSet(TServerMethods1 &session, const QJsonArray &params)
{
    const QueryRequest query = queryOf(params);
    // A list read whole (a picker's thousands of items) leaves as the text its rows are held as, instead of a value
    // per cell written out again: a page is a few rows either way.
    runQuery(session, query, 10002, query.pageMode == 0);
    // Streamed: the rows leave with the reply; after a failure the caller receives no rows.
    const QJsonValue rows = session.providerRows();
    session.closeQuery();
    return rows;
}

// The one query a session answers before an operator logged in: the login operators of its account set,
// exactly as the login form asks for them.
bool isLoginOperatorList(const QJsonArray &params)
{
    static const QJsonArray loginOperators { QStringLiteral("0"), QStringLiteral("aa_staff"),
        QStringLiteral("staffid,name"), QStringLiteral("tablecode asc"), QStringLiteral("1"),
        QStringLiteral("loginflag=1 and useflag=0") };
    return params.size() == 1 && params.at(0).toArray() == loginOperators;
}

QJsonValue getRowsPages(TServerMethods1 &session, const QJsonArray &params)
{
    const QueryRequest query = queryOf(params);
    int pages = 0;
    int counts = 0;
    MethodCall call(session, 10003, QString());
    call.setLogContext({ query.table, query.where }, { query.fields, query.orderBy });
    call.run(
        [&] {
            const auto outcome = call.execute<Procedures::aa_querytable>(queryInputs(query));
            pages = outcome.get<"@pageCount">();
            counts = outcome.get<"@Counts">();
        },
        false);
    return PageCounts { pages, counts }.toWire();
}
}

void registerQueryMethods()
{
    using Access = TServerMethods1::Access;
    // Reads: the rights of each table and view are declared beside it in the schema.
    TServerMethods1::addMethod({ QStringLiteral("AA_GetPackData"), { Kind::Array }, getPackData, Access::Operator, {},
        MethodRights::everyone() });
    TServerMethods1::addMethod({ QStringLiteral("AA_GetDataSet"), { Kind::Array }, getDataSet, Access::Operator,
        isLoginOperatorList, MethodRights::everyone() });
    TServerMethods1::addMethod({ QStringLiteral("AA_GetRowsPages"), { Kind::Array }, getRowsPages, Access::Operator, {},
        MethodRights::everyone() });
}
