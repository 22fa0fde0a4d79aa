#include "RefreshProcedures.h"

#include "DatabaseClock.h"
#include "SqlDialect.h"
#include "numbers/NumberProcedures.h"

#include <QDate>

using namespace Qt::Literals::StringLiterals;

namespace {
// The numbering kind of the visits' codes (促销拜访单), made with the numbering's usual rule where an older account
// set lacks it.
constexpr int numberingKind = 37;

// The plan days of a refresh reach at most this far back: a set left without a refresh for longer does not get
// a year's visits of every customer at once.
constexpr int longestBacklog = 366;

void requireNumbering(Database &db)
{
    if (!db.scalar(u"SELECT billconfigid FROM xt_billconfig WHERE billconfigid = ?"_s, { numberingKind }).isNull())
        return;
    db.exec(u"INSERT INTO xt_billconfig (billconfigid, billtype, billmark, codetype, separator, startno, example, "
            "departmentlimit, dateseparator, tablename, supplycode) "
            "VALUES (?, '促销拜访单', 'CX', '年月日', '-', '0001', '', 0, 0, '', 0)"_s,
        { numberingKind });
}

// The day run_pt_date names; an empty or unreadable setting stands for yesterday.
QDate lastRun(Database &db, const QDate &today)
{
    const QDate stored = QDate::fromString(
        db.scalar(u"SELECT cfgvalues FROM xt_accountset WHERE cfgkey = 'run_pt_date' ORDER BY accountsetid"_s)
            .toString()
            .left(10),
        Qt::ISODate);
    return stored.isValid() ? stored : today.addDays(-1);
}

void storeLastRun(Database &db, const QDate &today)
{
    const QString day = today.toString(Qt::ISODate);
    const QVariant setting
        = db.scalar(u"SELECT accountsetid FROM xt_accountset WHERE cfgkey = 'run_pt_date' ORDER BY accountsetid"_s);
    if (setting.isNull()) {
        const int key = Procedures::reserveKeys(db, u"xt_accountset"_s, 1);
        db.exec(u"INSERT INTO xt_accountset (accountsetid, cfgkey, name, cfgvalues, remark, typeflag) "
                "VALUES (?, 'run_pt_date', '促销拜访生成日期', ?, '', 1)"_s,
            { key, day });
    } else {
        db.exec(u"UPDATE xt_accountset SET cfgvalues = ? WHERE cfgkey = 'run_pt_date'"_s, { day });
    }
}

// The Julian day number of a stored date (its first ten characters), null for none.
QString dayNumber(SqlDialect dialect, const QString &column)
{
    if (dialect == SqlDialect::PostgreSQL)
        return u"(CAST(NULLIF(substr(%1, 1, 10), '') AS date) - DATE '2000-01-01' + 2451545)"_s.arg(column);
    return u"CAST(julianday(substr(%1, 1, 10)) + 0.5 AS INTEGER)"_s.arg(column);
}

QString greatest(SqlDialect dialect, const QStringList &terms)
{
    return (dialect == SqlDialect::PostgreSQL ? u"GREATEST("_s : u"max("_s) + terms.join(u", "_s) + u')';
}

// The plan days from `first` to `last` as the rows (d text, n day number, dom day of the month, lastdom 1 on a
// month's last day) of a common table "days", with their bindings.
std::pair<QString, QVariantList> planDays(SqlDialect dialect, const QDate &first, const QDate &last)
{
    const QString row = dialect == SqlDialect::PostgreSQL
        ? u"(CAST(? AS TEXT), CAST(? AS INTEGER), CAST(? AS INTEGER), CAST(? AS INTEGER))"_s
        : u"(?, ?, ?, ?)"_s;
    QStringList rows;
    QVariantList bindings;
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        rows << row;
        bindings << day.toString(Qt::ISODate) << day.toJulianDay() << day.day()
                 << (day.day() == day.daysInMonth() ? 1 : 0);
    }
    return { u"days(d, n, dom, lastdom) AS (VALUES "_s + rows.join(u", "_s) + u')', bindings };
}

