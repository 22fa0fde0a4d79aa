/*
 * Draws a key, has the client's value list translated into an insert for the caller and dialect,
 * and runs it.
 */
#include "NewRows.h"

#include "AccountSchema.h"
#include "numbers/NumberProcedures.h"

int NewRows::insert(Database &db, const Caller &caller, const QString &table, const QString &fieldList,
    const QString &valueList, QVariantList trailing, int maxValueListLength)
{
    const int key = Proc::run<Procedures::xt_getnewkey>(db, caller, { table, 0 }).get<"@iNewkey">();
    // The key precedes the server's values, as in the field list: key 12 with trailing 7 binds 12,
    // 7.
    trailing.prepend(key);
    const RenderedSql insert = SqlFragmentTranslator(AccountSchema::catalog(), db.dialect(), caller)
                                   .insert(table, fieldList, valueList, trailing, maxValueListLength);
    db.exec(insert.text, insert.bindings);
    return key;
}
