/*
 * Turns query results and data sets into plain lines that tests can compare, with cells joined by
 * a bar.
 */
#include "RowsText.h"

#include "Money.h"

QStringList rowLines(Database &db, const QString &query, const QVariantList &bindings)
{
    const DataSet rows = db.select(query, bindings);
    QStringList lines;
    for (int i = 0; i < rows.rowCount(); ++i) {
        QStringList values;
        // A null value becomes an empty text, so it looks the same as an empty string.
        for (const QVariant &value : rows.row(i))
            values.append(value.toString());
        lines.append(values.join(u'|'));
    }
    return lines;
}

QString rowsText(Database &db, const QStringList &queries)
{
    QStringList lines;
    // The empty entry marks the end of each query, even one without rows, so rows cannot seem to
    // move between queries.
    for (const QString &query : queries)
        lines << rowLines(db, query) << QString();
    return lines.join(u'\n');
}

QString cellText(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>().toString();
    return value.toString();
}

QStringList fieldLines(const DataSet &rows, const QStringList &fields)
{
    QStringList texts;
    for (int row = 0; row < rows.rowCount(); ++row) {
        QStringList cells;
        for (const QString &field : fields)
            cells << cellText(rows.value(row, field));
        texts << cells.join(u'|');
    }
    return texts;
}
