#include "HeldStock.h"

#include "AccountTableParts.h"
#include "SchemaDdl.h"

#include <QRegularExpression>
#include <QSet>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace SchemaDeclaration {

std::string BillLines::bill() const
{
    return std::string("h.") + billKey;
}

std::string BillLines::sources() const
{
    std::string from = std::string(lines) + " d JOIN " + head + " h ON h." + billKey + " = d." + billKey;
    if (goodsStore)
        from += " JOIN aa_goods g ON g.goodsid = d.goodsid";
    return from;
}

namespace {
// Returns (purchase) and issues (sales) hold their whole quantity while pending; once audited, a line that leaves on
// a delivery holds what no delivery carries yet, since a pending delivery holds its own lines. Sales orders have no
// store on their lines: they hold stock in the goods' occupying store, none when the goods names none.
const BillLines occupiers[] = {
    { 1, "采购退货", "pp_purchasedetail", "purchasedetailid", "pp_purchase", "purchaseid",
        "h.billtype = 1 AND (h.billstate = 0 OR (h.billstate = 1 AND d.pull = 1 AND d.qty <> d.expressqty))",
        "CASE WHEN h.billstate = 0 THEN d.qty ELSE d.qty - d.expressqty END", "d.storeid" },
    { 2, "销售订单", "ss_orderdetail", "orderdetailid", "ss_order", "orderid",
        "h.billstate = 1 AND h.endflag = 0 AND d.useflag = 0 AND d.notqty <> 0", "d.notqty", "nullif(g.storeid, 0)",
        true },
    { 3, "销售出库", "ss_saledetail", "saledetailid", "ss_sale", "saleid",
        "h.billtype = 0 AND (h.billstate = 0 OR (h.billstate = 1 AND d.deliver = 1 AND d.qty <> d.expressqty))",
        "CASE WHEN h.billstate = 0 THEN d.qty ELSE d.qty - d.expressqty END", "d.storeid" },
    { 4, "其它出库", "st_inoutdetail", "inoutdetailid", "st_inout", "inoutid", "h.billstate = 0 AND h.billtype = 1",
        "d.qty", "d.storeid" },
    { 5, "调拨", "st_allotdetail", "allotdetailid", "st_allot", "allotid", "h.billstate = 0", "d.qty", "h.outstoreid" },
    { 6, "盘点", "st_baldetail", "baldetailid", "st_bal", "balid", "h.billstate = 0 AND d.plqty < 0", "-d.plqty",
        "h.storeid" },
    { 7, "废品处理", "st_wastemanagedetail", "wastemanagedetailid", "st_wastemanage", "wastemanageid",
        "h.billstate = 0", "d.qty", "h.storeid" },
    { 8, "领用", "st_drawdetail", "drawdetailid", "st_draw", "drawid", "h.billstate = 0", "d.qty", "h.outstoreid" },
    // Work orders are dated with their registration time.
    { 9, "安装", "ir_goodsdetail", "goodsdetailid", "is_install", "installid", "h.billstate = 0 AND d.outbuy = 0",
        "d.qty", "d.goodstoreid", false, "substr(h.billdate, 1, 10)" },
    { 10, "维修", "ir_goodsdetail", "goodsdetailid", "rp_repair", "repairid", "h.billstate = 0 AND d.outbuy = 0",
        "d.qty", "d.goodstoreid", false, "substr(h.billdate, 1, 10)" },
    { 11, "配送送货", "ex_expressdetail", "expressdetailid", "ex_express", "expressid",
        "h.billstate = 0 AND h.billtype = 0 AND d.outinflag = 1", "d.qty", "d.storeid" },
};

constexpr const char *heldStock = "st_heldstock";

// How a written row of a table bears on the lines of a kind: as one of them (d), as their bill (h) or as their goods
// (g).
enum class Role { Line, Bill, Goods };

// The columns of the row named `alias` that the kind's lines read.
QSet<QString> columnsRead(const BillLines &lines, QChar alias)
{
    static const QRegularExpression named(uR"(\b([dhg])\.(\w+))"_s);
    QSet<QString> columns;
    for (const char *part : { lines.condition, lines.quantity, lines.store }) {
        auto match = named.globalMatch(QString::fromUtf8(part));
        while (match.hasNext()) {
            const QRegularExpressionMatch found = match.next();
            if (found.capturedView(1) == alias)
                columns.insert(found.captured(2));
        }
    }
    return columns;
}

// The held-back lines of the kind with a store, as goodsid, storeid, qty: of every line, or (with `row`) of those the
// row named `row` of `role` is or is the bill or goods of; or, with `rows`, of those of the rows of a line or bill
// table named `row` (a statement's rows), read in its place.
QString heldLines(
    const BillLines &lines, std::optional<Role> role = std::nullopt, const QString &row = QString(), bool rows = false)
{
    const QString store = QString::fromUtf8(lines.store);
    QString sources = QString::fromStdString(lines.sources());
    if (rows && role == Role::Line)
        sources.replace(0, qstrlen(lines.lines), row);
    else if (rows && role == Role::Bill)
        sources.replace(u" JOIN %1 h "_s.arg(QLatin1String(lines.head)), u" JOIN %1 h "_s.arg(row));
    QString select
        = u"SELECT d.goodsid AS goodsid, %1 AS storeid, %2 AS qty FROM %3 WHERE %4 AND d.goodsid IS NOT NULL "
          "AND %1 IS NOT NULL"_s.arg(
              store, QString::fromUtf8(lines.quantity), sources, QString::fromUtf8(lines.condition));
    if (rows)
        return select;
    if (role == Role::Line)
        select += u" AND d.%1 = %2.%1"_s.arg(QLatin1String(lines.lineKey), row);
    else if (role == Role::Bill)
        select += u" AND h.%1 = %2.%1"_s.arg(QLatin1String(lines.billKey), row);
    else if (role == Role::Goods)
        select += u" AND g.goodsid = %1.goodsid"_s.arg(row);
    return select;
}

// A table the kinds' lines read, with the kinds it bears on and how.
struct Written
{
    QString table;
    Role role;
    QList<const BillLines *> kinds;
    QStringList columns; // the columns whose change moves a line in or out, or changes what it holds where
};

QList<Written> writtenTables()
{
    QList<Written> tables;
    const auto add = [&](const QString &table, Role role, const BillLines &lines) {
        auto found = std::find_if(
            tables.begin(), tables.end(), [&](const Written &w) { return w.table == table && w.role == role; });
        if (found == tables.end()) {
            tables.append({ table, role, {}, {} });
            found = std::prev(tables.end());
        }
        found->kinds.append(&lines);
        QSet<QString> columns = columnsRead(lines, role == Role::Line ? u'd' : role == Role::Bill ? u'h' : u'g');
        if (role == Role::Line)
            columns << u"goodsid"_s << QString::fromLatin1(lines.billKey);
        for (const QString &column : found->columns)
            columns.insert(column);
        found->columns = columns.values();
        found->columns.sort();
    };
    for (const BillLines &lines : occupiers) {
        add(QLatin1String(lines.lines), Role::Line, lines);
        add(QLatin1String(lines.head), Role::Bill, lines);
        if (lines.goodsStore)
            add(u"aa_goods"_s, Role::Goods, lines);
    }
    return tables;
}

// The held-back lines a written row bears on, by goods item and store, with `sign` before their sums.
QString changeOf(const Written &written, const QString &row, const QString &sign, bool rows = false)
{
    QStringList lines;
    for (const BillLines *kind : written.kinds)
        lines.append(heldLines(*kind, written.role, row, rows));
    return u"SELECT goodsid, storeid, %1sum(qty) AS qty, %1count(*) AS linecount FROM (%2) held WHERE 1 = 1 "
           "GROUP BY goodsid, storeid"_s.arg(sign, lines.join(u" UNION ALL "_s));
}

QStringList keepingTriggers(SqlDialect dialect)
{
    QStringList statements;
    for (const Written &written : writtenTables()) {
        const QString name = u"%1_%2"_s.arg(QLatin1String(heldStock), written.table);
        const QString columns = written.columns.join(u", "_s);
        // A goods item moves its sales orders' lines only when it names another occupying store.
        const bool goods = written.role == Role::Goods;
        if (dialect == SqlDialect::PostgreSQL) {
            // Before a row is deleted or changed, what its lines held as they were is taken off (a bill deleted takes
            // off its lines while they are there, before its work-order lines are deleted with it); after a row is
            // changed, what they hold as they are is added, and after a statement inserts rows, what theirs hold.
            const auto fold = [&](const QString &row, const QString &sign, bool rows = false) {
                return SchemaDdl::postgresFoldTotals(
                    QLatin1String(heldStock), u"goodsid, storeid"_s, { u"qty"_s }, changeOf(written, row, sign, rows));
            };
            const QString when = goods ? u" WHEN (OLD.storeid IS DISTINCT FROM NEW.storeid)"_s : QString();
            statements << u"CREATE OR REPLACE FUNCTION %1_lift() RETURNS trigger LANGUAGE plpgsql AS $body$\n"
                          "BEGIN\n    %2;\n    IF TG_OP = 'DELETE' THEN\n        RETURN OLD;\n    END IF;\n"
                          "    RETURN NEW;\nEND\n$body$"_s.arg(name, fold(u"OLD"_s, u"-"_s))
                       << u"CREATE OR REPLACE FUNCTION %1_lay() RETURNS trigger LANGUAGE plpgsql AS $body$\n"
                          "BEGIN\n    %2;\n    RETURN NULL;\nEND\n$body$"_s.arg(name, fold(u"NEW"_s, QString()))
                       << u"CREATE OR REPLACE TRIGGER %1_lift BEFORE %2UPDATE OF %3 ON %4 FOR EACH ROW%5 "
                          "EXECUTE FUNCTION %1_lift()"_s.arg(
                              name, goods ? QString() : u"DELETE OR "_s, columns, written.table, when)
                       << u"CREATE OR REPLACE TRIGGER %1_lay AFTER UPDATE OF %2 ON %3 FOR EACH ROW%4 "
                          "EXECUTE FUNCTION %1_lay()"_s.arg(name, columns, written.table, when);
            if (!goods) {
                statements << u"CREATE OR REPLACE FUNCTION %1_added() RETURNS trigger LANGUAGE plpgsql AS $body$\n"
                              "BEGIN\n    %2;\n    RETURN NULL;\nEND\n$body$"_s.arg(
                                  name, fold(u"added"_s, QString(), true))
                           << u"CREATE OR REPLACE TRIGGER %1_added AFTER INSERT ON %2 REFERENCING NEW TABLE AS added "
                              "FOR EACH STATEMENT EXECUTE FUNCTION %1_added()"_s.arg(name, written.table);
            }
            continue;
        }
        // SQLite has one writer at a time: one row per goods item and store, moved by each row written, and dropped
        // when it counts no line.
        const auto move = [&](const QString &row, const QString &sign) {
            return u"INSERT INTO %1 (goodsid, storeid, qty, linecount) %2 ON CONFLICT (goodsid, storeid) DO UPDATE "
                   "SET qty = qty + excluded.qty, linecount = linecount + excluded.linecount; "
                   "DELETE FROM %1 WHERE linecount = 0;"_s.arg(QLatin1String(heldStock), changeOf(written, row, sign));
        };
        const QString when = goods ? u" WHEN OLD.storeid IS NOT NEW.storeid"_s : QString();
        const auto trigger = [&](const QString &suffix, const QString &event, const QString &body) {
            statements << u"DROP TRIGGER IF EXISTS %1_%2"_s.arg(name, suffix)
                       << u"CREATE TRIGGER %1_%2 %3 ON %4%5 BEGIN %6 END"_s.arg(
                              name, suffix, event, written.table, when, body);
        };
        if (!goods) {
            trigger(u"lift_delete"_s, u"BEFORE DELETE"_s, move(u"OLD"_s, u"-"_s));
            trigger(u"lay_insert"_s, u"AFTER INSERT"_s, move(u"NEW"_s, QString()));
        }
        trigger(u"lift_update"_s, u"BEFORE UPDATE OF "_s + columns, move(u"OLD"_s, u"-"_s));
        trigger(u"lay_update"_s, u"AFTER UPDATE OF "_s + columns, move(u"NEW"_s, QString()));
    }
    return statements;
}
} // namespace

