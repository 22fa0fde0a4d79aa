#pragma once

class QWidget;

// Enter in `from` moves the focus to `to` and does nothing else: the dialog's default button is
// not pressed.
void moveFocusOnEnter(QWidget *from, QWidget *to);
