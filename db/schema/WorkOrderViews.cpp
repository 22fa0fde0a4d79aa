/*
 * Declares seven views as SQL text paired with a list of typed columns: one for each kind of work
 * order, four for their detail lines and one for the return visits. The selects give their
 * expressions no aliases, so an expression and its column meet by position alone. The macros that
 * paste in a shared run of expressions therefore have a function here that appends the matching
 * run of columns. The two order views carry one text for PostgreSQL and one for SQLite, expanded
 * from the same macro with the differing parts as arguments. workOrderViews() assembles everything
 * anew on each call.
 */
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
    // Both bill keys are declared without NOT NULL, unlike the line's own key: a detail row
    // belongs to an installation or to a repair order, so only one of the two has a value. The
    // four detail selects name a.installid and a.repairid right behind their key, which is why the
    // pair is supplied here and the callers leave it out of `own`.
    std::vector<Column> columns { { "installid", Integer }, { "repairid", Integer } };
    // `own` has to hold at least the key: front() here and begin() + 1 below are undefined on an
    // empty list. Inserting at the beginning pushes the bill keys to the second and third place,
    // where the detail selects have them.
    columns.insert(columns.begin(), own.front());
    // Starts at the second entry because the key is already in place; copying from begin() would
    // declare it twice and shift the later columns off their expressions. For v_ir_technician,
    // `own` is techniciandetailid, technicianid, by_tablecode, by_technician, by_phone, and the
    // result is techniciandetailid, installid, repairid, technicianid, by_tablecode,
    // by_technician, by_phone: the seven expressions of its select, in their order.
    columns.insert(columns.end(), own.begin() + 1, own.end());
    // The fields after the readers keep their defaults, so a detail view has no second text for
    // SQLite as the order views have. Its one select must stay within SQL that both backends take,
    // as LEFT JOIN, CASE and substr are; joined names or date arithmetic would need a text for
    // each. The work times show it: substr(a.starttime, 12, 5) skips ten characters of date and a
    // separator, so a time of 08:30:00 reads 08:30. The readers are those the detail tables
    // declare, so a change to workOrderLineReaders() reaches tables and views together.
    return { name, std::move(columns), select, workOrderLineReaders() };
}

// 保外, 保内 and 免费 of a detail line's charge class.
#define VELTRA_CHARGE_CLASS(column) "CASE " column " WHEN 0 THEN '保外' WHEN 1 THEN '保内' ELSE '免费' END"

// The names a work order's head refers to, its work mode's (alias mode) among them, and what the customer owes.
#define VELTRA_WORK_ORDER_NAME_COLUMNS(mode)                                                                           \
    "o.name, o.tablecode, p.name, p.namecode, " mode ".name, " mode ".namecode, v.name, v.namecode, c.name, "          \
    "c.tablecode, b.name, b.namecode, g.name, g.tablecode, a.goodsmodal, s.name, s.tablecode, f.name, f.tablecode, "   \
    "i.name, i.tablecode, d.name, d.namecode, m.name, m.tablecode, e.name, e.tablecode, u.name, c.balance "
// LEFT JOINs throughout, so that an order with no brand, shop or salesman stays in the lists with
// a null name instead of dropping out. An order stays one row as long as each id is unique in its
// table. aa_company is joined four times (c customer, s shop, f provider, i info) and aa_staff
// three times (o, m, e), so an expression must pick its alias with care. The work mode's table is
// not joined here: each select joins its own as r before this text. The repair view's settlement
// date also relies on alias b for the brand's chargetimes.
#define VELTRA_WORK_ORDER_NAMES                                                                                        \
    "LEFT JOIN aa_staff o ON a.opid = o.staffid LEFT JOIN aa_priority p ON a.priorityid = p.priorityid "               \
    "LEFT JOIN aa_serviceplan v ON a.serviceplanid = v.serviceplanid "                                                 \
    "LEFT JOIN aa_company c ON a.customerid = c.companyid LEFT JOIN aa_brand b ON a.brandid = b.brandid "              \
    "LEFT JOIN aa_goodstype g ON a.goodstypeid = g.goodstypeid "                                                       \
    "LEFT JOIN aa_company s ON a.shopid = s.companyid LEFT JOIN aa_company f ON a.providerid = f.companyid "           \
    "LEFT JOIN aa_company i ON a.infoid = i.companyid LEFT JOIN aa_department d ON a.departmentid = d.departmentid "   \
    "LEFT JOIN aa_staff m ON a.salesmanid = m.staffid LEFT JOIN aa_staff e ON a.empid = e.staffid "                    \
    "LEFT JOIN aa_source u ON a.sourceid = u.sourceid"

