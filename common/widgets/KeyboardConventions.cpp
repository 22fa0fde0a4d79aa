/*
 * Applies the keyboard rules through a single event filter on the application, which sees the
 * events of every widget before the widget does and acts on push buttons only.
 */
#include "KeyboardConventions.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace {
bool isEnter(const QKeyEvent *key)
{
    // The keypad's Enter carries KeypadModifier, which is masked out so that it counts as
    // unmodified.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    return modifiers == Qt::NoModifier && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter);
}

class KeyboardConventions : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *button = qobject_cast<QPushButton *>(watched);
        if (!button)
            return false;
        if (event->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent *>(event))) {
            // A held key clicks once, as its repeats are swallowed without a click.
            if (button->isEnabled() && !static_cast<QKeyEvent *>(event)->isAutoRepeat())
                button->click();
            return true;
        }
        if (event->type() == QEvent::FocusIn && static_cast<QFocusEvent *>(event)->reason() != Qt::MouseFocusReason)
            button->window()->setAttribute(Qt::WA_KeyboardFocusChange);
        return false;
    }
};
}

void installKeyboardConventions()
{
    // Remembers the filter, since a second one would be a duplicate.
    static KeyboardConventions *conventions = nullptr;
    if (conventions || !qApp)
        return;
    conventions = new KeyboardConventions(qApp);
    qApp->installEventFilter(conventions);
}
