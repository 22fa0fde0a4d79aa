// The purchase reports (group 0): 采购月份分析报表 (report 0, answered by re_pp_report2), 采购价格波动分析 (1), the
// purchase order summary and lines (2, 3), the receipt and return summaries by goods or supplier (4 to 7) and the
// purchase lines of the detail reports and of 采购明细 (8 to 11). Over audited bills only (orders: audited and not
// terminated), the client's conditions on the aliases its forms name: a the head, b the line (a purchase line with its
// head's salesman), c the supplier, f the goods.

#include "ReportQuery.h"

#include <QHash>

#include <array>
#include <ranges>

using namespace Qt::Literals::StringLiterals;

namespace Reports {
namespace {

// The heads and lines of the purchase bills, with what the conditions and the goods columns read.
const QString purchaseBills
    = u"pp_purchase a JOIN v_pp_purchaseline b ON b.purchaseid = a.purchaseid "
      "LEFT JOIN aa_company c ON c.companyid = a.providerid "
      "LEFT JOIN aa_goods f ON f.goodsid = b.goodsid LEFT JOIN aa_unit u ON u.unitid = f.unitid"_s;
// The names a line of a bill shows: department, salesman, maker (and, of purchase bills, the auditor).
const QString purchaseBillNames = u" LEFT JOIN aa_department d ON d.departmentid = a.departmentid "
                                  "LEFT JOIN aa_staff m ON m.staffid = a.salesmanid "
                                  "LEFT JOIN aa_staff o ON o.staffid = a.opid"_s;
const QString purchaseOrders
    = u"pp_order a JOIN pp_orderdetail b ON b.orderid = a.orderid "
      "LEFT JOIN aa_company c ON c.companyid = a.providerid "
      "LEFT JOIN aa_goods f ON f.goodsid = b.goodsid LEFT JOIN aa_unit u ON u.unitid = f.unitid"_s;

const QString purchaseGoodsGroup = u"b.goodsid, f.tablecode, f.name, f.goodsmodal, u.name"_s;

ReportColumn purchaseText(const char *name, const char *expression)
{
    return { QString::fromLatin1(name), QString::fromUtf8(expression), false };
}

ReportColumn purchaseAmount(const char *name, const QString &expression)
{
    return { QString::fromLatin1(name), expression, true };
}

// The goods of a row: code, name, model and unit.
QList<ReportColumn> purchaseGoodsColumns()
{
    return { purchaseText("by_goodsno", "f.tablecode"), purchaseText("by_goodsname", "f.name"),
        purchaseText("by_goodsmodal", "f.goodsmodal"), purchaseText("by_goodsunit", "u.name") };
}

// Amount arithmetic as each backend stores amounts: SQLite in integer units of 10^-4, PostgreSQL as numeric.
struct PurchaseArithmetic
{
    bool units;

    explicit PurchaseArithmetic(SqlDialect dialect) : units(dialect == SqlDialect::SQLite) { }

