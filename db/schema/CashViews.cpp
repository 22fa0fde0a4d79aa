/*
 * Declares two read-only joins over the cash bill tables: one row per bill head and one per bill
 * line, tied together by cashid. Each entry pairs a column list with a SELECT text, and both
 * entries take their readers from cashReaders(). The SELECT gives no aliases, so a column's name
 * comes from its place in the list.
 */
#include "AccountTableParts.h"

// Other income and expense bills (其它收入, 费用开支: one table, billtype 0 or 1) as their forms, query list and
// editor read them: the head with the names and codes of what it names, and the lines with their settlement items.

using namespace Qt::Literals::StringLiterals;

namespace SchemaDeclaration {

// Returns the head view first and the line view second, as plain descriptions; the SQL is only
// text here. A new column has to go into the list and the SELECT at the same position.
std::vector<View> cashViews()
{
    using enum Kind;
    // The head SELECT ends with eight names and codes (department, salesman, operator, empid's
    // staff) that the literal list lacks; that list passes through stockBillHeadColumns, so keep
    // these eight last and in order. Billtype 0 reads 其它收入, while 1 and also null fall to ELSE and
    // read 费用开支. LEFT JOINs keep a bill whose department or staff is unset, with null names.
    return {
        { "v_ac_cash",
            stockBillHeadColumns({
                { "cashid", Integer, "NOT NULL" },
                { "billcode", Text },
                { "billdate", Date },
                { "billstate", Integer },
                { "billtype", Integer },
                { "amt", Amount },
                { "companyid", Integer },
                { "chargetypeid", Integer },
                { "chargeaccountid", Integer },
                { "docno", Text },
                { "departmentid", Integer },
                { "salesmanid", Integer },
                { "opid", Integer },
                { "printqty", Integer },
                { "empid", Integer },
                { "empdate", DateTime },
                { "remark", Text },
                { "by_billtype", Text },
                { "by_company", Text },
                { "by_chargetype", Text },
                { "by_chargeaccount", Text },
                { "by_companycode", Text },
                { "by_chargetypecode", Text },
                { "by_chargeaccountcode", Text },
            }),
            "SELECT a.cashid, a.billcode, a.billdate, a.billstate, a.billtype, a.amt, a.companyid, a.chargetypeid, "
            "a.chargeaccountid, a.docno, a.departmentid, a.salesmanid, a.opid, a.printqty, a.empid, a.empdate, "
            "a.remark, CASE a.billtype WHEN 0 THEN '其它收入' ELSE '费用开支' END, c.name, t.name, k.name, "
            "c.tablecode, t.namecode, k.namecode, d.name, m.name, o.name, e.name, d.namecode, m.tablecode, "
            "o.tablecode, e.tablecode FROM ac_cash a LEFT JOIN aa_company c ON a.companyid = c.companyid "
            "LEFT JOIN aa_chargetype t ON a.chargetypeid = t.chargetypeid "
            "LEFT JOIN aa_chargeaccount k ON a.chargeaccountid = k.chargeaccountid "
            "LEFT JOIN aa_department d ON a.departmentid = d.departmentid "
            "LEFT JOIN aa_staff m ON a.salesmanid = m.staffid LEFT JOIN aa_staff o ON a.opid = o.staffid "
            "LEFT JOIN aa_staff e ON a.empid = e.staffid",
            cashReaders(), nullptr, {}, {}, "ac_cash" },
        { "v_ac_cashdetail",
            {
                { "cashdetailid", Integer, "NOT NULL" },
                { "cashid", Integer },
                { "chargeitemid", Integer },
                { "amt", Amount },
                { "remark", Text },
                { "by_chargeitem", Text },
                { "by_chargeitemcode", Text },
            },
            "SELECT l.cashdetailid, l.cashid, l.chargeitemid, l.amt, l.remark, i.name, i.namecode "
            "FROM ac_cashdetail l LEFT JOIN aa_chargeitem i ON l.chargeitemid = i.chargeitemid",
            cashReaders(), nullptr, {}, {}, "ac_cashdetail" },
    };
}

} // namespace SchemaDeclaration
