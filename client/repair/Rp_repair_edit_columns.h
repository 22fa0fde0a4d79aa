#pragma once

#include <QList>
#include <QString>

class QWidget;
class TForm_RP_Edit1;

// How a head column of a repair bill is shown and compared at the save.
enum class RepairHeadKind { DateTimeBox, Id, Text, BillType, Model, Date, Number, Flag };

// One head column with the box that shows it (and, for ids, the name column the box shows).
struct RepairHeadColumn
{
    QString column;
    RepairHeadKind kind;
    QWidget *box;
    QString shown = {};
};

// The head columns of the editor in the order the save writes them.
QList<RepairHeadColumn> RepairHeadColumns(const TForm_RP_Edit1 &form);
