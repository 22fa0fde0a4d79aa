#pragma once

// The controls the report windows with a panel of their own put on it (ReportHooks::conditions), each under the
// object name its window's conditions read it by.

#include <QDate>
#include <QString>
#include <QStringList>

class DateBox;
class PickBox;
class QCheckBox;
class QGridLayout;
class QWidget;
class ReportWindow;

namespace ReportPanel {

// A check box that switches a condition on, at the left of its row.
QCheckBox *addCheck(QWidget *panel, QGridLayout *grid, int &row, const QString &name, const QString &caption);
// A control in the row of the check box just added, at its right.
void placeBeside(QGridLayout *grid, int row, QWidget *control);
// A check box and its two date pickers with "至" between them, from the first day of this month to today.
void addDateRange(QWidget *panel, QGridLayout *grid, int &row, const QString &check, const QString &caption,
    const QString &from, const QString &to, bool ticked);
// A check box and its drop-down list of a table's rows in use.
PickBox *addPick(QWidget *panel, QGridLayout *grid, int &row, const QString &check, const QString &caption,
    const QString &box, const QString &table, const QString &key, const QString &where = QStringLiteral("useflag=0"));
// The radio group RadioGroup1 "统计类型" of the entries, in two columns, the first chosen.
void addStatisticTypes(QWidget *panel, QGridLayout *grid, int &row, const QStringList &entries);

// The chosen entry of RadioGroup1 (0 without one).
int statisticType(const ReportWindow &window);
QCheckBox *check(const ReportWindow &window, const QString &name);
DateBox *date(const ReportWindow &window, const QString &name);
// The key of the chosen entry of a drop-down list when its check box is ticked and an entry after the blank one is
// chosen; 0 otherwise.
int tickedChoice(const ReportWindow &window, const QString &check, const QString &box);
// The index of a list's chosen entry.
int choiceIndex(const ReportWindow &window, const QString &box);
int choiceKey(const ReportWindow &window, const QString &box);

// A range of two pickers on a column compared as a day text: " and <column>>='<from>' and <column><='<to>'".
QString dayRange(const QString &column, const ReportWindow &window, const QString &from, const QString &to);
QString dayText(const QDate &day);
QDate monthStart();

}
