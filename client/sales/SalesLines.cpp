/*
 * Prices the goods lines of a sales bill directly in the grid's rows. Most operations read a row
 * into a LinePrices with at, change it and store it with write, so the rows hold the current
 * state. m_start is the exception: a snapshot from remember, against which post compares an edited
 * line and to which it returns a refused one. The snapshot goes by row number and must be renewed
 * whenever lines are added, removed or repriced. The free functions supply the operator's price
 * rules and price sets.
 */
#include "sales/SalesLines.h"

#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/SharedFunctions.h"
#include "kit/DataSetModel.h"
#include "templates/Rp_repair_edit_boxes.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int salesPriceSetsOffered = 17; // every price name but 最新进价
const QString latestPurchasePrice = u"最新进价"_s;
}

LinePrices SalesLines::at(int row) const
{
    const DataSetModel *rows = m_grid->rows();
    return { amountOf(rows->value(row, u"oldprice"_s)), amountOf(rows->value(row, u"disc"_s)),
        amountOf(rows->value(row, u"newprice"_s)), amountOf(rows->value(row, u"qty"_s)),
        rows->value(row, u"qift"_s).toInt() != 0, amountOf(rows->value(row, u"amt"_s)) };
}

// Stores everything but the quantity itself, so a caller that changes the quantity must store
// `qty` too. Gift and open-quantity fields are written only where the grid's data has them.
void SalesLines::write(int row, const LinePrices &prices)
{
    DataSetModel *rows = m_grid->rows();
    rows->storeEdit(row, u"oldprice"_s, QVariant::fromValue(prices.oldPrice));
    rows->storeEdit(row, u"disc"_s, QVariant::fromValue(prices.disc));
    rows->storeEdit(row, u"newprice"_s, QVariant::fromValue(prices.newPrice));
    rows->storeEdit(row, u"amt"_s, QVariant::fromValue(prices.amount));
    const DataSet &lines = rows->dataSet();
    if (lines.fieldIndex(u"qift"_s) >= 0)
        rows->storeEdit(row, u"qift"_s, prices.gift ? 1 : 0);
    // The open quantity is set to the whole quantity and the referred one to zero.
    if (lines.fieldIndex(u"notqty"_s) >= 0) {
        rows->storeEdit(row, u"referqty"_s, QVariant::fromValue(Money()));
        rows->storeEdit(row, u"notqty"_s, QVariant::fromValue(prices.qty));
    }
}

void SalesLines::remember()
{
    m_start.clear();
    for (int row = 0; row < m_grid->rows()->rowCount(); ++row)
        m_start << at(row);
}

// Returns true only if the line was repriced. A row without a snapshot is left untouched. With a
// limit of 0.8, a restricted operator's 0.75 brings back the line's former prices and quantity.
bool SalesLines::post(int row, Money discountLimit, Money wholeBillDiscount)
{
    if (row < 0 || row >= m_start.size())
        return false;
    const LinePrices start = m_start.at(row);
    const LinePrices now = at(row);
    if (salesDiscountRestricted() && now.disc < discountLimit) {
        write(row, start);
        // write leaves `qty` out, so the former quantity is put back separately.
        m_grid->rows()->storeEdit(row, u"qty"_s, QVariant::fromValue(start.qty));
        InfoBox(u"客户折扣低于最低折扣，请重新输入！"_s);
        m_grid->setFocus();
        return false;
    }
    write(row, priceLine(start, now, wholeBillDiscount));
    return true;
}

// Replaces each line's own discount. At 0.9, a line with old price 100 and quantity 3 gets new
// price 90 and amount 270; a gift gets discount, price and amount zero. An unchanged discount does
// nothing, which preserves discounts set line by line.
bool SalesLines::applyWholeDiscount(Money whole, Money applied)
{
    if (whole == applied)
        return false;
    for (int row = 0; row < m_grid->rows()->rowCount(); ++row) {
        LinePrices line = at(row);
        line.disc = line.gift ? Money() : whole;
        line.newPrice = line.oldPrice * line.disc;
        line.amount = line.newPrice * line.qty;
        write(row, line);
    }
    return true;
}

