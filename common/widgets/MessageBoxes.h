#pragma once

#include <QString>

class QWidget;

// The message boxes of the server's windows and the client's forms. Each is modal to its parent window.
namespace MessageBoxes {
// Caption "提示", information icon, OK.
void information(QWidget *parent, const QString &text);
// Caption "询问", question icon, Yes and No; true for Yes.
bool question(QWidget *parent, const QString &text);
// OK and Cancel without an icon; true for OK.
bool confirm(QWidget *parent, const QString &caption, const QString &text);
// An error nobody handled in the server: the error text with a warning icon.
void error(QWidget *parent, const QString &text);
}
