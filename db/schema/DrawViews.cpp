/*
 * Builds the view declarations for four bill tables and for a picker of in/out bill lines, each
 * pairing a list of typed columns with the select that fills it. The selects give their
 * expressions no aliases, so a column meets its value by position alone. Small helpers supply the
 * column runs that several views share, and each select has to end or continue in the same order.
 * For the picker, triggers keep a line count and a newest line on each in/out bill, and the macros
 * further down turn those kept values into counts per direction.
 */
#include "AccountTableParts.h"

// Draw and return bills and waste write-offs as their query lists and editors read them: the head with the names
// and codes of its stores, partner and people, and the lines with their goods. Beside them the lines of audited in/out
// bills that a serial-number bill may name.

using namespace Qt::Literals::StringLiterals;

namespace SchemaDeclaration {

namespace {
// The columns every stock bill head shows after its own.
const std::vector<Column> &peopleColumns()
{
    using enum Kind;
    // Names come first, then codes, each in the order department, salesman, op, emp. The head
    // selects must therefore end with d.name, m.name, o.name, e.name, d.namecode, m.tablecode,
    // o.tablecode, e.tablecode; swapping two entries here would put values under the wrong
    // headings without any SQL error.
    static const std::vector<Column> columns = {
        { "by_department", Text },
        { "by_salesman", Text },
        { "by_op", Text },
        { "by_emp", Text },
        { "by_departmentcode", Text },
        { "by_salesmancode", Text },
        { "by_opcode", Text },
        { "by_empcode", Text },
    };
    // The static list is built on the first call and lives until the program ends, so the
    // reference stays valid for callers.
    return columns;
}

// Gives the thirteen columns of a bill's goods lines. Only the line's own key and its bill's key
// differ between bills, so those two names are passed in, the line key first.
std::vector<Column> goodsLineColumns(const char *key, const char *billKey)
{
    using enum Kind;
    // The first seven columns come from the line itself, the last six from its goods item and that
    // item's unit, brand and color. Only the key is NOT NULL: the goods tables are left-joined, so
    // a line whose goods item is not found still appears, with those six null.
    return {
        { key, Integer, "NOT NULL" },
        { billKey, Integer },
        { "goodsid", Integer },
        { "qty", Amount },
        { "price", Amount },
        { "amt", Amount },
        { "remark", Text },
        { "by_goodsno", Text },
        { "by_goodsname", Text },
        { "by_goodsmodal", Text },
        { "by_goodsunit", Text },
        { "by_goodsbrand", Text },
        { "by_goodscolor", Text },
    };
}
} // namespace

// Appends the eight shared people columns to a bill's own ones. The draw bill passes 21 and gets
// 29, the waste bill passes 18 and gets 26. A column added to `own` needs its expression in the
// select before d.name, not at the end.
std::vector<Column> stockBillHeadColumns(std::vector<Column> own)
{
    // The two calls yield iterators of one and the same vector only because peopleColumns()
    // returns a reference to its static list. Returned by value, they would belong to two
    // different temporaries and the insert would be undefined.
    own.insert(own.end(), peopleColumns().begin(), peopleColumns().end());
    // A parameter taken by value is moved out on return, so the joined list is not copied again.
    return own;
}

// A picker's lines of audited bills; on SQLite the state is tested on the head read by its key, as in
// VELTRA_SALE_LINES_SELECT.
#define VELTRA_INOUT_LINES_SELECT(audited)                                                                             \
    "SELECT a.inoutdetailid, a.inoutid, h.billcode, h.billdate, h.billtype, a.storeid, a.goodsid, a.qty, "             \
    "a.price, a.amt, a.remark, CASE h.billtype WHEN 1 THEN '出库' ELSE '入库' END, s.name, g.tablecode, "          \
    "g.name, g.goodsmodal, u.name, h.referbilltype, h.referbillcode FROM st_inoutdetail a "                            \
    "JOIN st_inout h ON a.inoutid = h.inoutid LEFT JOIN aa_store s ON a.storeid = s.storeid "                          \
    "LEFT JOIN aa_goods g ON a.goodsid = g.goodsid LEFT JOIN aa_unit u ON g.unitid = u.unitid "                        \
    "WHERE " audited ""

// The lines of audited stock-in and stock-out bills, which the picker offers by direction.
const LineCounts inoutLineCounts { "st_inoutdetail", "inoutdetailid", "inoutid", "inoutid", "st_inout", "inoutid",
    "inoutid, billstate, billtype", "h.billstate = 1",
    {
        { "inout_in", "h.billstate = 1 AND h.billtype = 0" },
        { "inout_out", "h.billstate = 1 AND h.billtype = 1" },
    } };

// Makes the statements that keep `linecount` and `newestline` on each st_inout head in step with
// its st_inoutdetail lines. The kept-count macros below read both columns by these names, so
// renaming one here means renaming it there.
QStringList inoutLineTriggers(SqlDialect dialect)
{
    // Both values are kept for every bill, whatever its state or type; the test for audited and
    // direction is made when they are read. Auditing a bill thus brings its lines into the
    // picker's counts without recounting them.
    return keptHeadLinesTriggers(
        { .heads = "st_inout",
            .key = "inoutid",
            .lines = "st_inoutdetail",
            .lineColumns = "inoutid, inoutdetailid",
            .columns = { { "linecount", VELTRA_INOUT_LINES("%1") }, { "newestline", VELTRA_NEWEST_INOUT_LINE("%1") } },
            .purpose = "lines" },
        dialect);
}

// What a bill holds of the picker's lines of one direction, where it is audited and of that direction: its count of
// lines or its newest line (`kept`).
#define VELTRA_INOUT_PICKED(bill, direction, kept)                                                                     \
    "CASE WHEN " bill ".billstate = 1 AND " bill ".billtype = " direction " THEN " bill "." kept " ELSE 0 END"
// The arguments must be string literals, since they are joined with the SQL around them. With "k"
// and "0" this gives CASE WHEN k.billstate = 1 AND k.billtype = 0 THEN k.linecount ELSE 0 END. An
// audited bill of type 0 with 5 lines counts 5 for direction "0" and 0 for "1"; before its audit
// it counts 0 for both. In the macro below, COALESCE turns the null that sum gives over no rows
// into 0, as for an inoutid that matches no bill.
#define VELTRA_INOUT_PICKED_LINES(bill, direction) VELTRA_INOUT_PICKED(bill, direction, "linecount")
// The picker's lines of one direction counted by the bills that keep them.
#define VELTRA_INOUT_KEPT_BY_BILL(direction)                                                                           \
    View::KeptCount                                                                                                    \
    {                                                                                                                  \
        .condition = "billtype=" direction, .column = "inoutid",                                                       \
        .count = "SELECT COALESCE(sum(" VELTRA_INOUT_PICKED_LINES("k", direction) "), 0) FROM st_inout k WHERE "       \
                                                                                  "k.inoutid = ?",                     \
        .keyTable = "st_inout", .perKey = VELTRA_INOUT_PICKED_LINES("%1", direction),                                  \
        .newestPerKey = VELTRA_INOUT_PICKED("%1", direction, "newestline")                                             \
    }

// Stores, partners, departments, staff and goods are left-joined, so a bill with an empty or
// unknown reference keeps its row and shows null names. aa_staff is joined three times, as m, o
// and e, because salesman, op and emp are separate references. The picker joins st_inout with an
// inner join instead, as a line without an audited head must not be offered.
std::vector<View> drawViews()
{
    using enum Kind;
    // A head view and its line view take the same reader codes; change them together, or someone
    // could read a bill's head but not its lines. The picker has its select twice: the plus in
    // "+h.billstate" leaves the value alone but stops SQLite from using an index for that test.
    // The names inout_in and inout_out must match those in inoutLineCounts.
    return {
        { "v_st_draw",
            stockBillHeadColumns({
                { "drawid", Integer, "NOT NULL" },
                { "billcode", Text },
                { "billdate", Date },
                { "billstate", Integer },
                { "billtype", Integer },
                { "outstoreid", Integer },
                { "instoreid", Integer },
                { "departmentid", Integer },
                { "salesmanid", Integer },
                { "opid", Integer },
                { "totalqty", Amount },
                { "totalamt", Amount },
                { "printqty", Integer },
                { "empid", Integer },
                { "empdate", DateTime },
                { "remark", Text },
                { "by_billtype", Text },
                { "by_outstore", Text },
                { "by_instore", Text },
                { "by_outstorecode", Text },
                { "by_instorecode", Text },
            }),
            "SELECT a.drawid, a.billcode, a.billdate, a.billstate, a.billtype, a.outstoreid, a.instoreid, "
            "a.departmentid, a.salesmanid, a.opid, a.totalqty, a.totalamt, a.printqty, a.empid, a.empdate, a.remark, "
            "CASE a.billtype WHEN 0 THEN '领良品' WHEN 1 THEN '退良品' WHEN 2 THEN '退废品' ELSE '' END, s.name, "
            "i.name, s.namecode, i.namecode, d.name, m.name, o.name, e.name, d.namecode, m.tablecode, o.tablecode, "
            "e.tablecode FROM st_draw a LEFT JOIN aa_store s ON a.outstoreid = s.storeid "
            "LEFT JOIN aa_store i ON a.instoreid = i.storeid "
            "LEFT JOIN aa_department d ON a.departmentid = d.departmentid "
            "LEFT JOIN aa_staff m ON a.salesmanid = m.staffid LEFT JOIN aa_staff o ON a.opid = o.staffid "
            "LEFT JOIN aa_staff e ON a.empid = e.staffid",
            stockBillReaders({ u"1901502"_s, u"1901602"_s }), nullptr, {}, {}, "st_draw" },
        { "v_st_drawdetail", goodsLineColumns("drawdetailid", "drawid"),
            "SELECT a.drawdetailid, a.drawid, a.goodsid, a.qty, a.price, a.amt, a.remark, g.tablecode, g.name, "
            "g.goodsmodal, u.name, b.name, k.name FROM st_drawdetail a LEFT JOIN aa_goods g ON a.goodsid = g.goodsid "
            "LEFT JOIN aa_unit u ON g.unitid = u.unitid LEFT JOIN aa_brand b ON g.brandid = b.brandid "
            "LEFT JOIN aa_color k ON g.colorid = k.colorid",
            stockBillReaders({ u"1901502"_s, u"1901602"_s }), nullptr, {}, {}, "st_drawdetail" },
        { "v_st_wastemanage",
            stockBillHeadColumns({
                { "wastemanageid", Integer, "NOT NULL" },
                { "billcode", Text },
                { "billdate", Date },
                { "billstate", Integer },
                { "providerid", Integer },
                { "storeid", Integer },
                { "departmentid", Integer },
                { "salesmanid", Integer },
                { "opid", Integer },
                { "totalamt", Amount },
                { "printqty", Integer },
                { "empid", Integer },
                { "empdate", DateTime },
                { "remark", Text },
                { "by_provider", Text },
                { "by_store", Text },
                { "by_providercode", Text },
                { "by_storecode", Text },
            }),
            "SELECT a.wastemanageid, a.billcode, a.billdate, a.billstate, a.providerid, a.storeid, a.departmentid, "
            "a.salesmanid, a.opid, a.totalamt, a.printqty, a.empid, a.empdate, a.remark, c.name, s.name, "
            "c.tablecode, s.namecode, d.name, m.name, o.name, e.name, d.namecode, m.tablecode, o.tablecode, "
            "e.tablecode FROM st_wastemanage a LEFT JOIN aa_company c ON a.providerid = c.companyid "
            "LEFT JOIN aa_store s ON a.storeid = s.storeid "
            "LEFT JOIN aa_department d ON a.departmentid = d.departmentid "
            "LEFT JOIN aa_staff m ON a.salesmanid = m.staffid LEFT JOIN aa_staff o ON a.opid = o.staffid "
            "LEFT JOIN aa_staff e ON a.empid = e.staffid",
            stockBillReaders({ u"1901102"_s, u"1901202"_s }), nullptr, {}, {}, "st_wastemanage" },
        { "v_st_wastemanagedetail", goodsLineColumns("wastemanagedetailid", "wastemanageid"),
            "SELECT a.wastemanagedetailid, a.wastemanageid, a.goodsid, a.qty, a.price, a.amt, a.remark, g.tablecode, "
            "g.name, g.goodsmodal, u.name, b.name, k.name FROM st_wastemanagedetail a "
            "LEFT JOIN aa_goods g ON a.goodsid = g.goodsid LEFT JOIN aa_unit u ON g.unitid = u.unitid "
            "LEFT JOIN aa_brand b ON g.brandid = b.brandid LEFT JOIN aa_color k ON g.colorid = k.colorid",
            stockBillReaders({ u"1901102"_s, u"1901202"_s }), nullptr, {}, {}, "st_wastemanagedetail" },
        // Only posted lines can be named: their stock has moved. by_referbilltype is the generating business's
        // number, which the serial-number bills keep.
        { "v_st_inout_select1",
            {
                { "inoutdetailid", Integer, "NOT NULL" },
                { "inoutid", Integer },
                { "billcode", Text },
                { "billdate", Date },
                { "billtype", Integer },
                { "storeid", Integer },
                { "goodsid", Integer },
                { "qty", Amount },
                { "price", Amount },
                { "amt", Amount },
                { "remark", Text },
                { "by_billtype", Text },
                { "by_goodsstore", Text },
                { "by_goodsno", Text },
                { "by_goodsname", Text },
                { "by_goodsmodal", Text },
                { "by_goodsunit", Text },
                { "by_referbilltype", Integer },
                { "referbillcode", Text },
            },
            VELTRA_INOUT_LINES_SELECT("h.billstate = 1"),
            stockBillReaders({ u"1900302"_s, u"1900402"_s, u"1901702"_s }),
            VELTRA_INOUT_LINES_SELECT("+h.billstate = 1"), {}, {}, nullptr, "st_inoutdetail", nullptr, &inoutLineCounts,
            {},
            // Each direction's lines, counted from the kept counts; so too the lines of one bill, and of the bills
            // a keyword finds, whose first page reads the bills with the newest lines alone.
            { { "billtype=0", nullptr, VELTRA_KEPT_LINE_COUNT("inout_in") },
                { "billtype=1", nullptr, VELTRA_KEPT_LINE_COUNT("inout_out") }, VELTRA_INOUT_KEPT_BY_BILL("0"),
                VELTRA_INOUT_KEPT_BY_BILL("1") } },
    };
}

#undef VELTRA_INOUT_KEPT_BY_BILL
#undef VELTRA_INOUT_PICKED_LINES
#undef VELTRA_INOUT_PICKED
} // namespace SchemaDeclaration
