#include "RowsText.h"

QStringList rowLines(Database &db, const QString &query, const QVariantList &bindings)
{
    const DataSet rows = db.select(query, bindings);
    QStringList lines;
    for (int i = 0; i < rows.rowCount(); ++i) {
        QStringList values;
        for (const QVariant &value : rows.row(i))
            values.append(value.toString());
        lines.append(values.join(u'|'));
    }
    return lines;
}

QString rowsText(Database &db, const QStringList &queries)
{
    QStringList lines;
    for (const QString &query : queries)
        lines << rowLines(db, query) << QString();
    return lines.join(u'\n');
}
