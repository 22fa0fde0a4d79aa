#pragma once

// The reminders of the navigation page on the server: the order-line reports that two of its lists read (purchase
// and sales order report 3) and the count of every list, taken from the same rows and the same condition as the
// list (ReminderConditions.h), the days of notice read from the account set's settings as the lists read them.

#include "ReportQuery.h"

#include <functional>
#include <optional>

namespace Reports {

// Purchasing report 3 (the lines of purchase orders) and sales report 3 (of sales orders): one row per line of an
// audited order that is not ended, with its order's key (by_id) and its own (by_detailid).
QList<DeclaredReport> orderLineReports();

// The restriction right of the reminder that reads a report, when one does: its operators read the report while
// they are not restricted from the reminder, whatever browse rights they hold.
std::optional<QString> reminderRestriction(ReportGroup group, int number);

// The count of the reminder behind a field of the page's counts; none for a field that is not such a reminder.
using ReminderCount = std::function<int(Database &db, const Caller &caller)>;
ReminderCount reminderCount(const QString &field);

}
