#include "AccountTableParts.h"

// What the money reports read: every movement of a money account by an audited bill with its income (收) and
// expense (支) sides, and the lines of the audited other income and expense bills, each with the names of what it
// names.

using namespace Qt::Literals::StringLiterals;

namespace SchemaDeclaration {

namespace {
// 收支日报表, 收支月报表 (and their 收支明细表), 账户流水表, 收入费用汇总表, 收入费用明细表, 收支分布表.
Grant moneyReportReaders()
{
    return Grant::right({ u"2204802"_s, u"2204902"_s, u"2205002"_s, u"2205102"_s, u"2205202"_s, u"2205702"_s });
}

// The names of a bill's department, salesman, maker and auditor (u is the bill's row).
#define VELTRA_MONEY_REPORT_NAMES                                                                                      \
    "LEFT JOIN aa_department d ON d.departmentid = u.departmentid LEFT JOIN aa_staff m ON m.staffid = u.salesmanid "   \
    "LEFT JOIN aa_staff p ON p.staffid = u.opid LEFT JOIN aa_staff e ON e.staffid = u.empid "                          \
    "LEFT JOIN aa_chargeaccount k ON k.chargeaccountid = u.chargeaccountid "                                           \
    "LEFT JOIN aa_chargetype t ON t.chargetypeid = u.chargetypeid LEFT JOIN aa_company c ON c.companyid = u.companyid"
} // namespace

std::vector<View> moneyReportViews()
{
    using enum Kind;
    return {
        // One row per movement of an account: receipts and payments (by_billtyp '0'), other income and expenses
        // ('1'), both sides of a transfer ('2': its in side on 收, its out side on 支). r_ figures are the income
        // side (应收, 优惠, 实收), p_ the expense side (应付, 优惠, 实付); amount is the signed change of the
        // account, as in the accounts' journal.
        { "v_re_ac_money",
            {
                { "by_id", Integer, "NOT NULL" },
                { "by_billtyp", Text, "NOT NULL" },
                { "billtype", Integer },
                { "billstate", Integer },
                { "billcode", Text },
                { "billdate", Date },
                { "empdate", DateTime },
                { "chargeaccountid", Integer },
                { "chargetypeid", Integer },
                { "companyid", Integer },
                { "departmentid", Integer },
                { "salesmanid", Integer },
                { "opid", Integer },
                { "empid", Integer },
                { "docno", Text },
                { "remark", Text },
                { "r_aramt", Amount },
                { "r_discamt", Amount },
                { "r_factamt", Amount },
                { "p_apamt", Amount },
                { "p_discamt", Amount },
                { "p_factamt", Amount },
                { "amount", Amount },
                { "by_billtypename", Text },
                { "by_chargeaccount", Text },
                { "by_chargetype", Text },
                { "by_company", Text },
                { "by_department", Text },
                { "by_salesman", Text },
                { "by_op", Text },
                { "by_emp", Text },
            },
            "SELECT u.billid, u.billtyp, u.billtype, u.billstate, u.billcode, u.billdate, u.empdate, "
            "u.chargeaccountid, u.chargetypeid, u.companyid, u.departmentid, u.salesmanid, u.opid, u.empid, u.docno, "
            "u.remark, u.r_aramt, u.r_discamt, u.r_factamt, u.p_apamt, u.p_discamt, u.p_factamt, "
            "u.r_factamt - u.p_factamt, u.kindname, k.name, t.name, c.name, d.name, m.name, p.name, e.name FROM ("
            "SELECT a.chargeid AS billid, '0' AS billtyp, a.billtype, a.billstate, a.billcode, a.billdate, "
            "a.empdate, a.chargeaccountid, a.chargetypeid, a.companyid, a.departmentid, a.salesmanid, a.opid, "
            "a.empid, a.docno, a.remark, CASE WHEN a.billtype = 0 THEN a.aramt ELSE 0 END AS r_aramt, "
            "CASE WHEN a.billtype = 0 THEN a.discamt ELSE 0 END AS r_discamt, "
            "CASE WHEN a.billtype = 0 THEN a.factaramt ELSE 0 END AS r_factamt, "
            "CASE WHEN a.billtype = 0 THEN 0 ELSE a.apamt END AS p_apamt, "
            "CASE WHEN a.billtype = 0 THEN 0 ELSE a.discamt END AS p_discamt, "
            "CASE WHEN a.billtype = 0 THEN 0 ELSE a.factapamt END AS p_factamt, "
            "CASE WHEN a.billtype = 0 THEN '收款单' ELSE '付款单' END AS kindname FROM ac_charge a "
            "WHERE a.billstate = 1 "
            "UNION ALL SELECT a.cashid, '1', a.billtype, a.billstate, a.billcode, a.billdate, a.empdate, "
            "a.chargeaccountid, a.chargetypeid, a.companyid, a.departmentid, a.salesmanid, a.opid, a.empid, a.docno, "
            "a.remark, CASE WHEN a.billtype = 0 THEN a.amt ELSE 0 END, 0, CASE WHEN a.billtype = 0 THEN a.amt ELSE 0 "
            "END, CASE WHEN a.billtype = 0 THEN 0 ELSE a.amt END, 0, CASE WHEN a.billtype = 0 THEN 0 ELSE a.amt END, "
            "CASE WHEN a.billtype = 0 THEN '其它收入' ELSE '费用开支' END FROM ac_cash a WHERE a.billstate = 1 "
            "UNION ALL SELECT a.bankmoveid, '2', 1, a.billstate, a.billcode, a.billdate, a.empdate, "
            "a.outchargeaccountid, NULL, NULL, a.departmentid, a.salesmanid, a.opid, a.empid, a.docno, a.remark, 0, "
            "0, 0, a.amt, 0, a.amt, '账户转出' FROM ac_bankmove a WHERE a.billstate = 1 "
            "UNION ALL SELECT a.bankmoveid, '2', 0, a.billstate, a.billcode, a.billdate, a.empdate, "
            "a.inchargeaccountid, NULL, NULL, a.departmentid, a.salesmanid, a.opid, a.empid, a.docno, a.remark, "
            "a.amt, 0, a.amt, 0, 0, 0, '账户转入' FROM ac_bankmove a WHERE a.billstate = 1) "
            "u " VELTRA_MONEY_REPORT_NAMES,
            moneyReportReaders() },
        // One row per line of an audited other income (billtype 0) or expense (1) bill: the bill's head, the line's
        // settlement item and amount.
        { "v_re_ac_cashline",
            {
                { "cashid", Integer, "NOT NULL" },
                { "cashdetailid", Integer, "NOT NULL" },
                { "billtype", Integer },
                { "billstate", Integer },
                { "billcode", Text },
                { "billdate", Date },
                { "empdate", DateTime },
                { "chargeaccountid", Integer },
                { "chargetypeid", Integer },
                { "companyid", Integer },
                { "departmentid", Integer },
                { "salesmanid", Integer },
                { "opid", Integer },
                { "empid", Integer },
                { "docno", Text },
                { "remark", Text },
                { "chargeitemid", Integer },
                { "amt", Amount },
                { "by_billtypename", Text },
                { "by_chargeitem", Text },
                { "by_chargeaccount", Text },
                { "by_chargetype", Text },
                { "by_company", Text },
                { "by_department", Text },
                { "by_salesman", Text },
                { "by_op", Text },
                { "by_emp", Text },
            },
            "SELECT u.cashid, l.cashdetailid, u.billtype, u.billstate, u.billcode, u.billdate, u.empdate, "
            "u.chargeaccountid, u.chargetypeid, u.companyid, u.departmentid, u.salesmanid, u.opid, u.empid, u.docno, "
            "u.remark, l.chargeitemid, l.amt, CASE WHEN u.billtype = 0 THEN '其它收入' ELSE '费用开支' END, i.name, "
            "k.name, t.name, c.name, d.name, m.name, p.name, e.name FROM ac_cash u "
            "JOIN ac_cashdetail l ON l.cashid = u.cashid LEFT JOIN aa_chargeitem i ON i.chargeitemid = "
            "l.chargeitemid " VELTRA_MONEY_REPORT_NAMES " WHERE u.billstate = 1",
            moneyReportReaders() },
    };
}

#undef VELTRA_MONEY_REPORT_NAMES

} // namespace SchemaDeclaration
