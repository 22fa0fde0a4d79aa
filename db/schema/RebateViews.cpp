/*
 * Declares the view v_ac_rebate as a column list, a SELECT and its grants, which rebateViews()
 * returns by value. The SELECT starts from ac_rebate and left-joins partner, department and staff,
 * so a bill whose partner or people are not found still gives a row, with NULL names.
 * rebateReaders() grants the view, and the partner's balance has a grant of its own.
 */
#include "AccountTableParts.h"

// Supplementary receivables and payables as their query list and editor read them: the head with its direction and
// kind by name, the partner with his balance now, and the names and codes of its people.

using namespace Qt::Literals::StringLiterals;

namespace SchemaDeclaration {

// The SELECT gives its expressions no aliases, so they meet the columns by position: a column
// added to one must go to the same place in the other. aa_staff is joined three times, for
// salesmanid, opid and empid.
std::vector<View> rebateViews()
{
    using enum Kind;
    // The list written here ends at by_balance, while the SELECT goes on with four names and four
    // codes; stockBillHeadColumns() has to supply those eight in that order. A billtype other than
    // 0, NULL included, reads 计应付, and an unlisted chargetype gives an empty text. Billtype 0 with
    // chargetype 19 shows 计应收 and 期初应收.
    return {
        { "v_ac_rebate",
            stockBillHeadColumns({
                { "rebateid", Integer, "NOT NULL" },
                { "billcode", Text },
                { "billdate", Date },
                { "billstate", Integer },
                { "billtype", Integer },
                { "chargetype", Integer },
                { "companyid", Integer },
                { "amt", Amount },
                { "departmentid", Integer },
                { "salesmanid", Integer },
                { "opid", Integer },
                { "printqty", Integer },
                { "empid", Integer },
                { "empdate", DateTime },
                { "remark", Text },
                { "by_billtype", Text },
                { "by_chargetype", Text },
                { "by_company", Text },
                { "by_companycode", Text },
                { "by_balance", Amount },
            }),
            "SELECT a.rebateid, a.billcode, a.billdate, a.billstate, a.billtype, a.chargetype, a.companyid, a.amt, "
            "a.departmentid, a.salesmanid, a.opid, a.printqty, a.empid, a.empdate, a.remark, "
            "CASE a.billtype WHEN 0 THEN '计应收' ELSE '计应付' END, "
            "CASE a.chargetype WHEN 13 THEN '采购入库返利' WHEN 14 THEN '销售退货返利' WHEN 15 THEN '安装回访奖励' "
            "WHEN 16 THEN '维修回访奖励' WHEN 17 THEN '安装信息费退款' WHEN 18 THEN '维修信息费退款' "
            "WHEN 19 THEN '期初应收' WHEN 20 THEN '其它应收' WHEN 113 THEN '采购退货返利' "
            "WHEN 114 THEN '销售出库返利' WHEN 115 THEN '安装回访罚款' WHEN 116 THEN '维修回访罚款' "
            "WHEN 117 THEN '安装信息费付款' WHEN 118 THEN '维修信息费付款' WHEN 119 THEN '期初应付' "
            "WHEN 120 THEN '其它应付' ELSE '' END, c.name, c.tablecode, c.balance, d.name, m.name, o.name, e.name, "
            "d.namecode, m.tablecode, o.tablecode, e.tablecode FROM ac_rebate a "
            "LEFT JOIN aa_company c ON a.companyid = c.companyid "
            "LEFT JOIN aa_department d ON a.departmentid = d.departmentid "
            "LEFT JOIN aa_staff m ON a.salesmanid = m.staffid LEFT JOIN aa_staff o ON a.opid = o.staffid "
            "LEFT JOIN aa_staff e ON a.empid = e.staffid",
            rebateReaders(), nullptr, {}, { { { u"by_balance"_s }, partnerBalanceReaders() } }, "ac_rebate" },
    };
}

} // namespace SchemaDeclaration
