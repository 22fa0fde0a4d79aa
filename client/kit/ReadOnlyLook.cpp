/*
 * Watches the events of the whole application and recolours text boxes when they are first
 * polished or their read-only state changes. The colour a box had is kept in a property on the box
 * itself, and the presence of that property also tells that the box is grey.
 */
#include "kit/ReadOnlyLook.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

using namespace Qt::Literals::StringLiterals;

namespace {
const char *const greyedProperty = "veltraReadOnlyGrey";

bool isReadOnly(const QObject *box)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(box))
        return line->isReadOnly();
    if (const auto *memo = qobject_cast<const QPlainTextEdit *>(box))
        return memo->isReadOnly();
    if (const auto *text = qobject_cast<const QTextEdit *>(box))
        return text->isReadOnly();
    return false;
}

bool isBox(const QObject *object)
{
    return qobject_cast<const QLineEdit *>(object) || qobject_cast<const QPlainTextEdit *>(object)
        || qobject_cast<const QTextEdit *>(object);
}

// Greys a read-only box and gives a box that takes input again the base colour it had.
class ReadOnlyLook : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if ((event->type() == QEvent::Polish || event->type() == QEvent::ReadOnlyChange) && isBox(watched))
            paint(static_cast<QWidget *>(watched));
        // The event is only observed, so the box still handles it.
        return false;
    }

private:
    static void paint(QWidget *box)
    {
        const bool grey = isReadOnly(box);
        const QVariant kept = box->property(greyedProperty);
        // Stops when the look already fits. Without this a second event on a grey box would store
        // grey as the colour to restore.
        if (grey == kept.isValid())
            return;
        QPalette palette = box->palette();
        if (grey) {
            box->setProperty(greyedProperty, palette.color(QPalette::Base));
            palette.setColor(QPalette::Base, palette.color(QPalette::Button));
        } else {
            palette.setColor(QPalette::Base, kept.value<QColor>());
            // An invalid value removes the property, which marks the box as not grey.
            box->setProperty(greyedProperty, QVariant());
        }
        box->setPalette(palette);
    }
};
}

void installReadOnlyLook(QApplication *application)
{
    application->installEventFilter(new ReadOnlyLook(application));
}
