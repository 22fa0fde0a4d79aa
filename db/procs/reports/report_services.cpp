// The service reports of the deliveries (group 7), installation orders (6) and repair orders (5): report 0 a row per
// day, report 1 a row per month of the closed bills' figures, by the bill date (nA 0) or the audit date (nA 1).

#include "ReportQuery.h"

using namespace Qt::Literals::StringLiterals;

namespace Reports {

QList<ReportColumn> workOrderSums(bool repair)
{
    QList<ReportColumn> sums;
    for (const char *field : { "c_serviceamt", "c_goodsamt", "c_otheramt", "c_discamt", "c_totalamt", "p_serviceamt",
             "p_goodsamt", "p_otheramt", "p_roadsubsidyamt", "p_carfareamt", "p_discamt", "p_totalamt", "goodscostamt",
             "othercostamt", "i_totalamt" }) {
        const QString name = QString::fromLatin1(field);
        sums << ReportColumn { name, u"coalesce(sum(a.%1), 0)"_s.arg(name) };
    }
    if (repair)
        sums << ReportColumn { u"backamt"_s, u"coalesce(sum(a.backamt), 0)"_s };
    sums << ReportColumn { u"by_turnover"_s, u"coalesce(sum(a.c_totalamt + a.p_totalamt), 0)"_s }
         << ReportColumn { u"profitamt"_s, u"coalesce(sum(a.profitamt), 0)"_s };
    return sums;
}

namespace {

// Sums of the deliveries: quantity and amounts of 送货 (billtype 0, s_) and 拉货 (1, l_).
QList<ReportColumn> deliverySums()
{
    QList<ReportColumn> sums;
    for (const auto &[prefix, billType] : { std::pair { "s", 0 }, std::pair { "l", 1 } }) {
        for (const char *field : { "totalqty", "shopamt", "deliveryamt", "replaceamt" }) {
            sums << ReportColumn { u"%1_%2"_s.arg(QLatin1String(prefix), QLatin1String(field)),
                u"coalesce(sum(CASE WHEN a.billtype = %1 THEN a.%2 ELSE 0 END), 0)"_s.arg(billType).arg(
                    QLatin1String(field)) };
        }
    }
    return sums;
}

// One business: its group, its bills and figures, the browse rights of its day and month windows.
struct ServiceBusiness
{
    ReportGroup group;
    QString from;
    QList<ReportColumn> sums;
    QString dayRight;
    QString monthRight;
};

// A day (report 0) or month (report 1) report of a business.
DeclaredReport periodReport(const ServiceBusiness &business, bool months)
{
    const QString key = months ? u"by_curmonth"_s : u"by_curdate"_s;
    const QString keyExpression = months ? monthKey : dayKey;
    ReportQuery query { .from = business.from,
        .counted = Counted::closedServiceBills,
        .period = months ? Period::Months : Period::Days,
        .timeColumns = { u"a.billdate"_s, u"a.empdate"_s },
        .columns = QList<ReportColumn> { { key, keyExpression, false } } + business.sums,
        .groupBy = keyExpression,
        .orderBy = key };
    return { business.group, months ? 1 : 0, std::move(query), { months ? business.monthRight : business.dayRight } };
}
}

QList<DeclaredReport> serviceReports()
{
    const ServiceBusiness businesses[] = {
        { ReportGroup::Delivery, u"v_ex_express a"_s, deliverySums(), u"2202402"_s, u"2202502"_s },
        { ReportGroup::Installation, u"v_is_install a"_s, workOrderSums(false), u"2202702"_s, u"2202802"_s },
        { ReportGroup::Repair, u"v_rp_repair a"_s, workOrderSums(true), u"2203402"_s, u"2203502"_s },
    };
    QList<DeclaredReport> reports;
    for (const ServiceBusiness &business : businesses)
        reports << periodReport(business, false) << periodReport(business, true);
    return reports;
}

}
