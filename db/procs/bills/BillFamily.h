#pragma once

// What the bill procedures know of each kind of bill: its head table and key, its line tables in the order the
// saves number them (1, 2, ...; each line holds its bill's key in a column of the head key's name), its numbering
// kind, and the sums of its lines that the head keeps. One generic save, state check and delete serve them all.

#include "Caller.h"
#include "Database.h"
#include "SchemaCatalog.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <span>
#include <vector>

namespace BillFamily {

// The families as the saves number them.
enum Module {
    Purchasing = 0,
    Sales = 1,
    Stock = 2,
    Accounts = 3,
    Delivery = 4,
    ReturnVisit = 5,
    Task = 6,
    Promotion = 7
};

struct Lines
{
    const char *table;
    const char *key;
};

// A head column that holds a sum over the bill's lines: sum(<expression>) of line table `lines` (0-based).
struct Total
{
    const char *column;
    int lines;
    const char *expression;
};

struct Bill
{
    int module;
    int kind; // the bill kind of the save's flag; -1: every flag (families whose flag is an operation)
    const char *head;
    const char *key;
    std::vector<Lines> lines;
    int numbering; // xt_createbillid kind of the bill's code; 0: the bill has no code
    std::vector<Total> totals = {};
    // A head column whose non-zero value marks a bill that another bill generated: only its source changes it.
    const char *generatedBy = nullptr;
    // Where two kinds share the head table: the column that holds the kind, and this kind's value there. Only the
    // server sets it; a bill of the other kind is none of this kind's.
    const char *kindColumn = nullptr;
    int kindValue = 0;
    // A head column the client sets when it makes the bill and no edit changes afterwards.
    const char *keptColumn = nullptr;
};

// Every bill of the families.
const std::vector<Bill> &all();

// The bill of a module and flag; nullptr when the family has no such bill.
const Bill *find(int module, int kind);

// The bill's head state, read with a lock for the rest of the transaction; nullopt when there is no such bill.
struct Head
{
    int state = 0;
    bool generated = false;
};
std::optional<Head> lockHead(Database &db, const Bill &bill, int billId);

// The condition (" AND <kind column> = ?") and binding that keep a statement on the head table to the bill's own
// kind; nothing for a head table of one kind.
std::pair<QString, QVariantList> kindFilter(const Bill &bill);

// Sets the head's sums from its lines as they are now.
void recomputeTotals(Database &db, const Bill &bill, int billId);

// The most lines a bill holds in each of its line tables: 10,000 unless config.ini sets Server/MaxBillLines.
inline constexpr int defaultLineLimit = 10000;
int lineLimit();
void setLineLimit(int lines);
// The refusal of a save that would give a bill more lines than the limit.
QString tooManyLines();
// Refuses (AccessRefused) a bill holding more lines in one table than the limit.
void requireLineLimit(Database &db, const Bill &bill, int billId);

// Writes a client's fragments into a bill table: the operator's caller with the table writable, except for the
// columns only the server sets there. A write naming a store, partner, goods, settlement account, payment method or
// invoice kind that does not exist is refused (AccessRefused, which undoes the request) before it runs.
class Writer
{
public:
    Writer(Database &db, const Caller &caller) : m_db(db), m_caller(caller) { }

    // A new head with the client's columns and values and the key the server drew (bound).
    void insertHead(const Bill &bill, const QString &fields, const QString &values, int billId);
    // The client's set list applied to the head of bill `billId`.
    void updateHead(const Bill &bill, const QString &setList, int billId);
    // A line of table `table` of bill `billId` with the client's columns and values, its key and bill key bound.
    void insertLine(const Bill &bill, int table, const QString &fields, const QString &values, int billId);
    // The lines of table `table` of bill `billId` (each the client's columns and values, as insertLine takes them) in
    // statements of many rows, each stored as insertLine stores it with the keys insertLine would draw one after the
    // other. Answers how many of the first lines are so stored: fewer than all where a line may be refused (a value
    // that names a missing directory row, a refusal or error of its statement); the caller then undoes the call's
    // writes and saves that line and those after it one by one, which refuses the same line in its own words.
    // Throws only the errors after which the request cannot go on (a lost connection, a full disk, a time-out).
    std::size_t insertLines(const Bill &bill, int table, std::span<const std::pair<QString, QString>> rows, int billId);
    // The same for changes of lines (set list and condition, as updateLine takes them) and deletes (conditions):
    // each line's statement is one text for every line, prepared once.
    std::size_t updateLines(const Bill &bill, int table, std::span<const std::pair<QString, QString>> rows, int billId);
    std::size_t deleteLines(const Bill &bill, int table, std::span<const QString> conditions, int billId);
    // The client's condition names one line of the bill by its key ("<line key>=<n>"); nothing outside the bill.
    void updateLine(const Bill &bill, int table, const QString &setList, const QString &condition, int billId);
    void deleteLine(const Bill &bill, int table, const QString &condition, int billId);

private:
    Database &m_db;
    const Caller &m_caller;
};

// The catalog as the bill procedures write through it: `table` writable by the caller except for `serverColumns`
// (each other table as the schema declares it).
const SchemaCatalog &writableCatalog(const QString &table, const QStringList &serverColumns);

// The row that a client's condition names by its key, "<key>=<n>"; anything else is refused (AccessRefused).
qint64 rowIdOf(const char *key, const QString &condition);

// A list without its last item when that item is `last` (",<last>" ends it); nullopt otherwise.
std::optional<QString> withoutLast(const QString &list, const QString &last);

// Deletes a bill's lines and head.
void deleteBill(Database &db, const Bill &bill, int billId);

} // namespace BillFamily
