/*
 * Works out the dependent prices of a goods line after an edit, and reads the typed whole-bill
 * discount and paid amount with a fallback for each.
 */
#include "templates/LinePrices.h"

using namespace Qt::Literals::StringLiterals;

LinePrices priceLine(const LinePrices &start, LinePrices now, Money wholeBillDiscount)
{
    // This runs before the comparisons so that the discount it sets counts as changed: ticking
    // gift on a line with 原始单价 10 and 折扣 1 gives 折扣 0, so 业务单价 and 金额 become 0 too.
    if (now.gift != start.gift)
        now.disc = now.gift ? Money() : wholeBillDiscount;
    const bool oldChanged = now.oldPrice != start.oldPrice;
    const bool discChanged = now.disc != start.disc;
    const bool newChanged = now.newPrice != start.newPrice;
    if (oldChanged && discChanged && newChanged) {
        // The operator set all three: they stand as typed.
    } else if (oldChanged || discChanged) {
        now.newPrice = now.oldPrice * now.disc;
    } else if (newChanged) {
        // The quotient is empty when 原始单价 is zero; otherwise 8 over 10 gives 0.8.
        now.disc = now.newPrice.dividedBy(now.oldPrice).value_or(Money());
    }
    now.amount = now.newPrice * now.qty;
    return now;
}

Money wholeBillDiscountOf(const QString &text)
{
    const std::optional<Money> value = Money::parse(text.trimmed());
    // Zero counts as a discount, so "0" gives 0, while an empty box gives 1.
    return value && *value >= Money() ? *value : Money::fromInt(1);
}

QString paidAmountText(const QString &text)
{
    const std::optional<Money> value = Money::parse(text.trimmed());
    return value && *value >= Money() ? text : u"0"_s;
}
