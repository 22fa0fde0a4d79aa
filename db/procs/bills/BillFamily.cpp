#include "BillFamily.h"

#include "AccountSchema.h"
#include "Money.h"
#include "ProcedureSupport.h"
#include "SqlFragmentTranslator.h"
#include "numbers/NumberProcedures.h"

#include <QMutex>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <map>

using namespace Qt::Literals::StringLiterals;

namespace BillFamily {

namespace {
// Line sums of goods bills.
const std::vector<Total> qtyAndAmount = { { "totalqty", 0, "qty" }, { "totalamt", 0, "amt" } };

const std::vector<Bill> &bills()
{
    static const std::vector<Bill> all = {
        { Purchasing, 0, "pp_order", "orderid", { { "pp_orderdetail", "orderdetailid" } }, 6, qtyAndAmount },
        { Purchasing, 1, "pp_purchase", "purchaseid", { { "pp_purchasedetail", "purchasedetailid" } }, 7,
            qtyAndAmount },
        { Sales, 0, "ss_order", "orderid", { { "ss_orderdetail", "orderdetailid" } }, 9, qtyAndAmount },
        { Sales, 1, "ss_sale", "saleid", { { "ss_saledetail", "saledetailid" }, { "ss_discdetail", "discdetailid" } },
            10,
            { { "totalqty", 0, "qty" }, { "totalamt", 0, "amt" }, { "subsidyamt", 0, "subsidy" },
                { "discamt", 1, "amt" } } },
        { Sales, 2, "ss_checkaccount", "checkaccountid", { { "ss_checkaccountdetail", "checkaccountdetailid" } }, 17,
            { { "totalamt", 0, "amt" } } },
        { Stock, 0, "st_inout", "inoutid", { { "st_inoutdetail", "inoutdetailid" } }, 19, qtyAndAmount,
            "referbilltype" },
        { Stock, 1, "st_allot", "allotid", { { "st_allotdetail", "allotdetailid" } }, 20, qtyAndAmount },
        { Stock, 2, "st_bal", "balid", { { "st_baldetail", "baldetailid" } }, 23 },
        { Stock, 5, "st_adjust", "adjustid", { { "st_adjustdetail", "adjustdetailid" } }, 26 },
        { Stock, 6, "st_wastemanage", "wastemanageid", { { "st_wastemanagedetail", "wastemanagedetailid" } }, 27,
            { { "totalamt", 0, "amt" } } },
        { Stock, 7, "st_shortstock", "shortstockid", { { "st_shortstockdetail", "shortstockdetailid" } }, 28 },
        { Stock, 8, "st_draw", "drawid", { { "st_drawdetail", "drawdetailid" } }, 30, qtyAndAmount },
        { Stock, 9, "st_sn", "snid", { { "st_sndetail", "sndetailid" } }, 36 },
        { Accounts, 0, "ac_charge", "chargeid", { { "ac_chargedetail", "chargedetailid" } }, 11, {}, "srcbilltype",
            "billtype", 0 },
        { Accounts, 1, "ac_charge", "chargeid", { { "ac_chargedetail", "chargedetailid" } }, 12, {}, "srcbilltype",
            "billtype", 1 },
        { Accounts, 2, "ac_cash", "cashid", { { "ac_cashdetail", "cashdetailid" } }, 34, {}, nullptr, "billtype", 0 },
        { Accounts, 3, "ac_cash", "cashid", { { "ac_cashdetail", "cashdetailid" } }, 35, {}, nullptr, "billtype", 1 },
        { Accounts, 4, "ac_bankmove", "bankmoveid", {}, 32 },
        { Accounts, 5, "ac_rebate", "rebateid", {}, 31, {}, nullptr, nullptr, 0, "billtype" },
        { Accounts, 7, "ac_income", "incomeid", { { "ac_incomedetail", "incomedetailid" } }, 33 },
        { Delivery, -1, "ex_express", "expressid",
            { { "ex_expressdetail", "expressdetailid" }, { "ex_expressmans", "expressmansid" } }, 15,
            { { "totalqty", 0, "qty" } } },
        { ReturnVisit, -1, "vi_visit", "visitid", { { "vi_visitdetail", "visitdetailid" } }, 16 },
        { Task, -1, "oa_jobdetail", "jobdetailid", {}, 29 },
        { Promotion, -1, "pt_promotion", "promotionid", {}, 0 },
    };
    return all;
}

// The head columns that only the bill procedures set: state, code, maker and auditor, the generated mark; and those
// the database keeps (RelationAccess::serverColumns of the head).
QStringList headServerColumns(const Bill &bill, bool update)
{
    QStringList columns { u"billcode"_s, u"billstate"_s, u"empid"_s, u"empdate"_s, u"printqty"_s };
    if (const RelationInfo *head = AccountSchema::catalog().relation(QString::fromLatin1(bill.head)))
        columns << head->access.serverColumns;
    if (update)
        columns << QString::fromLatin1(bill.key) << u"opid"_s;
    if (update && bill.kindColumn)
        columns << QString::fromLatin1(bill.kindColumn);
    if (update && bill.keptColumn)
        columns << QString::fromLatin1(bill.keptColumn);
    if (bill.generatedBy)
        columns << QString::fromLatin1(bill.generatedBy);
    return columns;
}

const Lines &linesOf(const Bill &bill, int table)
{
    if (table < 0 || table >= int(bill.lines.size()))
        throw MessageError(u"单据没有第%1个明细表"_s.arg(table + 1));
    return bill.lines[std::size_t(table)];
}

QString rowCondition(const char *key, qint64 id)
{
    return u"%1=%2"_s.arg(QLatin1String(key)).arg(id);
}

// The columns of the bill tables that name a row of a directory: a set value (neither null nor one of the keys
// that name no row) must name one.
struct Reference
{
    const char *column;
    const char *table;
    const char *key;
    const char *refusal;
    const char *noRow = "0";
};
constexpr Reference references[] = {
    { "storeid", "aa_store", "storeid", "仓库不存在，请重新选择！" },
    { "outstoreid", "aa_store", "storeid", "调出仓库不存在，请重新选择！" },
    { "instoreid", "aa_store", "storeid", "调入仓库不存在，请重新选择！" },
    { "companyid", "aa_company", "companyid", "往来单位不存在，请重新选择！" },
    { "providerid", "aa_company", "companyid", "厂商名称不存在，请重新选择！" },
    // Customer 1 is the temporary customer (临时客户), whose partner row the postings make when he first owes.
    { "customerid", "aa_company", "companyid", "客户不存在，请重新选择！", "0, 1" },
    { "shopid", "aa_company", "companyid", "购买商场不存在，请重新选择！" },
    { "chargeshopid", "aa_company", "companyid", "结算商场不存在，请重新选择！" },
    { "deliveryid", "aa_company", "companyid", "物流公司不存在，请重新选择！" },
    { "goodsid", "aa_goods", "goodsid", "产品不存在，请重新选择！" },
    { "chargeaccountid", "aa_chargeaccount", "chargeaccountid", "结算账户不存在，请重新选择！" },
    { "outchargeaccountid", "aa_chargeaccount", "chargeaccountid", "转出账户不存在，请重新选择！" },
    { "inchargeaccountid", "aa_chargeaccount", "chargeaccountid", "转入账户不存在，请重新选择！" },
    { "chargetypeid", "aa_chargetype", "chargetypeid", "结算方式不存在，请重新选择！" },
    { "invoiceid", "aa_invoice", "invoiceid", "发票类别不存在，请重新选择！" },
};

// Refuses (AccessRefused, which undoes the request) a write whose rows name a directory row that does not exist,
// before it reaches the table: a reference the database also keeps would otherwise fail as a database error.
void requireReferences(Database &db, const SqlFragmentTranslator::CheckedWrite &write)
{
    for (const Reference &reference : references) {
        if (!write.columns.contains(QLatin1String(reference.column), Qt::CaseInsensitive))
            continue;
        const QString missing = u"SELECT count(*) FROM (%1) a WHERE a.%2 IS NOT NULL AND a.%2 NOT IN (%5) "
                                "AND NOT EXISTS (SELECT 1 FROM %3 b WHERE b.%4 = a.%2)"_s.arg(write.storedRows.text,
                                    QLatin1String(reference.column), QLatin1String(reference.table),
                                    QLatin1String(reference.key), QLatin1String(reference.noRow));
        if (db.scalar(missing, write.storedRows.bindings).toInt() > 0)
            throw AccessRefused(QString::fromUtf8(reference.refusal));
    }
}

// Runs a client's write into a bill table once the directory rows it names are known to exist.
void runChecked(Database &db, const SqlFragmentTranslator::CheckedWrite &write)
{
    requireReferences(db, write);
    db.exec(write.statement.text, write.statement.bindings);
}

// The first of the lines of `table` with keys `first` to `last` that names a directory row that does not exist in a
// reference column among `columns`, as requireReferences reads each line before it is written; `last` + 1 when
// none does.
qint64 firstMissingReference(
    Database &db, const QString &table, const char *lineKey, qint64 first, qint64 last, const QStringList &columns)
{
    qint64 missing = last + 1;
    for (const Reference &reference : references) {
        if (!columns.contains(QLatin1String(reference.column), Qt::CaseInsensitive))
            continue;
        const QString query
            = u"SELECT min(a.%2) FROM %1 a WHERE a.%2 BETWEEN ? AND ? AND a.%3 IS NOT NULL "
              "AND a.%3 NOT IN (%6) AND NOT EXISTS (SELECT 1 FROM %4 b WHERE b.%5 = a.%3)"_s.arg(table,
                  QLatin1String(lineKey), QLatin1String(reference.column), QLatin1String(reference.table),
                  QLatin1String(reference.key), QLatin1String(reference.noRow));
        const QVariant line = db.scalar(query, { first, missing - 1 });
        if (!line.isNull())
            missing = line.toLongLong();
    }
    return missing;
}

// Errors after which the request cannot go on: the connection or its disk failed, or the statement was stopped.
bool fatal(const DatabaseError &error)
{
    using Kind = DatabaseError::Kind;
    const Kind kind = error.kind();
    return kind == Kind::Connection || kind == Kind::Login || kind == Kind::Cancelled || kind == Kind::DiskFull;
}

// Runs one step of a write of many lines: false where the step may refuse a line (it answers false, or throws a
// refusal or a statement's error); the errors after which the request cannot go on are thrown on.
template<typename Step> bool accepted(Step &&step)
{
    try {
        return step();
    } catch (const DatabaseError &error) {
        if (fatal(error))
            throw;
    } catch (const MessageError &) {
    }
    return false;
}

// A value of a line as a statement of many rows holds it: a bare number or null the line's own statement writes
// as it stands becomes a bound value, so that the rows of a bill, and of every bill, make the same statement text
// and it is prepared once. Both store the same value: the column's type decides it alike. A number with a point is
// bound only on PostgreSQL, which reads it as exactly as its text; SQLite's amounts are whole units already.
void bindLiteral(RenderedSql &value, SqlDialect dialect)
{
    static const QRegularExpression whole(u"^-?[0-9]{1,18}$"_s);
    static const QRegularExpression decimal(u"^-?[0-9]{1,14}\\.[0-9]{1,4}$"_s);
    if (!value.bindings.isEmpty())
        return;
    if (value.text == "NULL"_L1) {
        value = { u"?"_s, { QVariant() } };
    } else if (whole.match(value.text).hasMatch()) {
        value = { u"?"_s, { value.text.toLongLong() } };
    } else if (dialect == SqlDialect::PostgreSQL && decimal.match(value.text).hasMatch()) {
        if (const std::optional<Money> amount = Money::parse(value.text))
            value = { u"?"_s, { QVariant::fromValue(*amount) } };
    }
}

// The most values one statement of many lines binds (SQLite's smallest limit is 999) and the most lines it holds;
// a run of lines is written in statements of a power of two lines, so that few statement texts serve every save.
constexpr int maxBoundValues = 999;
constexpr int maxStatementLines = 256;
} // namespace

const SchemaCatalog &writableCatalog(const QString &table, const QStringList &serverColumns)
{
    // Made once for each table and columns: a save writes thousands of lines through the same one.
    static QMutex mutex;
    static std::map<QString, SchemaCatalog> made;
    const QString key = table + u'\n' + serverColumns.join(u',');
    const QMutexLocker lock(&mutex);
    if (const auto found = made.find(key); found != made.end())
        return found->second;
    SchemaCatalog catalog = AccountSchema::catalog();
    RelationInfo relation = *catalog.relation(table);
    relation.access.insert = Grant::anyone();
    relation.access.update = Grant::anyone();
    relation.access.remove = Grant::anyone();
    relation.access.ownRows = {};
    relation.access.serverColumns = serverColumns;
    catalog.addRelation(relation);
    return made.emplace(key, std::move(catalog)).first->second;
}

qint64 rowIdOf(const char *key, const QString &condition)
{
    static const QRegularExpression pattern(u"^\\s*([A-Za-z_][A-Za-z0-9_]*)\\s*=\\s*(-?[0-9]{1,18})\\s*$"_s);
    const QRegularExpressionMatch match = pattern.match(condition);
    if (!match.hasMatch() || match.captured(1).compare(QLatin1String(key), Qt::CaseInsensitive) != 0)
        throw AccessRefused(u"操作被阻止！明细条件只能是“%1=编号”。"_s.arg(QLatin1String(key)));
    return match.captured(2).toLongLong();
}

std::pair<QString, QVariantList> kindFilter(const Bill &bill)
{
    if (!bill.kindColumn)
        return {};
    return { u" AND %1 = ?"_s.arg(QLatin1String(bill.kindColumn)), { bill.kindValue } };
}

const std::vector<Bill> &all()
{
    return bills();
}

const Bill *find(int module, int kind)
{
    const auto &all = bills();
    const auto bill = std::find_if(
        all.begin(), all.end(), [&](const Bill &b) { return b.module == module && (b.kind == -1 || b.kind == kind); });
    return bill == all.end() ? nullptr : &*bill;
}

std::optional<Head> lockHead(Database &db, const Bill &bill, int billId)
{
    const QString generated = bill.generatedBy ? QString::fromLatin1(bill.generatedBy) : u"0"_s;
    const auto [kindCondition, kindBindings] = kindFilter(bill);
    const DataSet row = db.select(u"SELECT billstate, %1 FROM %2 WHERE %3 = ?%4%5"_s.arg(generated,
                                      QLatin1String(bill.head), QLatin1String(bill.key), kindCondition, forUpdate(db)),
        QVariantList { billId } + kindBindings);
    if (row.rowCount() == 0)
        return std::nullopt;
    return Head { row.value(0, 0).toInt(), row.value(0, 1).toInt() != 0 };
}

void recomputeTotals(Database &db, const Bill &bill, int billId)
{
    if (bill.totals.empty())
        return;
    QStringList sets;
    QVariantList bindings;
    for (const Total &total : bill.totals) {
        const Lines &lines = linesOf(bill, total.lines);
        sets << u"%1 = (SELECT coalesce(sum(%2), 0) FROM %3 WHERE %4 = ?)"_s.arg(QLatin1String(total.column),
            QLatin1String(total.expression), QLatin1String(lines.table), QLatin1String(bill.key));
        bindings << billId;
    }
    bindings << billId;
    db.exec(
        u"UPDATE %1 SET %2 WHERE %3 = ?"_s.arg(QLatin1String(bill.head), sets.join(u", "_s), QLatin1String(bill.key)),
        bindings);
    if (QLatin1String(bill.head) == "ss_sale"_L1) {
        // A sale's payable amount follows from its sums, read once they are set.
        db.exec(u"UPDATE ss_sale SET factamt = totalamt - subsidyamt - discamt WHERE saleid = ?"_s, { billId });
    }
}

namespace {
std::atomic<int> maxLines = defaultLineLimit;
}

int lineLimit()
{
    return maxLines;
}

void setLineLimit(int lines)
{
    maxLines = lines;
}

QString tooManyLines()
{
    return u"单据明细不能超过%1行！"_s.arg(lineLimit());
}

void requireLineLimit(Database &db, const Bill &bill, int billId)
{
    for (const Lines &lines : bill.lines) {
        const QString count
            = u"SELECT count(*) FROM %1 WHERE %2 = ?"_s.arg(QLatin1String(lines.table), QLatin1String(bill.key));
        if (db.scalar(count, { billId }).toInt() > lineLimit())
            throw AccessRefused(tooManyLines());
    }
}

void Writer::insertHead(const Bill &bill, const QString &fields, const QString &values, int billId)
{
    const QString head = QString::fromLatin1(bill.head);
    const SchemaCatalog &catalog = writableCatalog(head, headServerColumns(bill, false));
    const SqlFragmentTranslator translator(catalog, m_db.dialect(), m_caller);
    const QString columns
        = fields.trimmed().isEmpty() ? QString::fromLatin1(bill.key) : fields + u',' + QString::fromLatin1(bill.key);
    runChecked(m_db, translator.checkedInsert(head, columns, values, { billId }));
}

void Writer::updateHead(const Bill &bill, const QString &setList, int billId)
{
    const QString head = QString::fromLatin1(bill.head);
    const SchemaCatalog &catalog = writableCatalog(head, headServerColumns(bill, true));
    const SqlFragmentTranslator translator(catalog, m_db.dialect(), m_caller);
    runChecked(m_db, translator.checkedUpdate(head, setList, rowCondition(bill.key, billId)));
}

void Writer::insertLine(const Bill &bill, int table, const QString &fields, const QString &values, int billId)
{
    const Lines &lines = linesOf(bill, table);
    const QString name = QString::fromLatin1(lines.table);
    const int key = Proc::run<Procedures::xt_getnewkey>(m_db, m_caller, { name, 0 }).get<"@iNewkey">();
    // The line's key and its bill's key are the server's, bound: a client that names either lists it twice.
    const SchemaCatalog &catalog = writableCatalog(name, {});
    const SqlFragmentTranslator translator(catalog, m_db.dialect(), m_caller);
    runChecked(m_db,
        translator.checkedInsert(name,
            fields + u',' + QString::fromLatin1(bill.key) + u',' + QString::fromLatin1(lines.key), values,
            { billId, key }));
}

std::size_t Writer::insertLines(
    const Bill &bill, int table, std::span<const std::pair<QString, QString>> rows, int billId)
{
    if (rows.empty())
        return 0;
    const Lines &lines = linesOf(bill, table);
    const QString name = QString::fromLatin1(lines.table);
    const qint64 first = Procedures::reserveKeys(m_db, name, int(rows.size()));
    const SchemaCatalog &catalog = writableCatalog(name, {});
    const SqlFragmentTranslator translator(catalog, m_db.dialect(), m_caller);
    const QString keys = u',' + QString::fromLatin1(bill.key) + u',' + QString::fromLatin1(lines.key);
    // Each line as its own statement would write it: the statement's start (its table and columns) and its values.
    struct Line
    {
        QString into;
        QString values;
        QVariantList bindings;
    };
    std::vector<Line> rendered;
    rendered.reserve(rows.size());
    QStringList columns;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SqlFragmentTranslator::CheckedWrite write;
        const bool translated = accepted([&] {
            write = translator.checkedInsert(name, rows[i].first + keys, rows[i].second, { billId, first + qint64(i) });
            return write.values.size() == std::size_t(write.columns.size());
        });
        const qsizetype valuesAt = write.statement.text.indexOf(" VALUES ("_L1);
        if (!translated || valuesAt < 0)
            return i;
        Line line { write.statement.text.left(valuesAt), {}, {} };
        QStringList values;
        for (RenderedSql &value : write.values) {
            bindLiteral(value, m_db.dialect());
            values << value.text;
            line.bindings += value.bindings;
        }
        line.values = u'(' + values.join(u", "_s) + u')';
        rendered.push_back(std::move(line));
        for (const QString &column : std::as_const(write.columns)) {
            if (!columns.contains(column, Qt::CaseInsensitive))
                columns << column;
        }
    }
    // Runs of lines with the same columns, in order, each run in statements of a power of two lines.
    for (std::size_t start = 0; start < rendered.size();) {
        std::size_t end = start;
        qsizetype widest = 1;
        while (end < rendered.size() && rendered[end].into == rendered[start].into) {
            widest = std::max(widest, rendered[end].bindings.size());
            ++end;
        }
        const std::size_t most = std::size_t(std::clamp(int(maxBoundValues / widest), 1, maxStatementLines));
        while (start < end) {
            std::size_t count = 1;
            while (count * 2 <= std::min(most, end - start))
                count *= 2;
            QStringList values;
            QVariantList bindings;
            for (std::size_t i = start; i < start + count; ++i) {
                values << rendered[i].values;
                bindings += rendered[i].bindings;
            }
            if (!accepted([&] {
                    m_db.exec(rendered[start].into + u" VALUES "_s + values.join(u", "_s), bindings);
                    return true;
                }))
                return start;
            start += count;
        }
    }
    const qint64 last = first + qint64(rows.size()) - 1;
    return std::size_t(firstMissingReference(m_db, name, lines.key, first, last, columns) - first);
}

