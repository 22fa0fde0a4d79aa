#pragma once

#include "kit/PagedListForm.h"

#include <QStringList>

// What a paged list asks of the server: a table or view, its fields, the order of the rows and of the count query,
// and the fields a search text is looked for in.
struct ListQuery
{
    QString table;
    QString fields;
    QString orderBy;
    QString countOrderBy;
    QStringList searchFields;
};

// A paged list over one query of the account set: the paged list template with the query's requests.
class QueryListForm : public PagedListForm
{
    Q_OBJECT

public:
    QueryListForm(ListQuery query, QWidget *owner);

protected:
    std::optional<DataSet> fetchRows(
        int pagingMode, int page, const QString &where, const std::optional<PageBound> &bound) override;
    std::optional<PageCounts> fetchCounts(int page, const QString &where) override;
    QString searchCondition(const QString &text) const override;
    int pageSizeOfList() const override;

private:
    ListQuery m_query;
};
