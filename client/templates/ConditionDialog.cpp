/*
 * Lets the operator tick search criteria and turns them into one where text. The functions in
 * Criteria describe a criterion; the constructor has addCriterion create its tick box and inputs
 * and remember the input widgets in the criterion. On confirm, conditionOf writes the part of each
 * criterion that counts and the parts are joined in ConditionText. An opener may disable or lock
 * criteria beforehand, which confirm takes into account.
 */
#include "templates/ConditionDialog.h"

#include "FormParts.h"
#include "core/ClientRequests.h"
#include "core/SharedFunctions.h"
#include "kit/ComboChoices.h"
#include "templates/PickBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {
// A range bound as the number it reads: whatever reads no number counts as 0.
double boundOf(const QLineEdit *box)
{
    bool ok = false;
    const double value = box->text().trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

// A bound written as the number it reads.
QString numberText(double value)
{
    // Fifteen digits keep amounts exact where the default of six would round: 1234567 stays
    // "1234567" and does not become "1.23457e+06".
    return QString::number(value, 'g', 15);
}

QString dateOf(const QWidget *box)
{
    // The unchecked cast relies on addCriterion creating a QDateEdit for each input of a Dates
    // criterion.
    return static_cast<const QDateEdit *>(box)->date().toString(u"yyyy-MM-dd"_s);
}
} // namespace

namespace Criteria {
using Input = QueryCriterion::Input;

QueryCriterion dates(const QString &box, const QString &caption, const QString &column, int firstPicker)
{
    // Two consecutive picker names are taken: firstPicker 3 gives DateTimePicker3 for the start
    // and DateTimePicker4 for the end.
    return { box, caption, Input::Dates, column,
        { u"DateTimePicker%1"_s.arg(firstPicker), u"DateTimePicker%1"_s.arg(firstPicker + 1) } };
}

QString day(const QString &column)
{
    // Cutting the time off keeps the whole last day in the range: 2024-05-31 14:00 compares as
    // '2024-05-31' and passes an end of '2024-05-31'. conditionOf recognises the leading "convert"
    // and adds no alias of its own, so the text must go on starting with it.
    return u"convert(nvarchar,a."_s + column + u",23)"_s;
}

QueryCriterion like(const QString &box, const QString &caption, const QString &column, const QString &edit)
{
    return { box, caption, Input::Like, column, { edit } };
}

QueryCriterion nameOrCode(const QString &box, const QString &caption, const QString &name, const QString &edit)
{
    QueryCriterion criterion = like(box, caption, name, edit);
    // The fragment replaces the plain comparison in conditionOf. It expects the code column to be
    // called like the name column with "code" added: "name" is searched together with "namecode".
    criterion.fragment = u" and (a."_s + name + u" like '%%1%' or a."_s + name + u"code like '%%1%')"_s;
    return criterion;
}

QueryCriterion pick(const QString &box, const QString &caption, const QString &column, const QString &input,
    const QString &table, const QString &key, const QString &where)
{
    return { box, caption, Input::Pick, column, { input }, table, key, where };
}

QueryCriterion words(
    const QString &box, const QString &caption, const QString &column, const QString &input, const QStringList &entries)
{
    // The three empty values skip the table, key and where text; with words present, pickBox
    // builds a fixed list. The position of a word is its code, so reordering the entries changes
    // what is searched for.
    return { box, caption, Input::Pick, column, { input }, {}, {}, {}, entries };
}

QueryCriterion staff(
    const QString &box, const QString &caption, const QString &column, const QString &input, const QString &where)
{
    return pick(box, caption, column, input, u"aa_staff"_s, u"staffid"_s, where);
}

QueryCriterion range(
    const QString &box, const QString &caption, const QString &column, const QString &from, const QString &to)
{
    return { box, caption, Input::Range, column, { from, to } };
}

QueryCriterion flag(const QString &box, const QString &caption, const QString &column)
{
    return { box, caption, Input::Flag, column };
}

QueryCriterion billState()
{
    // By position the codes run from 0 to 3, so choosing 审核 yields " and (a.billstate=2)".
    return words(u"CheckBox4"_s, u"单据状态"_s, u"billstate"_s, u"BoxBillState"_s,
        { u"调度"_s, u"结算"_s, u"审核"_s, u"结束"_s });
}
} // namespace Criteria

