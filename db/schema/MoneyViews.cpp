/*
 * Builds two SQL view declarations over the receipt and payment tables, one for the bill head and
 * one for its settlement lines. Each pairs a typed column list with a SELECT whose expressions
 * carry no aliases of their own, so the two must keep the same order and count. The views share
 * the key chargeid and the grant chargeReaders(), and moneyViews() is the one way out of the
 * anonymous namespace. Neither SELECT filters on billstate, so bills that are not audited appear
 * too.
 */
#include "AccountTableParts.h"

// Receipts and payments as their forms and lists read them: the head with the names and codes of what it refers to,
// and the lines with the open item each settles (its kind, code, amounts and what is still open of it now).

using namespace Qt::Literals::StringLiterals;

namespace SchemaDeclaration {

namespace {
// Names come from LEFT JOINs, so a bill with an empty or unmatched reference keeps its row and
// shows NULL there. aa_staff is joined three times, as o (opid), m (salesmanid) and e (empid).
// Codes come from tablecode for staff and companies, and from namecode for the rest.
View chargeView()
{
    using enum Kind;
    // Both CASE labels fall through to ELSE: a billtype other than 1, NULL included, reads 收款单,
    // and a chargetype outside 1 to 3 reads 应收款. by_balance is the company's balance at the time
    // of reading, not at the bill's date, and is listed with its own grant,
    // partnerBalanceReaders().
    return { "v_ac_charge",
        {
            { "chargeid", Integer, "NOT NULL" },
            { "billcode", Text },
            { "billdate", Date },
            { "billstate", Integer },
            { "billtype", Integer },
            { "chargetype", Integer },
            { "opid", Integer },
            { "companyid", Integer },
            { "aramt", Amount },
            { "apamt", Amount },
            { "discamt", Amount },
            { "factaramt", Amount },
            { "factapamt", Amount },
            { "chargetypeid", Integer },
            { "chargeaccountid", Integer },
            { "invoiceid", Integer },
            { "invoiceno", Text },
            { "docno", Text },
            { "chargeitemid", Integer },
            { "departmentid", Integer },
            { "salesmanid", Integer },
            { "srcbilltype", Integer },
            { "srcbillid", Integer },
            { "printqty", Integer },
            { "empid", Integer },
            { "empdate", DateTime },
            { "remark", Text },
            { "by_billtype", Text },
            { "by_kind", Text },
            { "by_op", Text },
            { "by_company", Text },
            { "by_balance", Amount },
            { "by_department", Text },
            { "by_salesman", Text },
            { "by_chargetype", Text },
            { "by_chargeaccount", Text },
            { "by_invoice", Text },
            { "by_chargeitem", Text },
            { "by_emp", Text },
            { "by_opcode", Text },
            { "by_companycode", Text },
            { "by_departmentcode", Text },
            { "by_salesmancode", Text },
            { "by_chargetypecode", Text },
            { "by_chargeaccountcode", Text },
            { "by_invoicecode", Text },
            { "by_chargeitemcode", Text },
            { "by_empcode", Text },
        },
        "SELECT a.chargeid, a.billcode, a.billdate, a.billstate, a.billtype, a.chargetype, a.opid, a.companyid, "
        "a.aramt, a.apamt, a.discamt, a.factaramt, a.factapamt, a.chargetypeid, a.chargeaccountid, a.invoiceid, "
        "a.invoiceno, a.docno, a.chargeitemid, a.departmentid, a.salesmanid, a.srcbilltype, a.srcbillid, "
        "a.printqty, a.empid, a.empdate, a.remark, CASE a.billtype WHEN 1 THEN '付款单' ELSE '收款单' END, "
        "CASE a.chargetype WHEN 1 THEN '预收款' WHEN 2 THEN '应付款' WHEN 3 THEN '预付款' ELSE '应收款' END, "
        "o.name, c.name, c.balance, d.name, m.name, t.name, k.name, i.name, s.name, e.name, o.tablecode, c.tablecode, "
        "d.namecode, m.tablecode, t.namecode, k.namecode, i.namecode, s.namecode, e.tablecode FROM ac_charge a "
        "LEFT JOIN aa_staff o ON a.opid = o.staffid LEFT JOIN aa_company c ON a.companyid = c.companyid "
        "LEFT JOIN aa_department d ON a.departmentid = d.departmentid "
        "LEFT JOIN aa_staff m ON a.salesmanid = m.staffid "
        "LEFT JOIN aa_chargetype t ON a.chargetypeid = t.chargetypeid "
        "LEFT JOIN aa_chargeaccount k ON a.chargeaccountid = k.chargeaccountid "
        "LEFT JOIN aa_invoice i ON a.invoiceid = i.invoiceid "
        "LEFT JOIN aa_chargeitem s ON a.chargeitemid = s.chargeitemid LEFT JOIN aa_staff e ON a.empid = e.staffid",
        chargeReaders(), nullptr, {}, { { { u"by_balance"_s }, partnerBalanceReaders() } }, "ac_charge" };
}

// A line's item as it stands now: what is still open of it counts the settlements of audited bills only.
View chargeLinesView()
{
    using enum Kind;
    // by_shouldamt is computed on reading: totalamt 500 with referamt 200 gives 300. An item
    // settled in full stays here with 0, while v_ac_counteract drops it. A line without a matching
    // item is kept, its item columns NULL, the difference included. by_op is the maker recorded on
    // the open item, not on the receipt or payment.
    return { "v_ac_chargedetail",
        {
            { "chargedetailid", Integer, "NOT NULL" },
            { "chargeid", Integer },
            { "counteractid", Integer },
            { "amt", Amount },
            { "remark", Text },
            { "by_billtype", Text },
            { "by_billcode", Text },
            { "by_op", Text },
            { "by_billdate", Date },
            { "by_totalamt", Amount },
            { "by_referamt", Amount },
            { "by_shouldamt", Amount },
            { "by_referbilltype", Integer },
            { "by_referchargetype", Integer },
            { "by_referbillid", Integer },
        },
        "SELECT l.chargedetailid, l.chargeid, l.counteractid, l.amt, l.remark, " VELTRA_OPEN_ITEM_KIND_NAME ", "
        "a.billcode, o.name, a.billdate, a.totalamt, a.referamt, a.totalamt - a.referamt, a.billtype, a.chargetype, "
        "a.referbillid FROM ac_chargedetail l LEFT JOIN ac_counteract a ON l.counteractid = a.counteractid "
        "LEFT JOIN aa_staff o ON a.opid = o.staffid",
        chargeReaders(), nullptr, {}, {}, "ac_chargedetail" };
}
} // namespace

// Both views select from tables only, so neither depends on the other.
std::vector<View> moneyViews()
{
    return { chargeView(), chargeLinesView() };
}

} // namespace SchemaDeclaration
