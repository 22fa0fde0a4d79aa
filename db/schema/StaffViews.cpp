/*
 * Builds, as plain data, the declarations of six read views over the staff tables; no SQL runs
 * here. Each entry sets a view's name beside its typed columns, the SELECT that fills them and the
 * grant that says who may read it. One view gives a row for each member, and the other five give
 * rows that carry a staffid, so a reader can pick out one member's list by that key. The views
 * share no state and none selects from another, so their order in the list carries no dependency
 * between them.
 */
#include "AccountTableParts.h"

using namespace Qt::Literals::StringLiterals;

// The staff directory, the staff editor's record and the five lists of what a member may use, with the names
// the lists show.

namespace SchemaDeclaration {

using enum Kind;

// Columns and SELECT items match by place, since computed and joined items have no aliases: in
// v_aa_stafflist the 40th item, the CASE on a.sex, fills the 40th column, by_sex. Add, drop or
// move a column in both lists together, or later values land under the wrong names. That SELECT
// then runs two items past its 46 columns: the sort keys of tablecode and name, the two columns
// marked Ordered, in the same order. Neighbouring string literals join with nothing between them,
// so each piece needs its closing space.
std::vector<View> staffViews()
{
    // LEFT JOINs keep a row whose reference is null or matches nothing: a member without a shop
    // stays in the directory with by_shop null, where an inner join would drop him. Shop names
    // come from aa_company, matched on companyid. CASE labels are never null, because ELSE also
    // takes null: an unset sex reads 未知, and a staffstore row with no matching store has a null
    // by_store but still reads 良品 and 公司库. Price rows need no join, as they hold pricename
    // themselves. The three rights that guard the directory's six listed columns also guard the
    // whole of v_aa_staffauthority; the other views use lookupReaders().
    return {
        // Every member with the names of his department, grade, shop, payment method and invoice kind; never the
        // password. Personal particulars and pay are read as the staff table's are.
        { "v_aa_stafflist",
            {
                { "staffid", Integer, "NOT NULL" },
                { "tablecode", Text, nullptr, Ordered },
                { "name", Text, "NOT NULL", Ordered },
                { "namecode", Text },
                { "birthday", Date },
                { "sex", Integer },
                { "place", Text },
                { "education", Text },
                { "professional", Text },
                { "school", Text },
                { "job", Text },
                { "idcard", Text },
                { "phone", Text },
                { "adr", Text },
                { "zip", Text },
                { "e_mail", Text },
                { "remark", Text },
                { "dispatchgradeid", Integer },
                { "departmentid", Integer },
                { "entrydate", Date },
                { "leavedate", Date },
                { "salaryaccount", Text },
                { "absepay", Amount },
                { "subsidy", Amount },
                { "lowdisc1", Float },
                { "shopid", Integer },
                { "chargetypeid", Integer },
                { "invoiceid", Integer },
                { "technician", Flag },
                { "salesman", Flag },
                { "qc", Flag },
                { "visit", Flag },
                { "express", Flag },
                { "useflag", Flag },
                { "loginflag", Flag },
                { "rpformula", Text },
                { "isformula", Text },
                { "ssformula", Text },
                { "exformula", Text },
                { "by_sex", Text },
                { "by_department", Text },
                { "by_departmentcode", Text },
                { "by_dispatchgrade", Text },
                { "by_shop", Text },
                { "by_chargetype", Text },
                { "by_invoice", Text },
            },
            "SELECT a.staffid, a.tablecode, a.name, a.namecode, a.birthday, a.sex, a.place, a.education, "
            "a.professional, a.school, a.job, a.idcard, a.phone, a.adr, a.zip, a.e_mail, a.remark, a.dispatchgradeid, "
            "a.departmentid, a.entrydate, a.leavedate, a.salaryaccount, a.absepay, a.subsidy, a.lowdisc1, a.shopid, "
            "a.chargetypeid, a.invoiceid, a.technician, a.salesman, a.qc, a.visit, a.express, a.useflag, "
            "a.loginflag, a.rpformula, a.isformula, a.ssformula, a.exformula, "
            "CASE a.sex WHEN 0 THEN '男' WHEN 1 THEN '女' ELSE '未知' END, b.name, b.namecode, g.name, s.name, "
            "c.name, i.name, a.tablecode_sortkey, a.name_sortkey "
            "FROM aa_staff a LEFT JOIN aa_department b ON a.departmentid = b.departmentid "
            "LEFT JOIN aa_dispatchgrade g ON a.dispatchgradeid = g.dispatchgradeid "
            "LEFT JOIN aa_company s ON a.shopid = s.companyid "
            "LEFT JOIN aa_chargetype c ON a.chargetypeid = c.chargetypeid "
            "LEFT JOIN aa_invoice i ON a.invoiceid = i.invoiceid",
            lookupReaders(), nullptr, {},
            { { { u"birthday"_s, u"idcard"_s, u"adr"_s, u"salaryaccount"_s, u"absepay"_s, u"subsidy"_s },
                Grant::right({ u"0100402"_s, u"0100403"_s, u"0100404"_s }) } },
            "aa_staff" },
        { "v_aa_staffauthority",
            {
                { "staffauthorityid", Integer, "NOT NULL" },
                { "staffid", Integer },
                { "authorityid", Integer },
                { "by_authority", Text },
            },
            "SELECT a.staffauthorityid, a.staffid, a.authorityid, b.name "
            "FROM aa_staffauthority a LEFT JOIN xt_authority b ON a.authorityid = b.authorityid",
            Grant::right({ u"0100402"_s, u"0100403"_s, u"0100404"_s }) },
        { "v_aa_staffstore",
            {
                { "staffstoreid", Integer, "NOT NULL" },
                { "staffid", Integer },
                { "storeid", Integer },
                { "defaultflag", Flag },
                { "by_store", Text },
                { "by_typeflag1", Text },
                { "by_typeflag2", Text },
            },
            "SELECT a.staffstoreid, a.staffid, a.storeid, a.defaultflag, b.name, "
            "CASE b.typeflag1 WHEN 1 THEN '废品' ELSE '良品' END, CASE b.typeflag2 WHEN 1 THEN '员工库' ELSE '公司库' "
            "END "
            "FROM aa_staffstore a LEFT JOIN aa_store b ON a.storeid = b.storeid",
            lookupReaders() },
        { "v_aa_staffprice",
            {
                { "staffpriceid", Integer, "NOT NULL" },
                { "staffid", Integer },
                { "pricename", Text },
                { "defaultflag", Flag },
            },
            "SELECT a.staffpriceid, a.staffid, a.pricename, a.defaultflag FROM aa_staffprice a", lookupReaders() },
        { "v_aa_staffdepartment",
            {
                { "staffdepartmentid", Integer, "NOT NULL" },
                { "staffid", Integer },
                { "departmentid", Integer },
                { "by_department", Text },
            },
            "SELECT a.staffdepartmentid, a.staffid, a.departmentid, b.name "
            "FROM aa_staffdepartment a LEFT JOIN aa_department b ON a.departmentid = b.departmentid",
            lookupReaders() },
        { "v_aa_staffbrand",
            {
                { "staffbrandid", Integer, "NOT NULL" },
                { "staffid", Integer },
                { "brandid", Integer },
                { "by_brand", Text },
            },
            "SELECT a.staffbrandid, a.staffid, a.brandid, b.name "
            "FROM aa_staffbrand a LEFT JOIN aa_brand b ON a.brandid = b.brandid",
            lookupReaders() },
    };
}

} // namespace SchemaDeclaration
