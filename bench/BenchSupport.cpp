/*
 * Gets a database ready for timing and reports what was timed. A large fill goes in an order the
 * later steps rely on: the triggers, postings tables and indexes are dropped, the rows are
 * inserted, the schema is made whole again, kept columns are refilled, and the log is settled so
 * that its writing does not fall into the measurements. The dialect of the set decides the SQL at
 * each of these steps. The rest pins threads to processors and measures statements directly in the
 * database, with results going out through the one logging category.
 */
#include "BenchSupport.h"

#include "AccountSchema.h"
#include "Database.h"
#include "LineSearches.h"
#include "Money.h"
#include "ServerFixture.h"
#include "SqlFragmentTranslator.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <sched.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

Q_LOGGING_CATEGORY(lcBench, "veltra.bench")

void report(const QString &line)
{
    qCInfo(lcBench).noquote() << line;
}

bool startServer(ServerProcess &server)
{
    QString reason;
    if (!TestBackend::available(&reason)) {
        qCCritical(lcBench).noquote() << reason;
        return false;
    }
    QString error;
    if (!server.start(ServerProcess::defaultProgram(), &error)) {
        qCCritical(lcBench).noquote() << u"server: "_s + error;
        return false;
    }
    return true;
}

QString amountLiteral(const Database &set, int whole)
{
    // The widening to qint64 comes before the product: at 10,000 units to one, a whole amount of
    // 214,749 already passes the range of a 32-bit int. An amount of 12 becomes "120000" on SQLite
    // and stays "12" on PostgreSQL.
    return set.dialect() == SqlDialect::SQLite ? QString::number(qint64(whole) * Money::scale) : QString::number(whole);
}

double percentileOf(QList<double> values, int percent)
{
    std::sort(values.begin(), values.end());
    // The index is cut down to a whole number and capped at the last value: of 5 values, 50
    // percent takes index 2, the middle one, and 100 percent gives index 5, capped to 4. Of 4
    // values, 50 percent takes index 2, the upper of the middle two.
    return values.isEmpty() ? 0.0 : values.at(std::min(values.size() - 1, values.size() * percent / 100));
}

void fillStoreAndGoods(Database &set, int store, int firstGoods, int count)
{
    set.exec(u"INSERT INTO aa_store (storeid, name, typeflag1, typeflag2) VALUES (?, '压测仓', 0, 0)"_s, { store });
    // The goods go in as one statement, so `count` must be at least 1 for VALUES to have a row.
    // With firstGoods 100 and count 2 the rows are 100 and 101, with codes S100 and S101.
    QStringList rows;
    for (int g = 0; g < count; ++g)
        rows << u"(%1, 'S%1', '压测产品%1')"_s.arg(firstGoods + g);
    set.exec(u"INSERT INTO aa_goods (goodsid, tablecode, name) VALUES "_s + rows.join(u", "_s));
}

