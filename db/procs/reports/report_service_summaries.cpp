// The service summaries: reports 2 to 5 of the deliveries (group 7), installation orders (6) and repair orders (5),
// one row per key of the statistic type (report 2 + t: customer, manufacturer, information-fee party or department
// of a work order; customer, settling shop, carrier or product of a delivery) with the sums of the closed bills; and
// of the installation and repair orders report 15 (per service item) and 16 (per part) of their lines, with the
// lines behind a row, report 17 and 18. Their periods travel in the client's conditions (the bill or audit date of
// a), which the fragment translator renders as ranges of the dates' indexes; b names the line, c the order's view
// with the names of its customer and manufacturer.

#include "ReportQuery.h"

using namespace Qt::Literals::StringLiterals;

namespace Reports {
namespace {

// A statistic type: the key totalled by and the name shown for it.
struct StatisticKey
{
    QString key;
    QString name;
};

QList<ReportColumn> keyColumns(const StatisticKey &type)
{
    return { { u"by_id"_s, type.key, false }, { u"by_name"_s, u"coalesce(%1, '')"_s.arg(type.name), false } };
}

DeclaredReport statisticReport(ReportGroup group, int type, const QString &from, const StatisticKey &key,
    const QList<ReportColumn> &sums, const QString &right)
{
    ReportQuery query { .from = from,
        .counted = Counted::closedServiceBills,
        .columns = keyColumns(key) + sums,
        .groupBy = key.key + u", "_s + key.name,
        .orderBy = u"by_name, by_id"_s };
    return { group, 2 + type, std::move(query), { right } };
}

// 送货 (billtype 0) and 拉货 (1) quantities and what the carrier collected: of the heads, or by product the lines'
// quantities (a bill's collected amount has no share per product: 0).
QList<ReportColumn> deliveryTotals(bool lines)
{
    QList<ReportColumn> sums;
    for (const auto &[prefix, billType] : { std::pair { "s", 0 }, std::pair { "l", 1 } }) {
        const QString when = u"CASE WHEN a.billtype = %1 THEN %2 ELSE 0 END"_s.arg(billType);
        sums << ReportColumn { u"%1_totalqty"_s.arg(QLatin1String(prefix)),
            u"coalesce(sum(%1), 0)"_s.arg(when.arg(lines ? u"b.qty"_s : u"a.totalqty"_s)) }
             << ReportColumn { u"%1_replaceamt"_s.arg(QLatin1String(prefix)),
                    lines ? u"0"_s : u"coalesce(sum(%1), 0)"_s.arg(when.arg(u"a.replaceamt"_s)) };
    }
    return sums;
}

QList<DeclaredReport> deliverySummaries()
{
    const QString heads = u"v_ex_express a"_s;
    const QString lines = u"v_ex_express a JOIN ex_expressdetail b ON b.expressid = a.expressid "
                          "LEFT JOIN aa_goods g ON g.goodsid = b.goodsid"_s;
    const QString right = u"2202602"_s;
    return {
        statisticReport(
            ReportGroup::Delivery, 0, heads, { u"a.customerid"_s, u"a.by_customer"_s }, deliveryTotals(false), right),
        statisticReport(ReportGroup::Delivery, 1, heads, { u"a.chargeshopid"_s, u"a.by_chargeshop"_s },
            deliveryTotals(false), right),
        statisticReport(
            ReportGroup::Delivery, 2, heads, { u"a.deliveryid"_s, u"a.by_delivery"_s }, deliveryTotals(false), right),
        statisticReport(ReportGroup::Delivery, 3, lines, { u"b.goodsid"_s, u"g.name"_s }, deliveryTotals(true), right),
    };
}

// A work-order business: its group, its orders' view and key, and the browse rights of its summaries.
struct WorkOrderBusiness
{
    ReportGroup group;
    QString view;
    QString key;
    bool repair;
    QString summaryRight;
    QString serviceRight;
    QString goodsRight;
};

QList<DeclaredReport> workOrderSummaries(const WorkOrderBusiness &business)
{
    const QString heads = business.view + u" a"_s;
    const StatisticKey types[] = { { u"a.customerid"_s, u"a.by_customer"_s }, { u"a.providerid"_s, u"a.by_provider"_s },
        { u"a.infoid"_s, u"a.by_info"_s }, { u"a.departmentid"_s, u"a.by_department"_s } };
    QList<DeclaredReport> reports;
    for (int type = 0; type < 4; ++type) {
        reports << statisticReport(
            business.group, type, heads, types[type], workOrderSums(business.repair), business.summaryRight);
    }
    return reports;
}

// The sums of a line's field by its charge class: 保外 (0), 保内 (1), every line.
QList<ReportColumn> chargeSums(const QString &field, const QString &prefix, const QString &total)
{
    const auto sumOf = [&field](const QString &when) {
        return u"coalesce(sum(CASE WHEN %1 THEN b.%2 ELSE 0 END), 0)"_s.arg(when, field);
    };
    return { { u"c_"_s + prefix, sumOf(u"b.chargeflag = 0"_s) }, { u"p_"_s + prefix, sumOf(u"b.chargeflag = 1"_s) },
        { total, u"coalesce(sum(b.%1), 0)"_s.arg(field) } };
}

// 保外, 保内 and 免费 of a line's charge class.
const QString chargeClass = u"CASE b.chargeflag WHEN 0 THEN '保外' WHEN 1 THEN '保内' ELSE '免费' END"_s;

QList<DeclaredReport> lineSummaries(const WorkOrderBusiness &business)
{
    const QString orders
        = u"%1 a JOIN %3 b ON b.%2 = a.%2 JOIN %1 c ON c.%2 = a.%2 "_s.arg(business.view, business.key);
    const QString services
        = orders.arg(u"ir_servicedetail"_s) + u"LEFT JOIN aa_service s ON s.serviceid = b.serviceid"_s;
    const QString goods = orders.arg(u"ir_goodsdetail"_s)
        + u"LEFT JOIN aa_goods g ON g.goodsid = b.goodsid LEFT JOIN aa_unit u ON u.unitid = g.unitid"_s;
    const QList<ReportColumn> order { { business.key, u"a."_s + business.key, false },
        { u"billcode"_s, u"a.billcode"_s, false }, { u"billdate"_s, u"a.billdate"_s, false },
        { u"by_customer"_s, u"a.by_customer"_s, false }, { u"by_department"_s, u"a.by_department"_s, false } };
    const QString newestFirst = u"a.%1 DESC, b.%2"_s.arg(business.key);

    ReportQuery serviceTotals { .from = services,
        .counted = Counted::closedServiceBills,
        .columns = QList<ReportColumn> { { u"by_id"_s, u"b.serviceid"_s, false },
                       { u"by_code"_s, u"coalesce(s.tablecode, '')"_s, false },
                       { u"by_name"_s, u"coalesce(s.name, '')"_s, false } }
            + chargeSums(u"newamt"_s, u"amt"_s, u"by_totalamt"_s),
        .groupBy = u"b.serviceid, s.tablecode, s.name"_s,
        .orderBy = u"by_code, by_id"_s };
    ReportQuery goodsTotals { .from = goods,
        .counted = Counted::closedServiceBills,
        .columns = QList<ReportColumn> { { u"by_id"_s, u"b.goodsid"_s, false },
                       { u"by_code"_s, u"coalesce(g.tablecode, '')"_s, false },
                       { u"by_name"_s, u"coalesce(g.name, '')"_s, false },
                       { u"by_goodsmodal"_s, u"coalesce(g.goodsmodal, '')"_s, false },
                       { u"by_unit"_s, u"coalesce(u.name, '')"_s, false } }
            + chargeSums(u"qty"_s, u"qty"_s, u"by_totalqty"_s) + chargeSums(u"amt"_s, u"amt"_s, u"by_totalamt"_s),
        .groupBy = u"b.goodsid, g.tablecode, g.name, g.goodsmodal, u.name"_s,
        .orderBy = u"by_code, by_id"_s };
    ReportQuery serviceLines { .from = services,
        .counted = Counted::closedServiceBills,
        .columns = order
            + QList<ReportColumn> { { u"by_code"_s, u"s.tablecode"_s, false }, { u"by_name"_s, u"s.name"_s, false },
                { u"by_chargeflag"_s, chargeClass, false }, { u"newamt"_s, u"b.newamt"_s } },
        .orderBy = newestFirst.arg(u"servicedetailid"_s) };
    ReportQuery goodsLines { .from = goods,
        .counted = Counted::closedServiceBills,
        .columns = order
            + QList<ReportColumn> { { u"by_code"_s, u"g.tablecode"_s, false }, { u"by_name"_s, u"g.name"_s, false },
                { u"by_goodsmodal"_s, u"g.goodsmodal"_s, false }, { u"by_chargeflag"_s, chargeClass, false },
                { u"qty"_s, u"b.qty"_s }, { u"newprice"_s, u"b.newprice"_s }, { u"amt"_s, u"b.amt"_s } },
        .orderBy = newestFirst.arg(u"goodsdetailid"_s) };
    return {
        { business.group, 15, std::move(serviceTotals), { business.serviceRight } },
        { business.group, 16, std::move(goodsTotals), { business.goodsRight } },
        { business.group, 17, std::move(serviceLines), { business.serviceRight } },
        { business.group, 18, std::move(goodsLines), { business.goodsRight } },
    };
}
}

QList<DeclaredReport> serviceSummaryReports()
{
    const WorkOrderBusiness businesses[] = {
        { ReportGroup::Installation, u"v_is_install"_s, u"installid"_s, false, u"2202902"_s, u"2203102"_s,
            u"2203202"_s },
        { ReportGroup::Repair, u"v_rp_repair"_s, u"repairid"_s, true, u"2203602"_s, u"2203902"_s, u"2204002"_s },
    };
    QList<DeclaredReport> reports = deliverySummaries();
    for (const WorkOrderBusiness &business : businesses)
        reports << workOrderSummaries(business) << lineSummaries(business);
    return reports;
}

}
