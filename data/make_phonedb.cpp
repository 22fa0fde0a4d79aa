// Writes phone.db, the incoming-call desk's city of a number (table TelCode: code an area code, num a seven-digit
// mobile number prefix, city), or adds prefixes to one.
//
//   make_phonedb phone.db areacodes.tsv [prefixes ...]   a new phone.db from these files
//   make_phonedb --import phone.db prefixes ...          adds the rows of these files to an existing phone.db
//
// A file holds one row a line, "number<TAB>city" or "number,city" (a CSV file; a first line "num,city" or
// "code,city" is a header and skipped); lines starting with # are comments. A number starting with 0 is an area
// code, one of seven digits starting with 1 a mobile prefix. An imported row replaces the row of the same number.

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

namespace {
int fail(const QString &text)
{
    std::fprintf(stderr, "make_phonedb: %s\n", qPrintable(text));
    return 1;
}

// Adds the rows of one file; an empty text when every line was a row, else what was wrong.
QString addRows(QSqlDatabase &db, const QString &path)
{
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly | QIODevice::Text))
        return path + QStringLiteral(": ") + source.errorString();
    static const QRegularExpression areaCode(QStringLiteral("^0[0-9]{2,3}$"));
    static const QRegularExpression mobilePrefix(QStringLiteral("^1[0-9]{6}$"));
    QSqlQuery removeCode(db);
    removeCode.prepare(QStringLiteral("DELETE FROM TelCode WHERE code = ?"));
    QSqlQuery removeNum(db);
    removeNum.prepare(QStringLiteral("DELETE FROM TelCode WHERE num = ?"));
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO TelCode (code, num, city) VALUES (?, ?, ?)"));
    QTextStream in(&source);
    int lineNumber = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        ++lineNumber;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        QStringList parts = line.split(line.contains(QLatin1Char('\t')) ? QLatin1Char('\t') : QLatin1Char(','));
        for (QString &part : parts)
            part = part.trimmed().remove(QLatin1Char('"'));
        if (lineNumber == 1 && (parts.value(0) == QLatin1String("num") || parts.value(0) == QLatin1String("code")))
            continue;
        const QString number = parts.value(0);
        const bool isCode = areaCode.match(number).hasMatch();
        if (parts.size() != 2 || parts[1].isEmpty() || (!isCode && !mobilePrefix.match(number).hasMatch()))
            return QStringLiteral("%1 line %2 is no number and city").arg(path).arg(lineNumber);
        QSqlQuery &remove = isCode ? removeCode : removeNum;
        remove.addBindValue(number);
        insert.addBindValue(isCode ? number : QString());
        insert.addBindValue(isCode ? QString() : number);
        insert.addBindValue(parts[1]);
        if (!remove.exec() || !insert.exec())
            return insert.lastError().text();
    }
    return {};
}

int writeRows(const QString &target, const QStringList &files, bool create)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("phonedb"));
    db.setDatabaseName(target);
    if (!db.open())
        return fail(db.lastError().text());
    QSqlQuery query(db);
    if (create
        && (!query.exec(QStringLiteral("CREATE TABLE TelCode (code TEXT, num TEXT, city TEXT NOT NULL)"))
            || !query.exec(QStringLiteral("CREATE INDEX TelCode_code ON TelCode (code)"))
            || !query.exec(QStringLiteral("CREATE INDEX TelCode_num ON TelCode (num)"))))
        return fail(query.lastError().text());
    db.transaction();
    for (const QString &file : files) {
        const QString error = addRows(db, file);
        if (!error.isEmpty()) {
            db.rollback();
            return fail(error);
        }
    }
    if (!db.commit())
        return fail(db.lastError().text());
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    const bool import = !arguments.isEmpty() && arguments.constFirst() == QLatin1String("--import");
    if (import)
        arguments.removeFirst();
    if (arguments.size() < 2)
        return fail(QStringLiteral(
            "usage: make_phonedb phone.db areacodes.tsv [prefixes ...] | make_phonedb --import phone.db prefixes ..."));
    const QString target = arguments.takeFirst();
    if (import) {
        if (!QFile::exists(target))
            return fail(target + QStringLiteral(" does not exist"));
        const int result = writeRows(target, arguments, false);
        QSqlDatabase::removeDatabase(QStringLiteral("phonedb"));
        return result;
    }
    // A new file is written beside and renamed over the old one only when it is whole.
    const QString partial = target + QStringLiteral(".part");
    QFile::remove(partial);
    const int result = writeRows(partial, arguments, true);
    QSqlDatabase::removeDatabase(QStringLiteral("phonedb"));
    if (result != 0)
        return result;
    QFile::remove(target);
    if (!QFile::rename(partial, target))
        return fail(QStringLiteral("cannot write ") + target);
    return 0;
}
