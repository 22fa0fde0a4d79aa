/*
 * Adds one row to a table the caller names, from a field list and a value list that arrive as
 * text. A key is drawn and the insert translated first, then the caller's duplicate condition is
 * tried against the table, and only then is the row written. The new key goes back in @iTbid.
 */
#include "RowProcedures.h"

#include "AccountSchema.h"
#include "numbers/NumberProcedures.h"
#include "rights/OperatorRights.h"

using namespace Qt::Literals::StringLiterals;

void Procedures::aa_insert1::body(Context &call)
{
    Database &db = call.db();
    const SqlFragmentTranslator translator(AccountSchema::catalog(), db.dialect(), call.caller());
    const QString table = call.in<"@strTbName">().trimmed();
    const int key = call.run<xt_getnewkey>({ table, 0 }).get<"@iNewkey">();
    const QString &code = call.in<"@strCode">();
    // These values follow the client's own value list, code before key. The key column is appended
    // to the field list below, so with a code given @strFldName must end in the code's column:
    // "name,tablecode" with one value, code 0001 and key 7 fills name, tablecode and the key
    // column.
    QVariantList trailing;
    if (!code.isEmpty())
        trailing << code;
    trailing << key;
    // Translated before the duplicate check, so that a write the caller may not make is refused as such.
    const RenderedSql insert = translator.insert(table,
        call.in<"@strFldName">() + u',' + call.in<"@strTbid">().trimmed(), call.in<"@strFldContent">(), trailing);
    const QString &condition = call.in<"@strCondition">();
    if (!condition.trimmed().isEmpty()) {
        const RenderedSql duplicate = translator.exists(table, condition);
        if (db.select(duplicate.text, duplicate.bindings).rowCount() > 0) {
            call.refuse(u"%1重复，请重新输入！"_s.arg(call.in<"@strRepeat">()));
            return;
        }
    }
    const OperatorRights::AdministratorGuard administrators(db, table, call.caller());
    db.exec(insert.text, insert.bindings);
    if (const QString violation = administrators.violation(); !violation.isEmpty()) {
        call.refuse(violation);
        return;
    }
    call.set<"@iTbid">(key);
    call.set<"@strMsg">(QString());
    call.setReturn(0);
}