void settleLog(Database &set)
{
    if (set.dialect() == SqlDialect::PostgreSQL) {
        set.exec(u"CHECKPOINT"_s);
        return;
    }
    // A checkpoint under way elsewhere answers "busy" at once: try again until the log is copied and emptied.
    for (int attempt = 0; attempt < 600; ++attempt) {
        const DataSet done = set.select(u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
        // SQLite answers one row: a busy flag, then the pages left in the log. The log count is 0
        // once the log is truncated and -1 when the database keeps no write-ahead log, so `<= 0`
        // ends the wait in both cases.
        if (done.rowCount() == 1 && done.value(0, 0).toInt() == 0 && done.value(0, 1).toInt() <= 0)
            return;
        // 600 attempts with 50 ms between them wait about 30 s in all; after that the bench goes
        // on with a line on the console.
        QThread::msleep(50);
    }
    report(u"the write-ahead log was not emptied"_s);
}

void timedExec(Database &set, const char *what, const QString &sql, const QVariantList &bindings)
{
    QElapsedTimer timer;
    timer.start();
    set.exec(sql, bindings);
    report(u"  %1: %2 s"_s.arg(QString::fromUtf8(what)).arg(timer.elapsed() / 1000.0, 0, 'f', 1));
}

namespace {
// Drops every object of `kind` (TRIGGER, TABLE, INDEX) the first column of `names` names, on `table` where given.
void dropEach(Database &set, const char *kind, const DataSet &names, const QString &table = QString())
{
    for (int row = 0; row < names.rowCount(); ++row) {
        // DROP takes no bound values, so the names are written into the text as they are, without
        // quotes. PostgreSQL wants the table with a trigger ("DROP TRIGGER t ON aa_goods"), SQLite
        // does not, hence the optional `table`.
        set.exec(u"DROP %1 %2%3"_s.arg(
            QLatin1String(kind), names.value(row, 0).toString(), table.isEmpty() ? QString() : u" ON "_s + table));
    }
}
} // namespace

void dropRowUpkeep(Database &set, const QStringList &tables)
{
    const bool postgres = set.dialect() == SqlDialect::PostgreSQL;
    for (const QString &table : tables) {
        // In LIKE an underscore matches any character, so those of the name are escaped with '!'.
        // For aa_goods this gives "aa!_goods!_%!_", and with "postings" added it matches
        // aa_goods_name_postings but not aaxgoods_name_postings. The copy is there because
        // replace() changes the string it is called on.
        const QString postings = QString(table).replace(u'_', u"!_"_s) + u"!_%!_"_s;
        if (postgres) {
            // In tgtype, bit 1 marks a row trigger and bit 2 one that runs before the write. A row
            // trigger after INSERT is 1 + 4 = 5 and is dropped; one before INSERT is 7 and stays,
            // as do the internal triggers behind foreign keys. These triggers must go along with
            // the postings tables, or the fill would write to tables that are gone.
            dropEach(set, "TRIGGER",
                set.select(u"SELECT tgname FROM pg_trigger WHERE tgrelid = CAST(? AS regclass) AND NOT tgisinternal "
                           "AND (tgtype & 1) = 1 AND (tgtype & 2) = 0"_s,
                    { table }),
                table);
            dropEach(set, "TABLE",
                set.select(u"SELECT tablename FROM pg_tables WHERE schemaname = current_schema() "
                           "AND tablename LIKE ? ESCAPE '!'"_s,
                    { postings + u"postings"_s }));
            // PostgreSQL refuses DROP INDEX for an index that backs a constraint, so those are
            // filtered out. quote_ident() keeps the cast to regclass from folding the case of an
            // index name.
            dropEach(set, "INDEX",
                set.select(u"SELECT i.indexname FROM pg_indexes i WHERE i.schemaname = current_schema() AND "
                           "i.tablename = ? AND NOT EXISTS (SELECT 1 FROM pg_constraint c WHERE c.conindid = "
                           "CAST(quote_ident(i.indexname) AS regclass))"_s,
                    { table }));
        } else {
            // sqlite_master has no column for the kind of a trigger, so they are picked by name:
            // `<table>_<something>_grams_<something>`. Triggers of the table with other names stay
            // and run during the fill.
            dropEach(set, "TRIGGER",
                set.select(u"SELECT name FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ? "
                           "AND name LIKE ? ESCAPE '!'"_s,
                    { table, postings + u"grams!_%"_s }));
            dropEach(set, "TABLE",
                set.select(u"SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE ? ESCAPE '!'"_s,
                    { postings + u"grams"_s }));
            // Those an index declaration made (SQLite's own, of the keys and unique columns, hold no text).
            dropEach(set, "INDEX",
                set.select(
                    u"SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL"_s,
                    { table }));
        }
    }
}

void remakeRowUpkeep(Database &set)
{
    // Memory for building the indexes in bulk; SQLite reads a negative cache_size as KiB, so this
    // is about 1 GB. Both settings belong to the connection and outlast this call, so later
    // statements on `set` run with them too.
    set.exec(set.dialect() == SqlDialect::PostgreSQL ? u"SET maintenance_work_mem = '1GB'"_s
                                                     : u"PRAGMA cache_size = -1000000"_s);
    QElapsedTimer remade;
    remade.start();
    AccountSchema::evolve(set);
    report(u"  indexes, triggers and postings made again: %1 s"_s.arg(remade.elapsed() / 1000.0, 0, 'f', 1));
}

void dropKeptUpkeep(Database &set, const QStringList &tables)
{
    dropRowUpkeep(set, tables);
    // On SQLite the work ends here, with the same effect as dropRowUpkeep().
    if (set.dialect() != SqlDialect::PostgreSQL)
        return;
    for (const QString &table : tables) {
        // The counterpart of the query in dropRowUpkeep(): bit 1 is now clear, so this finds
        // statement triggers that run after the write, such as 4 for one after INSERT.
        dropEach(set, "TRIGGER",
            set.select(u"SELECT tgname FROM pg_trigger WHERE tgrelid = CAST(? AS regclass) AND NOT tgisinternal "
                       "AND (tgtype & 1) = 0 AND (tgtype & 2) = 0"_s,
                { table }),
            table);
    }
    const SchemaDeclaration::Schema &schema = AccountSchema::declaration();
    // A kept table goes because of the table it is derived from, not because of its own name: the
    // list holds the sources. Either pointer may be null, so each is tested before its name is
    // read. IF EXISTS lets a set without the table pass.
    for (const SchemaDeclaration::Table &kept : schema.tables) {
        if ((kept.totalsOf && tables.contains(QLatin1String(kept.totalsOf->source)))
            || (kept.keptOf && tables.contains(QLatin1String(kept.keptOf))))
            set.exec(u"DROP TABLE IF EXISTS "_s + QLatin1String(kept.name));
    }
    for (const SchemaDeclaration::View &view : schema.views) {
        // A count over lines depends on both the lines and their heads, so filling either table is
        // enough to make it stale.
        if (!view.linesKept
            || (!tables.contains(QLatin1String(view.linesKept->lines))
                && !tables.contains(QLatin1String(view.linesKept->heads))))
            continue;
        // The table of line counts is shared between views, so just the rows of this view's counts
        // are deleted and the table itself stays.
        for (const SchemaDeclaration::KeptLineCount &count : view.linesKept->counts)
            set.exec(u"DELETE FROM %1 WHERE countname = ?"_s.arg(lineCountTable()), { QLatin1String(count.name) });
    }
}

void refillKeptColumns(Database &set, const QString &table, const QStringList &columns)
{
    const SchemaDeclaration::Schema &schema = AccountSchema::declaration();
    const auto declared = std::find_if(schema.tables.begin(), schema.tables.end(),
        [&](const SchemaDeclaration::Table &each) { return table == QLatin1String(each.name); });
    if (declared == schema.tables.end())
        qFatal("no table %s", qPrintable(table));
    // PostgreSQL reads each row's kept value by the indexes once it knows how many rows there are, of the table and
    // of those its values are counted from.
    if (set.dialect() == SqlDialect::PostgreSQL)
        set.exec(u"ANALYZE"_s);
    // A comparison that treats null as a value. With `<>`, a null on either side would make the
    // test null, and a row whose kept column is still empty after the fill would be skipped.
    const QString differs = set.dialect() == SqlDialect::PostgreSQL ? u"IS DISTINCT FROM"_s : u"IS NOT"_s;
    QStringList sets;
    QStringList tests;
    for (const QString &column : columns) {
        const auto found = std::find_if(declared->columns.begin(), declared->columns.end(),
            [&](const SchemaDeclaration::Column &each) { return column == QLatin1String(each.name); });
        // A column without a filling expression cannot be recomputed, so the process ends here,
        // before the UPDATE has touched a row.
        if (found == declared->columns.end() || !found->filledWith)
            qFatal("no filled column %s.%s", qPrintable(table), qPrintable(column));
        const QString filled = u'(' + QLatin1String(found->filledWith) + u')';
        sets << column + u" = "_s + filled;
        tests << u"%1 %2 %3"_s.arg(column, differs, filled);
    }
    // For columns a and b filled with x and y this reads "SET a = (x), b = (y) WHERE a IS NOT (x)
    // OR b IS NOT (y)", so `columns` must not be empty. The expressions read the row as it was
    // before the UPDATE: one that uses another of these columns sees its old value.
    timedExec(set, "kept columns filled",
        u"UPDATE %1 SET %2 WHERE %3"_s.arg(table, sets.join(u", "_s), tests.join(u" OR "_s)));
}

QList<int> processorList(const QString &text)
{
    QList<int> processors;
    // "6,8-10" gives 6, 8, 9 and 10. Empty parts are skipped, but one bad part ("5-4", "-3",
    // "4-5-6") discards the whole list, including the numbers already read.
    for (const QString &part : text.split(u',', Qt::SkipEmptyParts)) {
        const QStringList range = part.trimmed().split(u'-');
        bool firstOk = false;
        bool lastOk = false;
        const int first = range.value(0).toInt(&firstOk);
        const int last = range.size() == 2 ? range.value(1).toInt(&lastOk) : first;
        // lastOk stays false for a single number, so it counts just where there are two ends. The
        // upper bound keeps the numbers within what a cpu_set_t can hold.
        if (!firstOk || (range.size() == 2 && !lastOk) || range.size() > 2 || first < 0 || last < first
            || last >= CPU_SETSIZE)
            return {};
        for (int p = first; p <= last; ++p)
            processors.append(p);
    }
    return processors;
}

namespace {
// Expects numbers from 0 to CPU_SETSIZE - 1, as processorList() returns them. An empty list makes
// an empty set, which sched_setaffinity() refuses, so the pinning functions then answer false.
cpu_set_t cpuSet(const QList<int> &processors)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int p : processors)
        CPU_SET(p, &set);
    return set;
}
}