// What the bill viewers read beside the lists' columns: the registration and dispatch times, the technicians'
// names joined by "、" (`technicians`: each backend's own aggregate over the bill's key), the customer's invoice kind
// and payment kind, the invoice number and the goods cost.
#define VELTRA_VIEWER_COLUMNS(technicians)                                                                             \
    ", a.billdate, a.startdate, " technicians ", iv.name, ct.name, a.c_invoiceno, a.goodscostamt "
// Pasted directly behind VELTRA_WORK_ORDER_NAMES, which ends without a blank: the leading space
// here keeps u.sourceid and LEFT JOIN apart. In the same way the viewer columns open with a comma
// and close with a space, since they stand between the last plain column and FROM. Only the
// invoice kind and the payment kind are joined, as an order has at most one id of each. The
// technicians come from a subquery in the column list instead, because joining their lines would
// turn an order with three technicians into three rows.
#define VELTRA_VIEWER_NAMES                                                                                            \
    " LEFT JOIN aa_invoice iv ON a.c_invoiceid = iv.invoiceid "                                                        \
    "LEFT JOIN aa_chargetype ct ON a.c_chargetypeid = ct.chargetypeid"
// `key` must be a string literal, as it is joined to its neighbours at compile time: "repairid"
// gives WHERE tq.repairid = a.repairid, so the enclosing select has to call the order a. The names
// follow the key of the technician lines, which keeps the text the same from one read to the next.
// string_agg skips null names and gives null, not an empty text, for an order without technicians.
// The inner JOIN leaves out a line whose staff row is not found. ir_techniciandetail has an index
// on each bill key, which serves this lookup made for each order.
#define VELTRA_TECHNICIANS_PG(key)                                                                                     \
    "(SELECT string_agg(ts.name, '、' ORDER BY tq.techniciandetailid) FROM ir_techniciandetail tq "                   \
    "JOIN aa_staff ts ON tq.technicianid = ts.staffid WHERE tq." key " = a." key ")"
// The same lookup with SQLite's aggregate, which takes the separator as its second argument and
// likewise gives null when there is no name to join. No order is stated here, so the names come in
// whatever order SQLite visits the lines; code that reads by_technician should not depend on who
// stands first. A change to the separator, the join or the condition belongs in both macros,
// because the two backends fill the same declared column.
#define VELTRA_TECHNICIANS_SQLITE(key)                                                                                 \
    "(SELECT group_concat(ts.name, '、') FROM ir_techniciandetail tq "                                                \
    "JOIN aa_staff ts ON tq.technicianid = ts.staffid WHERE tq." key " = a." key ")"

