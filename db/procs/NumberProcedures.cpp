/*
 * Hands out bill numbers and table keys from counter rows in the caller's database. For a bill
 * number, the configuration row of the kind becomes a BillNumberRule, which decides the period to
 * count in and how the number is written, while SerialCounter supplies the serial. Numbers already
 * present in the kind's own table are passed over. Table keys use a separate counter that is first
 * raised to the highest key in the table. The procedures become callable once
 * registerNumberProcedures() has put them into a registry.
 */
#include "NumberProcedures.h"

#include "AccountSchema.h"
#include "Database.h"
#include "StoredProc.h"

#include <algorithm>
#include <atomic>

namespace {

std::atomic<NumberProcedures::DateSource> dateSource { nullptr };

QDate today()
{
    // Loaded once, so that the test and the call use the same source even if another thread
    // replaces it in between.
    const NumberProcedures::DateSource source = dateSource.load();
    return source ? source() : QDate::currentDate();
}

const QStringList &codeTypes()
{
    // datePart() and period() compare with these same texts. A type added here alone would print
    // no date and count in one endless period, as the last one does.
    static const QStringList types { QStringLiteral("年"), QStringLiteral("年月"), QStringLiteral("月年"),
        QStringLiteral("年月日"), QStringLiteral("月日年"), QStringLiteral("自定义") };
    return types;
}

const QStringList &startNumbers()
{
    // Each text gives both the first serial and the width: "0001" starts at 1 and pads to four
    // digits.
    static const QStringList numbers { QStringLiteral("01"), QStringLiteral("001"), QStringLiteral("0001"),
        QStringLiteral("00001"), QStringLiteral("000001"), QStringLiteral("0000001"), QStringLiteral("00000001") };
    return numbers;
}

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString fourDigits(int value)
{
    return QStringLiteral("%1").arg(value, 4, 10, QLatin1Char('0'));
}

// The department part of a number counted per department: the department's bill mark, or its id when it has
// none, so that two departments never hand out the same number.
struct Department
{
    // 0 means no department: the number is then counted in the row shared by all callers without
    // one.
    int id = 0;
    QString mark;
};

Department operatorDepartment(Database &db, int operatorId)
{
    // The LEFT JOIN keeps a staff member whose department row is missing; the mark is then null
    // and the id takes its place below.
    const DataSet rows = db.select(QStringLiteral("SELECT a.departmentid, b.billmark FROM aa_staff a "
                                                  "LEFT JOIN aa_department b ON a.departmentid = b.departmentid "
                                                  "WHERE a.staffid = ?"),
        { operatorId });
    Department department;
    if (rows.isEmpty() || rows.value(0, 0).isNull())
        return department;
    department.id = rows.value(0, 0).toInt();
    if (department.id == 0)
        return department;
    department.mark = rows.value(0, 1).toString().trimmed();
    if (department.mark.isEmpty())
        department.mark = QString::number(department.id);
    return department;
}

// The code column of the table a numbering kind fills, when that table is part of the schema: numbers already
// used there (typed by hand, imported) are skipped.
QString codeColumnOf(const QString &tableName, QString *table)
{
    // The name that goes into the SQL text is the catalog's, not the one typed in the
    // configuration row. Views and unknown names give no column, which turns the check for used
    // numbers off.
    const RelationInfo *relation = AccountSchema::catalog().relation(tableName.trimmed());
    if (!relation || relation->isView)
        return {};
    *table = relation->name;
    // The order matters: billcode wins in a table that has both columns.
    for (const char *column : { "billcode", "tablecode" }) {
        if (relation->column(QLatin1String(column)))
            return QLatin1String(column);
    }
    return {};
}

// The last serial given for one kind, period and department, kept as one row of xt_billcounter. A
// new period or department has no row yet, so its count begins again at the first serial.
class SerialCounter
{
public:
    // A rule without a date part counts in the period '' (never null: the key column is NOT NULL).
    SerialCounter(Database &db, int kind, const QString &period, int departmentId)
        : m_db(db), m_key { kind, period.isNull() ? QStringLiteral("") : period, departmentId }
    {
    }

    int peek(int firstSerial)
    {
        // Only reads, so the number shown is not reserved and another caller may take it first. A
        // stored 12 gives 13.
        const QVariant last = m_db.scalar(QStringLiteral("SELECT lastno FROM xt_billcounter "
                                                         "WHERE billconfigid = ? AND period = ? AND departmentid = ?"),
            m_key);
        return last.isNull() ? firstSerial : last.toInt() + 1;
    }

