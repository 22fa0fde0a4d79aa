#include "AccountTableParts.h"
#include "SchemaDdl.h"

// Subsidy reconciliations as their entry, edit and query forms read them: the audited subsidised sales whose subsidy
// is still open to claims, the bill heads with the names of what they refer to, and the lines with their sales.

using namespace Qt::Literals::StringLiterals;

namespace SchemaDeclaration {

namespace {
#define VELTRA_SUBSIDY_KIND_NAME(column)                                                                               \
    "CASE " column " WHEN 1 THEN '家电下乡' WHEN 2 THEN '以旧换新' WHEN 3 THEN '节能补贴' END"

// The audited issues of the subsidy schemes, `state` naming the bill's state.
#define VELTRA_SALE_KIND VELTRA_SUBSIDY_KIND_NAME("a.saletype")
#define VELTRA_CLAIMABLE_SALES(state)                                                                                  \
    "SELECT a.saleid, a.billcode, a.billdate, a.saletype, " VELTRA_SALE_KIND ", a.customerid, c.name, c.tablecode, "   \
    "a.linkman, a.phone, a.adr, a.subsidyamt, a.returnsubsidy + a.checkamt, a.checkamt, a.departmentid, "              \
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
    // Counted from the sales of each scheme kept counted with their subsidy open.
    view.keptCounts = { { "by_shouldsubsidy>by_baksubsidy", "saletype",
        "SELECT COALESCE(sum(linecount), 0) FROM ss_opensubsidytotal WHERE saletype = ?" } };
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
        "coalesce(s.subsidyamt, 0), coalesce(s.returnsubsidy, 0) FROM ss_checkaccountdetail a "
        "LEFT JOIN ss_sale s ON s.saleid = a.saleid LEFT JOIN aa_company c ON s.customerid = c.companyid",
        reconciliationReaders(), nullptr, {}, {}, "ss_checkaccountdetail" };
}
#undef VELTRA_LINE_SALE_KIND
#undef VELTRA_CLAIMABLE_SALES
#undef VELTRA_SALE_KIND
#undef VELTRA_SUBSIDY_KIND_NAME
} // namespace

// The subsidy that audited returns took back from each sale (ss_sale.returnsubsidy), kept by the database as lines
// and bills are written: a return line quoting a line of the sale (referbilltype 2) counts while its return is
// audited. Every write that may change it writes the sales it touches again, each only where its sum changed.
namespace {
// The sales that `sales` (a select of their keys) names written again where their sum changed. PostgreSQL sums only
// those sales, from them.
QString rewritten(const QString &sales, SqlDialect dialect)
{
    if (dialect == SqlDialect::PostgreSQL)
        return u"UPDATE ss_sale SET returnsubsidy = t.returned FROM (SELECT c.saleid, %1 AS returned FROM (SELECT "
               "DISTINCT saleid FROM (%2) k) c) t WHERE ss_sale.saleid = t.saleid AND ss_sale.returnsubsidy IS "
               "DISTINCT FROM t.returned"_s.arg(QStringLiteral(VELTRA_RETURNED_SUBSIDY("c.saleid")), sales);
    const QString sum = QStringLiteral(VELTRA_RETURNED_SUBSIDY("ss_sale.saleid"));
    return u"UPDATE ss_sale SET returnsubsidy = %1 WHERE saleid IN (%2) AND returnsubsidy IS NOT %1"_s.arg(sum, sales);
}

// Of lines `rows` written: the sales of the lines they quote as return lines, and their own sales where returns quote
// them.
QString salesOfLines(const QString &rows)
{
    return u"SELECT q.saleid FROM %1 x JOIN ss_saledetail q ON q.saledetailid = x.referbillid WHERE "
           "x.referbilltype = 2 UNION ALL SELECT x.saleid FROM %1 x WHERE EXISTS (SELECT 1 FROM ss_saledetail r WHERE "
           "r.referbilltype = 2 AND r.referbillid = x.saledetailid)"_s.arg(rows);
}

// Of bills `rows` written: the sales their return lines quote.
QString salesOfBills(const QString &rows)
{
    return u"SELECT q.saleid FROM %1 x JOIN ss_saledetail r ON r.saleid = x.saleid JOIN ss_saledetail q ON "
           "q.saledetailid = r.referbillid WHERE r.referbilltype = 2"_s.arg(rows);
}
} // namespace

QStringList returnedSubsidyTriggers(SqlDialect dialect)
{
    return SchemaDdl::rowWriteTriggers(
               u"ss_saledetail"_s, u"saledetailid, saleid, subsidy, referbilltype, referbillid"_s, u"returned"_s,
               [dialect](const QString &rows) { return rewritten(salesOfLines(rows), dialect); }, dialect)
        + SchemaDdl::rowWriteTriggers(
            u"ss_sale"_s, u"saleid, billstate, billtype"_s, u"returned"_s,
            [dialect](const QString &rows) { return rewritten(salesOfBills(rows), dialect); }, dialect);
}

std::vector<View> subsidyViews()
{
    return { claimableSalesView(), reconciliationView(), reconciliationLinesView() };
}

} // namespace SchemaDeclaration
