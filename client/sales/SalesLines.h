#pragma once

#include "templates/BillEntryForm.h"
#include "templates/LinePrices.h"

#include <QList>
#include <QString>

#include <utility>

class QComboBox;
class QLineEdit;

// The goods lines of a sales form (销售开单, 销售订单) as their prices move: each line as its last post left it,
// the post of an edited line, the whole-bill discount and a price set over every line. A line of a form whose lines
// keep an open quantity (notqty) holds its whole quantity open, none of it delivered.
class SalesLines
{
public:
    explicit SalesLines(ListView *grid) : m_grid(grid) { }

    LinePrices at(int row) const;
    void write(int row, const LinePrices &prices);
    // Every line as it stands now is where its next post starts.
    void remember();
    // The operator changed line `row`: below the discount limit it returns to its last post and the refusal is
    // shown (false), else its prices follow (true).
    bool post(int row, Money discountLimit, Money wholeBillDiscount);
    // Every line but a gift takes the discount; false when it is the one applied already.
    bool applyWholeDiscount(Money whole, Money applied);
    // Every line takes its goods' price of `priceName` (a goods without one keeps the line's price).
    void reprice(const QString &priceName);
    // Each line's amount follows its quantity (lines whose goods were picked again).
    void amountsFollowQuantities();
    // The sums of a field over every line.
    Money sum(const QString &field) const;

private:
    ListView *m_grid;
    QList<LinePrices> m_start;
};

// An operator who holds 2702202 and is no administrator keeps to the discount limit.
bool salesDiscountRestricted();
// The operator's own price names, the default first; without any, every price name but 最新进价. A form that only
// shows a bill offers its price name alone.
void fillSalesPriceSets(QComboBox *box, bool operatorsOwn, const QString &priceSetName);
// An operator who holds 2402002 and is no administrator may not type 原始单价 and 业务单价, nor take a price of
// the price history.
bool linePricesLocked();
// The columns of the prices such an operator may not type.
QList<ListColumn> withLockedPrices(QList<ListColumn> columns);
// The check of a box longer than `limit` characters.
BillCheck longerThan(QLineEdit *box, int limit, const QString &refusal);
