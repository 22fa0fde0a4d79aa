#pragma once

#include <QString>

class DataSet;

// Appends the pending changes of a detail data set to the session's change-row lists as SQL pieces and sets the
// three row counters to this data set's counts:
// - an inserted row: field names joined by ",", values joined by ",", key + "=0", "", key;
// - a changed row: name=value pairs of the fields whose value differs from the loaded one (a cleared value as
//   name=null) joined by ",", key + "=" + id, key + "=0", key + "=" + id; no row when nothing differs;
// - a deleted row: key + "=" + id.
// The first field (the detail key) and fields whose name contains "by_" are never written, nor are null values of
// an inserted row. Texts are quoted with their quotes doubled, date-times written 'yyyy-mm-dd hh:mm:ss',
// booleans as 1 or 0. Throws MessageError when the key field is missing.
void CollectDeltaSql(const DataSet &dataSet, const QString &keyField);

// The value of one field as a detail change row writes it.
QString DeltaValueText(const DataSet &dataSet, int field, const QVariant &value);
