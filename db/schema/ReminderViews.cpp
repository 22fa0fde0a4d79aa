#include "AccountTableParts.h"

// The arrival reminders of the navigation page: the sales-order lines and the shortage-request lines whose goods
// arrived on audited purchase receipts through the purchase-order lines that quote them, as long as those receipt
// lines are not marked as reminded (awoke). Only operators not restricted from the reminder read them.

using namespace Qt::Literals::StringLiterals;

namespace SchemaDeclaration {

namespace {
// What arrived and is not yet reminded, per quoted line of kind `kind` (1 sales-order line, 2 shortage line): the
// received quantity of the audited receipt lines taken into stock that quote a purchase-order line quoting it.
#define VELTRA_ARRIVED_LINES(kind)                                                                                     \
    "(SELECT q.referbillid AS lineid, sum(r.qty) AS arriveqty FROM pp_purchasedetail r "                               \
    "JOIN pp_purchase p ON p.purchaseid = r.purchaseid JOIN pp_orderdetail q ON q.orderdetailid = r.referbillid "      \
    "WHERE r.referbilltype = 1 AND q.referbilltype = " kind " AND p.billtype = 0 AND p.billstate = 1 "                 \
    "AND r.outinqty > 0 AND r.awoke = 0 GROUP BY q.referbillid) x "
#define VELTRA_REMINDER_GOODS_NAMES "g.tablecode, g.name, g.goodsmodal, u.name"
#define VELTRA_REMINDER_GOODS_JOINS                                                                                    \
    "LEFT JOIN aa_goods g ON l.goodsid = g.goodsid LEFT JOIN aa_unit u ON g.unitid = u.unitid "

std::vector<Column> withGoods(std::vector<Column> columns, const std::vector<Column> &rest)
{
    using enum Kind;
    for (const char *name : { "by_goodsno", "by_goodsname", "by_goodsmodal", "by_goodsunit" })
        columns.push_back({ name, Text });
    columns.insert(columns.end(), rest.begin(), rest.end());
    return columns;
}
} // namespace

std::vector<View> reminderViews()
{
    using enum Kind;
    return {
        // Lines of audited sales orders that are not ended, in use.
        { "v_tx_arrive1",
            withGoods(
                {
                    { "by_id", Integer, "NOT NULL" },
                    { "by_detailid", Integer, "NOT NULL" },
                    { "by_revdate", Date },
                    { "revdate", Date },
                    { "billcode", Text },
                    { "customerid", Integer },
                    { "by_customer", Text },
                    { "linkman", Text },
                    { "phone", Text },
                    { "adr", Text },
                    { "by_shop", Text },
                    { "departmentid", Integer },
                    { "by_department", Text },
                    { "salesmanid", Integer },
                    { "by_salesman", Text },
                    { "by_op", Text },
                    { "goodsid", Integer },
                },
                { { "qty", Amount }, { "referqty", Amount }, { "by_arriveqty", Amount } }),
            "SELECT l.orderid, l.orderdetailid, h.revdate, h.revdate, h.billcode, h.customerid, c.name, h.linkman, "
            "h.phone, h.adr, s.name, h.departmentid, d.name, h.salesmanid, m.name, o.name, "
            "l.goodsid, " VELTRA_REMINDER_GOODS_NAMES ", l.qty, l.referqty, x.arriveqty FROM " VELTRA_ARRIVED_LINES(
                "1") "JOIN ss_orderdetail l ON l.orderdetailid = x.lineid JOIN ss_order h ON h.orderid = l.orderid "
                     "LEFT JOIN aa_company c ON h.customerid = c.companyid LEFT JOIN aa_company s ON h.shopid = "
                     "s.companyid "
                     "LEFT JOIN aa_department d ON h.departmentid = d.departmentid "
                     "LEFT JOIN aa_staff m ON h.salesmanid = m.staffid LEFT JOIN aa_staff o ON h.opid = "
                     "o.staffid " VELTRA_REMINDER_GOODS_JOINS
                     "WHERE h.billstate = 1 AND h.endflag = 0 AND l.useflag = 0",
            Grant::unrestricted({ u"2401102"_s }) },
        // Lines of audited shortage requests.
        { "v_tx_arrive2",
            withGoods(
                {
                    { "by_id", Integer, "NOT NULL" },
                    { "by_detailid", Integer, "NOT NULL" },
                    { "by_billdate", Date },
                    { "billdate", Date },
                    { "billcode", Text },
                    { "billtype", Integer },
                    { "by_billtype", Text },
                    { "departmentid", Integer },
                    { "by_department", Text },
                    { "salesmanid", Integer },
                    { "by_salesman", Text },
                    { "by_op", Text },
                    { "goodsid", Integer },
                },
                { { "qty", Amount }, { "referqty", Amount }, { "by_arriveqty", Amount } }),
            "SELECT l.shortstockid, l.shortstockdetailid, h.billdate, h.billdate, h.billcode, h.billtype, "
            "CASE h.billtype WHEN 0 THEN '安装缺件' WHEN 1 THEN '维修缺件' WHEN 2 THEN '其它缺件' ELSE '' END, "
            "h.departmentid, d.name, h.salesmanid, m.name, o.name, l.goodsid, " VELTRA_REMINDER_GOODS_NAMES
            ", l.qty, l.referqty, x.arriveqty FROM " VELTRA_ARRIVED_LINES(
                "2") "JOIN st_shortstockdetail l ON l.shortstockdetailid = x.lineid "
                     "JOIN st_shortstock h ON h.shortstockid = l.shortstockid "
                     "LEFT JOIN aa_department d ON h.departmentid = d.departmentid "
                     "LEFT JOIN aa_staff m ON h.salesmanid = m.staffid LEFT JOIN aa_staff o ON h.opid = "
                     "o.staffid " VELTRA_REMINDER_GOODS_JOINS "WHERE h.billstate = 1",
            Grant::unrestricted({ u"2401002"_s }) },
    };
}

} // namespace SchemaDeclaration