// The visits due: one row (companyid, d, rule) per planned customer and plan day that has no visit yet. Rule 0 every
// pt_days days from the plan's start; 1 day pt_date of each month (a shorter month's last day), from the start on;
// 2 pt_saledays days after the latest of the customer's last audited sale, the start and his last visit of this
// rule, on the first plan day from then, while he has no open visit of this rule. Plan kind 3 follows all three;
// two rules on one day give one visit, of the higher rule.
QString dueVisits(SqlDialect dialect, const QString &days)
{
    const QString none = u"-1"_s;
    const QString base = greatest(dialect,
        { u"COALESCE(p.s, -1)"_s,
            u"COALESCE((SELECT "_s + dayNumber(dialect, u"max(x.billdate)"_s)
                + u" FROM ss_sale x WHERE x.customerid = p.companyid AND x.billstate = 1), -1)"_s,
            u"COALESCE((SELECT "_s + dayNumber(dialect, u"max(x.billdate)"_s)
                + u" FROM pt_promotion x WHERE x.customerid = p.companyid AND x.billtype = 2), -1)"_s });
    return u"WITH "_s + days + u", plans AS (SELECT a.companyid, a.pt_type, a.pt_days, a.pt_date, a.pt_saledays, "_s
        + dayNumber(dialect, u"a.pt_start1"_s)
        + u" AS s FROM aa_company a WHERE a.pt_flag = 1 AND a.useflag = 0), "
          "firstday AS (SELECT min(n) AS n FROM days), "
          "conditioned AS (SELECT p.companyid, "_s
        + base
        + u" AS base, p.pt_saledays FROM plans p WHERE p.pt_type IN (2, 3) AND p.pt_saledays > 0 "
          "AND NOT EXISTS (SELECT 1 FROM pt_promotion x WHERE x.customerid = p.companyid AND x.billtype = 2 "
          "AND x.billstate = 0)), "
          "due AS ("
          "SELECT p.companyid, y.d, 0 AS rule FROM plans p JOIN days y ON p.pt_type IN (0, 3) AND p.pt_days > 0 "
          "AND p.s IS NOT NULL AND y.n >= p.s AND (y.n - p.s) % p.pt_days = 0 "
          "UNION ALL "
          "SELECT p.companyid, y.d, 1 FROM plans p JOIN days y ON p.pt_type IN (1, 3) AND p.pt_date BETWEEN 1 AND 31 "
          "AND (y.dom = p.pt_date OR (y.lastdom = 1 AND p.pt_date > y.dom)) AND (p.s IS NULL OR y.n >= p.s) "
          "UNION ALL "
          "SELECT c.companyid, y.d, 2 FROM conditioned c CROSS JOIN firstday f JOIN days y ON y.n = "_s
        + greatest(dialect, { u"c.base + c.pt_saledays"_s, u"f.n"_s }) + u" WHERE c.base > "_s + none
        + u") "
          "SELECT g.companyid, g.d, max(g.rule) AS rule FROM due g WHERE NOT EXISTS (SELECT 1 FROM pt_promotion x "
          "WHERE x.customerid = g.companyid AND x.billdate = g.d) GROUP BY g.companyid, g.d"_s;
}

// Inserts the due visits: keys from `firstKey`, codes of the block, open, made by the operator, with the customer's
// contact and the plan's remark.
void insertVisits(Database &db, const QString &due, const QVariantList &bindings, int firstKey,
    const Procedures::BillNumberBlock &codes, int operatorId)
{
    qint64 bound = 1;
    for (int digit = 0; digit < codes.width && bound < (qint64(1) << 52); ++digit)
        bound *= 10;
    const QString serial = u"(CAST(? AS INTEGER) + v.rn - 1)"_s;
    const QString code
        = u"CAST(? AS TEXT) || CASE WHEN %1 < CAST(? AS BIGINT) THEN substr(CAST(CAST(? AS BIGINT) + %1 AS TEXT), 2) "
          "ELSE CAST(%1 AS TEXT) END"_s.arg(serial);
    QVariantList all { firstKey, codes.prefix, codes.first, bound, bound, codes.first, codes.first, operatorId };
    all += bindings;
    db.exec(u"INSERT INTO pt_promotion (promotionid, billcode, billtype, billstate, printqty, billdate, customerid, "
            "linkman, phone, adr, remark, opid) "
            "SELECT CAST(? AS INTEGER) + v.rn - 1, "_s
            + code
            + u", v.rule, 0, 0, v.d, v.companyid, a.linkman, a.phone, a.adr, a.pt_remark, CAST(? AS INTEGER) "
              "FROM (SELECT w.companyid, w.d, w.rule, row_number() OVER (ORDER BY w.d, w.companyid) AS rn FROM ("_s
            + due + u") w) v JOIN aa_company a ON a.companyid = v.companyid"_s,
        all);
}
} // namespace

void Procedures::xt_refreshpromotion::body(Context &call)
{
    Database &db = call.db();
    const QDate today = DatabaseClock::today();
    const QDate first = std::max(lastRun(db, today).addDays(1), today.addDays(1 - longestBacklog));
    if (first <= today) {
        const auto [days, bindings] = planDays(db.dialect(), first, today);
        const QString due = dueVisits(db.dialect(), days);
        // The next key and code are taken (their counters locked) and the visits made in one pass; the counters
        // then move past what it made.
        requireNumbering(db);
        const int operatorId = call.in<"@opid">();
        const std::optional<BillNumberBlock> codes = reserveBillNumbers(db, numberingKind, 0, operatorId);
        const int firstKey = reserveKeys(db, u"pt_promotion"_s, 0);
        insertVisits(db, due, bindings, firstKey, *codes, operatorId);
        const int made = db.scalar(u"SELECT count(*) FROM pt_promotion WHERE promotionid >= ?"_s, { firstKey }).toInt();
        if (made > 0) {
            reserveBillNumbers(db, numberingKind, made, operatorId);
            reserveKeys(db, u"pt_promotion"_s, 0);
        }
    }
    storeLastRun(db, today);
    call.setReturn(0);
}