    // One atomic statement per number: concurrent callers queue on the counter row (PostgreSQL row lock, SQLite
    // write lock) and each gets the value its own update produced.
    int take(int firstSerial)
    {
        // Stored one below the first serial because the update adds one before it returns: a first
        // serial of 1 is stored as 0 and comes back as 1. An existing row stays as it is.
        m_db.exec(QStringLiteral("INSERT INTO xt_billcounter (billconfigid, period, departmentid, lastno) "
                                 "VALUES (?, ?, ?, ?) ON CONFLICT (billconfigid, period, departmentid) DO NOTHING"),
            m_key + QVariantList { firstSerial - 1 });
        return m_db
            .scalar(QStringLiteral("UPDATE xt_billcounter SET lastno = lastno + 1 "
                                   "WHERE billconfigid = ? AND period = ? AND departmentid = ? RETURNING lastno"),
                m_key)
            .toInt();
    }

private:
    Database &m_db;
    // Kind, period, department, in the order of the placeholders in each statement; take() appends
    // lastno as the fourth value of its insert.
    QVariantList m_key;
};

void createBillId(ProcContext &context)
{
    const int kind = context.integer(QStringLiteral("@iBillid"));
    // Zero asks for a preview of the next number and leaves the counter alone; any other value
    // uses the number up.
    const bool consume = context.integer(QStringLiteral("@iPost")) != 0;
    const int operatorId = context.integer(QStringLiteral("@iOperatorid"));
    // Cleared first, so that an unknown kind leaves an empty number beside its return value of 1.
    context.setOutput(QStringLiteral("@strBillid"), QString());

    Database &db = context.db();
    const DataSet rows
        = db.select(QStringLiteral("SELECT billmark, codetype, separator, startno, dateseparator, "
                                   "departmentlimit, tablename FROM xt_billconfig WHERE billconfigid = ?"),
            { kind });
    if (rows.isEmpty()) {
        context.setReturn(1);
        return;
    }
    const BillNumberRule rule = BillNumberRule::normalised(rows.value(0, 0).toString(), rows.value(0, 1).toString(),
        rows.value(0, 2).toString(), rows.value(0, 3).toString(), rows.value(0, 4).toInt() != 0);
    const Department department = rows.value(0, 5).toInt() != 0 ? operatorDepartment(db, operatorId) : Department();
    QString codeTable;
    const QString codeColumn = codeColumnOf(rows.value(0, 6).toString(), &codeTable);
    // Table and column are names from the schema and can only be put into the text; the number
    // itself is bound.
    const auto inUse = [&](const QString &number) {
        return !codeColumn.isEmpty()
            && db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?").arg(codeTable, codeColumn), { number })
                   .toInt()
            > 0;
    };

    // Read once for both the period and the printed date. Two readings around midnight could print
    // one day and count in another.
    const QDate date = today();
    SerialCounter counter(db, kind, rule.period(date), department.id);
    const int first = rule.firstSerial();
    QString number;
    if (consume) {
        // Each pass uses up a serial, also when its number is taken. With the counter at 4 and
        // numbers 5 and 6 typed by hand, it takes 5, 6 and 7, returns 7, and the next call starts
        // at 8.
        do {
            number = rule.number(date, counter.take(first), department.mark);
        } while (inUse(number));
    } else {
        // Skips used numbers in memory only, so a later consuming call passes the same ones and
        // reaches this number unless another caller was quicker.
        for (int serial = counter.peek(first);; ++serial) {
            number = rule.number(date, serial, department.mark);
            if (!inUse(number))
                break;
        }
    }
    context.setOutput(QStringLiteral("@strBillid"), number);
    context.setReturn(0);
}

void newTableKey(ProcContext &context)
{
    // One spelling per table, since this text is also the key of the counter row; "T" and "t"
    // would otherwise count apart.
    const QString table = context.text(QStringLiteral("@strTbName")).trimmed().toLower();
    const QString keyColumn = AccountSchema::keyColumn(table);
    // Must stop here, because both names are put into the SQL text below.
    if (keyColumn.isEmpty())
        throw DatabaseError(QStringLiteral("xt_getnewkey：表“%1”没有可分配的主键").arg(table));
    // What the caller passes in @iNewkey is a lower bound: the new key is always above it.
    const int previous = context.integer(QStringLiteral("@iNewkey"));

    Database &db = context.db();
    // An empty table has a null maximum, which reads as 0, so its first key can be 1.
    const int present = db.scalar(QStringLiteral("SELECT max(%1) FROM %2").arg(keyColumn, table)).toInt();
    // With a highest key of 40 and nothing higher passed in, a lastkey of 37 is lifted to 40 and
    // gives 41, while a lastkey of 45 gives 46.
    const int floor = std::max(previous, present);
    db.exec(QStringLiteral("INSERT INTO xt_tablekey (tbname, lastkey) VALUES (?, 0) ON CONFLICT (tbname) DO NOTHING"),
        { table });
    // The floor only raises the counter; a key handed out by a concurrent caller is already counted in lastkey.
    const int key
        = db.scalar(QStringLiteral("UPDATE xt_tablekey SET lastkey = CASE WHEN lastkey < ? THEN ? ELSE lastkey "
                                   "END + 1 WHERE tbname = ? RETURNING lastkey"),
                { floor, floor, table })
              .toInt();
    context.setOutput(QStringLiteral("@iNewkey"), key);
    context.setReturn(0);
}

// The goods pickers open this empty set as their list of chosen lines.
void goodsDetailTemplate(ProcContext &context)
{
    using Type = DataSet::FieldType;
    // Only the column names and types matter to the caller; there are no rows and no return value
    // is set.
    context.setResult(DataSet({ { QStringLiteral("goodsid"), Type::Int }, { QStringLiteral("storeid"), Type::Int },
        { QStringLiteral("store"), Type::Text }, { QStringLiteral("tablecode"), Type::Text },
        { QStringLiteral("name"), Type::Text }, { QStringLiteral("goodsmodal"), Type::Text },
        { QStringLiteral("goodsunit"), Type::Text }, { QStringLiteral("goodsbrand"), Type::Text },
        { QStringLiteral("goodscolor"), Type::Text }, { QStringLiteral("qty"), Type::Float },
        { QStringLiteral("price"), Type::Float }, { QStringLiteral("stock"), Type::Float },
        { QStringLiteral("pull"), Type::Int }, { QStringLiteral("deliver"), Type::Int },
        { QStringLiteral("install"), Type::Int }, { QStringLiteral("qift"), Type::Int },
        { QStringLiteral("remark"), Type::Text } }));
}

} // namespace