bool pinProcess(qint64 pid, const QList<int> &processors)
{
    const cpu_set_t set = cpuSet(processors);
    // A thread the process starts takes the processors of the thread that starts it.
    const QStringList threads = QDir(u"/proc/%1/task"_s.arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // No entries means there is no such process, or its threads cannot be listed.
    bool pinned = !threads.isEmpty();
    // The call stands before `&& pinned`, so the remaining threads are still pinned after one was
    // refused. A thread that ended since the listing also makes the answer false.
    for (const QString &thread : threads)
        pinned = sched_setaffinity(pid_t(thread.toLongLong()), sizeof set, &set) == 0 && pinned;
    return pinned;
}

bool pinThisThread(const QList<int> &processors)
{
    const cpu_set_t set = cpuSet(processors);
    return sched_setaffinity(0, sizeof set, &set) == 0;
}

void reportPlan(Database &set, const QString &what, RenderedSql statement)
{
    // Works on this call's own copy, as `statement` is passed by value; reportPageAndCount()
    // therefore resolves its two statements again for the timed runs.
    LineSearches::resolve(set, statement);
    QString text;
    qsizetype next = 0;
    for (const QChar c : std::as_const(statement.text)) {
        // Values replace the question marks in order: "storeid = ? AND name = ?" with 7 and a'b
        // becomes "storeid = 7 AND name = 'a''b'". A question mark after the last value is left as
        // it is.
        if (c != u'?' || next >= statement.bindings.size()) {
            text += c;
            continue;
        }
        const QVariant value = statement.bindings.at(next++);
        text += value.typeId() == QMetaType::QString ? u'\'' + value.toString().replace(u'\'', u"''"_s) + u'\''
                                                     : value.toString();
    }
    const bool postgres = set.dialect() == SqlDialect::PostgreSQL;
    // ANALYZE really runs the statement on PostgreSQL, while SQLite's EXPLAIN QUERY PLAN just
    // plans it.
    const DataSet steps = set.select((postgres ? u"EXPLAIN (ANALYZE, BUFFERS) "_s : u"EXPLAIN QUERY PLAN "_s) + text);
    report(u"  plan of "_s + what + u": "_s + text);
    // The text of a step is in the last column on both: PostgreSQL returns a single column, SQLite
    // puts its detail after the step's numbers.
    for (int r = 0; r < steps.rowCount(); ++r)
        report(u"    "_s + steps.value(r, int(steps.fields().size()) - 1).toString());
}

void reportPageAndCount(Database &set, const QString &what, RenderedSql page, RenderedSql count)
{
    reportPlan(set, what + u"'s page"_s, page);
    reportPlan(set, what + u"'s count"_s, count);
    LineSearches::resolve(set, page);
    LineSearches::resolve(set, count);
    QList<double> pageTimes;
    QList<double> countTimes;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        set.select(page.text, page.bindings, page.columns, page.plan);
        pageTimes << timer.nsecsElapsed() / 1e6;
        // Restarted so that the count's time leaves out the page read just before it.
        timer.restart();
        set.scalar(count.text, count.bindings, count.plan);
        countTimes << timer.nsecsElapsed() / 1e6;
    }
    report(u"%1 in the database alone: its page %2 ms, its count %3 ms (medians of 5)"_s.arg(what)
               .arg(percentileOf(pageTimes, 50), 0, 'f', 1)
               .arg(percentileOf(countTimes, 50), 0, 'f', 1));
}
