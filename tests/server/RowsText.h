#pragma once

#include "DataSet.h"
#include "Database.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

// The rows of a query, each as its values joined by "|".
QStringList rowLines(Database &db, const QString &query, const QVariantList &bindings = {});
// The rows of the queries as text, one line a row and an empty line after each query: equal texts mean that
// nothing the queries read has changed.
QString rowsText(Database &db, const QStringList &queries);
// A value as the tests compare it: an amount as its decimal text, anything else as its text.
QString cellText(const QVariant &value);
// The rows as "cell|cell|…" texts of the named fields (cellText), in the rows' order.
QStringList fieldLines(const DataSet &rows, const QStringList &fields);
