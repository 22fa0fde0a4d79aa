#pragma once

// The one place that moves stock: the ledger st_stockflow, the stock per store (aa_partstore.stock) and the
// moving-average cost of a goods item (aa_goods.costprice). Every stock bill posts through these functions inside
// the request's transaction; a reversal deletes exactly the rows its posting wrote.
//
// Quantities have two decimals and money four (Money, rounded half away from zero). Locks are taken in one order on
// PostgreSQL: the goods rows by goodsid, then their places by (goodsid, storeid), before any key or code is drawn.
// A refusal (stock short, wrong store) throws Refused: the request rolls back and answers its text.

#include "Caller.h"
#include "Database.h"
#include "Money.h"
#include "PostingRefused.h"

#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace StockPostings {

using Refused = PostingRefused;

// The stock bill a movement belongs to, as its ledger rows record it.
struct Source
{
    // The kind of stock bill: 1-7 in/out bills (1 hand-made, 2 purchase, 3 sales, 4 delivery, 5 installation,
    // 6 repair), 8 transfer, 9 stock-taking, 10 draw, 11 waste write-off, 12 cost adjustment.
    int ledgerKind = 1;
    int billId = 0;
    QString billCode;
    QString referBillCode; // the code of the business bill behind a generated in/out bill
    QString billDate; // yyyy-MM-dd
    QString empDate; // when it was posted
    int departmentId = 0;
    int salesmanId = 0;
    int opId = 0;
    int empId = 0;
};

// One goods item moved into or out of one store.
struct Movement
{
    int goodsId = 0;
    int storeId = 0;
    Money qty; // > 0, two decimals
    std::optional<Money> price; // a stock-in's price on a good store; the current cost when none
    int detailId = 0; // the stock bill's line
    std::optional<int> chargeFlag; // the part class of a work order's line
};

// A place (goodsid, storeid).
using Place = QPair<int, int>;

// The movements of one posting, valued as they come and written together. The goods and places named at the start
// are read once (on PostgreSQL locked, the goods by goodsid and then the places by (goodsid, storeid); a place the
// goods does not have yet is made with stock 0, and a goods or store that does not exist is refused); each movement is
// checked and valued against what the movements before it left, and write() stores the stock, the costs and the
// ledger rows in a few statements. Until write() nothing of it is in the database: a refusal leaves it all unwritten.
class Batch
{
public:
    Batch(Database &db, const Caller &caller, QList<Place> places, QList<int> goods = {});
    ~Batch();
    Batch(const Batch &) = delete;
    Batch &operator=(const Batch &) = delete;

    // Into a waste store at 0; into a good store at the movement's price (or the cost), averaging the cost. The
    // ledger row gets `key` (reserved after the lock, Procedures::reserveKeys), or a key drawn at write() when it is
    // 0. Answers the price it was valued at.
    Money in(const Movement &movement, const QString &name, const Source &source, int key = 0);
    // Out at the current cost (0 from a waste store); refuses stock below zero unless the goods allows it.
    Money out(const Movement &movement, const QString &name, const Source &source, int key = 0);
    // Sets the goods' cost: the difference over its good stock becomes a value row without store and quantity.
    void revalue(int goodsId, Money newCost, const Source &source, int detailId = 0);
    // Takes back posted ledger rows (stockflowid, inoutflag, typeflag1, storeid, goodsid, qty, amt, costbefore, ...;
    // newest first), as unpost() does: their stock is undone now, refusing stock below zero unless the goods allows
    // it; at write() the rows go and each goods' later rows are valued again from the first one taken back.
    void remove(const DataSet &rows);
    // Stores what the movements since the last write() changed.
    void write();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// Removes the rows of one stock bill, newest first, undoing their stock. The moving average of each goods is then
// computed again from the first removed row on: the goods' later rows are valued in their order as if the removed
// rows had never been posted (outs at the cost they now find, ins at their price, a revaluation's difference anew)
// and the goods keeps the cost the last one leaves. Refuses stock below zero, now or at a later out that took the
// removed stock, unless the goods allows negative stock.
void unpost(Database &db, const Caller &caller, int ledgerKind, int billId);

// Stock moved by another module, written as an audited in/out bill that names its source.
struct GeneratedBill
{
    int sourceKind = 0; // the in/out bill's referbilltype: 1/21 purchase, 2/3 sales, 4/5 delivery, 26, 27, 8
    int sourceId = 0;
    QString sourceCode;
    int direction = 0; // 0 in, 1 out
    QString movement; // the ledger name of its rows
    QString billDate;
    int departmentId = 0;
    int salesmanId = 0;
    int operatorId = 0;
    std::vector<Movement> lines;
    int billId = 0; // the bill's key once written; 0 for a bill without lines
};

// The ledger kind of an in/out bill generated by source kind `sourceKind`.
int ledgerKindOf(int sourceKind);

// Creates and posts the bills of one event (a bill without lines is not written): each line's price becomes the price
// it was posted at and its detailId its in/out line.
void genInout(Database &db, const Caller &caller, std::vector<GeneratedBill *> bills);
// The same for one bill; answers its key, 0 when it has no lines.
int genInout(Database &db, const Caller &caller, GeneratedBill &bill);
// Unposts and deletes the in/out bills that source `sourceId` of the kinds `sourceKinds` generated, newest first.
void dropInout(Database &db, const Caller &caller, const QList<int> &sourceKinds, int sourceId);

} // namespace StockPostings
