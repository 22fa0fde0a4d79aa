#pragma once

#include "core/BillKind.h"
#include "kit/DataSetModel.h"

#include <QList>
#include <QString>

#include <optional>

class ListView;
class QTabWidget;

// One page of a customer's history: its title, grid, view and key, its columns, and the kind its bills open as (none
// for tasks), in an editor read-only when `viewOnly`.
struct CustomerHistoryPage
{
    QString title;
    QString grid;
    QString view;
    QString key;
    QList<ListColumn> columns;
    std::optional<BillKind> kind;
    bool viewOnly = false;
};

// 订单记录, 销售记录, 配送记录, 安装记录, 维修记录 and 事务记录, in this order: the pages of 历史业务 and of the
// incoming-call desk.
const QList<CustomerHistoryPage> &customerHistoryPages();
// Adds the page's list as a tab; the list is named after the page's grid.
ListView *addHistoryPage(QTabWidget *tabs, const CustomerHistoryPage &page);
// Reads the page's rows that `where` picks, newest first, into its list; a failed read leaves it empty.
void loadHistoryPage(ListView *list, const CustomerHistoryPage &page, const QString &where);
// The where text of a customer's rows.
QString customerRows(int customerId);
