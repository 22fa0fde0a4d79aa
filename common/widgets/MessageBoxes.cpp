/*
 * Shows the program's modal message boxes, each through one helper that blocks until the operator
 * answers and returns the button pressed.
 */
#include "MessageBoxes.h"

#include <QMessageBox>

using namespace Qt::Literals::StringLiterals;

namespace {
QMessageBox::StandardButton ask(QWidget *parent, QMessageBox::Icon icon, const QString &caption, const QString &text,
    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, caption, text, buttons, parent);
    box.setDefaultButton(defaultButton);
    return QMessageBox::StandardButton(box.exec());
}
}

void MessageBoxes::information(QWidget *parent, const QString &text)
{
    ask(parent, QMessageBox::Information, u"提示"_s, text, QMessageBox::Ok, QMessageBox::Ok);
}

// True only for Yes. No is the default button, so a stray Enter declines, and closing the box
// counts as No.
bool MessageBoxes::question(QWidget *parent, const QString &text)
{
    return ask(parent, QMessageBox::Question, u"询问"_s, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

// Works like question() with OK and Cancel under the caller's caption; Cancel is the default, and
// closing the box gives false.
bool MessageBoxes::confirm(QWidget *parent, const QString &caption, const QString &text)
{
    return ask(parent, QMessageBox::NoIcon, caption, text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel)
        == QMessageBox::Ok;
}

void MessageBoxes::error(QWidget *parent, const QString &text)
{
    ask(parent, QMessageBox::Warning, u"Veltra服务器"_s, text, QMessageBox::Ok, QMessageBox::Ok);
}
