#pragma once

// The stock that open bills hold back: the kinds of bill lines that hold it, and the table that keeps it by goods
// item and store as the bills are written.

#include "SchemaDeclaration.h"

#include <span>
#include <string>

namespace SchemaDeclaration {

// One kind of bill line that holds stock back (or is on its way in) while its bill is open: its lines (d) with their
// bill (h) and, where the store is the goods' own, the goods (g); the lines that count, how much each holds and in
// which store. The detail views list them and the stock views sum them, so both read the same definitions.
struct BillLines
{
    int kind;
    const char *name;
    const char *lines; // the lines' table
    const char *lineKey;
    const char *head; // the bills' table
    const char *billKey; // the bill's key, which its lines name too
    const char *condition;
    const char *quantity;
    const char *store;
    bool goodsStore = false; // the store is the goods' (g) occupying store
    const char *billDate = "h.billdate";

    // "h.<billKey>".
    std::string bill() const;
    // The lines joined to their bill (and goods).
    std::string sources() const;
};

// Every kind of line that holds stock back: 1 purchase return, 2 sales order, 3 sales issue, 4 out bill, 5 transfer,
// 6 stock-taking, 7 waste write-off, 8 draw, 9 installation, 10 repair, 11 delivery.
std::span<const BillLines> occupyingLines();

// The sum of what lines of these kinds count for the goods `goods` (in the store `store`, unless null): one sum per
// kind, each served by the goods index of its lines.
std::string sumOfKinds(std::span<const BillLines> kinds, const char *goods, const char *store = nullptr);

// What the open bills hold back of the goods `goods` in the store `store`, read from the kept totals.
std::string heldStockIn(const char *goods, const char *store);

// The totals of held-back stock by goods item and store, kept by triggers on every table the lines and their
// bills are read from.
Table heldStockTable();

} // namespace SchemaDeclaration
