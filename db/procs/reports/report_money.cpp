// The money reports of group 3: income and expense per day (report 0) and month (1) with the bills behind them
// (15), per settlement item (2) with its lines (3), per payment method (12) or account (13); the accounts' journal
// with each row's balance (11); what partners owe and are owed by age (7) with the open items of one partner (16);
// and one partner's statement (9).

#include "AccountSchema.h"
#include "AccountTableParts.h"
#include "ReportQuery.h"
#include "SqlFragmentTranslator.h"

#include <QDate>
#include <QRegularExpression>

#include <array>
#include <tuple>

using namespace Qt::Literals::StringLiterals;

namespace Reports {
namespace {

// The bills of the income and expense reports.
const QString moneyRows = u"v_re_ac_money a"_s;
// The other income and expense lines, with the partner under the alias the forms' condition names (d).
const QString cashLines = u"v_re_ac_cashline a LEFT JOIN aa_company d ON d.companyid = a.companyid"_s;

ReportColumn text(const QString &name)
{
    return { name, u"a."_s + name, false };
}

ReportColumn amount(const QString &name)
{
    return { name, u"a."_s + name };
}

// 收-应收, 收-优惠, 收-实收, 支-应付, 支-优惠, 支-实付 and 净收入 (实收 − 实付) summed.
QList<ReportColumn> moneySums()
{
    QList<ReportColumn> sums;
    for (const char *field : { "r_aramt", "r_discamt", "r_factamt", "p_apamt", "p_discamt", "p_factamt" }) {
        const QString name = QString::fromLatin1(field);
        sums << ReportColumn { name, u"coalesce(sum(a.%1), 0)"_s.arg(name) };
    }
    sums << ReportColumn { u"by_netamt"_s, u"coalesce(sum(a.amount), 0)"_s };
    return sums;
}

DeclaredReport periodReport(bool months)
{
    const QString key = months ? u"by_curmonth"_s : u"by_curdate"_s;
    const QString keyExpression = months ? monthKey : dayKey;
    ReportQuery query { .from = moneyRows,
        .counted = Counted::auditedBills,
        .period = months ? Period::Months : Period::Days,
        .timeColumns = { u"a.billdate"_s, u"a.empdate"_s },
        .columns = QList<ReportColumn> { { key, keyExpression, false } } + moneySums(),
        .groupBy = keyExpression,
        .orderBy = key };
    return { ReportGroup::Accounts, months ? 1 : 0, std::move(query), { months ? u"2204902"_s : u"2204802"_s } };
}

// 收支分布表 by payment method (12) or by account (13); the rows without one have an empty key.
DeclaredReport distribution(bool accounts)
{
    const QString id = accounts ? u"a.chargeaccountid"_s : u"a.chargetypeid"_s;
    const QString name = accounts ? u"a.by_chargeaccount"_s : u"a.by_chargetype"_s;
    ReportQuery query { .from = moneyRows,
        .counted = Counted::auditedBills,
        .columns = QList<ReportColumn> { { u"by_id"_s, id, false }, { u"by_name"_s, name, false } } + moneySums(),
        .groupBy = id + u", "_s + name,
        .orderBy = u"by_name, by_id"_s };
    return { ReportGroup::Accounts, accounts ? 13 : 12, std::move(query), { u"2205702"_s } };
}

// 收支明细表: the bills behind a row of the day, month and distribution reports.
DeclaredReport moneyDetail()
{
    QList<ReportColumn> columns;
    for (const char *field : { "by_id", "by_billtyp", "billcode", "by_billtypename", "billdate", "by_chargeaccount",
             "by_chargetype", "by_company" })
        columns << text(QString::fromLatin1(field));
    for (const char *field : { "r_aramt", "r_discamt", "r_factamt", "p_apamt", "p_discamt", "p_factamt" })
        columns << amount(QString::fromLatin1(field));
    columns << ReportColumn { u"by_netamt"_s, u"a.amount"_s };
    for (const char *field : { "by_department", "by_salesman", "by_op", "by_emp", "empdate", "docno", "remark" })
        columns << text(QString::fromLatin1(field));
    ReportQuery query { .from = moneyRows,
        .counted = Counted::auditedBills,
        .columns = columns,
        .orderBy = u"a.billdate, a.by_billtyp, a.by_id, a.chargeaccountid"_s };
    return { ReportGroup::Accounts, 15, std::move(query), { u"2204802"_s, u"2204902"_s, u"2205702"_s } };
}

// 收入费用汇总表: income, expense and their difference per settlement item.
DeclaredReport cashTotals()
{
    ReportQuery query { .from = cashLines,
        .counted = Counted::auditedBills,
        .columns = { { u"by_id"_s, u"a.chargeitemid"_s, false }, { u"by_chargeitem"_s, u"a.by_chargeitem"_s, false },
            { u"by_inamt"_s, u"coalesce(sum(CASE WHEN a.billtype = 0 THEN a.amt ELSE 0 END), 0)"_s },
            { u"by_outamt"_s, u"coalesce(sum(CASE WHEN a.billtype = 0 THEN 0 ELSE a.amt END), 0)"_s },
            { u"by_netamt"_s, u"coalesce(sum(CASE WHEN a.billtype = 0 THEN a.amt ELSE 0 - a.amt END), 0)"_s } },
        .groupBy = u"a.chargeitemid, a.by_chargeitem"_s,
        .orderBy = u"by_chargeitem, by_id"_s };
    return { ReportGroup::Accounts, 2, std::move(query), { u"2205102"_s } };
}

// 收入费用明细表: the lines of the bills, each leading to its bill.
DeclaredReport cashDetail()
{
    QList<ReportColumn> columns { { u"by_id"_s, u"a.cashid"_s, false } };
    for (const char *field : { "billdate", "by_billtypename", "billcode", "by_chargeitem" })
        columns << text(QString::fromLatin1(field));
    columns << amount(u"amt"_s);
    for (const char *field : { "by_company", "by_department", "by_salesman", "by_op", "by_chargetype",
             "by_chargeaccount", "by_emp", "empdate", "docno", "remark" })
        columns << text(QString::fromLatin1(field));
    ReportQuery query { .from = cashLines,
        .counted = Counted::auditedBills,
        .columns = columns,
        .orderBy = u"a.billdate, a.cashid, a.cashdetailid"_s };
    return { ReportGroup::Accounts, 3, std::move(query), { u"2205202"_s } };
}

// 应收应付明细: the open items of a partner up to the cut-off (the ageing report's condition).
DeclaredReport openItems()
{
    QList<ReportColumn> columns;
    for (const char *field : { "chargetype", "referbillid", "counteractid", "billcode", "by_billtype", "billdate" })
        columns << text(QString::fromLatin1(field));
    columns << ReportColumn { u"by_side"_s, u"CASE WHEN a.billtype = 0 THEN '应收' ELSE '应付' END"_s, false };
    for (const char *field : { "totalamt", "referamt", "by_shouldamt" })
        columns << amount(QString::fromLatin1(field));
    for (const char *field : { "warndate", "by_department", "by_op", "remark" })
        columns << text(QString::fromLatin1(field));
    ReportQuery query { .from = u"v_ac_counteract a"_s,
        .counted = u"a.totalamt <> a.referamt"_s,
        .columns = columns,
        .orderBy = u"a.billdate, a.counteractid"_s };
    return { ReportGroup::Accounts, 16, std::move(query), { u"2205402"_s } };
}

// A day text of the request ("yyyy-mm-dd"), refused as the periods are.
QDate requestDay(const QString &text)
{
    // Read as the first day of a period whose last day is any valid one.
    const PeriodValues period = readPeriod(Period::Days, text, u"2000-01-01"_s);
    return QDate::fromString(period.bindings.constFirst().toString(), Qt::ISODate);
}

QString day(const QDate &date)
{
    return date.toString(Qt::ISODate);
}

// 应收应付帐龄表: per partner what is still open of his items dated up to the cut-off (sA), receivable and payable,
// in all and by age in days (an item of the cut-off day is 0 days old and counts in 1-30); where (element 4) is
// the bare text of a part of the partner's name.
DataSet ageing(Database &db, const Caller &, const ReportRequest &request)
{
    const QDate cutOff = requestDay(request.period1);
    // The oldest age of each band; the last band (1096 days and more) has none.
    constexpr std::array<int, 7> oldest { 30, 60, 90, 180, 360, 720, 1095 };
    // What is open of the items per partner and side, in all and dated from the day `oldest` days before the
    // cut-off on (the bands' running sums, each one comparison), read in the order of the partners' index so that
    // nothing is sorted; a band is the difference of two running sums.
    QStringList running { u"coalesce(sum(a.totalamt - a.referamt), 0) AS amt"_s };
    QVariantList bindings;
    for (const int age : oldest) {
        running << u"coalesce(sum(CASE WHEN a.billdate >= ? THEN a.totalamt - a.referamt ELSE 0 END), 0) AS c%1"_s.arg(
            age);
        bindings << day(cutOff.addDays(-age));
    }
    QString items = u"SELECT a.companyid, a.billtype, %1 FROM ac_counteract a "
                    "WHERE a.totalamt <> a.referamt AND a.billdate < ?"_s.arg(running.join(u", "_s));
    bindings << day(cutOff.addDays(1));
    // The name as typed, its quotes doubled by the form: contained in the partner's name.
    const QString name = QString(request.condition1).replace(u"''"_s, u"'"_s);
    if (!name.isEmpty()) {
        static const QRegularExpression wildcards(u"([\\\\%_])"_s);
        items += u" AND a.companyid IN (SELECT companyid FROM aa_company WHERE name LIKE ? ESCAPE '\\')"_s;
        bindings << u"%"_s + QString(name).replace(wildcards, u"\\\\1"_s) + u"%"_s;
    }
    items += u" GROUP BY a.companyid, a.billtype"_s;

    QStringList columns { u"c.companyid AS by_id"_s, u"c.tablecode AS by_code"_s, u"c.name AS by_name"_s,
        u"coalesce(sum(CASE WHEN g.billtype = 0 THEN g.amt ELSE 0 END), 0) AS by_aramt"_s,
        u"coalesce(sum(CASE WHEN g.billtype = 1 THEN g.amt ELSE 0 END), 0) AS by_apamt"_s };
    QList<ResultColumn> types { {}, {}, {}, ResultColumn::amount(), ResultColumn::amount() };
    QString younger; // the running sum of the band before
    QList<int> bandNames(oldest.begin(), oldest.end());
    bandNames << 1096;
    for (const int band : std::as_const(bandNames)) {
        const QString upTo = band == 1096 ? u"g.amt"_s : u"g.c%1"_s.arg(band);
        const QString open = younger.isEmpty() ? upTo : u"%1 - %2"_s.arg(upTo, younger);
        for (const auto &[side, prefix] : { std::pair { 0, "ar" }, std::pair { 1, "ap" } }) {
            columns << u"coalesce(sum(CASE WHEN g.billtype = %1 THEN %2 ELSE 0 END), 0) AS %3_%4"_s.arg(side)
                           .arg(open, QLatin1String(prefix))
                           .arg(band);
            types << ResultColumn::amount();
        }
        younger = upTo;
    }
    const QString sql = u"SELECT %1 FROM (%2) g JOIN aa_company c ON c.companyid = g.companyid "
                        "GROUP BY c.companyid, c.tablecode, c.name ORDER BY c.tablecode, c.companyid"_s.arg(
                            columns.join(u", "_s), items);
    return db.select(sql, bindings, types);
}

// 应收应付对帐表: the items of one partner (where: his id) on the receivable (where2 "0") or payable ("1") side
// dated in the period, with what is settled of each and what is still open.
DataSet statement(Database &db, const Caller &, const ReportRequest &request)
{
    static const QRegularExpression integer(u"^\\s*\\d{1,9}\\s*$"_s);
    const QString company = request.condition1.trimmed();
    if (!company.isEmpty() && !integer.match(company).hasMatch())
        throw DatabaseError(u"对帐表的往来单位不是整数：%1"_s.arg(request.condition1.left(50)));
    const QString side = request.condition2.trimmed();
    if (!side.isEmpty() && side != u"0"_s && side != u"1"_s)
        throw DatabaseError(u"对帐表的统计类型不是 0 或 1：%1"_s.arg(request.condition2.left(50)));
    if (request.option1 != 0 && request.option1 != 1)
        throw DatabaseError(u"报表的统计时间点 %1 不在 0 到 1 之间"_s.arg(request.option1));
    const PeriodValues period = readPeriod(Period::Days, request.period1, request.period2);
    QVariantList bindings { company.toInt(), side.toInt() };
    bindings += period.bindings;
    // An item holds the date of its source bill, which is also the date its posting took effect.
    const QString sql = u"SELECT a.referbillid AS by_id, a.chargetype, a.billcode, " VELTRA_OPEN_ITEM_KIND_NAME
                        " AS by_billtype, a.billdate, s.name AS by_op, a.totalamt, a.referamt, "
                        "a.totalamt - a.referamt AS by_shouldamt, a.counteractid FROM ac_counteract a "
                        "LEFT JOIN aa_staff s ON s.staffid = a.opid WHERE a.companyid = ? AND a.billtype = ? AND "_s
        + QString(period.test).replace(u"{time}"_s, u"a.billdate"_s) + u" ORDER BY a.billdate, a.counteractid"_s;
    return db.select(sql, bindings,
        { {}, {}, {}, {}, {}, {}, ResultColumn::amount(), ResultColumn::amount(), ResultColumn::amount(), {} });
}

// The place of a journal row in an account's order: date, kind, bill.
struct JournalKey
{
    QString date;
    QString kind;
    qint64 bill = 0;

