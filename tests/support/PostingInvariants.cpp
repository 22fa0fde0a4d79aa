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

QString stockBillFaults(Database &set)
{
    const DataSet bills = set.select(
        u"SELECT 10, h.drawid, h.billstate, 2 * (SELECT count(*) FROM st_drawdetail d WHERE d.drawid = h.drawid), 0, "
        "(SELECT count(*) FROM st_stockflow f WHERE f.referbilltype = 10 AND f.referbillid = h.drawid), 0 FROM st_draw "
        "h "
        "UNION ALL SELECT 11, h.wastemanageid, h.billstate, (SELECT count(*) FROM st_wastemanagedetail d "
        "WHERE d.wastemanageid = h.wastemanageid), CASE WHEN h.totalamt > 0 THEN 1 ELSE 0 END, "
        "(SELECT count(*) FROM st_stockflow f WHERE f.referbilltype = 11 AND f.referbillid = h.wastemanageid), "
        "(SELECT count(*) FROM ac_counteract i WHERE i.chargetype = 21 AND i.referbillid = h.wastemanageid "
        "AND i.totalamt = h.totalamt) FROM st_wastemanage h"_s);
    for (int r = 0; r < bills.rowCount(); ++r) {
        const bool audited = bills.value(r, 2).toInt() == 1;
        const int rows = audited ? bills.value(r, 3).toInt() : 0;
        const int items = audited ? bills.value(r, 4).toInt() : 0;
        if (bills.value(r, 5).toInt() != rows || bills.value(r, 6).toInt() != items)
            return u"stock bill %1/%2 in state %3 has %4 ledger rows and %5 items, expected %6 and %7"_s.arg(
                bills.value(r, 0).toString(), bills.value(r, 1).toString(), bills.value(r, 2).toString(),
                bills.value(r, 5).toString(), bills.value(r, 6).toString(), QString::number(rows),
                QString::number(items));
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
