/*
 * Inserts, updates and deletes rows of a table named by the caller, from SQL fragments that the
 * caller also supplies. Each handler reads its fragments from the context, has
 * SqlFragmentTranslator turn them into SQL with bindings for the connection's dialect, and runs
 * that on the context's database. Checks that can refuse a request come before the changing
 * statement, except for foreign keys, where the database itself decides. A handler that succeeds
 * sets @strMsg to an empty text.
 */
#include "RowProcedures.h"

#include "AccountSchema.h"
#include "Database.h"
#include "SqlFragmentTranslator.h"
#include "StoredProc.h"

namespace {
SqlFragmentTranslator translatorFor(Database &db)
{
    return SqlFragmentTranslator(AccountSchema::catalog(), db.dialect());
}

bool anyRow(Database &db, const RenderedSql &query)
{
    return db.select(query.text, query.bindings).rowCount() > 0;
}

// Draws the key by running xt_getnewkey on the same database. The parameter goes in as 0 and holds
// the new key after execute, so it must be read afterwards.
int nextKey(Database &db, const QString &table)
{
    StoredProc keys(db);
    keys.setProcedureName(QStringLiteral("xt_getnewkey"));
    keys.addText(QStringLiteral("@strTbName"), table, 50);
    keys.addInteger(QStringLiteral("@iNewkey"), 0, ParamDirection::InputOutput);
    keys.execute();
    return keys.outputInteger(QStringLiteral("@iNewkey"));
}

void insertRow(ProcContext &context)
{
    Database &db = context.db();
    const SqlFragmentTranslator translator = translatorFor(db);
    const QString table = context.text(QStringLiteral("@strTbName")).trimmed();
    const QString condition = context.text(QStringLiteral("@strCondition"));
    // @strCondition describes a row that would count as a duplicate; when it is blank the check is
    // skipped. No key has been drawn yet, so a refusal uses none up.
    if (!condition.trimmed().isEmpty() && anyRow(db, translator.exists(table, condition))) {
        context.refuse(QStringLiteral("%1重复，请重新输入！").arg(context.text(QStringLiteral("@strRepeat"))));
        return;
    }
    const QString keyField = context.text(QStringLiteral("@strTbid")).trimmed();
    const int key = nextKey(db, table);
    // The key goes last in both lists so that names and values stay paired: fields "a,b" with
    // values "1,2", key field "id" and key 7 become "a,b,id" and "1,2,7".
    const RenderedSql insert = translator.insert(table, context.text(QStringLiteral("@strFldName")) + u',' + keyField,
        context.text(QStringLiteral("@strFldContent")) + u',' + QString::number(key));
    db.exec(insert.text, insert.bindings);
    context.setOutput(QStringLiteral("@iTbid"), key);
    context.setOutput(QStringLiteral("@strMsg"), QString());
}

void updateRows(ProcContext &context)
{
    Database &db = context.db();
    const SqlFragmentTranslator translator = translatorFor(db);
    const QString table = context.text(QStringLiteral("@strTbName")).trimmed();
    const QString ownRow = context.text(QStringLiteral("@strCheckid"));
    const QString duplicate = context.text(QStringLiteral("@strCheckFld"));
    if (!duplicate.trimmed().isEmpty()) {
        // The row being edited must not count as its own duplicate: "code='A'" with own row "id=7"
        // becomes "(code='A') and not (id=7)". The brackets keep an "or" inside either fragment
        // from reaching across the join.
        const QString others = ownRow.trimmed().isEmpty() ? QStringLiteral("(%1)").arg(duplicate)
                                                          : QStringLiteral("(%1) and not (%2)").arg(duplicate, ownRow);
        // The joined text holds two fragments, and "() and not ()" adds 13 characters, which the
        // extra 16 covers.
        if (anyRow(db, translator.exists(table, others, FragmentLimits::updateCheck * 2 + 16))) {
            context.refuse(QStringLiteral("数据重复，请重新输入！"));
            return;
        }
    }
    const QString condition = context.text(QStringLiteral("@strCondition"));
    // Without a condition the update would change every row of the table.
    if (condition.trimmed().isEmpty()) {
        context.refuse(QStringLiteral("修改条件不能为空！"));
        return;
    }
    const RenderedSql update = translator.update(table, context.text(QStringLiteral("@strFldContent")), condition);
    db.exec(update.text, update.bindings);
    context.setOutput(QStringLiteral("@strMsg"), QString());
}

void deleteRows(ProcContext &context)
{
    Database &db = context.db();
    const QString condition = context.text(QStringLiteral("@strCondition"));
    // An empty condition would delete the whole table: it is refused and nothing is deleted.
    if (condition.trimmed().isEmpty()) {
        context.refuse(QStringLiteral("删除条件不能为空，未删除任何数据！"));
        return;
    }
    const RenderedSql remove
        = translatorFor(db).remove(context.text(QStringLiteral("@strTbName")).trimmed(), condition);
    // The message text tells a reference conflict from other errors: SQLite reports "FOREIGN KEY
    // constraint failed", PostgreSQL "violates foreign key constraint".
    try {
        db.exec(remove.text, remove.bindings);
    } catch (const DatabaseError &e) {
        // A row that other rows still refer to cannot go.
        if (e.message().contains(QLatin1String("FOREIGN KEY"), Qt::CaseInsensitive)
            || e.message().contains(QLatin1String("foreign key"), Qt::CaseInsensitive)) {
            context.refuse(QStringLiteral("该数据已被使用，不能删除！"));
            return;
        }
        throw;
    }
    context.setOutput(QStringLiteral("@strMsg"), QString());
}
}

void registerRowProcedures(ProcedureRegistry &registry)
{
    registry.add({ QStringLiteral("aa_insert1"),
        { QStringLiteral("@Return"), QStringLiteral("@strTbName"), QStringLiteral("@strFldName"),
            QStringLiteral("@strFldContent"), QStringLiteral("@strCondition"), QStringLiteral("@strRepeat"),
            QStringLiteral("@strTbid"), QStringLiteral("@strMsg"), QStringLiteral("@iTbid") },
        insertRow });
    registry.add({ QStringLiteral("aa_update1"),
        { QStringLiteral("@Return"), QStringLiteral("@strTbName"), QStringLiteral("@strFldContent"),
            QStringLiteral("@strCheckid"), QStringLiteral("@strCheckFld"), QStringLiteral("@strCondition"),
            QStringLiteral("@strMsg") },
        updateRows });
    registry.add({ QStringLiteral("aa_delete1"),
        { QStringLiteral("@Return"), QStringLiteral("@strTbName"), QStringLiteral("@strCondition"),
            QStringLiteral("@strMsg") },
        deleteRows });
}
