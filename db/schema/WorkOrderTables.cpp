#include "AccountTableParts.h"

#include <array>

using namespace Qt::Literals::StringLiterals;

// Installation and repair work orders with their details and settlement batches.

namespace SchemaDeclaration {

// The work orders an operator reads: those of the departments he is limited to (when he is), and, while he holds
// the restriction 查看其他业务员业务 (2400102) or 查看其他技术员业务 (2400202), those he is the salesman or a
// technician of.
RowScope workOrderScope(const char *key)
{
    const QString id = QString::fromLatin1(key);
    return { .limits = {
                 { u"2400102"_s, u"salesmanid"_s },
                 { u"2400202"_s, id, u"ir_techniciandetail"_s, id, u"technicianid"_s },
                 { QString(), u"departmentid"_s, u"aa_staffdepartment"_s, u"departmentid"_s, u"staffid"_s },
             } };
}

namespace {
using enum Kind;

// The head of an installation or repair work order: the columns both kinds share, then the kind's own. Work
// orders are written only through their own procedures (registration, editor, state moves, settlement): the
// generic row methods read them and write nothing. `stateKey` ("billstate, <key>"): the index of the lists of one
// state, newest first, which walks to any of their pages in order; the service reports read the closed orders of a
// period by their bill or audit date. A search of the lists by a customer's, brand's or
// category's name reads the orders of the ones it finds by their indexes.
// `keyed`: the indexes of the customer, the brand and the category, each followed by the order's key, so that the
// orders of one of them are read newest first, and their keys counted, from the index alone.
Table workOrder(
    const char *name, const char *key, const char *stateKey, std::array<const char *, 3> keyed, std::vector<Column> own)
{
    Table table { name,
        {
            { key, Key },
            { "billcode", Text, nullptr, Searched },
            { "billdate", DateTime },
            { "billstate", Integer, "NOT NULL DEFAULT 0" }, // 0 调度, 1 结算, 2 审核, 3 结束
            { "billtype", Integer, "NOT NULL DEFAULT 0" },
            { "customerid", Integer },
            { "opid", Integer },
            { "linkman", Text, nullptr, Searched },
            { "phone", Text, nullptr, Searched },
            { "adr", Text, nullptr, Searched },
            { "startordertime", DateTime },
            { "endordertime", DateTime },
            { "sourceid", Integer },
            { "priorityid", Integer },
            { "departmentid", Integer },
            { "salesmanid", Integer },
            { "remark", Text, nullptr, Searched },
            { "brandid", Integer },
            { "goodstypeid", Integer },
            { "goodsid", Integer },
            { "goodsmodal", Text, nullptr, Searched },
            { "sn1", Text, nullptr, Searched },
            { "sn2", Text, nullptr, Searched },
            { "shopid", Integer },
            { "shopno", Text },
            { "buydate", Date },
            { "buyinvoiceno", Text },
            { "producedate", Date },
            { "installdate", Date },
            { "referbilltype", Integer, "NOT NULL DEFAULT 0" },
            { "referbillid", Integer, "NOT NULL DEFAULT 0" },
            { "providerid", Integer },
            { "road", Amount, "NOT NULL DEFAULT 0" },
            { "infoid", Integer },
            { "serviceplanid", Integer },
            { "serviceplanremark", Text },
            { "timelimit", Amount, "NOT NULL DEFAULT 0" },
            { "performancepoint", Amount, "NOT NULL DEFAULT 0" },
            { "othercostamt", Amount, "NOT NULL DEFAULT 0" },
            { "startdate", DateTime },
            { "enddate", DateTime },
            { "needvisit", Flag },
            { "visited", Flag },
            { "qced", Flag },
            { "qcremark", Text },
            { "deliveryed", Flag },
            { "deliveryremark", Text },
            { "deliveryno", Text },
            { "batchchargeid", Integer, "NOT NULL DEFAULT 0" },
            { "c_chargeflag", Flag },
            { "c_totalamt", Amount, "NOT NULL DEFAULT 0" },
            { "c_serviceamt", Amount, "NOT NULL DEFAULT 0" },
            { "c_goodsamt", Amount, "NOT NULL DEFAULT 0" },
            { "c_otheramt", Amount, "NOT NULL DEFAULT 0" },
            { "c_payamt", Amount, "NOT NULL DEFAULT 0" },
            { "c_discamt", Amount, "NOT NULL DEFAULT 0" },
            { "c_invoiceid", Integer },
            { "c_invoiceno", Text },
            { "c_chargetypeid", Integer },
            { "c_chargedate", Date },
            { "p_chargeflag", Flag },
            { "p_totalamt", Amount, "NOT NULL DEFAULT 0" },
            { "p_serviceamt", Amount, "NOT NULL DEFAULT 0" },
            { "p_goodsamt", Amount, "NOT NULL DEFAULT 0" },
            { "p_otheramt", Amount, "NOT NULL DEFAULT 0" },
            { "p_roadsubsidyamt", Amount, "NOT NULL DEFAULT 0" },
            { "p_carfareamt", Amount, "NOT NULL DEFAULT 0" },
            { "p_discamt", Amount, "NOT NULL DEFAULT 0" },
            { "p_chargedate", Date },
            { "i_chargeflag", Flag },
            { "i_totalamt", Amount, "NOT NULL DEFAULT 0" },
            { "i_chargedate", Date },
            { "goodscostamt", Amount, "NOT NULL DEFAULT 0" },
            { "profitamt", Amount, "NOT NULL DEFAULT 0" },
            { "empid", Integer },
            { "empdate", DateTime },
        },
        // billdate alone: 今日工单 reads a day's orders of both kinds by it.
        { { "billcode" }, { "billstate, billdate" }, { "billstate, empdate" }, { "billdate" }, { stateKey },
            { "billstate, startordertime" }, { "billstate, endordertime" }, { "batchchargeid" }, { keyed[0] },
            { keyed[1] }, { keyed[2] }, { .columns = "billdate", .byDay = true } },
        nullptr,
        { .read = qstrcmp(name, "is_install") == 0 ? installReaders() : repairReaders(),
            .rows = workOrderScope(key) } };
    table.columns.insert(table.columns.end(), own.begin(), own.end());
    // The lists open on the orders of a state, or of every state, with their count.
    table.countedBy = "billstate";
    return table;
}

// A detail table of the work orders: each row belongs to one installation or one repair order.
Table workOrderDetail(const char *name, const char *key, std::vector<Column> more, std::vector<Index> indexes = {})
{
    Table table { name,
        {
            { key, Key },
            { "installid", Integer, "REFERENCES is_install (installid) ON DELETE CASCADE" },
            { "repairid", Integer, "REFERENCES rp_repair (repairid) ON DELETE CASCADE" },
        },
        { { "installid" }, { "repairid" } }, nullptr, { .read = workOrderLineReaders() } };
    table.columns.insert(table.columns.end(), more.begin(), more.end());
    table.indexes.insert(table.indexes.end(), indexes.begin(), indexes.end());
    return table;
}

} // namespace

// The work orders, their details and settlement batches.
std::vector<Table> workOrderTables()
{
    // The installation bills quoting a sales line are counted by it (ss_saledetail.installbills).
    Table install = workOrder("is_install", "installid", "billstate, installid",
        { "customerid, installid", "brandid, installid", "goodstypeid, installid" },
        {
            { "installmodeid", Integer },
            { "installcontent", Text },
        });
    install.indexes.push_back({ "referbillid" });
    return {
        std::move(install),
        workOrder("rp_repair", "repairid", "billstate, repairid",
            { "customerid, repairid", "brandid, repairid", "goodstypeid, repairid" },
            {
                { "repairmodeid", Integer },
                { "trouble", Text, nullptr, Searched },
                { "checktrouble", Text },
                { "repairmeasure", Text },
                { "repairenddate", Date },
                { "repairendremark", Text },
                { "backamt", Amount, "NOT NULL DEFAULT 0" },
                { "needqc", Flag },
                { "needdelivery", Flag },
                { "repeatrepair", Flag },
                { "strongcharge", Flag },
            }),
        // 今日工单 finds a technician's orders through the index of his lines.
        workOrderDetail("ir_techniciandetail", "techniciandetailid", { { "technicianid", Integer, "NOT NULL" } },
            { { "technicianid" } }),
        workOrderDetail("ir_servicedetail", "servicedetailid",
            {
                { "serviceid", Integer }, { "oldamt", Amount, "NOT NULL DEFAULT 0" }, { "disc", Amount },
                { "newamt", Amount, "NOT NULL DEFAULT 0" }, { "remark", Text },
                { "chargeflag", Integer, "NOT NULL DEFAULT 0" }, // 0 保外, 1 保内, other 免费
            }),
        workOrderDetail("ir_goodsdetail", "goodsdetailid",
            {
                { "goodstoreid", Integer },
                { "goodsid", Integer },
                { "qty", Amount, "NOT NULL DEFAULT 0" },
                { "oldprice", Amount, "NOT NULL DEFAULT 0" },
                { "disc", Amount },
                { "newprice", Amount, "NOT NULL DEFAULT 0" },
                { "amt", Amount, "NOT NULL DEFAULT 0" },
                { "remark", Text },
                { "costprice", Amount, "NOT NULL DEFAULT 0" },
                { "chargeflag", Integer, "NOT NULL DEFAULT 0" },
                { "outbuy", Flag },
                { "wastestoreid", Integer },
                // The cost the line left its store at; null while it is not posted.
                { "postcost", Amount },
            },
            // The parts that open work orders hold back are looked up by goods.
            { { "goodsid" } }),
        workOrderDetail("ir_worklogdetail", "worklogdetailid",
            {
                { "billdate", Date },
                { "staffid", Integer },
                { "content", Text },
                { "starttime", DateTime },
                { "endtime", DateTime },
                { "remark", Text },
            },
            // The work-log reports read the lines of a period of work days.
            { { "billdate" } }),
        // Out-of-warranty settlement batches: the work orders of one customer settled together carry the batch's
        // key in batchchargeid. kind 0 installation, 1 repair; settled 1 once the batch's settlement ran.
        { "ir_batchcharge",
            {
                { "batchchargeid", Key },
                { "billdate", DateTime },
                { "opid", Integer },
                { "kind", Integer, "NOT NULL DEFAULT 0" },
                { "settled", Flag },
            },
            // Read by the settlement procedures only.
            {}, nullptr, { .read = Grant::administrator() } },
    };
}

} // namespace SchemaDeclaration
