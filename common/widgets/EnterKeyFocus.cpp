/*
 * Moves the focus from one widget to another on Enter, through an event filter that is owned by
 * the source widget and so lives as long as it does.
 */
#include "EnterKeyFocus.h"

#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace {
class EnterKeyFilter : public QObject
{
public:
    EnterKeyFilter(QWidget *from, QWidget *to) : QObject(from), m_to(to) { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_to) {
                m_to->setFocus(Qt::TabFocusReason);
                // Returning true ends the event here, so neither the widget nor its dialog sees
                // the key.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> m_to;
};
}

void moveFocusOnEnter(QWidget *from, QWidget *to)
{
    from->installEventFilter(new EnterKeyFilter(from, to));
}
