// Bills of purchasing, sales, stock, money, deliveries, return visits, tasks and promotion visits, and the account
// set's settings: saved, passed or moved on (AA_EditBill), un-audited or deleted (AA_NoPassDelBill) through their
// family's procedures; the commission and reward lines of a bill (CO_EditBill). Each call is one transaction.

#include "DetailRows.h"
#include "RequestArray.h"
#include "RightsVocabulary.h"
#include "ServerMethods.h"
#include "SqlFragmentTranslator.h"
#include "bills/BillProcedures.h"

using namespace Qt::Literals::StringLiterals;

namespace {
using Kind = TServerMethods1::ParamKind;

// The arrays of a save, in the order the client sends them.
enum Param { Master, InsertCounts, Inserts, UpdateCounts, Updates, DeleteCounts, Deletes, ParamCount };

// The procedures of one module of the bill save; a null name: the module has no procedure for that step.
struct BillModule
{
    int number;
    const char *create;
    const char *edit;
    const char *pass;
};
constexpr BillModule billModules[] = {
    { 0, "pp_createbill", "pp_editbill", "pp_passbill" },
    { 1, "ss_createbill", "ss_editbill", "ss_passbill" },
    { 2, "st_createbill", "st_editbill", "st_passbill" },
    { 3, "ac_createbill", "ac_editbill", "ac_passbill" },
    { 4, "ex_createbill", "ex_editbill", "ex_processbill" },
    { 5, "vi_createbill", "vi_editbill", nullptr },
    { 6, "oa_job_createbill", "oa_job_editbill", "oa_job_processbill" },
    { 7, "pt_createbill", "pt_editbill", "pt_processbill" },
    { 100, nullptr, "xt_editbill", nullptr },
};
constexpr int settingsModule = 100;
constexpr int salesModule = 1;
constexpr int stockModule = 2;
constexpr int serialNumberBills = 9;

const BillModule *billModule(int number)
{
    for (const BillModule &module : billModules) {
        if (module.number == number)
            return &module;
    }
    return nullptr;
}

enum Action { CreateBill = 1, EditHead = 2 };
enum LineChange { InsertLine = 1, UpdateLine = 2, DeleteLine = 3 };

// Every text of the request's arrays after the head's numbers: the fragments whose literals the log masks.
QStringList fragmentsOf(const QJsonArray &params, int first)
{
    QStringList fragments;
    for (qsizetype param = first; param < params.size(); ++param) {
        for (const QJsonValue &value : params.at(param).toArray())
            fragments.append(value.toString());
    }
    return fragments;
}

QString decimal(int number)
{
    return QString::number(number);
}

QJsonValue editBill(TServerMethods1 &session, const QJsonArray &params)
{
    const RequestReader master(params.at(Master).toArray());
    const int moduleNumber = master.integer(0);
    const int flag = master.integer(1);
    const int action = master.integer(2);
    int billId = master.integer(3);
    const QString keyField = master.text(4);
    const QString fields = master.text(5);
    const QString values = master.text(6);
    const int operatorId = master.integer(7);
    const int passFlag = master.integer(8);
    const int authoriser = master.integer(9);
    const int detailTables = master.integer(10);
    session.requireOperator(operatorId);

    MethodCall call(session, 10012, passFlag != 0 ? u"审核失败！"_s : u"保存失败！"_s);
    QStringList fragments { keyField, fields, values };
    fragments += fragmentsOf(params, InsertCounts);
    call.setLogContext({ MethodCall::LogText(decimal(moduleNumber)) }, fragments);
    call.run([&] {
        const BillModule *module = billModule(moduleNumber);
        // A step the module has no procedure for fails the save before anything runs.
        if (!module || (action == CreateBill && !module->create)
            || (action == EditHead && moduleNumber == settingsModule) || (passFlag != 0 && !module->pass))
            throw ProcedureFailure();
        // The account set's settings are the administrators'.
        if (moduleNumber == settingsModule && !session.isAdministrator())
            throw AccessRefused(RightsVocabulary::administratorRefusal());
        const QString edit = QString::fromLatin1(module->edit);
        const auto editCall
            = [&](int table, int change, const QString &fieldList, const QString &content, const QString &condition) {
                  call.executeNamed<Procedures::BillEditShape>(
                      edit, { flag, table, change, billId, fieldList, content, condition, call.message });
              };

        QString log;
        if (action == CreateBill) {
            const auto outcome = Proc::runNamed<Procedures::BillCreateShape>(QString::fromLatin1(module->create),
                session.myConn(), session.caller(), { flag, operatorId, fields, values, QString(), billId });
            billId = outcome.get<"@iTbid">();
            if (outcome.refused()) {
                if (moduleNumber == stockModule && flag == serialNumberBills)
                    call.message = outcome.get<"@strBillid">();
                throw ProcedureFailure();
            }
        } else if (action == EditHead) {
            editCall(0, 0, QString(), values, QString());
            log = u"【修改】主信息、"_s;
        }

        bool deleted = false;
        bool inserted = false;
        bool updated = false;
        DetailChanges rows(params, InsertCounts);
        for (int t = 0; t < detailTables; ++t) {
            for (int n = countOf(rows.deleteCounts, t); n > 0; --n) {
                deleted = true;
                editCall(t + 1, DeleteLine, QString(), QString(), rows.deletes.next().at(0));
            }
            for (int n = countOf(rows.insertCounts, t); n > 0; --n) {
                inserted = true;
                const QStringList row = rows.inserts.next();
                // The settings add no rows: the first row ends the table's inserts.
                if (moduleNumber == settingsModule)
                    break;
                editCall(t + 1, InsertLine, row.at(0) + u',' + keyField, row.at(1) + u',' + decimal(billId), QString());
            }
            for (int n = countOf(rows.updateCounts, t); n > 0; --n) {
                updated = true;
                const QStringList row = rows.updates.next();
                editCall(t + 1, UpdateLine, QString(), row.at(0), row.at(3));
            }
        }

        if (action != CreateBill) {
            if (deleted)
                log += u"【删除】明细、"_s;
            if (inserted)
                log += u"【新增】明细、"_s;
            if (updated)
                log += moduleNumber == settingsModule ? u"【修改】系统设置、自定义编号、"_s : u"【修改】明细、"_s;
        }
        if (moduleNumber == salesModule && authoriser > 0)
            log += u"销售折扣授权、"_s;
        if (!log.isEmpty()) {
            log.chop(1);
            // Its return is not looked at; only an error fails the save.
            Proc::run<Procedures::xt_updatelog>(
                session.myConn(), session.caller(), { moduleNumber, flag, billId, operatorId, log });
        }

        if (passFlag != 0) {
            call.message.clear();
            call.executeNamed<Procedures::BillStateShape>(
                QString::fromLatin1(module->pass), { flag, billId, operatorId, QString() });
        }
    });

    QString message = call.message;
    if (call.failed()) {
        // A number other than 0 is no message for the operator.
        int number = 0;
        if (message.isEmpty() || (RequestReader::parseInteger(message.trimmed(), &number) && number != 0))
            message.clear();
        call.message = message;
        message = call.replyMessage();
    }
    return replyArray({ message, decimal(call.failed() && action == CreateBill ? 0 : billId) });
}

QJsonValue noPassDeleteBill(TServerMethods1 &session, const QJsonArray &params)
{
    const RequestReader request(params.at(0).toArray());
    const int moduleNumber = request.integer(0);
    const int operation = request.integer(1);
    const int flag = request.integer(2);
    const int billId = request.integer(3);
    const int operatorId = request.integer(4);
    session.requireOperator(operatorId);

    MethodCall call(session, 10013, operation != 0 ? u"删除失败！"_s : u"反审核失败！"_s);
    call.setLogContext({ MethodCall::LogText(decimal(moduleNumber)) });
    call.run([&] {
        static const char *const prefixes[] = { "pp", "ss", "st", "ac" };
        // Only the trade and money modules are un-audited or deleted here.
        if (moduleNumber < 0 || moduleNumber > 3)
            throw ProcedureFailure();
        const QString procedure
            = QString::fromLatin1(prefixes[moduleNumber]) + (operation != 0 ? u"_deletebill"_s : u"_nopassbill"_s);
        call.executeNamed<Procedures::BillStateShape>(procedure, { flag, billId, operatorId, QString() });
    });
    return replyArray({ call.replyMessage() });
}

// The change-log kinds of the sources of commission lines.
struct LineSource
{
    int kind;
    int logFlag1;
    int logFlag2;
};
constexpr LineSource lineSources[] = {
    { 0, 1, 1 },
    { 1, 10, 0 },
    { 2, 11, 0 },
    { 3, 4, 0 },
    { 20, 22, 22 },
};

QJsonValue editCommissionLines(TServerMethods1 &session, const QJsonArray &params)
{
    const RequestReader master(params.at(Master).toArray());
    const int kind = master.integer(0);
    const int sourceId = master.integer(1);
    const int operatorId = master.integer(2);
    session.requireOperator(operatorId);

    MethodCall call(session, 10027, u"保存失败！"_s);
    call.setLogExtra({ { u"标准信息"_s, decimal(kind) } });
    call.setMaskingFragments(fragmentsOf(params, InsertCounts));
    call.run([&] {
        const LineSource *source = nullptr;
        for (const LineSource &candidate : lineSources) {
            if (candidate.kind == kind)
                source = &candidate;
        }
        if (!source)
            throw ProcedureFailure();
        enum Operation { Insert = 0, Update = 1, Delete = 2 };
        static const QString names[2] = { u"提成明细、"_s, u"奖惩明细、"_s };
        DetailChanges rows(params, InsertCounts);
        QString log;
        for (int t = 0; t < 2; ++t) {
            const int deleteCount = countOf(rows.deleteCounts, t);
            for (int n = 0; n < deleteCount; ++n) {
                call.execute<Procedures::ac_editbill2>(
                    { kind, Delete, sourceId, QString(), QString(), rows.deletes.next().at(0), call.message });
            }
            if (deleteCount > 0)
                log += u"【删除】"_s + names[t];
            const int insertCount = countOf(rows.insertCounts, t);
            for (int n = 0; n < insertCount; ++n) {
                const QStringList row = rows.inserts.next();
                call.execute<Procedures::ac_editbill2>({ kind, Insert, sourceId, row.at(0) + u",referbillid"_s,
                    row.at(1) + u',' + decimal(sourceId), QString(), call.message });
            }
            if (insertCount > 0)
                log += u"【新增】"_s + names[t];
            const int updateCount = countOf(rows.updateCounts, t);
            for (int n = 0; n < updateCount; ++n) {
                const QStringList row = rows.updates.next();
                call.execute<Procedures::ac_editbill2>(
                    { kind, Update, sourceId, QString(), row.at(0), row.at(3), call.message });
            }
            if (updateCount > 0)
                log += u"【修改】"_s + names[t];
        }
        if (!log.isEmpty()) {
            log.chop(1);
            Proc::run<Procedures::xt_updatelog>(
                session.myConn(), session.caller(), { source->logFlag1, source->logFlag2, sourceId, operatorId, log });
        }
    });
    return replyArray({ call.replyMessage() });
}
} // namespace

void registerBillMethods()
{
    const QList<Kind> saveParams { Kind::Array, Kind::OptionalArray, Kind::OptionalArray, Kind::OptionalArray,
        Kind::OptionalArray, Kind::OptionalArray, Kind::OptionalArray };
    TServerMethods1::addMethod({ u"AA_EditBill"_s, saveParams, editBill });
    TServerMethods1::addMethod({ u"AA_NoPassDelBill"_s, { Kind::Array }, noPassDeleteBill });
    TServerMethods1::addMethod({ u"CO_EditBill"_s, saveParams, editCommissionLines });
}
