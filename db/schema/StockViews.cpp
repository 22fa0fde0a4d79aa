/*
 * Declares, as data, one view for the head and one for the lines of each of three stock bills:
 * st_inout, st_allot and st_bal. Nothing is queried here; stockViews() hands back column lists,
 * SELECT texts and reader rights. Head views replace department, staff and store ids by names and
 * codes, and line views reach unit, brand and colour through the goods. No view has a WHERE
 * clause, so bills of every billstate appear and a reader that wants one state must filter on it.
 * A head and its lines are tied only by the bill's id, such as inoutid, which both views expose.
 */
#include "AccountTableParts.h"

// Other in/out bills as their query list, editor and the stock reports read them: the head with the names and codes
// of what it refers to and the name of the business that generated it, and the lines with their store and goods.
// Transfers and stock-takings likewise, with the names of their head's stores.

using namespace Qt::Literals::StringLiterals;

namespace SchemaDeclaration {

// Builds the whole list anew on each call and keeps no state. Its SQL sits in string literals,
// which live as long as the program, so the returned entries stay usable however long the caller
// keeps them. Each head view and its line view pass the same two codes to stockBillReaders; change
// them together, or an operator could be let into a bill's head and not its lines. The nullptr
// after the rights is the place where v_st_totalstock puts a separate SQLite SELECT; these texts
// use only joins and CASE and need no second form.
std::vector<View> stockViews()
{
    using enum Kind;
    // Column names pair with SELECT items by position, as the items carry no aliases: in
    // v_st_inout the 19th column, by_billtype, takes the 19th item, the first CASE. Insert or move
    // both together; m, o and e are all aa_staff, so a swap would show the wrong person without an
    // error. LEFT JOIN keeps a bill whose reference is empty, with a null name. The CASE texts
    // have defaults: billtype 1 reads 出库 and 0 or null 入库; referbilltype 21 reads 采购退货, while 9 or
    // null gives ''. by_referbilltype is this text here, but a number in v_re_stockflow.
    return {
        { "v_st_inout",
            {
                { "inoutid", Integer, "NOT NULL" },
                { "billcode", Text },
                { "billdate", Date },
                { "billstate", Integer },
                { "billtype", Integer },
                { "inouttypeid", Integer },
                { "departmentid", Integer },
                { "salesmanid", Integer },
                { "opid", Integer },
                { "referbilltype", Integer },
                { "referbillid", Integer },
                { "referbillcode", Text },
                { "totalqty", Amount },
                { "totalamt", Amount },
                { "printqty", Integer },
                { "empid", Integer },
                { "empdate", DateTime },
                { "remark", Text },
                { "by_billtype", Text },
                { "by_inouttype", Text },
                { "by_department", Text },
                { "by_salesman", Text },
                { "by_op", Text },
                { "by_emp", Text },
                { "by_referbilltype", Text },
                { "by_inouttypecode", Text },
                { "by_departmentcode", Text },
                { "by_salesmancode", Text },
                { "by_opcode", Text },
                { "by_empcode", Text },
            },
            // The generating business by the movement it posted; a hand-made bill names none.
            "SELECT a.inoutid, a.billcode, a.billdate, a.billstate, a.billtype, a.inouttypeid, a.departmentid, "
            "a.salesmanid, a.opid, a.referbilltype, a.referbillid, a.referbillcode, a.totalqty, a.totalamt, "
            "a.printqty, a.empid, a.empdate, a.remark, CASE a.billtype WHEN 1 THEN '出库' ELSE '入库' END, t.name, "
            "d.name, m.name, o.name, e.name, CASE a.referbilltype WHEN 1 THEN '采购入库' WHEN 21 THEN '采购退货' "
            "WHEN 2 THEN '销售出库' WHEN 3 THEN '销售退货' WHEN 4 THEN '配送送货出库' WHEN 5 THEN '配送拉货入库' "
            "WHEN 26 THEN '安装使用出库' WHEN 27 THEN '维修使用出库' WHEN 8 THEN '维修保内废品入库' ELSE '' END, "
            "t.namecode, d.namecode, m.tablecode, o.tablecode, e.tablecode FROM st_inout a "
            "LEFT JOIN aa_inouttype t ON a.inouttypeid = t.inouttypeid "
            "LEFT JOIN aa_department d ON a.departmentid = d.departmentid "
            "LEFT JOIN aa_staff m ON a.salesmanid = m.staffid LEFT JOIN aa_staff o ON a.opid = o.staffid "
            "LEFT JOIN aa_staff e ON a.empid = e.staffid",
            stockBillReaders({ u"1900302"_s, u"1900402"_s }), nullptr, {}, {}, "st_inout" },
        { "v_st_inoutdetail",
            {
                { "inoutdetailid", Integer, "NOT NULL" },
                { "inoutid", Integer },
                { "storeid", Integer },
                { "goodsid", Integer },
                { "qty", Amount },
                { "price", Amount },
                { "amt", Amount },
                { "remark", Text },
                { "by_goodsstore", Text },
                { "by_goodsno", Text },
                { "by_goodsname", Text },
                { "by_goodsmodal", Text },
                { "by_goodsunit", Text },
                { "by_goodsbrand", Text },
                { "by_goodscolor", Text },
            },
            "SELECT a.inoutdetailid, a.inoutid, a.storeid, a.goodsid, a.qty, a.price, a.amt, a.remark, s.name, "
            "g.tablecode, g.name, g.goodsmodal, u.name, b.name, k.name FROM st_inoutdetail a "
            "LEFT JOIN aa_store s ON a.storeid = s.storeid LEFT JOIN aa_goods g ON a.goodsid = g.goodsid "
            "LEFT JOIN aa_unit u ON g.unitid = u.unitid LEFT JOIN aa_brand b ON g.brandid = b.brandid "
            "LEFT JOIN aa_color k ON g.colorid = k.colorid",
            stockBillReaders({ u"1900302"_s, u"1900402"_s }), nullptr, {}, {}, "st_inoutdetail" },
        { "v_st_allot",
            {
                { "allotid", Integer, "NOT NULL" },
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
                { "by_department", Text },
                { "by_salesman", Text },
                { "by_op", Text },
                { "by_emp", Text },
                { "by_outstorecode", Text },
                { "by_instorecode", Text },
                { "by_departmentcode", Text },
                { "by_salesmancode", Text },
                { "by_opcode", Text },
                { "by_empcode", Text },
            },
            "SELECT a.allotid, a.billcode, a.billdate, a.billstate, a.billtype, a.outstoreid, a.instoreid, "
            "a.departmentid, a.salesmanid, a.opid, a.totalqty, a.totalamt, a.printqty, a.empid, a.empdate, a.remark, "
            "CASE a.billtype WHEN 1 THEN '调拨废品' ELSE '调拨良品' END, s.name, i.name, d.name, m.name, o.name, "
            "e.name, "
            "s.namecode, i.namecode, d.namecode, m.tablecode, o.tablecode, e.tablecode FROM st_allot a "
            "LEFT JOIN aa_store s ON a.outstoreid = s.storeid LEFT JOIN aa_store i ON a.instoreid = i.storeid "
            "LEFT JOIN aa_department d ON a.departmentid = d.departmentid "
            "LEFT JOIN aa_staff m ON a.salesmanid = m.staffid LEFT JOIN aa_staff o ON a.opid = o.staffid "
            "LEFT JOIN aa_staff e ON a.empid = e.staffid",
            stockBillReaders({ u"1900502"_s, u"1900602"_s }), nullptr, {}, {}, "st_allot" },
        { "v_st_allotdetail",
            {
                { "allotdetailid", Integer, "NOT NULL" },
                { "allotid", Integer },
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
            },
            "SELECT a.allotdetailid, a.allotid, a.goodsid, a.qty, a.price, a.amt, a.remark, g.tablecode, g.name, "
            "g.goodsmodal, u.name, b.name, k.name FROM st_allotdetail a LEFT JOIN aa_goods g ON a.goodsid = g.goodsid "
            "LEFT JOIN aa_unit u ON g.unitid = u.unitid LEFT JOIN aa_brand b ON g.brandid = b.brandid "
            "LEFT JOIN aa_color k ON g.colorid = k.colorid",
            stockBillReaders({ u"1900502"_s, u"1900602"_s }), nullptr, {}, {}, "st_allotdetail" },
        { "v_st_bal",
            {
                { "balid", Integer, "NOT NULL" },
                { "billcode", Text },
                { "billdate", Date },
                { "billstate", Integer },
                { "billtype", Integer },
                { "storeid", Integer },
                { "departmentid", Integer },
                { "salesmanid", Integer },
                { "opid", Integer },
                { "printqty", Integer },
                { "empid", Integer },
                { "empdate", DateTime },
                { "remark", Text },
                { "by_billtype", Text },
                { "by_store", Text },
                { "by_department", Text },
                { "by_salesman", Text },
                { "by_op", Text },
                { "by_emp", Text },
                { "by_storecode", Text },
                { "by_departmentcode", Text },
                { "by_salesmancode", Text },
                { "by_opcode", Text },
                { "by_empcode", Text },
            },
            "SELECT a.balid, a.billcode, a.billdate, a.billstate, a.billtype, a.storeid, a.departmentid, a.salesmanid, "
            "a.opid, a.printqty, a.empid, a.empdate, a.remark, CASE a.billtype WHEN 1 THEN '盘点废品' ELSE '盘点良品' "
            "END, "
            "s.name, d.name, m.name, o.name, e.name, s.namecode, d.namecode, m.tablecode, o.tablecode, e.tablecode "
            "FROM st_bal a LEFT JOIN aa_store s ON a.storeid = s.storeid "
            "LEFT JOIN aa_department d ON a.departmentid = d.departmentid "
            "LEFT JOIN aa_staff m ON a.salesmanid = m.staffid LEFT JOIN aa_staff o ON a.opid = o.staffid "
            "LEFT JOIN aa_staff e ON a.empid = e.staffid",
            stockBillReaders({ u"1900702"_s, u"1900802"_s }), nullptr, {}, {}, "st_bal" },
        { "v_st_baldetail",
            {
                { "baldetailid", Integer, "NOT NULL" },
                { "balid", Integer },
                { "goodsid", Integer },
                { "accqty", Amount },
                { "qty", Amount },
                { "plqty", Amount },
                { "price", Amount },
                { "plamt", Amount },
                { "remark", Text },
                { "by_goodsno", Text },
                { "by_goodsname", Text },
                { "by_goodsmodal", Text },
                { "by_goodsunit", Text },
                { "by_goodsbrand", Text },
                { "by_goodscolor", Text },
            },
            "SELECT a.baldetailid, a.balid, a.goodsid, a.accqty, a.qty, a.plqty, a.price, a.plamt, a.remark, "
            "g.tablecode, g.name, g.goodsmodal, u.name, b.name, k.name FROM st_baldetail a "
            "LEFT JOIN aa_goods g ON a.goodsid = g.goodsid LEFT JOIN aa_unit u ON g.unitid = u.unitid "
            "LEFT JOIN aa_brand b ON g.brandid = b.brandid LEFT JOIN aa_color k ON g.colorid = k.colorid",
            stockBillReaders({ u"1900702"_s, u"1900802"_s }), nullptr, {}, {}, "st_baldetail" },
    };
}

} // namespace SchemaDeclaration
