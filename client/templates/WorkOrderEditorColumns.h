#pragma once

#include <QString>

class QWidget;

// How a head column of a work order is shown and compared at the save.
enum class WorkOrderHeadKind { DateTimeBox, Id, Text, BillType, Model, Date, Number, Flag };

// One head column with the box that shows it (and, for ids, the name column the box shows).
struct WorkOrderHeadColumn
{
    QString column;
    WorkOrderHeadKind kind;
    QWidget *box;
    QString shown = {};
};
