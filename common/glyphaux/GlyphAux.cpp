#include "GlyphAux.h"

#include <QFile>
#include <QHeaderView>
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
    tree->clear();
    if (mode == 1) {
        auto *none = new QTreeWidgetItem(tree, QStringList { noCategoryLabel() });
        none->setData(0, KeyRole, 0);
        none->setData(0, NameRole, QString());
    }
    const int key = rows.fieldIndex(keyField);
    const int name = rows.fieldIndex(u"name"_s);
    const int code = rows.fieldIndex(u"tablecode"_s);
    const int level = rows.fieldIndex(u"levelcode"_s);
    if (key < 0 || name < 0 || level < 0)
        return;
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
        auto *node = chain.isEmpty() ? new QTreeWidgetItem(tree, QStringList { label })
                                     : new QTreeWidgetItem(chain.last(), QStringList { label });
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
}

bool ListView2Data1(const QTreeWidget *list, const QString &path)
{
    if (!list)
        return false;
    QList<int> columns;
    for (int column = 0; column < list->columnCount(); ++column) {
        if (!list->isColumnHidden(column))
            columns.append(column);
    }
    QStringList lines;
    QStringList header;
    for (int column : columns)
        header << csvField(list->headerItem()->text(column));
    lines << header.join(u',');
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        QStringList fields;
        for (int column : columns)
            fields << csvField(list->topLevelItem(row)->text(column));
        lines << fields.join(u',');
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + lines.join(u"\r\n"_s).toUtf8() + QByteArray("\r\n");
    return file.write(bytes) == bytes.size();
}
