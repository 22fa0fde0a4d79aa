// 员工工资汇总 (report 14 of group 3): one row per member of staff in use with the pay of a period: the base pay and
// allowance of his staff record, his commission lines (billtype 0) and reward or penalty lines (billtype 1) of the
// period summed, and the total of them. Only effective lines count (billstate 1). Element 4 is the staff condition
// (" and a.departmentid=<id>", alias a the staff record), element 5 the lines' period condition (alias a the line);
// both are client fragments, rendered by the fragment translator and bound, never pasted. Elements 2 and 3, the
// period's days, are read as days and head each row.

#include "AccountSchema.h"
#include "ReportQuery.h"
#include "SqlFragmentTranslator.h"

using namespace Qt::Literals::StringLiterals;

namespace Reports {
namespace {

DataSet salaryTotals(Database &db, const Caller &caller, const ReportRequest &request)
{
    // Refuses days that are not "yyyy-mm-dd"; the period the lines count is the condition's.
    readPeriod(Period::Days, request.period1, request.period2);
    const SqlFragmentTranslator translator(AccountSchema::catalog(), db.dialect(), caller);
    const RenderedSql staff = translator.condition(u"aa_staff a"_s, clientCondition(request.condition1));
    const RenderedSql lines = translator.condition(u"ac_dispatchdetail a"_s, clientCondition(request.condition2));

    // Each condition is rendered alone against its relation, so each sits in a select of that relation alone: a
    // column it names without its alias is that relation's.
    const QString staffWhere = staff.text.isEmpty() ? QString() : u" AND ("_s + staff.text + u')';
    const QString linesWhere = lines.text.isEmpty() ? QString() : u" AND ("_s + lines.text + u')';
    const QString sql
        = u"SELECT s.staffid, s.tablecode, s.name, d.name AS by_department, s.departmentid, "
          "coalesce(s.absepay, 0) AS absepay, coalesce(s.subsidy, 0) AS subsidy, "
          "coalesce(l.by_commission, 0) AS by_commission, coalesce(l.by_reward, 0) AS by_reward, 0 AS by_other, "
          "coalesce(s.absepay, 0) + coalesce(s.subsidy, 0) + coalesce(l.by_commission, 0) + coalesce(l.by_reward, 0) "
          "AS by_total, s.salaryaccount, s.phone, s.adr, s.remark "
          "FROM (SELECT a.staffid, a.tablecode, a.name, a.departmentid, a.absepay, a.subsidy, a.salaryaccount, "
          "a.phone, a.adr, a.remark FROM aa_staff a WHERE a.useflag = 0%1) s "
          "LEFT JOIN aa_department d ON d.departmentid = s.departmentid "
          "LEFT JOIN (SELECT a.staffid, sum(CASE WHEN a.billtype = 0 THEN a.amt ELSE 0 END) AS by_commission, "
          "sum(CASE WHEN a.billtype = 1 THEN a.amt ELSE 0 END) AS by_reward FROM ac_dispatchdetail a "
          "WHERE a.billstate = 1%2 GROUP BY a.staffid) l ON l.staffid = s.staffid "
          "ORDER BY s.tablecode, s.staffid"_s.arg(staffWhere, linesWhere);
    const ResultColumn amount = ResultColumn::amount();
    const DataSet rows = db.select(sql, staff.bindings + lines.bindings,
        { {}, {}, {}, {}, {}, amount, amount, amount, amount, amount, amount, {}, {}, {}, {} });

    // Each row headed by its period, "from至to".
    QList<DataSet::Field> fields { { u"by_date"_s, DataSet::FieldType::Text } };
    fields += rows.fields();
    DataSet result(fields);
    const QString period = request.period1 + u"至"_s + request.period2;
    for (int row = 0; row < rows.rowCount(); ++row)
        result.appendRow(QVariantList { period } + rows.row(row));
    return result;
}

}

QList<ReportQueries::Line> salaryReportLines()
{
    return { { ReportGroup::Accounts, 14, &salaryTotals, { u"2102002"_s } } };
}

}
