#pragma once

#include "DataSet.h"

#include <QString>

class QTreeWidget;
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

// The operator holds the right (an administrator holds every right).
bool TreeHasRight(const QString &rightsCode);
// An information box captioned "提示" over `parent`.
void TreeInfoBox(QWidget *parent, const QString &text);
// The text with its single quotes doubled, for a literal of an SQL fragment.
QString TreeQuoteSql(const QString &text);
// Rows of a table through the server (page mode 0); false when the request failed. The rows go to
// Session().LastDataSet.
bool TreeQueryTable(const QString &table, const QString &fields, const QString &order, const QString &where);
// Reloads a category tree from the server; a failed load leaves the tree as it was.
void TreeLoadView(int mode, QTreeWidget *tree, const QString &table, const QString &keyField);
