/*
 * Fills a combo box from a server table on demand, taking an empty box as the sign that it has yet
 * to be read.
 */
#include "templates/PickBox.h"

#include "core/ClientRequests.h"
#include "kit/ComboChoices.h"

using namespace Qt::Literals::StringLiterals;

PickBox::PickBox(QWidget *parent, QString table, QString key, QString where)
    : QComboBox(parent), m_table(std::move(table)), m_key(std::move(key)), m_where(std::move(where))
{
}

void PickBox::showPopup()
{
    if (count() == 0)
        fill();
    QComboBox::showPopup();
}

void PickBox::fill()
{
    // With key areaid and no field list set, the fields read are "name,areaid".
    const std::optional<DataSet> rows
        = queryRows({ 0, m_table, m_fields.isEmpty() ? u"name,"_s + m_key : m_fields, u"name asc"_s, 1, m_where });
    if (!rows)
        return;
    fillChoices(this, *rows, u"name"_s, m_key);
}
