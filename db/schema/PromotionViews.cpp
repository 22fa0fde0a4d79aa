/*
 * Declares a single read view over pt_promotion that turns the ids stored on a visit into names
 * and codes through left joins. A visit whose result or visitor is not set still appears, with
 * NULL in those columns. Values reach the columns by position, so the list and the SELECT must be
 * changed together.
 */
#include "AccountTableParts.h"

// The promotion visits as their list, their editor and the bulk short message read them.

namespace SchemaDeclaration {

// Reading the view takes the right 2101802 and no column is restricted further, so whoever may
// read a visit also sees its phone and address.
std::vector<View> promotionViews()
{
    using enum Kind;
    // The CASE maps billtype 1 to 拜访日期, for example, while NULL or a number outside 0 to 2 falls
    // to ELSE and gives an empty text. linkman, phone and adr come from the visit row, not from
    // the joined customer, so a later change in aa_company does not show here. Codes come from
    // tablecode for the customer and staff but from namecode for the department, type and result.
    // aa_staff is joined as m for salesmanid and as o for opid.
    return {
        // Each visit with the names and codes of its customer, department, visitor, visit form and result, and the
        // name of the plan rule that made it (单据类别).
        { "v_pt_promotion",
            {
                { "promotionid", Integer, "NOT NULL" },
                { "billcode", Text },
                { "billtype", Integer },
                { "by_billtype", Text },
                { "billstate", Integer },
                { "printqty", Integer },
                { "billdate", Date },
                { "customerid", Integer },
                { "by_customer", Text },
                { "by_customercode", Text },
                { "linkman", Text },
                { "phone", Text },
                { "adr", Text },
                { "departmentid", Integer },
                { "by_department", Text },
                { "by_departmentcode", Text },
                { "salesmanid", Integer },
                { "by_salesman", Text },
                { "by_salesmancode", Text },
                { "enddate", Date },
                { "promotiontypeid", Integer },
                { "by_promotiontype", Text },
                { "by_promotiontypecode", Text },
                { "promotionresultid", Integer },
                { "by_promotionresult", Text },
                { "by_promotionresultcode", Text },
                { "content", Text },
                { "remark", Text },
                { "opid", Integer },
                { "by_op", Text },
            },
            "SELECT a.promotionid, a.billcode, a.billtype, "
            "CASE a.billtype WHEN 0 THEN '拜访周期' WHEN 1 THEN '拜访日期' WHEN 2 THEN '拜访条件' ELSE '' END, "
            "a.billstate, a.printqty, a.billdate, a.customerid, c.name, c.tablecode, a.linkman, a.phone, a.adr, "
            "a.departmentid, d.name, d.namecode, a.salesmanid, m.name, m.tablecode, a.enddate, a.promotiontypeid, "
            "t.name, t.namecode, a.promotionresultid, r.name, r.namecode, a.content, a.remark, a.opid, o.name "
            "FROM pt_promotion a LEFT JOIN aa_company c ON a.customerid = c.companyid "
            "LEFT JOIN aa_department d ON a.departmentid = d.departmentid "
            "LEFT JOIN aa_staff m ON a.salesmanid = m.staffid "
            "LEFT JOIN aa_promotiontype t ON a.promotiontypeid = t.promotiontypeid "
            "LEFT JOIN aa_promotionresult r ON a.promotionresultid = r.promotionresultid "
            "LEFT JOIN aa_staff o ON a.opid = o.staffid",
            Grant::right({ QStringLiteral("2101802") }), nullptr, {}, {}, "pt_promotion" },
    };
}

} // namespace SchemaDeclaration
