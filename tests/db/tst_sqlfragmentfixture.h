#pragma once

// A small account-set schema for the fragment translator's tests: a catalog of tables and views
// with typed columns, and databases (in-memory SQLite, PostgreSQL when the run uses it) holding
// those relations as tables with a few rows.

#include "Database.h"
#include "SchemaCatalog.h"
#include "SqlDialect.h"
#include "SqlFragmentTranslator.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

namespace FragmentFixture {

const SchemaCatalog &catalog();

// The first quoted constant of a rendered statement that is not one of the renderer's own date
// formats and units: a client's text must only ever reach a statement as a binding.
QString clientTextIn(const QString &sql);

// Relative dates of the rows, so that getdate() conditions have rows to find.
QString today();
QString daysFromToday(int days);

class Databases
{
public:
    // Opens the SQLite database, and a PostgreSQL one of its own when the run's backend is
    // PostgreSQL (TestBackend of the server fixture).
    Databases();
    ~Databases();
    Databases(const Databases &) = delete;
    Databases &operator=(const Databases &) = delete;

    QSqlDatabase sqlite() const;
    bool hasPostgres() const { return m_postgres != nullptr; }
    QSqlDatabase postgres() const;
    QString postgresProblem() const { return m_postgresProblem; }
    // The databases at hand with their dialects: SQLite, and PostgreSQL when the run uses it.
    QList<std::pair<SqlDialect, QSqlDatabase>> backends() const;

    // Runs a statement, its values bound and its rows read as the server binds and reads them; rows as
    // "col1|col2" texts (null as "NULL", decimals with their scale) of the named output columns, or of all
    // when none are named; false and the error on failure.
    static bool run(
        QSqlDatabase db, const RenderedSql &sql, QStringList *rows, QString *error, const QStringList &columns = {});
    // Runs a statement inside a transaction that is rolled back, leaving the database as it was.
    static bool runAndRollBack(QSqlDatabase db, const RenderedSql &sql, QString *error);

private:
    void openPostgres();

    QString m_sqliteName;
    std::unique_ptr<Database> m_postgres;
    ConnectionSettings m_postgresSettings;
    QString m_postgresProblem;
};

} // namespace FragmentFixture
