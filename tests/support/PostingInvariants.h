#pragma once

// What must hold after any sequence of postings, as texts that name the first fault found (empty: none).

#include "Database.h"

#include <QString>

#include <limits>

// Stock per place against its ledger rows (and never below zero), and audited hand-made in/out bills against their
// rows (every line posted once, pending bills none).
QString ledgerFaults(Database &set);
// Audited transfers and draws against their rows (an out and an in per line), stock-takings against theirs (one per
// line with a difference) and write-offs against theirs (one out per line) and their manufacturer's item; pending bills
// have neither.
QString stockBillFaults(Database &set);
// Every goods' good stock (of the goods ids from `fromGoods` to `toGoods`) valued at its cost by the ledger: stock ×
// cost = the value of its good-stock rows. Exact only where every average cost came out without rounding.
QString stockValueFaults(Database &set, int fromGoods = 0, int toGoods = std::numeric_limits<int>::max());
// Serial numbers: none in stock twice for its goods, and every audited 出库 row takes one that an audited 入库 row of
// its goods and list holds.
QString serialFaults(Database &set);
// Return visits: each names an existing bill of its kind, and a bill is marked visited exactly when it has one.
QString visitFaults(Database &set);
// Every partner's receivable, payable and balance against the open amounts of his open items.
QString partnerTotalFaults(Database &set);
// Every money account's kept balance against the signed sum of its rows in the account journal.
QString accountBalanceFaults(Database &set);
// Sales bills against what their audits posted: the generated in/out bill of an audited sale holds exactly its lines
// that are not delivered, pending sales have none; every quoted order or issue line's counter is the sum of the
// audited lines quoting it; the lines' issued quantities, the customer's item and the cash bill follow the state;
// points entries and commission lines exist for audited sales only.
QString salesFaults(Database &set);
// Sales orders: one advance receipt (预收款, source kind 100) of the order's advance for each audited order with an
// advance and none for any other; the stock the orders hold (kind 2 of v_st_usestockdetail2) per goods is the open
// quantity of the lines in use of audited orders not ended.
QString salesOrderFaults(Database &set);
// Money bills: an income or expense bill is the sum of its lines, each of an item of its kind; an offset's two sides
// each equal it; and every open item is settled by exactly the audited receipt, payment and offset lines naming it.
QString moneyBillFaults(Database &set);
