#include "AccountTableParts.h"

// Subsidy reconciliations as their entry, edit and query forms read them: the audited subsidised sales whose subsidy
// is still open to claims, the bill heads with the names of what they refer to, and the lines with their sales.

using namespace Qt::Literals::StringLiterals;

namespace SchemaDeclaration {

namespace {
#define VELTRA_SUBSIDY_KIND_NAME(column)                                                                               \
    "CASE " column " WHEN 1 THEN '家电下乡' WHEN 2 THEN '以旧换新' WHEN 3 THEN '节能补贴' END"

// The subsidy that audited returns took back from the sale `sale` names, by the issue lines its lines quote: each
// row of a view looks up the returns of each of its own lines by that line (the lines' index of the kind and the
// line they quote), so that a page of sales reads no other returns, whatever either planner guesses of the returns.
#define VELTRA_RETURNED_SUBSIDY(sale)                                                                                  \
    "coalesce((SELECT sum((SELECT sum(r.subsidy) FROM ss_saledetail r JOIN ss_sale h ON h.saleid = r.saleid "          \
    "WHERE r.referbilltype = 2 AND r.referbillid = q.saledetailid AND h.billstate = 1 AND h.billtype = 1)) "           \
    "FROM ss_saledetail q WHERE q.saleid = " sale "), 0)"

// The audited issues of the subsidy schemes, `state` naming the bill's state.
#define VELTRA_SALE_KIND VELTRA_SUBSIDY_KIND_NAME("a.saletype")
#define VELTRA_SALE_RETURNED VELTRA_RETURNED_SUBSIDY("a.saleid")
#define VELTRA_CLAIMABLE_SALES(state)                                                                                  \
    "SELECT a.saleid, a.billcode, a.billdate, a.saletype, " VELTRA_SALE_KIND ", a.customerid, c.name, c.tablecode, "   \
    "a.linkman, a.phone, a.adr, a.subsidyamt, " VELTRA_SALE_RETURNED " + a.checkamt, a.checkamt, a.departmentid, "     \
    "d.name, a.salesmanid, m.name, a.remark FROM ss_sale a LEFT JOIN aa_company c ON a.customerid = c.companyid "      \
    "LEFT JOIN aa_department d ON a.departmentid = d.departmentid LEFT JOIN aa_staff m ON a.salesmanid = m.staffid "   \
    "WHERE " state " = 1 AND a.billtype = 0 AND a.saletype IN (1, 2, 3)"

// Who reads the balance of a reconciliation's counterparty: the partners' readers and the reconciliation forms.
Grant reconciliationBalanceReaders()
{
    Grant readers = partnerBalanceReaders();
    readers.rights << u"0300502"_s << u"0300602"_s;
    return readers;
}

// The sales a reconciliation may claim from: audited issues of a subsidy scheme. by_baksubsidy holds what returns
// took back and what reconciliations claimed, so that by_shouldsubsidy > by_baksubsidy leaves the sales with
// subsidy still open.
View claimableSalesView()
{
    using enum Kind;
    // Counted from the sales of a scheme kept counted with their subsidy open but for returns: of the sales that
    // audited returns quote, read from the returns with what they took back, each takes its own part (whether it is
    // open with its returns, less whether it was counted without them).
    static const View::KeptCount openSales { "by_shouldsubsidy>by_baksubsidy", "saletype",
        "SELECT (SELECT COALESCE(sum(linecount), 0) FROM ss_opensubsidytotal WHERE saletype = ?) + (SELECT "
        "COALESCE(sum(CASE WHEN s.subsidyamt > t.returned + s.checkamt THEN 1 ELSE 0 END - CASE WHEN s.subsidyamt > "
        "s.checkamt THEN 1 ELSE 0 END), 0) FROM (SELECT q.saleid, sum(r.subsidy) AS returned FROM ss_saledetail r "
        "JOIN ss_sale h ON h.saleid = r.saleid JOIN ss_saledetail q ON q.saledetailid = r.referbillid WHERE "
        "r.referbilltype = 2 AND h.billstate = 1 AND h.billtype = 1 GROUP BY q.saleid) t JOIN ss_sale s ON s.saleid "
        "= t.saleid WHERE s.billstate = 1 AND s.billtype = 0 AND s.saletype = ? AND s.saletype IN (1, 2, 3))" };
    View view { "v_ss_sale_select2",
        {
            { "saleid", Integer, "NOT NULL" },
            { "billcode", Text },
            { "billdate", Date },
            { "saletype", Integer },
            { "by_saletype", Text, "NOT NULL" },
            { "customerid", Integer },
            { "by_customer", Text },
            { "by_customercode", Text },
            { "linkman", Text },
            { "phone", Text },
            { "adr", Text },
            { "by_shouldsubsidy", Amount },
            { "by_baksubsidy", Amount },
            { "checkamt", Amount },
            { "departmentid", Integer },
            { "by_department", Text },
            { "salesmanid", Integer },
            { "by_salesman", Text },
            { "remark", Text },
        },
        VELTRA_CLAIMABLE_SALES("a.billstate"), saleReaders(),
        // SQLite reads the rows of a page by their keys, not every audited bill through the index of the states.
        VELTRA_CLAIMABLE_SALES("+a.billstate"), {}, {}, nullptr, "ss_sale" };
    view.keptCount = &openSales;
    return view;
}

View reconciliationView()
{
    using enum Kind;
    return { "v_ss_checkaccount",
        {
            { "checkaccountid", Integer, "NOT NULL" },
            { "billcode", Text },
            { "billdate", Date },
            { "billstate", Integer },
            { "billtype", Integer },
            { "opid", Integer },
            { "companyid", Integer },
            { "invoiceid", Integer },
            { "invoiceno", Text },
            { "payamt", Amount },
            { "chargetypeid", Integer },
            { "chargedate", Date },
            { "myno", Text },
            { "totalamt", Amount },
            { "departmentid", Integer },
            { "salesmanid", Integer },
            { "printqty", Integer },
            { "empid", Integer },
            { "empdate", DateTime },
            { "remark", Text },
            { "by_billtype", Text },
            { "by_op", Text },
            { "by_company", Text },
            { "by_invoice", Text },
            { "by_chargetype", Text },
            { "by_department", Text },
            { "by_salesman", Text },
            { "by_emp", Text },
            { "by_opcode", Text },
            { "by_companycode", Text },
            { "by_departmentcode", Text },
            { "by_salesmancode", Text },
            { "by_empcode", Text },
            { "by_invoicecode", Text },
            { "by_chargetypecode", Text },
            { "by_balance", Amount },
        },
        "SELECT a.checkaccountid, a.billcode, a.billdate, a.billstate, a.billtype, a.opid, a.companyid, a.invoiceid, "
        "a.invoiceno, a.payamt, a.chargetypeid, a.chargedate, a.myno, a.totalamt, a.departmentid, a.salesmanid, "
        "a.printqty, a.empid, a.empdate, a.remark, " VELTRA_SUBSIDY_KIND_NAME(
            "a.billtype + 1") ", o.name, c.name, i.name, t.name, d.name, m.name, e.name, o.tablecode, c.tablecode, "
                              "d.namecode, "
                              "m.tablecode, e.tablecode, i.namecode, t.namecode, c.balance FROM ss_checkaccount a "
                              "LEFT JOIN aa_staff o ON a.opid = o.staffid LEFT JOIN aa_company c ON a.companyid = "
                              "c.companyid "
                              "LEFT JOIN aa_invoice i ON a.invoiceid = i.invoiceid "
                              "LEFT JOIN aa_chargetype t ON a.chargetypeid = t.chargetypeid "
                              "LEFT JOIN aa_department d ON a.departmentid = d.departmentid "
                              "LEFT JOIN aa_staff m ON a.salesmanid = m.staffid LEFT JOIN aa_staff e ON a.empid = "
                              "e.staffid",
        reconciliationReaders(), nullptr, {}, { { { u"by_balance"_s }, reconciliationBalanceReaders() } },
        "ss_checkaccount" };
}

#define VELTRA_LINE_SALE_KIND VELTRA_SUBSIDY_KIND_NAME("s.saletype")
#define VELTRA_LINE_SALE_RETURNED VELTRA_RETURNED_SUBSIDY("a.saleid")

// The lines with their sales as sold and returned (the claims of other bills are not folded in here).
View reconciliationLinesView()
{
    using enum Kind;
    return { "v_ss_checkaccountdetail",
        {
            { "checkaccountdetailid", Integer, "NOT NULL" },
            { "checkaccountid", Integer },
            { "saleid", Integer },
            { "amt", Amount },
            { "idcard", Text },
            { "changedocno", Text },
            { "remark", Text },
            { "by_billcode", Text },
            { "by_billdate", Date },
            { "by_saletype", Text },
            { "by_customer", Text },
            { "by_linkman", Text },
            { "by_phone", Text },
            { "by_adr", Text },
            { "by_shouldsubsidy", Amount },
            { "by_baksubsidy", Amount },
        },
        "SELECT a.checkaccountdetailid, a.checkaccountid, a.saleid, a.amt, a.idcard, a.changedocno, a.remark, "
        "s.billcode, s.billdate, " VELTRA_LINE_SALE_KIND ", c.name, s.linkman, s.phone, s.adr, "
        "coalesce(s.subsidyamt, 0), " VELTRA_LINE_SALE_RETURNED " FROM ss_checkaccountdetail a "
        "LEFT JOIN ss_sale s ON s.saleid = a.saleid LEFT JOIN aa_company c ON s.customerid = c.companyid",
        reconciliationReaders(), nullptr, {}, {}, "ss_checkaccountdetail" };
}
#undef VELTRA_LINE_SALE_RETURNED
#undef VELTRA_LINE_SALE_KIND
#undef VELTRA_CLAIMABLE_SALES
#undef VELTRA_SALE_RETURNED
#undef VELTRA_SALE_KIND
#undef VELTRA_RETURNED_SUBSIDY
#undef VELTRA_SUBSIDY_KIND_NAME
} // namespace

std::vector<View> subsidyViews()
{
    return { claimableSalesView(), reconciliationView(), reconciliationLinesView() };
}

} // namespace SchemaDeclaration
