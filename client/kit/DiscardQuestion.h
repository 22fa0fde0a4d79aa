#pragma once

#include <QStringList>

class QWidget;

// Whether an entry form may close: yes when nothing was entered, else the operator's answer to the question whether
// to throw the entered input away (否 by default).
bool mayDiscardEntry(QWidget *form, bool entered);

// What the boxes, choices, ticks and grids of an entry form hold, to tell whether the operator entered anything since
// the form started, was loaded or was saved.
QStringList entryState(const QWidget *form);