    bool operator<(const JournalKey &other) const
    {
        return std::tie(date, kind, bill) < std::tie(other.date, other.kind, other.bill);
    }
};

// "<alias> rows before the key" (or, `after`, past it) as a test with its bindings.
std::pair<QString, QVariantList> beyond(const QString &alias, const JournalKey &key, bool after)
{
    const QString sign = after ? u">"_s : u"<"_s;
    return {
        u"(%1.billdate %2 ? OR (%1.billdate = ? AND (%1.by_billtyp %2 ? OR (%1.by_billtyp = ? AND %1.by_id %2 ?))))"_s
            .arg(alias, sign),
        { key.date, key.date, key.kind, key.kind, key.bill }
    };
}

// 账户流水表: the rows of where (element 4, alias a) with each one's account balance after it: the signed rows of
// where2 (element 5, alias aa) of its account up to it, in the order of date, kind and bill. An account's rows
// before its first listed row are one sum; only the rows among its listed ones are read one by one.
DataSet journal(Database &db, const Caller &caller, const ReportRequest &request)
{
    const SqlFragmentTranslator translator(AccountSchema::catalog(), db.dialect(), caller);
    const auto listed = translator.scopedSource(moneyRows, { clientCondition(request.condition1) });
    const auto counted = translator.scopedSource(u"v_re_ac_money aa"_s, { clientCondition(request.condition2) });
    const QString countedWhere = counted.where.text.isEmpty() ? QString() : u" AND "_s + counted.where.text;

    QStringList fields { u"by_id"_s, u"by_billtyp"_s, u"billcode"_s, u"by_billtypename"_s, u"by_chargeaccount"_s,
        u"amount"_s, u"amount AS by_balance"_s, u"billdate"_s, u"by_department"_s, u"by_salesman"_s, u"by_op"_s,
        u"by_emp"_s, u"empdate"_s, u"docno"_s, u"remark"_s, u"chargeaccountid"_s };
    for (QString &field : fields)
        field.prepend(u"a."_s);
    QList<ResultColumn> types(fields.size());
    types[5] = types[6] = ResultColumn::amount();
    QString sql = u"SELECT %1 FROM %2"_s.arg(fields.join(u", "_s), listed.from.text);
    if (!listed.where.text.isEmpty())
        sql += u" WHERE "_s + listed.where.text;
    sql += u" ORDER BY a.billdate, a.by_billtyp, a.by_id, a.chargeaccountid"_s;
    const DataSet rows = db.select(sql, listed.from.bindings + listed.where.bindings, types);

    const auto keyOf = [&rows](int row) {
        return JournalKey { rows.value(row, 7).toString(), rows.value(row, 1).toString(),
            rows.value(row, 0).toLongLong() };
    };
    QMap<qint64, QList<int>> byAccount;
    for (int row = 0; row < rows.rowCount(); ++row) {
        if (!rows.value(row, 15).isNull())
            byAccount[rows.value(row, 15).toLongLong()] << row;
    }
    QList<QVariant> balances(rows.rowCount());
    for (auto account = byAccount.cbegin(); account != byAccount.cend(); ++account) {
        const JournalKey first = keyOf(account->constFirst());
        const JournalKey last = keyOf(account->constLast());
        const QString from = u" FROM %1 WHERE aa.chargeaccountid = ?"_s.arg(counted.from.text) + countedWhere;
        const QVariantList scope = counted.from.bindings + QVariantList { account.key() } + counted.where.bindings;
        const auto [before, beforeValues] = beyond(u"aa"_s, first, false);
        const DataSet opening
            = db.select(u"SELECT coalesce(sum(aa.amount), 0)"_s + from + u" AND aa.billdate <= ? AND "_s + before,
                scope + QVariantList { first.date } + beforeValues, { ResultColumn::amount() });
        Money balance = opening.value(0, 0).value<Money>();
        const auto [past, pastValues] = beyond(u"aa"_s, last, true);
        const auto [early, earlyValues] = beyond(u"aa"_s, first, false);
        const DataSet moves = db.select(u"SELECT aa.billdate, aa.by_billtyp, aa.by_id, aa.amount"_s + from
                + u" AND aa.billdate >= ? AND aa.billdate <= ? AND NOT "_s + early + u" AND NOT "_s + past
                + u" ORDER BY aa.billdate, aa.by_billtyp, aa.by_id"_s,
            scope + QVariantList { first.date, last.date } + earlyValues + pastValues,
            { {}, {}, {}, ResultColumn::amount() });
        int move = 0;
        for (const int row : *account) {
            const JournalKey key = keyOf(row);
            for (; move < moves.rowCount(); ++move) {
                const JournalKey moved { moves.value(move, 0).toString(), moves.value(move, 1).toString(),
                    moves.value(move, 2).toLongLong() };
                if (key < moved)
                    break;
                balance += moves.value(move, 3).value<Money>();
            }
            balances[row] = QVariant::fromValue(balance);
        }
    }
    DataSet result(rows.fields());
    for (int row = 0; row < rows.rowCount(); ++row) {
        QVariantList values = rows.row(row);
        values[6] = balances.at(row);
        result.appendRow(values);
    }
    return result;
}
}

QList<DeclaredReport> moneyReports()
{
    return { periodReport(false), periodReport(true) };
}

QList<ReportQueries::Line> moneyReportLines()
{
    QList<ReportQueries::Line> lines { { ReportGroup::Accounts, 7, &ageing, { u"2205402"_s } },
        { ReportGroup::Accounts, 9, &statement, { u"2205302"_s } },
        { ReportGroup::Accounts, 11, &journal, { u"2205002"_s } } };
    // Declared, but without a period of their own.
    for (const DeclaredReport &report :
        { cashTotals(), cashDetail(), distribution(false), distribution(true), moneyDetail(), openItems() })
        lines << reportLine(report);
    return lines;
}

}
