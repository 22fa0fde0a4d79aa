// The sales reports of group 1 over orders, promotions and subsidy reconciliations: 销售订单汇总表 (report 2, a row
// per goods) and the order lines (3); 下乡/换新对帐汇总表 (21, a row per counterparty) and the reconciliation lines
// (22); 优惠项目汇总表 by promotion item (30) or by customer (31) and the promotion lines (32). Their periods travel in
// the client's conditions, over the aliases the windows name: a the bill head, b its line, c the customer or
// counterparty, f the goods or the promotion item.

#include "ReportQuery.h"

using namespace Qt::Literals::StringLiterals;

namespace Reports {
namespace {

// What part of `quantity` `part` is, as a percentage with two decimals ("50.00%"); empty for no quantity.
QString ratioText(const QString &part, const QString &quantity, SqlDialect dialect)
{
    const QString ratio = u"%1 * 100.0 / %2"_s.arg(part, quantity);
    const QString text = dialect == SqlDialect::PostgreSQL ? u"to_char(%1, 'FM999999999990.00') || '%'"_s.arg(ratio)
                                                           : u"printf('%.2f%%', %1)"_s.arg(ratio);
    return u"CASE WHEN %1 = 0 THEN '' ELSE %2 END"_s.arg(quantity, text);
}

ReportColumn text(const QString &name, const QString &expression)
{
    return { name, expression, false };
}

ReportColumn amount(const QString &name, const QString &expression)
{
    return { name, expression };
}

// The goods of an order line and its ordered, sold and open quantities with their amounts at the line's price; summed
// (with `sum`) per goods item.
QList<ReportColumn> orderFigures(SqlDialect dialect, bool sum)
{
    const auto figure
        = [sum](const QString &expression) { return sum ? u"coalesce(sum(%1), 0)"_s.arg(expression) : expression; };
    return { text(u"by_goodsno"_s, u"f.tablecode"_s), text(u"by_goodsname"_s, u"f.name"_s),
        text(u"by_goodsmodal"_s, u"f.goodsmodal"_s), text(u"by_goodsunit"_s, u"u.name"_s),
        amount(u"qty"_s, figure(u"b.qty"_s)), amount(u"amt"_s, figure(u"b.amt"_s)),
        amount(u"referqty"_s, figure(u"b.referqty"_s)),
        amount(u"by_referamt"_s, figure(amountProduct(u"b.referqty"_s, u"b.newprice"_s, dialect))),
        amount(u"notqty"_s, figure(u"b.notqty"_s)),
        amount(u"by_notamt"_s, figure(amountProduct(u"b.notqty"_s, u"b.newprice"_s, dialect))),
        text(u"by_rate"_s, ratioText(figure(u"b.referqty"_s), figure(u"b.qty"_s), dialect)) };
}

const QString orderSource
    = u"ss_order a JOIN ss_orderdetail b ON b.orderid = a.orderid "
      "LEFT JOIN aa_company c ON c.companyid = a.customerid "
      "LEFT JOIN aa_goods f ON f.goodsid = b.goodsid LEFT JOIN aa_unit u ON u.unitid = f.unitid"_s;

// The names of a bill head's department, salesman, maker and auditor.
const QString headParties
    = u" LEFT JOIN aa_department d ON d.departmentid = a.departmentid "
      "LEFT JOIN aa_staff m ON m.staffid = a.salesmanid LEFT JOIN aa_staff o ON o.staffid = a.opid "
      "LEFT JOIN aa_staff e ON e.staffid = a.empid"_s;

QList<ReportColumn> partyColumns()
{
    return { text(u"by_department"_s, u"d.name"_s), text(u"by_salesman"_s, u"m.name"_s),
        text(u"by_op"_s, u"o.name"_s) };
}

ReportQuery orderTotals(SqlDialect dialect)
{
    return { .from = orderSource,
        .counted = Counted::openOrders,
        .columns = QList<ReportColumn> { text(u"by_id"_s, u"b.goodsid"_s) } + orderFigures(dialect, true),
        .groupBy = u"b.goodsid, f.tablecode, f.name, f.goodsmodal, u.name"_s,
        .orderBy = u"by_goodsno, by_id"_s };
}

ReportQuery orderLines(SqlDialect dialect)
{
    return { .from = orderSource + u" LEFT JOIN aa_company s ON s.companyid = a.shopid"_s + headParties,
        .counted = Counted::openOrders,
        .columns = QList<ReportColumn> { text(u"by_id"_s, u"a.orderid"_s), text(u"by_detailid"_s, u"b.orderdetailid"_s),
                       text(u"billdate"_s, u"a.billdate"_s), text(u"billcode"_s, u"a.billcode"_s),
                       text(u"revdate"_s, u"a.revdate"_s), text(u"by_customer"_s, u"c.name"_s),
                       text(u"linkman"_s, u"a.linkman"_s), text(u"phone"_s, u"a.phone"_s), text(u"adr"_s, u"a.adr"_s),
                       text(u"by_shop"_s, u"s.name"_s) }
            + partyColumns() + orderFigures(dialect, false),
        // By the expected date: the due-order reminder reads these lines too.
        .orderBy = u"revdate, by_id, by_detailid"_s,
        .implied = orderLinesNotArrived() };
}

const QString subsidyKind = u"CASE a.billtype WHEN 1 THEN '以旧换新' WHEN 2 THEN '节能补贴' ELSE '家电下乡' END"_s;

// Per counterparty: everything claimed, and the claims of each scheme (家电下乡 0, 以旧换新 1, 节能补贴 2).
ReportQuery subsidyTotals()
{
    QList<ReportColumn> columns { text(u"by_id"_s, u"a.companyid"_s), text(u"by_company"_s, u"c.name"_s),
        amount(u"totalamt"_s, u"coalesce(sum(a.totalamt), 0)"_s) };
    for (int kind = 0; kind < 3; ++kind)
        columns << amount(u"by_subsidy%1"_s.arg(kind),
            u"coalesce(sum(CASE WHEN a.billtype = %1 THEN a.totalamt ELSE 0 END), 0)"_s.arg(kind));
    return { .from = u"ss_checkaccount a LEFT JOIN aa_company c ON c.companyid = a.companyid"_s,
        .counted = Counted::auditedBills,
        .columns = columns,
        .groupBy = u"a.companyid, c.name"_s,
        .orderBy = u"by_company, by_id"_s };
}

// Each claimed sale of a reconciliation: the amount claimed, the subsidy its issue granted and the subsidy audited
// returns took back from it.
ReportQuery subsidyLines()
{
    return { .from = u"ss_checkaccount a JOIN ss_checkaccountdetail b ON b.checkaccountid = a.checkaccountid "
                     "LEFT JOIN aa_company c ON c.companyid = a.companyid LEFT JOIN ss_sale s ON s.saleid = b.saleid"_s
            + headParties,
        .counted = Counted::auditedBills,
        .columns = QList<ReportColumn> { text(u"by_id"_s, u"a.checkaccountid"_s), text(u"billcode"_s, u"a.billcode"_s),
                       text(u"by_billtype"_s, subsidyKind), text(u"billdate"_s, u"a.billdate"_s),
                       text(u"by_company"_s, u"c.name"_s) }
            + partyColumns()
            + QList<ReportColumn> { text(u"by_emp"_s, u"e.name"_s), text(u"empdate"_s, u"a.empdate"_s),
                amount(u"amt"_s, u"b.amt"_s), amount(u"by_outsubsidy"_s, u"coalesce(s.subsidyamt, 0)"_s),
                amount(u"by_backsubsidy"_s,
                    u"(SELECT coalesce(sum(r.subsidy), 0) FROM ss_saledetail r JOIN ss_sale h ON h.saleid = r.saleid "
                    "AND h.billstate = 1 AND h.billtype = 1 JOIN ss_saledetail q ON q.saledetailid = r.referbillid "
                    "WHERE r.referbilltype = 2 AND q.saleid = b.saleid)"_s),
                text(u"by_salecode"_s, u"s.billcode"_s) },
        .orderBy = u"billdate, billcode, b.checkaccountdetailid"_s };
}

const QString promotionSource = u"ss_sale a JOIN ss_discdetail b ON b.saleid = a.saleid "
                                "LEFT JOIN aa_company c ON c.companyid = a.customerid "
                                "LEFT JOIN aa_disc f ON f.discid = b.discid"_s;

// The promotions granted by sales issues, those taken back by returns, and the difference.
QList<ReportColumn> promotionSums()
{
    const QString issued = u"coalesce(sum(CASE WHEN a.billtype = 0 THEN b.amt ELSE 0 END), 0)"_s;
    const QString returned = u"coalesce(sum(CASE WHEN a.billtype = 1 THEN b.amt ELSE 0 END), 0)"_s;
    return { amount(u"by_saledisc"_s, issued), amount(u"by_returndisc"_s, returned),
        amount(u"by_netdisc"_s, issued + u" - "_s + returned) };
}

// Per promotion item (an older line that names its item by text alone counts under the text).
ReportQuery promotionTotalsByItem()
{
    return { .from = promotionSource,
        .counted = Counted::auditedBills,
        .columns
        = QList<ReportColumn> { text(u"by_id"_s, u"b.discid"_s), text(u"by_disc"_s, u"coalesce(f.name, b.name)"_s) }
            + promotionSums(),
        .groupBy = u"b.discid, coalesce(f.name, b.name)"_s,
        .orderBy = u"by_disc, by_id"_s };
}

ReportQuery promotionTotalsByCustomer()
{
    return { .from = promotionSource,
        .counted = Counted::auditedBills,
        .columns = QList<ReportColumn> { text(u"by_id"_s, u"a.customerid"_s), text(u"by_customer"_s, u"c.name"_s) }
            + promotionSums(),
        .groupBy = u"a.customerid, c.name"_s,
        .orderBy = u"by_customer, by_id"_s };
}

ReportQuery promotionLines()
{
    return { .from = promotionSource + u" LEFT JOIN aa_company s ON s.companyid = a.shopid"_s + headParties,
        .counted = Counted::auditedBills,
        .columns = QList<ReportColumn> { text(u"by_id"_s, u"a.saleid"_s), text(u"billdate"_s, u"a.billdate"_s),
                       text(u"by_billtype"_s, u"CASE a.billtype WHEN 1 THEN '销售退货' ELSE '销售出库' END"_s),
                       text(u"by_saletype"_s,
                           u"CASE a.saletype WHEN 1 THEN '家电下乡' WHEN 2 THEN '以旧换新' WHEN 3 THEN '节能补贴' "
                           "ELSE '普通销售' END"_s),
                       text(u"billcode"_s, u"a.billcode"_s), text(u"by_customer"_s, u"c.name"_s),
                       text(u"linkman"_s, u"a.linkman"_s), text(u"phone"_s, u"a.phone"_s), text(u"adr"_s, u"a.adr"_s),
                       text(u"by_shop"_s, u"s.name"_s) }
            + partyColumns()
            + QList<ReportColumn> { text(u"by_disc"_s, u"coalesce(f.name, b.name)"_s), amount(u"amt"_s, u"b.amt"_s) },
        .orderBy = u"billdate, billcode, b.discdetailid"_s };
}

ReportQueries::Line line(int number, ReportQuery (*query)(SqlDialect), QStringList rights)
{
    return { ReportGroup::Sales, number,
        [query](Database &db, const Caller &caller, const ReportRequest &request) {
            return runReportQuery(query(db.dialect()), db, caller, request);
        },
        std::move(rights) };
}

ReportQueries::Line line(int number, ReportQuery (*query)(), QStringList rights)
{
    return { ReportGroup::Sales, number,
        [query](Database &db, const Caller &caller, const ReportRequest &request) {
            return runReportQuery(query(), db, caller, request);
        },
        std::move(rights) };
}
}

QList<ReportQueries::Line> salesOrderReportLines()
{
    // The drill-down lists are sent by the windows that open them as well.
    return { line(2, &orderTotals, { u"2201402"_s }), line(3, &orderLines, { u"2201402"_s, u"2201502"_s }),
        line(21, &subsidyTotals, { u"2202202"_s }), line(22, &subsidyLines, { u"2202202"_s, u"2202302"_s }),
        line(30, &promotionTotalsByItem, { u"2202002"_s }), line(31, &promotionTotalsByCustomer, { u"2202002"_s }),
        line(32, &promotionLines, { u"2202002"_s, u"2202102"_s }) };
}

}