// The repair orders' view; `chargeStart` is the first day of the maker's settlement (completion plus the brand's
// settlement period), which each backend computes in its own way.
#define VELTRA_REPAIR_SELECT(chargeStart, technicians)                                                                 \
    "SELECT a.repairid, a.billcode, a.billdate, a.billstate, a.billtype, a.customerid, a.opid, a.linkman, "            \
    "a.phone, a.adr, a.startordertime, a.endordertime, a.sourceid, a.priorityid, a.departmentid, "                     \
    "a.salesmanid, a.remark, a.brandid, a.goodstypeid, a.goodsid, a.goodsmodal, a.sn1, a.sn2, a.shopid, "              \
    "a.shopno, a.buydate, a.installdate, a.providerid, a.infoid, a.serviceplanid, a.serviceplanremark, "               \
    "a.timelimit, a.startdate, a.enddate, a.qced, a.qcremark, a.needqc, a.repeatrepair, a.repairmodeid, "              \
    "a.trouble, a.checktrouble, a.repairmeasure, a.c_totalamt, a.c_serviceamt, a.c_goodsamt, a.c_otheramt, "           \
    "a.c_chargedate, a.p_totalamt, a.p_serviceamt, a.p_goodsamt, a.p_otheramt, a.p_roadsubsidyamt, "                   \
    "a.p_carfareamt, a.p_chargedate, a.i_totalamt, a.i_chargedate, a.empid, a.empdate, a.buyinvoiceno, "               \
    "a.producedate, a.road, a.performancepoint, a.othercostamt, a.needvisit, a.visited, a.deliveryed, "                \
    "a.deliveryremark, a.deliveryno, a.batchchargeid, a.c_chargeflag, a.p_chargeflag, a.i_chargeflag, "                \
    "a.repairenddate, a.repairendremark, a.backamt, a.needdelivery, "                                                  \
    "CASE a.billtype WHEN 0 THEN '保外' WHEN 1 THEN '保内' WHEN 2 THEN '售前' ELSE '免费' END, "               \
    "CASE a.billstate WHEN 0 THEN '调度' WHEN 1 THEN '结算' WHEN 2 THEN '审核' ELSE '结束' END, "              \
    "CASE WHEN a.needqc <> 0 THEN '是' ELSE '' END, " VELTRA_WORK_ORDER_NAME_COLUMNS(                                  \
        "r") ", a.c_payamt, a.c_discamt, a.p_discamt, a.strongcharge, " chargeStart                                    \
             ", CASE WHEN a.needvisit <> 0 THEN '是' ELSE '' END, CASE WHEN a.needdelivery <> 0 THEN '是' ELSE '' "  \
             "END, "                                                                                                   \
             "a.profitamt, a.referbilltype, a.referbillid" VELTRA_VIEWER_COLUMNS(                                      \
                 technicians) "FROM rp_repair a LEFT JOIN aa_repairmode r ON a.repairmodeid = "                        \
                              "r.repairmodeid " VELTRA_WORK_ORDER_NAMES VELTRA_VIEWER_NAMES

// The installation orders' view.
#define VELTRA_INSTALL_SELECT(technicians)                                                                             \
    "SELECT a.installid, a.billcode, a.billdate, a.billstate, a.billtype, a.customerid, a.opid, a.linkman, "           \
    "a.phone, a.adr, a.startordertime, a.endordertime, a.sourceid, a.priorityid, a.departmentid, "                     \
    "a.salesmanid, a.remark, a.brandid, a.goodstypeid, a.goodsid, a.goodsmodal, a.sn1, a.sn2, a.shopid, "              \
    "a.shopno, a.buydate, a.installdate, a.providerid, a.infoid, a.serviceplanid, a.serviceplanremark, "               \
    "a.timelimit, a.startdate, a.enddate, a.qced, a.qcremark, a.installmodeid, a.installcontent, "                     \
    "a.referbilltype, a.referbillid, a.c_totalamt, a.c_serviceamt, a.c_goodsamt, a.c_otheramt, "                       \
    "a.c_chargedate, a.p_totalamt, a.p_serviceamt, a.p_goodsamt, a.p_otheramt, a.p_roadsubsidyamt, "                   \
    "a.p_carfareamt, a.p_chargedate, a.i_totalamt, a.i_chargedate, a.empid, a.empdate, a.buyinvoiceno, "               \
    "a.producedate, a.road, a.performancepoint, a.othercostamt, a.needvisit, a.visited, a.deliveryed, "                \
    "a.deliveryremark, a.deliveryno, a.batchchargeid, a.c_chargeflag, a.p_chargeflag, a.i_chargeflag, "                \
    "CASE a.billtype WHEN 0 THEN '保外' WHEN 1 THEN '保内' ELSE '免费' END, "                                    \
    "CASE a.billstate WHEN 0 THEN '调度' WHEN 1 THEN '结算' WHEN 2 THEN '审核' ELSE '结束' END, "              \
    "CASE WHEN a.referbilltype = 1 THEN (SELECT h.billcode FROM ss_saledetail l JOIN ss_sale h "                       \
    "ON h.saleid = l.saleid WHERE l.saledetailid = a.referbillid) END, " VELTRA_WORK_ORDER_NAME_COLUMNS(               \
        "r") ", a.c_payamt, a.c_discamt, a.p_discamt, CASE WHEN a.needvisit <> 0 THEN '是' ELSE '' END, "             \
             "a.profitamt" VELTRA_VIEWER_COLUMNS(                                                                      \
                 technicians) "FROM is_install a LEFT JOIN aa_installmode r ON "                                       \
                              "a.installmodeid = "                                                                     \
                              "r.installmodeid " VELTRA_WORK_ORDER_NAMES VELTRA_VIEWER_NAMES

