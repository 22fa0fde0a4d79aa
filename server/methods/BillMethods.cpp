// Bills of purchasing, sales, stock, money, deliveries, return visits, tasks and promotion visits, and the account
// set's settings: saved, passed or moved on (AA_EditBill), un-audited or deleted (AA_NoPassDelBill) through their
// family's procedures; the commission and reward lines of a bill (CO_EditBill). Each call is one transaction.

#include "DeliveryOperations.h"
#include "ProcedureSupport.h"
#include "RequestArray.h"
#include "ServerMethods.h"
#include "TradeBillOperations.h"
#include "WireRequests.h"
#include "bills/BillFamily.h"
#include "bills/BillOperations.h"
#include "bills/BillProcedures.h"
#include "bills/CashPostings.h"
#include "bills/MoneyBillPostings.h"
#include "bills/PurchasePostings.h"
#include "rights/RightsProcedures.h"

using namespace Qt::Literals::StringLiterals;

namespace {
using Kind = TServerMethods1::ParamKind;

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
constexpr int purchasingModule = 0;
constexpr int purchaseBills = 1;
constexpr int salesModule = 1;
constexpr int saleBills = 1;
constexpr int stockModule = 2;
constexpr int accountsModule = 3;
constexpr int transferBills = 4;
constexpr int incomeBills = 2;
constexpr int expenseBills = 3;
constexpr int rebateBills = 5;
constexpr int deliveryModule = 4;
constexpr int serialNumberBills = 9;
constexpr int receiptBills = 0;
constexpr int paymentBills = 1;
constexpr int offsetBills = 7;

const BillModule *billModule(int number)
{
    for (const BillModule &module : billModules) {
        if (module.number == number)
            return &module;
    }
    return nullptr;
}

enum Action { CreateBill = 1, EditHead = 2 };
enum LineChange { InsertLine = 1, UpdateLine = 2, DeleteLine = 3, HeadValue = 4, LinesDone = 5 };

// The rights of the trade and money bills: per module and bill kind the rights rows (MMIII) of the entry form and
// of the query list, whose operations are the columns 03 新增, 04 修改, 05 删除, 07 审核 and 08 反审核. An
// audit is sent by the entry form and by the query list: either row's audit right admits it.
struct BillRights
{
    int module;
    int kind;
    const char *entry;
    const char *list;
};
constexpr BillRights billRights[] = {
    { 0, 0, "02001", "02002" }, // purchase order
    { 0, 1, "02003", "02004" }, // purchase bill
    { 1, 0, "03001", "03002" }, // sales order
    { 1, 1, "03003", "03004" }, // sales bill
    { 1, 2, "03005", "03006" }, // subsidy reconciliation
    { 2, 0, "19003", "19004" }, // other stock in and out
    { 2, 1, "19005", "19006" }, // transfer
    { 2, 2, "19007", "19008" }, // stock-taking
    { 2, 5, "19009", "19010" }, // cost adjustment
    { 2, 6, "19011", "19012" }, // waste write-off
    { 2, 7, "19013", "19014" }, // shortage request
    { 2, 8, "19015", "19016" }, // draw and return
    { 2, 9, "19017", "19018" }, // serial numbers
    { 3, 0, "20001", "20003" }, // receipt
    { 3, 1, "20002", "20003" }, // payment
    { 3, 2, "20004", "20006" }, // other income
    { 3, 3, "20005", "20006" }, // expense
    { 3, 4, "20007", "20008" }, // account transfer
    { 3, 5, "20009", "20010" }, // supplementary receivable or payable
    { 3, 7, "20011", "20012" }, // offset
};
enum BillColumn { New = 3, Edit = 4, Delete = 5, Audit = 7, Unaudit = 8 };

QString cell(const char *row, int column)
{
    return QString::fromLatin1(row) + QString::number(column).rightJustified(2, u'0');
}

const BillRights *billRightsOf(int module, int kind)
{
    for (const BillRights &rights : billRights) {
        if (rights.module == module && rights.kind == kind)
            return &rights;
    }
    return nullptr;
}

// The right of `column` of the bill's entry form row, its query list row, or either; unlisted when the module has
// no such bill kind.
enum class Row { Entry, List, Either };
RightsRequirement billRight(const BillRights *rights, Row row, int column)
{
    if (!rights)
        return RightsRequirement::unlisted();
    if (row == Row::Either)
        return RightsRequirement::anyOf({ cell(rights->entry, column), cell(rights->list, column) });
    return RightsRequirement::right(cell(row == Row::Entry ? rights->entry : rights->list, column));
}

// The operations of the bill families whose flag names an operation: per module and flag the right of the
// operation; a creation (action 1) asks for the right `create` instead where it has one.
struct OperationRights
{
    int module;
    int operation;
    QStringList rights;
    QStringList create = {};
};
const std::vector<OperationRights> &operationRights()
{
    static const std::vector<OperationRights> table = {
        // Deliveries: their own table of operations (deliveryRights).
        // Return visits of deliveries, installations and repairs: the 回访客户 right of a settlement list.
        { 5, 0, { u"0600103"_s, u"1100103"_s, u"1600103"_s }, { u"0600103"_s, u"1100103"_s, u"1600103"_s } },
        // Tasks: registration, handling, audit and query lists.
        { 6, 0, { u"2100404"_s }, { u"2100303"_s } },
        { 6, 1, { u"2100407"_s } },
        { 6, 2, { u"2100405"_s } },
        { 6, 3, { u"2100507"_s } },
        { 6, 4, { u"2100507"_s } },
        { 6, 5, { u"2100608"_s } },
        // Promotion visits: the list and its editor; the visits themselves are generated, never created here.
        { 7, 0, { u"2101804"_s } },
        { 7, 1, { u"2101807"_s } },
        { 7, 2, { u"2101805"_s } },
        { 7, 3, { u"2101808"_s } },
    };
    return table;
}

// The rights of the delivery operations, from their table.
std::optional<OperationRights> deliveryRights(int operation)
{
    const DeliveryOperationRow *row = deliveryOperation(operation);
    if (!row)
        return std::nullopt;
    return OperationRights { deliveryModule, operation, row->rights, row->createRights };
}

RightsRequirement operationRequirement(int module, int operation, bool create)
{
    std::vector<OperationRights> entries = operationRights();
    if (module == deliveryModule) {
        if (const std::optional<OperationRights> delivery = deliveryRights(operation))
            entries.push_back(*delivery);
    }
    for (const OperationRights &entry : entries) {
        if (entry.module != module || entry.operation != operation)
            continue;
        if (!create)
            return RightsRequirement::anyOf(entry.rights);
        return entry.create.isEmpty() ? RightsRequirement::administrator() : RightsRequirement::anyOf(entry.create);
    }
    return RightsRequirement::unlisted();
}

// The right of a trade-bill operation's row in the bill's rights rows.
RightsRequirement tradeBillRight(const BillRights *rights, const TradeBillOperationRow &operation)
{
    switch (operation.right) {
    case TradeBillRight::EitherAudit:
        return billRight(rights, Row::Either, Audit);
    case TradeBillRight::ListAudit:
        return billRight(rights, Row::List, Audit);
    case TradeBillRight::ListUnaudit:
        return billRight(rights, Row::List, Unaudit);
    case TradeBillRight::ListDelete:
        return billRight(rights, Row::List, Delete);
    case TradeBillRight::ReminderNotRestricted:
        break;
    }
    return RightsRequirement::notRestricted(operation.restrictionCode);
}

// What a save asks: a new bill its entry form's 新增, a change 修改, a pass the audit right; the account set's
// settings are the administrators'.
RightsRequirements editBillRights(const QJsonArray &params)
{
    const BillMaster master = BillMaster::fromWire(params.at(SaveParams::head).toArray());
    const int moduleNumber = master.module;
    const int flag = master.flag;
    const int action = master.action;
    const bool pass = master.passFlag != 0;
    if (moduleNumber == settingsModule)
        return { RightsRequirement::administrator() };
    if (moduleNumber > 3)
        return { operationRequirement(moduleNumber, flag, action == CreateBill) };
    const BillRights *rights = billRightsOf(moduleNumber, flag);
    RightsRequirements requirements;
    if (action == CreateBill)
        requirements << billRight(rights, Row::Entry, New);
    else if (action == EditHead || master.detailTables > 0 || !pass)
        requirements << billRight(rights, Row::Entry, Edit);
    if (pass)
        requirements << tradeBillRight(rights, tradeBillOperation(TradeBillOperation::Pass));
    return requirements;
}

// The order operations of the un-audit: ending and suspending ask for the query list's audit right, their
// reversal for its un-audit right; confirming an arrival reminder is open to every operator not restricted from
// the reminder (sales orders for flag 2, purchase orders for the shortage requests of flag 3).
RightsRequirements noPassDeleteRights(const QJsonArray &params)
{
    const UnauditRequest request = UnauditRequest::fromWire(params.at(0).toArray());
    const TradeBillOperationRow &operation = unauditOperation(request.module, request.removes(), request.flag);
    // The order operations act on the order (kind 0), whose flag names the operation.
    const BillRights *rights = billRightsOf(request.module, operation.orderFlag >= 0 ? 0 : request.flag);
    return { tradeBillRight(rights, operation) };
}

// The commission and reward lines: the 修改提成奖惩 right of the list that opens the editor for the source's kind;
// the staff commission list adds (2101503) and changes (2101504) the lines that stand alone.
RightsRequirements commissionRights(const QJsonArray &params)
{
    const CommissionMaster master = CommissionMaster::fromWire(params.at(SaveParams::head).toArray());
    switch (master.kind) {
    case 0:
        return { RightsRequirement::right(u"0300407"_s) };
    case 1:
        return { RightsRequirement::right(u"1200105"_s) };
    case 2:
        return { RightsRequirement::right(u"1700105"_s) };
    case 3:
        return { RightsRequirement::right(u"0700105"_s) };
    case 20:
        return { RightsRequirement::right(master.sourceId == 0 ? u"2101503"_s : u"2101504"_s) };
    }
    return { RightsRequirement::unlisted() };
}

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

// A sale's discount authoriser must be one the discount authorisation offers, whose password this session confirmed:
// the save itself carries no password.
void requireDiscountAuthoriser(TServerMethods1 &session, MethodCall &call, int authoriser)
{
    const bool usable = session.authoriserConfirmed(authoriser)
        && Proc::run<Procedures::xt_discountauthoriser>(session.myConn(), session.caller(), { authoriser })
                .get<"@iPass">()
            != 0;
    if (usable)
        return;
    call.message = u"该授权人不存在或者登陆密码错误！"_s;
    throw ProcedureFailure();
}

// A delivery's operation other than the save (or a creation with it) only moves the bill: its typed columns are
// checked by the procedure, and a head text or lines in its request are refused before anything runs.
void requireOnlyMoves(MethodCall &call, const BillMaster &master, const DetailChangeSet &rows)
{
    if (master.module != deliveryModule || master.flag == int(DeliveryOperation::Save) || master.action == CreateBill)
        return;
    if (!writesBeyondMoves(master.fields + master.values, rows))
        return;
    call.message = beyondMovesRefusal();
    throw ProcedureFailure();
}

// A save that would insert more lines into one table than a bill may hold is refused before anything runs; the
// procedure checks the lines the bill then holds.
void requireLineLimit(MethodCall &call, const DetailChangeSet &rows)
{
    for (const DetailTableChanges &table : rows.tables) {
        if (table.inserts.size() > BillFamily::lineLimit()) {
            call.message = BillFamily::tooManyLines();
            throw ProcedureFailure();
        }
    }
}

// A sale takes no more cash at once than it asks: the amount paid now against the payable amount its lines make,
// as the save left them.
void requireSalePayment(TServerMethods1 &session, MethodCall &call, int billId)
{
    const DataSet head = session.myConn().select(u"SELECT payamt, factamt FROM ss_sale WHERE saleid = ?"_s, { billId },
        { ResultColumn::amount(), ResultColumn::amount() });
    if (head.isEmpty() || amountAt(head, 0, 0) <= amountAt(head, 0, 1))
        return;
    call.message
        = u"本次现结金额(%1)大于应结金额(%2)！"_s.arg(amountAt(head, 0, 0).toString(), amountAt(head, 0, 1).toString());
    throw ProcedureFailure();
}

QJsonValue editBill(TServerMethods1 &session, const QJsonArray &params)
{
    const BillMaster master = BillMaster::fromWire(params.at(SaveParams::head).toArray());
    const int moduleNumber = master.module;
    const int flag = master.flag;
    const int action = master.action;
    int billId = master.billId;
    const QString &keyField = master.keyField;
    const QString &fields = master.fields;
    const QString &values = master.values;
    const int operatorId = master.operatorId;
    const int passFlag = master.passFlag;
    const int authoriser = master.authoriser;
    const int detailTables = master.detailTables;
    session.requireOperator(operatorId);
    const DetailChangeSet rows = DetailChangeSet::fromWire(params, SaveParams::details);

    MethodCall call(session, 10012, passFlag != 0 ? u"审核失败！"_s : u"保存失败！"_s);
    QStringList fragments { keyField, fields, values };
    fragments += fragmentsOf(params, SaveParams::details);
    call.setLogContext({ MethodCall::LogText(decimal(moduleNumber)) }, fragments);
    call.run([&] {
        const BillModule *module = billModule(moduleNumber);
        // A step the module has no procedure for fails the save before anything runs.
        if (!module || (action == CreateBill && !module->create)
            || (action == EditHead && moduleNumber == settingsModule) || (passFlag != 0 && !module->pass))
            throw ProcedureFailure();
        requireOnlyMoves(call, master, rows);
        requireLineLimit(call, rows);
        if (moduleNumber == salesModule && authoriser > 0)
            requireDiscountAuthoriser(session, call, authoriser);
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
            // A state move sends its typed head values instead of a set list: one column each, checked against the
            // operation's row and bound.
            if (master.moves.isEmpty() || !values.isEmpty())
                editCall(0, 0, QString(), values, QString());
            for (const ColumnValue &value : master.moves)
                editCall(int(value.type), HeadValue, value.column, value.value, QString());
            log = u"【修改】主信息、"_s;
        }

        bool deleted = false;
        bool inserted = false;
        bool updated = false;
        for (int t = 0; t < detailTables; ++t) {
            const DetailTableChanges &table = rows.table(t);
            // The line changes of a trade or money bill go in at once; from a line that may be refused on, one by
            // one, so that its refusal is the same as ever.
            deleted = deleted || !table.deletes.isEmpty();
            const std::size_t removed = BillOperations::deleteLines(
                session.myConn(), session.caller(), moduleNumber, flag, t + 1, billId, table.deletes);
            for (qsizetype line = qsizetype(removed); line < table.deletes.size(); ++line)
                editCall(t + 1, DeleteLine, QString(), QString(), table.deletes[line]);
            // The settings add no rows.
            inserted = inserted || !table.inserts.isEmpty();
            if (moduleNumber != settingsModule && !table.inserts.isEmpty()) {
                std::vector<std::pair<QString, QString>> lines;
                lines.reserve(std::size_t(table.inserts.size()));
                for (const DetailInsert &row : table.inserts)
                    lines.emplace_back(row.fields + u',' + keyField, row.values + u',' + decimal(billId));
                const std::size_t written = BillOperations::insertLines(
                    session.myConn(), session.caller(), moduleNumber, flag, t + 1, billId, lines);
                for (std::size_t line = written; line < lines.size(); ++line)
                    editCall(t + 1, InsertLine, lines[line].first, lines[line].second, QString());
            }
            updated = updated || !table.updates.isEmpty();
            std::vector<std::pair<QString, QString>> changes;
            changes.reserve(std::size_t(table.updates.size()));
            for (const DetailUpdate &row : table.updates)
                changes.emplace_back(row.assignments, row.condition);
            const std::size_t changed = BillOperations::updateLines(
                session.myConn(), session.caller(), moduleNumber, flag, t + 1, billId, changes);
            for (std::size_t line = changed; line < changes.size(); ++line)
                editCall(t + 1, UpdateLine, QString(), changes[line].first, changes[line].second);
        }

        // A serial-number bill is checked whole after every save, also one that changed only its head.
        const bool serialBill = moduleNumber == stockModule && flag == serialNumberBills;
        // So is a receipt or payment whose head was written: its amounts must meet its lines.
        const bool chargeBill = moduleNumber == accountsModule && (flag == receiptBills || flag == paymentBills)
            && (action == CreateBill || action == EditHead);
        // And an offset whose head was written: its amount must meet both sides.
        const bool offsetBill
            = moduleNumber == accountsModule && flag == offsetBills && (action == CreateBill || action == EditHead);
        // And a supplementary receivable or payable, whose kind must fit its direction.
        const bool rebateBill
            = moduleNumber == accountsModule && flag == rebateBills && (action == CreateBill || action == EditHead);
        if (moduleNumber != settingsModule
            && (deleted || inserted || updated || serialBill || chargeBill || offsetBill || rebateBill))
            editCall(0, LinesDone, QString(), QString(), QString());
        if (action != CreateBill) {
            if (deleted)
                log += u"【删除】明细、"_s;
            if (inserted)
                log += u"【新增】明细、"_s;
            if (updated)
                log += moduleNumber == settingsModule ? u"【修改】系统设置、自定义编号、"_s : u"【修改】明细、"_s;
        }
        if (moduleNumber == salesModule && flag == saleBills)
            requireSalePayment(session, call, billId);
        if (moduleNumber == purchasingModule && flag == purchaseBills) {
            call.message = BillPostings::purchaseBillSaveRefusal(session.myConn(), billId);
            if (!call.message.isEmpty())
                throw ProcedureFailure();
        }
        if (moduleNumber == accountsModule && flag == transferBills) {
            call.message = BillPostings::transferRefusal(session.myConn(), billId);
            if (!call.message.isEmpty())
                throw ProcedureFailure();
        }
        if (moduleNumber == accountsModule && (flag == incomeBills || flag == expenseBills)) {
            call.message = BillPostings::cashRefusal(session.myConn(), billId);
            if (!call.message.isEmpty())
                throw ProcedureFailure();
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
    return KeyReply { message, call.failed() && action == CreateBill ? 0 : billId }.toWire();
}

QJsonValue noPassDeleteBill(TServerMethods1 &session, const QJsonArray &params)
{
    const UnauditRequest request = UnauditRequest::fromWire(params.at(0).toArray());
    const int moduleNumber = request.module;
    session.requireOperator(request.operatorId);

    MethodCall call(session, 10013, unauditOperation(moduleNumber, request.removes(), request.flag).failureText);
    call.setLogContext({ MethodCall::LogText(decimal(moduleNumber)) });
    call.run([&] {
        static const char *const prefixes[] = { "pp", "ss", "st", "ac" };
        // Only the trade and money modules are un-audited or deleted here.
        if (moduleNumber < 0 || moduleNumber > 3)
            throw ProcedureFailure();
        const QString procedure
            = QString::fromLatin1(prefixes[moduleNumber]) + (request.removes() ? u"_deletebill"_s : u"_nopassbill"_s);
        call.executeNamed<Procedures::BillStateShape>(
            procedure, { request.flag, request.billId, request.operatorId, QString() });
    });
    return Reply { call.replyMessage() }.toWire();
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
    const CommissionMaster master = CommissionMaster::fromWire(params.at(SaveParams::head).toArray());
    const int kind = master.kind;
    const int sourceId = master.sourceId;
    const int operatorId = master.operatorId;
    session.requireOperator(operatorId);
    const DetailChangeSet rows = DetailChangeSet::fromWire(params, SaveParams::details);

    MethodCall call(session, 10027, u"保存失败！"_s);
    call.setLogExtra({ { u"标准信息"_s, decimal(kind) } });
    call.setMaskingFragments(fragmentsOf(params, SaveParams::details));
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
        QString log;
        for (int t = 0; t < 2; ++t) {
            const DetailTableChanges &table = rows.table(t);
            for (const QString &condition : table.deletes) {
                call.execute<Procedures::ac_editbill2>(
                    { kind, Delete, sourceId, QString(), QString(), condition, call.message });
            }
            if (!table.deletes.isEmpty())
                log += u"【删除】"_s + names[t];
            for (const DetailInsert &row : table.inserts) {
                call.execute<Procedures::ac_editbill2>({ kind, Insert, sourceId, row.fields + u",referbillid"_s,
                    row.values + u',' + decimal(sourceId), QString(), call.message });
            }
            if (!table.inserts.isEmpty())
                log += u"【新增】"_s + names[t];
            for (const DetailUpdate &row : table.updates) {
                call.execute<Procedures::ac_editbill2>(
                    { kind, Update, sourceId, QString(), row.assignments, row.condition, call.message });
            }
            if (!table.updates.isEmpty())
                log += u"【修改】"_s + names[t];
        }
        if (!log.isEmpty()) {
            log.chop(1);
            Proc::run<Procedures::xt_updatelog>(
                session.myConn(), session.caller(), { source->logFlag1, source->logFlag2, sourceId, operatorId, log });
        }
    });
    return Reply { call.replyMessage() }.toWire();
}
} // namespace

void registerBillMethods()
{
    const QList<Kind> saveParams { Kind::Array, Kind::OptionalArray, Kind::OptionalArray, Kind::OptionalArray,
        Kind::OptionalArray, Kind::OptionalArray, Kind::OptionalArray };
    using Access = TServerMethods1::Access;
    TServerMethods1::addMethod({ u"AA_EditBill"_s, saveParams, editBill, Access::Operator, {}, editBillRights,
        MethodRights::messageReply<KeyReply>() });
    TServerMethods1::addMethod({ u"AA_NoPassDelBill"_s, { Kind::Array }, noPassDeleteBill, Access::Operator, {},
        noPassDeleteRights, MethodRights::messageReply() });
    TServerMethods1::addMethod({ u"CO_EditBill"_s, saveParams, editCommissionLines, Access::Operator, {},
        commissionRights, MethodRights::messageReply() });
}
