// The sales reports of group 1 over the lines of audited sales bills: the day (0) and month (1) reports, the ranking
// by goods, brand, main category, sub-category, customer, department and salesman (4 to 10), the issue and return
// summaries by goods or customer (11 to 14), the issue and return details (15, 16) and the lines behind a figure
// (17, 销售明细), which the day, month, ranking and summary windows open.
//
// Every report reads the lines of audited bills under the same aliases, so that a drill-down's condition names what
// its opener's rows were counted by: a the bill, b its line, c the customer, f the goods, t its category, p the main
// category (the category whose level code is the first level of the goods' one), u the goods' unit, r its brand, d
// the bill's department and m the line's salesman. Each report joins only the lookups that it and the conditions of
// the windows that send it name, so that a report of many lines looks up nothing it does not show.

#include "ReportQuery.h"

using namespace Qt::Literals::StringLiterals;

namespace Reports {
namespace {

// The lines of audited bills with the lookups of `aliases` (their letters, in the order they join).
QString saleLines(QStringView aliases)
{
    static const QHash<QChar, QString> lookups {
        { u'c', u" LEFT JOIN aa_company c ON c.companyid = a.customerid"_s },
        { u'f', u" LEFT JOIN aa_goods f ON f.goodsid = b.goodsid"_s },
        { u't', u" LEFT JOIN aa_goodstype t ON t.goodstypeid = f.goodstypeid"_s },
        { u'p', u" LEFT JOIN aa_goodstype p ON p.levelcode = left(t.levelcode, 2)"_s },
        { u'u', u" LEFT JOIN aa_unit u ON u.unitid = f.unitid"_s },
        { u'r', u" LEFT JOIN aa_brand r ON r.brandid = f.brandid"_s },
        { u'd', u" LEFT JOIN aa_department d ON d.departmentid = a.departmentid"_s },
        { u'm', u" LEFT JOIN aa_staff m ON m.staffid = b.salesmanid"_s },
    };
    QString from = u"ss_sale a JOIN ss_saledetail b ON b.saleid = a.saleid"_s;
    for (const QChar alias : aliases)
        from += lookups.value(alias);
    return from;
}

// The lines of a bill list also name the shop, who made and who audited the bill and the store.
QString listedSaleLines()
{
    return saleLines(u"cftpurdm")
        + u" LEFT JOIN aa_company s ON s.companyid = a.shopid LEFT JOIN aa_staff o ON o.staffid = a.opid "
          "LEFT JOIN aa_staff e ON e.staffid = a.empid LEFT JOIN aa_store k ON k.storeid = b.storeid"_s;
}

QString auditedOf(int billtype)
{
    return Counted::auditedBills + u" AND a.billtype = %1"_s.arg(billtype);
}

// A line's figure: its expression on PostgreSQL and, where it differs, on SQLite.
struct SaleFigure
{
    const char *name;
    QString line;
    QString sqliteLine = {};