// The names columns of a work order's view, after its own: its work mode's named by the kind (by_repairmode, ...).
std::vector<Column> nameColumns(const char *mode, const char *modeCode)
{
    // Twenty-nine columns, in step with the twenty-nine expressions of
    // VELTRA_WORK_ORDER_NAME_COLUMNS; the mode's name and code take the fifth and sixth place,
    // where the macro has its `mode` alias. Nearly all are Text, so two swapped entries would show
    // a shop under the provider's heading without any type being wrong. by_goodsmodal repeats
    // a.goodsmodal under a second name, since a view cannot have two columns of one name.
    // by_customerbalance is also named in the column grants of both order views, with
    // partnerBalanceReaders(): renaming it here calls for the same change there.
    return { { "by_op", Text }, { "by_opcode", Text }, { "by_priority", Text }, { "by_prioritycode", Text },
        { mode, Text }, { modeCode, Text }, { "by_serviceplan", Text }, { "by_serviceplancode", Text },
        { "by_customer", Text }, { "by_customercode", Text }, { "by_brand", Text }, { "by_brandcode", Text },
        { "by_goodstype", Text }, { "by_goodstypecode", Text }, { "by_goodsmodal", Text }, { "by_shop", Text },
        { "by_shopcode", Text }, { "by_provider", Text }, { "by_providercode", Text }, { "by_info", Text },
        { "by_infocode", Text }, { "by_department", Text }, { "by_departmentcode", Text }, { "by_salesman", Text },
        { "by_salesmancode", Text }, { "by_emp", Text }, { "by_empcode", Text }, { "by_source", Text },
        { "by_customerbalance", Amount } };
}

// Puts `names` behind `own` and leaves the order within each as it was, which the pairing by
// position needs. Calls are nested to build a whole view: for the repairs, nameColumns() is first
// extended by the ten columns from c_payamt to referbillid, that list goes behind the view's own
// columns, and viewerColumns() adds its seven last. The installations go the same way with five
// columns from c_payamt to profitamt. A new column has to enter the list at the same point at
// which its expression enters the select.
std::vector<Column> joined(std::vector<Column> own, const std::vector<Column> &names)
{
    // `own` is a copy made for this call, so it can grow without touching the caller's list and
    // can never be the same vector as `names`, whose iterators must stay valid during the insert.
    // The entries of `names` are copied, as it is held by const reference.
    own.insert(own.end(), names.begin(), names.end());
    // A parameter taken by value is moved out on return, so the long column lists are not copied
    // again at each level of nesting.
    return own;
}

// The columns of VELTRA_VIEWER_COLUMNS after a work order view's own.
std::vector<Column> viewerColumns(std::vector<Column> own)
{
    // These seven must come last, because both order selects paste VELTRA_VIEWER_COLUMNS
    // immediately before FROM. by_regtime is a.billdate and by_dispatchtime is a.startdate: the
    // views already show both under the tables' names, so the second showing needs names of its
    // own. c_invoiceno and goodscostamt keep the tables' names, as neither order view lists them
    // earlier; adding one of them to a view's own columns would make its name appear twice.
    return joined(std::move(own),
        { { "by_regtime", DateTime }, { "by_dispatchtime", DateTime }, { "by_technician", Text },
            { "by_invoice", Text }, { "by_chargetype", Text }, { "c_invoiceno", Text }, { "goodscostamt", Amount } });
}
} // namespace