ConditionDialog::ConditionDialog(
    const QString &objectName, QList<QueryCriterion> criteria, QWidget *owner, int perColumn)
    : QDialog(owner, fixedDialogFlags), m_criteria(std::move(criteria))
{
    setObjectName(objectName);
    setWindowTitle(u"高级查询"_s);
    m_grid = new QGridLayout;
    for (int i = 0; i < m_criteria.size(); ++i)
        addCriterion(m_criteria[i], i, perColumn);
    auto *ok = plainButton(u"确定(&O)"_s, this, u"BitBtn1"_s);
    auto *cancel = plainButton(u"取消(&C)"_s, this, u"BitBtn2"_s);
    ok->setAccessibleName(u"确定"_s);
    cancel->setAccessibleName(u"取消"_s);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(m_grid);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &ConditionDialog::confirm);
    connect(cancel, &QPushButton::clicked, this, &ConditionDialog::cancel);
}

// Criteria stand in columns: the tick box, then its one or two input boxes.
void ConditionDialog::addCriterion(QueryCriterion &criterion, int place, int perColumn)
{
    using Input = QueryCriterion::Input;
    // Each column of criteria takes three grid columns, for the tick box and up to two inputs.
    // With perColumn 8, place 10 goes to row 2 and grid column 3, its inputs to columns 4 and 5.
    // perColumn must not be 0.
    const int row = place % perColumn;
    const int column = place / perColumn * 3;
    auto *tick = named(new QCheckBox(criterion.caption, this), criterion.box);
    tick->setAccessibleName(criterion.caption);
    m_grid->addWidget(tick, row, column);
    const QDate today = QDate::currentDate();
    for (int i = 0; i < criterion.inputs.size(); ++i) {
        QWidget *input = nullptr;
        if (criterion.input == Input::Dates) {
            // The range starts out as the first of this month up to today.
            auto *date = new QDateEdit(i == 0 ? QDate(today.year(), today.month(), 1) : today, this);
            date->setDisplayFormat(u"yyyy-MM-dd"_s);
            date->setCalendarPopup(true);
            input = date;
        } else if (criterion.input == Input::Pick) {
            input = pickBox(criterion);
        } else {
            auto *box = new QLineEdit(criterion.input == Input::Range ? u"0"_s : QString(), this);
            // Rewriting the box on leaving it shows the operator the value that will be used:
            // "007.50" turns into "7.5" and "abc" into "0".
            if (criterion.input == Input::Range)
                connect(box, &QLineEdit::editingFinished, box, [box] { box->setText(numberText(boundOf(box))); });
            input = box;
        }
        named(input, criterion.inputs.at(i))->setAccessibleName(criterion.caption + (i == 0 ? QString() : u"至"_s));
        m_grid->addWidget(input, row, column + 1 + i);
        // The order matters: conditionOf takes widget 0 as the start or only input and widget 1 as
        // the end.
        criterion.widgets.append(input);
    }
}

// The entries of a pick: fixed words after an empty entry of code -1, or a table's rows read at the first drop-down.
QComboBox *ConditionDialog::pickBox(const QueryCriterion &criterion)
{
    if (criterion.pickWords.isEmpty())
        return new PickBox(this, criterion.pickTable, criterion.pickKey, criterion.pickWhere);
    auto *box = new QComboBox(this);
    // The empty entry needs -1 because 0 is already the code of the first word.
    box->addItem(QString(), -1);
    for (int code = 0; code < criterion.pickWords.size(); ++code)
        box->addItem(criterion.pickWords.at(code), code);
    return box;
}

QCheckBox *ConditionDialog::criterion(const QString &name) const
{
    // Works by object name, which addCriterion sets to the criterion's box name; an unknown name
    // gives nullptr.
    return findChild<QCheckBox *>(name);
}

void ConditionDialog::disableCriterion(const QString &name)
{
    for (const QueryCriterion &item : std::as_const(m_criteria)) {
        if (item.box != name)
            continue;
        criterion(name)->setEnabled(false);
        for (QWidget *input : item.widgets)
            input->setEnabled(false);
    }
}

