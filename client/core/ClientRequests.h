#pragma once

#include "DataSet.h"
#include "WireRequests.h"

#include <QString>

#include <optional>

class PanelStatusBar;

// The shared query requests of every list, picker and editor. They use the session's request slots, run on the
// user-interface thread one at a time, show nothing and report failures by their result.

// Empties the session's request slots and the three change-row lists; the proxy, the last result set and the
// row counters stay.
void ClearRequest();

// The six values of a query: page mode (0 all rows, 1 the page `page`, 2 counts only), table or view
// expression, field list, order-by text, page number and where text. Builds the array in the session's
// request slot.
void BuildQueryArray(
    int pageMode, const QString &table, const QString &fields, const QString &orderBy, int page, const QString &where);

// The rows of a query, or nothing when the call failed (logged by the call path, nothing shown).
std::optional<DataSet> queryRows(const QueryRequest &query);
// The page and record counts of a query, or nothing when the call failed.
std::optional<PageCounts> queryCounts(const QueryRequest &query);

// Fetches one result set into Session().LastDataSet; false (LastDataSet kept) when anything failed.
bool QueryTable(
    int pageMode, const QString &table, const QString &fields, const QString &orderBy, int page, const QString &where);

// Asks the page and record counts of the same query and writes panels 0 to 2 of the status bar
// ("总记录：n", "总页数：p", "当前页：k"); returns the page count.
int QueryPage(int pageMode, const QString &table, const QString &fields, const QString &orderBy, int page,
    const QString &where, PanelStatusBar *statusBar);

// Mode 0 reads, mode 1 stores the search-field index the operator used last on the form with this caption;
// returns the index the server replied, 0 on failure.
int RememberQuery(int mode, const QString &formCaption, int index);
