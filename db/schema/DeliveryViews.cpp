/*
 * Declares three views for a delivery, its product lines and its staff, linked by expressid. Ids
 * are resolved to names and codes through LEFT JOINs, so a row with an unset reference stays in
 * the result with nulls. All three views use deliveryReaders(), and the head view puts a separate
 * grant on the customer's balance. As the SELECTs give no aliases, each expression must stand at
 * the same position as its column in the list.
 */
#include "AccountTableParts.h"

// Deliveries as their lists, editor and viewer read them: the head with the names and codes of what it refers to,
// the product lines with their goods and the code of the bill each quotes, and the delivery staff.

using namespace Qt::Literals::StringLiterals;

namespace SchemaDeclaration {

// Prepares the balance grant first, then returns the head, product line and staff views in that
// order. The balance is read live from aa_company through customerid, not from the delivery, so an
// old delivery shows the customer's present balance. That is why this one column carries its own
// grant beside the view's general one.
std::vector<View> deliveryViews()
{
    using enum Kind;
    // The customer's balance is read by those who read partners' balances and by the delivery forms that show it.
    Grant balanceReaders = partnerBalanceReaders();
    // The five codes are added to a local Grant, so they widen access to by_customerbalance in
    // this view and not to the ar, ap and balance columns of the customer list, which takes
    // partnerBalanceReaders() unchanged. The append has to come before the return, because the
    // v_ex_express entry takes balanceReaders as it stands when the list is built. The grant finds
    // its column by the text by_customerbalance, so renaming the column means changing both
    // places.
    balanceReaders.rights << u"0400102"_s << u"0500102"_s << u"0600102"_s << u"0700102"_s << u"0800102"_s;
    return {
        { "v_ex_express",
            {
                { "expressid", Integer, "NOT NULL" },
                { "billcode", Text },
                { "billtype", Integer },
                { "billdate", Date },
                { "billstate", Integer },
                { "opid", Integer },
                { "customerid", Integer },
                { "linkman", Text },
                { "phone", Text },
                { "adr", Text },
                { "startordertime", DateTime },
                { "endordertime", DateTime },
                { "shopid", Integer },
                { "shopno", Text },
                { "buydate", Date },
                { "invoiceno", Text },
                { "deliveryid", Integer },
                { "replaceamt", Amount },
                { "carno", Text },
                { "myno", Text },
                { "priorityid", Integer },
                { "departmentid", Integer },
                { "salesmanid", Integer },
                { "remark", Text },
                { "serviceplanid", Integer },
                { "serviceplanremark", Text },
                { "chargeshopid", Integer },
                { "shopamt", Amount },
                { "deliveryamt", Amount },
                { "shopchargeflag", Flag },
                { "deliverychargeflag", Flag },
                { "visited", Flag },
                { "empid", Integer },
                { "empdate", DateTime },
                { "printqty", Integer },
                { "totalqty", Amount },
                { "by_op", Text },
                { "by_customer", Text },
                { "by_customerbalance", Amount },
                { "by_priority", Text },
                { "by_shop", Text },
                { "by_delivery", Text },
                { "by_department", Text },
                { "by_salesman", Text },
                { "by_serviceplan", Text },
                { "by_chargeshop", Text },
                { "by_emp", Text },
                { "by_billtype", Text },
                { "by_billstate", Text },
                { "by_regtime", Date },
                { "needvisit", Flag },
                { "by_opcode", Text },
                { "by_customercode", Text },
                { "by_prioritycode", Text },
                { "by_shopcode", Text },
                { "by_deliverycode", Text },
                { "by_departmentcode", Text },
                { "by_salesmancode", Text },
                { "by_serviceplancode", Text },
                { "by_chargeshopcode", Text },
                { "by_empcode", Text },
            },
            "SELECT a.expressid, a.billcode, a.billtype, a.billdate, a.billstate, a.opid, a.customerid, a.linkman, "
            "a.phone, a.adr, a.startordertime, a.endordertime, a.shopid, a.shopno, a.buydate, a.invoiceno, "
            "a.deliveryid, a.replaceamt, a.carno, a.myno, a.priorityid, a.departmentid, a.salesmanid, a.remark, "
            "a.serviceplanid, a.serviceplanremark, a.chargeshopid, a.shopamt, a.deliveryamt, a.shopchargeflag, "
            "a.deliverychargeflag, a.visited, a.empid, a.empdate, a.printqty, a.totalqty, o.name, c.name, c.balance, "
            "p.name, s.name, e.name, d.name, m.name, v.name, h.name, r.name, "
            "CASE a.billtype WHEN 1 THEN '拉货' ELSE '送货' END, "
            "CASE a.billstate WHEN 0 THEN '调度' WHEN 1 THEN '结算' WHEN 2 THEN '审核' ELSE '结束' END, a.billdate, "
            "coalesce(c.visit, 0), o.tablecode, c.tablecode, p.namecode, s.tablecode, e.tablecode, d.namecode, "
            "m.tablecode, v.namecode, h.tablecode, r.tablecode FROM ex_express a "
            "LEFT JOIN aa_staff o ON a.opid = o.staffid LEFT JOIN aa_company c ON a.customerid = c.companyid "
            "LEFT JOIN aa_priority p ON a.priorityid = p.priorityid LEFT JOIN aa_company s ON a.shopid = s.companyid "
            "LEFT JOIN aa_company e ON a.deliveryid = e.companyid "
            "LEFT JOIN aa_department d ON a.departmentid = d.departmentid "
            "LEFT JOIN aa_staff m ON a.salesmanid = m.staffid "
            "LEFT JOIN aa_serviceplan v ON a.serviceplanid = v.serviceplanid "
            "LEFT JOIN aa_company h ON a.chargeshopid = h.companyid LEFT JOIN aa_staff r ON a.empid = r.staffid",
            deliveryReaders(), nullptr, {}, { { { u"by_customerbalance"_s }, balanceReaders } }, "ex_express" },
        { "v_ex_expressdetail",
            {
                { "expressdetailid", Integer, "NOT NULL" },
                { "expressid", Integer },
                { "storeid", Integer },
                { "goodsid", Integer },
                { "qty", Amount },
                { "referbilltype", Integer },
                { "referbillid", Integer },
                { "remark", Text },
                { "outinflag", Flag },
                { "by_goodsno", Text },
                { "by_goodsname", Text },
                { "by_goodsmodal", Text },
                { "by_goodsunit", Text },
                { "by_goodsstore", Text },
                { "by_goodsbrand", Text },
                { "by_goodscolor", Text },
                { "by_outinflag", Text },
                { "by_referbillcode", Text },
            },
            // The code of the quoted bill: a sales line's (kinds 1 and 3) or a purchase line's (2 and 4).
            "SELECT a.expressdetailid, a.expressid, a.storeid, a.goodsid, a.qty, a.referbilltype, a.referbillid, "
            "a.remark, a.outinflag, g.tablecode, g.name, g.goodsmodal, u.name, t.name, b.name, k.name, "
            "CASE WHEN a.outinflag <> 0 THEN '是' ELSE '否' END, CASE WHEN a.referbilltype IN (1, 3) THEN "
            "(SELECT h.billcode FROM ss_saledetail l JOIN ss_sale h ON h.saleid = l.saleid "
            "WHERE l.saledetailid = a.referbillid) WHEN a.referbilltype IN (2, 4) THEN "
            "(SELECT h.billcode FROM pp_purchasedetail l JOIN pp_purchase h ON h.purchaseid = l.purchaseid "
            "WHERE l.purchasedetailid = a.referbillid) END FROM ex_expressdetail a "
            "LEFT JOIN aa_goods g ON a.goodsid = g.goodsid LEFT JOIN aa_unit u ON g.unitid = u.unitid "
            "LEFT JOIN aa_store t ON a.storeid = t.storeid LEFT JOIN aa_brand b ON g.brandid = b.brandid "
            "LEFT JOIN aa_color k ON g.colorid = k.colorid",
            deliveryReaders(), nullptr, {}, {}, "ex_expressdetail" },
        { "v_ex_expressmans",
            {
                { "expressmansid", Integer, "NOT NULL" },
                { "expressid", Integer },
                { "staffid", Integer },
                { "remark", Text },
                { "by_expressmans", Text },
                { "by_tablecode", Text },
            },
            "SELECT a.expressmansid, a.expressid, a.staffid, a.remark, s.name, s.tablecode FROM ex_expressmans a "
            "LEFT JOIN aa_staff s ON a.staffid = s.staffid",
            deliveryReaders(), nullptr, {}, {}, "ex_expressmans" },
    };
}

} // namespace SchemaDeclaration
