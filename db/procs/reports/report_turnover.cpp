// The turnover reports of group 4: 日营业额汇总表 (report 0, a row per day), 月营业额汇总表 (1, a row per month) and
// 营业额明细 (2, the bills behind a row). They join the audited sales bills with the closed deliveries, installation
// and repair work orders, each read from its business's view (TurnoverViews.cpp) under the alias a: the sales by
// the time point nA (0 the bill date, 1 the audit date), the service work by nB. Each business is a branch of the
// statement with its own period and the client's conditions, so that every branch reads its bills by its own dates.

#include "ReportQuery.h"

using namespace Qt::Literals::StringLiterals;

namespace Reports {
namespace {

struct Business
{
    QString view;
    QString key;
    QString counted;
    bool sales;
    QString prefix; // of its figures in the summaries: s, e, i, r
    bool profit; // whether it has a gross profit and a discount of its own
};

const QList<Business> &businesses()
{
    static const QList<Business> list {
        { u"v_re_turnover_sale a"_s, u"saleid"_s, Counted::auditedBills, true, u"s"_s, true },
        { u"v_re_turnover_express a"_s, u"expressid"_s, Counted::closedServiceBills, false, u"e"_s, false },
        { u"v_re_turnover_install a"_s, u"installid"_s, Counted::closedServiceBills, false, u"i"_s, true },
        { u"v_re_turnover_repair a"_s, u"repairid"_s, Counted::closedServiceBills, false, u"r"_s, true },
    };
    return list;
}

// The branches joined by UNION ALL, in a derived table t: their texts and bindings in order.
RenderedSql unionOf(const QList<RenderedSql> &branches)
{
    RenderedSql joined;
    QStringList texts;
    for (const RenderedSql &branch : branches) {
        texts << branch.text;
        joined.bindings += branch.bindings;
    }
    joined.text = u"(%1) t"_s.arg(texts.join(u" UNION ALL "_s));
    return joined;
}

// The branch of a business in a summary: its figures of each period key in the columns of its business, zero in the
// others'.
RenderedSql summaryBranch(
    const Business &business, bool months, Database &db, const Caller &caller, const ReportRequest &request)
{
    const QString key = months ? monthKey : dayKey;
    QList<ReportColumn> columns { { u"k"_s, key, false } };
    for (const Business &other : businesses()) {
        const bool own = other.prefix == business.prefix;
        const auto figure
            = [own](const char *field) { return own ? u"coalesce(sum(a.%1), 0)"_s.arg(QLatin1String(field)) : u"0"_s; };
        columns << ReportColumn { other.prefix + u"_amt"_s, figure("by_amt") };
        if (other.profit) {
            columns << ReportColumn { other.prefix + u"_profit"_s, figure("by_profit") }
                    << ReportColumn { other.prefix + u"_disc"_s, figure("by_disc") };
        }
    }
    const ReportQuery query { .from = business.view,
        .counted = business.counted,
        .period = months ? Period::Months : Period::Days,
        // The bill date as stored: a period's bounds are days, which a time of day sorts after.
        .timeColumns = { u"a.billdate"_s, u"a.by_empdate"_s },
        .columns = columns,
        .groupBy = key };
    ReportRequest own = request;
    own.option1 = business.sales ? request.option1 : request.option2;
    return reportStatement(query, db.dialect(), caller, own);
}

DataSet turnoverSummary(bool months, Database &db, const Caller &caller, const ReportRequest &request)
{
    if (request.option2 < 0 || request.option2 > 1)
        throw DatabaseError(u"报表的统计时间点 %1 不在 0 到 1 之间"_s.arg(request.option2));
    QList<RenderedSql> branches;
    for (const Business &business : businesses())
        branches << summaryBranch(business, months, db, caller, request);
    const RenderedSql source = unionOf(branches);
    QStringList columns { u"k AS %1"_s.arg(months ? u"by_curmonth"_s : u"by_curdate"_s) };
    QList<ResultColumn> types { ResultColumn() };
    QStringList amounts, profits, discounts;
    for (const Business &business : businesses()) {
        const auto sum = [&](const QString &figure, QStringList &total) {
            const QString name = business.prefix + u'_' + figure;
            columns << u"coalesce(sum(%1), 0) AS %1"_s.arg(name);
            types << ResultColumn::amount();
            total << u"coalesce(sum(%1), 0)"_s.arg(name);
        };
        sum(u"amt"_s, amounts);
        if (business.profit) {
            sum(u"profit"_s, profits);
            sum(u"disc"_s, discounts);
        }
    }
    for (const auto &[name, parts] : { std::pair { u"by_totalamt"_s, amounts },
             std::pair { u"by_totalprofit"_s, profits }, std::pair { u"by_totaldisc"_s, discounts } }) {
        columns << parts.join(u" + "_s) + u" AS "_s + name;
        types << ResultColumn::amount();
    }
    const QString statement = u"SELECT %1 FROM %2 GROUP BY k ORDER BY k"_s.arg(columns.join(u", "_s), source.text);
    return db.select(statement, source.bindings, types);
}

// The bills behind a summary's row.
DataSet turnoverBills(Database &db, const Caller &caller, const ReportRequest &request)
{
    const RenderedSql statement = turnoverBillsStatement(db.dialect(), caller, request);
    return db.select(statement.text, statement.bindings, statement.columns);
}
}

RenderedSql turnoverBillsStatement(SqlDialect dialect, const Caller &caller, const ReportRequest &request)
{
    const QList<ReportColumn> columns { { u"by_billtype"_s, u"a.by_billtype"_s, false },
        { u"by_billdate"_s, u"a.by_billdate"_s, false }, { u"billcode"_s, u"a.billcode"_s, false },
        { u"by_customer"_s, u"a.by_customer"_s, false }, { u"linkman"_s, u"a.linkman"_s, false },
        { u"phone"_s, u"a.phone"_s, false }, { u"adr"_s, u"a.adr"_s, false },
        { u"by_department"_s, u"a.by_department"_s, false }, { u"by_salesman"_s, u"a.by_salesman"_s, false },
        { u"by_op"_s, u"a.by_op"_s, false }, { u"by_emp"_s, u"a.by_emp"_s, false },
        { u"by_empdate"_s, u"a.by_empdate"_s, false }, { u"invoiceno"_s, u"a.invoiceno"_s, false },
        { u"by_amt"_s, u"a.by_amt"_s }, { u"by_profit"_s, u"a.by_profit"_s }, { u"by_disc"_s, u"a.by_disc"_s } };
    QList<RenderedSql> branches;
    for (const Business &business : businesses()) {
        const ReportQuery query { .from = business.view,
            .counted = business.counted,
            .columns = QList<ReportColumn> { { u"by_id"_s, u"a."_s + business.key, false } } + columns };
        branches << reportStatement(query, dialect, caller, request);
    }
    RenderedSql statement = unionOf(branches);
    statement.text = u"SELECT * FROM %1 ORDER BY by_billdate, by_billtype, billcode, by_id"_s.arg(statement.text);
    statement.columns = { ResultColumn() };
    for (const ReportColumn &column : columns)
        statement.columns << (column.amount ? ResultColumn::amount() : ResultColumn());
    return statement;
}

QList<ReportQueries::Line> turnoverReportLines()
{
    return {
        { ReportGroup::Turnover, 0,
            [](Database &db, const Caller &caller, const ReportRequest &request) {
                return turnoverSummary(false, db, caller, request);
            },
            { u"2200102"_s } },
        { ReportGroup::Turnover, 1,
            [](Database &db, const Caller &caller, const ReportRequest &request) {
                return turnoverSummary(true, db, caller, request);
            },
            { u"2200202"_s } },
        { ReportGroup::Turnover, 2, &turnoverBills, { u"2200102"_s, u"2200202"_s } },
    };
}

}
