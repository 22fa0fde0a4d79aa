#pragma once

#include "WireRequests.h"
#include "WireRowRequests.h"

#include <QString>

class DataSet;

// The pending changes of a detail data set as the rows of one detail table of a save:
// - an inserted row: its field names and its values, each joined by ",";
// - a changed row: name=value pairs of the fields whose value differs from the loaded one (a cleared value as
//   name=null) joined by ",", and its condition key + "=" + id; no row when nothing differs;
// - a deleted row: its condition key + "=" + id.
// The first field (the detail key) and fields whose name contains "by_" are never written, nor are null values of
// an inserted row. Texts are quoted with their quotes doubled, date-times written 'yyyy-mm-dd hh:mm:ss',
// booleans as 1 or 0. Throws MessageError when the key field is missing.
DetailTableChanges CollectDeltaSql(const DataSet &dataSet, const QString &keyField);

// The value of one field as a detail change row writes it.
QString DeltaValueText(const DataSet &dataSet, int field, const QVariant &value);

// A detail table's pending changes as a master-detail save sends them (CollectDeltaSql of its rows); a new master
// (`insertsOnly`) sends only the added rows. Throws MessageError as CollectDeltaSql does.
MasterDetailTable MasterDetailRows(
    const QString &table, const DataSet &dataSet, const QString &keyField, bool insertsOnly);
