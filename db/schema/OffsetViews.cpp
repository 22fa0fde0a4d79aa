/*
 * Declares two read views, one over the heads of offset bills and one over their lines, each as a
 * list of columns plus the SELECT that fills it. The SELECT items carry no aliases, so a column
 * gets its value purely by position. Both views take their readers from offsetReaders(), and the
 * head view narrows its balance column further.
 */
#include "AccountTableParts.h"

// Offset bills as their entry and edit forms and their query list read them: the head with the partner and its
// balance, and the lines with the open item each settles (what is still open of it now: pending bills settle
// nothing, so a pending line shows the item's live outstanding amount).

using namespace Qt::Literals::StringLiterals;

namespace SchemaDeclaration {

// Builds the head view before the line view; incomeid is what ties a line to its head. Left joins
// keep a bill or line whose partner, staff or open item is not found, with NULL in the joined
// columns.
std::vector<View> offsetViews()
{
    using enum Kind;
    // The head's own list stops at c.balance, yet its SELECT goes on with the names, then the
    // codes, of department, salesman, opid and empid, so stockBillHeadColumns has to supply those
    // in that order. In the line view by_shouldamt is computed on reading: totalamt 500 with
    // referamt 200 gives 300. by_op there names the open item's opid, not the offset bill's.
    return {
        { "v_ac_income",
            stockBillHeadColumns({
                { "incomeid", Integer, "NOT NULL" },
                { "billcode", Text },
                { "billdate", Date },
                { "billstate", Integer },
                { "amt", Amount },
                { "companyid", Integer },
                { "docno", Text },
                { "departmentid", Integer },
                { "salesmanid", Integer },
                { "opid", Integer },
                { "printqty", Integer },
                { "empid", Integer },
                { "empdate", DateTime },
                { "remark", Text },
                { "by_company", Text },
                { "by_companycode", Text },
                { "by_balance", Amount },
            }),
            "SELECT a.incomeid, a.billcode, a.billdate, a.billstate, a.amt, a.companyid, a.docno, a.departmentid, "
            "a.salesmanid, a.opid, a.printqty, a.empid, a.empdate, a.remark, c.name, c.tablecode, c.balance, d.name, "
            "m.name, p.name, e.name, d.namecode, m.tablecode, p.tablecode, e.tablecode FROM ac_income a "
            "LEFT JOIN aa_company c ON a.companyid = c.companyid "
            "LEFT JOIN aa_department d ON a.departmentid = d.departmentid "
            "LEFT JOIN aa_staff m ON a.salesmanid = m.staffid LEFT JOIN aa_staff p ON a.opid = p.staffid "
            "LEFT JOIN aa_staff e ON a.empid = e.staffid",
            offsetReaders(), nullptr, {}, { { { u"by_balance"_s }, partnerBalanceReaders() } }, "ac_income" },
        { "v_ac_incomedetail",
            {
                { "incomedetailid", Integer, "NOT NULL" },
                { "incomeid", Integer },
                { "counteractid", Integer },
                { "amt", Amount },
                { "typeflag", Integer },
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
            "SELECT l.incomedetailid, l.incomeid, l.counteractid, l.amt, l.typeflag, "
            "l.remark, " VELTRA_OPEN_ITEM_KIND_NAME ", a.billcode, o.name, a.billdate, a.totalamt, a.referamt, "
            "a.totalamt - a.referamt, a.billtype, a.chargetype, a.referbillid FROM ac_incomedetail l "
            "LEFT JOIN ac_counteract a ON l.counteractid = a.counteractid LEFT JOIN aa_staff o ON a.opid = o.staffid",
            offsetReaders(), nullptr, {}, {}, "ac_incomedetail" },
    };
}

} // namespace SchemaDeclaration
