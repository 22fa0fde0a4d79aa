#include "AccountTableParts.h"

// The money accounts with what each holds, and account transfers as their query list and editor read them. Both
// follow the account journal (MoneyLedgerTables.cpp), so they come after it.

using namespace Qt::Literals::StringLiterals;

namespace SchemaDeclaration {

std::vector<View> transferMoneyViews()
{
    using enum Kind;
    return {
        // Money accounts with their class and stop mark (结算账户); amount, what the account holds (the sum of its
        // journal rows, kept on the account by the postings), only for the readers of the balances (账户余额查询).
        { "v_aa_chargeaccount",
            {
                { "chargeaccountid", Integer, "NOT NULL" },
                { "name", Text, "NOT NULL", Ordered },
                { "namecode", Text },
                { "typeflag", Integer },
                { "by_typeflag", Text },
                { "useflag", Flag },
                { "by_useflag", Text },
                { "amount", Amount },
            },
            "SELECT a.chargeaccountid, a.name, a.namecode, a.typeflag, CASE a.typeflag WHEN 0 THEN '现金' "
            "WHEN 1 THEN '银行' ELSE '其它' END, a.useflag, CASE WHEN a.useflag <> 0 THEN '√' ELSE '' END, "
            "a.amount, a.name_sortkey FROM aa_chargeaccount a",
            lookupReaders(), nullptr, {}, { { { u"amount"_s }, Grant::right({ u"2001402"_s }) } }, "aa_chargeaccount" },
        { "v_ac_bankmove",
            stockBillHeadColumns({
                { "bankmoveid", Integer, "NOT NULL" },
                { "billcode", Text },
                { "billdate", Date },
                { "billstate", Integer },
                { "outchargeaccountid", Integer },
                { "inchargeaccountid", Integer },
                { "amt", Amount },
                { "docno", Text },
                { "departmentid", Integer },
                { "salesmanid", Integer },
                { "opid", Integer },
                { "printqty", Integer },
                { "empid", Integer },
                { "empdate", DateTime },
                { "remark", Text },
                { "by_outchargeaccount", Text },
                { "by_inchargeaccount", Text },
                { "by_outchargeaccountcode", Text },
                { "by_inchargeaccountcode", Text },
            }),
            "SELECT a.bankmoveid, a.billcode, a.billdate, a.billstate, a.outchargeaccountid, a.inchargeaccountid, "
            "a.amt, a.docno, a.departmentid, a.salesmanid, a.opid, a.printqty, a.empid, a.empdate, a.remark, "
            "o.name, i.name, o.namecode, i.namecode, d.name, m.name, p.name, e.name, d.namecode, m.tablecode, "
            "p.tablecode, e.tablecode FROM ac_bankmove a "
            "LEFT JOIN aa_chargeaccount o ON a.outchargeaccountid = o.chargeaccountid "
            "LEFT JOIN aa_chargeaccount i ON a.inchargeaccountid = i.chargeaccountid "
            "LEFT JOIN aa_department d ON a.departmentid = d.departmentid "
            "LEFT JOIN aa_staff m ON a.salesmanid = m.staffid LEFT JOIN aa_staff p ON a.opid = p.staffid "
            "LEFT JOIN aa_staff e ON a.empid = e.staffid",
            transferReaders(), nullptr, {}, {}, "ac_bankmove" },
    };
}

} // namespace SchemaDeclaration