// In an order view's entry the text before the readers is PostgreSQL's and the one after them
// SQLite's; one column list serves both, so both must yield the same columns in the same order.
// workOrderScope() limits the rows by salesmanid, departmentid and the order's key, names the
// views therefore keep from the tables. The CASE labels end in ELSE, so a state other than 0, 1 or
// 2, null included, reads 结束. by_referbillcode has no ELSE: it is null unless referbilltype is 1,
// when referbillid is a sales line whose bill is looked up.
std::vector<View> workOrderViews()
{
    // For by_chargestart both texts cut enddate to its first ten characters, the date, and add the
    // brand's chargetimes as days: work completed on the 5th with a chargetimes of 7 gives the
    // 12th. An order without a brand, or a brand without a period, counts 0 days and gives the
    // completion day itself. Without a completion time the result is null; the PostgreSQL text
    // tests for this ahead of its cast, which raises an error on text that is no date. to_char
    // then brings the date into the form that SQLite's date() returns.
    return {
        { "v_rp_repair",
            viewerColumns(joined(
                {
                    { "repairid", Integer, "NOT NULL" },
                    { "billcode", Text, nullptr, Searched },
                    { "billdate", DateTime },
                    { "billstate", Integer },
                    { "billtype", Integer },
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
                    { "installdate", Date },
                    { "providerid", Integer },
                    { "infoid", Integer },
                    { "serviceplanid", Integer },
                    { "serviceplanremark", Text },
                    { "timelimit", Amount },
                    { "startdate", DateTime },
                    { "enddate", DateTime },
                    { "qced", Flag },
                    { "qcremark", Text },
                    { "needqc", Flag },
                    { "repeatrepair", Flag },
                    { "repairmodeid", Integer },
                    { "trouble", Text },
                    { "checktrouble", Text },
                    { "repairmeasure", Text },
                    { "c_totalamt", Amount },
                    { "c_serviceamt", Amount },
                    { "c_goodsamt", Amount },
                    { "c_otheramt", Amount },
                    { "c_chargedate", Date },
                    { "p_totalamt", Amount },
                    { "p_serviceamt", Amount },
                    { "p_goodsamt", Amount },
                    { "p_otheramt", Amount },
                    { "p_roadsubsidyamt", Amount },
                    { "p_carfareamt", Amount },
                    { "p_chargedate", Date },
                    { "i_totalamt", Amount },
                    { "i_chargedate", Date },
                    { "empid", Integer },
                    { "empdate", DateTime },
                    { "buyinvoiceno", Text },
                    { "producedate", Date },
                    { "road", Amount },
                    { "performancepoint", Amount },
                    { "othercostamt", Amount },
                    { "needvisit", Flag },
                    { "visited", Flag },
                    { "deliveryed", Flag },
                    { "deliveryremark", Text },
                    { "deliveryno", Text },
                    { "batchchargeid", Integer },
                    { "c_chargeflag", Flag },
                    { "p_chargeflag", Flag },
                    { "i_chargeflag", Flag },
                    { "repairenddate", Date },
                    { "repairendremark", Text },
                    { "backamt", Amount },
                    { "needdelivery", Flag },
                    { "by_billtype", Text },
                    { "by_billstate", Text },
                    { "by_needqc", Text },
                },
                joined(nameColumns("by_repairmode", "by_repairmodecode"),
                    {
                        { "c_payamt", Amount },
                        { "c_discamt", Amount },
                        { "p_discamt", Amount },
                        { "strongcharge", Flag },
                        { "by_chargestart", Date },
                        { "by_needvisit", Text },
                        { "by_needdelivery", Text },
                        { "profitamt", Amount },
                        { "referbilltype", Integer },
                        { "referbillid", Integer },
                    }))),
            VELTRA_REPAIR_SELECT("CASE WHEN a.enddate IS NULL OR a.enddate = '' THEN NULL ELSE "
                                 "to_char(CAST(substr(a.enddate, 1, 10) AS date) + coalesce(b.chargetimes, 0), "
                                 "'YYYY-MM-DD') END",
                VELTRA_TECHNICIANS_PG("repairid")),
            repairReaders(),
            VELTRA_REPAIR_SELECT("date(substr(a.enddate, 1, 10), '+' || coalesce(b.chargetimes, 0) || ' days')",
                VELTRA_TECHNICIANS_SQLITE("repairid")),
            workOrderScope("repairid"), { { { u"by_customerbalance"_s }, partnerBalanceReaders() } }, "rp_repair",
            "rp_repair" },
        // The installation orders: the quoted sales bill's code beside what the repairs' view shows of a head.
        { "v_is_install",
            viewerColumns(joined(
                {
                    { "installid", Integer, "NOT NULL" },
                    { "billcode", Text, nullptr, Searched },
                    { "billdate", DateTime },
                    { "billstate", Integer },
                    { "billtype", Integer },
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
                    { "installdate", Date },
                    { "providerid", Integer },
                    { "infoid", Integer },
                    { "serviceplanid", Integer },
                    { "serviceplanremark", Text },
                    { "timelimit", Amount },
                    { "startdate", DateTime },
                    { "enddate", DateTime },
                    { "qced", Flag },
                    { "qcremark", Text },
                    { "installmodeid", Integer },
                    { "installcontent", Text },
                    { "referbilltype", Integer },
                    { "referbillid", Integer },
                    { "c_totalamt", Amount },
                    { "c_serviceamt", Amount },
                    { "c_goodsamt", Amount },
                    { "c_otheramt", Amount },
                    { "c_chargedate", Date },
                    { "p_totalamt", Amount },
                    { "p_serviceamt", Amount },
                    { "p_goodsamt", Amount },
                    { "p_otheramt", Amount },
                    { "p_roadsubsidyamt", Amount },
                    { "p_carfareamt", Amount },
                    { "p_chargedate", Date },
                    { "i_totalamt", Amount },
                    { "i_chargedate", Date },
                    { "empid", Integer },
                    { "empdate", DateTime },
                    { "buyinvoiceno", Text },
                    { "producedate", Date },
                    { "road", Amount },
                    { "performancepoint", Amount },
                    { "othercostamt", Amount },
                    { "needvisit", Flag },
                    { "visited", Flag },
                    { "deliveryed", Flag },
                    { "deliveryremark", Text },
                    { "deliveryno", Text },
                    { "batchchargeid", Integer },
                    { "c_chargeflag", Flag },
                    { "p_chargeflag", Flag },
                    { "i_chargeflag", Flag },
                    { "by_billtype", Text },
                    { "by_billstate", Text },
                    { "by_referbillcode", Text },
                },
                joined(nameColumns("by_installmode", "by_installmodecode"),
                    {
                        { "c_payamt", Amount },
                        { "c_discamt", Amount },
                        { "p_discamt", Amount },
                        { "by_needvisit", Text },
                        { "profitamt", Amount },
                    }))),
            VELTRA_INSTALL_SELECT(VELTRA_TECHNICIANS_PG("installid")), installReaders(),
            VELTRA_INSTALL_SELECT(VELTRA_TECHNICIANS_SQLITE("installid")), workOrderScope("installid"),
            { { { u"by_customerbalance"_s }, partnerBalanceReaders() } }, "is_install", "is_install" },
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
                // What 回访明细表 shows besides: the visited person, the customer's advice, the form of the visit
                // and the business it followed.
                { "linkman", Text },
                { "advice", Text },
                { "visittypeid", Integer },
                { "by_visittype", Text },
                { "by_billtype", Text },
            },
            "SELECT a.visitid, a.billtype, a.referbillid, a.billcode, a.billdate, a.billstate, a.departmentid, "
            "a.visitmanid, a.content, a.remark, d.name, m.name, a.linkman, a.advice, a.visittypeid, t.name, "
            "CASE a.billtype WHEN 0 THEN '配送回访' WHEN 1 THEN '安装回访' ELSE '维修回访' END FROM vi_visit a "
            "LEFT JOIN aa_department d ON a.departmentid = d.departmentid "
            "LEFT JOIN aa_staff m ON a.visitmanid = m.staffid "
            "LEFT JOIN aa_visittype t ON a.visittypeid = t.visittypeid",
            visitReaders(), nullptr, {}, {}, "vi_visit" },
    };
}

#undef VELTRA_CHARGE_CLASS
#undef VELTRA_WORK_ORDER_NAME_COLUMNS
#undef VELTRA_WORK_ORDER_NAMES
#undef VELTRA_REPAIR_SELECT
#undef VELTRA_INSTALL_SELECT
#undef VELTRA_VIEWER_COLUMNS
#undef VELTRA_VIEWER_NAMES
#undef VELTRA_TECHNICIANS_PG
#undef VELTRA_TECHNICIANS_SQLITE

} // namespace SchemaDeclaration