namespace {
// The keys of the lines of table `lines` that bill `billId` holds.
QSet<qint64> linesOfBill(Database &db, const Bill &bill, const Lines &lines, int billId)
{
    const DataSet rows = db.select(u"SELECT %1 FROM %2 WHERE %3 = ?"_s.arg(
                                       QLatin1String(lines.key), QLatin1String(lines.table), QLatin1String(bill.key)),
        { billId });
    QSet<qint64> keys;
    keys.reserve(rows.rowCount());
    for (int row = 0; row < rows.rowCount(); ++row)
        keys.insert(rows.value(row, 0).toLongLong());
    return keys;
}

// The condition of a line's own statement, bound: its key and its bill's.
QString lineCondition(const Bill &bill, const Lines &lines)
{
    return u" WHERE %1 = ? AND %2 = ?"_s.arg(QLatin1String(lines.key), QLatin1String(bill.key));
}

// Whether a write names a directory column, whose rows are then checked before it runs.
bool namesReference(const QStringList &columns)
{
    return std::any_of(std::begin(references), std::end(references), [&](const Reference &reference) {
        return columns.contains(QLatin1String(reference.column), Qt::CaseInsensitive);
    });
}
}

std::size_t Writer::updateLines(
    const Bill &bill, int table, std::span<const std::pair<QString, QString>> rows, int billId)
{
    const Lines &lines = linesOf(bill, table);
    const QString name = QString::fromLatin1(lines.table);
    const QSet<qint64> owned = linesOfBill(m_db, bill, lines, billId);
    const SchemaCatalog &catalog
        = writableCatalog(name, { QString::fromLatin1(lines.key), QString::fromLatin1(bill.key) });
    const SqlFragmentTranslator translator(catalog, m_db.dialect(), m_caller);
    const SqlFragmentTranslator::RowScope scope { QString::fromLatin1(bill.key), billId };
    const auto change = [&](const std::pair<QString, QString> &row) {
        const qint64 line = rowIdOf(lines.key, row.second);
        if (!owned.contains(line))
            return false;
        SqlFragmentTranslator::CheckedWrite write
            = translator.checkedUpdate(name, row.first, rowCondition(lines.key, line), scope);
        if (namesReference(write.columns))
            requireReferences(m_db, write);
        // The statement as the translator wrote it, its values bound and the line named by bound keys.
        const QString start = u"UPDATE %1 SET "_s.arg(name);
        QStringList written;
        QStringList bound;
        QVariantList bindings;
        for (qsizetype c = 0; c < write.columns.size() && std::size_t(c) < write.values.size(); ++c) {
            RenderedSql &value = write.values[std::size_t(c)];
            written << write.columns[c] + u" = "_s + value.text;
            bindLiteral(value, m_db.dialect());
            bound << write.columns[c] + u" = "_s + value.text;
            bindings += value.bindings;
        }
        if (write.values.size() != std::size_t(write.columns.size())
            || !write.statement.text.startsWith(start + written.join(u", "_s) + u" WHERE "_s))
            m_db.exec(write.statement.text, write.statement.bindings);
        else
            m_db.exec(start + bound.join(u", "_s) + lineCondition(bill, lines), bindings << line << billId);
        return true;
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!accepted([&] { return change(rows[i]); }))
            return i;
    }
    return rows.size();
}

