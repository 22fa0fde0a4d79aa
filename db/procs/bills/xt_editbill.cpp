// The account set's settings and numbering rules, changed row by row by an administrator.

#include "BillFamily.h"
#include "BillProcedures.h"
#include "RightsVocabulary.h"
#include "SqlFragmentTranslator.h"

using namespace Qt::Literals::StringLiterals;

namespace {
struct SettingsTable
{
    const char *table;
    const char *key;
    QStringList serverColumns; // what the settings form never changes
    std::optional<SqlFragmentTranslator::RowScope> rows; // the rows it may change
};

const SettingsTable *settingsTable(int number)
{
    // Settings kept by the programs (typeflag 1: the schema version, the account set's name, run dates) stay.
    static const SettingsTable tables[] = {
        { "xt_accountset", "accountsetid", { u"accountsetid"_s, u"cfgkey"_s, u"typeflag"_s },
            SqlFragmentTranslator::RowScope { u"typeflag"_s, 0 } },
        { "xt_billconfig", "billconfigid", { u"billconfigid"_s, u"billtype"_s, u"tablename"_s }, std::nullopt },
    };
    return number == 1 || number == 2 ? &tables[number - 1] : nullptr;
}
}

void Procedures::xt_editbill::body(Context &call)
{
    const Caller &caller = call.caller();
    if (!caller.isServer() && !caller.administrator) {
        call.refuse(RightsVocabulary::administratorRefusal());
        return;
    }
    const SettingsTable *settings = settingsTable(call.in<"@iFlag2">());
    // Only rows of the two tables change; nothing is added or removed.
    if (!settings || call.in<"@iFlag3">() != 2) {
        call.refuse(u"系统设置只能修改！"_s);
        return;
    }
    Database &db = call.db();
    const qint64 row = BillFamily::rowIdOf(settings->key, call.in<"@strCondition">());
    const QString table = QString::fromLatin1(settings->table);
    QString exists = u"SELECT count(*) FROM %1 WHERE %2 = ?"_s.arg(table, QLatin1String(settings->key));
    QVariantList bindings { row };
    if (settings->rows) {
        exists += u" AND %1 = ?"_s.arg(settings->rows->column);
        bindings << settings->rows->value;
    }
    if (db.scalar(exists, bindings).toInt() == 0) {
        call.refuse(u"该设置不存在或不能修改！"_s);
        return;
    }
    const SchemaCatalog &catalog = BillFamily::writableCatalog(table, settings->serverColumns);
    const SqlFragmentTranslator translator(catalog, db.dialect(), caller);
    const RenderedSql update = translator.update(
        table, call.in<"@strFldContent">(), u"%1=%2"_s.arg(QLatin1String(settings->key)).arg(row), settings->rows);
    db.exec(update.text, update.bindings);
    call.set<"@strMsg">(QString());
    call.setReturn(0);
}
