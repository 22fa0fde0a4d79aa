/*
 * Builds the rows of a report's condition panel on a four-column grid and reads the controls back
 * when the condition text is made. The builders share `row`, the next free grid row, which
 * addCheck moves on, so a control for the same row is placed after it. The readers look controls
 * up in the window by object name, so the name given when building must be the one asked for
 * later.
 */
#include "reports/ReportPanelParts.h"

#include "kit/DateBox.h"
#include "templates/PickBox.h"
#include "templates/ReportWindow.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

using namespace Qt::Literals::StringLiterals;

namespace ReportPanel {

QCheckBox *addCheck(QWidget *panel, QGridLayout *grid, int &row, const QString &name, const QString &caption)
{
    auto *box = new QCheckBox(caption, panel);
    box->setObjectName(name);
    // The colon belongs to the visible caption only; the accessible name goes without it.
    box->setAccessibleName(QString(caption).remove(u'：'));
    grid->addWidget(box, row++, 0);
    return box;
}

void addDateRange(QWidget *panel, QGridLayout *grid, int &row, const QString &check, const QString &caption,
    const QString &from, const QString &to, bool ticked)
{
    const QString name = QString(caption).remove(u'：');
    addCheck(panel, grid, row, check, caption)->setChecked(ticked);
    auto *pickers = new QHBoxLayout;
    const auto picker = [&](const QString &objectName, const QString &accessibleName, const QDate &day) {
        auto *box = new DateBox(panel);
        box->setObjectName(objectName);
        box->setAccessibleName(accessibleName);
        box->setDisplayFormat(u"yyyy-MM-dd"_s);
        box->setDate(day);
        pickers->addWidget(box, 1);
    };
    picker(from, name + u"从"_s, monthStart());
    pickers->addWidget(new QLabel(u"至"_s, panel));
    picker(to, name + u"至"_s, QDate::currentDate());
    grid->addLayout(pickers, row++, 0, 1, 4);
}

PickBox *addPick(QWidget *panel, QGridLayout *grid, int &row, const QString &check, const QString &caption,
    const QString &box, const QString &table, const QString &key, const QString &where)
{
    addCheck(panel, grid, row, check, caption);
    auto *choices = new PickBox(panel, table, key, where);
    choices->setObjectName(box);
    choices->setAccessibleName(QString(caption).remove(u'：'));
    choices->setMaxVisibleItems(20);
    placeBeside(grid, row, choices);
    return choices;
}

void placeBeside(QGridLayout *grid, int row, QWidget *control)
{
    // `row` already points past the check box, hence row - 1: a box put in row 2 leaves `row` at
    // 3, and its control goes to row 2, columns 1 to 3.
    grid->addWidget(control, row - 1, 1, 1, 3);
}

void addStatisticTypes(QWidget *panel, QGridLayout *grid, int &row, const QStringList &entries)
{
    auto *group = new QGroupBox(u"统计类型"_s, panel);
    group->setObjectName(u"RadioGroup1"_s);
    group->setAccessibleName(u"统计类型"_s);
    auto *choices = new QGridLayout(group);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        auto *choice = new QRadioButton(entries.at(i), group);
        choice->setAccessibleName(entries.at(i));
        choice->setChecked(i == 0);
        choices->addWidget(choice, int(i / 2), int(i % 2));
    }
    grid->addWidget(group, row++, 0, 1, 4);
}

int statisticType(const ReportWindow &window)
{
    const auto *group = window.findChild<QGroupBox *>(u"RadioGroup1"_s);
    if (!group)
        return 0;
    // The buttons come in the order they were created, which is the order of the entries, so the
    // position found is the entry's index.
    const QList<QRadioButton *> choices = group->findChildren<QRadioButton *>();
    for (qsizetype i = 0; i < choices.size(); ++i) {
        if (choices.at(i)->isChecked())
            return int(i);
    }
    return 0;
}

QCheckBox *check(const ReportWindow &window, const QString &name)
{
    return window.findChild<QCheckBox *>(name);
}

DateBox *date(const ReportWindow &window, const QString &name)
{
    return window.findChild<DateBox *>(name);
}

int choiceIndex(const ReportWindow &window, const QString &box)
{
    const auto *choices = window.findChild<QComboBox *>(box);
    // Gives -1 without such a list, which tickedChoice treats like the blank entry.
    return choices ? choices->currentIndex() : -1;
}

int choiceKey(const ReportWindow &window, const QString &box)
{
    const auto *choices = window.findChild<QComboBox *>(box);
    return choices ? choices->currentData().toInt() : 0;
}

int tickedChoice(const ReportWindow &window, const QString &check, const QString &box)
{
    // The parameter hides the function of the same name, hence the qualified call. The check box
    // must be on the window; a missing list, no choice (-1) and the blank entry (0) all give 0.
    if (!ReportPanel::check(window, check)->isChecked() || choiceIndex(window, box) <= 0)
        return 0;
    return choiceKey(window, box);
}

QString dayText(const QDate &day)
{
    return day.toString(u"yyyy-MM-dd"_s);
}

QDate monthStart()
{
    const QDate today = QDate::currentDate();
    return { today.year(), today.month(), 1 };
}

QString dayRange(const QString &column, const ReportWindow &window, const QString &from, const QString &to)
{
    // Both days are included, and days written year first sort as text in date order: " and
    // a.billdate>='2024-05-01' and a.billdate<='2024-05-31'". Both pickers must be on the window.
    return u" and %1>='%2' and %1<='%3'"_s.arg(
        column, dayText(date(window, from)->date()), dayText(date(window, to)->date()));
}

}
