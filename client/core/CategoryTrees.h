#pragma once

#include "DataSet.h"

#include <QString>

class QWidget;

// The category tables that the tree editor and its node editors keep, with the rights that guard them, and the
// few shared requests these windows make.
namespace CategoryTreeTables {
struct Table
{
    QString name;
    QString keyField;
    QString caption;
    QString addRight;
    QString editRight;
    QString deleteRight;
};

// The category table of that name; an unknown table has no rights codes and so is only open to administrators.
Table find(const QString &tableName);
}
