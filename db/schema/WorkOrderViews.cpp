#include "AccountTableParts.h"

using namespace Qt::Literals::StringLiterals;

// The installation and repair orders with the names of what they refer to, as the work-order lists, the customer
// history and the advanced query read them, and the four detail sets of a work order with the names of their staff,
// services, goods and stores.

namespace SchemaDeclaration {

namespace {
using enum Kind;

// A detail view: the detail table's key, the bill keys, the line's own columns, then the names it shows.
View detailView(const char *name, std::vector<Column> own, const char *select)
{
    std::vector<Column> columns { { "installid", Integer }, { "repairid", Integer } };
    columns.insert(columns.begin(), own.front());
    columns.insert(columns.end(), own.begin() + 1, own.end());
    return { name, std::move(columns), select };
}

// 保外, 保内 and 免费 of a detail line's charge class.
#define VELTRA_CHARGE_CLASS(column) "CASE " column " WHEN 0 THEN '保外' WHEN 1 THEN '保内' ELSE '免费' END"

// A work order's head as its lists, the customer history and the advanced query read it: the key, the columns
// both kinds share, the kind's own (with the names of its class and its mode), then the names of what it refers to.
View workOrderView(
    const char *name, const char *key, std::vector<Column> own, const char *select, const char *sqliteSelect = nullptr)
{
    std::vector<Column> columns { { key, Integer, "NOT NULL" } };
    for (const char *head : { "billcode", "linkman", "phone", "adr", "remark", "goodsmodal", "sn1", "sn2", "shopno",
             "serviceplanremark", "qcremark", "deliveryremark", "deliveryno", "buyinvoiceno" })
        columns.push_back({ head, Text });
    for (const char *head : { "billstate", "billtype", "customerid", "opid", "sourceid", "priorityid", "departmentid",
             "salesmanid", "brandid", "goodstypeid", "goodsid", "shopid", "providerid", "infoid", "serviceplanid",
             "empid", "batchchargeid", "referbilltype", "referbillid" })
        columns.push_back({ head, Integer });
    for (const char *head : { "billdate", "startordertime", "endordertime", "startdate", "enddate", "empdate" })
        columns.push_back({ head, DateTime });
    for (const char *head : { "buydate", "installdate", "producedate", "c_chargedate", "p_chargedate", "i_chargedate" })
        columns.push_back({ head, Date });
    for (const char *head : { "timelimit", "road", "performancepoint", "othercostamt", "c_totalamt", "c_serviceamt",
             "c_goodsamt", "c_otheramt", "c_payamt", "c_discamt", "p_totalamt", "p_serviceamt", "p_goodsamt",
             "p_otheramt", "p_roadsubsidyamt", "p_carfareamt", "p_discamt", "i_totalamt", "profitamt" })
        columns.push_back({ head, Amount });
    for (const char *head :
        { "qced", "needvisit", "visited", "deliveryed", "c_chargeflag", "p_chargeflag", "i_chargeflag" })
        columns.push_back({ head, Flag });
    columns.insert(columns.end(), own.begin(), own.end());
    for (const char *names : { "by_billstate", "by_op", "by_opcode", "by_priority", "by_prioritycode", "by_serviceplan",
             "by_serviceplancode", "by_customer", "by_customercode", "by_brand", "by_brandcode", "by_goodstype",
             "by_goodstypecode", "by_goodsmodal", "by_shop", "by_shopcode", "by_provider", "by_providercode", "by_info",
             "by_infocode", "by_department", "by_departmentcode", "by_salesman", "by_salesmancode", "by_emp",
             "by_empcode", "by_source", "by_needvisit" })
        columns.push_back({ names, Text });
    columns.push_back({ "by_customerbalance", Amount });
    return { name, std::move(columns), select, Grant::anyone(), sqliteSelect, workOrderScope(key),
        { { { u"by_customerbalance"_s }, partnerBalanceReaders() } } };
}

// The columns of workOrderView's head, in its order.
#define VELTRA_WORK_ORDER_HEAD                                                                                         \
    "a.billcode, a.linkman, a.phone, a.adr, a.remark, a.goodsmodal, a.sn1, a.sn2, a.shopno, a.serviceplanremark, "     \
    "a.qcremark, a.deliveryremark, a.deliveryno, a.buyinvoiceno, a.billstate, a.billtype, a.customerid, a.opid, "      \
    "a.sourceid, a.priorityid, a.departmentid, a.salesmanid, a.brandid, a.goodstypeid, a.goodsid, a.shopid, "          \
    "a.providerid, a.infoid, a.serviceplanid, a.empid, a.batchchargeid, a.referbilltype, a.referbillid, a.billdate, "  \
    "a.startordertime, a.endordertime, a.startdate, a.enddate, a.empdate, a.buydate, a.installdate, a.producedate, "   \
    "a.c_chargedate, a.p_chargedate, a.i_chargedate, a.timelimit, a.road, a.performancepoint, a.othercostamt, "        \
    "a.c_totalamt, a.c_serviceamt, a.c_goodsamt, a.c_otheramt, a.c_payamt, a.c_discamt, a.p_totalamt, "                \
    "a.p_serviceamt, a.p_goodsamt, a.p_otheramt, a.p_roadsubsidyamt, a.p_carfareamt, a.p_discamt, a.i_totalamt, "      \
    "a.profitamt, "                                                                                                    \
    "a.qced, a.needvisit, a.visited, a.deliveryed, a.c_chargeflag, a.p_chargeflag, a.i_chargeflag"

// The names of workOrderView, in its order, and the joins they come from.
#define VELTRA_WORK_ORDER_NAMES                                                                                        \
    "CASE a.billstate WHEN 0 THEN '调度' WHEN 1 THEN '结算' WHEN 2 THEN '审核' ELSE '结束' END, "              \
    "o.name, o.tablecode, p.name, p.namecode, v.name, v.namecode, c.name, c.tablecode, b.name, b.namecode, g.name, "   \
    "g.tablecode, a.goodsmodal, s.name, s.tablecode, f.name, f.tablecode, i.name, i.tablecode, d.name, d.namecode, "   \
    "m.name, m.tablecode, e.name, e.tablecode, u.name, CASE WHEN a.needvisit <> 0 THEN '是' ELSE '' END, c.balance"
#define VELTRA_WORK_ORDER_JOINS                                                                                        \
    "LEFT JOIN aa_staff o ON a.opid = o.staffid LEFT JOIN aa_priority p ON a.priorityid = p.priorityid "               \
    "LEFT JOIN aa_serviceplan v ON a.serviceplanid = v.serviceplanid "                                                 \
    "LEFT JOIN aa_company c ON a.customerid = c.companyid LEFT JOIN aa_brand b ON a.brandid = b.brandid "              \
    "LEFT JOIN aa_goodstype g ON a.goodstypeid = g.goodstypeid "                                                       \
    "LEFT JOIN aa_company s ON a.shopid = s.companyid LEFT JOIN aa_company f ON a.providerid = f.companyid "           \
    "LEFT JOIN aa_company i ON a.infoid = i.companyid LEFT JOIN aa_department d ON a.departmentid = d.departmentid "   \
    "LEFT JOIN aa_staff m ON a.salesmanid = m.staffid LEFT JOIN aa_staff e ON a.empid = e.staffid "                    \
    "LEFT JOIN aa_source u ON a.sourceid = u.sourceid"

// The repair orders' select; `chargeStart` is the first day of the maker's settlement (completion plus the brand's
// settlement period), which each backend computes in its own way.
#define VELTRA_REPAIR_SELECT(chargeStart)                                                                              \
    "SELECT a.repairid, " VELTRA_WORK_ORDER_HEAD ", a.needqc, a.repeatrepair, a.repairmodeid, a.trouble, "             \
    "a.checktrouble, a.repairmeasure, a.repairenddate, a.repairendremark, a.backamt, a.needdelivery, "                 \
    "CASE a.billtype WHEN 0 THEN '保外' WHEN 1 THEN '保内' WHEN 2 THEN '售前' ELSE '免费' END, "               \
    "CASE WHEN a.needqc <> 0 THEN '是' ELSE '' END, r.name, r.namecode, a.strongcharge, " chargeStart                  \
    ", CASE WHEN a.needdelivery <> 0 THEN '是' ELSE '' END, " VELTRA_WORK_ORDER_NAMES                                  \
    " FROM rp_repair a " VELTRA_WORK_ORDER_JOINS " LEFT JOIN aa_repairmode r ON a.repairmodeid = r.repairmodeid"
} // namespace

std::vector<View> workOrderViews()
{
    return {
        workOrderView("v_rp_repair", "repairid",
            {
                { "needqc", Flag },
                { "repeatrepair", Flag },
                { "repairmodeid", Integer },
                { "trouble", Text },
                { "checktrouble", Text },
                { "repairmeasure", Text },
                { "repairenddate", Date },
                { "repairendremark", Text },
                { "backamt", Amount },
                { "needdelivery", Flag },
                { "by_billtype", Text },
                { "by_needqc", Text },
                { "by_repairmode", Text },
                { "by_repairmodecode", Text },
                { "strongcharge", Flag },
                { "by_chargestart", Date }, // completion plus the brand's settlement period
                { "by_needdelivery", Text },
            },
            VELTRA_REPAIR_SELECT("CASE WHEN a.enddate IS NULL OR a.enddate = '' THEN NULL ELSE "
                                 "to_char(CAST(substr(a.enddate, 1, 10) AS date) + coalesce(b.chargetimes, 0), "
                                 "'YYYY-MM-DD') END"),
            VELTRA_REPAIR_SELECT("date(substr(a.enddate, 1, 10), '+' || coalesce(b.chargetimes, 0) || ' days')")),
        workOrderView("v_is_install", "installid",
            {
                { "installmodeid", Integer },
                { "installcontent", Text },
                { "by_billtype", Text },
                { "by_installmode", Text },
                { "by_installmodecode", Text },
            },
            "SELECT a.installid, " VELTRA_WORK_ORDER_HEAD ", a.installmodeid, a.installcontent, "
            "CASE a.billtype WHEN 0 THEN '保外' WHEN 1 THEN '保内' ELSE '免费' END, r.name, "
            "r.namecode, " VELTRA_WORK_ORDER_NAMES " FROM is_install a " VELTRA_WORK_ORDER_JOINS
            " LEFT JOIN aa_installmode r ON a.installmodeid = r.installmodeid"),
        detailView("v_ir_technician",
            {
                { "techniciandetailid", Integer, "NOT NULL" },
                { "technicianid", Integer },
                { "by_tablecode", Text },
                { "by_technician", Text },
                { "by_phone", Text },
            },
            "SELECT a.techniciandetailid, a.installid, a.repairid, a.technicianid, s.tablecode, s.name, s.phone "
            "FROM ir_techniciandetail a LEFT JOIN aa_staff s ON a.technicianid = s.staffid"),
        detailView("v_ir_servicedetail",
            {
                { "servicedetailid", Integer, "NOT NULL" },
                { "serviceid", Integer },
                { "oldamt", Amount },
                { "disc", Amount },
                { "newamt", Amount },
                { "remark", Text },
                { "chargeflag", Integer },
                { "by_chargeflag", Text },
                { "by_serviceno", Text },
                { "by_servicename", Text },
            },
            "SELECT a.servicedetailid, a.installid, a.repairid, a.serviceid, a.oldamt, a.disc, a.newamt, a.remark, "
            "a.chargeflag, " VELTRA_CHARGE_CLASS(
                "a.chargeflag") ", s.tablecode, s.name "
                                "FROM ir_servicedetail a LEFT JOIN aa_service s ON a.serviceid = s.serviceid"),
        detailView("v_ir_goodsdetail",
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
            "SELECT a.goodsdetailid, a.installid, a.repairid, a.goodstoreid, a.goodsid, a.qty, a.oldprice, a.disc, "
            "a.newprice, a.amt, a.remark, a.costprice, a.chargeflag, a.outbuy, a.wastestoreid, " VELTRA_CHARGE_CLASS(
                "a.chargeflag") ", t.name, g.tablecode, g.name, g.goodsmodal, n.name, w.name, "
                                "CASE WHEN a.outbuy <> 0 THEN '√' ELSE '' END "
                                "FROM ir_goodsdetail a LEFT JOIN aa_store t ON a.goodstoreid = t.storeid "
                                "LEFT JOIN aa_goods g ON a.goodsid = g.goodsid LEFT JOIN aa_unit n ON g.unitid = "
                                "n.unitid "
                                "LEFT JOIN aa_store w ON a.wastestoreid = w.storeid"),
        detailView("v_ir_worklogdetail",
            {
                { "worklogdetailid", Integer, "NOT NULL" },
                { "billdate", Date },
                { "staffid", Integer },
                { "content", Text },
                { "starttime", DateTime },
                { "endtime", DateTime },
                { "remark", Text },
                { "by_technician", Text },
                { "by_tablecode", Text },
                { "by_starttime", Text }, // hh:mm
                { "by_endtime", Text },
            },
            "SELECT a.worklogdetailid, a.installid, a.repairid, a.billdate, a.staffid, a.content, a.starttime, "
            "a.endtime, a.remark, s.name, s.tablecode, substr(a.starttime, 12, 5), substr(a.endtime, 12, 5) "
            "FROM ir_worklogdetail a LEFT JOIN aa_staff s ON a.staffid = s.staffid"),
        // The return visits of the bills (billtype 0 delivery, 1 installation, 2 repair) with their visitor's and
        // department's names, as the settlement lists show them.
        { "v_vi_visit",
            {
                { "visitid", Integer, "NOT NULL" },
                { "billtype", Integer },
                { "referbillid", Integer },
                { "billcode", Text },
                { "billdate", Date },
                { "billstate", Integer },
                { "departmentid", Integer },
                { "visitmanid", Integer },
                { "content", Text },
                { "remark", Text },
                { "by_department", Text },
                { "by_visitman", Text },
            },
            "SELECT a.visitid, a.billtype, a.referbillid, a.billcode, a.billdate, a.billstate, a.departmentid, "
            "a.visitmanid, a.content, a.remark, d.name, m.name FROM vi_visit a "
            "LEFT JOIN aa_department d ON a.departmentid = d.departmentid "
            "LEFT JOIN aa_staff m ON a.visitmanid = m.staffid",
            Grant::anyone(), nullptr, {}, {}, "vi_visit" },
    };
}

#undef VELTRA_CHARGE_CLASS
#undef VELTRA_WORK_ORDER_HEAD
#undef VELTRA_WORK_ORDER_NAMES
#undef VELTRA_WORK_ORDER_JOINS
#undef VELTRA_REPAIR_SELECT

} // namespace SchemaDeclaration
