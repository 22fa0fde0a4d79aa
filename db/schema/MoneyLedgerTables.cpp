#include "AccountTableParts.h"

// The open items of partners, the partner totals they keep and the money accounts' movements. Written only by the
// posting procedures; the generic row methods read them.

using namespace Qt::Literals::StringLiterals;

namespace SchemaDeclaration {

std::vector<Table> moneyLedgerTables()
{
    using enum Kind;
    return {
        // Open items: what a partner owes us (billtype 0) or we owe him (1), one per source bill and kind
        // (chargetype, the kind +100 on the payable side), with the part settled so far (referamt). The
        // postings write them; an operator may only move the reminder date or change the remark of one.
        { "ac_counteract",
            {
                { "counteractid", Key },
                { "companyid", Integer, "NOT NULL REFERENCES aa_company (companyid)" },
                { "billtype", Integer, "NOT NULL DEFAULT 0" },
                { "chargetype", Integer, "NOT NULL DEFAULT 0" },
                { "referbillid", Integer, "NOT NULL DEFAULT 0" },
                { "billcode", Text },
                { "billdate", Date },
                { "departmentid", Integer },
                { "opid", Integer, "NOT NULL DEFAULT 0" },
                { "totalamt", Amount, "NOT NULL DEFAULT 0" },
                { "referamt", Amount, "NOT NULL DEFAULT 0" },
                { "warndate", Date },
                { "remark", Text },
            },
            // The ageing reads each partner's open items in this order, from the index alone; the due reminders
            // read the open items falling due, scattered among the others, from theirs.
            { { "chargetype, referbillid", true }, { "companyid, billtype, billdate, totalamt, referamt" },
                { .columns = "billtype, warndate",
                    .where = "totalamt <> referamt",
                    .include = "counteractid, companyid, chargetype, referbillid, billcode, billdate, departmentid, "
                               "opid, totalamt, referamt, remark" } },
            nullptr,
            { .read = partnerBalanceReaders(),
                .update = Grant::right({ u"2001304"_s }),
                .serverColumns = { u"counteractid"_s, u"companyid"_s, u"billtype"_s, u"chargetype"_s, u"referbillid"_s,
                    u"billcode"_s, u"billdate"_s, u"departmentid"_s, u"opid"_s, u"totalamt"_s, u"referamt"_s },
                .updatesOneRow = true } },
    };
}

std::vector<View> moneyLedgerViews()
{
    using enum Kind;
    // Items not settled in full, with what is still open and the names of their kind, department and maker.
    const View openItems { "v_ac_counteract",
        {
            { "counteractid", Integer, "NOT NULL" },
            { "companyid", Integer, "NOT NULL" },
            { "billtype", Integer, "NOT NULL" },
            { "chargetype", Integer, "NOT NULL" },
            { "referbillid", Integer, "NOT NULL" },
            { "by_billtype", Text },
            { "billcode", Text },
            { "billdate", Date },
            { "departmentid", Integer },
            { "by_department", Text },
            { "opid", Integer },
            { "by_op", Text },
            { "by_opcode", Text },
            { "by_company", Text },
            { "totalamt", Amount, "NOT NULL" },
            { "referamt", Amount, "NOT NULL" },
            { "by_shouldamt", Amount, "NOT NULL" },
            { "warndate", Date },
            { "remark", Text },
        },
        "SELECT a.counteractid, a.companyid, a.billtype, a.chargetype, a.referbillid, " VELTRA_OPEN_ITEM_KIND_NAME ", "
        "a.billcode, a.billdate, a.departmentid, b.name, a.opid, c.name, c.tablecode, d.name, "
        "a.totalamt, a.referamt, a.totalamt - a.referamt, a.warndate, a.remark "
        "FROM ac_counteract a LEFT JOIN aa_department b ON a.departmentid = b.departmentid "
        "LEFT JOIN aa_staff c ON a.opid = c.staffid LEFT JOIN aa_company d ON a.companyid = d.companyid "
        "WHERE a.totalamt <> a.referamt",
        partnerBalanceReaders() };
    // The due reminders read the same open items.
    View dueReminders = openItems;
    dueReminders.name = "v_tx_counteract";
    // The due reminders show on every desk; holding 查看应收款提醒 hides the receivables there (billtype 0),
    // 查看应付款提醒 the payables (1), unless a form of open items shows them to him.
    dueReminders.read = Grant::anyone();
    dueReminders.rows = { .kindColumn = u"billtype"_s,
        .kinds = { { 0, Grant::unrestricted({ u"2401302"_s }, partnerBalanceReaders().rights) },
            { 1, Grant::unrestricted({ u"2401402"_s }, partnerBalanceReaders().rights) } } };
    return {
        openItems,
        dueReminders,
        // The money accounts' journal: one signed row per movement of an audited receipt or payment (by_billtyp
        // '0'), income or expense ('1') and transfer ('2': out of one account and into the other). An account's
        // balance is the sum of its rows.
        { "v_ac_accountflow",
            {
                { "chargeaccountid", Integer },
                { "amount", Amount },
                { "by_billtyp", Text, "NOT NULL" },
                { "billtype", Integer },
                { "billid", Integer, "NOT NULL" },
                { "billcode", Text },
                { "billdate", Date },
                { "empdate", DateTime },
                { "chargetypeid", Integer },
                { "departmentid", Integer },
                { "salesmanid", Integer },
                { "opid", Integer },
                { "empid", Integer },
                { "docno", Text },
            },
            "SELECT a.chargeaccountid, CASE WHEN a.billtype = 0 THEN a.factaramt ELSE 0 - a.factapamt END, '0', "
            "a.billtype, a.chargeid, a.billcode, a.billdate, a.empdate, a.chargetypeid, a.departmentid, "
            "a.salesmanid, a.opid, a.empid, a.docno FROM ac_charge a WHERE a.billstate = 1 "
            "UNION ALL SELECT a.chargeaccountid, CASE WHEN a.billtype = 0 THEN a.amt ELSE 0 - a.amt END, '1', "
            "a.billtype, a.cashid, a.billcode, a.billdate, a.empdate, a.chargetypeid, a.departmentid, a.salesmanid, "
            "a.opid, a.empid, a.docno FROM ac_cash a WHERE a.billstate = 1 "
            "UNION ALL SELECT a.outchargeaccountid, 0 - a.amt, '2', 0, a.bankmoveid, a.billcode, a.billdate, "
            "a.empdate, NULL, a.departmentid, a.salesmanid, a.opid, a.empid, a.docno "
            "FROM ac_bankmove a WHERE a.billstate = 1 "
            "UNION ALL SELECT a.inchargeaccountid, a.amt, '2', 1, a.bankmoveid, a.billcode, a.billdate, a.empdate, "
            "NULL, a.departmentid, a.salesmanid, a.opid, a.empid, a.docno FROM ac_bankmove a WHERE a.billstate = 1",
            // 账户余额查询, 收支日报表, 收支月报表, 账户流水表.
            Grant::right({ u"2001402"_s, u"2204802"_s, u"2204902"_s, u"2205002"_s }) },
    };
}

} // namespace SchemaDeclaration
