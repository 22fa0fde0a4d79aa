// Commission and reward lines of one source document, or lines of no document (kind 20, source 0).

#include "AccountSchema.h"
#include "BillFamily.h"
#include "BillProcedures.h"
#include "SqlFragmentTranslator.h"
#include "numbers/NumberProcedures.h"
#include "postings/OpenItems.h"

using namespace Qt::Literals::StringLiterals;

namespace {
enum LineOperation { InsertLine = 0, UpdateLine = 1, DeleteLine = 2 };

struct LineSource
{
    int kind;
    const char *table; // nullptr: lines of no document
    const char *key;
};
constexpr LineSource lineSources[] = {
    { 0, "ss_sale", "saleid" },
    { 1, "is_install", "installid" },
    { 2, "rp_repair", "repairid" },
    { 3, "ex_express", "expressid" },
    { 20, nullptr, nullptr },
};

const LineSource *lineSourceOf(int kind)
{
    for (const LineSource &source : lineSources) {
        if (source.kind == kind)
            return &source;
    }
    return nullptr;
}

// The referbillid of a source's lines: the document's id; lines of no document refer to none (0), also when they
// are changed from one of them (the source is then that line's id, as its editor is opened on it).
int ownerOf(const LineSource &source, int id)
{
    return source.table ? id : 0;
}

// Whether the document exists (lines of no document: source 0, or a line of no document). Its head stays locked to
// the end of the request, so the document's own operations (which regenerate its lines) wait for this change of its
// lines.
bool sourceExists(Database &db, const LineSource &source, int id)
{
    if (!source.table)
        return id == 0
            || db.scalar(u"SELECT count(*) FROM ac_dispatchdetail WHERE dispatchdetailid = ? AND referbilltype = ? "
                         "AND referbillid = 0"_s,
                     { id, source.kind })
                   .toInt()
            > 0;
    if (!AccountSchema::catalog().hasRelation(QLatin1String(source.table)))
        return false;
    return !db.select(u"SELECT 1 FROM %1 WHERE %2 = ?%3"_s.arg(
                          QLatin1String(source.table), QLatin1String(source.key), OpenItems::lockClause(db)),
                  { id })
                .isEmpty();
}

}

void Procedures::ac_editbill2::body(Context &call)
{
    Database &db = call.db();
    const int kind = call.in<"@iFlag1">();
    const int operation = call.in<"@iFlag2">();
    const int sourceId = call.in<"@iTbid">();
    const LineSource *source = lineSourceOf(kind);
    if (!source || !sourceExists(db, *source, sourceId)) {
        call.refuse(u"提成明细的来源单据不存在！"_s);
        return;
    }
    const QString table = u"ac_dispatchdetail"_s;
    const int owner = ownerOf(*source, sourceId);
    int line = 0;
    if (operation == InsertLine) {
        const auto fields = BillFamily::withoutLast(call.in<"@strFldName">(), u"referbillid"_s);
        const auto values = BillFamily::withoutLast(call.in<"@strFldContent">(), QString::number(sourceId));
        if (!fields || !values) {
            call.refuse(u"提成明细不属于本单据！"_s);
            return;
        }
        line = call.run<xt_getnewkey>({ table, 0 }).get<"@iNewkey">();
        const SchemaCatalog &catalog = BillFamily::writableCatalog(table, { u"genflag"_s });
        const SqlFragmentTranslator translator(catalog, db.dialect(), call.caller());
        const RenderedSql insert
            = translator.insert(table, *fields + u",referbillid,dispatchdetailid"_s, *values, { owner, line });
        db.exec(insert.text, insert.bindings);
    } else if (operation == UpdateLine || operation == DeleteLine) {
        line = int(BillFamily::rowIdOf("dispatchdetailid", call.in<"@strCondition">()));
        // Only a line of this document is reached.
        if (db.scalar(u"SELECT count(*) FROM ac_dispatchdetail WHERE dispatchdetailid = ? AND referbilltype = ? "
                      "AND referbillid = ?"_s,
                  { line, kind, owner })
                .toInt()
            == 0) {
            call.refuse(u"提成明细不属于本单据！"_s);
            return;
        }
        const SchemaCatalog &catalog = BillFamily::writableCatalog(
            table, { u"dispatchdetailid"_s, u"referbilltype"_s, u"referbillid"_s, u"genflag"_s });
        const SqlFragmentTranslator translator(catalog, db.dialect(), call.caller());
        const QString condition = u"dispatchdetailid=%1"_s.arg(line);
        const SqlFragmentTranslator::RowScope scope { u"referbillid"_s, owner };
        const RenderedSql statement = operation == UpdateLine
            ? translator.update(table, call.in<"@strFldContent">(), condition, scope)
            : translator.remove(table, condition, scope);
        db.exec(statement.text, statement.bindings);
    } else {
        call.refuse(u"提成明细操作无效！"_s);
        return;
    }
    // A line belongs to its document's kind; a line changed by hand is no longer one the server generated.
    if (operation != DeleteLine)
        db.exec(u"UPDATE ac_dispatchdetail SET referbilltype = ?, genflag = 0 WHERE dispatchdetailid = ?"_s,
            { kind, line });
    call.set<"@strMsg">(QString());
    call.setReturn(0);
}
