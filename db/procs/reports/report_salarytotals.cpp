// 员工工资汇总 (report 14 of group 3): one row per member of staff in use with the pay of a period: the base pay and
// allowance of his staff record, his commission lines (billtype 0) and reward or penalty lines (billtype 1) of the
// period summed, and the total of them. Only effective lines count (billstate 1). Element 4 is the staff condition
// (" and a.departmentid=<id>", alias a the staff record), element 5 the lines' period condition (alias a the line);
// both are client fragments, rendered by the fragment translator and bound, never pasted. Elements 2 and 3, the
// period's days, are read as days and head each row.

#include "AccountSchema.h"
#include "ProcedureSupport.h"
#include "ReportQuery.h"
#include "SqlFragmentTranslator.h"

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace Reports {
namespace {

DataSet salaryTotals(Database &db, const Caller &caller, const ReportRequest &request)
{
    // Refuses days that are not "yyyy-mm-dd"; the period the lines count is the condition's.
    readPeriod(Period::Days, request.period1, request.period2);
    const SqlFragmentTranslator translator(AccountSchema::catalog(), db.dialect(), caller);
    const RenderedSql staff = translator.condition(u"aa_staff a"_s, clientCondition(request.condition1));
    // The condition is one on the lines. The lines' sums by member, kind and date (ac_dispatchtotal) answer it where
    // it names only those columns, a period say; any other is answered from the lines themselves.
    const RenderedSql onLines = translator.condition(u"ac_dispatchdetail a"_s, clientCondition(request.condition2));
    std::optional<RenderedSql> totals;
    try {
        totals = translator.condition(u"ac_dispatchtotal a"_s, clientCondition(request.condition2));
    } catch (const FragmentRefused &) {
    }
    const RenderedSql lines = totals ? *totals : onLines;

    // Each condition is rendered alone against its relation, so each sits in a select of that relation alone: a
    // column it names without its alias is that relation's.
    const QString staffWhere = staff.text.isEmpty() ? QString() : u" AND ("_s + staff.text + u')';
    const QString linesWhere = lines.text.isEmpty() ? QString() : u" AND ("_s + lines.text + u')';
    // A member's sums of each kind: from the sums of the period's dates, or from the lines, where on SQLite they are
    // read per member from the index of his lines by kind and date, and on PostgreSQL summed per member in one pass,
    // faster there than a look-up per member.
    QString commission;
    QString reward;
    QString sums;
    const bool summedInOnePass = totals || db.dialect() == SqlDialect::PostgreSQL;
    if (summedInOnePass) {
        commission = u"coalesce(l.by_commission, 0)"_s;
        reward = u"coalesce(l.by_reward, 0)"_s;
        sums = u" LEFT JOIN (SELECT a.staffid, sum(CASE WHEN a.billtype = 0 THEN a.amt ELSE 0 END) AS by_commission, "
               "sum(CASE WHEN a.billtype = 1 THEN a.amt ELSE 0 END) AS by_reward FROM "_s
            + (totals ? u"(SELECT staffid, billtype, billdate, sumamt AS amt FROM ac_dispatchtotal) a WHERE 1 = 1"_s
                      : u"ac_dispatchdetail a WHERE a.billstate = 1"_s)
            + linesWhere + u" GROUP BY a.staffid) l ON l.staffid = s.staffid"_s;
    } else {
        const auto sum = [&linesWhere](const char *kind) {
            return u"(SELECT coalesce(sum(a.amt), 0) FROM ac_dispatchdetail a WHERE a.staffid = s.staffid AND "
                   "a.billtype = "_s
                + QLatin1String(kind) + u" AND a.billstate = 1"_s + linesWhere + u')';
        };
        commission = sum("0");
        reward = sum("1");
    }
    const QString sql = u"SELECT s.staffid, s.tablecode, s.name, d.name AS by_department, s.departmentid, "
                        "s.absepay, s.subsidy, "_s
        + commission + u" AS by_commission, "_s + reward
        + u" AS by_reward, 0 AS by_other, s.salaryaccount, s.phone, s.adr, s.remark "
          "FROM (SELECT a.staffid, a.tablecode, a.name, a.departmentid, coalesce(a.absepay, 0) AS absepay, "
          "coalesce(a.subsidy, 0) AS subsidy, a.salaryaccount, a.phone, a.adr, a.remark FROM aa_staff a "
          "WHERE a.useflag = 0"_s
        + staffWhere + u") s LEFT JOIN aa_department d ON d.departmentid = s.departmentid"_s + sums
        + u" ORDER BY s.tablecode, s.staffid"_s;
    // In the order of the text: the lines' condition in each sum before the staff's (SQLite), or after it.
    const QVariantList bindings
        = summedInOnePass ? staff.bindings + lines.bindings : lines.bindings + lines.bindings + staff.bindings;
    const ResultColumn amount = ResultColumn::amount();
    const auto read = [&] {
        return db.select(sql, bindings, { {}, {}, {}, {}, {}, amount, amount, amount, amount, amount, {}, {}, {}, {} });
    };
    DataSet rows;
    // A statement that reads a whole period of lines has parallel workers share them out.
    if (totals)
        rows = read();
    else
        withParallelWorkers(db, [&] { rows = read(); });

    // Each row headed by its period ("from至to") and closed by its total: base pay, allowance, commission, reward
    // and penalty, other.
    constexpr int firstAmount = 5;
    constexpr int amounts = 5;
    QList<DataSet::Field> fields { { u"by_date"_s, DataSet::FieldType::Text } };
    fields += rows.fields().mid(0, firstAmount + amounts);
    fields.append({ u"by_total"_s, DataSet::FieldType::Decimal });
    fields += rows.fields().mid(firstAmount + amounts);
    DataSet result(fields);
    const QString period = request.period1 + u"至"_s + request.period2;
    for (int row = 0; row < rows.rowCount(); ++row) {
        const QVariantList values = rows.row(row);
        Money total;
        for (int field = firstAmount; field < firstAmount + amounts; ++field)
            total += amountOf(values.at(field));
        result.appendRow(QVariantList { period } + values.mid(0, firstAmount + amounts)
            + QVariantList { QVariant::fromValue(total) } + values.mid(firstAmount + amounts));
    }
    return result;
}

}

QList<ReportQueries::Line> salaryReportLines()
{
    return { { ReportGroup::Accounts, 14, &salaryTotals, { u"2102002"_s } } };
}

}
