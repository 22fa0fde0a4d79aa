/*
 * Ties a goods item to a store, or removes that tie. The caller's right to the write is checked
 * first, then that both records exist, and only then does the table change. A refusal returns at
 * once; both directions otherwise end in an empty message and return value 0.
 */
#include "GoodsProcedures.h"

#include "AccountSchema.h"
#include "SqlFragmentAccess.h"
#include "numbers/NumberProcedures.h"

using namespace Qt::Literals::StringLiterals;

void Procedures::aa_insertstore::body(Context &call)
{
    const bool adding = call.in<"@iFlag">() == 0;
    const int goodsId = call.in<"@goodsid">();
    const int storeId = call.in<"@storeid">();
    const RelationInfo &places = *AccountSchema::catalog().relation(u"aa_partstore"_s);
    SqlFragment::AccessCheck(call.caller())
        .write(places, adding ? SqlFragment::Write::Insert : SqlFragment::Write::Delete,
            adding ? QStringList { u"partstoreid"_s, u"goodsid"_s, u"storeid"_s } : QStringList(), nullptr);

    Database &db = call.db();
    const bool known = db.select(u"SELECT 1 FROM aa_goods WHERE goodsid = ?"_s, { goodsId }).rowCount() > 0
        && db.select(u"SELECT 1 FROM aa_store WHERE storeid = ?"_s, { storeId }).rowCount() > 0;
    if (!known) {
        call.refuse(QString());
        return;
    }
    if (adding) {
        // The key is drawn before the insert, so when the place exists already the row is dropped
        // and the key goes unused.
        const int key = call.run<xt_getnewkey>({ places.name, 0 }).get<"@iNewkey">();
        db.exec(u"INSERT INTO aa_partstore (partstoreid, goodsid, storeid) VALUES (?, ?, ?) "
                "ON CONFLICT (goodsid, storeid) DO NOTHING"_s,
            { key, goodsId, storeId });
    } else {
        // Stock moves only with postings: a place that holds some stays.
        const QVariantList place { goodsId, storeId };
        // The stock condition is part of the DELETE, so one statement tests and removes. The
        // select after it finds the row only if its stock kept it there, which tells a refusal
        // from a place that was never there.
        db.exec(u"DELETE FROM aa_partstore WHERE goodsid = ? AND storeid = ? AND stock = 0"_s, place);
        if (db.select(u"SELECT 1 FROM aa_partstore WHERE goodsid = ? AND storeid = ?"_s, place).rowCount() > 0) {
            call.refuse(u"只有当库存为零时才能删除！"_s);
            return;
        }
    }
    call.set<"@strMsg">(QString());
    call.setReturn(0);
}
