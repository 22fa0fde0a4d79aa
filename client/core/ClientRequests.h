#pragma once

#include "DataSet.h"
#include "WireRequests.h"

#include <QString>

#include <optional>

class PanelStatusBar;

// The shared query requests of every list, picker and editor. They run on the user-interface thread one at a
// time and report failures by their result; every request and reply is a local value of its caller.

// The rows of a query, or nothing when the call failed (logged by the call path; a refusal the server answered is
// shown with its reason).
std::optional<DataSet> queryRows(const QueryRequest &query);
// The page and record counts of a query, or nothing when the call failed.
std::optional<PageCounts> queryCounts(const QueryRequest &query);

// The rows of the query of these six values (page mode, table, fields, order-by, page, where), or nothing when
// the call failed.
std::optional<DataSet> QueryTable(
    int pageMode, const QString &table, const QString &fields, const QString &orderBy, int page, const QString &where);

// Asks the page and record counts of the same query and writes panels 0 to 2 of the status bar
// ("总记录：n", "总页数：p", "当前页：k"); returns the page count.
int QueryPage(int pageMode, const QString &table, const QString &fields, const QString &orderBy, int page,
    const QString &where, PanelStatusBar *statusBar);

// Mode 0 reads, mode 1 stores the search-field index the operator used last on the form with this caption;
// returns the index the server replied, 0 on failure.
int RememberQuery(int mode, const QString &formCaption, int index);
