#include "PostingInvariants.h"

#include "Money.h"

using namespace Qt::Literals::StringLiterals;

QString ledgerFaults(Database &set)
{
    const DataSet stock = set.select(
        u"SELECT p.goodsid, p.storeid, p.stock, coalesce(f.qty, 0) FROM aa_partstore p LEFT JOIN "
        "(SELECT goodsid, storeid, sum(CASE WHEN inoutflag = 0 THEN qty ELSE -qty END) AS qty FROM st_stockflow "
        "WHERE storeid IS NOT NULL GROUP BY goodsid, storeid) f ON f.goodsid = p.goodsid AND f.storeid = p.storeid "
        "WHERE p.stock <> coalesce(f.qty, 0) OR p.stock < 0"_s,
        {}, { {}, {}, ResultColumn::amount(), ResultColumn::amount() });
    if (!stock.isEmpty())
        return u"goods %1 in store %2: stock %3, ledger %4"_s.arg(stock.value(0, 0).toString(),
            stock.value(0, 1).toString(), stock.value(0, 2).value<Money>().toString(),
            stock.value(0, 3).value<Money>().toString());
    const DataSet bills = set.select(
        u"SELECT h.inoutid, h.billstate, (SELECT count(*) FROM st_inoutdetail d WHERE d.inoutid = h.inoutid), "
        "(SELECT count(*) FROM st_stockflow f WHERE f.referbilltype = 1 AND f.referbillid = h.inoutid) "
        "FROM st_inout h WHERE h.referbilltype = 0"_s);
    for (int r = 0; r < bills.rowCount(); ++r) {
        const int expected = bills.value(r, 1).toInt() == 1 ? bills.value(r, 2).toInt() : 0;
        if (bills.value(r, 3).toInt() != expected)
            return u"bill %1 in state %2 has %3 ledger rows for %4 lines"_s.arg(bills.value(r, 0).toString(),
                bills.value(r, 1).toString(), bills.value(r, 3).toString(), bills.value(r, 2).toString());
    }
    return {};
}

QString partnerTotalFaults(Database &set)
{
    const DataSet partners = set.select(
        u"SELECT c.companyid, c.ar, c.ap, c.balance, coalesce(i.ar, 0), coalesce(i.ap, 0) FROM aa_company c LEFT JOIN "
        "(SELECT companyid, sum(CASE WHEN billtype = 0 THEN totalamt - referamt ELSE 0 END) AS ar, "
        "sum(CASE WHEN billtype = 1 THEN totalamt - referamt ELSE 0 END) AS ap FROM ac_counteract GROUP BY companyid) "
        "i ON i.companyid = c.companyid"_s,
        {},
        { {}, ResultColumn::amount(), ResultColumn::amount(), ResultColumn::amount(), ResultColumn::amount(),
            ResultColumn::amount() });
    for (int r = 0; r < partners.rowCount(); ++r) {
        const auto amount = [&](int column) { return partners.value(r, column).value<Money>(); };
        if (amount(1) != amount(4) || amount(2) != amount(5) || amount(3) != amount(4) - amount(5))
            return u"partner %1: ar/ap/balance %2/%3/%4, items %5/%6"_s.arg(partners.value(r, 0).toString(),
                amount(1).toString(), amount(2).toString(), amount(3).toString(), amount(4).toString(),
                amount(5).toString());
    }
    return {};
}

QString salesOrderFaults(Database &set)
{
    const DataSet receipts = set.select(
        u"SELECT o.orderid, o.billstate, o.payamt, (SELECT count(*) FROM ac_charge c WHERE c.srcbilltype = 100 AND "
        "c.srcbillid = o.orderid AND c.chargetype = 1 AND c.aramt = o.payamt) FROM ss_order o"_s,
        {}, { {}, {}, ResultColumn::amount(), {} });
    for (int r = 0; r < receipts.rowCount(); ++r) {
        const bool expected = receipts.value(r, 1).toInt() == 1 && receipts.value(r, 2).value<Money>() > Money();
        if (receipts.value(r, 3).toInt() != (expected ? 1 : 0))
            return u"order %1 in state %2 with advance %3 has %4 receipts"_s.arg(receipts.value(r, 0).toString(),
                receipts.value(r, 1).toString(), receipts.value(r, 2).value<Money>().toString(),
                receipts.value(r, 3).toString());
    }
    const int strays = set.scalar(u"SELECT count(*) FROM ac_charge c WHERE c.srcbilltype = 100 AND NOT EXISTS "
                                  "(SELECT 1 FROM ss_order o WHERE o.orderid = c.srcbillid)"_s)
                           .toInt();
    if (strays != 0)
        return u"%1 advance receipts of no order"_s.arg(strays);
    const DataSet held = set.select(
        u"SELECT d.goodsid, coalesce(sum(d.notqty), 0), coalesce((SELECT sum(u.qty) FROM v_st_usestockdetail2 u "
        "WHERE u.by_referbilltype = 2 AND u.goodsid = d.goodsid), 0) FROM ss_orderdetail d JOIN ss_order h ON "
        "h.orderid = d.orderid AND h.billstate = 1 AND h.endflag = 0 AND d.useflag = 0 GROUP BY d.goodsid"_s,
        {}, { {}, ResultColumn::amount(), ResultColumn::amount() });
    for (int r = 0; r < held.rowCount(); ++r) {
        if (held.value(r, 1).value<Money>() != held.value(r, 2).value<Money>())
            return u"goods %1: open order lines %2, held %3"_s.arg(held.value(r, 0).toString(),
                held.value(r, 1).value<Money>().toString(), held.value(r, 2).value<Money>().toString());
    }
    return {};
}
