#pragma once

#include "Database.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

// The rows of a query, each as its values joined by "|".
QStringList rowLines(Database &db, const QString &query, const QVariantList &bindings = {});
// The rows of the queries as text, one line a row and an empty line after each query: equal texts mean that
// nothing the queries read has changed.
QString rowsText(Database &db, const QStringList &queries);
