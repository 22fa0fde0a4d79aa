#include "ImportedRecords.h"

#include "AccountSchema.h"
#include "Pinyin.h"
#include "numbers/NumberProcedures.h"
#include "trees/CategoryTrees.h"

#include <QDate>

using namespace Qt::Literals::StringLiterals;

namespace ImportedRecords {

void lockForWrite(Database &db, const QString &table)
{
    if (db.dialect() == SqlDialect::PostgreSQL)
        db.exec(u"LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE"_s.arg(table));
}

bool found(Database &db, const QString &sql, const QVariantList &bindings)
{
    return db.scalar(sql, bindings).isValid();
}

int newKey(Database &db, const Caller &caller, const QString &table)
{
    return Proc::run<Procedures::xt_getnewkey>(db, caller, { table, 0 }).get<"@iNewkey">();
}

QString drawnCode(Database &db, const Caller &caller, int kind, int operatorId)
{
    const auto drawn = Proc::run<Procedures::xt_createbillid>(db, caller, { kind, 1, operatorId, QString() });
    return drawn.refused() ? QString() : drawn.get<"@strBillid">();
}

Admitted admit(Database &db, const Caller &caller, const NewRecord &record, const QString &rowName,
    const QString &rowCode, const QString &categoryName, int operatorId)
{
    Admitted admitted { rowName.trimmed(), rowCode.trimmed(), QVariant(), QString() };
    if (admitted.name.isEmpty()) {
        admitted.refusal = record.nameMissing;
        return admitted;
    }
    lockForWrite(db, record.table);
    if (!admitted.code.isEmpty()) {
        if (found(db, u"SELECT 1 FROM %1 WHERE tablecode = ?"_s.arg(record.table), { admitted.code })) {
            admitted.refusal = record.codeTaken;
            return admitted;
        }
    } else {
        const QString same = record.sameRecord.isEmpty() ? QString() : u" AND "_s + record.sameRecord;
        if (found(db, u"SELECT 1 FROM %1 WHERE name = ?%2"_s.arg(record.table, same),
                QVariantList { admitted.name } + record.sameRecordValues)) {
            admitted.refusal = record.recordTaken;
            return admitted;
        }
        admitted.code = drawnCode(db, caller, record.codeKind, operatorId);
    }
    if (!record.categoryTable.isEmpty())
        admitted.category = category(db, caller, record.categoryTable, categoryName.trimmed(), &admitted.refusal);
    return admitted;
}

QVariant listEntry(Database &db, const Caller &caller, const QString &table, const QString &name)
{
    if (name.isEmpty())
        return QVariant();
    const QString keyColumn = AccountSchema::keyColumn(table);
    const QString lookup = u"SELECT %1 FROM %2 WHERE name = ?"_s.arg(keyColumn, table);
    if (const QVariant key = db.scalar(lookup, { name }); key.isValid())
        return key.toInt();
    // Names are unique in these lists: a writer that added the same name meanwhile keeps its row.
    db.exec(u"INSERT INTO %1 (%2, name, namecode, useflag) VALUES (?, ?, ?, 0) ON CONFLICT DO NOTHING"_s.arg(
                table, keyColumn),
        { newKey(db, caller, table), name, GetSpellCode(name) });
    return db.scalar(lookup, { name }).toInt();
}

QVariant category(Database &db, const Caller &caller, const QString &table, const QString &name, QString *refusal)
{
    if (name.isEmpty())
        return QVariant();
    const std::optional<CategoryTrees::Tree> tree = CategoryTrees::find(table);
    Q_ASSERT(tree);
    const QString lookup
        = u"SELECT %1 FROM %2 WHERE name = ? ORDER BY levelcode, %1 LIMIT 1"_s.arg(tree->keyColumn, table);
    if (const QVariant key = db.scalar(lookup, { name }); key.isValid())
        return key.toInt();
    CategoryTrees::lock(db, *tree);
    if (const QVariant key = db.scalar(lookup, { name }); key.isValid())
        return key.toInt();
    const QString level = CategoryTrees::childLevel(db, *tree, CategoryTrees::topLevel, refusal);
    if (level.isEmpty())
        return QVariant();
    const int key = newKey(db, caller, table);
    db.exec(u"INSERT INTO %1 (%2, name, namecode, levelcode, parentid, useflag) VALUES (?, ?, ?, ?, ?, 0)"_s.arg(
                table, tree->keyColumn),
        { key, name, GetSpellCode(name), level, CategoryTrees::topLevel });
    return key;
}

QVariant salesman(Database &db, const Caller &caller, const QString &name, int operatorId)
{
    if (name.isEmpty())
        return QVariant();
    const QString lookup = u"SELECT staffid FROM aa_staff WHERE name = ? ORDER BY staffid LIMIT 1"_s;
    if (const QVariant key = db.scalar(lookup, { name }); key.isValid())
        return key.toInt();
    lockForWrite(db, u"aa_staff"_s);
    if (const QVariant key = db.scalar(lookup, { name }); key.isValid())
        return key.toInt();
    constexpr int staffCodes = 4;
    const int key = newKey(db, caller, u"aa_staff"_s);
    db.exec(u"INSERT INTO aa_staff (staffid, tablecode, name, namecode, salesman, useflag, loginflag) "
            "VALUES (?, ?, ?, ?, 1, 0, 0)"_s,
        { key, textOrNull(drawnCode(db, caller, staffCodes, operatorId)), name, GetSpellCode(name) });
    return key;
}

int choiceOf(const QString &text, const QStringList &names, int missing)
{
    if (text.isEmpty())
        return missing;
    if (const qsizetype index = names.indexOf(text); index >= 0)
        return int(index);
    bool ok = false;
    const int number = text.toInt(&ok);
    return ok && number >= 0 && number < names.size() ? number : -1;
}

QVariant day(const QString &text)
{
    const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
    if (!date.isValid() || (text.size() != 10 && (text.size() < 11 || text.at(10) != u' ')))
        return QVariant();
    return text.left(10);
}

QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace ImportedRecords
