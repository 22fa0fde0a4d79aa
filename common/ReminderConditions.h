#pragma once

#include <QString>

// The conditions of the navigation page's reminder lists, written as the lists send them (over the alias a of their
// view, or a and b of the order reports) and read again by the page's counts, so that a count is the number of rows
// its list shows. Dates compare as calendar days of the database server's clock.
namespace ReminderConditions {

// The days of advance notice of a setting text: a whole number from 0 on; anything else (missing, empty, no whole
// number, negative) gives 0, today only.
int days(const QString &setting);

// Work orders waiting for dispatch (billstate 0) of v_ex_express, v_is_install and v_rp_repair: mode 0 appointments
// starting from today to `days` ahead, 1 appointments ended before today, 2 bills open longer than their time limit.
QString appointments(int mode, int days);

// Order lines in use with goods not yet arrived or sold, whose order is expected from today to `days` ahead or
// before today: the where of purchase order report 3 and sales order report 3 (a the head, b the line).
QString dueOrderLines(int days);

// Open items of v_tx_counteract (billtype 0 receivables, 1 payables) falling due from today to `days` ahead or
// overdue.
QString dueItems(int billType, int days);

// Stock of a goods item in a store of v_st_partstock below its minimum (mode 0) or above its maximum (1); a limit
// of 0 is none.
QString stockLimits(int mode);

} // namespace ReminderConditions