// Asks for the price of each line's goods and keeps the line's discount: a found price of 200 at
// discount 0.9 and quantity 2 gives 180 and 360.
void SalesLines::reprice(const QString &priceName)
{
    // 最新进价 is no column of the goods: the stock view keeps the latest audited purchase price of each, none where
    // the goods was never bought.
    const bool latest = priceName == latestPurchasePrice;
    const QString table = latest ? u"v_st_totalstock a"_s : u"aa_goods a"_s;
    const QString column = latest ? u"by_newprice"_s : PriceColumnOf(priceName);
    for (int row = 0; row < m_grid->rows()->rowCount(); ++row) {
        const int goods = m_grid->rows()->value(row, u"goodsid"_s).toInt();
        const std::optional<DataSet> found
            = QueryTable(0, table, column, u"goodsid asc"_s, 1, u"a.goodsid="_s + QString::number(goods));
        // A failed query, a missing row or a null price leaves the line with the prices it had.
        if (!found || found->rowCount() == 0 || found->value(0, 0).isNull())
            continue;
        LinePrices line = at(row);
        line.oldPrice = amountOf(found->value(0, 0));
        line.newPrice = line.oldPrice * line.disc;
        line.amount = line.newPrice * line.qty;
        write(row, line);
    }
}

// For quantities changed directly in the rows: the amounts are worked out again, while prices and
// discounts stay.
void SalesLines::amountsFollowQuantities()
{
    for (int row = 0; row < m_grid->rows()->rowCount(); ++row) {
        LinePrices line = at(row);
        line.amount = line.newPrice * line.qty;
        write(row, line);
    }
}

Money SalesLines::sum(const QString &field) const
{
    Money total;
    for (int row = 0; row < m_grid->rows()->rowCount(); ++row)
        total += amountOf(m_grid->rows()->value(row, field));
    return total;
}

// Holding this right imposes the minimum discount rather than lifting it; administrators are
// exempt. linePricesLocked works the same way.
bool salesDiscountRestricted()
{
    return HasRight(u"2702202"_s) && !Session().isAdministrator();
}

void fillSalesPriceSets(QComboBox *box, bool operatorsOwn, const QString &priceSetName)
{
    box->clear();
    if (!operatorsOwn) {
        box->addItem(priceSetName);
        return;
    }
    // The default set sorts first and so becomes the current entry of the emptied box, which
    // clearSharedHead then reads as the price set in force.
    const std::optional<DataSet> own = QueryTable(0, u"aa_staffprice"_s, u"pricename"_s, u"defaultflag desc"_s, 1,
        u"staffid="_s + QString::number(Session().CurrentStaffId));
    for (int row = 0; own && row < own->rowCount(); ++row)
        box->addItem(own->value(row, 0).toString());
    // Reached with no entries when the query failed or the operator has no sets of his own. The
    // cut by count relies on the order of PriceNames.
    if (box->count() == 0)
        box->addItems(PriceNames.mid(0, salesPriceSetsOffered));
}

bool linePricesLocked()
{
    return HasRight(u"2402002"_s) && !Session().isAdministrator();
}

// Works on its own copy, so the caller's columns stay unlocked. Only the two price columns lose
// their editor; the discount column keeps its own.
QList<ListColumn> withLockedPrices(QList<ListColumn> columns)
{
    const bool locked = linePricesLocked();
    for (ListColumn &column : columns) {
        if (locked && (column.field == u"oldprice" || column.field == u"newprice"))
            column.editor = ListColumn::Editor::None;
    }
    return columns;
}

// The text is read when the check runs, so the box must outlive it. With a limit of 50, 50
// characters pass and 51 give the refusal.
BillCheck longerThan(QLineEdit *box, int limit, const QString &refusal)
{
    return { [=] { return box->text().size() > limit ? refusal : QString(); }, box };
}
