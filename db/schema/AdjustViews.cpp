/*
 * Declares the two read-only selects through which cost adjustments are listed and opened, one for
 * bill heads and one for their lines. Each declaration pairs typed columns with a SELECT and the
 * rights that may read it. accountViews() collects both with the views of the other areas. Lines
 * are tied to their head by adjustid.
 */
#include "AccountTableParts.h"

// Cost adjustments as their query list and editor read them: the head with the names and codes of its people, and
// the lines with their goods. What the audit posted stays in the line table, for the reversal only.

using namespace Qt::Literals::StringLiterals;

namespace SchemaDeclaration {

// Both views name the same two form rights, so whoever may read a head may read its lines; change
// the two lists together.
std::vector<View> adjustViews()
{
    using enum Kind;
    // Columns pair with the SELECT by position, as several outputs are plainly called name. The
    // head lists twelve columns of its own, and stockBillHeadColumns() adds the names, then the
    // codes, of department, salesman, maker and auditor, in the order the SELECT ends with. The
    // left joins keep a bill whose auditor is unset, with null name and code, and a line whose
    // goods row is missing.
    return {
        { "v_st_adjust",
            stockBillHeadColumns({
                { "adjustid", Integer, "NOT NULL" },
                { "billcode", Text },
                { "billdate", Date },
                { "billstate", Integer },
                { "disc", Amount },
                { "departmentid", Integer },
                { "salesmanid", Integer },
                { "opid", Integer },
                { "printqty", Integer },
                { "empid", Integer },
                { "empdate", DateTime },
                { "remark", Text },
            }),
            "SELECT a.adjustid, a.billcode, a.billdate, a.billstate, a.disc, a.departmentid, a.salesmanid, a.opid, "
            "a.printqty, a.empid, a.empdate, a.remark, d.name, m.name, o.name, e.name, d.namecode, m.tablecode, "
            "o.tablecode, e.tablecode FROM st_adjust a LEFT JOIN aa_department d ON a.departmentid = d.departmentid "
            "LEFT JOIN aa_staff m ON a.salesmanid = m.staffid LEFT JOIN aa_staff o ON a.opid = o.staffid "
            "LEFT JOIN aa_staff e ON a.empid = e.staffid",
            stockBillReaders({ u"1900902"_s, u"1901002"_s }), nullptr, {}, {}, "st_adjust" },
        { "v_st_adjustdetail",
            {
                { "adjustdetailid", Integer, "NOT NULL" },
                { "adjustid", Integer },
                { "goodsid", Integer },
                { "accqty", Amount },
                { "oldprice", Amount },
                { "disc", Amount },
                { "newprice", Amount },
                { "plamt", Amount },
                { "remark", Text },
                { "by_goodsno", Text },
                { "by_goodsname", Text },
                { "by_goodsmodal", Text },
                { "by_goodsunit", Text },
            },
            "SELECT a.adjustdetailid, a.adjustid, a.goodsid, a.accqty, a.oldprice, a.disc, a.newprice, a.plamt, "
            "a.remark, g.tablecode, g.name, g.goodsmodal, u.name FROM st_adjustdetail a "
            "LEFT JOIN aa_goods g ON a.goodsid = g.goodsid LEFT JOIN aa_unit u ON g.unitid = u.unitid",
            stockBillReaders({ u"1900902"_s, u"1901002"_s }), nullptr, {}, {}, "st_adjustdetail" },
    };
}

} // namespace SchemaDeclaration
