// The data sets of the shipped bill layouts: a bill's head (data set 0) and its lines (data sets 1 and 2), for one
// bill by its id or, for the batch layouts of the work orders, for the bills a client's condition names. The
// condition is rendered by the fragment translator, never pasted.

#include "AccountSchema.h"
#include "ReportQueries.h"
#include "SqlFragmentTranslator.h"

using namespace Qt::Literals::StringLiterals;

namespace Reports {
namespace {
// A bill table of the layouts: head, key and the data sets' statements with {filter} where the chosen bills go; where
// kinds of bill share the table, the condition on its rows that the layout's kind prints.
struct PrintedBill
{
    QString table;
    QString key;
    QStringList dataSets;
    QString kindCondition = {};
};

// The bills: one by its id, or those the condition names; of either, only those the operator reads in the lists (the
// table's row scope).
RenderedSql chosenBills(
    Database &db, const Caller &caller, const PrintedBill &bill, const PrintRequest &request, bool batch)
{
    QString condition = u"%1=%2"_s.arg(bill.key).arg(request.billId);
    if (batch) // a batch without a condition prints nothing, never every bill
        condition = request.text.trimmed().isEmpty() ? u"%1 is null"_s.arg(bill.key) : request.text;
    if (!bill.kindCondition.isEmpty())
        condition = u"(%1) and %2"_s.arg(condition, bill.kindCondition);
    const SqlFragmentTranslator translator(AccountSchema::catalog(), db.dialect(), caller);
    return translator.selectOfServerTables(bill.table, bill.key, condition);
}

DataSet printBill(Database &db, const Caller &caller, const PrintedBill &bill, const PrintRequest &request, bool batch)
{
    const QString statement = bill.dataSets.value(request.dataSet);
    if (statement.isEmpty())
        return DataSet();
    const RenderedSql chosen = chosenBills(db, caller, bill, request, batch);
    return db.select(QString(statement).replace(u"{filter}"_s, u'(' + chosen.text + u')'), chosen.bindings);
}

const QString workOrderHead
    = u"select a.%1 as billid, a.billcode, a.billdate, a.linkman, a.phone, a.adr, a.goodsmodal, a.sn1, a.buydate, "
      "a.remark, c.name as customername, g.name as goodsname, b.name as brandname %2 from %3 a "
      "left join aa_company c on c.companyid = a.customerid left join aa_goods g on g.goodsid = a.goodsid "
      "left join aa_brand b on b.brandid = a.brandid where a.%1 in {filter} order by a.%1"_s;
const QString workOrderGoods
    = u"select d.%1 as billid, g.name as goodsname, g.goodsmodal, d.qty, d.newprice, d.amt from ir_goodsdetail d "
      "left join aa_goods g on g.goodsid = d.goodsid where d.%1 in {filter} order by d.%1, d.goodsdetailid"_s;
const QString workOrderServices
    = u"select d.%1 as billid, s.name as servicename, d.newamt, d.remark from ir_servicedetail d "
      "left join aa_service s on s.serviceid = d.serviceid where d.%1 in {filter} order by d.%1, d.servicedetailid"_s;

PrintedBill workOrder(const QString &table, const QString &key, const QString &ownColumns)
{
    return { table, key,
        { workOrderHead.arg(key, ownColumns, table), workOrderGoods.arg(key), workOrderServices.arg(key) } };
}

const QString tradeHead
    = u"select a.%1 as billid, a.billcode, a.billdate, a.remark, a.totalqty, c.name as customername, "
      "c.phone as customerphone, c.adr as customeradr %2 from %3 a left join aa_company c on c.companyid = "
      "a.customerid "
      "where a.%1 in {filter} order by a.%1"_s;
const QString tradeLines
    = u"select d.%1 as billid, g.tablecode as goodscode, g.name as goodsname, g.goodsmodal, d.qty, "
      "%2 from %3 d left join aa_goods g on g.goodsid = d.goodsid where d.%1 in {filter} "
      "order by d.%1, d.%4"_s;

PrintedBill tradeBill(const QString &table, const QString &key, const QString &ownColumns, const QString &lineColumns)
{
    return { table, key,
        { tradeHead.arg(key, ownColumns, table),
            tradeLines.arg(key, lineColumns, table + u"detail"_s, key.chopped(2) + u"detailid"_s) } };
}

const PrintedBill repair = workOrder(u"rp_repair"_s, u"repairid"_s, u", a.trouble, a.checktrouble, a.repairmeasure"_s);
const PrintedBill installation = workOrder(u"is_install"_s, u"installid"_s, u", a.installcontent"_s);
const PrintedBill salesOrder
    = tradeBill(u"ss_order"_s, u"orderid"_s, u", a.totalamt, a.revdate, a.payamt"_s, u"d.newprice, d.amt"_s);
// A sale prints the contact its desk wrote on the bill, the customer's own where it wrote none, and its promotions.
PrintedBill saleBill()
{
    PrintedBill bill = tradeBill(u"ss_sale"_s, u"saleid"_s,
        u", a.totalamt, a.billtype, a.payamt, a.factamt, a.discamt, a.subsidyamt, a.myno, "
        "coalesce(nullif(a.linkman, ''), c.linkman) as linkman"_s,
        u"d.newprice, d.amt"_s);
    bill.dataSets[0].replace(u"c.phone as customerphone, c.adr as customeradr"_s,
        u"coalesce(nullif(a.phone, ''), c.phone) as customerphone, coalesce(nullif(a.adr, ''), c.adr) as customeradr"_s);
    bill.dataSets << u"select d.saleid as billid, coalesce(p.name, d.name) as discname, d.amt from ss_discdetail d "
                     "left join aa_disc p on p.discid = d.discid where d.saleid in {filter} "
                     "order by d.saleid, d.discdetailid"_s;
    return bill;
}
const PrintedBill sale = saleBill();

// An other in/out bill prints its type, and each line its store. Printing its head counts one print of it, as a
// sale's does.
const PrintedBill inout {
    u"st_inout"_s, u"inoutid"_s,
    { u"select a.inoutid as billid, a.billcode, a.billdate, a.remark, a.billtype, a.totalqty, a.totalamt, "
      "t.name as inouttypename, d.name as departmentname, m.name as salesmanname from st_inout a "
      "left join aa_inouttype t on t.inouttypeid = a.inouttypeid "
      "left join aa_department d on d.departmentid = a.departmentid left join aa_staff m on m.staffid = a.salesmanid "
      "where a.inoutid in {filter} order by a.inoutid"_s,
        u"select d.inoutid as billid, g.tablecode as goodscode, g.name as goodsname, g.goodsmodal, "
        "s.name as storename, d.qty, d.price, d.amt from st_inoutdetail d left join aa_goods g on g.goodsid = "
        "d.goodsid "
        "left join aa_store s on s.storeid = d.storeid where d.inoutid in {filter} order by d.inoutid, d.inoutdetailid"_s }
};

// A transfer prints its two stores and a stock-taking its counted store in the head; their lines carry no store.
// Printing a head counts one print of it, as an in/out bill's does.
const QString storeBillPeople = u"d.name as departmentname, m.name as salesmanname"_s;
const QString storeBillJoins = u"left join aa_department d on d.departmentid = a.departmentid "
                               "left join aa_staff m on m.staffid = a.salesmanid "_s;
const PrintedBill allot { u"st_allot"_s, u"allotid"_s,
    { u"select a.allotid as billid, a.billcode, a.billdate, a.remark, a.billtype, a.totalqty, a.totalamt, "
      "o.name as outstorename, i.name as instorename, "_s
            + storeBillPeople
            + u" from st_allot a left join aa_store o on o.storeid = a.outstoreid "
              "left join aa_store i on i.storeid = a.instoreid "_s
            + storeBillJoins + u"where a.allotid in {filter} order by a.allotid"_s,
        u"select d.allotid as billid, g.tablecode as goodscode, g.name as goodsname, g.goodsmodal, d.qty, d.price, "
        "d.amt from st_allotdetail d left join aa_goods g on g.goodsid = d.goodsid where d.allotid in {filter} "
        "order by d.allotid, d.allotdetailid"_s } };
const PrintedBill bal { u"st_bal"_s, u"balid"_s,
    { u"select a.balid as billid, a.billcode, a.billdate, a.remark, a.billtype, s.name as storename, "_s
            + storeBillPeople + u" from st_bal a left join aa_store s on s.storeid = a.storeid "_s + storeBillJoins
            + u"where a.balid in {filter} order by a.balid"_s,
        u"select d.balid as billid, g.tablecode as goodscode, g.name as goodsname, g.goodsmodal, d.accqty, d.qty, "
        "d.plqty, d.price, d.plamt from st_baldetail d left join aa_goods g on g.goodsid = d.goodsid "
        "where d.balid in {filter} order by d.balid, d.baldetailid"_s } };
// A draw prints its type and its two stores; a waste write-off its manufacturer, its waste store and what each line is
// worth. Printing either's head counts one print of it.
const PrintedBill draw { u"st_draw"_s, u"drawid"_s,
    { u"select a.drawid as billid, a.billcode, a.billdate, a.remark, a.billtype, a.totalqty, "
      "case a.billtype when 0 then '领良品' when 1 then '退良品' when 2 then '退废品' else '' end as billtypename, "
      "o.name as outstorename, i.name as instorename, d.name as departmentname, m.name as salesmanname "
      "from st_draw a left join aa_store o on o.storeid = a.outstoreid left join aa_store i on i.storeid = a.instoreid "
      "left join aa_department d on d.departmentid = a.departmentid left join aa_staff m on m.staffid = a.salesmanid "
      "where a.drawid in {filter} order by a.drawid"_s,
        u"select d.drawid as billid, g.tablecode as goodscode, g.name as goodsname, g.goodsmodal, d.qty, d.remark "
        "from st_drawdetail d left join aa_goods g on g.goodsid = d.goodsid where d.drawid in {filter} "
        "order by d.drawid, d.drawdetailid"_s } };
const PrintedBill wasteWriteOff { u"st_wastemanage"_s, u"wastemanageid"_s,
    { u"select a.wastemanageid as billid, a.billcode, a.billdate, a.remark, a.totalamt, c.name as providername, "
      "s.name as storename, d.name as departmentname, m.name as salesmanname from st_wastemanage a "
      "left join aa_company c on c.companyid = a.providerid left join aa_store s on s.storeid = a.storeid "
      "left join aa_department d on d.departmentid = a.departmentid left join aa_staff m on m.staffid = a.salesmanid "
      "where a.wastemanageid in {filter} order by a.wastemanageid"_s,
        u"select d.wastemanageid as billid, g.tablecode as goodscode, g.name as goodsname, g.goodsmodal, d.qty, "
        "d.price, d.amt, d.remark from st_wastemanagedetail d left join aa_goods g on g.goodsid = d.goodsid "
        "where d.wastemanageid in {filter} order by d.wastemanageid, d.wastemanagedetailid"_s } };

// A cost adjustment prints its head ratio and each goods' book quantity, costs before and after and gain or loss.
const PrintedBill adjust { u"st_adjust"_s, u"adjustid"_s,
    { u"select a.adjustid as billid, a.billcode, a.billdate, a.remark, a.disc, d.name as departmentname, "
      "m.name as salesmanname from st_adjust a left join aa_department d on d.departmentid = a.departmentid "
      "left join aa_staff m on m.staffid = a.salesmanid where a.adjustid in {filter} order by a.adjustid"_s,
        u"select d.adjustid as billid, g.tablecode as goodscode, g.name as goodsname, g.goodsmodal, d.accqty, "
        "d.oldprice, d.disc, d.newprice, d.plamt, d.remark from st_adjustdetail d left join aa_goods g "
        "on g.goodsid = d.goodsid where d.adjustid in {filter} order by d.adjustid, d.adjustdetailid"_s } };

// A shortage request prints its type and the people who ask; its lines have no price.
const PrintedBill shortage { u"st_shortstock"_s, u"shortstockid"_s,
    { u"select a.shortstockid as billid, a.billcode, a.billdate, a.remark, a.billtype, "
      "case a.billtype when 0 then '安装缺件' when 1 then '维修缺件' when 2 then '其它缺件' else '' end as "
      "billtypename, "
      "d.name as departmentname, m.name as salesmanname from st_shortstock a "
      "left join aa_department d on d.departmentid = a.departmentid left join aa_staff m on m.staffid = a.salesmanid "
      "where a.shortstockid in {filter} order by a.shortstockid"_s,
        u"select d.shortstockid as billid, g.tablecode as goodscode, g.name as goodsname, g.goodsmodal, d.qty, "
        "d.referqty, d.remark from st_shortstockdetail d left join aa_goods g on g.goodsid = d.goodsid "
        "where d.shortstockid in {filter} order by d.shortstockid, d.shortstockdetailid"_s } };

// A purchase bill prints its manufacturer in the head and each line's store.
const PrintedBill purchase { u"pp_purchase"_s, u"purchaseid"_s,
    { u"select a.purchaseid as billid, a.billcode, a.billdate, a.remark, a.billtype, a.totalqty, a.totalamt, "
      "a.payamt, c.name as providername, d.name as departmentname, m.name as salesmanname from pp_purchase a "
      "left join aa_company c on c.companyid = a.providerid "
      "left join aa_department d on d.departmentid = a.departmentid left join aa_staff m on m.staffid = a.salesmanid "
      "where a.purchaseid in {filter} order by a.purchaseid"_s,
        u"select d.purchaseid as billid, g.tablecode as goodscode, g.name as goodsname, g.goodsmodal, "
        "s.name as storename, d.qty, d.newprice as price, d.amt, d.remark from pp_purchasedetail d "
        "left join aa_goods g on g.goodsid = d.goodsid left join aa_store s on s.storeid = d.storeid "
        "where d.purchaseid in {filter} order by d.purchaseid, d.purchasedetailid"_s } };

// A purchase order prints its manufacturer and expected date in the head; its lines are priced, without a store.
const PrintedBill purchaseOrder { u"pp_order"_s, u"orderid"_s,
    { u"select a.orderid as billid, a.billcode, a.billdate, a.revdate, a.remark, a.totalqty, a.totalamt, "
      "c.name as providername, d.name as departmentname, m.name as salesmanname, o.name as opname from pp_order a "
      "left join aa_company c on c.companyid = a.providerid "
      "left join aa_department d on d.departmentid = a.departmentid left join aa_staff m on m.staffid = a.salesmanid "
      "left join aa_staff o on o.staffid = a.opid where a.orderid in {filter} order by a.orderid"_s,
        u"select d.orderid as billid, g.tablecode as goodscode, g.name as goodsname, g.goodsmodal, d.qty, "
        "d.newprice as price, d.amt, d.remark from pp_orderdetail d left join aa_goods g on g.goodsid = d.goodsid "
        "where d.orderid in {filter} order by d.orderid, d.orderdetailid"_s } };

// A receipt or payment prints its partner, its kind of item, its amounts and how and where it was paid; its lines the
// items it settles and by how much. A receipt prints as kind 0 and a payment as kind 1, each its own bills only.
PrintedBill chargeOfKind(int billType)
{
    return { u"ac_charge"_s, u"chargeid"_s,
        { u"select a.chargeid as billid, a.billcode, a.billdate, a.billtype, a.chargetype, "
          "case a.chargetype when 0 then '应收款' when 1 then '预收款' when 2 then '应付款' when 3 then '预付款' "
          "else '' end as chargetypename, a.aramt, a.apamt, a.discamt, a.factaramt, a.factapamt, a.invoiceno, a.docno, "
          "a.remark, c.name as companyname, t.name as paymentname, k.name as chargeaccountname, "
          "d.name as departmentname, m.name as salesmanname, o.name as opname from ac_charge a "
          "left join aa_company c on c.companyid = a.companyid left join aa_chargetype t on t.chargetypeid = "
          "a.chargetypeid "
          "left join aa_chargeaccount k on k.chargeaccountid = a.chargeaccountid "
          "left join aa_department d on d.departmentid = a.departmentid left join aa_staff m on m.staffid = "
          "a.salesmanid "
          "left join aa_staff o on o.staffid = a.opid where a.chargeid in {filter} order by a.chargeid"_s,
            u"select l.chargeid as billid, k.billcode as itemcode, k.billdate as itemdate, k.totalamt, l.amt, l.remark "
            "from ac_chargedetail l left join ac_counteract k on k.counteractid = l.counteractid "
            "where l.chargeid in {filter} order by l.chargeid, l.chargedetailid"_s },
        u"billtype=%1"_s.arg(billType) };
}
const PrintedBill receipt = chargeOfKind(0);
const PrintedBill payment = chargeOfKind(1);

// An offset prints its partner and amount; its lines, receivable ones first, the item each settles and by how much.
const PrintedBill offset { u"ac_income"_s, u"incomeid"_s,
    { u"select a.incomeid as billid, a.billcode, a.billdate, a.remark, a.amt, a.docno, c.name as companyname, "
      "d.name as departmentname, m.name as salesmanname, o.name as opname from ac_income a "
      "left join aa_company c on c.companyid = a.companyid left join aa_department d on d.departmentid = "
      "a.departmentid "
      "left join aa_staff m on m.staffid = a.salesmanid left join aa_staff o on o.staffid = a.opid "
      "where a.incomeid in {filter} order by a.incomeid"_s,
        u"select l.incomeid as billid, l.typeflag, case l.typeflag when 0 then '应收' else '应付' end as sidename, "
        "k.billcode as itemcode, k.billdate as itemdate, k.totalamt, l.amt, l.remark from ac_incomedetail l "
        "left join ac_counteract k on k.counteractid = l.counteractid where l.incomeid in {filter} "
        "order by l.incomeid, l.typeflag, l.incomedetailid"_s } };

// Printing a bill's head counts one print of it in `table` (the query lists show audited bills as printed from
// then on). A bill the operator may not read prints nothing and is not counted.
template<const PrintedBill &bill> DataSet countedPrint(Database &db, const Caller &caller, const PrintRequest &request)
{
    DataSet rows = printBill(db, caller, bill, request, false);
    if (request.dataSet == 0 && !rows.isEmpty()) {
        db.exec(u"UPDATE %1 SET printqty = printqty + 1 WHERE %2 = ?"_s.arg(bill.table, bill.key), { request.billId });
    }
    return rows;
}

// A delivery has quantities but no amount total.
const PrintedBill delivery
    = tradeBill(u"ex_express"_s, u"expressid"_s, u", a.billtype, a.replaceamt, a.deliveryamt"_s, u"d.outinflag"_s);

// One bill (batch false) or the bills of a condition of a declaration.
template<const PrintedBill &bill, bool batch>
DataSet printed(Database &db, const Caller &caller, const PrintRequest &request)
{
    return printBill(db, caller, bill, request, batch);
}
}

QList<PrintQueries::Line> billPrintLines()
{
    return {
        { PrintModule::Purchasing, 0, &countedPrint<purchaseOrder> },
        { PrintModule::Purchasing, 1, &countedPrint<purchase> },
        { PrintModule::Sales, 0, &printed<salesOrder, false> },
        { PrintModule::Sales, 1, &countedPrint<sale> },
        { PrintModule::Stock, 0, &countedPrint<inout> },
        { PrintModule::Stock, 1, &countedPrint<allot> },
        { PrintModule::Stock, 2, &countedPrint<bal> },
        { PrintModule::Stock, 5, &countedPrint<adjust> },
        { PrintModule::Stock, 6, &countedPrint<wasteWriteOff> },
        { PrintModule::Stock, 7, &countedPrint<shortage> },
        { PrintModule::Stock, 8, &countedPrint<draw> },
        { PrintModule::Accounts, 0, &countedPrint<receipt> },
        { PrintModule::Accounts, 1, &countedPrint<payment> },
        { PrintModule::Accounts, 7, &countedPrint<offset> },
        { PrintModule::Repair, 0, &printed<repair, false> },
        { PrintModule::Repair, 1, &printed<repair, true> },
        { PrintModule::Installation, 0, &printed<installation, false> },
        { PrintModule::Installation, 1, &printed<installation, true> },
        { PrintModule::Delivery, 0, &printed<delivery, false> },
    };
}

namespace {
// The rows a list's condition names over `table` (alias a), rendered by the fragment translator like any list
// condition: `select` up to its where, then the condition and `order`. Without a condition, none.
DataSet conditionRows(Database &db, const Caller &caller, const PrintRequest &request, const QString &table,
    const QString &select, const QString &order)
{
    const SqlFragmentTranslator translator(AccountSchema::catalog(), db.dialect(), caller);
    const RenderedSql condition = translator.condition(table, request.text);
    if (condition.text.isEmpty())
        return DataSet();
    return db.select(select + condition.text + order, condition.bindings);
}
}

// Goods labels: the goods the list's condition names (over "aa_goods a").
DataSet printGoodsLabels(Database &db, const Caller &caller, const PrintRequest &request)
{
    return conditionRows(db, caller, request, u"aa_goods a"_s,
        u"select a.goodsid, a.tablecode, a.name, a.goodsmodal, a.barcode, a.sprice, u.name as unitname "
        "from aa_goods a left join aa_unit u on u.unitid = a.unitid where "_s,
        u" order by a.goodsid"_s);
}

// The outstanding receivables and payables list as one report: the partners its condition names (over
// "aa_company a").
DataSet printOutstanding(Database &db, const Caller &caller, const PrintRequest &request)
{
    return conditionRows(db, caller, request, u"aa_company a"_s,
        u"select a.companyid, a.tablecode, a.name, a.linkman, a.phone, a.ar, a.ap, a.balance from aa_company a where "_s,
        u" order by a.companyid"_s);
}

}
