#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <QList>

class Database;
class ServerProcess;
struct RenderedSql;

// What every benchmark does around its measurements.
Q_DECLARE_LOGGING_CATEGORY(lcBench)

// One line of results on the console.
void report(const QString &line);

// Starts the server to measure on the backend the environment chooses (VELTRA_TEST_BACKEND); false, said on the
// console, when that backend is not set up or the server does not start.
bool startServer(ServerProcess &server);

// An amount as a literal of the set's backend: units of 10^-4 on SQLite.
QString amountLiteral(const Database &set, int whole);

// The value below which `percent` of the values lie (50: the median); 0 for none.
double percentileOf(QList<double> values, int percent);

// A good store `store` named 压测仓 and `count` goods from `firstGoods` on (code S<id>, name 压测产品<id>).
void fillStoreAndGoods(Database &set, int store, int firstGoods, int count);

// After a bulk fill, writes it where the server's checkpoints write it soon after a commit, so that the steps timed
// then neither read a log of a million rows nor share the disk with its writing: on SQLite copies the write-ahead
// log into the database file and empties it, waiting while the process's own background checkpoint holds it; on
// PostgreSQL a checkpoint writes the fill's pages.
void settleLog(Database &set);

// Runs one statement of a fill and says on the console how long it took.
void timedExec(Database &set, const char *what, const QString &sql, const QVariantList &bindings = {});

// Before a bulk fill, takes away from `tables` what keeps them row by row (a million rows would each write their
// search postings and enter every index): the triggers that write the postings and the postings tables, and the
// indexes that back no constraint; on PostgreSQL every row trigger that runs after a write. remakeRowUpkeep() builds
// them again from the rows, once.
void dropRowUpkeep(Database &set, const QStringList &tables);
// Makes the set's schema whole again after dropRowUpkeep() and the fill (AccountSchema::evolve()), and says how long
// it took.
void remakeRowUpkeep(Database &set);

// PostgreSQL, before a bulk fill of `tables` that other rows follow (kept columns, totals and counts): dropRowUpkeep()
// and the triggers that run after each statement too; the kept totals of these tables and the kept counts of their
// lines are taken away, to be summed and counted again by remakeRowUpkeep(), as for an older set. Then
// refillKeptColumns() fills what the tables keep of each other's rows once.
void dropKeptUpkeep(Database &set, const QStringList &tables);
// After remakeRowUpkeep(), fills the kept `columns` of `table` as their declaration fills them for an older set, where
// they differ, and says how long it took.
void refillKeptColumns(Database &set, const QString &table, const QStringList &columns);

// Reports how the backend runs a statement the translator wrote for a client's query (EXPLAIN ANALYZE on
// PostgreSQL, EXPLAIN QUERY PLAN on SQLite), with the statement as it runs: its values written in, as EXPLAIN takes
// no bound values on PostgreSQL (they are the bench's own).
void reportPlan(Database &set, const QString &what, RenderedSql statement);
// Reports how a list's page and count, as the translator wrote them, run (reportPlan) and how long each takes in the
// database alone: "<what> in the database alone: its page P ms, its count C ms (medians of 5)".
void reportPageAndCount(Database &set, const QString &what, RenderedSql page, RenderedSql count);

// Processor numbers from a list like "6", "6,7" or "4-5"; empty when the text is empty or not such a list.
QList<int> processorList(const QString &text);
// Keeps every thread of process `pid` (those running and those it starts later) on `processors`; false when the
// system refuses.
bool pinProcess(qint64 pid, const QList<int> &processors);
// Keeps the calling thread on `processors`; false when the system refuses.
bool pinThisThread(const QList<int> &processors);