BillNumberRule BillNumberRule::normalised(const QString &billMark, const QString &codeType, const QString &separator,
    const QString &startNo, bool dateSeparator)
{
    // After this, codeType and startNo are always among the listed texts. An unknown code type
    // becomes the one without a date, and a start such as "1" becomes "0001".
    BillNumberRule rule;
    rule.billMark = billMark.trimmed();
    rule.codeType = codeTypes().contains(codeType.trimmed()) ? codeType.trimmed() : QStringLiteral("自定义");
    rule.separator = separator.trimmed();
    rule.startNo = startNumbers().contains(startNo.trimmed()) ? startNo.trimmed() : QStringLiteral("0001");
    rule.dateSeparator = dateSeparator;
    return rule;
}

QString BillNumberRule::datePart(QDate date) const
{
    const QString year = fourDigits(date.year());
    const QString month = twoDigits(date.month());
    const QString day = twoDigits(date.day());
    // The flag concerns only the inside of the date: with separator "-", month 4 and day 3 print
    // as "04-03" when it is set and "0403" when not. number() puts the separator around the date
    // in both cases.
    const QString between = dateSeparator ? separator : QString();
    if (codeType == u"年")
        return year;
    if (codeType == u"年月")
        return year + between + month;
    if (codeType == u"月年")
        return month + between + year;
    if (codeType == u"年月日")
        return year + between + month + between + day;
    if (codeType == u"月日年")
        return month + between + day + between + year;
    return {};
}

QString BillNumberRule::period(QDate date) const
{
    if (codeType == u"年")
        return date.toString(QStringLiteral("yyyy"));
    // The printed order does not matter here, so switching between the two keeps the count
    // running. Changing to a type with a day starts new counter rows.
    if (codeType == u"年月" || codeType == u"月年")
        return date.toString(QStringLiteral("yyyy-MM"));
    if (codeType == u"年月日" || codeType == u"月日年")
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    return {};
}

int BillNumberRule::firstSerial() const
{
    return std::max(1, startNo.toInt());
}

QString BillNumberRule::number(QDate date, int serial, const QString &departmentMark) const
{
    // Padding never cuts: with start "01", serial 7 prints as "07" and 123 as "123".
    const QString serialText = QString::number(serial).rightJustified(startNo.size(), QLatin1Char('0'));
    const QString dateText = datePart(date);
    QString result = billMark + departmentMark + separator;
    // Skipped when empty, or the separator would stand twice. Mark "XS", department mark "7",
    // separator "-", start "0001" and serial 12 give "XS7-0012" without a date.
    if (!dateText.isEmpty())
        result += dateText + separator;
    return result + serialText;
}

void NumberProcedures::setDateSource(DateSource source)
{
    // A null source brings back the system's date.
    dateSource.store(source);
}

void registerNumberProcedures(ProcedureRegistry &registry)
{
    const QString createBill = QStringLiteral("xt_createbillid");
    const QString newKey = QStringLiteral("xt_getnewkey");
    // A call matches only the exact list of names in order, so the key procedure is registered
    // twice, with and without @Return, and the goods template only answers a call without
    // parameters.
    const ProcedureDefinition definitions[] = {
        // @iBillid and @iPost arrive as integers from XT_CreateBill and as decimal texts from the row savers.
        { createBill,
            { QStringLiteral("@Return"), QStringLiteral("@iBillid"), QStringLiteral("@iPost"),
                QStringLiteral("@iOperatorid"), QStringLiteral("@strBillid") },
            createBillId },
        { newKey, { QStringLiteral("@Return"), QStringLiteral("@strTbName"), QStringLiteral("@iNewkey") },
            newTableKey },
        { newKey, { QStringLiteral("@strTbName"), QStringLiteral("@iNewkey") }, newTableKey },
        { QStringLiteral("tt_setgoodsdetail"), {}, goodsDetailTemplate },
    };
    for (const ProcedureDefinition &definition : definitions)
        registry.add(definition);
}
