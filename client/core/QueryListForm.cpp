/*
 * Supplies the paged list template with rows, page counts and a search condition, all built from
 * one ListQuery. Counting asks for * in an order of its own.
 */
#include "core/QueryListForm.h"

#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/SharedFunctions.h"

using namespace Qt::Literals::StringLiterals;

QueryListForm::QueryListForm(ListQuery query, QWidget *owner) : PagedListForm(owner), m_query(std::move(query)) { }

std::optional<DataSet> QueryListForm::fetchRows(
    int pagingMode, int page, const QString &where, const std::optional<PageBound> &bound)
{
    return queryRows({ pagingMode, m_query.table, m_query.fields, m_query.orderBy, page, where, bound });
}

std::optional<PageCounts> QueryListForm::fetchCounts(int page, const QString &where)
{
    return queryCounts({ 2, m_query.table, u"*"_s, m_query.countOrderBy, page, where });
}

QString QueryListForm::searchCondition(const QString &text) const
{
    // When QuoteLike gives ab and the fields are name and tel, the result is (name like '%ab%' or
    // tel like '%ab%'). The brackets keep the or terms together when joined to another condition.
    const QString quoted = QuoteLike(text);
    if (quoted.isEmpty())
        return {};
    QStringList matches;
    for (const QString &field : m_query.searchFields)
        matches.append(field + u" like '%"_s + quoted + u"%'"_s);
    return u"("_s + matches.join(u" or "_s) + u")"_s;
}

int QueryListForm::pageSizeOfList() const
{
    return Session().PageSize;
}