    // The amount of a quantity at a price (both non-negative), rounded to the unit on SQLite.
    QString product(const QString &quantity, const QString &price) const
    {
        return units ? u"((%1) * (%2) + 5000) / 10000"_s.arg(quantity, price) : u"(%1) * (%2)"_s.arg(quantity, price);
    }
    // A price: an amount by a quantity; null for no quantity.
    QString quotient(const QString &amount, const QString &quantity) const
    {
        return units ? u"((%1) * 10000 + (%2) / 2) / NULLIF(%2, 0)"_s.arg(amount, quantity)
                     : u"round((%1) / NULLIF(%2, 0), 4)"_s.arg(amount, quantity);
    }
    // The share of a part in a whole as text with two decimals and a percent sign ("75.00%"); "" for no whole.
    QString percent(const QString &part, const QString &whole) const
    {
        const QString ratio = u"100.0 * (%1) / (%2)"_s.arg(part, whole);
        return u"CASE WHEN (%1) = 0 THEN '' ELSE %2 END"_s.arg(whole,
            units ? u"printf('%.2f%%', %1)"_s.arg(ratio)
                  : u"to_char(round(%1, 2), 'FM999999999990.00') || '%'"_s.arg(ratio));
    }
};

// The figures of the order lines: ordered, arrived (quoted by receipts), not arrived, and the share arrived. Of one
// line or (`sum`) summed.
QList<ReportColumn> orderFigures(const PurchaseArithmetic &math, bool summed)
{
    const auto total = [summed](const QString &expression) {
        return summed ? u"coalesce(sum(%1), 0)"_s.arg(expression) : expression;
    };
    return { purchaseAmount("qty", total(u"b.qty"_s)), purchaseAmount("amt", total(u"b.amt"_s)),
        purchaseAmount("referqty", total(u"b.referqty"_s)),
        purchaseAmount("referamt", total(math.product(u"b.referqty"_s, u"b.newprice"_s))),
        purchaseAmount("notqty", total(u"b.notqty"_s)),
        purchaseAmount("notamt", total(math.product(u"b.notqty"_s, u"b.newprice"_s))),
        { u"by_rate"_s, math.percent(total(u"b.referqty"_s), total(u"b.qty"_s)), false } };
}

// 2: the orders per goods.
ReportQuery orderTotals(const PurchaseArithmetic &math)
{
    return { .from = purchaseOrders,
        .counted = Counted::openOrders,
        .columns = QList<ReportColumn> { purchaseText("by_id", "b.goodsid") } + purchaseGoodsColumns()
            + orderFigures(math, true),
        .groupBy = purchaseGoodsGroup,
        .orderBy = u"f.tablecode, b.goodsid"_s };
}

// 3: the order lines, with their order's head.
ReportQuery orderLines(const PurchaseArithmetic &math)
{
    // by_detailid and the order by the expected date: the due-order reminder reads these lines too.
    const QList<ReportColumn> head { purchaseText("by_id", "a.orderid"), purchaseText("by_detailid", "b.orderdetailid"),
        purchaseText("billdate", "a.billdate"), purchaseText("billcode", "a.billcode"),
        purchaseText("revdate", "a.revdate"), purchaseText("by_provider", "c.name"),
        purchaseText("by_department", "d.name"), purchaseText("by_salesman", "m.name"),
        purchaseText("by_op", "o.name") };
    return { .from = purchaseOrders + purchaseBillNames,
        .counted = Counted::openOrders,
        .columns = head + purchaseGoodsColumns() + orderFigures(math, false),
        .orderBy = u"a.revdate, a.orderid, b.orderdetailid"_s,
        .implied = orderLinesNotArrived() };
}

// 4 to 7: the quantity and amount of the bills' lines per goods (`bySupplier` false) or per supplier.
ReportQuery purchaseTotals(bool bySupplier)
{
    const QList<ReportColumn> sums { purchaseAmount("qty", u"coalesce(sum(b.qty), 0)"_s),
        purchaseAmount("amt", u"coalesce(sum(b.amt), 0)"_s) };
    if (bySupplier) {
        return { .from = purchaseBills,
            .counted = Counted::auditedBills,
            .columns = QList<ReportColumn> { purchaseText("by_id", "a.providerid"),
                           purchaseText("by_providercode", "c.tablecode"), purchaseText("by_provider", "c.name") }
                + sums,
            .groupBy = u"a.providerid, c.tablecode, c.name"_s,
            .orderBy = u"c.tablecode, a.providerid"_s };
    }
    return { .from = purchaseBills,
        .counted = Counted::auditedBills,
        .columns = QList<ReportColumn> { purchaseText("by_id", "b.goodsid") } + purchaseGoodsColumns() + sums,
        .groupBy = purchaseGoodsGroup,
        .orderBy = u"f.tablecode, b.goodsid"_s };
}

// 8 to 11: the bills' lines with their head, the kind of each line's bill as its text.
ReportQuery purchaseLines()
{
    const QList<ReportColumn> head { purchaseText("by_id", "a.purchaseid"),
        purchaseText("by_billtype", "CASE a.billtype WHEN 1 THEN '采购退货' ELSE '采购入库' END"),
        purchaseText("billdate", "a.billdate"), purchaseText("billcode", "a.billcode"),
        purchaseText("by_provider", "c.name"), purchaseText("by_department", "d.name"),
        purchaseText("by_salesman", "m.name"), purchaseText("by_op", "o.name"), purchaseText("by_emp", "e.name"),
        purchaseText("empdate", "a.empdate"), purchaseText("invoiceno", "a.invoiceno"),
        purchaseText("by_store", "s.name") };
    const QList<ReportColumn> line { purchaseAmount("qty", u"b.qty"_s), purchaseAmount("amt", u"b.amt"_s),
        purchaseAmount("outinqty", u"b.outinqty"_s), purchaseAmount("referqty", u"b.referqty"_s),
        purchaseText("by_referbillcode", "b.by_referbillcode") };
    return { .from = purchaseBills + purchaseBillNames
            + u" LEFT JOIN aa_staff e ON e.staffid = a.empid LEFT JOIN aa_store s ON s.storeid = b.storeid"_s,
        .counted = Counted::auditedBills,
        .columns = head + purchaseGoodsColumns() + line,
        .orderBy = u"a.billdate, a.billcode, b.purchasedetailid"_s };
}

// 0: per goods and month of the year the quantity and amount, receipts less returns, the months by the bill date (nA
// 0) or the audit date (1): the lines summed by the goods' key and the month alone (monthsByGoods spreads them).
ReportQuery purchaseMonths()
{
    const auto signedSum = [](const QString &field) {
        return u"coalesce(sum(CASE WHEN a.billtype = 1 THEN -b.%1 ELSE b.%1 END), 0)"_s.arg(field);
    };
    return { .from = purchaseBills,
        .counted = Counted::auditedBills,
        .period = Period::Year,
        .timeColumns = { u"a.billdate"_s, u"a.empdate"_s },
        .columns
        = { purchaseText("goodsid", "b.goodsid"), { u"month"_s, u"CAST(substr({time}, 6, 2) AS INTEGER)"_s, false },
            { u"qty"_s, signedSum(u"qty"_s) }, { u"amt"_s, signedSum(u"amt"_s) } },
        .groupBy = u"b.goodsid, substr({time}, 6, 2)"_s };
}

constexpr int monthGoodsFields = 5; // by_id and the goods' texts
constexpr int monthCount = 12;

// The fields of 采购月份分析报表's rows from those of the sums by goods and month (the goods' fields, month, qty,
// amt): the goods', the year's quantity and amount, then each month's.
QList<DataSet::Field> monthFields(const QList<DataSet::Field> &read)
{
    QList<DataSet::Field> fields = read.first(monthGoodsFields);
    DataSet::Field amount = read.at(monthGoodsFields + 1);
    for (const int month : std::views::iota(0, monthCount + 1)) {
        for (const QString &name : { u"qty"_s, u"amt"_s }) {
            amount.name = month == 0 ? name : name + QString::number(month);
            fields << amount;
        }
    }
    return fields;
}

// Adds an amount to a sum; a sum beyond the range of amounts is refused, as a stored one would be.
void addAmount(Money &sum, Money amount)
{
    std::int64_t units = 0;
    if (__builtin_add_overflow(sum.units(), amount.units(), &units))
        throw DatabaseError(u"采购月份分析报表的合计超出金额的范围"_s);
    sum = Money::fromUnits(units);
}

// 采购月份分析报表: per goods the year's quantity and amount and those of each month, one row of the goods' texts
// for the sums of purchaseMonths. Those sums come in the goods' order and are spread into the months' columns as
// they are read: the rows are written as the reply's text, one per goods, and the sums are not held. A goods item
// is bought in a few months of a year, and the rest of its row is zeros.
DataSet monthsByGoods(Database &db, const Caller &caller, const ReportRequest &request)
{
    if (request.period1.isEmpty())
        return DataSet();
    const RenderedSql months = reportStatement(purchaseMonths(), db.dialect(), caller, request);
    const QString sql = u"SELECT m.goodsid AS by_id, g.tablecode AS by_goodsno, g.name AS by_goodsname, "
                        "g.goodsmodal AS by_goodsmodal, gu.name AS by_goodsunit, m.month, m.qty, m.amt FROM (%1) m "
                        "JOIN aa_goods g ON g.goodsid = m.goodsid LEFT JOIN aa_unit gu ON gu.unitid = g.unitid "
                        "ORDER BY g.tablecode, m.goodsid"_s.arg(months.text);
    const qint64 maxBytes = db.settings().limits.maxResultBytes;
    QList<DataSet::Field> fields;
    QByteArray zero;
    QByteArray rows;
    int rowCount = 0;
    QVariantList goods; // the goods' values of the row being summed
    std::array<Money, 2 * (monthCount + 1)> sums {}; // the year's quantity and amount, then each month's
    const auto appendRow = [&] {
        rows.append(rowCount++ == 0 ? "[" : ",[");
        for (int i = 0; i < monthGoodsFields; ++i) {
            if (i > 0)
                rows.append(',');
            DataSet::appendJsonValue(rows, goods.at(i), fields.at(i));
        }
        for (const Money sum : sums) {
            rows.append(',');
            if (sum == Money())
                rows.append(zero);
            else
                DataSet::appendJsonValue(rows, QVariant::fromValue(sum), fields.constLast());
        }
        rows.append(']');
        if (maxBytes > 0 && rows.size() > maxBytes)
            throw Database::tooLargeResult(maxBytes);
        sums.fill(Money());
    };
    QList<DataSet::Field> read;
    // The lines of a whole year, summed: on PostgreSQL two workers share them out.
    withParallelWorkers(db, [&] {
        read = db.selectEach(sql, months.bindings,
            QList<ResultColumn>(monthGoodsFields + 1) + QList<ResultColumn>(2, ResultColumn::amount()),
            [&](const QList<DataSet::Field> &readFields, const Database::RowReader &value) {
                if (fields.isEmpty()) {
                    fields = monthFields(readFields);
                    DataSet::appendJsonValue(zero, QVariant::fromValue(Money()), fields.constLast());
                }
                // The goods' texts are read once, from its first row.
                const QVariant key = value(0);
                if (goods.isEmpty() || key != goods.constFirst()) {
                    if (!goods.isEmpty())
                        appendRow();
                    goods = { key };
                    for (int i = 1; i < monthGoodsFields; ++i)
                        goods << value(i);
                }
                const int month = value(monthGoodsFields).toInt();
                const Money qty = value(monthGoodsFields + 1).value<Money>();
                const Money amt = value(monthGoodsFields + 2).value<Money>();
                addAmount(sums[0], qty);
                addAmount(sums[1], amt);
                if (month >= 1 && month <= monthCount) {
                    addAmount(sums[2 * month], qty);
                    addAmount(sums[2 * month + 1], amt);
                }
            });
    });
    if (!goods.isEmpty())
        appendRow();
    return DataSet::fromEncodedRows(fields.isEmpty() ? monthFields(read) : fields, std::move(rows), rowCount);
}

// 1: per goods the lowest, highest and average price of the receipts' lines, without the last ten prices.
ReportQuery purchasePriceRange(const PurchaseArithmetic &math)
{
    return { .from = purchaseBills,
        .counted = Counted::auditedBills + u" AND a.billtype = 0"_s,
        .columns = QList<ReportColumn> { purchaseText("by_id", "b.goodsid") } + purchaseGoodsColumns()
            + QList<ReportColumn> { purchaseAmount("minprice", u"min(b.newprice)"_s),
                purchaseAmount("maxprice", u"max(b.newprice)"_s),
                purchaseAmount("avgprice", math.quotient(u"sum(b.amt)"_s, u"sum(b.qty)"_s)) },
        .groupBy = purchaseGoodsGroup,
        .orderBy = u"f.tablecode, b.goodsid"_s };
}

constexpr int purchasePriceCount = 10;

// The price range of each goods, then its last ten receipt prices under the same conditions (price1 the oldest of
// them), the latest by bill date, then by line.
DataSet purchasePrices(Database &db, const Caller &caller, const ReportRequest &request)
{
    const PurchaseArithmetic math(db.dialect());
    const ReportQuery range = purchasePriceRange(math);
    const DataSet ranges = runReportQuery(range, db, caller, request);

    ReportQuery latest = range;
    latest.columns = { purchaseText("goodsid", "b.goodsid"), purchaseAmount("newprice", u"b.newprice"_s),
        { u"latest"_s,
            u"row_number() OVER (PARTITION BY b.goodsid ORDER BY a.billdate DESC, b.purchasedetailid DESC)"_s,
            false } };
    latest.groupBy.clear();
    latest.orderBy.clear();
    const RenderedSql inner = reportStatement(latest, db.dialect(), caller, request);
    const DataSet prices = db.select(
        u"SELECT goodsid, newprice FROM (%1) ranked WHERE latest <= %2 ORDER BY goodsid, latest DESC"_s.arg(inner.text)
            .arg(purchasePriceCount),
        inner.bindings, { ResultColumn(), ResultColumn::amount() });
    QHash<qint64, QVariantList> byGoods;
    for (int row = 0; row < prices.rowCount(); ++row)
        byGoods[prices.value(row, 0).toLongLong()] << prices.value(row, 1);

    DataSet rows(ranges.fields());
    for (int i = 1; i <= purchasePriceCount; ++i)
        rows.addField(u"price%1"_s.arg(i), DataSet::FieldType::Decimal);
    for (int row = 0; row < ranges.rowCount(); ++row) {
        QVariantList values = ranges.row(row);
        const QVariantList goodsPrices = byGoods.value(values.value(0).toLongLong());
        for (int i = 0; i < purchasePriceCount; ++i)
            values << goodsPrices.value(i);
        rows.appendRow(values);
    }
    return rows;
}

// A report of its query on the backend: the query's rows.
ReportQueries::Line purchaseLine(int number, QStringList rights)
{
    return { ReportGroup::Purchasing, number,
        [number](Database &db, const Caller &caller, const ReportRequest &request) {
            return runReportQuery(*purchaseReportQuery(number, db.dialect()), db, caller, request);
        },
        std::move(rights) };
}
}

std::optional<ReportQuery> purchaseReportQuery(int number, SqlDialect dialect)
{
    const PurchaseArithmetic math(dialect);
    switch (number) {
    case 0:
        return purchaseMonths();
    case 1:
        return purchasePriceRange(math);
    case 2:
        return orderTotals(math);
    case 3:
        return orderLines(math);
    case 4:
    case 5:
    case 6:
    case 7:
        return purchaseTotals(number % 2 == 1);
    case 8:
    case 9:
    case 10:
    case 11:
        return purchaseLines();
    default:
        return std::nullopt;
    }
}

QList<ReportQueries::Line> purchaseReportLines()
{
    const QString monthRight = u"2200302"_s;
    const QString priceRight = u"2200402"_s;
    const QString orderTotalRight = u"2200502"_s;
    const QString orderLineRight = u"2200602"_s;
    const QString receiptTotalRight = u"2200702"_s;
    const QString receiptLineRight = u"2200802"_s;
    const QString returnTotalRight = u"2200902"_s;
    const QString returnLineRight = u"2201002"_s;
    return {
        // A year that is no year is refused (and logged); none chosen has no rows.
        { ReportGroup::Purchasing, 0, &monthsByGoods, { monthRight } },
        { ReportGroup::Purchasing, 1, &purchasePrices, { priceRight } },
        purchaseLine(2, { orderTotalRight }),
        // The lines of the order summary's drill-down too.
        purchaseLine(3, { orderLineRight, orderTotalRight }),
        purchaseLine(4, { receiptTotalRight }),
        purchaseLine(5, { receiptTotalRight }),
        purchaseLine(6, { returnTotalRight }),
        purchaseLine(7, { returnTotalRight }),
        // The detail reports' lines and those of 采购明细 behind the summaries (8, 9), the month analysis (10) and the
        // price report (11).
        purchaseLine(8, { receiptLineRight, receiptTotalRight }),
        purchaseLine(9, { returnLineRight, returnTotalRight }),
        purchaseLine(10, { monthRight }),
        purchaseLine(11, { priceRight }),
    };
}

}
