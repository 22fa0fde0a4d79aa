/*
 * Reaches beneath Qt's SQL classes to the raw SQLite connection or statement and calls the C API
 * on it. Without a native connection, install() skips the collation and the key function, while
 * execScript() throws. The two callbacks pass SQLite's UTF-8 bytes to Pinyin, one to compare them
 * and one to build a key.
 */
#include "SqliteExtensions.h"

#include "Database.h"
#include "Pinyin.h"
#include "SqlFragmentFunctions.h"
#include "TextOrder.h"

#include <QSqlDriver>
#include <QSqlResult>

#include <sqlite3.h>

namespace {
int comparePinyin(void *, int lengthA, const void *a, int lengthB, const void *b)
{
    return Pinyin::compareUtf8(
        QByteArrayView(static_cast<const char *>(a), lengthA), QByteArrayView(static_cast<const char *>(b), lengthB));
}

void pinyinSortKey(sqlite3_context *context, int, sqlite3_value **arguments)
{
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // The text is fetched before its length: this call may convert the value to UTF-8, and the
    // byte count must be that of the converted form.
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(arguments[0]));
    const QByteArray key = Pinyin::sortKeyUtf8(QByteArrayView(text, sqlite3_value_bytes(arguments[0])));
    // SQLITE_TRANSIENT makes SQLite copy the key, whose buffer ends with this function.
    sqlite3_result_blob(context, key.constData(), int(key.size()), SQLITE_TRANSIENT);
}
}

sqlite3 *SqliteExtensions::nativeHandle(const QSqlDatabase &db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // The type name is checked first because the cast below reads the variant's storage as a
    // pointer to the handle.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.data());
}

QByteArray SqliteExtensions::declaredType(const QSqlQuery &query, int column)
{
    const QVariant handle = query.result() ? query.result()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return {};
    sqlite3_stmt *statement = *static_cast<sqlite3_stmt *const *>(handle.data());
    if (!statement)
        return {};
    // A computed column yields a null pointer here, which becomes an empty array.
    return QByteArray(sqlite3_column_decltype(statement, column));
}

void SqliteExtensions::install(QSqlDatabase &db)
{
    if (sqlite3 *handle = nativeHandle(db)) {
        sqlite3_create_collation(handle, "PINYIN", SQLITE_UTF8, nullptr, comparePinyin);
        sqlite3_create_function_v2(handle, TextOrder::sortKeyFunction().toLatin1().constData(), 1,
            SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, pinyinSortKey, nullptr, nullptr, nullptr);
    }
    SqlFragmentFunctions::installSqlite(db);
}

void SqliteExtensions::execScript(const QSqlDatabase &db, const QString &script)
{
    sqlite3 *handle = nativeHandle(db);
    if (!handle)
        throw DatabaseError(QStringLiteral("数据库未连接"), DatabaseError::Kind::Connection);
    char *error = nullptr;
    const QByteArray utf8 = script.toUtf8();
    // Statements run in order, so those before a failing one keep their effect unless a
    // transaction encloses them.
    if (sqlite3_exec(handle, utf8.constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error ? error : "SQLite error");
        sqlite3_free(error);
        throw DatabaseError(message);
    }
}
