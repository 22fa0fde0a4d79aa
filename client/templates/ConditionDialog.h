#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QGridLayout;

// One criterion of an advanced query: its tick box, caption, kind of input, the view's column it tests (alias a;
// Dates: a whole expression when it is a conversion), the names of its input boxes and, for a pick, the table its
// entries come from.
struct QueryCriterion
{
    enum class Input { Dates, Like, Pick, Range, Flag };

    QString box;
    QString caption;
    Input input = Input::Like;
    QString column;
    QStringList inputs {};
    QString pickTable {}; // Pick: the rows (name and pickKey) that are the entries
    QString pickKey {};
    QString pickWhere {};
    QStringList pickWords {}; // Pick: fixed entries instead of a table, whose codes are their places from 0
    QList<QWidget *> widgets {};
    // Like and Pick: the whole fragment instead of one column's test, "%1" standing for the text with its quotes
    // doubled or the entry's code (several columns, a sub-select).
    QString fragment {};
    // A piece of a group: the group's text with "%1" standing for the ticked pieces joined (each fragment ends in
    // " or", the last "or" cut off), added once after the other criteria when a piece was ticked.
    QString group {};
};

// The criteria a dialog declares its table with (view alias a).
namespace Criteria {
// A date range on a column, or on a whole expression (day()); its pickers DateTimePicker<first> and <first + 1>.
QueryCriterion dates(const QString &box, const QString &caption, const QString &column, int firstPicker);
// A date-time column compared by its day.
QString day(const QString &column);
QueryCriterion like(const QString &box, const QString &caption, const QString &column, const QString &edit);
// A name or its code: " and (a.by_x like '%q%' or a.by_xcode like '%q%')".
QueryCriterion nameOrCode(const QString &box, const QString &caption, const QString &name, const QString &edit);
// The rows (name, key) of a table, by default those in use.
QueryCriterion pick(const QString &box, const QString &caption, const QString &column, const QString &input,
    const QString &table, const QString &key, const QString &where = QStringLiteral("useflag=0"));
// Fixed entries, whose codes are their places from 0.
QueryCriterion words(const QString &box, const QString &caption, const QString &column, const QString &input,
    const QStringList &entries);
QueryCriterion staff(
    const QString &box, const QString &caption, const QString &column, const QString &input, const QString &where);
QueryCriterion range(
    const QString &box, const QString &caption, const QString &column, const QString &from, const QString &to);
QueryCriterion flag(const QString &box, const QString &caption, const QString &column);
// 单据状态 (CheckBox4, BoxBillState) of the bills that pass 调度, 结算, 审核 and 结束.
QueryCriterion billState();
}

// 高级查询: the ticked criteria become one where text (alias a) in ConditionText: "1=1" followed by " and (…)" for
// each; empty when the operator cancelled. The dialog sends no search itself. Criteria stand in columns of
// `perColumn` rows.
class ConditionDialog : public QDialog
{
    Q_OBJECT

public:
    ConditionDialog(const QString &objectName, QList<QueryCriterion> criteria, QWidget *owner, int perColumn = 12);

    QString ConditionText;

    // The criterion's tick box by its name, e.g. to disable it before showing.
    QCheckBox *criterion(const QString &name) const;
    // Disables a criterion's tick box and its input boxes.
    void disableCriterion(const QString &name);
    // Ticks a pick criterion on the entry of this code and disables it: the caller's fixed part of every result.
    void lockCriterion(const QString &name, int code);

private:
    void addCriterion(QueryCriterion &criterion, int place, int perColumn);
    QComboBox *pickBox(const QueryCriterion &criterion);
    QString conditionOf(const QueryCriterion &criterion) const;
    void confirm();
    void cancel();

    QList<QueryCriterion> m_criteria;
    QStringList m_locked;
    QGridLayout *m_grid = nullptr;
};
