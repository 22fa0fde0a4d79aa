/*
 * Fills a combo box from a list of choices or from data set rows; the second form turns its rows
 * into choices and hands them to the first.
 */
#include "kit/ComboChoices.h"

#include <QComboBox>

void fillChoices(QComboBox *box, const QList<Choice> &choices)
{
    box->clear();
    box->addItem(QString(), 0);
    for (const Choice &choice : choices)
        box->addItem(choice.name, choice.key);
}

void fillChoices(QComboBox *box, const DataSet &rows, const QString &nameField, const QString &keyField)
{
    QList<Choice> choices;
    for (int row = 0; row < rows.rowCount(); ++row)
        choices.append({ rows.value(row, nameField).toString(), rows.value(row, keyField).toInt() });
    fillChoices(box, choices);
}
