#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>

// Answers the modal windows that open while a test drives a window: each handler gets the next
// modal window, in the order they were added. A modal window no handler expects is closed and noted; progress
// windows are passed over.
class ModalAnswers : public QObject
{
public:
    using Handler = std::function<void(QWidget *)>;

    ModalAnswers();
    ~ModalAnswers() override;

    void add(Handler handler);
    // The next modal window is a message box: its text, buttons and default button are noted and `button` pressed.
    void answerMessage(QMessageBox::StandardButton button = QMessageBox::Ok);

    QStringList messages() const { return m_messages; }
    // The buttons each answered message box offered, and the one Enter would have pressed.
    QList<QMessageBox::StandardButtons> offered() const { return m_offered; }
    QList<QMessageBox::StandardButton> defaults() const { return m_defaults; }
    QStringList unexpected() const { return m_unexpected; }
    bool allAnswered() const { return m_handlers.isEmpty(); }

private:
    void check();

    QTimer m_timer;
    QList<Handler> m_handlers;
    QList<QPointer<QWidget>> m_seen;
    QStringList m_messages;
    QList<QMessageBox::StandardButtons> m_offered;
    QList<QMessageBox::StandardButton> m_defaults;
    QStringList m_unexpected;
};
