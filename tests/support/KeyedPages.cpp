/*
 * Reads one list in several ways through the translator and the database, turning each statement's
 * rows into one line of comma-joined keys, so that two readings compare as plain strings. The
 * lambda runs every list statement, while the count is run apart at the end.
 */
#include "KeyedPages.h"

#include "DataSet.h"

using namespace Qt::Literals::StringLiterals;

QString keyedPagesAndCount(Database &db, const SqlFragmentTranslator &list, const QString &view, const QString &key,
    const QString &condition, bool *keyed)
{
    bool read = false;
    QStringList result;
    const auto keys = [&](const RenderedSql &sql) {
        // Accumulates over all statements, so one match is enough.
        read = read || sql.text.contains(u"keyword0"_s);
        QStringList found;
        const DataSet rows = db.select(sql.text, sql.bindings, {}, sql.plan);
        for (int row = 0; row < rows.rowCount(); ++row)
            found.append(rows.value(row, 0).toString());
        return found.join(u',');
    };
    for (const QString &order : { key + u" desc"_s, key + u" asc"_s }) {
        result.append(keys(list.select(view, u"a."_s + key, condition, order)));
        for (const int offset : { 0, 2, 4 })
            result.append(keys(list.select(view, u"a."_s + key, condition, order, 2, offset)));
        QString bound;
        // With keys 9, 7, 5 descending, the pages read "9,7", "5" and an empty line, which is
        // recorded before the loop stops.
        for (int page = 0; page < 4; ++page) {
            PageSeek seek { key, false, std::nullopt };
            if (!bound.isEmpty())
                seek.boundKey = bound.toInt();
            const QString found = keys(list.page(view, u"a."_s + key, condition, order, 2, seek));
            result.append(found);
            if (found.isEmpty())
                break;
            bound = found.section(u',', -1);
        }
        // `bound` still holds the last key of the last non-empty page; without rows there is none
        // to seek from.
        if (!bound.isEmpty())
            result.append(keys(list.page(view, u"a."_s + key, condition, order, 2, { key, true, bound.toInt() })));
    }
    const RenderedSql count = list.count(view, condition);
    read = read || count.text.contains(u"keyword0"_s);
    result.append(db.scalar(count.text, count.bindings, count.plan).toString());
    if (keyed)
        *keyed = read;
    return result.join(u'\n');
}
