// The distribution reports of the installation orders (group 6, reports 7 to 9) and the repair orders (group 5,
// reports 7 to 11): the closed bills per value of one attribute; the repair orders' faults (5-24); the work-log
// lines of both kinds of order (6-14 and 5-14); and the return visits per title, result or form (group 8, reports 0
// to 2).

#include "ReportQuery.h"

#include <QHash>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace Reports {
namespace {

// Every bill whatever its state: the work-log lines and the return visits list them all.
const QString everyWorkOrder = u"a.billstate IS NOT NULL"_s;
const QString everyVisit = u"d.billstate IS NOT NULL"_s;

// One attribute of a work order the charts count by: the join that names its values, the key and the name.
struct ChartAttribute
{
    QString join;
    QString key;
    QString name;
};

// by_id (the key as text, "" for the bills without one), by_name and by_count of the closed bills per value.
ReportQuery attributeCounts(const QString &table, const ChartAttribute &attribute)
{
    const QString name = u"coalesce(%1, '未指定')"_s.arg(attribute.name);
    return { .from = table + u" a"_s + attribute.join,
        .counted = Counted::closedServiceBills,
        .columns
        = { { u"by_id"_s, u"CASE WHEN %1 IS NULL THEN '' ELSE CAST(%1 AS TEXT) END"_s.arg(attribute.key), false },
            { u"by_name"_s, name, false }, { u"by_count"_s, u"count(*)"_s, false } },
        .groupBy = attribute.key + u", "_s + attribute.name,
        .orderBy = u"by_count DESC, by_id"_s };
}

ChartAttribute named(const char *table, const char *key, const char *alias)
{
    const QString k = QString::fromLatin1(key);
    const QString t = QString::fromLatin1(alias);
    return { u" LEFT JOIN %1 %2 ON %2.%3 = a.%3"_s.arg(QLatin1String(table), t, k), u"a."_s + k, t + u".name"_s };
}

ChartAttribute kinds(const QString &names)
{
    return { QString(), u"a.billtype"_s, u"CASE a.billtype %1 END"_s.arg(names) };
}

// A work order's log lines (alias b, with its technician s): one row per line, its bill's key in by_id.
ReportQuery workLog(const QString &table, const QString &key)
{
    return { .from = u"ir_worklogdetail b JOIN %1 a ON a.%2 = b.%2 LEFT JOIN aa_staff s ON s.staffid = b.staffid"_s.arg(
                 table, key),
        .counted = everyWorkOrder,
        .columns = { { u"by_id"_s, u"CAST(a.%1 AS TEXT)"_s.arg(key), false }, { u"billcode"_s, u"a.billcode"_s, false },
            { u"by_staffcode"_s, u"s.tablecode"_s, false }, { u"by_staff"_s, u"s.name"_s, false },
            { u"billdate"_s, u"b.billdate"_s, false }, { u"content"_s, u"b.content"_s, false },
            { u"by_starttime"_s, u"substr(b.starttime, 12, 5)"_s, false },
            { u"by_endtime"_s, u"substr(b.endtime, 12, 5)"_s, false }, { u"remark"_s, u"b.remark"_s, false } },
        .orderBy = u"b.billdate, b.worklogdetailid"_s };
}

// The return visits (alias d) per value: how often it occurs and on how many visits of deliveries, installation
// and repair orders.
ReportQuery visitCounts(const QString &from, const QString &key, const QString &name, const QString &occurrences)
{
    QList<ReportColumn> columns { { u"by_id"_s, u"CASE WHEN %1 IS NULL THEN '' ELSE CAST(%1 AS TEXT) END"_s.arg(key),
                                      false },
        { u"by_name"_s, u"coalesce(%1, '未指定')"_s.arg(name), false }, { u"by_count"_s, occurrences, false } };
    for (const auto &[field, billType] :
        { std::pair { "by_expresscount", 0 }, std::pair { "by_installcount", 1 }, std::pair { "by_repaircount", 2 } }) {
        columns << ReportColumn { QString::fromLatin1(field),
            u"count(DISTINCT CASE WHEN d.billtype = %1 THEN d.visitid END)"_s.arg(billType), false };
    }
    return { .from = from,
        .counted = everyVisit,
        .columns = columns,
        .groupBy = key + u", "_s + name,
        .orderBy = u"by_count DESC, by_id"_s };
}

// Each fault name in use (every name once) with the closed repair orders whose fault text holds it, as the fault
// chart's drill-down finds them (case and width folded), most frequent first; then 其它: those without a fault text.
DataSet faultCounts(Database &db, const Caller &caller, const ReportRequest &request)
{
    const ReportQuery bills { .from = u"rp_repair a"_s,
        .counted = Counted::closedServiceBills,
        .columns = { { u"trouble"_s, u"a.trouble"_s, false } } };
    const RenderedSql statement = reportStatement(bills, db.dialect(), caller, request);
    const DataSet troubles = db.select(statement.text, statement.bindings, statement.columns);
    const DataSet names = db.select(u"SELECT DISTINCT name FROM aa_trouble WHERE useflag = 0 AND name <> ''"_s);
    const auto folded
        = [](const QString &text) { return text.normalized(QString::NormalizationForm_KC).toCaseFolded(); };
    QStringList texts;
    int without = 0;
    for (int row = 0; row < troubles.rowCount(); ++row) {
        const QString text = troubles.value(row, 0).toString();
        if (text.isEmpty())
            ++without;
        else
            texts << folded(text);
    }
    QList<std::pair<QString, int>> counts;
    for (int row = 0; row < names.rowCount(); ++row) {
        const QString name = names.value(row, 0).toString();
        const QString sought = folded(name);
        const auto holding = std::count_if(
            texts.cbegin(), texts.cend(), [&sought](const QString &text) { return text.contains(sought); });
        counts.append({ name, int(holding) });
    }
    std::sort(counts.begin(), counts.end(),
        [](const auto &a, const auto &b) { return a.second != b.second ? a.second > b.second : a.first < b.first; });
    DataSet rows({ { u"by_name"_s }, { u"by_count"_s } });
    for (const auto &[name, count] : std::as_const(counts))
        rows.appendRow({ name, count });
    rows.appendRow({ u"其它"_s, without });
    return rows;
}

DeclaredReport chart(ReportGroup group, int number, ReportQuery query, const char *right)
{
    return { group, number, std::move(query), { QString::fromLatin1(right) } };
}
}

