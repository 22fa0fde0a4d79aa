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
    QString messagePath; // where the right sits in the rights-group editor
};

// The category table of that name; an unknown table has no rights codes and so is only open to administrators.
Table find(const QString &tableName);

// The refusal text of a command guarded by a right that the operator lacks; `word` is the right's word (新增,
// 修改, 删除).
QString refusalText(const Table &table, const QString &word);
}