std::span<const BillLines> occupyingLines()
{
    return occupiers;
}

std::string sumOfKinds(std::span<const BillLines> kinds, const char *goods, const char *store)
{
    std::string sum = "(";
    for (const BillLines &o : kinds) {
        if (sum.size() > 1)
            sum += " + ";
        sum += std::string("coalesce((SELECT sum(") + o.quantity + ") FROM " + o.sources()
            + " WHERE d.goodsid = " + goods + " AND " + o.condition;
        if (store)
            sum += std::string(" AND ") + o.store + " = " + store;
        sum += "), 0)";
    }
    return sum + ")";
}

std::string heldStockIn(const char *goods, const char *store)
{
    return std::string("coalesce((SELECT sum(k.qty) FROM ") + heldStock + " k WHERE k.goodsid = " + goods
        + " AND k.storeid = " + store + "), 0)";
}

Table heldStockTable()
{
    // Filled from the lines the set holds where it is made.
    static const std::string filled = [] {
        QStringList lines;
        for (const BillLines &kind : occupiers)
            lines.append(heldLines(kind));
        return u"INSERT INTO %1 (goodsid, storeid, qty, linecount) SELECT goodsid, storeid, sum(qty), count(*) "
               "FROM (%2) held GROUP BY goodsid, storeid"_s.arg(QLatin1String(heldStock), lines.join(u" UNION ALL "_s))
                   .toStdString();
    }();
    // On PostgreSQL a key holds as many rows as writers wrote it at once; their sum is its total.
    Table table { heldStock,
        {
            { "goodsid", Kind::Integer, "NOT NULL" },
            { "storeid", Kind::Integer, "NOT NULL" },
            { "qty", Kind::Amount, "NOT NULL DEFAULT 0" },
            { "linecount", Kind::Integer, "NOT NULL DEFAULT 0" },
        },
        { { "goodsid, storeid", true, true }, { .columns = "goodsid, storeid", .postgresOnly = true, .include = "qty" },
            { .columns = "linecount", .sqliteOnly = true, .where = "linecount = 0" } } };
    // Read where the stock of the places is.
    table.access.read = lookupReaders();
    table.filledBy = filled.c_str();
    table.keepingTriggers = keepingTriggers;
    return table;
}

} // namespace SchemaDeclaration
