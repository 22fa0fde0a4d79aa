#include "kit/DateBox.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>

using namespace Qt::Literals::StringLiterals;

namespace {

// The characters of a date being typed: digits, the separators users write and the time's.
bool isDateCharacter(QChar c)
{
    return c.isDigit() || c == u'-' || c == u'/' || c == u'.' || c == u':' || c == u' ';
}

} // namespace

DateBox::DateBox(QWidget *parent) : QDateTimeEdit(parent)
{
    // The earliest date stands for "no date" and is shown as a blank.
    setMinimumDateTime(QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
    setSpecialValueText(u" "_s);
    clear();
    setCalendarPopup(true);
    auto *calendar = new QCalendarWidget(this);
    calendar->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    calendar->setFirstDayOfWeek(Qt::Monday);
    setCalendarWidget(calendar);
    calendar->installEventFilter(this);
}

void DateBox::clear()
{
    setDateTime(minimumDateTime());
}

QVariant DateBox::valueOrNull() const
{
    return hasDate() ? QVariant(dateTime()) : QVariant();
}

void DateBox::setValueOrNull(const QVariant &value)
{
    const QDateTime moment = value.toDateTime();
    if (value.isNull() || !moment.isValid())
        clear();
    else
        setDateTime(moment);
}

QDateTime DateBox::typedDateTime(const QString &text)
{
    // A year of four digits, then month and day either with one separator each or as two digits each.
    static const QRegularExpression form(uR"(^\s*(\d{4})(?:([-/.])(\d{1,2})\2(\d{1,2})|(\d{2})(\d{2})))"
                                         uR"((?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"_s);
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return {};
    const bool separated = match.capturedLength(2) > 0;
    const QDate date(match.captured(1).toInt(), match.captured(separated ? 3 : 5).toInt(),
        match.captured(separated ? 4 : 6).toInt());
    const QTime time(match.captured(7).toInt(), match.captured(8).toInt(), match.captured(9).toInt());
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

QValidator::State DateBox::validate(QString &input, int &pos) const
{
    // A date typed in another form than the shown one is taken when the box is left or Enter pressed.
    if (typedDateTime(input).isValid() && QDateTimeEdit::validate(input, pos) != QValidator::Acceptable)
        return QValidator::Intermediate;
    const QValidator::State shown = QDateTimeEdit::validate(input, pos);
    if (shown == QValidator::Invalid && input.size() <= displayFormat().size() + 2
        && std::all_of(input.cbegin(), input.cend(), isDateCharacter))
        return QValidator::Intermediate;
    return shown;
}

bool DateBox::takeTypedText()
{
    const QString text = lineEdit()->text();
    const QDateTime typed = typedDateTime(text);
    if (!typed.isValid() || text == textFromDateTime(typed))
        return false;
    setDateTime(typed < minimumDateTime() || typed > maximumDateTime() ? dateTime() : typed);
    return true;
}

bool DateBox::typesFreely(const QKeyEvent *event) const
{
    const QString text = event->text();
    if (text.size() != 1 || !isDateCharacter(text.front())
        || (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)))
        return false;
    const QLineEdit *line = lineEdit();
    return !hasDate() || line->selectedText() == line->text() || !typedDateTime(line->text()).isValid();
}

void DateBox::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool erase = key == Qt::Key_Delete || key == Qt::Key_Backspace;
    if (erase && (m_erasedByKey || !hasDate() || lineEdit()->selectedText() == lineEdit()->text())) {
        clear();
        return;
    }
    if (typesFreely(event)) {
        // The blank of an empty box is replaced by what is typed; separators are typed, not section moves.
        if (!hasDate() && lineEdit()->text() == specialValueText())
            lineEdit()->selectAll();
        lineEdit()->insert(event->text());
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        takeTypedText();
    QDateTimeEdit::keyPressEvent(event);
}

void DateBox::focusOutEvent(QFocusEvent *event)
{
    takeTypedText();
    QDateTimeEdit::focusOutEvent(event);
}

bool DateBox::focusNextPrevChild(bool next)
{
    // An empty box or a typed date has no parts to step through: Tab leaves it.
    if (takeTypedText() || !hasDate())
        return QWidget::focusNextPrevChild(next);
    return QDateTimeEdit::focusNextPrevChild(next);
}

bool DateBox::eventFilter(QObject *watched, QEvent *event)
{
    // The popup showed the box's date; an empty box opens at today without taking it until one is chosen.
    if (watched == calendarWidget() && event->type() == QEvent::Show && !hasDate()) {
        const QSignalBlocker quiet(calendarWidget());
        calendarWidget()->setSelectedDate(QDate::currentDate());
    }
    return QDateTimeEdit::eventFilter(watched, event);
}
