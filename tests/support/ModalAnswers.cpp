#include "ModalAnswers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QProgressDialog>
#include <QPushButton>

ModalAnswers::ModalAnswers()
{
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &ModalAnswers::check);
    m_timer.start();
}

ModalAnswers::~ModalAnswers() = default;

void ModalAnswers::add(Handler handler)
{
    m_handlers.append(std::move(handler));
}

void ModalAnswers::answerMessage(QMessageBox::StandardButton button)
{
    add([this, button](QWidget *window) {
        auto *box = qobject_cast<QMessageBox *>(window);
        if (!box) {
            m_unexpected.append(QStringLiteral("%1 instead of a message box").arg(window->objectName()));
            if (auto *dialog = qobject_cast<QDialog *>(window))
                dialog->reject();
            return;
        }
        m_messages.append(box->text());
        m_offered.append(box->standardButtons());
        m_defaults.append(box->standardButton(box->defaultButton()));
        if (QAbstractButton *pressed = box->button(button))
            pressed->click();
        else
            box->reject();
    });
}

void ModalAnswers::check()
{
    QWidget *window = QApplication::activeModalWidget();
    // A progress window asks nothing: it closes by itself when its work ends.
    if (!window || !window->isVisible() || m_seen.contains(window) || qobject_cast<QProgressDialog *>(window))
        return;
    m_seen.append(window);
    if (m_handlers.isEmpty()) {
        const auto *box = qobject_cast<QMessageBox *>(window);
        m_unexpected.append(box ? box->text() : window->objectName());
        if (auto *dialog = qobject_cast<QDialog *>(window))
            dialog->reject();
        return;
    }
    // Run from the modal window's own event loop rather than from this timer, so that a modal
    // window the handler opens in turn is answered too.
    Handler handler = m_handlers.takeFirst();
    QTimer::singleShot(0, window, [window, handler] { handler(window); });
}
