#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class DateBox;
class LookupComboBox;
class QCheckBox;
class QComboBox;
class QEvent;
class QLabel;
class QLineEdit;
class QWidget;

// The boxes of the repair bill editor's head, each named by its designer name and its caption for assistive tools.
LookupComboBox *repairLookupBox(QWidget *parent, const QString &name, const QString &label);
QLineEdit *repairLineBox(QWidget *parent, const QString &name, const QString &label);
// A date picker that Delete or Backspace blanks.
DateBox *repairDateBox(QWidget *parent, const QString &name, const QString &label);
QCheckBox *repairFlagBox(QWidget *parent, const QString &name, const QString &label);
// The two kinds of work order, numbered as requests and stored rows number them.
enum class WorkOrderKind { Installation = 0, Repair = 1 };

// Fills a box with the warranty classes, each with its code: a repair's 保外, 保内, 售前, 免费 (codes 0 to 3), an
// installation's 保外, 保内, 免费 (codes 0 to 2).
void fillWarrantyClasses(QComboBox *box, WorkOrderKind kind = WorkOrderKind::Repair);
// Whether an event is a press of Enter (either key).
bool isEnterKey(const QEvent *event);
// Whether an event is the focus leaving a box within its window (not for another window or a pop-up list).
bool leavesBox(const QEvent *event);
// An amount box left: a text that is no number, or a negative number, becomes "0"; any other stays as typed.
void keepAmountOrZero(QLineEdit *box);
// A caption for a box: its label, with the box as buddy.
QLabel *captionFor(const QString &caption, QWidget *box, QWidget *parent);
// A box the operator reads only, in the button-face colour.
void setReadOnlyBox(QLineEdit *box);
// A box in the button-face colour (a disabled customer box) or its own again.
void setButtonFace(QWidget *box, bool face);
// The text of a line box, combo box or memo, and its replacement.
QString boxText(const QWidget *box);
void setBoxText(QWidget *box, const QString &text);
// A stored number as a box shows it ("3", "12.5"; "0" for none).
QString repairNumberText(const QVariant &value);
// What a number box holds once the focus leaves it: its number, or "0" for a text that is no number of zero or more.
QString repairCountText(const QString &text);
// A typed or stored date-time as "yyyy-mm-dd hh:mm:ss" (a date alone counts from midnight); empty when the text is
// none.
QString RepairDateTimeText(const QString &text);

// The column list and the value list of a new bill, built column by column: texts quoted with their quotes doubled
// and left out when empty, ids left out when 0.
class ColumnValues
{
public:
    void add(const QString &column, const QString &value);
    void addText(const QString &column, const QString &text);
    void addId(const QString &column, int id);
    std::pair<QString, QString> joined() const { return { m_columns.join(u','), m_values.join(u',') }; }

private:
    QStringList m_columns;
    QStringList m_values;
};
