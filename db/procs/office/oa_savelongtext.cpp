#include "OfficeProcedures.h"

#include "AccountSchema.h"
#include "MessageError.h"
#include "SqlFragmentAccess.h"
#include "SqlFragmentTranslator.h"
#include "rows/NewRows.h"

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {

struct RecordKind
{
    QString table;
    QString keyColumn;
};

const RecordKind &recordKind(int kind)
{
    static const std::array<RecordKind, 3> kinds = {
        RecordKind { u"oa_note"_s, u"noteid"_s },
        RecordKind { u"oa_study"_s, u"studyid"_s },
        RecordKind { u"oa_callboard"_s, u"callboardid"_s },
    };
    if (kind < 0 || kind >= int(kinds.size()))
        throw MessageError(u"未知的记录类型：%1"_s.arg(kind));
    return kinds[std::size_t(kind)];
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

// Another's record, where each changes only his own, is refused: the update confined to the caller's rows would
// change nothing and answer success. A key that names no record is no failure.
bool othersRecord(Database &db, const RecordKind &record, int key, const Caller &caller)
{
    const std::optional<SqlFragmentTranslator::RowScope> scope = ownerScope(record.table, caller.operatorId);
    if (!scope)
        return false;
    const QVariant owner
        = db.scalar(u"SELECT %1 FROM %2 WHERE %3 = ?"_s.arg(scope->column, record.table, record.keyColumn), { key });
    return owner.isValid() && owner.toLongLong() != scope->value;
}
}

void Procedures::oa_savelongtext::body(Context &call)
{
    Database &db = call.db();
    const RecordKind &record = recordKind(call.in<"@iKind">());
    const QString &values = call.in<"@strValues">();
    if (call.in<"@iFlag">() == 0) {
        // The key comes from the table's counter alone: a client's starting value could only push it up.
        call.set<"@iKey">(NewRows::insert(db, call.caller(), record.table,
            call.in<"@strFields">() + u',' + record.keyColumn, values, {}, FragmentLimits::longTextList));
    } else {
        const int key = call.in<"@iKey">();
        if (othersRecord(db, record, key, call.caller()))
            throw AccessRefused(SqlFragment::ownRowsOnly(SqlFragment::Write::Update));
        const RenderedSql update
            = SqlFragmentTranslator(AccountSchema::catalog(), db.dialect(), call.caller())
                  .update(record.table, values, u"%1=%2"_s.arg(record.keyColumn).arg(key),
                      ownerScope(record.table, call.caller().operatorId), FragmentLimits::longTextList);
        db.exec(update.text, update.bindings);
    }
    call.setReturn(0);
}
