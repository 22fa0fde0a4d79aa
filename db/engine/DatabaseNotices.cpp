/*
 * Keeps two tables behind one mutex: the channels by native connection, and the counts by database
 * and channel. listen() fills the first, take() drains libpq's queue of a connection into the
 * second, and count() runs take() before it reads. A connection must be forgotten when it closes,
 * since a later one at the same address would pass for one that listens already.
 */
#include "DatabaseNotices.h"

#include "PostgresHandle.h"

#include <QHash>
#include <QMutex>
#include <QSqlDriver>
#include <QStringList>

namespace {
struct Notices
{
    QMutex mutex;
    QHash<pg_conn *, QStringList> channels; // what each open connection listens on
    QHash<QString, quint64> counts; // per database and channel: a few per account set

    static QString key(const ConnectionSettings &settings, const QString &channel)
    {
        return settings.describe() + u'\n' + channel;
    }
};

Notices &notices()
{
    static Notices instance;
    return instance;
}

pg_conn *nativeConnection(Database &db)
{
    if (db.dialect() != SqlDialect::PostgreSQL)
        return nullptr;
    const QSqlDatabase handle = db.handle();
    if (!handle.isOpen() || !handle.driver())
        return nullptr;
    const QVariant native = handle.driver()->handle();
    // The variant stores the pointer itself, so data() is the address of a pointer; the type check
    // is what makes the cast below valid.
    if (native.metaType() != QMetaType::fromType<PGconn *>())
        return nullptr;
    return *static_cast<PGconn *const *>(native.data());
}
}

void DatabaseNotices::listen(Database &db, const QString &channel)
{
    pg_conn *connection = nativeConnection(db);
    if (!connection)
        return;
    {
        // Held for this block only, so other threads need not wait while the server runs LISTEN.
        const QMutexLocker locker(&notices().mutex);
        if (notices().channels.value(connection).contains(channel))
            return;
    }
    // A channel is an identifier: quoted, with inner quotes doubled.
    db.exec(QStringLiteral("LISTEN \"%1\"").arg(QString(channel).replace(u'"', QStringLiteral("\"\""))));
    const QMutexLocker locker(&notices().mutex);
    notices().channels[connection].append(channel);
    ++notices().counts[Notices::key(db.settings(), channel)];
}

quint64 DatabaseNotices::count(Database &db, const QString &channel)
{
    take(nativeConnection(db), db.settings());
    const QMutexLocker locker(&notices().mutex);
    return notices().counts.value(Notices::key(db.settings(), channel));
}

void DatabaseNotices::take(pg_conn *connection, const ConnectionSettings &settings)
{
    if (!connection)
        return;
    QStringList channels;
    {
        const QMutexLocker locker(&notices().mutex);
        // A copy, so the socket is read without the lock. A connection that listens on nothing
        // ends here.
        channels = notices().channels.value(connection);
    }
    if (channels.isEmpty())
        return;
    // Reads what the server has sent so far without waiting; the driver has read every result already.
    PQconsumeInput(connection);
    while (PGnotify *notice = PQnotifies(connection)) {
        // Copied before PQfreemem, which frees the memory relname points into.
        const QString channel = QString::fromUtf8(notice->relname);
        PQfreemem(notice);
        // The queue is emptied whatever the channel, but only channels registered by listen() move
        // a count.
        if (channels.contains(channel)) {
            const QMutexLocker locker(&notices().mutex);
            ++notices().counts[Notices::key(settings, channel)];
        }
    }
}

void DatabaseNotices::forget(pg_conn *connection)
{
    if (!connection)
        return;
    const QMutexLocker locker(&notices().mutex);
    // The counts stay: they belong to the database, and other connections go on reading them.
    notices().channels.remove(connection);
}
