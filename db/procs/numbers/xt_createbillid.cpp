#include "NumberProcedures.h"

#include "AccountSchema.h"
#include "BillNumberRule.h"

#include <atomic>

using namespace Qt::Literals::StringLiterals;

namespace {
std::atomic<Procedures::DateSource> dateSource { nullptr };

// The department part of a number counted per department: the department's bill mark, or its id when it has
// none, so that two departments never hand out the same number.
struct Department
{
    int id = 0;
    QString mark;
};

Department operatorDepartment(Database &db, int operatorId)
{
    const DataSet rows = db.select(u"SELECT a.departmentid, b.billmark FROM aa_staff a "
                                   "LEFT JOIN aa_department b ON a.departmentid = b.departmentid "
                                   "WHERE a.staffid = ?"_s,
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
    const RelationInfo *relation = AccountSchema::catalog().relation(tableName.trimmed());
    if (!relation || relation->isView)
        return {};
    *table = relation->name;
    for (const QString &column : { u"billcode"_s, u"tablecode"_s }) {
        if (relation->column(column))
            return column;
    }
    return {};
}

class SerialCounter
{
public:
    // A rule without a date part counts in the period '' (never null: the key column is NOT NULL).
    SerialCounter(Database &db, int kind, const QString &period, int departmentId)
        : m_db(db), m_key { kind, period.isNull() ? u""_s : period, departmentId }
    {
    }

    int peek(int firstSerial)
    {
        const QVariant last = m_db.scalar(
            u"SELECT lastno FROM xt_billcounter WHERE billconfigid = ? AND period = ? AND departmentid = ?"_s, m_key);
        return last.isNull() ? firstSerial : last.toInt() + 1;
    }

    // One update per number: concurrent callers queue on the counter row (PostgreSQL row lock, SQLite write lock)
    // and each gets the value its own update produced.
    int take(int firstSerial) { return takeBlock(firstSerial, 1); }

    // `count` numbers at once: the last of them.
    int takeBlock(int firstSerial, int count)
    {
        const auto draw = [&] {
            return m_db.updateOne(u"xt_billcounter"_s, u"lastno = lastno + ?"_s, { count },
                u"billconfigid = ? AND period = ? AND departmentid = ?"_s, m_key, u"lastno"_s);
        };
        QVariant last = draw();
        if (!last.isValid()) {
            // The period's first number: its counter row is made (by whichever caller comes first) and drawn from.
            m_db.exec(u"INSERT INTO xt_billcounter (billconfigid, period, departmentid, lastno) "
                      "VALUES (?, ?, ?, ?) ON CONFLICT (billconfigid, period, departmentid) DO NOTHING"_s,
                m_key + QVariantList { firstSerial - 1 });
            last = draw();
        }
        return last.toInt();
    }

private:
    Database &m_db;
    QVariantList m_key;
};
}

QString Procedures::BillNumberBlock::number(int serial) const
{
    return prefix + QString::number(serial).rightJustified(width, u'0');
}

std::optional<Procedures::BillNumberBlock> Procedures::reserveBillNumbers(
    Database &db, int kind, int count, int operatorId)
{
    const DataSet rows = db.select(u"SELECT billmark, codetype, separator, startno, dateseparator, "
                                   "departmentlimit FROM xt_billconfig WHERE billconfigid = ?"_s,
        { kind });
    if (rows.isEmpty())
        return std::nullopt;
    const BillNumberRule rule = BillNumberRule::normalised(rows.value(0, 0).toString(), rows.value(0, 1).toString(),
        rows.value(0, 2).toString(), rows.value(0, 3).toString(), rows.value(0, 4).toInt() != 0);
    const Department department = rows.value(0, 5).toInt() != 0 ? operatorDepartment(db, operatorId) : Department();
    const QDate date = billDate();
    BillNumberBlock block;
    block.width = int(rule.startNo.size());
    block.prefix = rule.number(date, 0, department.mark).chopped(block.width);
    SerialCounter counter(db, kind, rule.period(date), department.id);
    block.first = counter.takeBlock(rule.firstSerial(), count) - count + 1;
    return block;
}

void Procedures::setBillDateSource(DateSource source)
{
    dateSource.store(source);
}

QDate Procedures::billDate()
{
    const DateSource source = dateSource.load();
    return source ? source() : QDate::currentDate();
}

void Procedures::xt_createbillid::body(Context &call)
{
    const int kind = call.in<"@iBillid">();
    const bool consume = call.in<"@iPost">() != 0;
    call.set<"@strBillid">(QString());

    Database &db = call.db();
    const DataSet rows = db.select(u"SELECT billmark, codetype, separator, startno, dateseparator, "
                                   "departmentlimit, tablename FROM xt_billconfig WHERE billconfigid = ?"_s,
        { kind });
    if (rows.isEmpty()) {
        call.setReturn(1);
        return;
    }
    const BillNumberRule rule = BillNumberRule::normalised(rows.value(0, 0).toString(), rows.value(0, 1).toString(),
        rows.value(0, 2).toString(), rows.value(0, 3).toString(), rows.value(0, 4).toInt() != 0);
    const Department department
        = rows.value(0, 5).toInt() != 0 ? operatorDepartment(db, call.in<"@iOperatorid">()) : Department();
    QString codeTable;
    const QString codeColumn = codeColumnOf(rows.value(0, 6).toString(), &codeTable);
    const auto inUse = [&](const QString &number) {
        return !codeColumn.isEmpty()
            && db.scalar(u"SELECT count(*) FROM %1 WHERE %2 = ?"_s.arg(codeTable, codeColumn), { number }).toInt() > 0;
    };

    const QDate date = billDate();
    SerialCounter counter(db, kind, rule.period(date), department.id);
    const int first = rule.firstSerial();
    QString number;
    if (consume) {
        do {
            number = rule.number(date, counter.take(first), department.mark);
        } while (inUse(number));
    } else {
        for (int serial = counter.peek(first);; ++serial) {
            number = rule.number(date, serial, department.mark);
            if (!inUse(number))
                break;
        }
    }
    call.set<"@strBillid">(number);
    call.setReturn(0);
}
