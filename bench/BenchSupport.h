#pragma once

#include <QLoggingCategory>
#include <QString>

class Database;
class ServerProcess;

// What every benchmark does around its measurements.
Q_DECLARE_LOGGING_CATEGORY(lcBench)

// One line of results on the console.
void report(const QString &line);

// Starts the server to measure on the backend the environment chooses (VELTRA_TEST_BACKEND); false, said on the
// console, when that backend is not set up or the server does not start.
bool startServer(ServerProcess &server);

// An amount as a literal of the set's backend: units of 10^-4 on SQLite.
QString amountLiteral(const Database &set, int whole);

// On SQLite, copies the write-ahead log of a bulk fill into the database file and empties it, waiting while the
// process's own background checkpoint holds it; nothing on PostgreSQL.
void settleLog(Database &set);
