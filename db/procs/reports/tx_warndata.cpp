#include "ReportProcedures.h"

#include "ReminderReports.h"

#include "DatabaseClock.h"

#include <atomic>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {
std::atomic<QDate (*)()> dateSource { nullptr };

// The days of advance notice of a reminder setting: a whole number of days, a decimal one cut to whole days.
// A missing setting, or one that is no number or is negative, gives 0 (today only), as the settings form
// stores such a value.
int advanceDays(Database &db, const QString &key)
{
    constexpr double longest = 36600;
    const QString value
        = db.scalar(u"select cfgvalues from xt_accountset where cfgkey = ? order by accountsetid"_s, { key })
              .toString()
              .trimmed();
    bool ok = false;
    const double days = value.toDouble(&ok);
    return ok && days >= 0 ? int(std::floor(std::min(days, longest))) : 0;
}

// Rows whose birthday, moved into the year of today or into the year of the window's last day, falls from
// today to that day, both included; a 29 February moves to 28 February in a year without it. Dates are
// stored as "yyyy-mm-dd", so the month and day compare as text.
QString birthdayTest(const QDate &today, int days, QVariantList *bindings)
{
    const QDate last = today.addDays(days);
    const QString monthDay = u"substr(birthday, 6, 5)"_s;
    QList<int> years = { today.year() };
    if (last.year() != today.year())
        years.append(last.year());
    QStringList tests;
    for (const int year : years) {
        const QString from = year == today.year() ? today.toString(u"MM-dd"_s) : u"01-01"_s;
        const QString to = year == last.year() ? last.toString(u"MM-dd"_s) : u"12-31"_s;
        const bool leapDayMovesIn = !QDate::isLeapYear(year) && from <= u"02-28"_s && to >= u"02-28"_s;
        tests.append(leapDayMovesIn ? u"(%1 between ? and ? or %1 = '02-29')"_s.arg(monthDay)
                                    : u"%1 between ? and ?"_s.arg(monthDay));
        bindings->append(from);
        bindings->append(to);
    }
    return u"(%1)"_s.arg(tests.join(u" or "_s));
}

int staffBirthdays(Database &db, const QDate &today)
{
    QVariantList bindings;
    const QString test = birthdayTest(today, advanceDays(db, u"birthdayahead"_s), &bindings);
    return db
        .scalar(u"select count(*) from aa_staff where birthday is not null and useflag = 0 and "_s + test, bindings)
        .toInt();
}

// The customers of the customer list: partner 1 is the walk-in customer and is never reminded of.
int customerBirthdays(Database &db, const QDate &today)
{
    QVariantList bindings;
    const QString test = birthdayTest(today, advanceDays(db, u"birthdayahead"_s), &bindings);
    return db
        .scalar(u"select count(*) from aa_company where birthday is not null and companyid > 1 and "
                u"useflag = 0 and customer <> 0 and "_s
                + test,
            bindings)
        .toInt();
}

struct Reminder
{
    QString field;
    // nullptr: a reminder list's count (Reports::reminderCount), or a business not kept yet
    int (*count)(Database &db, const QDate &today);
};

// In the order the welcome page lists them.
const QList<Reminder> &reminders()
{
    static const QList<Reminder> list = {
        { u"PurOrdersDue"_s, nullptr }, // purchase orders due within "ppahead" days or overdue
        { u"SalesOrdersDue"_s, nullptr }, // sales orders due within "ssahead" days or overdue
        { u"SaleOrderIn"_s, nullptr }, // goods of sales orders arrived
        { u"QJSQ"_s, nullptr }, // goods of shortage requests arrived
        { u"TodayBookingExp"_s, nullptr }, // delivery appointments due within "expressorderahead" days
        { u"CQYYPS"_s, nullptr }, // delivery appointments overdue
        { u"TodayBookingInstall"_s, nullptr }, // installation appointments due within "installorderahead" days
        { u"CQYYAZ"_s, nullptr }, // installation appointments overdue
        { u"ExtendInstall"_s, nullptr }, // installation bills overdue
        { u"TodayBookingMaint"_s, nullptr }, // repair appointments due within "repairorderahead" days
        { u"CQYYWX"_s, nullptr }, // repair appointments overdue
        { u"ExtendMaint"_s, nullptr }, // repair bills overdue
        { u"LessStore"_s, nullptr }, // stock below its minimum
        { u"MoreStore"_s, nullptr }, // stock above its maximum
        { u"ReceivDue"_s, nullptr }, // receivables due within "chargeahead" days or overdue
        { u"PayDue"_s, nullptr }, // payables due within "chargeahead" days or overdue
        { u"StaffBirthday"_s, &staffBirthdays }, { u"CustomerBirthday"_s, &customerBirthdays },
        { u"Promotion"_s, nullptr }, // promotion visits of today
    };
    return list;
}
}

void Procedures::setWarningDateSource(QDate (*source)())
{
    dateSource = source;
}

QDate Procedures::warningDate()
{
    const auto source = dateSource.load();
    return source ? source() : DatabaseClock::today();
}

void Procedures::tx_warndata::body(Context &call)
{
    const QDate today = warningDate();
    DataSet rows;
    QVariantList counts;
    for (const Reminder &reminder : reminders()) {
        rows.addField(reminder.field, DataSet::FieldType::Int);
        const Reports::ReminderCount listCount = Reports::reminderCount(reminder.field);
        counts.append(
            listCount ? listCount(call.db(), call.caller()) : (reminder.count ? reminder.count(call.db(), today) : 0));
    }
    rows.appendRow(counts);
    call.setRows(std::move(rows));
}