std::size_t Writer::deleteLines(const Bill &bill, int table, std::span<const QString> conditions, int billId)
{
    const Lines &lines = linesOf(bill, table);
    const QString name = QString::fromLatin1(lines.table);
    QSet<qint64> owned = linesOfBill(m_db, bill, lines, billId);
    const SchemaCatalog &catalog = writableCatalog(name, {});
    const SqlFragmentTranslator translator(catalog, m_db.dialect(), m_caller);
    const SqlFragmentTranslator::RowScope scope { QString::fromLatin1(bill.key), billId };
    const auto remove = [&](const QString &condition) {
        const qint64 line = rowIdOf(lines.key, condition);
        if (!owned.remove(line))
            return false;
        // Refused as deleteLine's statement would be; run with the line named by bound keys.
        translator.remove(name, rowCondition(lines.key, line), scope);
        m_db.exec(u"DELETE FROM %1"_s.arg(name) + lineCondition(bill, lines), { line, billId });
        return true;
    };
    for (std::size_t i = 0; i < conditions.size(); ++i) {
        if (!accepted([&] { return remove(conditions[i]); }))
            return i;
    }
    return conditions.size();
}

namespace {
// The line of the bill that a client's condition names: its table's name and key. A line of another bill, or none,
// is refused.
std::pair<QString, qint64> lineOfBill(Database &db, const Bill &bill, int table, const QString &condition, int billId)
{
    const Lines &lines = linesOf(bill, table);
    const qint64 line = rowIdOf(lines.key, condition);
    const QString name = QString::fromLatin1(lines.table);
    const QString owned = u"SELECT count(*) FROM %1 WHERE %2 = ? AND %3 = ?"_s.arg(
        name, QLatin1String(lines.key), QLatin1String(bill.key));
    if (db.scalar(owned, { line, billId }).toInt() == 0)
        throw AccessRefused(u"操作被阻止！明细行 %1 不属于本单据。"_s.arg(line));
    return { name, line };
}
}

