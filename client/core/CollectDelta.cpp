/*
 * Turns the pending changes of a data set into SQL fragments for a save. CollectDeltaSql walks the
 * changed rows, decides per field whether it is written, and lets DeltaValueText form each literal
 * according to the field's type. MasterDetailRows repacks the result for a master-detail save. An
 * invalid key or date-time throws a MessageError, so a save gets either all rows or none.
 */
#include "core/CollectDelta.h"

#include "DataSet.h"
#include "MessageError.h"
#include "core/SharedFunctions.h"

#include <QDateTime>

using namespace Qt::Literals::StringLiterals;

namespace {
bool sameValue(const QVariant &a, const QVariant &b)
{
    // Null is settled before the values are compared, so that null against an empty text or 0
    // counts as a change.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}

bool written(const DataSet &dataSet, int field)
{
    // Field 0 is the detail key. The name test ignores case and finds "by_" at any position.
    return field > 0 && !dataSet.fields().at(field).name.contains(u"by_"_s, Qt::CaseInsensitive);
}

// A category of 0 on a brand row means none.
bool noneCategory(const DataSet &dataSet, int field, const QVariant &value, const QString &keyField)
{
    // Applies only when the rows are keyed by brandtypeid: there a goodstypeid of 0 is written as
    // null, while under other keys 0 stays 0.
    return keyField.compare(u"brandtypeid"_s, Qt::CaseInsensitive) == 0
        && dataSet.fields().at(field).name.compare(u"goodstypeid"_s, Qt::CaseInsensitive) == 0 && !value.isNull()
        && value.toString().trimmed() == u"0"_s;
}

int keyValue(const QVariantList &values, int keyIndex)
{
    bool ok = false;
    // Converting to an integer ensures that only a number gets into the condition text. A null or
    // missing key gives an empty text and throws.
    const int id = values.value(keyIndex).toString().trimmed().toInt(&ok);
    if (!ok)
        throw MessageError(u"保存失败！变更行的主键不是整数。"_s);
    return id;
}
}

QString DeltaValueText(const DataSet &dataSet, int field, const QVariant &value)
{
    if (value.isNull())
        return u"null"_s;
    // Tested before the field type because a bool's own text would be "true" or "false", whatever
    // the column.
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool() ? u"1"_s : u"0"_s;
    switch (dataSet.fields().at(field).type) {
    case DataSet::FieldType::Text:
        // The quotes inside are doubled, so O'Neil becomes 'O''Neil'.
        return u"'"_s + QuoteSql(value.toString()) + u"'"_s;
    case DataSet::FieldType::DateTime: {
        // A value held as text must match this exact pattern; a date without a time is invalid and
        // throws.
        const QDateTime moment = value.metaType().id() == QMetaType::QDateTime
            ? value.toDateTime()
            : QDateTime::fromString(value.toString().trimmed(), u"yyyy-MM-dd hh:mm:ss"_s);
        if (!moment.isValid())
            throw MessageError(u"保存失败！日期时间“%1”无效。"_s.arg(value.toString()));
        return u"'"_s + moment.toString(u"yyyy-MM-dd hh:mm:ss"_s) + u"'"_s;
    }
    case DataSet::FieldType::Decimal:
        if (value.metaType() == QMetaType::fromType<Money>())
            return value.value<Money>().toString();
        return value.toString();
    case DataSet::FieldType::Float:
        // Fifteen significant digits drop the binary rounding tail: 0.30000000000000004 is written
        // as 0.3.
        return QString::number(value.toDouble(), 'g', 15);
    case DataSet::FieldType::Int:
    case DataSet::FieldType::Blob:
        break;
    }
    return value.toString();
}

DetailTableChanges CollectDeltaSql(const DataSet &dataSet, const QString &keyField)
{
    DetailTableChanges rows;
    // Without changes the key field is not looked up, so a missing one throws only when there is
    // something to save.
    if (!dataSet.hasChanges())
        return rows;
    const int keyIndex = dataSet.fieldIndex(keyField);
    if (keyIndex < 0)
        throw MessageError(u"保存失败！数据中没有字段%1。"_s.arg(keyField));
    const int fieldCount = int(dataSet.fields().size());
    const auto valueText = [&](int field, const QVariant &value) {
        return noneCategory(dataSet, field, value, keyField) ? u"null"_s : DeltaValueText(dataSet, field, value);
    };
    for (const DataSet::Change &change : dataSet.changes()) {
        switch (change.status) {
        case DataSet::RowStatus::Inserted: {
            // Names and values grow in step, so position n of one belongs to position n of the
            // other. Nulls are left out of both.
            QStringList names;
            QStringList values;
            for (int field = 0; field < fieldCount; ++field) {
                const QVariant value = change.current.value(field);
                if (!written(dataSet, field) || value.isNull())
                    continue;
                names.append(dataSet.fields().at(field).name);
                values.append(valueText(field, value));
            }
            rows.inserts.append({ names.join(u','), values.join(u','), keyField });
            break;
        }
        case DataSet::RowStatus::Modified: {
            QStringList pairs;
            for (int field = 0; field < fieldCount; ++field) {
                const QVariant value = change.current.value(field);
                // Compared with the loaded value, so a field edited and then set back is not
                // written.
                if (!written(dataSet, field) || sameValue(value, change.original.value(field)))
                    continue;
                pairs.append(dataSet.fields().at(field).name + u'=' + valueText(field, value));
            }
            if (pairs.isEmpty())
                break; // nothing to write: a row changed back to what it was
            // The key comes from the original values: the condition must find the row as it is
            // stored, even if the key was edited.
            const QString condition = keyField + u'=' + QString::number(keyValue(change.original, keyIndex));
            rows.updates.append({ pairs.join(u','), condition, keyField });
            break;
        }
        case DataSet::RowStatus::Deleted:
            rows.deletes.append(keyField + u'=' + QString::number(keyValue(change.original, keyIndex)));
            break;
        }
    }
    return rows;
}

MasterDetailTable MasterDetailRows(
    const QString &table, const DataSet &dataSet, const QString &keyField, bool insertsOnly)
{
    const DetailTableChanges changes = CollectDeltaSql(dataSet, keyField);
    MasterDetailTable rows { table, {}, {}, {} };
    // With key field recid, an insert carries "recid=0" and an empty text. An update of id 7
    // carries its condition "recid=7" twice, with "recid=0" between them.
    for (const DetailInsert &row : changes.inserts)
        rows.inserts.append({ row.fields, row.values, row.keyField + u"=0"_s, QString(), row.keyField });
    if (insertsOnly)
        return rows;
    for (const DetailUpdate &row : changes.updates)
        rows.updates.append({ row.assignments, row.condition, row.keyField + u"=0"_s, row.condition });
    rows.deletes = changes.deletes;
    return rows;
}
