#include "GlyphAux.h"

#include <QFile>
#include <QHeaderView>
#include <QSaveFile>
#include <QTableView>
#include <QTreeView>
#include <QTreeWidget>

using namespace Qt::Literals::StringLiterals;

namespace GlyphAux {
QString noCategoryLabel()
{
    return u"全部"_s;
}

int nodeKey(const QTreeWidgetItem *node)
{
    return node ? node->data(0, KeyRole).toInt() : 0;
}

QString nodeName(const QTreeWidgetItem *node)
{
    return node ? node->data(0, NameRole).toString() : QString();
}

QString nodeCode(const QTreeWidgetItem *node)
{
    return node ? node->data(0, CodeRole).toString() : QString();
}
}

void GetTreeCode(const DataSet &rows, int mode, QTreeWidget *tree, const QString &keyField)
{
    using namespace GlyphAux;
    if (!tree)
        return;
    // Rows without the columns of a category table leave the tree as it was.
    const int key = rows.fieldIndex(keyField);
    const int name = rows.fieldIndex(u"name"_s);
    const int code = rows.fieldIndex(u"tablecode"_s);
    const int level = rows.fieldIndex(u"levelcode"_s);
    if (key < 0 || name < 0 || level < 0)
        return;
    tree->clear();
    QTreeWidgetItem *all = nullptr;
    if (mode == 1) {
        all = new QTreeWidgetItem(tree, QStringList { noCategoryLabel() });
        all->setData(0, KeyRole, 0);
        all->setData(0, NameRole, QString());
    }
    // The chain of open ancestors: each row's level code is compared with the deepest first.
    QList<QTreeWidgetItem *> chain;
    for (int row = 0; row < rows.rowCount(); ++row) {
        const QString levelCode = rows.value(row, level).toString();
        while (!chain.isEmpty()) {
            const QString parentLevel = chain.last()->data(0, LevelRole).toString();
            if (levelCode.size() > parentLevel.size() && levelCode.startsWith(parentLevel))
                break;
            chain.removeLast();
        }
        const QString label = rows.value(row, name).toString();
        QTreeWidgetItem *parent = chain.isEmpty() ? all : chain.last();
        auto *node = parent ? new QTreeWidgetItem(parent, QStringList { label })
                            : new QTreeWidgetItem(tree, QStringList { label });
        node->setData(0, KeyRole, rows.value(row, key).toInt());
        node->setData(0, NameRole, label);
        node->setData(0, CodeRole, code < 0 ? QString() : rows.value(row, code).toString());
        node->setData(0, LevelRole, levelCode);
        if (!levelCode.isEmpty())
            chain.append(node);
    }
}

namespace {
QString csvField(const QString &text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    return u'"' + quoted.replace(u"\""_s, u"\"\""_s) + u'"';
}

bool columnHidden(const QAbstractItemView *list, int column)
{
    if (const auto *tree = qobject_cast<const QTreeView *>(list))
        return tree->isColumnHidden(column);
    if (const auto *table = qobject_cast<const QTableView *>(list))
        return table->isColumnHidden(column);
    return false;
}

// The rows below a parent, depth first, as the list shows them.
void appendRows(const QAbstractItemModel *model, const QModelIndex &parent, const QList<int> &columns, QString &csv)
{
    for (int row = 0; row < model->rowCount(parent); ++row) {
        QStringList cells;
        for (int column : columns)
            cells.append(csvField(model->index(row, column, parent).data().toString()));
        csv += cells.join(u',') + u"\r\n"_s;
        appendRows(model, model->index(row, 0, parent), columns, csv);
    }
}
}

bool ListView2Data1(const QAbstractItemView *list, const QString &path)
{
    const QAbstractItemModel *model = list ? list->model() : nullptr;
    if (!model || path.isEmpty())
        return false;
    QList<int> columns;
    QStringList titles;
    for (int column = 0; column < model->columnCount(); ++column) {
        if (columnHidden(list, column))
            continue;
        columns.append(column);
        titles.append(csvField(model->headerData(column, Qt::Horizontal).toString()));
    }
    QString csv = titles.join(u',') + u"\r\n"_s;
    appendRows(model, QModelIndex(), columns, csv);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("\xEF\xBB\xBF"); // a byte-order mark, so that spreadsheet programs read the text as UTF-8
    file.write(csv.toUtf8());
    return file.commit();
}
