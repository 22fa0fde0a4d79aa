#include "AccountTableParts.h"

using namespace Qt::Literals::StringLiterals;

// The views of the customer forms: the customer list that the directory, the pickers and the editor read, and a
// customer's bills by kind for the history. The bill views carry what the history shows; the bill forms add their
// own columns when they are built, and columns of what is not kept yet read as empty texts or 0.

namespace SchemaDeclaration {

namespace {
using enum Kind;

// The names a bill refers to: its department and its salesman (and, for sales, its shop).
#define VELTRA_BILL_NAMES                                                                                              \
    "LEFT JOIN aa_department d ON a.departmentid = d.departmentid LEFT JOIN aa_staff m ON a.salesmanid = m.staffid"
} // namespace

std::vector<View> customerViews()
{
    return {
        // A customer with the names of what it refers to, its salesman's department, its category's level code
        // (category filters) and its accumulated points.
        { "v_aa_customerlist",
            {
                { "companyid", Integer, "NOT NULL" },
                { "tablecode", Text, nullptr, Searched },
                { "name", Text, "NOT NULL", Searched },
                { "namecode", Text, nullptr, Searched },
                { "customertypeid", Integer },
                { "by_customertype", Text },
                { "levelcode", Text },
                { "salesmanid", Integer },
                { "by_salesman", Text },
                { "by_departmentid", Integer },
                { "by_department", Text },
                { "areaid", Integer },
                { "by_area", Text },
                { "linkman", Text, nullptr, Searched },
                { "birthday", Date },
                { "phone", Text, nullptr, Searched },
                { "adr", Text, nullptr, Searched },
                { "zip", Text },
                { "url", Text },
                { "e_mail", Text },
                { "qq", Text },
                { "creditamt", Amount },
                { "creditdays", Integer },
                { "ar", Amount },
                { "ap", Amount },
                { "balance", Amount },
                { "by_integral", Amount },
                { "remark", Text },
                { "userdef1", Text },
                { "userdef2", Text },
                { "userdef3", Text },
                { "userdef4", Text },
                { "userdef5", Text },
                { "startdate", Date },
                { "updatetime", DateTime },
                { "updateopid", Integer },
                { "by_updateop", Text },
                { "customer", Flag, nullptr, Posted },
                { "provider", Flag, nullptr, Posted },
                { "shop", Flag, nullptr, Posted },
                { "express", Flag, nullptr, Posted },
                { "memberflag", Flag, nullptr, Posted },
                { "visit", Flag },
                { "useflag", Flag, nullptr, Posted },
                { "pt_flag", Flag },
                { "pt_type", Integer },
                { "pt_start1", Date },
                { "pt_start2", Date },
                { "pt_start3", Date },
                { "pt_days", Integer },
                { "pt_date", Integer },
                { "pt_saledays", Integer },
                { "pt_remark", Text },
            },
            "SELECT a.companyid, a.tablecode, a.name, a.namecode, a.customertypeid, t.name, t.levelcode, "
            "a.salesmanid, s.name, s.departmentid, d.name, a.areaid, r.name, a.linkman, a.birthday, a.phone, a.adr, "
            "a.zip, a.url, a.e_mail, a.qq, a.creditamt, a.creditdays, a.ar, a.ap, a.balance, "
            "COALESCE((SELECT SUM(i.qty) FROM ss_integraldetail i WHERE i.customerid = a.companyid), 0), a.remark, "
            "a.userdef1, a.userdef2, a.userdef3, a.userdef4, a.userdef5, a.startdate, a.updatetime, a.updateopid, "
            "u.name, a.customer, a.provider, a.shop, a.express, a.memberflag, a.visit, a.useflag, a.pt_flag, "
            "a.pt_type, a.pt_start1, a.pt_start2, a.pt_start3, a.pt_days, a.pt_date, a.pt_saledays, a.pt_remark "
            "FROM aa_company a LEFT JOIN aa_customertype t ON a.customertypeid = t.customertypeid "
            "LEFT JOIN aa_staff s ON a.salesmanid = s.staffid "
            "LEFT JOIN aa_department d ON s.departmentid = d.departmentid "
            "LEFT JOIN aa_area r ON a.areaid = r.areaid LEFT JOIN aa_staff u ON a.updateopid = u.staffid",
            lookupReaders(), nullptr, {}, { { { u"ar"_s, u"ap"_s, u"balance"_s }, partnerBalanceReaders() } },
            "aa_company" },

        // A customer's history, one view per kind of bill.
        // Sales orders: v_ss_order is the order lists' (SalesViews.cpp).
        // Sales bills: v_ss_sale is the sales lists' (SalesViews.cpp).
        // The work orders' views, v_is_install and v_rp_repair, are the work-order lists' (WorkOrderViews.cpp).
        // Tasks, as the customer history and the task lists read them: the names and codes of what they refer to
        // and their state's name; billtype is always 0.
        { "v_oa_jobdetail",
            {
                { "jobdetailid", Integer, "NOT NULL" },
                { "customerid", Integer },
                { "by_jobtype", Text },
                { "by_billstate", Text },
                { "title", Text },
                { "content", Text },
                { "result", Text },
                { "by_department", Text },
                { "by_salesman", Text },
                { "billcode", Text },
                { "remark", Text },
                { "billtype", Integer },
                { "billdate", Date },
                { "billstate", Integer },
                { "jobtypeid", Integer },
                { "linkman", Text },
                { "phone", Text, nullptr, Searched },
                { "adr", Text },
                { "timelimit", Amount },
                { "departmentid", Integer },
                { "salesmanid", Integer },
                { "opid", Integer },
                { "empid", Integer },
                { "empdate", DateTime },
                { "by_op", Text },
                { "by_opcode", Text },
                { "by_jobtypecode", Text },
                { "by_customer", Text },
                { "by_customercode", Text },
                { "by_departmentcode", Text },
                { "by_salesmancode", Text },
                { "by_emp", Text },
                { "by_empcode", Text },
            },
            "SELECT a.jobdetailid, a.customerid, t.name, "
            "CASE a.billstate WHEN 0 THEN '处理中' WHEN 1 THEN '待审核' ELSE '已结束' END, a.title, a.content, "
            "a.result, d.name, m.name, a.billcode, a.remark, 0, a.billdate, a.billstate, a.jobtypeid, a.linkman, "
            "a.phone, a.adr, a.timelimit, a.departmentid, a.salesmanid, a.opid, a.empid, a.empdate, o.name, "
            "o.tablecode, t.namecode, c.name, c.tablecode, d.namecode, m.tablecode, e.name, e.tablecode "
            "FROM oa_jobdetail a " VELTRA_BILL_NAMES " LEFT JOIN aa_jobtype t ON a.jobtypeid = t.jobtypeid "
            "LEFT JOIN aa_company c ON a.customerid = c.companyid LEFT JOIN aa_staff o ON a.opid = o.staffid "
            "LEFT JOIN aa_staff e ON a.empid = e.staffid",
            taskReaders(), nullptr, {}, {}, "oa_jobdetail" },
    };
}

#undef VELTRA_BILL_NAMES

} // namespace SchemaDeclaration