void ConditionDialog::lockCriterion(const QString &name, int code)
{
    for (const QueryCriterion &item : std::as_const(m_criteria)) {
        // Only a criterion whose first input is a combo box can be locked; for others nothing
        // happens.
        auto *box = item.box == name ? qobject_cast<QComboBox *>(item.widgets.value(0)) : nullptr;
        if (!box)
            continue;
        criterion(name)->setChecked(true);
        // The code must belong to an entry already in the box, as findData returns -1 otherwise
        // and no entry is selected.
        box->setCurrentIndex(box->findData(code));
        disableCriterion(name);
        // confirm skips disabled tick boxes, so without this note the locked condition would drop
        // out of the search.
        m_locked.append(name);
    }
}

// One ticked criterion's part of the where text; nothing for an empty text or the empty entry. Texts go in with
// their quotes doubled, bounds as the numbers they read.
QString ConditionDialog::conditionOf(const QueryCriterion &criterion) const
{
    using Input = QueryCriterion::Input;
    const QString column = u"a."_s + criterion.column;
    switch (criterion.input) {
    case Input::Dates: {
        // A column built by Criteria::day carries its alias inside the conversion; a prefix in
        // front of it would break the SQL.
        const QString compared = criterion.column.startsWith(u"convert"_s) ? criterion.column : column;
        return u" and ("_s + compared + u">='"_s + dateOf(criterion.widgets.at(0)) + u"' and "_s + compared + u"<='"_s
            + dateOf(criterion.widgets.at(1)) + u"')"_s;
    }
    case Input::Like: {
        const QString text = static_cast<QLineEdit *>(criterion.widgets.at(0))->text();
        if (text.isEmpty())
            return {};
        return criterion.fragment.isEmpty() ? u" and ("_s + column + u" like '%"_s + QuoteLike(text) + u"%')"_s
                                            : FillSearch(criterion.fragment, text);
    }
    case Input::Pick: {
        const int id = static_cast<QComboBox *>(criterion.widgets.at(0))->currentData().toInt();
        // "Nothing chosen" is 0 for a table's keys but -1 for fixed words, where 0 is a real
        // choice.
        if (id == (criterion.pickWords.isEmpty() ? 0 : -1))
            return {};
        return criterion.fragment.isEmpty() ? u" and ("_s + column + u'=' + QString::number(id) + u')'
                                            : criterion.fragment.arg(id);
    }
    case Input::Range:
        // Both bounds are included and both apply: 10 and 20.50 give ">=10" and "<=20.5". An
        // emptied upper box means 0, not "no limit".
        return u" and ("_s + column + u">="_s + numberText(boundOf(static_cast<QLineEdit *>(criterion.widgets.at(0))))
            + u" and "_s + column + u"<="_s + numberText(boundOf(static_cast<QLineEdit *>(criterion.widgets.at(1))))
            + u')';
    case Input::Flag:
        return criterion.fragment.isEmpty() ? u" and ("_s + column + u"=1)"_s : criterion.fragment;
    }
    return {};
}

void ConditionDialog::confirm()
{
    // Starting from a condition that is true lets every part begin with " and ", and leaves valid
    // SQL when nothing is ticked.
    QString text = u"1=1"_s;
    QMap<QString, QString> groups;
    for (const QueryCriterion &item : std::as_const(m_criteria)) {
        const QCheckBox *tick = item.box.isEmpty() ? nullptr : criterion(item.box);
        // A disabled criterion counts only when it was locked, even if its box is still ticked.
        if (!tick || !tick->isChecked() || !(tick->isEnabled() || m_locked.contains(item.box)))
            continue;
        if (item.group.isEmpty())
            text += conditionOf(item);
        else
            groups[item.group] += conditionOf(item);
    }
    for (auto group = groups.cbegin(); group != groups.cend(); ++group) {
        // The group's name is itself a template whose %1 receives the joined parts. The last two
        // characters are cut off, so the fragments of a group have to end in a two-letter joining
        // word such as "or"; an ordinary " and (...)" part would lose its closing bracket. Dates
        // and Range ignore fragments and therefore do not suit a group.
        if (!group.value().isEmpty())
            text += group.key().arg(group.value().chopped(2));
    }
    ConditionText = text;
    accept();
}

void ConditionDialog::cancel()
{
    // An empty text tells cancelling apart from confirming with nothing ticked, which gives "1=1".
    ConditionText.clear();
    reject();
}
