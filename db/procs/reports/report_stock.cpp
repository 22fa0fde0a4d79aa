// The stock reports of group 2 on the movement ledger: 库存汇总表 (report 0: opening, receipts, issues and closing of
// each goods item), the stock-in and stock-out summaries and lines (5 to 8) and the lines of both directions behind a
// goods item (9), the technicians' draws for one good and one waste store (10 and 11), and the goods account with one
// manufacturer from the audited purchase and write-off lines (12). The client's conditions are rendered by the
// fragment translator against each report's own table expression; the periods and store ids are read and bound.

#include "ReportQuery.h"

#include "AccountSchema.h"

#include <QDate>
#include <QRegularExpression>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace Reports {
namespace {

// The goods columns every report shows first, over the goods alias and its unit's.
QString goodsColumns(const QString &goods, const QString &unit)
{
    return u"%1.tablecode AS by_goodsno, %1.name AS by_goodsname, %1.goodsmodal AS by_goodsmodal, %2.name AS "
           "by_goodsunit"_s.arg(goods, unit);
}

// A statement assembled in text order: each "?" written is followed by its value.
struct Assembly
{
    QString text;
    QVariantList bindings;
    QList<ResultColumn> columns;

    Assembly &add(const QString &sql, const QVariantList &values = {})
    {
        text += sql;
        bindings += values;
        return *this;
    }
    Assembly &add(const RenderedSql &sql) { return add(sql.text, sql.bindings); }
    // Result columns: `plain` of the goods and texts, then `amounts` of the figures.
    void resultColumns(int plain, int amounts)
    {
        columns = QList<ResultColumn>(plain) + QList<ResultColumn>(amounts, ResultColumn::amount());
    }
    DataSet run(Database &db) const { return db.select(text, bindings, columns); }
};

// The client's condition " and …" as a test joined to the statement's own: nothing when blank.
QString andWhere(const RenderedSql &where)
{
    return where.text.isEmpty() ? QString() : u" AND "_s + where.text;
}

SqlFragmentTranslator::ScopedSource scoped(
    Database &db, const Caller &caller, const QString &from, const QStringList &conditions)
{
    static const QRegularExpression leadingAnd(u"^\\s*and(?=[\\s(])"_s, QRegularExpression::CaseInsensitiveOption);
    QStringList bare;
    for (const QString &condition : conditions)
        bare << QString(condition).remove(leadingAnd);
    const SqlFragmentTranslator translator(AccountSchema::catalog(), db.dialect(), caller);
    return translator.scopedSource(from, bare);
}

// The time of a ledger row by the statistic time point: its bill date (0) or the day of its audit (1).
QString ledgerTime(int timePoint)
{
    if (timePoint == 0)
        return u"a.billdate"_s;
    if (timePoint == 1)
        return u"substr(a.empdate, 1, 10)"_s;
    throw DatabaseError(u"报表的统计时间点 %1 不在 0 到 1 之间"_s.arg(timePoint));
}

// The ledger's column of the statistic time point: the bill date (0) or the audit time (1), whose day a row's time
// is (ledgerTime). Compared with a day, the column and its day give the same answer.
QString ledgerTimeColumn(int timePoint)
{
    return timePoint == 0 ? u"a.billdate"_s : u"a.empdate"_s;
}

// Whether the ledger's rows from `first` on are fewer than those before it, as far as the days of its first and last
// rows by the time column tell.
bool fewerRowsFrom(Database &db, const QString &column, const QString &first)
{
    const DataSet span
        = db.select(u"SELECT (SELECT min(%1) FROM st_stockflow a), (SELECT max(%1) FROM st_stockflow a)"_s.arg(column));
    const QDate earliest = QDate::fromString(span.value(0, 0).toString().left(10), Qt::ISODate);
    const QDate latest = QDate::fromString(span.value(0, 1).toString().left(10), Qt::ISODate);
    const QDate from = QDate::fromString(first, Qt::ISODate);
    return earliest.isValid() && latest.isValid() && from.isValid() && from.daysTo(latest) < earliest.daysTo(from);
}

// The first day of the quarter of the day `day` ("yyyy-MM-dd"), as the ledger's quarterly sums name their quarters.
QDate quarterOf(const QDate &day)
{
    return QDate(day.year(), (day.month() - 1) / 3 * 3 + 1, 1);
}

QString dayOf(const QDate &day)
{
    return day.toString(Qt::ISODate);
}

// Report 0, 库存汇总表: per goods item (where: alias a the goods) the ledger rows (where2: alias a the row) before
// the first day (期初, signed), from the first to the last day (收入 and 发出) and the closing 期末 = 期初 + 收入 −
// 发出, quantity and amount. Goods whose figures are all zero are left out.
DataSet stockSummary(Database &db, const Caller &caller, const ReportRequest &request)
{
    const PeriodValues period = readPeriod(Period::Days, request.period1, request.period2);
    const QString first = period.bindings.at(0).toString();
    const QString afterLast = period.bindings.at(1).toString();
    const QString last = qMax(first, afterLast);
    const QString time = ledgerTime(request.option1);
    const auto ledger = scoped(db, caller, u"st_stockflow a"_s, { request.condition2 });
    const auto goods = scoped(db, caller, u"aa_goods a"_s, { request.condition1 });
    // The ledger's sums (st_stockflowtotal) answer a condition on the rows that names only the columns they are kept
    // by (store, property, direction, movement, goods): any other is answered from the rows themselves.
    std::optional<SqlFragmentTranslator::ScopedSource> sums;
    try {
        sums = scoped(db, caller, u"st_stockflowtotal a"_s, { request.condition2 });
    } catch (const FragmentRefused &) {
    }
    std::optional<SqlFragmentTranslator::ScopedSource> quarters;
    try {
        quarters = scoped(db, caller, u"st_stockflowquarter a"_s, { request.condition2 });
    } catch (const FragmentRefused &) {
    }

    const QString goodsWhere = goods.where.text.isEmpty() ? QString() : u" WHERE "_s + goods.where.text;
    // A goods condition keeps the rows summed to those of the goods it finds.
    const auto ofTheGoods = [&](Assembly &sql) {
        if (!goodsWhere.isEmpty())
            sql.add(u" AND a.goodsid IN (SELECT a.goodsid FROM "_s)
                .add(goods.from)
                .add(goodsWhere + u")"_s, goods.where.bindings);
    };
    Assembly sql;
    sql.add(u"SELECT g.goodsid AS by_id, "_s + goodsColumns(u"g"_s, u"u"_s)
           + u", f.qc_qty, f.qc_amt, f.in_qty, f.in_amt, f.out_qty, f.out_amt, f.qm_qty, f.qm_amt FROM (SELECT "
             "a.goodsid, a.tablecode, a.name, a.goodsmodal, a.unitid FROM "_s)
        .add(goods.from)
        .add(goodsWhere, goods.where.bindings);
    const QString timeColumn = ledgerTimeColumn(request.option1);
    if (sums && fewerRowsFrom(db, timeColumn, first)) {
        // A late period: per goods item the sums of all its rows (k), less its rows from the first day on and those
        // without a time, which no figure counts (t), of which those before the day after the last (inside) are
        // its receipts and issues. The opening is what remains, the closing that and the rows inside.
        sql.add(u") g JOIN (SELECT k.goodsid, k.sq - coalesce(t.sq, 0) AS qc_qty, k.sa - coalesce(t.sa, 0) AS qc_amt, "
                "coalesce(t.in_qty, 0) AS in_qty, coalesce(t.in_amt, 0) AS in_amt, coalesce(t.out_qty, 0) AS out_qty, "
                "coalesce(t.out_amt, 0) AS out_amt, "
                "k.sq - coalesce(t.sq, 0) + coalesce(t.in_qty, 0) - coalesce(t.out_qty, 0) AS qm_qty, "
                "k.sa - coalesce(t.sa, 0) + coalesce(t.in_amt, 0) - coalesce(t.out_amt, 0) AS qm_amt FROM (SELECT "
                "a.goodsid, sum(CASE a.inoutflag WHEN 0 THEN a.sumqty ELSE -a.sumqty END) AS sq, "
                "sum(CASE a.inoutflag WHEN 0 THEN a.sumamt ELSE -a.sumamt END) AS sa FROM "_s)
            .add(sums->from)
            .add(u" WHERE 1 = 1"_s)
            .add(andWhere(sums->where), sums->where.bindings);
        ofTheGoods(sql);
        sql.add(u" GROUP BY a.goodsid) k LEFT JOIN (SELECT a.goodsid, "
                "sum(CASE a.inoutflag WHEN 0 THEN a.qty ELSE -a.qty END) AS sq, "
                "sum(CASE a.inoutflag WHEN 0 THEN a.amt ELSE -a.amt END) AS sa, "
                "sum(a.qty) FILTER (WHERE a.inside = 1 AND a.inoutflag = 0) AS in_qty, "
                "sum(a.amt) FILTER (WHERE a.inside = 1 AND a.inoutflag = 0) AS in_amt, "
                "sum(a.qty) FILTER (WHERE a.inside = 1 AND a.inoutflag = 1) AS out_qty, "
                "sum(a.amt) FILTER (WHERE a.inside = 1 AND a.inoutflag = 1) AS out_amt, "
                "sum(a.qty + a.amt) FILTER (WHERE a.inside = 1) AS moved FROM (SELECT a.goodsid, a.inoutflag, a.qty, "
                "a.amt, CASE WHEN %1 < ? THEN 1 ELSE 0 END AS inside FROM "_s.arg(timeColumn),
               { last })
            .add(ledger.from)
            .add(u" WHERE %1 >= ?"_s.arg(timeColumn), { first })
            .add(andWhere(ledger.where), ledger.where.bindings);
        ofTheGoods(sql);
        sql.add(u" UNION ALL SELECT a.goodsid, a.inoutflag, a.qty, a.amt, 0 FROM "_s)
            .add(ledger.from)
            .add(u" WHERE %1 IS NULL"_s.arg(timeColumn))
            .add(andWhere(ledger.where), ledger.where.bindings);
        ofTheGoods(sql);
        sql.add(u") a GROUP BY a.goodsid) t ON t.goodsid = k.goodsid WHERE k.sq - coalesce(t.sq, 0) <> 0 OR "
                "k.sa - coalesce(t.sa, 0) <> 0 OR coalesce(t.moved, 0) <> 0"_s);
    } else if (const QDate firstDay = QDate::fromString(first, Qt::ISODate);
               quarters && firstDay.isValid() && QDate::fromString(last, Qt::ISODate).isValid()) {
        // An early period: the sums of the quarters before the first day's (opening) and of those wholly inside
        // the period (receipts and issues) with the ledger's rows of the rest: from the first day's quarter up to
        // the first whole quarter inside, and from the end of the last one up to the day after the last. Rows
        // without the date are in no quarter and in no figure.
        const QString quarterColumn = request.option1 == 0 ? u"a.billquarter"_s : u"a.auditquarter"_s;
        const QDate lastDay = QDate::fromString(last, Qt::ISODate);
        const QString openingEnd = dayOf(quarterOf(firstDay));
        const QString insideFrom = firstDay == quarterOf(firstDay) ? first : dayOf(quarterOf(firstDay).addMonths(3));
        const QString insideEnd = qMax(insideFrom, dayOf(quarterOf(lastDay)));
        // Per goods item, of its quarters' sums (early: of a quarter before the first day's) and of its rows (early:
        // before the first day), the opening (early) and the receipts and issues (the others); each part summed
        // apart, then joined to the goods (a goods item may have either).
        const QString sumsFigures = u"SELECT r.goodsid, sum(r.inqty - r.outqty) FILTER (WHERE r.early = 1) AS oq, "
                                    "sum(r.inamt - r.outamt) FILTER (WHERE r.early = 1) AS oa, "
                                    "sum(r.inqty) FILTER (WHERE r.early = 0) AS iq, "
                                    "sum(r.inamt) FILTER (WHERE r.early = 0) AS ia, "
                                    "sum(r.outqty) FILTER (WHERE r.early = 0) AS xq, "
                                    "sum(r.outamt) FILTER (WHERE r.early = 0) AS xa FROM (SELECT a.goodsid, a.inqty, "
                                    "a.inamt, a.outqty, a.outamt, "_s;
        const QString rowsFigures
            = u"SELECT r.goodsid, sum(CASE r.inoutflag WHEN 0 THEN r.qty ELSE -r.qty END) FILTER (WHERE r.early = 1) "
              "AS oq, sum(CASE r.inoutflag WHEN 0 THEN r.amt ELSE -r.amt END) FILTER (WHERE r.early = 1) AS oa, "
              "sum(r.qty) FILTER (WHERE r.early = 0 AND r.inoutflag = 0) AS iq, "
              "sum(r.amt) FILTER (WHERE r.early = 0 AND r.inoutflag = 0) AS ia, "
              "sum(r.qty) FILTER (WHERE r.early = 0 AND r.inoutflag <> 0) AS xq, "
              "sum(r.amt) FILTER (WHERE r.early = 0 AND r.inoutflag <> 0) AS xa FROM (SELECT a.goodsid, a.inoutflag, "
              "a.qty, a.amt, "_s;
        const auto both
            = [](const QString &figure) { return u"(coalesce(k.%1, 0) + coalesce(t.%1, 0))"_s.arg(figure); };
        sql.add(u") g JOIN (SELECT i.goodsid, %1 AS qc_qty, %2 AS qc_amt, %3 AS in_qty, "
                "%4 AS in_amt, %5 AS out_qty, %6 AS out_amt, %1 + %3 - %5 AS qm_qty, %2 + %4 - %6 AS qm_amt FROM "
                "aa_goods i "
                "LEFT JOIN ("_s.arg(
                    both(u"oq"_s), both(u"oa"_s), both(u"iq"_s), both(u"ia"_s), both(u"xq"_s), both(u"xa"_s))
                   + sumsFigures + u"CASE WHEN %1 < ? THEN 1 ELSE 0 END AS early FROM "_s.arg(quarterColumn),
               { openingEnd })
            .add(quarters->from)
            .add(u" WHERE (%1 <> '' AND %1 < ? OR %1 >= ? AND %1 < ?)"_s.arg(quarterColumn),
                { openingEnd, insideFrom, insideEnd })
            .add(andWhere(quarters->where), quarters->where.bindings);
        ofTheGoods(sql);
        sql.add(u") r GROUP BY r.goodsid) k ON k.goodsid = i.goodsid LEFT JOIN ("_s + rowsFigures
                   + u"CASE WHEN %1 < ? THEN 1 ELSE 0 END AS early FROM "_s.arg(timeColumn),
               { first })
            .add(ledger.from)
            .add(u" WHERE (%1 >= ? AND %1 < ? OR %1 >= ? AND %1 < ?)"_s.arg(timeColumn),
                { openingEnd, qMin(insideFrom, last), insideEnd, last })
            .add(andWhere(ledger.where), ledger.where.bindings);
        ofTheGoods(sql);
        // Left out: an opening of nothing and no movement (quantities and amounts are never negative).
        sql.add(u") r GROUP BY r.goodsid) t ON t.goodsid = i.goodsid WHERE %1 <> 0 OR %2 <> 0 OR %3 + %4 + %5 + %6 "
                "<> 0"_s.arg(both(u"oq"_s), both(u"oa"_s), both(u"iq"_s), both(u"ia"_s), both(u"xq"_s), both(u"xa"_s)));
    } else {
        // Each row once: its signed quantity and amount, whether it lies before the first day (early) or from the
        // first day up to the day after the last (inside); the figures are sums of products of these, and every row
        // read (before the later of the first day and the day after the last) counts to the closing. The rows are
        // summed per goods item by its key alone, and only the sums are joined with the goods' texts.
        sql.add(u") g JOIN (SELECT r.goodsid, coalesce(sum(r.sq * r.early), 0) AS qc_qty, "
                "coalesce(sum(r.sa * r.early), 0) AS qc_amt, "
                "coalesce(sum(r.qty * r.inside * (1 - r.inoutflag)), 0) AS in_qty, "
                "coalesce(sum(r.amt * r.inside * (1 - r.inoutflag)), 0) AS in_amt, "
                "coalesce(sum(r.qty * r.inside * r.inoutflag), 0) AS out_qty, "
                "coalesce(sum(r.amt * r.inside * r.inoutflag), 0) AS out_amt, coalesce(sum(r.sq), 0) AS qm_qty, "
                "coalesce(sum(r.sa), 0) AS qm_amt FROM (SELECT a.goodsid, a.inoutflag, a.qty, a.amt, CASE a.inoutflag "
                "WHEN 0 THEN a.qty ELSE -a.qty END AS sq, CASE a.inoutflag WHEN 0 THEN a.amt ELSE -a.amt END AS sa, "
                "CASE WHEN %1 < ? THEN 1 ELSE 0 END AS early, CASE WHEN %1 >= ? AND %1 < ? THEN 1 ELSE 0 END AS "
                "inside FROM "_s.arg(time),
               { first, first, afterLast })
            .add(ledger.from)
            .add(u" WHERE %1 < ?"_s.arg(time), { last })
            .add(andWhere(ledger.where), ledger.where.bindings);
        ofTheGoods(sql);
        // Left out: an opening of nothing and no movement (quantities and amounts are never negative).
        sql.add(u") r GROUP BY r.goodsid HAVING coalesce(sum(r.sq * r.early), 0) <> 0 OR "
                "coalesce(sum(r.sa * r.early), 0) <> 0 OR coalesce(sum((r.qty + r.amt) * r.inside), 0) <> 0"_s);
    }
    sql.add(u") f ON f.goodsid = g.goodsid LEFT JOIN aa_unit u ON u.unitid = g.unitid ORDER BY g.tablecode, "
            "g.goodsid"_s);
    sql.resultColumns(5, 8);
    return sql.run(db);
}

// The ledger as the stock-in and stock-out reports name it: a the row (with the names of its store and people), b its
// goods, z the goods' category, u the goods' unit.
const QString ledgerLines = u"v_re_stockflow a JOIN aa_goods b ON b.goodsid = a.goodsid "
                            "LEFT JOIN aa_goodstype z ON z.goodstypeid = b.goodstypeid "
                            "LEFT JOIN aa_unit u ON u.unitid = b.unitid"_s;

// The columns of a ledger line (reports 6, 8 and 9); `both` adds the direction after the source's code.
QList<ReportColumn> ledgerLineColumns(bool both)
{
    QList<ReportColumn> columns { { u"by_referbilltype"_s, u"a.by_referbilltype"_s, false },
        { u"by_referbillid"_s, u"a.by_referbillid"_s, false }, { u"billtype"_s, u"a.billtype"_s, false },
        { u"referbillcode"_s, u"a.referbillcode"_s, false } };
    if (both)
        columns << ReportColumn { u"by_inoutflag"_s, u"a.by_inoutflag"_s, false };
    columns << ReportColumn { u"billdate"_s, u"a.billdate"_s, false }
            << ReportColumn { u"billcode"_s, u"a.billcode"_s, false }
            << ReportColumn { u"by_department"_s, u"a.by_department"_s, false }
            << ReportColumn { u"by_salesman"_s, u"a.by_salesman"_s, false }
            << ReportColumn { u"by_op"_s, u"a.by_op"_s, false } << ReportColumn { u"by_emp"_s, u"a.by_emp"_s, false }
            << ReportColumn { u"empdate"_s, u"a.empdate"_s, false }
            << ReportColumn { u"by_store"_s, u"a.by_store"_s, false }
            << ReportColumn { u"by_goodsno"_s, u"b.tablecode"_s, false }
            << ReportColumn { u"by_goodsname"_s, u"b.name"_s, false }
            << ReportColumn { u"by_goodsmodal"_s, u"b.goodsmodal"_s, false }
            << ReportColumn { u"by_goodsunit"_s, u"u.name"_s, false } << ReportColumn { u"qty"_s, u"a.qty"_s }
            << ReportColumn { u"amt"_s, u"a.amt"_s };
    return columns;
}

// The lines of one direction (0 in, 1 out; -1 both), in posting order.
ReportQuery ledgerLineQuery(int direction)
{
    return { .from = ledgerLines,
        .counted = direction < 0 ? u"a.inoutflag IN (0, 1)"_s : u"a.inoutflag = %1"_s.arg(direction),
        .columns = ledgerLineColumns(direction < 0),
        .orderBy = direction < 0 ? u"a.stockflowid"_s : u"a.billdate, a.stockflowid"_s };
}

// Quantity and amount per goods item of one direction: where the goods (b, z), where2 the rows (a).
ReportQuery ledgerSummaryQuery(int direction)
{
    return { .from = ledgerLines,
        .counted = u"a.inoutflag = %1"_s.arg(direction),
        .columns = { { u"by_id"_s, u"b.goodsid"_s, false }, { u"by_goodsno"_s, u"b.tablecode"_s, false },
            { u"by_goodsname"_s, u"b.name"_s, false }, { u"by_goodsmodal"_s, u"b.goodsmodal"_s, false },
            { u"by_goodsunit"_s, u"u.name"_s, false }, { u"qty"_s, u"coalesce(sum(a.qty), 0)"_s },
            { u"amt"_s, u"coalesce(sum(a.amt), 0)"_s } },
        .groupBy = u"b.goodsid, b.tablecode, b.name, b.goodsmodal, u.name"_s,
        .orderBy = u"b.tablecode, b.goodsid"_s };
}

// The two stores of the draw reports: sA a technician's good store, sB his waste store, each a store that exists.
std::pair<int, int> drawStores(Database &db, const ReportRequest &request)
{
    const PeriodValues ids = readPeriod(Period::Ids, request.period1, request.period2);
    const int good = ids.bindings.at(0).toInt();
    const int waste = ids.bindings.at(1).toInt();
    for (const auto &[id, element] : { std::pair { good, "sA" }, std::pair { waste, "sB" } }) {
        if (db.scalar(u"SELECT count(*) FROM aa_store WHERE storeid = ?"_s, { id }).toInt() == 0)
            throw DatabaseError(u"报表期间 %1 不是仓库：%2"_s.arg(QLatin1String(element)).arg(id));
    }
    return { good, waste };
}

// The ledger rows of the draw reports: draws into and out of the good store, parts used from it, waste given back
// from the waste store and in-warranty waste put into it.
const QString drawMovements
    = u"a.billtype IN ('领良品入库', '退良品出库', '安装使用出库', '维修使用出库', '退废品出库', "
      "'维修保内废品入库')"_s;

// The draw rows of the two stores under the client's conditions: the statement's FROM and WHERE (b the goods, u its
// unit).
void addDrawRows(Assembly &sql, const SqlFragmentTranslator::ScopedSource &source, int good, int waste)
{
    sql.add(u" FROM "_s)
        .add(source.from)
        .add(u" LEFT JOIN aa_unit u ON u.unitid = b.unitid WHERE a.storeid IN (?, ?) AND "_s + drawMovements,
            { good, waste })
        .add(andWhere(source.where), source.where.bindings);
}

// Report 10, 领用汇总表: per goods item (where: b the goods) the draw rows (where2: a the row) of the two stores.
DataSet drawSummary(Database &db, const Caller &caller, const ReportRequest &request)
{
    const auto [good, waste] = drawStores(db, request);
    const auto source = scoped(db, caller, u"st_stockflow a JOIN aa_goods b ON b.goodsid = a.goodsid"_s,
        { request.condition1, request.condition2 });
    struct Figure
    {
        const char *name;
        QString when;
        int store;
        QString value = u"a.qty"_s;
    };
    const QString used = u"a.billtype IN ('安装使用出库', '维修使用出库') AND a.chargeflag = "_s;
    const Figure figures[] = {
        { "drawqty", u"a.billtype = '领良品入库'"_s, good },
        { "backqty", u"a.billtype = '退良品出库'"_s, good },
        { "outqty", used + u"0"_s, good },
        { "inqty", used + u"1"_s, good },
        { "freeqty", used + u"2"_s, good },
        { "wasteqty", u"a.billtype = '退废品出库'"_s, waste },
        { "owedqty", u"a.billtype IN ('维修保内废品入库', '退废品出库')"_s, waste,
            u"CASE a.billtype WHEN '退废品出库' THEN -a.qty ELSE a.qty END"_s },
    };
    Assembly sql;
    sql.add(u"SELECT b.goodsid AS by_id, "_s + goodsColumns(u"b"_s, u"u"_s));
    for (const Figure &figure : figures) {
        sql.add(u", coalesce(sum(CASE WHEN %1 AND a.storeid = ? THEN %2 ELSE 0 END), 0) AS %3"_s.arg(
                    figure.when, figure.value, QLatin1String(figure.name)),
            { figure.store });
    }
    addDrawRows(sql, source, good, waste);
    sql.add(u" GROUP BY b.goodsid, b.tablecode, b.name, b.goodsmodal, u.name ORDER BY b.tablecode, b.goodsid"_s);
    sql.resultColumns(5, 7);
    return sql.run(db);
}

// Report 11, 领用明细表: the draw rows of the two stores one by one, in posting order.
DataSet drawLines(Database &db, const Caller &caller, const ReportRequest &request)
{
    const auto [good, waste] = drawStores(db, request);
    const auto source = scoped(db, caller, u"v_re_stockflow a JOIN aa_goods b ON b.goodsid = a.goodsid"_s,
        { request.condition1, request.condition2 });
    Assembly sql;
    sql.add(u"SELECT a.by_referbilltype, a.by_referbillid AS by_id, a.billtype AS by_billtype, a.billcode, "
            "a.billtype, a.billdate, a.by_department, a.empdate, "
            "CASE WHEN a.storeid = ? THEN a.by_store END AS by_goodstore, "
            "CASE WHEN a.storeid = ? THEN a.by_store END AS by_wastestore, "_s
            + goodsColumns(u"b"_s, u"u"_s) + u", a.qty"_s,
        { good, waste });
    addDrawRows(sql, source, good, waste);
    sql.add(u" ORDER BY a.billdate, a.stockflowid"_s);
    sql.resultColumns(14, 1);
    return sql.run(db);
}

// Report 12, 产品对帐表: per goods item (where: c the goods) the audited purchase receipts and returns and the waste
// write-offs (where2: a the bill, its manufacturer, dates and department), and the difference receipts − returns −
// write-offs, quantity and amount.
DataSet goodsReconciliation(Database &db, const Caller &caller, const ReportRequest &request)
{
    const QStringList conditions { request.condition1, request.condition2 };
    const auto purchases = scoped(db, caller,
        u"pp_purchasedetail d JOIN pp_purchase a ON a.purchaseid = d.purchaseid JOIN aa_goods c ON c.goodsid = "
        "d.goodsid"_s,
        conditions);
    const auto writeOffs = scoped(db, caller,
        u"st_wastemanagedetail d JOIN st_wastemanage a ON a.wastemanageid = d.wastemanageid JOIN aa_goods c ON "
        "c.goodsid = d.goodsid"_s,
        conditions);
    Assembly sql;
    sql.add(u"SELECT g.goodsid AS by_id, "_s + goodsColumns(u"g"_s, u"u"_s)
           + u", coalesce(sum(m.pinqty), 0) AS pin_qty, coalesce(sum(m.pinamt), 0) AS pin_amt, "
             "coalesce(sum(m.pbackqty), 0) AS pback_qty, coalesce(sum(m.pbackamt), 0) AS pback_amt, "
             "coalesce(sum(m.wasteqty), 0) AS waste_qty, coalesce(sum(m.wasteamt), 0) AS waste_amt, "
             "coalesce(sum(m.pinqty - m.pbackqty - m.wasteqty), 0) AS diff_qty, "
             "coalesce(sum(m.pinamt - m.pbackamt - m.wasteamt), 0) AS diff_amt FROM ("
             "SELECT d.goodsid AS goodsid, CASE a.billtype WHEN 0 THEN d.qty ELSE 0 END AS pinqty, "
             "CASE a.billtype WHEN 0 THEN d.amt ELSE 0 END AS pinamt, CASE a.billtype WHEN 1 THEN d.qty ELSE 0 END AS "
             "pbackqty, CASE a.billtype WHEN 1 THEN d.amt ELSE 0 END AS pbackamt, 0 AS wasteqty, 0 AS wasteamt FROM "_s)
        .add(purchases.from)
        .add(u" WHERE a.billstate = 1 AND a.billtype IN (0, 1)"_s)
        .add(andWhere(purchases.where), purchases.where.bindings)
        .add(u" UNION ALL SELECT d.goodsid, 0, 0, 0, 0, d.qty, d.amt FROM "_s)
        .add(writeOffs.from)
        .add(u" WHERE a.billstate = 1"_s)
        .add(andWhere(writeOffs.where), writeOffs.where.bindings)
        .add(u") m JOIN aa_goods g ON g.goodsid = m.goodsid LEFT JOIN aa_unit u ON u.unitid = g.unitid "
             "GROUP BY g.goodsid, g.tablecode, g.name, g.goodsmodal, u.name ORDER BY g.tablecode, g.goodsid"_s);
    sql.resultColumns(5, 8);
    return sql.run(db);
}

// The browse rights of the windows that send each report: a summary's drill-down sends the lines of its direction,
// the total stock view (1900102) the lines of a goods item.
const QStringList stockSummaryRights { u"2204202"_s };
const QStringList drawRights { u"2204702"_s };

ReportQueries::Line queryLine(int number, ReportQueries::Query query, QStringList rights)
{
    return { ReportGroup::Stock, number, std::move(query), std::move(rights) };
}
}

QList<ReportQueries::Line> stockReportLines()
{
    const auto declared = [](int number, ReportQuery query, QStringList rights) {
        return reportLine({ ReportGroup::Stock, number, std::move(query), std::move(rights) });
    };
    return {
        queryLine(0, &stockSummary, stockSummaryRights),
        declared(5, ledgerSummaryQuery(0), { u"2204302"_s }),
        declared(6, ledgerLineQuery(0), { u"2204402"_s, u"2204302"_s }),
        declared(7, ledgerSummaryQuery(1), { u"2204502"_s }),
        declared(8, ledgerLineQuery(1), { u"2204602"_s, u"2204502"_s }),
        declared(9, ledgerLineQuery(-1), { u"2204202"_s, u"1900102"_s }),
        queryLine(10, &drawSummary, drawRights),
        queryLine(11, &drawLines, drawRights),
        queryLine(12, &goodsReconciliation, { u"2205802"_s }),
    };
}

}
