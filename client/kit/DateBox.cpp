#include "kit/DateBox.h"

#include <QKeyEvent>
#include <QLineEdit>

DateBox::DateBox(QWidget *parent) : QDateTimeEdit(parent)
{
    // The earliest date stands for "no date" and is shown as a blank.
    setMinimumDateTime(QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
    setSpecialValueText(QStringLiteral(" "));
    setCalendarPopup(true);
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

void DateBox::keyPressEvent(QKeyEvent *event)
{
    const bool erase = event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace;
    if (erase && (m_erasedByKey || !hasDate() || lineEdit()->selectedText() == lineEdit()->text())) {
        clear();
        return;
    }
    QDateTimeEdit::keyPressEvent(event);
}
