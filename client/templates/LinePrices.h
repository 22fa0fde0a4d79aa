#pragma once

#include "Money.h"

#include <QString>

// The prices of one goods line of a trade bill: 原始单价, 折扣, 业务单价, 数量, 赠品 (sales only) and 金额.
struct LinePrices
{
    Money oldPrice;
    Money disc;
    Money newPrice;
    Money qty;
    bool gift = false;
    Money amount;

    bool operator==(const LinePrices &) const = default;
};

// What a post of a line makes of it, from the line as it was (`start`) and as the operator left it (`now`): a line
// that became a gift is discounted to 0, one that stopped being one takes the whole-bill discount; then a changed
// 原始单价 or 折扣 gives 业务单价 = 原始单价 × 折扣 (it wins over a changed 业务单价), a changed 业务单价 alone gives
// 折扣 = 业务单价 / 原始单价 to four decimals (0 without 原始单价), all three changed recompute nothing; last
// 金额 = 业务单价 × 数量.
LinePrices priceLine(const LinePrices &start, LinePrices now, Money wholeBillDiscount);

// The whole-bill discount a box's text gives: its number, 1 for a text that is none or a negative number.
Money wholeBillDiscountOf(const QString &text);
// What a box of an amount paid holds once left: its text, or "0" for a text that is no number of zero or more.
QString paidAmountText(const QString &text);