QList<ReportQueries::Line> serviceChartLines()
{
    const QString installKinds = u"WHEN 0 THEN '保外' WHEN 1 THEN '保内' ELSE '免费'"_s;
    const QString repairKinds = u"WHEN 0 THEN '保外' WHEN 1 THEN '保内' WHEN 2 THEN '售前' ELSE '免费'"_s;
    const QString install = u"is_install"_s;
    const QString repair = u"rp_repair"_s;
    const QString visitDetails = u"vi_visit d JOIN vi_visitdetail x ON x.visitid = d.visitid "
                                 "LEFT JOIN aa_visitcontent y ON y.visitcontentid = x.visitcontentid"_s;
    const QList<DeclaredReport> reports {
        chart(ReportGroup::Installation, 7, attributeCounts(install, named("aa_installmode", "installmodeid", "m")),
            "2203002"),
        chart(ReportGroup::Installation, 8, attributeCounts(install, kinds(installKinds)), "2203002"),
        chart(ReportGroup::Installation, 9, attributeCounts(install, named("aa_source", "sourceid", "u")), "2203002"),
        chart(ReportGroup::Repair, 7, attributeCounts(repair, named("aa_repairmode", "repairmodeid", "m")), "2203702"),
        chart(ReportGroup::Repair, 8, attributeCounts(repair, kinds(repairKinds)), "2203702"),
        chart(ReportGroup::Repair, 9, attributeCounts(repair, named("aa_source", "sourceid", "u")), "2203702"),
        chart(ReportGroup::Repair, 10, attributeCounts(repair, named("aa_brand", "brandid", "n")), "2203702"),
        chart(ReportGroup::Repair, 11, attributeCounts(repair, named("aa_goodstype", "goodstypeid", "g")), "2203702"),
        chart(ReportGroup::Installation, 14, workLog(install, u"installid"_s), "2203302"),
        chart(ReportGroup::Repair, 14, workLog(repair, u"repairid"_s), "2204102"),
        chart(ReportGroup::ReturnVisits, 0,
            visitCounts(visitDetails + u" LEFT JOIN aa_visittitle t ON t.visittitleid = y.visittitleid"_s,
                u"y.visittitleid"_s, u"t.name"_s, u"count(*)"_s),
            "2205502"),
        chart(ReportGroup::ReturnVisits, 1,
            visitCounts(visitDetails, u"x.visitcontentid"_s, u"y.name"_s, u"count(*)"_s), "2205502"),
        chart(ReportGroup::ReturnVisits, 2,
            visitCounts(u"vi_visit d LEFT JOIN aa_visittype v ON v.visittypeid = d.visittypeid"_s, u"d.visittypeid"_s,
                u"v.name"_s, u"count(*)"_s),
            "2205502"),
    };
    QList<ReportQueries::Line> lines;
    for (const DeclaredReport &report : reports)
        lines << reportLine(report);
    lines << ReportQueries::Line { ReportGroup::Repair, 24, &faultCounts, { u"2203802"_s } };
    return lines;
}

}