void Writer::updateLine(const Bill &bill, int table, const QString &setList, const QString &condition, int billId)
{
    const auto [name, line] = lineOfBill(m_db, bill, table, condition, billId);
    const char *lineKey = linesOf(bill, table).key;
    const SchemaCatalog &catalog
        = writableCatalog(name, { QString::fromLatin1(lineKey), QString::fromLatin1(bill.key) });
    const SqlFragmentTranslator translator(catalog, m_db.dialect(), m_caller);
    runChecked(m_db,
        translator.checkedUpdate(name, setList, rowCondition(lineKey, line),
            SqlFragmentTranslator::RowScope { QString::fromLatin1(bill.key), billId }));
}

void Writer::deleteLine(const Bill &bill, int table, const QString &condition, int billId)
{
    const auto [name, line] = lineOfBill(m_db, bill, table, condition, billId);
    const SchemaCatalog &catalog = writableCatalog(name, {});
    const SqlFragmentTranslator translator(catalog, m_db.dialect(), m_caller);
    const RenderedSql remove = translator.remove(name, rowCondition(linesOf(bill, table).key, line),
        SqlFragmentTranslator::RowScope { QString::fromLatin1(bill.key), billId });
    m_db.exec(remove.text, remove.bindings);
}

std::optional<QString> withoutLast(const QString &list, const QString &last)
{
    const qsizetype comma = list.lastIndexOf(u',');
    if (comma < 0 || list.mid(comma + 1).trimmed().compare(last, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return list.left(comma);
}

void deleteBill(Database &db, const Bill &bill, int billId)
{
    for (const Lines &lines : bill.lines)
        db.exec(u"DELETE FROM %1 WHERE %2 = ?"_s.arg(QLatin1String(lines.table), QLatin1String(bill.key)), { billId });
    db.exec(u"DELETE FROM %1 WHERE %2 = ?"_s.arg(QLatin1String(bill.head), QLatin1String(bill.key)), { billId });
}

} // namespace BillFamily
