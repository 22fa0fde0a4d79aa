#include "SqlFragmentFunctions.h"

#include "SqliteExtensions.h"

#include <QList>
#include <QSqlDriver>

#include <sqlite3.h>

#include <memory>

namespace {
QList<uint> folded(const QString &text)
{
    return text.normalized(QString::NormalizationForm_KC).toCaseFolded().toUcs4();
}

// "%" any run of characters, "_" one character, no escape character (as SQL Server without ESCAPE).
bool matchFolded(const QList<uint> &value, const QList<uint> &pattern)
{
    qsizetype v = 0;
    qsizetype p = 0;
    qsizetype starPattern = -1;
    qsizetype starValue = 0;
    while (v < value.size()) {
        if (p < pattern.size() && pattern[p] != u'%' && (pattern[p] == u'_' || pattern[p] == value[v])) {
            ++v;
            ++p;
        } else if (p < pattern.size() && pattern[p] == u'%') {
            starPattern = p++;
            starValue = v;
        } else if (starPattern >= 0) {
            p = starPattern + 1;
            v = ++starValue;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'%')
        ++p;
    return p == pattern.size();
}

QString argumentText(sqlite3_value *value)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    return QString::fromUtf8(text, sqlite3_value_bytes(value));
}

void deletePattern(void *pattern)
{
    delete static_cast<QList<uint> *>(pattern);
}

void ilike(sqlite3_context *context, int, sqlite3_value **arguments)
{
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL || sqlite3_value_type(arguments[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // The pattern is usually one bound value for the whole statement: fold it once.
    auto *pattern = static_cast<QList<uint> *>(sqlite3_get_auxdata(context, 1));
    if (!pattern) {
        auto owned = std::make_unique<QList<uint>>(folded(argumentText(arguments[1])));
        pattern = owned.get();
        sqlite3_set_auxdata(context, 1, owned.release(), deletePattern);
        // SQLite may drop the cache at once (and has then deleted it): fold again for this row.
        if (sqlite3_get_auxdata(context, 1) != pattern) {
            sqlite3_result_int(
                context, matchFolded(folded(argumentText(arguments[0])), folded(argumentText(arguments[1]))));
            return;
        }
    }
    sqlite3_result_int(context, matchFolded(folded(argumentText(arguments[0])), *pattern));
}
} // namespace

bool SqlFragmentFunctions::likeMatches(const QString &value, const QString &pattern)
{
    return matchFolded(folded(value), folded(pattern));
}

bool SqlFragmentFunctions::installSqlite(const QSqlDatabase &db)
{
    sqlite3 *connection = SqliteExtensions::nativeHandle(db);
    if (!connection)
        return false;
    return sqlite3_create_function_v2(
               connection, "ilike", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, ilike, nullptr, nullptr, nullptr)
        == SQLITE_OK;
}
