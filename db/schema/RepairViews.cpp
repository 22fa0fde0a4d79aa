/*
 * Builds five view declarations, each pairing a list of typed columns with the SELECT that fills
 * it. The first reads rp_repair, one row per bill, and resolves its ids to names through left
 * joins, so an id without a match leaves a NULL name instead of dropping the bill. The other four
 * read the ir_ detail tables, whose rows carry both an installation id and a repair id; they do
 * not filter on either, so the reader picks the rows of one work order by the owner column it
 * needs. Codes such as type, state and charge class become display text inside the SQL.
 */
#include "AccountTableParts.h"

using namespace Qt::Literals::StringLiterals;

// The repair bill as its editor, lists and history read it (every column of the bill with the names of what it
// refers to), and the four detail sets of the work orders with the names their grids show.

namespace SchemaDeclaration {

namespace {
using enum Kind;

// The name of a line's charge class: 0 the customer pays, 1 the maker, anything else nobody.
#define VELTRA_CHARGE_NAME "CASE a.chargeflag WHEN 0 THEN '保外' WHEN 1 THEN '保内' ELSE '免费' END"

// The owner columns every detail row carries, after its own.
const Column installOwner { "installid", Integer };
// Used with installOwner in the four detail views, always as a pair with installid first, because
// their SELECTs give a.installid, a.repairid in that order; swapping the pair in a list alone
// would hand installation ids out as repair ids. Neither column is declared NOT NULL, unlike the
// key of each detail row. The pair need not close the stored columns: in v_ir_goodsdetail
// wastestoreid follows it, and the by_ columns come after. Renaming or retyping this constant's
// column changes all four views at once.
const Column repairOwner { "repairid", Integer };
} // namespace

// Columns and SELECT expressions are matched by position, as the computed ones have no aliases, so
// both must change together. The order differs between similar views: v_ir_technician gives the
// staff code before the name, v_ir_worklogdetail the name before the code. VELTRA_CHARGE_NAME
// reads a.chargeflag, so a statement that uses it must call its detail table a. The bill view is
// granted to anyone, takes a scope from workOrderScope() on repairid, and puts by_customerbalance
// under partnerBalanceReaders(); the detail views name no grant or scope and leave both to the
// defaults of View.
std::vector<View> repairViews()
{
    // by_goodsmodal prefers the name from aa_goods and falls back to the text on the bill: with
    // goodsid 0 the join's a.goodsid > 0 fails, gd.name is NULL and a.goodsmodal shows. aa_company
    // is joined four times, for customer, shop, provider and info, so each alias must stay with
    // its own id. The ELSE branches also catch NULL: a bill without a billstate reads 结束.
    // by_starttime and by_endtime cut five characters from the twelfth, counted from 1, so
    // '2024-03-05 08:30:00' gives 08:30; this relies on times stored as text with a ten-character
    // date and one separator.
    return {
        { "v_rp_repair",
            {
                { "repairid", Integer, "NOT NULL" },
                { "billcode", Text },
                { "billdate", DateTime },
                { "billstate", Integer },
                { "billtype", Integer },
                { "customerid", Integer },
                { "opid", Integer },
                { "linkman", Text },
                { "phone", Text },
                { "adr", Text },
                { "startordertime", DateTime },
                { "endordertime", DateTime },
                { "sourceid", Integer },
                { "priorityid", Integer },
                { "departmentid", Integer },
                { "salesmanid", Integer },
                { "remark", Text },
                { "brandid", Integer },
                { "goodstypeid", Integer },
                { "goodsid", Integer },
                { "goodsmodal", Text },
                { "sn1", Text },
                { "sn2", Text },
                { "shopid", Integer },
                { "shopno", Text },
                { "buydate", Date },
                { "buyinvoiceno", Text },
                { "producedate", Date },
                { "installdate", Date },
                { "providerid", Integer },
                { "road", Amount },
                { "infoid", Integer },
                { "serviceplanid", Integer },
                { "serviceplanremark", Text },
                { "timelimit", Amount },
                { "performancepoint", Amount },
                { "othercostamt", Amount },
                { "startdate", DateTime },
                { "enddate", DateTime },
                { "needvisit", Flag },
                { "visited", Flag },
                { "qced", Flag },
                { "qcremark", Text },
                { "deliveryed", Flag },
                { "deliveryremark", Text },
                { "deliveryno", Text },
                { "batchchargeid", Integer },
                { "c_chargeflag", Flag },
                { "c_totalamt", Amount },
                { "p_chargeflag", Flag },
                { "p_totalamt", Amount },
                { "i_chargeflag", Flag },
                { "i_totalamt", Amount },
                { "repairmodeid", Integer },
                { "trouble", Text },
                { "checktrouble", Text },
                { "repairmeasure", Text },
                { "repairenddate", Date },
                { "repairendremark", Text },
                { "backamt", Amount },
                { "needqc", Flag },
                { "needdelivery", Flag },
                { "repeatrepair", Flag },
                { "by_billtype", Text },
                { "by_billstate", Text },
                { "by_op", Text },
                { "by_repairmode", Text },
                { "by_customer", Text },
                { "by_customerbalance", Amount },
                { "by_source", Text },
                { "by_priority", Text },
                { "by_department", Text },
                { "by_salesman", Text },
                { "by_brand", Text },
                { "by_goodstype", Text },
                { "by_goodsmodal", Text },
                { "by_shop", Text },
                { "by_provider", Text },
                { "by_info", Text },
                { "by_serviceplan", Text },
            },
            "SELECT a.repairid, a.billcode, a.billdate, a.billstate, a.billtype, a.customerid, a.opid, a.linkman, "
            "a.phone, a.adr, a.startordertime, a.endordertime, a.sourceid, a.priorityid, a.departmentid, "
            "a.salesmanid, a.remark, a.brandid, a.goodstypeid, a.goodsid, a.goodsmodal, a.sn1, a.sn2, a.shopid, "
            "a.shopno, a.buydate, a.buyinvoiceno, a.producedate, a.installdate, a.providerid, a.road, a.infoid, "
            "a.serviceplanid, a.serviceplanremark, a.timelimit, a.performancepoint, a.othercostamt, a.startdate, "
            "a.enddate, a.needvisit, a.visited, a.qced, a.qcremark, a.deliveryed, a.deliveryremark, a.deliveryno, "
            "a.batchchargeid, a.c_chargeflag, a.c_totalamt, a.p_chargeflag, a.p_totalamt, a.i_chargeflag, "
            "a.i_totalamt, a.repairmodeid, a.trouble, a.checktrouble, a.repairmeasure, a.repairenddate, "
            "a.repairendremark, a.backamt, a.needqc, a.needdelivery, a.repeatrepair, "
            "CASE a.billtype WHEN 0 THEN '保外' WHEN 1 THEN '保内' WHEN 2 THEN '售前' ELSE '免费' END, "
            "CASE a.billstate WHEN 0 THEN '调度' WHEN 1 THEN '结算' WHEN 2 THEN '审核' ELSE '结束' END, "
            "o.name, rm.name, c.name, c.balance, so.name, pr.name, d.name, m.name, b.name, g.name, "
            "coalesce(gd.name, a.goodsmodal), s.name, p.name, i.name, sp.name "
            "FROM rp_repair a LEFT JOIN aa_staff o ON a.opid = o.staffid "
            "LEFT JOIN aa_repairmode rm ON a.repairmodeid = rm.repairmodeid "
            "LEFT JOIN aa_company c ON a.customerid = c.companyid "
            "LEFT JOIN aa_source so ON a.sourceid = so.sourceid "
            "LEFT JOIN aa_priority pr ON a.priorityid = pr.priorityid "
            "LEFT JOIN aa_department d ON a.departmentid = d.departmentid "
            "LEFT JOIN aa_staff m ON a.salesmanid = m.staffid LEFT JOIN aa_brand b ON a.brandid = b.brandid "
            "LEFT JOIN aa_goodstype g ON a.goodstypeid = g.goodstypeid "
            "LEFT JOIN aa_goods gd ON a.goodsid = gd.goodsid AND a.goodsid > 0 "
            "LEFT JOIN aa_company s ON a.shopid = s.companyid LEFT JOIN aa_company p ON a.providerid = p.companyid "
            "LEFT JOIN aa_company i ON a.infoid = i.companyid "
            "LEFT JOIN aa_serviceplan sp ON a.serviceplanid = sp.serviceplanid",
            Grant::anyone(), nullptr, workOrderScope("repairid"),
            { { { u"by_customerbalance"_s }, partnerBalanceReaders() } } },
        { "v_ir_technician",
            {
                { "techniciandetailid", Integer, "NOT NULL" },
                installOwner,
                repairOwner,
                { "technicianid", Integer },
                { "by_tablecode", Text },
                { "by_technician", Text },
            },
            "SELECT a.techniciandetailid, a.installid, a.repairid, a.technicianid, t.tablecode, t.name "
            "FROM ir_techniciandetail a LEFT JOIN aa_staff t ON a.technicianid = t.staffid" },
        { "v_ir_servicedetail",
            {
                { "servicedetailid", Integer, "NOT NULL" },
                { "serviceid", Integer },
                { "oldamt", Amount },
                { "disc", Amount },
                { "newamt", Amount },
                { "remark", Text },
                { "chargeflag", Integer },
                installOwner,
                repairOwner,
                { "by_chargeflag", Text },
                { "by_serviceno", Text },
                { "by_servicename", Text },
            },
            "SELECT a.servicedetailid, a.serviceid, a.oldamt, a.disc, a.newamt, a.remark, a.chargeflag, a.installid, "
            "a.repairid, " VELTRA_CHARGE_NAME ", s.tablecode, s.name "
            "FROM ir_servicedetail a LEFT JOIN aa_service s ON a.serviceid = s.serviceid" },
        { "v_ir_goodsdetail",
            {
                { "goodsdetailid", Integer, "NOT NULL" },
                { "goodstoreid", Integer },
                { "goodsid", Integer },
                { "qty", Amount },
                { "oldprice", Amount },
                { "disc", Amount },
                { "newprice", Amount },
                { "amt", Amount },
                { "remark", Text },
                { "costprice", Amount },
                { "chargeflag", Integer },
                { "outbuy", Flag },
                installOwner,
                repairOwner,
                { "wastestoreid", Integer },
                { "by_chargeflag", Text },
                { "by_goodstore", Text },
                { "by_goodsno", Text },
                { "by_goodsname", Text },
                { "by_goodsmodal", Text },
                { "by_goodsunit", Text },
                { "by_wastestore", Text },
                { "by_outbuy", Text },
            },
            "SELECT a.goodsdetailid, a.goodstoreid, a.goodsid, a.qty, a.oldprice, a.disc, a.newprice, a.amt, "
            "a.remark, a.costprice, a.chargeflag, a.outbuy, a.installid, a.repairid, "
            "a.wastestoreid, " VELTRA_CHARGE_NAME ", gs.name, g.tablecode, g.name, g.goodsmodal, u.name, ws.name, "
            "CASE WHEN a.outbuy <> 0 THEN '√' ELSE '' END "
            "FROM ir_goodsdetail a LEFT JOIN aa_goods g ON a.goodsid = g.goodsid "
            "LEFT JOIN aa_unit u ON g.unitid = u.unitid LEFT JOIN aa_store gs ON a.goodstoreid = gs.storeid "
            "LEFT JOIN aa_store ws ON a.wastestoreid = ws.storeid" },
        { "v_ir_worklogdetail",
            {
                { "worklogdetailid", Integer, "NOT NULL" },
                { "billdate", Date },
                { "staffid", Integer },
                { "content", Text },
                { "starttime", DateTime },
                { "endtime", DateTime },
                { "remark", Text },
                installOwner,
                repairOwner,
                { "by_technician", Text },
                { "by_tablecode", Text },
                { "by_starttime", Text },
                { "by_endtime", Text },
            },
            "SELECT a.worklogdetailid, a.billdate, a.staffid, a.content, a.starttime, a.endtime, a.remark, "
            "a.installid, a.repairid, t.name, t.tablecode, substr(a.starttime, 12, 5), substr(a.endtime, 12, 5) "
            "FROM ir_worklogdetail a LEFT JOIN aa_staff t ON a.staffid = t.staffid" },
    };
}

#undef VELTRA_CHARGE_NAME

} // namespace SchemaDeclaration
