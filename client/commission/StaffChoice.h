#pragma once

#include <QList>
#include <QString>

class QWidget;

// A staff member the operator ticked in the staff picker.
struct ChosenStaff
{
    int id = 0;
    QString code;
    QString name;
};

// Opens the staff picker on all staff; the ticked members in list order, none when the operator left it.
QList<ChosenStaff> chooseStaff(QWidget *owner);
