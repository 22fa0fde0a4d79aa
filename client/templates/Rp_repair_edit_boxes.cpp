/*
 * Makes and serves the input boxes of the work order editors. The repair...Box functions create a
 * widget with its object name and accessible name, and the event tests tell a box's handler when
 * Enter is pressed or the focus really leaves. Other functions bring typed or stored text into the
 * form the boxes and the database use. ColumnValues collects the columns and SQL values of an
 * insert side by side.
 */
#include "templates/Rp_repair_edit_boxes.h"

#include "FormParts.h"
#include "Money.h"
#include "core/LookupHost.h"
#include "core/SharedFunctions.h"
#include "kit/DataSetModel.h"
#include "kit/DateBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace Qt::Literals::StringLiterals;

LookupComboBox *repairLookupBox(QWidget *parent, const QString &name, const QString &label)
{
    auto *box = named(new LookupComboBox(parent), name);
    box->setAccessibleName(label);
    // The inner line edit is a widget of its own that holds the focus while typing, so it needs
    // the name as well.
    box->lineEdit()->setAccessibleName(label);
    return box;
}

QLineEdit *repairLineBox(QWidget *parent, const QString &name, const QString &label)
{
    auto *box = named(new QLineEdit(parent), name);
    box->setAccessibleName(label);
    return box;
}

DateBox *repairDateBox(QWidget *parent, const QString &name, const QString &label)
{
    auto *box = named(new DateBox(parent), name);
    box->setAccessibleName(label);
    box->setDisplayFormat(u"yyyy-MM-dd"_s);
    box->setErasedByKey(true);
    return box;
}

QCheckBox *repairFlagBox(QWidget *parent, const QString &name, const QString &label)
{
    auto *box = named(new QCheckBox(label, parent), name);
    box->setAccessibleName(label);
    return box;
}

void fillWarrantyClasses(QComboBox *box, WorkOrderKind kind)
{
    box->clear();
    const QStringList classes = kind == WorkOrderKind::Repair
        ? QStringList { u"保外"_s, u"保内"_s, u"售前"_s, u"免费"_s }
        : QStringList { u"保外"_s, u"保内"_s, u"免费"_s };
    // The code is the box's count before the item goes in, so it equals the position: 免费 gets 3
    // for a repair and 2 for an installation. Reordering a list changes the codes.
    for (const QString &type : classes)
        box->addItem(type, box->count());
}

bool leavesBox(const QEvent *event)
{
    if (event->type() != QEvent::FocusOut)
        return false;
    const Qt::FocusReason reason = static_cast<const QFocusEvent *>(event)->reason();
    // Switching to another window or opening a pop-up also sends FocusOut, though the operator has
    // not finished with the box.
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

void keepAmountOrZero(QLineEdit *box)
{
    const std::optional<Money> typed = Money::parse(box->text().trimmed());
    // A valid text is left alone, surrounding spaces included; trimming serves the check only.
    if (!typed || *typed < Money())
        box->setText(u"0"_s);
}

bool isEnterKey(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    // Key_Return is the main key, Key_Enter the one on the keypad.
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

QLabel *captionFor(const QString &caption, QWidget *box, QWidget *parent)
{
    auto *label = new QLabel(caption, parent);
    label->setBuddy(box);
    return label;
}

void setReadOnlyBox(QLineEdit *box)
{
    box->setReadOnly(true);
    setButtonFace(box, true);
}

void setButtonFace(QWidget *box, bool face)
{
    QPalette palette = box->palette();
    // Going back sets plain white, not the colour the box had before.
    palette.setColor(QPalette::Base, face ? palette.color(QPalette::Button) : QColor(Qt::white));
    box->setPalette(palette);
}

QString boxText(const QWidget *box)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(box))
        return line->text();
    if (const auto *combo = qobject_cast<const QComboBox *>(box))
        return combo->currentText();
    if (const auto *memo = qobject_cast<const QPlainTextEdit *>(box))
        return memo->toPlainText();
    // Other kinds of widget give an empty text, and setBoxText() leaves them unchanged.
    return {};
}

void setBoxText(QWidget *box, const QString &text)
{
    if (auto *line = qobject_cast<QLineEdit *>(box))
        line->setText(text);
    else if (auto *combo = qobject_cast<QComboBox *>(box))
        combo->setEditText(text);
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(box))
        memo->setPlainText(text);
}

QString repairNumberText(const QVariant &value)
{
    return value.isNull() ? u"0"_s : amountOf(value).toString();
}

QString repairCountText(const QString &text)
{
    const std::optional<Money> number = Money::parse(text.trimmed());
    // The typed form is kept when valid: " 3 " becomes "3", and "-2" becomes "0".
    return number && *number >= Money() ? text.trimmed() : u"0"_s;
}

QString RepairDateTimeText(const QString &text)
{
    const QString format = u"yyyy-MM-dd hh:mm:ss"_s;
    const QString trimmed = text.trimmed();
    // The format with seconds is tried first, then the one without: "2024-05-01 08:30" comes back
    // as "2024-05-01 08:30:00".
    for (const QString &typed : { format, u"yyyy-MM-dd hh:mm"_s }) {
        if (const QDateTime moment = QDateTime::fromString(trimmed, typed); moment.isValid())
            return moment.toString(format);
    }
    const QDate day = QDate::fromString(trimmed, u"yyyy-MM-dd"_s);
    return day.isValid() ? QDateTime(day, QTime(0, 0)).toString(format) : QString();
}

void ColumnValues::add(const QString &column, const QString &value)
{
    // Both lists grow together, so a column and its value share an index. The value goes in as it
    // stands and must already be valid SQL.
    m_columns << column;
    m_values << value;
}

void ColumnValues::addText(const QString &column, const QString &text)
{
    if (!text.isEmpty())
        add(column, u'\'' + QuoteSql(text) + u'\'');
}

void ColumnValues::addId(const QString &column, int id)
{
    // Only 0 means nothing chosen; a negative id is added.
    if (id != 0)
        add(column, QString::number(id));
}
