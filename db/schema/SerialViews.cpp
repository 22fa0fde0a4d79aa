#include "AccountTableParts.h"

// Serial-number bills as their query list and editors read them, and the numbers as the picker and the state view
// read them. A number of an audited 入库 bill is in stock (billstate 0) until an audited 出库 row names it, then
// gone (1); nothing else holds the state.

// The numbers that came in, each with its state and goods.
#define VELTRA_SERIAL_NUMBERS_IN                                                                                       \
    "SELECT a.sndetailid, a.snid, a.sn, a.typeflag, CASE WHEN EXISTS (SELECT 1 FROM st_sndetail o JOIN st_sn p "       \
    "ON p.snid = o.snid WHERE o.referbillid = a.sndetailid AND p.billtype = 1 AND p.billstate = 1) THEN 1 ELSE 0 "     \
    "END, h.goodsid, g.tablecode, g.name, g.goodsmodal, u.name FROM st_sndetail a JOIN st_sn h ON h.snid = a.snid "    \
    "LEFT JOIN aa_goods g ON h.goodsid = g.goodsid LEFT JOIN aa_unit u ON g.unitid = u.unitid "                        \
    "WHERE h.billtype = 0 AND h.billstate = 1"

using namespace Qt::Literals::StringLiterals;

namespace SchemaDeclaration {

namespace {
std::vector<Column> numberColumns(std::vector<Column> more)
{
    using enum Kind;
    std::vector<Column> columns {
        { "sndetailid", Integer, "NOT NULL" },
        { "snid", Integer },
        { "sn", Text },
        { "typeflag", Integer },
        { "billstate", Integer },
        { "goodsid", Integer },
        { "by_goodsno", Text },
        { "by_goodsname", Text },
        { "by_goodsmodal", Text },
        { "by_goodsunit", Text },
    };
    columns.insert(columns.end(), more.begin(), more.end());
    return columns;
}
} // namespace

std::vector<View> serialViews()
{
    using enum Kind;
    return {
        { "v_st_sn",
            {
                { "snid", Integer, "NOT NULL" },
                { "billcode", Text },
                { "billdate", Date },
                { "billstate", Integer },
                { "billtype", Integer },
                { "qty", Amount },
                { "goodsid", Integer },
                { "referbilltype", Integer },
                { "referbillid", Integer },
                { "referbillcode", Text },
                { "departmentid", Integer },
                { "salesmanid", Integer },
                { "opid", Integer },
                { "printqty", Integer },
                { "empid", Integer },
                { "empdate", DateTime },
                { "remark", Text },
                { "by_billtype", Text },
                { "by_goodsno", Text },
                { "by_goodsname", Text },
                { "by_goodscode", Text },
                { "by_goodsmodal", Text },
                { "by_goodsunit", Text },
                { "by_department", Text },
                { "by_salesman", Text },
                { "by_op", Text },
                { "by_emp", Text },
                { "by_departmentcode", Text },
                { "by_salesmancode", Text },
                { "by_opcode", Text },
                { "by_empcode", Text },
            },
            "SELECT a.snid, a.billcode, a.billdate, a.billstate, a.billtype, a.qty, a.goodsid, a.referbilltype, "
            "a.referbillid, a.referbillcode, a.departmentid, a.salesmanid, a.opid, a.printqty, a.empid, a.empdate, "
            "a.remark, CASE a.billtype WHEN 1 THEN '出库' ELSE '入库' END, g.tablecode, g.name, g.namecode, "
            "g.goodsmodal, u.name, d.name, m.name, o.name, e.name, d.namecode, m.tablecode, o.tablecode, e.tablecode "
            "FROM st_sn a LEFT JOIN aa_goods g ON a.goodsid = g.goodsid LEFT JOIN aa_unit u ON g.unitid = u.unitid "
            "LEFT JOIN aa_department d ON a.departmentid = d.departmentid "
            "LEFT JOIN aa_staff m ON a.salesmanid = m.staffid LEFT JOIN aa_staff o ON a.opid = o.staffid "
            "LEFT JOIN aa_staff e ON a.empid = e.staffid",
            stockBillReaders({ u"1901702"_s, u"1901802"_s, u"1901902"_s }), nullptr, {}, {}, "st_sn" },
        { "v_st_sndetail",
            {
                { "sndetailid", Integer, "NOT NULL" },
                { "snid", Integer },
                { "sn", Text },
                { "typeflag", Integer },
                { "referbilltype", Integer },
                { "referbillid", Integer },
                { "remark", Text },
                { "by_typeflag", Text },
            },
            "SELECT a.sndetailid, a.snid, a.sn, a.typeflag, a.referbilltype, a.referbillid, a.remark, "
            "CASE a.typeflag WHEN 1 THEN '序列号2' ELSE '序列号1' END FROM st_sndetail a",
            stockBillReaders({ u"1901702"_s, u"1901802"_s, u"1901902"_s }), nullptr, {}, {}, "st_sndetail" },
        // The numbers that came in: those still in stock are offered to 出库 bills.
        { "v_st_sndetail_select1", numberColumns({}), VELTRA_SERIAL_NUMBERS_IN,
            stockBillReaders({ u"1901702"_s, u"1901802"_s, u"1901902"_s }), nullptr, {}, {}, nullptr },
        // Each number with where it came in (the manufacturer of a purchase) and where it went out (the customer of
        // a sale and the sale's contact and invoice). The 出库 bill that took it is looked up row by row: at most
        // one audited one can, and a page reads only its own rows.
        { "v_st_sndetail_state1",
            numberColumns({
                { "by_state", Text },
                { "by_typeflag", Text },
                { "by_indate", Date },
                { "by_inbillcode", Text },
                { "by_provider", Text },
                { "by_outdate", Date },
                { "by_outbillcode", Text },
                { "by_outcustomer", Text },
                { "by_outcustomercode", Text },
                { "by_linkman", Text },
                { "by_phone", Text },
                { "by_invoiceno", Text },
            }),
            "SELECT d.sndetailid, d.snid, d.sn, d.typeflag, CASE WHEN x.snid IS NULL THEN 0 ELSE 1 END, h.goodsid, "
            "g.tablecode, g.name, g.goodsmodal, u.name, CASE WHEN x.snid IS NULL THEN '在库' ELSE '离库' END, "
            "CASE d.typeflag WHEN 1 THEN '序列号2' ELSE '序列号1' END, h.billdate, h.referbillcode, pc.name, "
            "x.billdate, x.referbillcode, sc.name, sc.namecode, s.linkman, s.phone, s.invoiceno "
            "FROM st_sndetail d JOIN st_sn h ON h.snid = d.snid "
            "LEFT JOIN aa_goods g ON h.goodsid = g.goodsid LEFT JOIN aa_unit u ON g.unitid = u.unitid "
            "LEFT JOIN st_inoutdetail il ON il.inoutdetailid = h.referbillid "
            "LEFT JOIN st_inout ih ON ih.inoutid = il.inoutid "
            "LEFT JOIN pp_purchase pp ON ih.referbilltype IN (1, 21) AND pp.purchaseid = ih.referbillid "
            "LEFT JOIN aa_company pc ON pc.companyid = pp.providerid "
            "LEFT JOIN st_sn x ON x.snid = (SELECT o.snid FROM st_sndetail o JOIN st_sn p ON p.snid = o.snid "
            "WHERE o.referbillid = d.sndetailid AND p.billtype = 1 AND p.billstate = 1) "
            "LEFT JOIN st_inoutdetail ol ON ol.inoutdetailid = x.referbillid "
            "LEFT JOIN st_inout oh ON oh.inoutid = ol.inoutid "
            "LEFT JOIN ss_sale s ON oh.referbilltype IN (2, 3) AND s.saleid = oh.referbillid "
            "LEFT JOIN aa_company sc ON sc.companyid = s.customerid "
            "WHERE h.billtype = 0 AND h.billstate = 1",
            stockBillReaders({ u"1901702"_s, u"1901802"_s, u"1901902"_s }), nullptr, {}, {}, nullptr, nullptr,
            "v_st_sndetail_state1_rows" },
        // The numbers of the state view as its counts read them: the joins of the state view left out here each add
        // at most one row, by its key, to a number, and a number is gone where an audited 出库 row names it.
        { "v_st_sndetail_state1_rows", numberColumns({}), VELTRA_SERIAL_NUMBERS_IN,
            stockBillReaders({ u"1901702"_s, u"1901802"_s, u"1901902"_s }), nullptr, {}, {}, nullptr, "st_sndetail" },
    };
}

} // namespace SchemaDeclaration
