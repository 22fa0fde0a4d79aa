/*
 * Keeps one picker function per kind in a table shared by the whole process and runs the one asked
 * for. The chosen rows come back as maps from field name to value, which the other functions join
 * into text or turn into a data set.
 */
#include "core/Picking.h"

#include "DataSet.h"

#include <QHash>

using namespace Qt::Literals::StringLiterals;

namespace {
QHash<PickerKind, Picker> &installed()
{
    static QHash<PickerKind, Picker> pickers;
    return pickers;
}
}

void setPicker(PickerKind kind, Picker picker)
{
    installed().insert(kind, picker);
}

std::optional<PickedRows> pick(PickerKind kind, QWidget *owner, const PickerOptions &options)
{
    // An uninstalled kind yields a null function pointer here, which the next line turns into no
    // result.
    const Picker picker = installed().value(kind);
    return picker ? picker(owner, options) : std::nullopt;
}

QString JoinChosenTexts(const PickedRows &rows, const QString &field)
{
    QStringList texts;
    for (const QVariantMap &row : rows)
        texts.append(row.value(field).toString());
    return texts.join(u"、"_s);
}

QVariantMap allFields(const DataSet &rows, int row)
{
    QVariantMap values;
    for (int field = 0; field < rows.fields().size(); ++field)
        values.insert(rows.fields().at(field).name, row < rows.rowCount() ? rows.value(row, field) : QVariant());
    return values;
}

DataSet pickedDataSet(const PickedRows &rows)
{
    DataSet data;
    if (rows.isEmpty())
        return data;
    // The first row fixes the columns: a later row lacking one gives a null value, and its extra
    // fields are dropped.
    const QStringList fields = rows.first().keys();
    for (const QString &field : fields)
        data.addField(field, DataSet::FieldType::Text);
    for (const QVariantMap &row : rows) {
        QVariantList values;
        for (const QString &field : fields)
            values.append(row.value(field));
        data.appendRow(values);
    }
    return data;
}
