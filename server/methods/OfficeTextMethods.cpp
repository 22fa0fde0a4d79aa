// Long-text records of the office: notes, knowledge items and bulletins, inserted and changed with the client's
// column, value and set lists.

#include "AccountSchema.h"
#include "RequestArray.h"
#include "ServerMethods.h"
#include "SqlFragmentTranslator.h"
#include "numbers/NumberProcedures.h"

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {
using Kind = TServerMethods1::ParamKind;

struct RecordKind
{
    QString table;
    QString keyColumn;
};

const RecordKind *recordKind(int kind)
{
    static const std::array<RecordKind, 3> kinds = {
        RecordKind { u"oa_note"_s, u"noteid"_s },
        RecordKind { u"oa_study"_s, u"studyid"_s },
        RecordKind { u"oa_callboard"_s, u"callboardid"_s },
    };
    return kind >= 0 && kind < int(kinds.size()) ? &kinds[std::size_t(kind)] : nullptr;
}

// Where operators change only their own rows, an update is confined to the operator's: the table's access then
// admits it, and another's row is not among the rows it names.
std::optional<SqlFragmentTranslator::RowScope> ownerScope(const QString &table, int operatorId)
{
    const OwnRows &own = AccountSchema::catalog().relation(table)->access.ownRows;
    if (!own.update || own.ownerColumn.isEmpty())
        return std::nullopt;
    return SqlFragmentTranslator::RowScope { own.ownerColumn, operatorId };
}

QJsonValue saveLongText(TServerMethods1 &session, const QJsonArray &params)
{
    const RequestReader request(params.at(0).toArray());
    const int mode = request.integer(0);
    const int kind = request.integer(1);
    const QString fields = request.text(2);
    const QString values = request.text(3);
    const int key = request.integer(4);

    int savedKey = 0;
    MethodCall call(session, 10020, u"保存失败！"_s);
    call.run([&] {
        const RecordKind *record = recordKind(kind);
        if (!record)
            throw MessageError(u"未知的记录类型：%1"_s.arg(kind));
        Database &db = session.myConn();
        const SqlFragmentTranslator translator(AccountSchema::catalog(), db.dialect(), session.caller());
        if (mode != 0) {
            const RenderedSql update
                = translator.update(record->table, values, u"%1=%2"_s.arg(record->keyColumn).arg(key),
                    ownerScope(record->table, session.operatorId()), FragmentLimits::longTextList);
            db.exec(update.text, update.bindings);
            savedKey = key;
            return;
        }
        // The key comes from the table's counter alone: a client's starting value could only push it up.
        savedKey = Proc::run<Procedures::xt_getnewkey>(db, session.caller(), { record->table, 0 }).get<"@iNewkey">();
        const RenderedSql insert = translator.insert(
            record->table, fields + u',' + record->keyColumn, values, { savedKey }, FragmentLimits::longTextList);
        db.exec(insert.text, insert.bindings);
    });
    return replyArray({ call.replyMessage(), QString::number(call.failed() ? 0 : savedKey) });
}
}

void registerOfficeTextMethods()
{
    // The long texts are checked against their rows' rights and owners by the procedure.
    TServerMethods1::addMethod({ u"AA_BigFld"_s, { Kind::Array }, saveLongText, TServerMethods1::Access::Operator, {},
        MethodRights::everyone() });
}
