#include "AccountTableParts.h"

// The turnover reports' bills, one view per business with the same columns: the sales bills (an issue counts, a
// return counts against), the deliveries (what the shop pays), the installation and repair work orders. Each lists
// every bill of its table once, with its business type, its bill day as a date ("yyyy-mm-dd", by the bill date's day
// index), its audit time, its bill date as stored (the periods of the summaries, by the index of state and date) and
// the amount, gross profit and discount it adds to the turnover; the reports count the audited sales and the closed
// service bills of them. The work orders are read as their own lists read them.

using namespace Qt::Literals::StringLiterals;

namespace SchemaDeclaration {

namespace {
std::vector<Column> turnoverColumns(const char *key)
{
    using enum Kind;
    return {
        { key, Integer, "NOT NULL" },
        { "by_billtype", Text },
        { "by_billdate", Date },
        { "by_empdate", DateTime },
        { "billdate", DateTime },
        { "billstate", Integer },
        { "billcode", Text },
        { "departmentid", Integer },
        { "salesmanid", Integer },
        { "linkman", Text },
        { "phone", Text },
        { "adr", Text },
        { "invoiceno", Text },
        { "by_customer", Text },
        { "by_department", Text },
        { "by_salesman", Text },
        { "by_op", Text },
        { "by_emp", Text },
        { "by_amt", Amount },
        { "by_profit", Amount },
        { "by_disc", Amount },
    };
}

#define VELTRA_TURNOVER_NAMES "a.billstate, a.billcode, a.departmentid, a.salesmanid, a.linkman, a.phone, a.adr, "
#define VELTRA_TURNOVER_JOINS                                                                                          \
    " LEFT JOIN aa_company c ON c.companyid = a.customerid "                                                           \
    "LEFT JOIN aa_department d ON d.departmentid = a.departmentid LEFT JOIN aa_staff m ON m.staffid = a.salesmanid "   \
    "LEFT JOIN aa_staff o ON o.staffid = a.opid LEFT JOIN aa_staff e ON e.staffid = a.empid"
#define VELTRA_TURNOVER_PARTIES "c.name, d.name, m.name, o.name, e.name, "

// The gross profit of a sales bill's lines, amt - discamt - qty x costprice (units of 10^-4 on SQLite: the product
// counts 10^-8 and is rounded half away from zero).
#define VELTRA_SALE_PROFIT(product)                                                                                    \
    "(SELECT coalesce(sum(l.amt - l.discamt - " product "), 0) FROM ss_saledetail l WHERE l.saleid = a.saleid)"
#define VELTRA_SALE_SELECT(product)                                                                                    \
    "SELECT a.saleid, CASE a.billtype WHEN 1 THEN '销售退货' ELSE '销售出库' END, a.billdate, "                \
    "a.empdate, a.billdate, " VELTRA_TURNOVER_NAMES "a.invoiceno, " VELTRA_TURNOVER_PARTIES                            \
    "CASE a.billtype WHEN 1 THEN -a.totalamt ELSE a.totalamt END, "                                                    \
    "CASE a.billtype WHEN 1 THEN -1 ELSE 1 END * " VELTRA_SALE_PROFIT(                                                 \
        product) ", "                                                                                                  \
                 "CASE a.billtype WHEN 1 THEN -a.discamt ELSE a.discamt END FROM ss_sale a" VELTRA_TURNOVER_JOINS

// A work order: its bill day is the day of its registration time.
#define VELTRA_WORK_ORDER_SELECT(key, type, table)                                                                     \
    "SELECT a." key ", '" type "', substr(a.billdate, 1, 10), a.empdate, a.billdate, " VELTRA_TURNOVER_NAMES           \
    "a.c_invoiceno, " VELTRA_TURNOVER_PARTIES "a.c_totalamt + a.p_totalamt, a.profitamt, a.c_discamt + a.p_discamt "   \
    "FROM " table " a" VELTRA_TURNOVER_JOINS
}

std::vector<View> turnoverViews()
{
    return {
        { "v_re_turnover_sale", turnoverColumns("saleid"), VELTRA_SALE_SELECT("round(l.qty * l.costprice, 4)"),
            turnoverReaders(),
            VELTRA_SALE_SELECT("(l.qty * l.costprice + CASE WHEN l.qty * l.costprice < 0 THEN -5000 ELSE 5000 END) "
                               "/ 10000"),
            {}, {}, "ss_sale" },
        { "v_re_turnover_express", turnoverColumns("expressid"),
            "SELECT a.expressid, '配送业务', a.billdate, a.empdate, a.billdate, " VELTRA_TURNOVER_NAMES
            "a.invoiceno, " VELTRA_TURNOVER_PARTIES "a.shopamt, CAST(0 AS NUMERIC(18,4)), CAST(0 AS NUMERIC(18,4)) "
            "FROM ex_express a" VELTRA_TURNOVER_JOINS,
            turnoverReaders(), nullptr, {}, {}, "ex_express" },
        { "v_re_turnover_install", turnoverColumns("installid"),
            VELTRA_WORK_ORDER_SELECT("installid", "安装业务", "is_install"), turnoverReaders(), nullptr,
            workOrderScope("installid"), {}, "is_install" },
        { "v_re_turnover_repair", turnoverColumns("repairid"),
            VELTRA_WORK_ORDER_SELECT("repairid", "维修业务", "rp_repair"), turnoverReaders(), nullptr,
            workOrderScope("repairid"), {}, "rp_repair" },
    };
}

} // namespace SchemaDeclaration
