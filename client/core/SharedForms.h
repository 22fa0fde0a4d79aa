#pragma once

#include <QString>

class QLineEdit;

// The shared forms that other forms open as a step of their own: the address picker, the column editor and a
// bill's change log. Kept apart from SharedFunctions, which these forms use themselves.

// Lets the operator pick an address from the address areas; a chosen one replaces the edit's text, and the caret
// goes after its last character.
void SelectAddress(QLineEdit *edit);

// Opens the column editor of a grid, unless the operator is restricted from column layouts; true when a new
// layout was saved (the list then reloads its columns and data).
bool ConfigGridColumns(const QString &gridName);

// Shows the change log of a bill (log kind of its bill type) in a modal window.
void ShowOperatorLog(int billId, int logKind);
