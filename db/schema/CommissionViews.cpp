/*
 * Declares two views over ac_dispatchdetail, both with one row per commission or penalty line. The
 * narrow one adds staff and role names; the wide one also follows referbilltype and referbillid to
 * the bill the line came from and merges four possible sources into one set of columns. Neither
 * SELECT gives aliases, so column names and expressions pair purely by position.
 */
#include "AccountTableParts.h"

// The commission and reward or penalty lines as their editor and the staff commission list show them.

namespace SchemaDeclaration {

// Both entries end with the same table name, ac_dispatchdetail, but differ in who reads them: the
// first uses commissionLineReaders(), the second names two right codes directly. A change to the
// shared helper therefore leaves the second view's readers as they are. The department shown is
// the staff member's present one, read through aa_staff, not a value kept on the line.
std::vector<View> commissionViews()
{
    using enum Kind;
    // In the wide view the kind test sits in each ON clause, so at most one of s, i, r and e
    // matches. With referbilltype 2 and referbillid 57, only repair 57 joins; without the test,
    // sale 57 would join too and COALESCE would take its code first. Moving the tests to WHERE
    // would drop hand-entered lines, which match no source and keep null bill columns. Brand,
    // goods type, model and serial numbers come from installations and repairs alone, so sales and
    // deliveries leave them null. The joins for k, g and t use the source aliases and must follow
    // them.
    return {
        // Each line with its staff member's code and name and its role's name.
        { "v_ac_dispatchdetail",
            {
                { "dispatchdetailid", Integer, "NOT NULL" },
                { "billtype", Integer },
                { "referbilltype", Integer },
                { "referbillid", Integer },
                { "staffid", Integer },
                { "billdate", Date },
                { "roletypeid", Integer },
                { "amt", Amount },
                { "remark", Text },
                { "opid", Integer },
                { "billstate", Integer },
                { "genflag", Flag },
                { "by_staffno", Text },
                { "by_staff", Text },
                { "by_roletype", Text },
            },
            "SELECT a.dispatchdetailid, a.billtype, a.referbilltype, a.referbillid, a.staffid, a.billdate, "
            "a.roletypeid, a.amt, a.remark, a.opid, a.billstate, a.genflag, b.tablecode, b.name, c.name "
            "FROM ac_dispatchdetail a LEFT JOIN aa_staff b ON a.staffid = b.staffid "
            "LEFT JOIN aa_roletype c ON a.roletypeid = c.roletypeid",
            commissionLineReaders(), nullptr, {}, {}, "ac_dispatchdetail" },
        // Each line with its kind's name (类型), its staff member's code, name and department, its role, and what its
        // source bill (a sale, installation, repair or delivery; none for a line entered by hand) tells of the
        // business: its code and kind, the customer and contact, the product and its serial numbers.
        { "v_oa_dispatchdetail",
            {
                { "dispatchdetailid", Integer, "NOT NULL" },
                { "billtype", Integer },
                { "by_billtype", Text },
                { "referbilltype", Integer },
                { "by_referbilltype", Text },
                { "referbillid", Integer },
                { "billdate", Date },
                { "staffid", Integer },
                { "by_staffno", Text },
                { "by_staff", Text },
                { "departmentid", Integer },
                { "by_department", Text },
                { "roletypeid", Integer },
                { "by_roletype", Text },
                { "amt", Amount },
                { "billcode", Text },
                { "by_customer", Text },
                { "linkman", Text },
                { "phone", Text },
                { "adr", Text },
                { "by_brand", Text },
                { "by_goodstype", Text },
                { "goodsmodal", Text },
                { "sn1", Text },
                { "sn2", Text },
                { "remark", Text },
                { "billstate", Integer },
                { "genflag", Flag },
                { "opid", Integer },
            },
            "SELECT a.dispatchdetailid, a.billtype, CASE a.billtype WHEN 0 THEN '提成' ELSE '奖惩' END, "
            "a.referbilltype, CASE a.referbilltype WHEN 0 THEN '销售' WHEN 1 THEN '安装' WHEN 2 THEN '维修' "
            "WHEN 3 THEN '配送' ELSE '手工录入' END, a.referbillid, a.billdate, a.staffid, b.tablecode, b.name, "
            "b.departmentid, d.name, a.roletypeid, c.name, a.amt, "
            "COALESCE(s.billcode, i.billcode, r.billcode, e.billcode), k.name, "
            "COALESCE(s.linkman, i.linkman, r.linkman, e.linkman), COALESCE(s.phone, i.phone, r.phone, e.phone), "
            "COALESCE(s.adr, i.adr, r.adr, e.adr), g.name, t.name, COALESCE(i.goodsmodal, r.goodsmodal), "
            "COALESCE(i.sn1, r.sn1), COALESCE(i.sn2, r.sn2), a.remark, a.billstate, a.genflag, a.opid "
            "FROM ac_dispatchdetail a LEFT JOIN aa_staff b ON a.staffid = b.staffid "
            "LEFT JOIN aa_department d ON b.departmentid = d.departmentid "
            "LEFT JOIN aa_roletype c ON a.roletypeid = c.roletypeid "
            "LEFT JOIN ss_sale s ON a.referbilltype = 0 AND s.saleid = a.referbillid "
            "LEFT JOIN is_install i ON a.referbilltype = 1 AND i.installid = a.referbillid "
            "LEFT JOIN rp_repair r ON a.referbilltype = 2 AND r.repairid = a.referbillid "
            "LEFT JOIN ex_express e ON a.referbilltype = 3 AND e.expressid = a.referbillid "
            "LEFT JOIN aa_company k ON k.companyid = COALESCE(s.customerid, i.customerid, r.customerid, e.customerid) "
            "LEFT JOIN aa_brand g ON g.brandid = COALESCE(i.brandid, r.brandid) "
            "LEFT JOIN aa_goodstype t ON t.goodstypeid = COALESCE(i.goodstypeid, r.goodstypeid)",
            Grant::right({ QStringLiteral("2101502"), QStringLiteral("2102002") }), nullptr, {}, {},
            "ac_dispatchdetail" },
    };
}

} // namespace SchemaDeclaration
