#include "RowProcedures.h"

#include "AccountSchema.h"
#include "rights/OperatorRights.h"

using namespace Qt::Literals::StringLiterals;

void Procedures::aa_update1::body(Context &call)
{
    Database &db = call.db();
    const SqlFragmentTranslator translator(AccountSchema::catalog(), db.dialect(), call.caller());
    const QString table = call.in<"@strTbName">().trimmed();
    const QString &condition = call.in<"@strCondition">();
    if (condition.trimmed().isEmpty()) {
        call.refuse(u"修改条件不能为空！"_s);
        return;
    }
    // Translated before the duplicate check, so that a write the caller may not make is refused as such.
    const RenderedSql update = translator.update(table, call.in<"@strFldContent">(), condition, rowScope(call));
    if (reachesUnreadRows(call, translator, table, condition)) {
        call.refuse(SqlFragment::readableRowsOnly(SqlFragment::Write::Update));
        return;
    }
    const QString &ownRow = call.in<"@strCheckid">();
    const QString &duplicate = call.in<"@strCheckFld">();
    // Where the table asks it, the row must still be as the caller read it ("billstate=0 and teldetailid=N": a call
    // another operator handled meanwhile is not handled again over his summary).
    const RelationInfo *relation = AccountSchema::catalog().relation(table.toLower());
    if (relation && relation->access.updateChecksOwnRow && !ownRow.trimmed().isEmpty()) {
        const RenderedSql read = translator.exists(table, ownRow, FragmentLimits::updateCheck + 16);
        if (db.select(read.text, read.bindings).rowCount() == 0) {
            call.refuse(u"该记录已被修改或已不存在，请刷新后重试！"_s);
            return;
        }
    }
    if (!duplicate.trimmed().isEmpty()) {
        const QString others
            = ownRow.trimmed().isEmpty() ? u"(%1)"_s.arg(duplicate) : u"(%1) and not (%2)"_s.arg(duplicate, ownRow);
        const RenderedSql check = translator.exists(table, others, FragmentLimits::updateCheck * 2 + 16);
        if (db.select(check.text, check.bindings).rowCount() > 0) {
            call.refuse(u"数据重复，请重新输入！"_s);
            return;
        }
    }
    const OperatorRights::AdministratorGuard administrators(db, table, call.caller());
    // Stock stays with its goods and store: a place that holds some keeps both (only the postings move stock).
    const QString &setList = call.in<"@strFldContent">();
    const bool movesPlaces = table.compare(u"aa_partstore"_s, Qt::CaseInsensitive) == 0
        && (setList.contains(u"goodsid"_s, Qt::CaseInsensitive) || setList.contains(u"storeid"_s, Qt::CaseInsensitive));
    const auto stockedPlaces = [&db] {
        return db.select(u"SELECT partstoreid, goodsid, storeid FROM aa_partstore WHERE stock <> 0 "
                         "ORDER BY partstoreid"_s);
    };
    const DataSet placesBefore = movesPlaces ? stockedPlaces() : DataSet();
    db.exec(update.text, update.bindings);
    if (movesPlaces) {
        if (!stockedPlaces().sameRows(placesBefore)) {
            call.refuse(u"只有当库存为零时才能修改仓库！"_s);
            return;
        }
    }
    if (const QString violation = administrators.violation(); !violation.isEmpty()) {
        call.refuse(violation);
        return;
    }
    call.set<"@strMsg">(QString());
    call.setReturn(0);
}
