// Installation and repair work orders: registration, the editors' saves with their four detail sets, the state
// operations of the lists, and the out-of-warranty settlement of several bills as one batch.

#include "ServerMethods.h"
#include "StoredFiles.h"
#include "WireRequests.h"
#include "WorkOrderOperations.h"
#include "bills/BillProcedures.h"
#include "files/FileProcedures.h"
#include "workorders/WorkOrderProcedures.h"
#include "workorders/WorkOrders.h"

using namespace Qt::Literals::StringLiterals;

namespace {
using Kind = TServerMethods1::ParamKind;

template<typename Create, typename Edit, typename Process> struct Family
{
    using CreateBill = Create;
    using EditBill = Edit;
    using ProcessBill = Process;
};
using Installation = Family<Procedures::is_createbill, Procedures::is_editbill, Procedures::is_processbill>;
using Repair = Family<Procedures::rp_createbill, Procedures::rp_editbill, Procedures::rp_processbill>;

// The change-log words of a detail set: 技术员, 服务项目, 使用配件, 工作日志.
QString setName(int set)
{
    static const QString names[] = { u"技术员"_s, u"服务项目"_s, u"使用配件"_s, u"工作日志"_s };
    return names[set - 1];
}

int checkedKind(int kind)
{
    if (kind != 0 && kind != 1)
        throw RequestError(u"请求数据无效：单据种类只能是 0（安装）或 1（维修）"_s);
    return kind;
}

QStringList allTexts(const QJsonArray &params)
{
    QStringList texts;
    for (const QJsonValue &param : params) {
        for (const QJsonValue &value : param.toArray())
            texts.append(value.toString());
    }
    return texts;
}

// A save's head and its detail sets.
struct EditRequest
{
    WorkOrderMaster head;
    DetailChangeSet rows;
};

using Op = WorkOrderOperation;

// The codes of the registration lists, which create their bills with the save.
const QString registration[] = { u"0900103"_s, u"1400103"_s };

// The rights of the operation's row (any one admits; none: administrators); an operation of no row is unlisted.
RightsRequirement operationRight(int kind, int operation)
{
    const WorkOrderOperationRow *row = workOrderOperation(operation);
    if (!row)
        return RightsRequirement::unlisted();
    const QStringList &codes = row->rights(kind);
    return codes.isEmpty() ? RightsRequirement::administrator() : RightsRequirement::anyOf(codes);
}

RightsRequirements editWorkOrderRights(const QJsonArray &params)
{
    const WorkOrderMaster master = WorkOrderMaster::fromWire(params.at(SaveParams::head).toArray());
    const int kind = checkedKind(master.kind);
    const int operation = master.operation;
    if (master.headAction != 1)
        return { operationRight(kind, operation) };
    RightsRequirements requirements { RightsRequirement::right(registration[kind]) };
    if (operation != int(Op::Save))
        requirements << operationRight(kind, operation);
    return requirements;
}

RightsRequirements chargeRights(const QJsonArray &params)
{
    return { operationRight(checkedKind(ChargeRequest::fromWire(params).kind), int(Op::SettleOutOfWarranty)) };
}

// The operations whose id is not a bill's: the settlement of a batch and the deletion of a return visit.
bool namesBill(int operation)
{
    return operation != int(Op::SettleOutOfWarranty) && operation != int(Op::DeleteVisit);
}

// A change of an existing work order: one the operator does not read (another's, while he is limited to his own)
// is not there for him.
void requireReadable(MethodCall &call, int kind, int billId)
{
    if (call.execute<Procedures::ir_readablebill>({ kind, billId }).get<"@iPass">() != 0)
        return;
    call.message = u"单据不存在，可能已被删除！"_s;
    throw ProcedureFailure();
}

// A deleted bill's pictures: their rows go with the bill, their files once the deletion is committed.
void removePictures(TServerMethods1 &session, const FileStore &store, FileStore::Changes &files, int kind, int billId)
{
    using Procedures::StoredFileKind;
    const int pictures = int(kind == 0 ? StoredFileKind::InstallPicture : StoredFileKind::RepairPicture);
    Database &db = session.myConn();
    const QString folder
        = store.folder(Proc::run<Procedures::pi_filefolder>(db, Caller::server(), { pictures }).get<"@strFolder">());
    const DataSet names
        = Proc::run<Procedures::pi_filenames>(db, Caller::server(), { pictures, 1, billId, QString() }).rows();
    for (int row = 0; row < names.rowCount(); ++row)
        files.remove(folder, names.value(row, 0).toString());
}

// The typed values of a state move, one head column each, checked against the operation's row and bound by the
// procedure.
template<typename F> void writeMoves(MethodCall &call, int operation, int billId, const QList<ColumnValue> &values)
{
    for (const ColumnValue &value : values) {
        call.execute<typename F::EditBill>(
            { 2, int(value.type), 0, operation, billId, value.column, value.value, QString(), call.message });
    }
}

// The entries of one IR_EditBill call, each with its head step, the same detail rows, its change log and its state
// operation. The reply's bill id and code are those of the last entry.
template<typename F>
void saveEntries(MethodCall &call, TServerMethods1 &session, const EditRequest &edit, int &billId, QString &code,
    const FileStore &store, FileStore::Changes &files)
{
    const WorkOrderMaster &request = edit.head;
    const QString keyColumn = request.kind == 0 ? u"installid"_s : u"repairid"_s;
    for (int e = 0; e < request.entryCount; ++e) {
        const WorkOrderMaster::Entry &entry = request.entry(e);
        const QString &fields = entry.fields;
        const QString &second = entry.values;
        // Every entry receives the same detail rows and starts its own change log.
        QString log;
        bool linesChanged = false;
        if (request.headAction == 1) {
            const auto created
                = call.execute<typename F::CreateBill>({ request.operatorId, fields, second, code, billId });
            code = created.template get<"@strBillid">();
            billId = created.template get<"@iTbid">();
        } else if (request.headAction != 0) {
            call.execute<typename F::EditBill>(
                { 0, 0, 0, request.operation, billId, QString(), second, QString(), call.message });
            writeMoves<F>(call, request.operation, billId, request.moves);
            if (isEditorSave(request.operation))
                log = u"【修改】主信息、"_s;
        }
        for (int set = 1; set <= request.sets; ++set) {
            const auto logged = [&](int count, const QString &verb) {
                if (count > 0 && request.headAction != 1) {
                    log += verb + setName(set) + u'、';
                    linesChanged = linesChanged || set == 2 || set == 3;
                }
            };
            const DetailTableChanges &rows = edit.rows.table(set - 1);
            for (const QString &condition : rows.deletes) {
                call.execute<typename F::EditBill>(
                    { 1, set, 2, 0, billId, QString(), QString(), condition, call.message });
            }
            logged(int(rows.deletes.size()), u"【删除】"_s);
            for (const DetailInsert &row : rows.inserts) {
                call.execute<typename F::EditBill>({ 1, set, 0, 0, billId, row.fields + u',' + keyColumn,
                    row.values + u',' + QString::number(billId), QString(), call.message });
            }
            logged(int(rows.inserts.size()), u"【新增】"_s);
            for (const DetailUpdate &row : rows.updates) {
                call.execute<typename F::EditBill>(
                    { 1, set, 1, 0, billId, QString(), row.assignments, row.condition, call.message });
            }
            logged(int(rows.updates.size()), u"【修改】"_s);
        }
        if (!log.isEmpty()) {
            log.chop(1);
            // The log's answer is not examined.
            Proc::run<Procedures::xt_updatelog>(
                session.myConn(), session.caller(), { request.kind + 10, 0, billId, request.operatorId, log });
        }
        if (request.operation == int(Op::Delete))
            removePictures(session, store, files, request.kind, billId);
        call.execute<typename F::ProcessBill>({ request.operation, billId, request.operatorId, call.message });
        if (linesChanged)
            call.execute<typename F::ProcessBill>({ int(Op::Recalculate), billId, request.operatorId, call.message });
    }
}

// An operation other than an editor's save (or the registration's creation) only moves the bill: its typed columns
// are checked by the procedure (which refuses a head text to it), and lines in its request are refused before
// anything runs.
void requireOnlyMoves(MethodCall &call, const EditRequest &edit)
{
    const WorkOrderMaster &request = edit.head;
    if (request.headAction == 1 || isEditorSave(request.operation) || !writesBeyondMoves(QString(), edit.rows))
        return;
    call.message = beyondMovesRefusal();
    throw ProcedureFailure();
}

QJsonValue editWorkOrder(TServerMethods1 &session, const QJsonArray &params)
{
    const EditRequest edit { WorkOrderMaster::fromWire(params.at(SaveParams::head).toArray()),
        DetailChangeSet::fromWire(params, SaveParams::details) };
    const WorkOrderMaster &request = edit.head;
    checkedKind(request.kind);
    int billId = request.billId;
    session.requireOperator(request.operatorId);

    QString code;
    const FileStore store = StoredFiles::storeOf(session);
    FileStore::Changes files(store);
    MethodCall call(session, 10017, WorkOrders::failureText(request.operation));
    call.setLogExtra({ { u"标准信息"_s, QString::number(request.kind) } });
    call.setMaskingFragments(allTexts(params));
    const bool committed = call.run([&] {
        requireOnlyMoves(call, edit);
        if (request.headAction != 1 && namesBill(request.operation))
            requireReadable(call, request.kind, billId);
        if (request.kind == 0)
            saveEntries<Installation>(call, session, edit, billId, code, store, files);
        else
            saveEntries<Repair>(call, session, edit, billId, code, store, files);
    });
    // Only removals are asked for, so the files cannot fail the committed call.
    if (committed)
        StoredFiles::finish(files, 10017);
    // A refused save names no bill: what it created was undone.
    if (call.failed())
        return WorkOrderSaveReply { call.replyMessage(), 0, QString() }.toWire();
    return WorkOrderSaveReply { call.message, billId, code }.toWire();
}

template<typename F> int chargeBatch(MethodCall &call, TServerMethods1 &session, const ChargeRequest &request)
{
    // The batch call's answer is not examined: only its key is read.
    const int batchId
        = Proc::run<Procedures::aa_createbatchcharge>(session.myConn(), session.caller(), { 0 }).get<"@iTbid">();
    for (int i = 0; i < request.billCount; ++i) {
        const ChargeRequest::Bill bill = request.bill(i);
        requireReadable(call, request.kind, bill.billId);
        writeMoves<F>(call, request.operation, bill.billId,
            bill.values + QList { ColumnValue::integer(u"batchchargeid"_s, batchId) });
    }
    call.execute<typename F::ProcessBill>({ request.operation, batchId, request.operatorId, call.message });
    return batchId;
}

QJsonValue charge(TServerMethods1 &session, const QJsonArray &params)
{
    const ChargeRequest request = ChargeRequest::fromWire(params);
    const int kind = checkedKind(request.kind);
    session.requireOperator(request.operatorId);
    // A batch is settled out of warranty only: any other operation would act on the batch key as on a bill's.
    if (request.operation != int(Op::SettleOutOfWarranty))
        throw RequestError(u"请求数据无效：批量结算只能是保外结算（2）"_s);

    int batchId = 0;
    MethodCall call(session, 10018, u"结算失败！"_s);
    call.setLogExtra({ { u"标准信息"_s, u"%1---%2"_s.arg(kind).arg(request.operation) } });
    call.setMaskingFragments(allTexts(params));
    call.run([&] {
        batchId = kind == 0 ? chargeBatch<Installation>(call, session, request)
                            : chargeBatch<Repair>(call, session, request);
    });
    return KeyReply { call.failed() ? call.replyMessage() : call.message, call.failed() ? 0 : batchId }.toWire();
}
}

void registerWorkOrderMethods()
{
    using Access = TServerMethods1::Access;
    TServerMethods1::addMethod({ u"IR_EditBill"_s,
        { Kind::Array, Kind::Array, Kind::Array, Kind::Array, Kind::Array, Kind::Array, Kind::Array }, editWorkOrder,
        Access::Operator, {}, editWorkOrderRights, MethodRights::messageReply<WorkOrderSaveReply>() });
    TServerMethods1::addMethod({ u"IR_Charge"_s, { Kind::Array, Kind::Array }, charge, Access::Operator, {},
        chargeRights, MethodRights::messageReply<KeyReply>() });
}
