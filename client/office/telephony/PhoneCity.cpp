/*
 * Finds the city of a phone number in a local SQLite file, trying area codes before mobile
 * prefixes. Each lookup opens its own named read-only connection and removes it afterwards.
 * Failures are logged, and the caller gets the same text as for an unknown number.
 */
#include "PhoneCity.h"

#include "core/LocalFiles.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

namespace {
Q_LOGGING_CATEGORY(phoneLog, "veltra.client")

// The first city of TelCode whose `column` equals one of the two values.
QString cityWhere(QSqlDatabase &db, const QString &column, const QString &first, const QString &second)
{
    QSqlQuery query(db);
    // A column name cannot be bound as a parameter, so it is joined into the text and must come
    // from the code; the values are bound.
    query.prepare(u"SELECT city FROM TelCode WHERE "_s + column + u" = ? OR "_s + column + u" = ? LIMIT 1"_s);
    query.addBindValue(first);
    query.addBindValue(second);
    if (!query.exec()) {
        qCWarning(phoneLog) << "phone.db:" << query.lastError().text();
        return {};
    }
    return query.next() ? query.value(0).toString() : QString();
}

QString lookUp(const QString &path, const QString &number)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"phonedb"_s);
    db.setDatabaseName(path);
    db.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
    if (!db.open()) {
        qCWarning(phoneLog) << "phone.db:" << db.lastError().text();
        return {};
    }
    QString city = cityWhere(db, u"code"_s, number.left(3), number.left(4));
    if (city.isEmpty())
        city = cityWhere(db, u"num"_s, number.left(7), number.mid(1, 7));
    db.close();
    return city;
}
} // namespace

QString phoneDbPath()
{
    return LocalFiles::shippedFilePath(u"phone.db"_s);
}

QString LookupPhoneCity(const QString &number)
{
    const QString path = phoneDbPath();
    QString city;
    if (!number.isEmpty() && QFileInfo::exists(path)) {
        city = lookUp(path, number);
        // Done after lookUp has returned, because Qt wants no database or query object alive when
        // a connection is removed.
        QSqlDatabase::removeDatabase(u"phonedb"_s);
    }
    return city.isEmpty() ? u"未知"_s : city;
}