    QString on(bool sqlite) const { return sqlite && !sqliteLine.isEmpty() ? sqliteLine : line; }
};

// 毛利: the amount less the line's share of the bill's discount and the cost of what it sold, the cost rounded to
// an amount.
SaleFigure lineProfit()
{
    const auto profit = [](SqlDialect dialect) {
        return u"(b.amt - b.discamt - %1)"_s.arg(amountProduct(u"b.qty"_s, u"b.costprice"_s, dialect));
    };
    return { "profit", profit(SqlDialect::PostgreSQL), profit(SqlDialect::SQLite) };
}

QList<SaleFigure> lineFigures()
{
    return { { "qty", u"b.qty"_s }, { "amt", u"b.amt"_s }, lineProfit(), { "disc", u"b.discamt"_s } };
}

// A figure's column on both backends, its line expression written into `pattern` ("%1").
ReportColumn figureColumn(const QString &name, const SaleFigure &figure, const QString &pattern)
{
    ReportColumn column { name, pattern.arg(figure.on(false)) };
    if (!figure.sqliteLine.isEmpty())
        column.sqliteExpression = pattern.arg(figure.on(true));
    return column;
}

// Issues (s_), returns (r_) and their difference (n_) of each figure.
QList<ReportColumn> issueAndReturnSums()
{
    QList<ReportColumn> sums;
    for (const auto &[prefix, sign] : { std::pair { "s", "0" }, std::pair { "r", "1" } }) {
        for (const SaleFigure &figure : lineFigures())
            sums << figureColumn(u"%1_%2"_s.arg(QLatin1String(prefix), QLatin1String(figure.name)), figure,
                u"coalesce(sum(CASE WHEN a.billtype = %1 THEN %2 ELSE 0 END), 0)"_s.arg(QLatin1String(sign), u"%1"_s));
    }
    for (const SaleFigure &figure : lineFigures())
        sums << figureColumn(u"n_"_s + QLatin1String(figure.name), figure,
            u"coalesce(sum(CASE WHEN a.billtype = 0 THEN %1 ELSE -(%1) END), 0)"_s);
    return sums;
}

// One bill type's figures of the summaries.
QList<ReportColumn> summarySums()
{
    QList<ReportColumn> sums;
    for (const SaleFigure &figure : lineFigures())
        sums << figureColumn(QString::fromLatin1(figure.name), figure, u"coalesce(sum(%1), 0)"_s);
    return sums;
}

ReportColumn saleText(const char *name, const QString &expression)
{
    return { QString::fromLatin1(name), expression, false };
}

// 销售明细 opens from the day, month and ranking windows and from both summaries.
QStringList drillDownRights()
{
    return { u"2201102"_s, u"2201202"_s, u"2201302"_s, u"2201602"_s, u"2201802"_s };
}

DeclaredReport salePeriodReport(bool months)
{
    const QString key = months ? u"by_curmonth"_s : u"by_curdate"_s;
    const QString keyExpression = months ? monthKey : dayKey;
    // The day and month windows send a department only.
    ReportQuery query { .from = saleLines(u""),
        .counted = Counted::auditedBills,
        .period = months ? Period::Months : Period::Days,
        .timeColumns = { u"a.billdate"_s, u"a.empdate"_s },
        .columns = QList<ReportColumn> { { key, keyExpression, false } } + issueAndReturnSums(),
        .groupBy = keyExpression,
        .orderBy = key };
    return { ReportGroup::Sales, months ? 1 : 0, std::move(query), { months ? u"2201202"_s : u"2201102"_s } };
}

// A dimension of the ranking and the summaries: the key of its rows (by_id, null where the lines have none) and
// the columns that name it.
struct Dimension
{
    QString key;
    QList<ReportColumn> names;
    QString lookups;
};

Dimension saleGoods()
{
    return { u"b.goodsid"_s,
        { saleText("tablecode", u"f.tablecode"_s), saleText("name", u"f.name"_s),
            saleText("goodsmodal", u"f.goodsmodal"_s), saleText("by_goodsunit", u"u.name"_s) },
        u"fu"_s };
}

Dimension saleCustomers()
{
    return { u"a.customerid"_s, { saleText("tablecode", u"c.tablecode"_s), saleText("name", u"c.name"_s) }, u"c"_s };
}

QList<Dimension> rankingDimensions()
{
    return { saleGoods(), { u"f.brandid"_s, { saleText("name", u"r.name"_s) }, u"fr"_s },
        { u"p.goodstypeid"_s, { saleText("name", u"p.name"_s) }, u"ftp"_s },
        { u"f.goodstypeid"_s, { saleText("name", u"t.name"_s) }, u"ft"_s }, saleCustomers(),
        { u"a.departmentid"_s, { saleText("name", u"d.name"_s) }, u"d"_s },
        { u"b.salesmanid"_s, { saleText("name", u"m.name"_s) }, u"m"_s } };
}

// The rows of one dimension: its key, its names, the figures; grouped by all but the figures. `lookups` beyond the
// dimension's own: those the window's conditions name.
ReportQuery byDimension(const Dimension &dimension, const QString &counted, QList<ReportColumn> sums, QString order,
    const QString &lookups = {})
{
    QStringList groups { dimension.key };
    for (const ReportColumn &name : dimension.names)
        groups << name.expression;
    QString aliases = lookups;
    for (const QChar alias : dimension.lookups) {
        if (!aliases.contains(alias))
            aliases += alias;
    }
    return { .from = saleLines(aliases),
        .counted = counted,
        .columns = QList<ReportColumn> { saleText("by_id", dimension.key) } + dimension.names + sums,
        .groupBy = groups.join(u", "_s),
        .orderBy = std::move(order) };
}

// The ranking, by the net sales amount from the highest down.
QList<DeclaredReport> rankings()
{
    QList<DeclaredReport> reports;
    int number = 4;
    for (const Dimension &dimension : rankingDimensions())
        reports << DeclaredReport { ReportGroup::Sales, number++,
            byDimension(dimension, Counted::auditedBills, issueAndReturnSums(), u"n_amt DESC, by_id"_s),
            { u"2201302"_s } };
    return reports;
}

// 11 issues by goods, 12 by customer, 13 and 14 the returns; the windows name the customer and the goods.
QList<DeclaredReport> saleSummaries()
{
    QList<DeclaredReport> reports;
    for (const auto &[first, counted, rights] : { std::tuple { 11, auditedOf(0), QStringList { u"2201602"_s } },
             std::tuple { 13, auditedOf(1), QStringList { u"2201802"_s } } }) {
        reports << DeclaredReport { ReportGroup::Sales, first,
            byDimension(saleGoods(), counted, summarySums(), u"tablecode, by_id"_s, u"cf"_s), rights }
                << DeclaredReport { ReportGroup::Sales, first + 1,
                       byDimension(saleCustomers(), counted, summarySums(), u"tablecode, by_id"_s, u"cf"_s), rights };
    }
    return reports;
}

// The columns of a listed line: its bill, the bill's customer and people, the goods and the line's figures.
QList<ReportColumn> listedLine()
{
    return { saleText("by_id", u"a.saleid"_s), saleText("billcode", u"a.billcode"_s),
        saleText("by_billtype", u"CASE a.billtype WHEN 1 THEN '销售退货' ELSE '销售出库' END"_s),
        saleText("by_saletype",
            u"CASE a.saletype WHEN 1 THEN '家电下乡' WHEN 2 THEN '以旧换新' WHEN 3 THEN '节能补贴' ELSE '普通销售' END"_s),
        saleText("billdate", u"a.billdate"_s), saleText("by_customer", u"c.name"_s),
        saleText("linkman", u"a.linkman"_s), saleText("phone", u"a.phone"_s), saleText("adr", u"a.adr"_s),
        saleText("by_shop", u"s.name"_s), saleText("by_department", u"d.name"_s), saleText("by_salesman", u"m.name"_s),
        saleText("by_op", u"o.name"_s), saleText("by_emp", u"e.name"_s), saleText("empdate", u"a.empdate"_s),
        saleText("invoiceno", u"a.invoiceno"_s), saleText("by_store", u"k.name"_s),
        saleText("by_goodsno", u"f.tablecode"_s), saleText("by_goodsname", u"f.name"_s),
        saleText("by_goodsmodal", u"f.goodsmodal"_s), saleText("by_goodsunit", u"u.name"_s), { u"qty"_s, u"b.qty"_s },
        { u"amt"_s, u"b.amt"_s }, figureColumn(u"profit"_s, lineProfit(), u"%1"_s), { u"discamt"_s, u"b.discamt"_s },
        { u"outinqty"_s, u"b.outinqty"_s }, { u"referqty"_s, u"b.referqty"_s },
        // The code of the quoted bill: a sales order line's (kind 1) or an earlier sales line's (kind 2).
        saleText("by_referbillcode",
            u"CASE b.referbilltype WHEN 1 THEN (SELECT h.billcode FROM ss_orderdetail l JOIN ss_order h "
            "ON h.orderid = l.orderid WHERE l.orderdetailid = b.referbillid) WHEN 2 THEN (SELECT h.billcode "
            "FROM ss_saledetail l JOIN ss_sale h ON h.saleid = l.saleid WHERE l.saledetailid = b.referbillid) END"_s) };
}

DeclaredReport lineList(int number, const QString &counted, QStringList rights)
{
    return { ReportGroup::Sales, number,
        { .from = listedSaleLines(),
            .counted = counted,
            .columns = listedLine(),
            .orderBy = u"a.billdate, a.billcode, b.saledetailid"_s },
        std::move(rights) };
}
}

QList<DeclaredReport> salesReports()
{
    QList<DeclaredReport> reports { salePeriodReport(false), salePeriodReport(true) };
    reports << rankings() << saleSummaries();
    reports << lineList(15, auditedOf(0), { u"2201702"_s }) << lineList(16, auditedOf(1), { u"2201902"_s })
            << lineList(17, Counted::auditedBills, drillDownRights());
    return reports;
}

}
