// The reminder lists of the navigation page as the server counts them: each count runs its list's own query (a
// view, or an order-line report) under the condition the list sends, or a query of the same rows by fewer joins, so
// that the page shows what the list lists.

#include "ReminderReports.h"

#include "ReminderConditions.h"

#include <QHash>

using namespace Qt::Literals::StringLiterals;

namespace Reports {
namespace {

// The columns of an order line and its order's head (a) beside the goods, quantities, amount and price of the line
// (b).
QList<ReportColumn> orderLineColumns(const QStringList &headColumns)
{
    QList<ReportColumn> columns { { u"by_id"_s, u"a.orderid"_s, false },
        { u"by_detailid"_s, u"b.orderdetailid"_s, false } };
    for (const QString &column : headColumns)
        columns << ReportColumn { column, u"a."_s + column, false };
    for (const char *goods : { "by_goodsno", "by_goodsname", "by_goodsmodal", "by_goodsunit" })
        columns << ReportColumn { QString::fromLatin1(goods), u"b."_s + QLatin1String(goods), false };
    columns << ReportColumn { u"qty"_s, u"b.qty"_s } << ReportColumn { u"amt"_s, u"b.amt"_s }
            << ReportColumn { u"newprice"_s, u"b.newprice"_s } << ReportColumn { u"referqty"_s, u"b.referqty"_s }
            << ReportColumn { u"notqty"_s, u"b.notqty"_s };
    return columns;
}

ReportQuery orderLines(const QString &head, const QString &lines, const QStringList &headColumns)
{
    return { .from = u"%1 a join %2 b on b.orderid = a.orderid"_s.arg(head, lines),
        .counted = Counted::openOrders,
        .columns = orderLineColumns(headColumns),
        .orderBy = u"a.revdate, a.orderid, b.orderdetailid"_s };
}

// The days of notice of a setting, as the lists read it.
int settingDays(Database &db, const QString &key)
{
    return ReminderConditions::days(
        db.scalar(u"SELECT cfgvalues FROM xt_accountset WHERE cfgkey = ? ORDER BY accountsetid"_s, { key }).toString());
}

// The rows a declared query finds under a list's condition, counted by the database. An operator the query's
// relations are kept from counts none.
int countedRows(Database &db, const Caller &caller, ReportQuery query, const QString &condition)
{
    query.columns = { { u"counts"_s, u"count(*)"_s, false } };
    query.groupBy.clear();
    query.orderBy.clear();
    ReportRequest request;
    request.condition1 = condition;
    try {
        return runReportQuery(query, db, caller, request).value(0, 0).toInt();
    } catch (const AccessRefused &) {
        return 0;
    }
}

// The rows of a view (alias a) under a list's condition.
int viewRows(Database &db, const Caller &caller, const QString &view, const QString &condition)
{
    return countedRows(db, caller, { .from = view + u" a"_s, .counted = u"1 = 1"_s }, condition);
}

// The order lines of the due-order lists under a list's condition: report 3 of the group lists the open orders' lines
// (a the order, b the line) with names joined by their keys, each adding no row, so the lines alone are counted.
int dueLines(Database &db, const Caller &caller, ReportGroup group, const QString &condition)
{
    const bool purchases = group == ReportGroup::Purchasing;
    return countedRows(db, caller,
        { .from = u"%1 a JOIN %2 b ON b.orderid = a.orderid"_s.arg(
              purchases ? u"pp_order"_s : u"ss_order"_s, purchases ? u"pp_orderdetail"_s : u"ss_orderdetail"_s),
            .counted = Counted::openOrders,
            .implied = orderLinesNotArrived() },
        condition);
}

ReminderCount appointments(const QString &view, const QString &setting, int mode)
{
    return [=](Database &db, const Caller &caller) {
        const int days = mode == 0 ? settingDays(db, setting) : 0;
        return viewRows(db, caller, view, ReminderConditions::appointments(mode, days));
    };
}

ReminderCount dueOrderLines(ReportGroup group, const QString &setting)
{
    return [=](Database &db, const Caller &caller) {
        return dueLines(db, caller, group, ReminderConditions::dueOrderLines(settingDays(db, setting)));
    };
}

ReminderCount dueItems(int billType)
{
    return [=](Database &db, const Caller &caller) {
        const int days = settingDays(db, u"chargeahead"_s);
        return viewRows(db, caller, u"v_tx_counteract"_s, ReminderConditions::dueItems(billType, days));
    };
}

ReminderCount viewCount(const QString &view, const QString &condition)
{
    return [=](Database &db, const Caller &caller) { return viewRows(db, caller, view, condition); };
}
} // namespace

ReportQuery::ImpliedTest orderLinesNotArrived()
{
    return { u"b.useflag = 0 AND b.notqty > 0"_s, u"a.notarrivedlines > 0"_s };
}

QList<DeclaredReport> orderLineReports()
{
    return {
        { ReportGroup::Purchasing, 3,
            orderLines(u"v_pp_order"_s, u"v_pp_orderdetail"_s,
                { u"revdate"_s, u"billcode"_s, u"by_provider"_s, u"by_department"_s, u"by_salesman"_s, u"by_op"_s }),
            { u"2200602"_s } },
        { ReportGroup::Sales, 3,
            orderLines(u"v_ss_order"_s, u"v_ss_orderdetail"_s,
                { u"revdate"_s, u"billcode"_s, u"by_customer"_s, u"linkman"_s, u"phone"_s, u"adr"_s, u"by_shop"_s,
                    u"by_department"_s, u"by_salesman"_s, u"by_op"_s }),
            { u"2201502"_s } },
    };
}

std::optional<QString> reminderRestriction(ReportGroup group, int number)
{
    if (number != 3)
        return std::nullopt;
    if (group == ReportGroup::Purchasing)
        return u"2401002"_s; // 查看采购订单提醒
    if (group == ReportGroup::Sales)
        return u"2401102"_s; // 查看销售订单提醒
    return std::nullopt;
}

ReminderCount reminderCount(const QString &field)
{
    static const QHash<QString, ReminderCount> counts = {
        { u"PurOrdersDue"_s, dueOrderLines(ReportGroup::Purchasing, u"ppahead"_s) },
        { u"SalesOrdersDue"_s, dueOrderLines(ReportGroup::Sales, u"ssahead"_s) },
        { u"SaleOrderIn"_s, viewCount(u"v_tx_arrive1"_s, QString()) },
        { u"QJSQ"_s, viewCount(u"v_tx_arrive2"_s, QString()) },
        { u"TodayBookingExp"_s, appointments(u"v_ex_express"_s, u"expressorderahead"_s, 0) },
        { u"CQYYPS"_s, appointments(u"v_ex_express"_s, u"expressorderahead"_s, 1) },
        { u"TodayBookingInstall"_s, appointments(u"v_is_install"_s, u"installorderahead"_s, 0) },
        { u"CQYYAZ"_s, appointments(u"v_is_install"_s, u"installorderahead"_s, 1) },
        { u"ExtendInstall"_s, appointments(u"v_is_install"_s, u"installorderahead"_s, 2) },
        { u"TodayBookingMaint"_s, appointments(u"v_rp_repair"_s, u"repairorderahead"_s, 0) },
        { u"CQYYWX"_s, appointments(u"v_rp_repair"_s, u"repairorderahead"_s, 1) },
        { u"ExtendMaint"_s, appointments(u"v_rp_repair"_s, u"repairorderahead"_s, 2) },
        { u"LessStore"_s, viewCount(u"v_st_partstore_limits"_s, ReminderConditions::stockLimits(0)) },
        { u"MoreStore"_s, viewCount(u"v_st_partstore_limits"_s, ReminderConditions::stockLimits(1)) },
        { u"ReceivDue"_s, dueItems(0) },
        { u"PayDue"_s, dueItems(1) },
    };
    return counts.value(field);
}

}
