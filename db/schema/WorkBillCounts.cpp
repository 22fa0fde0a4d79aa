#include "AccountTableParts.h"

using namespace Qt::Literals::StringLiterals;

// The orders of 今日工单 counted by day: each kind's orders by the day of their registration, and each technician's
// orders by kind and day, so that the count of a range of days reads a row a day instead of every order in it.

namespace SchemaDeclaration {

namespace {
using enum Kind;

// One kind of work order: its kind as 今日工单 numbers it, its table and its key.
struct OrderKind
{
    int kind;
    const char *table;
    const char *key;
};

constexpr OrderKind orderKinds[] = { { 0, "is_install", "installid" }, { 1, "rp_repair", "repairid" } };

// Adds the count of each row of `select` (its technician, kind, day and count, in that order; a select with a WHERE,
// which SQLite needs to read the ON CONFLICT as the insert's).
QString addToTechnicianDays(const QString &select)
{
    return u"INSERT INTO ir_technicianday (technicianid, kind, billday, linecount) %1 ON CONFLICT (kind, billday, "
           "technicianid) DO UPDATE SET linecount = ir_technicianday.linecount + excluded.linecount"_s.arg(select);
}

// A technician's line `row` (NEW or OLD) counted with `sign` for his order, when no other line of that order names
// him: an order counts once for each technician on it, however many of its lines name him. Run before the line is
// written: the table holds the lines as they were, those of the statement written before it included (on both
// backends), and the line itself, where it is there (`there`), is not another.
QString technicianLine(const OrderKind &kind, const QString &row, int sign, bool there)
{
    return addToTechnicianDays(
        u"SELECT %1.technicianid, %2, substr(b.billdate, 1, 10), %3 FROM %4 b WHERE b.%5 = %1.%5 AND b.billdate IS "
        "NOT NULL AND NOT EXISTS (SELECT 1 FROM ir_techniciandetail o WHERE o.%5 = %1.%5 AND o.technicianid = "
        "%1.technicianid%6)"_s.arg(row)
            .arg(kind.kind)
            .arg(sign)
            .arg(QLatin1String(kind.table), QLatin1String(kind.key),
                there ? u" AND o.techniciandetailid <> %1.techniciandetailid"_s.arg(row) : QString()));
}

// The technicians of order `row` (NEW or OLD) counted with `sign` on its day.
QString orderTechnicians(const OrderKind &kind, const QString &row, int sign)
{
    return addToTechnicianDays(
        u"SELECT DISTINCT t.technicianid, %2, substr(%1.billdate, 1, 10), %3 FROM ir_techniciandetail t WHERE t.%4 = "
        "%1.%4 AND %1.billdate IS NOT NULL"_s.arg(row)
            .arg(kind.kind)
            .arg(sign)
            .arg(QLatin1String(kind.key)));
}

// A trigger `name` on `table`, for each row: `when` (over OLD and NEW; none: always) runs `statements`.
QStringList rowTrigger(const QString &name, const QString &timing, const QString &table, const QString &when,
    const QStringList &statements, SqlDialect dialect, const QString &returned = u"NULL"_s)
{
    if (dialect == SqlDialect::PostgreSQL) {
        return { u"CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $body$\nBEGIN\n    %2;\n"
                 "    RETURN %3;\nEND\n$body$"_s.arg(name, statements.join(u";\n    "_s), returned),
            u"CREATE OR REPLACE TRIGGER %1 %2 ON %3 FOR EACH ROW%4 EXECUTE FUNCTION %1()"_s.arg(
                name, timing, table, when.isEmpty() ? QString() : u" WHEN ("_s + when + u')') };
    }
    return { u"DROP TRIGGER IF EXISTS %1"_s.arg(name),
        u"CREATE TRIGGER %1 %2 ON %3 FOR EACH ROW%4 BEGIN %5; END"_s.arg(
            name, timing, table, when.isEmpty() ? QString() : u" WHEN "_s + when, statements.join(u"; "_s)) };
}

// The database keeps ir_technicianday as the technicians' lines and their orders are written. An order's lines go
// before it does, so that each line still finds its order's day.
QStringList technicianDayTriggers(SqlDialect dialect)
{
    QStringList statements;
    const QString lines = u"ir_techniciandetail"_s;
    const bool postgres = dialect == SqlDialect::PostgreSQL;
    const QString differs = postgres ? u"IS DISTINCT FROM"_s : u"IS NOT"_s;
    const QString moved = u"OLD.technicianid %1 NEW.technicianid OR OLD.installid %1 NEW.installid OR OLD.repairid "
                          "%1 NEW.repairid"_s.arg(differs);
    QStringList added, removed, changed;
    for (const OrderKind &kind : orderKinds) {
        added << technicianLine(kind, u"NEW"_s, 1, false);
        removed << technicianLine(kind, u"OLD"_s, -1, true);
        changed << technicianLine(kind, u"OLD"_s, -1, true) << technicianLine(kind, u"NEW"_s, 1, true);
    }
    statements << rowTrigger(u"ir_technicianday_insert"_s, u"BEFORE INSERT"_s, lines, {}, added, dialect, u"NEW"_s)
               << rowTrigger(u"ir_technicianday_delete"_s, u"BEFORE DELETE"_s, lines, {}, removed, dialect, u"OLD"_s)
               << rowTrigger(
                      u"ir_technicianday_update"_s, u"BEFORE UPDATE"_s, lines, moved, changed, dialect, u"NEW"_s);
    for (const OrderKind &kind : orderKinds) {
        const QString table = QLatin1String(kind.table);
        statements << rowTrigger(table + u"_technicianday_delete"_s, u"BEFORE DELETE"_s, table, {},
            { u"DELETE FROM ir_techniciandetail WHERE %1 = OLD.%1"_s.arg(QLatin1String(kind.key)) }, dialect, u"OLD"_s)
                   << rowTrigger(table + u"_technicianday_update"_s, u"AFTER UPDATE"_s, table,
                          u"substr(OLD.billdate, 1, 10) %1 substr(NEW.billdate, 1, 10)"_s.arg(differs),
                          { orderTechnicians(kind, u"OLD"_s, -1), orderTechnicians(kind, u"NEW"_s, 1) }, dialect);
    }
    return statements;
}

Table orderDays(const char *name, const KeptTotals &totals)
{
    Table table { name,
        {
            { "billday", Text, "NOT NULL" },
            { "linecount", Integer, "NOT NULL DEFAULT 0" },
        },
        { { "billday", true, true }, { "billday", false, false, true } }, nullptr,
        { .read = Grant::right({ u"2101402"_s }) } };
    table.totalsOf = &totals;
    return table;
}
} // namespace

std::vector<Table> workBillCountTables()
{
    static const KeptTotals installationDays { .source = "is_install",
        .keys = "billday",
        .summed = nullptr,
        .sum = nullptr,
        .where = "%1.billdate IS NOT NULL",
        .keyValues = "substr(%1.billdate, 1, 10)" };
    static const KeptTotals repairDays { .source = "rp_repair",
        .keys = "billday",
        .summed = nullptr,
        .sum = nullptr,
        .where = "%1.billdate IS NOT NULL",
        .keyValues = "substr(%1.billdate, 1, 10)" };
    Table technicianDays { "ir_technicianday",
        {
            { "technicianid", Integer, "NOT NULL" },
            { "kind", Integer, "NOT NULL" },
            { "billday", Text, "NOT NULL" },
            // The orders of that kind and day he is on; a row may come to hold 0.
            { "linecount", Integer, "NOT NULL DEFAULT 0" },
        },
        { { "kind, billday, technicianid", true }, { "technicianid, kind, billday, linecount" } }, nullptr,
        { .read = Grant::right({ u"2101402"_s }) } };
    technicianDays.keepingTriggers = technicianDayTriggers;
    technicianDays.filledBy
        = "INSERT INTO ir_technicianday (technicianid, kind, billday, linecount) SELECT "
          "t.technicianid, 0, substr(b.billdate, 1, 10), count(DISTINCT b.installid) FROM is_install "
          "b JOIN ir_techniciandetail t ON t.installid = b.installid WHERE b.billdate IS NOT NULL "
          "GROUP BY t.technicianid, substr(b.billdate, 1, 10) UNION ALL SELECT t.technicianid, 1, "
          "substr(b.billdate, 1, 10), count(DISTINCT b.repairid) FROM rp_repair b JOIN "
          "ir_techniciandetail t ON t.repairid = b.repairid WHERE b.billdate IS NOT NULL GROUP BY "
          "t.technicianid, substr(b.billdate, 1, 10)";
    return { orderDays("is_installday", installationDays), orderDays("rp_repairday", repairDays),
        std::move(technicianDays) };
}

} // namespace SchemaDeclaration
