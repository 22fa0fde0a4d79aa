/*
 * Refills a combo box from the call type table just before it drops down and hands the choice back
 * as assignment text.
 */
#include "CallTypeBox.h"

#include "core/ClientRequests.h"

using namespace Qt::Literals::StringLiterals;

CallTypeBox::CallTypeBox(QWidget *parent) : QComboBox(parent)
{
    reset();
}

void CallTypeBox::reset()
{
    clear();
    addItem(QString(), 0);
    setCurrentIndex(0);
}

void CallTypeBox::reload()
{
    // Read before clear() drops the item data. If the type is no longer listed, findData() gives
    // -1 and the empty item 0 is chosen.
    const int chosen = currentData().toInt();
    const std::optional<DataSet> types = QueryTable(0, u"aa_teltype"_s, u"*"_s, u"name asc"_s, 1, u"useflag=0"_s);
    if (!types)
        return;
    clear();
    addItem(QString(), 0);
    for (int row = 0; row < types->rowCount(); ++row)
        addItem(types->value(row, u"name"_s).toString(), types->value(row, u"teltypeid"_s).toInt());
    setCurrentIndex(std::max(0, findData(chosen)));
}

QString CallTypeBox::typeSetText() const
{
    return currentText().isEmpty() ? QString() : u",teltypeid="_s + QString::number(currentData().toInt());
}

void CallTypeBox::showPopup()
{
    reload();
    QComboBox::showPopup();
}
