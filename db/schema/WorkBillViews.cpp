#include "AccountTableParts.h"

using namespace Qt::Literals::StringLiterals;

// 今日工单: the installation and repair orders in one list, each with its kind (by_typeid 0 installation, 1 repair),
// its bill's key (by_billid) and its registration time (by_billdate), and what the day's list shows of it.

namespace SchemaDeclaration {

namespace {
using enum Kind;

// One kind's orders: its kind number, table and key, its work mode's table and key, its content column, its name,
// the names of its warranty classes, the technicians' names joined by "、" and the key its technicians are listed
// under in v_oa_workbilltechnician.
#define VELTRA_WORK_BILL_ARM(kind, table, key, mode, modeKey, content, kindName, classes, technicians, techKey)        \
    "SELECT " kind ", a." key ", a.billdate, a.billcode, a.billstate, "                                                \
    "CASE a.billstate WHEN 0 THEN '调度' WHEN 1 THEN '结算' WHEN 2 THEN '审核' ELSE '结束' END, "              \
    "CASE a.billtype " classes " END, '" kindName "', "                                                                \
    "a.customerid, c.name, " technicians ", a.startdate, a.enddate, a.startordertime, a.endordertime, a.linkman, "     \
    "a.phone, a.adr, b.name, g.name, a.goodsmodal, a.sn1, a.sn2, r.name, a." content ", a.salesmanid, "                \
    "a.departmentid, " techKey " FROM " table " a LEFT JOIN aa_company c ON a.customerid = c.companyid "               \
    "LEFT JOIN aa_brand b ON a.brandid = b.brandid LEFT JOIN aa_goodstype g ON a.goodstypeid = g.goodstypeid "         \
    "LEFT JOIN " mode " r ON a." modeKey " = r." modeKey
#define VELTRA_TECHNICIAN_NAMES(aggregate, key)                                                                        \
    "(SELECT " aggregate " FROM ir_techniciandetail tq JOIN aa_staff ts ON tq.technicianid = ts.staffid "              \
    "WHERE tq." key " = a." key ")"
#define VELTRA_WORK_BILL_INSTALLS(aggregate)                                                                           \
    VELTRA_WORK_BILL_ARM("0", "is_install", "installid", "aa_installmode", "installmodeid", "installcontent", "安装",  \
        "WHEN 0 THEN '保外' WHEN 1 THEN '保内' ELSE '免费'", VELTRA_TECHNICIAN_NAMES(aggregate, "installid"),          \
        "a.installid")
#define VELTRA_WORK_BILL_REPAIRS(aggregate)                                                                            \
    VELTRA_WORK_BILL_ARM("1", "rp_repair", "repairid", "aa_repairmode", "repairmodeid", "trouble", "维修",             \
        "WHEN 0 THEN '保外' WHEN 1 THEN '保内' WHEN 2 THEN '售前' ELSE '免费'",                                        \
        VELTRA_TECHNICIAN_NAMES(aggregate, "repairid"), "-a.repairid")
#define VELTRA_WORK_BILL_SELECT(aggregate)                                                                             \
    VELTRA_WORK_BILL_INSTALLS(aggregate) " UNION ALL " VELTRA_WORK_BILL_REPAIRS(aggregate)
#define VELTRA_POSTGRES_TECHNICIANS "string_agg(ts.name, '、' ORDER BY tq.techniciandetailid)"
#define VELTRA_SQLITE_TECHNICIANS "group_concat(ts.name, '、')"

// The technicians of the orders under the key the day's list names an order by: an installation's id, a repair's id
// negated.
#define VELTRA_TECHNICIAN_KEYS                                                                                         \
    "SELECT CASE WHEN coalesce(a.installid, 0) > 0 THEN a.installid ELSE -a.repairid END, a.technicianid "             \
    "FROM ir_techniciandetail a"

// A limited operator reads the orders he is salesman of, the orders he is a technician on and the orders of his
// departments, as in the work-order lists.
RowScope workBillScope()
{
    return { .limits = {
                 { u"2400102"_s, u"salesmanid"_s },
                 { u"2400202"_s, u"by_techkey"_s, u"v_oa_workbilltechnician"_s, u"techkey"_s, u"technicianid"_s },
                 { QString(), u"departmentid"_s, u"aa_staffdepartment"_s, u"departmentid"_s, u"staffid"_s },
             } };
}

// A kind's orders registered over a range of whole days, or those of one technician among them, as 今日工单 asks for
// them, counted from the orders kept counted by day: `days` counts the range, `technicianDays` the technician's.
#define VELTRA_REGISTERED_DAYS "a.by_billdate>=kept_day and a.by_billdate<kept_day"
View countedByDay(View view, const char *days, const char *technicianDays)
{
    view.keptCounts = { { VELTRA_REGISTERED_DAYS, nullptr, days },
        { VELTRA_REGISTERED_DAYS " and exists(select 1 from ir_techniciandetail aa where ((aa.installid=a.by_billid "
                                 "and a.by_typeid=0) or (aa.repairid=a.by_billid and a.by_typeid=1)) and "
                                 "aa.technicianid=kept_number)",
            nullptr, technicianDays } };
    return view;
}
#undef VELTRA_REGISTERED_DAYS
#define VELTRA_TECHNICIAN_DAYS(kind)                                                                                   \
    "SELECT coalesce(sum(linecount), 0) FROM ir_technicianday WHERE billday >= ? AND billday < ? AND kind = " kind     \
    " AND technicianid = ?"

// The columns of the list, of each kind's orders alike.
std::vector<Column> workBillColumns()
{
    return {
        { "by_typeid", Integer, "NOT NULL" },
        { "by_billid", Integer, "NOT NULL" },
        { "by_billdate", DateTime },
        { "billcode", Text },
        { "billstate", Integer },
        { "by_billstate", Text },
        { "by_billtype", Text },
        { "by_type", Text },
        { "customerid", Integer },
        { "by_customer", Text },
        { "by_technician", Text },
        { "startdate", DateTime },
        { "enddate", DateTime },
        { "startordertime", DateTime },
        { "endordertime", DateTime },
        { "linkman", Text },
        { "phone", Text },
        { "adr", Text },
        { "by_brand", Text },
        { "by_goodstype", Text },
        { "by_goodsmodal", Text },
        { "sn1", Text },
        { "sn2", Text },
        { "by_mode", Text },
        { "by_content", Text },
        { "salesmanid", Integer },
        { "departmentid", Integer },
        { "by_techkey", Integer },
    };
}
} // namespace

std::vector<View> workBillViews()
{
    return {
        // Read by the row limits of 今日工单 only.
        { "v_oa_workbilltechnician", { { "techkey", Integer }, { "technicianid", Integer } }, VELTRA_TECHNICIAN_KEYS,
            Grant::administrator() },
        // Each kind's orders alone, read by the pages and counts of the list (View::unionOf).
        countedByDay(
            { "v_oa_workbillinstall", workBillColumns(), VELTRA_WORK_BILL_INSTALLS(VELTRA_POSTGRES_TECHNICIANS),
                Grant::right({ u"2101402"_s }), VELTRA_WORK_BILL_INSTALLS(VELTRA_SQLITE_TECHNICIANS), workBillScope() },
            "SELECT coalesce(sum(linecount), 0) FROM is_installday WHERE billday >= ? AND billday < ?",
            VELTRA_TECHNICIAN_DAYS("0")),
        countedByDay(
            { "v_oa_workbillrepair", workBillColumns(), VELTRA_WORK_BILL_REPAIRS(VELTRA_POSTGRES_TECHNICIANS),
                Grant::right({ u"2101402"_s }), VELTRA_WORK_BILL_REPAIRS(VELTRA_SQLITE_TECHNICIANS), workBillScope() },
            "SELECT coalesce(sum(linecount), 0) FROM rp_repairday WHERE billday >= ? AND billday < ?",
            VELTRA_TECHNICIAN_DAYS("1")),
        [] {
            View view { "v_oa_workbill", workBillColumns(), VELTRA_WORK_BILL_SELECT(VELTRA_POSTGRES_TECHNICIANS),
                Grant::right({ u"2101402"_s }), VELTRA_WORK_BILL_SELECT(VELTRA_SQLITE_TECHNICIANS), workBillScope(), {},
                nullptr, nullptr, nullptr, nullptr, { "v_oa_workbillinstall", "v_oa_workbillrepair" } };
            // Installations and repairs share ids: the kind tells them apart.
            view.unionKeys = "by_billid, by_typeid";
            return view;
        }(),
    };
}

#undef VELTRA_WORK_BILL_ARM
#undef VELTRA_TECHNICIAN_NAMES
#undef VELTRA_WORK_BILL_SELECT
#undef VELTRA_WORK_BILL_INSTALLS
#undef VELTRA_WORK_BILL_REPAIRS
#undef VELTRA_POSTGRES_TECHNICIANS
#undef VELTRA_SQLITE_TECHNICIANS
#undef VELTRA_TECHNICIAN_KEYS
#undef VELTRA_TECHNICIAN_DAYS

} // namespace SchemaDeclaration
