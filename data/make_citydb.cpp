// Writes city.db, the address picker's divisions (table District: id, name, level, upid), from a list of
// "code<TAB>name" lines whose code length gives the level: 2 digits province, 4 city, 6 county or district,
// 9 township; a division's parent is its code without its last level.

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include <cstdio>

namespace {
// Returns 1 to 4, or 0 for a length that fits no level; main takes 0 as the sign to reject the
// line.
int levelOf(qsizetype codeLength)
{
    switch (codeLength) {
    case 2:
        return 1;
    case 4:
        return 2;
    case 6:
        return 3;
    case 9:
        return 4;
    default:
        return 0;
    }
}

// Returns 1 so that a caller can pass the result on directly as the exit status.
int fail(const QString &text)
{
    std::fprintf(stderr, "make_citydb: %s\n", qPrintable(text));
    return 1;
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return fail(QStringLiteral("usage: make_citydb divisions.tsv city.db"));
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly | QIODevice::Text))
        return fail(source.errorString());
    const QString target = QString::fromLocal8Bit(argv[2]);
    const QString partial = target + QStringLiteral(".part");
    // A file left by an earlier failed run would already hold the table, and CREATE TABLE would
    // fail.
    QFile::remove(partial);
    int result = 0;
    {
        // The connection and its query live in this block so that both are destroyed before
        // removeDatabase, which needs a connection no longer in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("citydb"));
        db.setDatabaseName(partial);
        if (!db.open())
            return fail(db.lastError().text());
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("CREATE TABLE District (id INTEGER PRIMARY KEY, name TEXT NOT NULL, "
                                       "level INTEGER NOT NULL, upid INTEGER NOT NULL)"))
            || !query.exec(QStringLiteral("CREATE INDEX District_level_upid ON District (level, upid)")))
            return fail(query.lastError().text());
        // One transaction for all rows: without it SQLite would commit each INSERT separately,
        // which is far slower.
        db.transaction();
        query.prepare(QStringLiteral("INSERT INTO District (id, name, level, upid) VALUES (?, ?, ?, ?)"));
        QTextStream in(&source);
        int lineNumber = 0;
        while (!in.atEnd()) {
            const QString line = in.readLine();
            // Counted before the skip below, so that an error names the line's real position in
            // the file.
            ++lineNumber;
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            const QStringList parts = line.split(QLatin1Char('\t'));
            const int level = parts.size() == 2 ? levelOf(parts[0].size()) : 0;
            bool ok = false;
            const qlonglong id = parts.value(0).toLongLong(&ok);
            // The level is tested first: a non-zero one means there are exactly two parts, so
            // parts[1] exists.
            if (level == 0 || !ok || parts[1].isEmpty()) {
                result = fail(QStringLiteral("line %1 is no division").arg(lineNumber));
                break;
            }
            // Indexed by level. "110101001" has level 4, so its first 6 digits give the parent
            // 110101; "1101" has level 2 and parent 11.
            static constexpr int parentLength[] = { 0, 0, 2, 4, 6 };
            const qlonglong upid = level == 1 ? 0 : parts[0].left(parentLength[level]).toLongLong();
            query.addBindValue(id);
            query.addBindValue(parts[1]);
            query.addBindValue(level);
            query.addBindValue(upid);
            // A code listed twice violates the primary key and ends the run here.
            if (!query.exec()) {
                result = fail(query.lastError().text());
                break;
            }
        }
        // After a bad line the commit is skipped, and closing the connection discards the rows.
        if (result == 0 && !db.commit())
            result = fail(db.lastError().text());
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("citydb"));
    if (result != 0)
        return result;
    // QFile::rename does not overwrite, so the old file goes first, and only once the new one is
    // complete.
    QFile::remove(target);
    if (!QFile::rename(partial, target))
        return fail(QStringLiteral("cannot write ") + target);
    return 0;
}
