#pragma once

class QWidget;

// Whether an entry form may close: yes when nothing was entered, else the operator's answer to the question whether
// to throw the entered input away (否 by default).
bool mayDiscardEntry(QWidget *form, bool entered);
