#pragma once

#include "DataSet.h"

#include <QList>
#include <QString>

class QComboBox;

// One entry of a choice box: the name shown and the key kept as the entry's data.
struct Choice
{
    QString name;
    int key = 0;
};

// Empties a choice box, then gives it an empty entry (key 0) and one entry per choice, in order.
void fillChoices(QComboBox *box, const QList<Choice> &choices);
// The same with one entry per row: the row's name and key fields.
void fillChoices(QComboBox *box, const DataSet &rows, const QString &nameField, const QString &keyField);
