#include "AccountTableParts.h"

// Shortage requests as their query list and forms read them: the head with the names and codes of its people and
// its type's name, the lines with their goods; and the lines of audited requests that purchase orders quote, with
// what is already quoted. A request line has no price and quotes nothing itself: those columns read 0.

using namespace Qt::Literals::StringLiterals;

namespace SchemaDeclaration {

// A picker's lines of audited bills; on SQLite the state is tested on the head read by its key, as in
// VELTRA_SALE_LINES_SELECT.
#define VELTRA_SHORTAGE_LINES_SELECT(audited)                                                                          \
    "SELECT a.shortstockdetailid, a.shortstockid, h.billcode, h.billdate, h.billtype, h.departmentid, d.name, "        \
    "h.salesmanid, m.name, a.goodsid, g.tablecode, g.name, g.goodsmodal, u.name, b.name, k.name, a.qty, "              \
    "a.referqty, g.pprice, a.remark FROM st_shortstockdetail a JOIN st_shortstock h ON "                               \
    "a.shortstockid = h.shortstockid LEFT JOIN aa_department d ON h.departmentid = d.departmentid "                    \
    "LEFT JOIN aa_staff m ON h.salesmanid = m.staffid LEFT JOIN aa_goods g ON a.goodsid = g.goodsid "                  \
    "LEFT JOIN aa_unit u ON g.unitid = u.unitid LEFT JOIN aa_brand b ON g.brandid = b.brandid "                        \
    "LEFT JOIN aa_color k ON g.colorid = k.colorid WHERE " audited ""

// The open lines of audited requests, which the picker offers.
const LineCounts shortageLineCounts { "st_shortstockdetail", "shortstockdetailid", "shortstockid",
    "shortstockid, qty, referqty", "st_shortstock", "shortstockid", "shortstockid, billstate", "h.billstate = 1",
    { { "shortage_open", "h.billstate = 1 AND a.qty > a.referqty" } } };

QStringList shortageOpenLineTriggers(SqlDialect dialect)
{
    return keptHeadLinesTriggers({ .heads = "st_shortstock",
                                     .key = "shortstockid",
                                     .lines = "st_shortstockdetail",
                                     .lineColumns = "shortstockid, shortstockdetailid, qty, referqty",
                                     .columns = { { "openlines", VELTRA_OPEN_SHORTAGE_LINES("%1") },
                                         { "newestopenline", VELTRA_NEWEST_OPEN_SHORTAGE_LINE("%1") } },
                                     .purpose = "open" },
        dialect);
}

// What an audited request holds of the picker's open lines: its count of them or its newest (`kept`).
#define VELTRA_PICKED_SHORTAGE(request, kept) "CASE WHEN " request ".billstate = 1 THEN " request "." kept " ELSE 0 END"
#define VELTRA_PICKED_SHORTAGE_LINES(request) VELTRA_PICKED_SHORTAGE(request, "openlines")

std::vector<View> shortageViews()
{
    using enum Kind;
    return {
        { "v_st_shortstock",
            stockBillHeadColumns({
                { "shortstockid", Integer, "NOT NULL" },
                { "billcode", Text },
                { "billdate", Date },
                { "billstate", Integer },
                { "billtype", Integer },
                { "departmentid", Integer },
                { "salesmanid", Integer },
                { "opid", Integer },
                { "printqty", Integer },
                { "empid", Integer },
                { "empdate", DateTime },
                { "remark", Text },
                { "by_billtype", Text },
            }),
            "SELECT a.shortstockid, a.billcode, a.billdate, a.billstate, a.billtype, a.departmentid, a.salesmanid, "
            "a.opid, a.printqty, a.empid, a.empdate, a.remark, "
            "CASE a.billtype WHEN 0 THEN '安装缺件' WHEN 1 THEN '维修缺件' WHEN 2 THEN '其它缺件' ELSE '' END, "
            "d.name, m.name, o.name, e.name, d.namecode, m.tablecode, o.tablecode, e.tablecode FROM st_shortstock a "
            "LEFT JOIN aa_department d ON a.departmentid = d.departmentid LEFT JOIN aa_staff m ON "
            "a.salesmanid = m.staffid LEFT JOIN aa_staff o ON a.opid = o.staffid LEFT JOIN aa_staff e ON "
            "a.empid = e.staffid",
            stockBillReaders({ u"1901302"_s, u"1901402"_s }), nullptr, {}, {}, "st_shortstock" },
        { "v_st_shortstockdetail",
            {
                { "shortstockdetailid", Integer, "NOT NULL" },
                { "shortstockid", Integer },
                { "goodsid", Integer },
                { "qty", Amount },
                { "price", Amount },
                { "amt", Amount },
                { "remark", Text },
                { "referbilltype", Integer },
                { "referbillid", Integer },
                { "referqty", Amount },
                { "by_goodsno", Text },
                { "by_goodsname", Text },
                { "by_goodsmodal", Text },
                { "by_goodsunit", Text },
                { "by_referbillcode", Text },
            },
            // The casts give PostgreSQL's columns the amounts' type; SQLite keeps its plain 0.
            "SELECT a.shortstockdetailid, a.shortstockid, a.goodsid, a.qty, CAST(0 AS NUMERIC(18,4)), "
            "CAST(0 AS NUMERIC(18,4)), a.remark, 0, 0, a.referqty, "
            "g.tablecode, g.name, g.goodsmodal, u.name, '' FROM st_shortstockdetail a "
            "LEFT JOIN aa_goods g ON a.goodsid = g.goodsid LEFT JOIN aa_unit u ON g.unitid = u.unitid",
            stockBillReaders({ u"1901302"_s, u"1901402"_s }), nullptr, {}, {}, "st_shortstockdetail" },
        // Every line of an audited request; the picker itself asks for the open ones (qty>referqty).
        { "v_st_shortstock_select1",
            {
                { "shortstockdetailid", Integer, "NOT NULL" },
                { "shortstockid", Integer },
                { "billcode", Text },
                { "billdate", Date },
                { "billtype", Integer },
                { "departmentid", Integer },
                { "by_department", Text },
                { "salesmanid", Integer },
                { "by_salesman", Text },
                { "goodsid", Integer },
                { "by_goodsno", Text },
                { "by_goodsname", Text },
                { "by_goodsmodal", Text },
                { "by_goodsunit", Text },
                { "by_goodsbrand", Text },
                { "by_goodscolor", Text },
                { "qty", Amount },
                { "referqty", Amount },
                { "by_goodspprice", Amount },
                { "remark", Text },
            },
            VELTRA_SHORTAGE_LINES_SELECT("h.billstate = 1"),
            stockBillReaders({ u"1901302"_s, u"1901402"_s, u"0200102"_s }),
            VELTRA_SHORTAGE_LINES_SELECT("+h.billstate = 1"), {}, {}, nullptr, "st_shortstockdetail", nullptr,
            &shortageLineCounts, {},
            // The open lines, counted from the kept counts; so too the open lines of one request, and of the requests
            // a keyword finds, whose first page reads the requests with the newest open lines alone.
            { { "qty>referqty", nullptr, VELTRA_KEPT_LINE_COUNT("shortage_open") },
                { .condition = "qty>referqty",
                    .column = "shortstockid",
                    .count = "SELECT COALESCE(sum(" VELTRA_PICKED_SHORTAGE_LINES("k") "), 0) FROM st_shortstock k "
                                                                                      "WHERE k.shortstockid = ?",
                    .keyTable = "st_shortstock",
                    .perKey = VELTRA_PICKED_SHORTAGE_LINES("%1"),
                    .newestPerKey = VELTRA_PICKED_SHORTAGE("%1", "newestopenline") } } },
    };
}

#undef VELTRA_PICKED_SHORTAGE_LINES
#undef VELTRA_PICKED_SHORTAGE
} // namespace SchemaDeclaration
