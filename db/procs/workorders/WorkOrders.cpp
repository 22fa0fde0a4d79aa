#include "WorkOrders.h"

#include "AccountSchema.h"
#include "Formats.h"
#include "ProcedureSupport.h"
#include "SqlFragmentSyntax.h"
#include "SqlFragmentTranslator.h"
#include "WorkOrderOperations.h"
#include "WorkOrderPostings.h"
#include "bills/BillOperations.h"
#include "numbers/NumberProcedures.h"

#include <QSet>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace WorkOrders {

namespace {
struct KindInfo
{
    QString table;
    QString key;
    int numbering; // the numbering kind of the bill codes
};

const KindInfo &infoOf(Kind kind)
{
    static const KindInfo installation { u"is_install"_s, u"installid"_s, 18 };
    static const KindInfo repair { u"rp_repair"_s, u"repairid"_s, 22 };
    return kind == Kind::Installation ? installation : repair;
}

struct DetailSet
{
    QString table;
    QString key;
};

// The detail sets by number: 1 technicians, 2 service items, 3 parts used, 4 work log.
const std::array<DetailSet, 4> &detailSets()
{
    static const std::array<DetailSet, 4> sets { {
        { u"ir_techniciandetail"_s, u"techniciandetailid"_s },
        { u"ir_servicedetail"_s, u"servicedetailid"_s },
        { u"ir_goodsdetail"_s, u"goodsdetailid"_s },
        { u"ir_worklogdetail"_s, u"worklogdetailid"_s },
    } };
    return sets;
}

const QString notFound = u"单据不存在，可能已被删除！"_s;
const QString stateChanged = u"单据状态已改变，不能修改！"_s;
const QString wrongState = stateMismatchText();

// Head columns that only the system writes: code, state, operator, audit, batch, settlement flags and the totals
// it computes from the lines.
const QSet<QString> &systemColumns()
{
    static const QSet<QString> columns { u"billcode"_s, u"billstate"_s, u"opid"_s, u"empid"_s, u"empdate"_s,
        u"batchchargeid"_s, u"c_chargeflag"_s, u"p_chargeflag"_s, u"i_chargeflag"_s, u"c_totalamt"_s, u"c_serviceamt"_s,
        u"c_goodsamt"_s, u"p_totalamt"_s, u"p_serviceamt"_s, u"p_goodsamt"_s, u"goodscostamt"_s, u"profitamt"_s,
        u"visited"_s };
    return columns;
}

// Columns that their own state moves set, the quality check and the pick-up: never the editor's.
bool operationColumn(const QString &column)
{
    for (const WorkOrderOperation operation : { WorkOrderOperation::QualityCheck, WorkOrderOperation::PickUp }) {
        if (workOrderOperation(operation).column(column))
            return true;
    }
    return false;
}

// What the settlement-side editor may not change: the parties, the fee and the times of the work.
const QSet<QString> settlementLocked { u"customerid"_s, u"shopid"_s, u"providerid"_s, u"infoid"_s, u"i_totalamt"_s,
    u"othercostamt"_s, u"backamt"_s, u"startdate"_s, u"enddate"_s };

bool editorColumn(const QString &column, const QString &key)
{
    return column != key && !systemColumns().contains(column) && !operationColumn(column);
}

// A value the client writes is a constant: no column, no sub-select, so nothing is read from anywhere.
bool constantValue(const SqlFragment::Node &node)
{
    using SqlFragment::NodeKind;
    if (node.select || node.kind == NodeKind::Column || node.kind == NodeKind::Star)
        return false;
    for (const SqlFragment::NodePtr &child : node.children) {
        if (!constantValue(*child))
            return false;
    }
    return true;
}

// A condition on the rows of one bill: columns of the row, no sub-select.
bool rowCondition(const SqlFragment::Node &node)
{
    if (node.select)
        return false;
    for (const SqlFragment::NodePtr &child : node.children) {
        if (!rowCondition(*child))
            return false;
    }
    return true;
}

QString refusedColumn(const QString &column)
{
    return u"不允许修改字段【%1】！"_s.arg(column);
}

QString notConstant(const QString &column)
{
    return u"字段【%1】的值只能是常量！"_s.arg(column);
}

SqlFragmentTranslator translatorFor(Database &db)
{
    // The procedures decide which columns and rows a request may write; the translator checks names and binds
    // the values.
    return SqlFragmentTranslator(AccountSchema::catalog(), db.dialect(), Caller::server());
}

QString lockClause(Database &db)
{
    return db.dialect() == SqlDialect::PostgreSQL ? u" FOR UPDATE"_s : QString();
}

struct Head
{
    int state = 0;
    int customer = 0;
    bool customerSettled = false;
    bool makerSettled = false;
    bool feeSettled = false;
    bool visited = false;
};

std::optional<Head> lockHead(Database &db, const KindInfo &info, int billId)
{
    const DataSet row = db.select(u"SELECT billstate, customerid, c_chargeflag, p_chargeflag, i_chargeflag, visited "
                                  u"FROM %1 WHERE %2 = ?%3"_s.arg(info.table, info.key, lockClause(db)),
        { billId });
    if (row.isEmpty())
        return std::nullopt;
    return Head { row.value(0, 0).toInt(), row.value(0, 1).toInt(), row.value(0, 2).toInt() != 0,
        row.value(0, 3).toInt() != 0, row.value(0, 4).toInt() != 0, row.value(0, 5).toInt() != 0 };
}

WorkOrderStanding standingOf(const Head &head)
{
    return { head.state, head.customerSettled, head.makerSettled, head.feeSettled, head.visited };
}

int operatorOf(const Caller &caller, int requested)
{
    return caller.isServer() ? requested : caller.operatorId;
}

// The bill's totals from its stored lines and head amounts; totals a client sent are never kept. Part lines'
// amounts are price times quantity.
void recalculate(Database &db, Kind kind, int billId)
{
    const KindInfo &info = infoOf(kind);
    const DataSet services
        = db.select(u"SELECT newamt, chargeflag FROM ir_servicedetail WHERE %1 = ?"_s.arg(info.key), { billId });
    Money customerServices;
    Money makerServices;
    for (int r = 0; r < services.rowCount(); ++r) {
        const int charge = services.value(r, 1).toInt();
        if (charge == 0)
            customerServices += amountAt(services, r, 0);
        else if (charge == 1)
            makerServices += amountAt(services, r, 0);
    }
    const DataSet parts = db.select(u"SELECT d.goodsdetailid, d.qty, d.newprice, d.amt, d.chargeflag, d.outbuy, "
                                    u"d.costprice, coalesce(d.postcost, g.costprice) FROM ir_goodsdetail d "
                                    u"LEFT JOIN aa_goods g ON g.goodsid = d.goodsid WHERE d.%1 = ?"_s.arg(info.key),
        { billId },
        { {}, ResultColumn::amount(), ResultColumn::amount(), ResultColumn::amount(), {}, {}, ResultColumn::amount(),
            ResultColumn::amount() });
    Money customerGoods;
    Money makerGoods;
    Money goodsCost;
    for (int r = 0; r < parts.rowCount(); ++r) {
        const Money qty = amountAt(parts, r, 1);
        const Money amount = qty * amountAt(parts, r, 2);
        if (amount != amountAt(parts, r, 3)) {
            db.exec(u"UPDATE ir_goodsdetail SET amt = ? WHERE goodsdetailid = ?"_s,
                { QVariant::fromValue(amount), parts.value(r, 0) });
        }
        const int charge = parts.value(r, 4).toInt();
        if (charge == 0)
            customerGoods += amount;
        else if (charge == 1)
            makerGoods += amount;
        const bool boughtOutside = parts.value(r, 5).toInt() != 0;
        goodsCost += qty * amountAt(parts, r, boughtOutside ? 6 : 7);
    }
    const QString back = kind == Kind::Repair ? u"backamt"_s : u"0"_s;
    const DataSet head
        = db.select(u"SELECT c_otheramt, c_discamt, p_otheramt, p_roadsubsidyamt, p_carfareamt, "
                    u"p_discamt, othercostamt, i_totalamt, %1 FROM %2 WHERE %3 = ?"_s.arg(back, info.table, info.key),
            { billId },
            { ResultColumn::amount(), ResultColumn::amount(), ResultColumn::amount(), ResultColumn::amount(),
                ResultColumn::amount(), ResultColumn::amount(), ResultColumn::amount(), ResultColumn::amount(),
                ResultColumn::amount() });
    if (head.isEmpty())
        return;
    const Money customerTotal = customerServices + customerGoods + amountAt(head, 0, 0) - amountAt(head, 0, 1);
    const Money makerTotal = makerServices + makerGoods + amountAt(head, 0, 2) + amountAt(head, 0, 3)
        + amountAt(head, 0, 4) - amountAt(head, 0, 5);
    const Money profit
        = customerTotal + makerTotal - goodsCost - amountAt(head, 0, 6) - amountAt(head, 0, 7) - amountAt(head, 0, 8);
    db.exec(u"UPDATE %1 SET c_serviceamt = ?, c_goodsamt = ?, c_totalamt = ?, p_serviceamt = ?, p_goodsamt = ?, "
            u"p_totalamt = ?, goodscostamt = ?, profitamt = ? WHERE %2 = ?"_s.arg(info.table, info.key),
        { QVariant::fromValue(customerServices), QVariant::fromValue(customerGoods), QVariant::fromValue(customerTotal),
            QVariant::fromValue(makerServices), QVariant::fromValue(makerGoods), QVariant::fromValue(makerTotal),
            QVariant::fromValue(goodsCost), QVariant::fromValue(profit), billId });
}

void setState(Database &db, const KindInfo &info, int billId, int state)
{
    db.exec(u"UPDATE %1 SET billstate = ? WHERE %2 = ?"_s.arg(info.table, info.key), { state, billId });
}

// Puts a state operation into the bill's log (module 10 installations, 11 repairs) under its name before it runs.
void logOperation(Procedures::WorkOrderProcessShape::Context &call, Kind kind, int billId, int operation)
{
    const WorkOrderOperationRow *row = workOrderOperation(operation);
    if (!row || row->logName.isEmpty())
        return;
    Procedures::logOperation(
        call.db(), call.caller(), int(kind) + 10, 0, billId, call.in<"@iOperatorid">(), row->logName);
}

template<typename Call> void succeed(Call &call)
{
    call.template set<"@strMsg">(QString());
    call.setReturn(0);
}

// Refuses with `refusal`, or succeeds when it is empty.
template<typename Call> void finish(Call &call, const QString &refusal)
{
    if (refusal.isEmpty())
        succeed(call);
    else
        call.refuse(refusal);
}

// Whether `column` belongs to a side of the settlement that the bill has settled: it keeps its figures.
bool settledSide(const Head &head, const QString &column)
{
    const auto side = [&](bool settled, WorkOrderOperation settlement) {
        return settled && workOrderOperation(settlement).column(column);
    };
    return side(head.customerSettled, WorkOrderOperation::SettleOutOfWarranty)
        || side(head.makerSettled, WorkOrderOperation::SettleInWarranty)
        || side(head.feeSettled, WorkOrderOperation::SettleInformationFee);
}

// The head's SET list as an editor's save (0, 200) may write it; a refusal text otherwise. A state move writes
// typed values (setMoveValue), so any column of a SET list is refused to it.
QString checkHeadSet(
    Kind kind, const Head &head, int operation, const std::vector<SqlFragment::Assignment> &assignments)
{
    const KindInfo &info = infoOf(kind);
    const bool editor = isEditorSave(operation);
    if (editor && !workOrderOperation(operation)->fromStates.contains(head.state))
        return stateChanged;
    const RelationInfo *relation = AccountSchema::catalog().relation(info.table);
    for (const SqlFragment::Assignment &assignment : assignments) {
        const QString column = assignment.column.toLower();
        const bool locked = operation == int(WorkOrderOperation::SettlementSave) && settlementLocked.contains(column);
        if (!editor || !editorColumn(column, info.key) || locked)
            return refusedColumn(column);
        if (!constantValue(*assignment.value))
            return notConstant(column);
        // A settled side keeps its figures; an audited or closed bill keeps every amount.
        const ColumnInfo *columnInfo = relation ? relation->column(column) : nullptr;
        const bool amount = columnInfo && columnInfo->type == ColumnType::Numeric;
        if (settledSide(head, column) || (head.state >= 2 && amount))
            return wrongState;
    }
    return {};
}

// Whether the batch `value` names is still being settled in this request: the only batch a bill may join.
bool openBatch(Database &db, const QVariant &value)
{
    if (value.isNull())
        return false;
    const QVariant open = db.scalar(u"SELECT settled FROM ir_batchcharge WHERE batchchargeid = ?"_s, { value });
    return open.isValid() && !open.isNull() && open.toInt() == 0;
}

// One head column of the state move @iFlag4: @strFldName the column, @iFlag2 the type of its value and
// @strFldContent the value's text. The column must be one the operation's row names, the value of its type; it is
// bound, never written into the statement.
QString setMoveValue(Procedures::WorkOrderEditShape::Context &call, Kind kind, int billId)
{
    Database &db = call.db();
    const KindInfo &info = infoOf(kind);
    const QString column = call.in<"@strFldName">().toLower();
    const WorkOrderOperationRow *row = workOrderOperation(call.in<"@iFlag4">());
    const MoveColumn *target = row ? row->column(column) : nullptr;
    const RelationInfo *relation = AccountSchema::catalog().relation(info.table);
    if (!target || !relation || !relation->column(column))
        return refusedColumn(column);
    const ColumnValue sent { column, ValueType(call.in<"@iFlag2">()), call.in<"@strFldContent">() };
    const std::optional<QVariant> value = sent.bound(target->type);
    if (!value)
        return u"字段【%1】的值类型不符！"_s.arg(column);
    if (column == u"batchchargeid"_s && !openBatch(db, *value))
        return u"结算批次无效！"_s;
    db.exec(u"UPDATE %1 SET %2 = ? WHERE %3 = ?"_s.arg(info.table, target->name, info.key), { *value, billId });
    return {};
}

// One detail row of set `set` of the bill: a refusal text, or empty when written.
QString editDetail(Procedures::WorkOrderEditShape::Context &call, Kind kind, int billId)
{
    Database &db = call.db();
    const KindInfo &info = infoOf(kind);
    const int set = call.in<"@iFlag2">();
    if (set < 1 || set > int(detailSets().size()))
        return u"明细类别无效！"_s;
    const DetailSet &detail = detailSets().at(set - 1);
    const auto detailColumn = [&](const QString &column) {
        return column != detail.key && column != u"installid"_s && column != u"repairid"_s && column != u"postcost"_s;
    };
    const SqlFragmentTranslator translator = translatorFor(db);
    const SqlFragmentTranslator::RowScope ownRows { info.key, billId };
    const int action = call.in<"@iFlag3">();
    if (action == 0) {
        const QString &fields = call.in<"@strFldName">();
        const QString &values = call.in<"@strFldContent">();
        const std::vector<SqlFragment::ColumnName> columns = SqlFragment::Parser(fields, u"field list"_s).columnList();
        const std::vector<SqlFragment::NodePtr> literals = SqlFragment::Parser(values, u"value list"_s).valueList();
        if (columns.empty() || columns.size() != literals.size())
            return u"明细数据的字段与值的个数不符！"_s;
        // The last field is the bill's key with the bill's id: a row belongs to the bill it is saved with.
        const SqlFragment::Node &owner = *literals.back();
        if (columns.back().name.toLower() != info.key || owner.kind != SqlFragment::NodeKind::Number
            || owner.text.toLongLong() != billId)
            return u"明细行不属于本单据！"_s;
        for (std::size_t i = 0; i + 1 < columns.size(); ++i) {
            const QString column = columns[i].name.toLower();
            if (!detailColumn(column))
                return refusedColumn(column);
            if (!constantValue(*literals[i]))
                return notConstant(column);
        }
        const int key = call.run<Procedures::xt_getnewkey>({ detail.table, 0 }).get<"@iNewkey">();
        const RenderedSql insert = translator.insert(detail.table, fields + u',' + detail.key, values, { key });
        db.exec(insert.text, insert.bindings);
        return {};
    }
    const QString &condition = call.in<"@strCondition">();
    if (condition.trimmed().isEmpty())
        return u"明细行的条件不能为空！"_s;
    const SqlFragment::NodePtr where = SqlFragment::Parser(condition, u"condition"_s).condition();
    if (!where || !rowCondition(*where))
        return u"明细行的条件无效！"_s;
    if (action == 1) {
        const QString &setList = call.in<"@strFldContent">();
        for (const SqlFragment::Assignment &assignment : SqlFragment::Parser(setList, u"set list"_s).setList()) {
            const QString column = assignment.column.toLower();
            if (!detailColumn(column))
                return refusedColumn(column);
            if (!constantValue(*assignment.value))
                return notConstant(column);
        }
        const RenderedSql update = translator.update(detail.table, setList, condition, ownRows);
        db.exec(update.text, update.bindings);
        return {};
    }
    if (action == 2) {
        const RenderedSql remove = translator.remove(detail.table, condition, ownRows);
        db.exec(remove.text, remove.bindings);
        return {};
    }
    return u"明细操作无效！"_s;
}

// Settles every bill of an out-of-warranty batch: all of them or none. Every receipt's code and keys are drawn
// before the first item locks the customer: a hand-made receipt draws its own before it locks him, so drawing
// them in between could wait for such a receipt while it waits for this batch.
void settleBatch(Procedures::WorkOrderProcessShape::Context &call, Kind kind, int batchId)
{
    Database &db = call.db();
    const KindInfo &info = infoOf(kind);
    const QString failed = u"结算失败！"_s;
    const QVariant settled
        = db.scalar(u"SELECT settled FROM ir_batchcharge WHERE batchchargeid = ?%1"_s.arg(lockClause(db)), { batchId });
    if (!settled.isValid() || settled.isNull() || settled.toInt() != 0) {
        call.refuse(failed);
        return;
    }
    const DataSet bills
        = db.select(u"SELECT %1 FROM %2 WHERE batchchargeid = ? ORDER BY %1"_s.arg(info.key, info.table), { batchId });
    int customer = 0;
    for (int r = 0; r < bills.rowCount(); ++r) {
        const int billId = bills.value(r, 0).toInt();
        const std::optional<Head> head = lockHead(db, info, billId);
        if (!head) {
            call.refuse(notFound);
            return;
        }
        if (const QString refusal = workOrderRefusal(call.in<"@iFlag">(), standingOf(*head)); !refusal.isEmpty()) {
            call.refuse(refusal);
            return;
        }
        if (r > 0 && head->customer != customer) {
            call.refuse(u"只能结算同一客户的单据！"_s);
            return;
        }
        customer = head->customer;
        logOperation(call, kind, billId, call.in<"@iFlag">());
        recalculate(db, kind, billId);
        const QVariant total = db.select(u"SELECT c_totalamt FROM %1 WHERE %2 = ?"_s.arg(info.table, info.key),
                                     { billId }, { ResultColumn::amount() })
                                   .value(0, 0);
        if (total.value<Money>() < Money()) {
            call.refuse(u"应收金额不能小于零！"_s);
            return;
        }
        db.exec(u"UPDATE %1 SET c_chargeflag = 1 WHERE %2 = ?"_s.arg(info.table, info.key), { billId });
    }
    QList<MoneyPostings::ChargeKeys> receipts(bills.rowCount());
    for (int r = 0; r < bills.rowCount(); ++r) {
        const QString refusal = WorkOrderPostings::reserveReceipt(
            db, call.caller(), { int(kind), bills.value(r, 0).toInt() }, &receipts[r]);
        if (!refusal.isEmpty()) {
            call.refuse(refusal);
            return;
        }
    }
    for (int r = 0; r < bills.rowCount(); ++r) {
        const QString refusal = WorkOrderPostings::settleOutOfWarranty(
            db, call.caller(), { int(kind), bills.value(r, 0).toInt() }, batchId, receipts.at(r));
        if (!refusal.isEmpty()) {
            call.refuse(refusal);
            return;
        }
    }
    db.exec(u"UPDATE ir_batchcharge SET settled = 1 WHERE batchchargeid = ?"_s, { batchId });
    succeed(call);
}

// Deletes a return visit (`visitId`) of a bill in settlement; the bill stays visited while it has another.
void deleteVisit(Procedures::WorkOrderProcessShape::Context &call, Kind kind, int visitId)
{
    Database &db = call.db();
    const KindInfo &info = infoOf(kind);
    const QString wrongVisit = u"回访单不符，请检查！"_s;
    // Return visits name their bill's kind: 1 an installation, 2 a repair.
    const int visits = int(kind) + 1;
    const std::optional<int> visited = BillOperations::visitedBill(db, visitId, visits);
    if (!visited) {
        call.refuse(wrongVisit);
        return;
    }
    const int billId = *visited;
    const std::optional<Head> head = lockHead(db, info, billId);
    if (!head) {
        call.refuse(notFound);
        return;
    }
    if (const QString refusal = workOrderRefusal(int(WorkOrderOperation::DeleteVisit), standingOf(*head));
        !refusal.isEmpty()) {
        call.refuse(refusal);
        return;
    }
    // Under the bill's lock the visit is still there unless a request that held the lock before deleted it.
    if (!BillOperations::visitedBill(db, visitId, visits)) {
        call.refuse(wrongVisit);
        return;
    }
    logOperation(call, kind, billId, int(WorkOrderOperation::DeleteVisit));
    BillOperations::deleteReturnVisit(db, visitId, visits, billId);
    succeed(call);
}

// What the procedure does for an operation beside its row's checks (workOrderRefusal) and move: the whole of it for
// those not on one bill, the operation's own work before the move (a non-empty answer refuses it with that text), a
// recalculation of the totals and the posting after the move.
using Posting = QString (*)(Database &, const Caller &, WorkOrderPostings::Bill);
using ProcessCall = Procedures::WorkOrderProcessShape::Context;
struct OperationSteps
{
    WorkOrderOperation operation;
    void (*whole)(ProcessCall &, Kind, int id) = nullptr;
    QString (*work)(ProcessCall &, Kind, int id, const Head &) = nullptr;
    bool recalculates = false;
    Posting post = nullptr;
};

void updateHead(Database &db, Kind kind, int id, const QString &assignments, QVariantList values = {})
{
    const KindInfo &info = infoOf(kind);
    values << id;
    db.exec(u"UPDATE %1 SET %2 WHERE %3 = ?"_s.arg(info.table, assignments, info.key), values);
}

// An amount to settle in warranty or as the information fee needs the party it is settled with; a negative fee is
// settled as none.
QString settleSide(ProcessCall &call, Kind kind, int id, bool maker)
{
    Database &db = call.db();
    const KindInfo &info = infoOf(kind);
    if (!maker)
        db.exec(u"UPDATE %1 SET i_totalamt = 0 WHERE %2 = ? AND i_totalamt < 0"_s.arg(info.table, info.key), { id });
    recalculate(db, kind, id);
    const DataSet side = db.select(u"SELECT %1, %2 FROM %3 WHERE %4 = ?"_s.arg(maker ? u"providerid"_s : u"infoid"_s,
                                       maker ? u"p_totalamt"_s : u"i_totalamt"_s, info.table, info.key),
        { id }, { {}, ResultColumn::amount() });
    const QVariant party = side.value(0, 0);
    if ((party.isNull() || party.toInt() == 0) && amountAt(side, 0, 1) > Money())
        return maker ? u"保内厂商不符，请检查！"_s : u"信息费结算对象不符，请检查！"_s;
    updateHead(db, kind, id, maker ? u"p_chargeflag = 1"_s : u"i_chargeflag = 1"_s);
    return {};
}

QString settleMaker(ProcessCall &call, Kind kind, int id, const Head &)
{
    return settleSide(call, kind, id, true);
}

QString settleFee(ProcessCall &call, Kind kind, int id, const Head &)
{
    return settleSide(call, kind, id, false);
}

// A helper of the rows: the operation's own work is to write `assignments` (constants) into the bill's head.
template<const char16_t *Assignments> QString writeHead(ProcessCall &call, Kind kind, int id, const Head &)
{
    updateHead(call.db(), kind, id, QString::fromUtf16(Assignments));
    return {};
}
constexpr char16_t customerReversed[] = u"c_chargeflag = 0, batchchargeid = 0";
constexpr char16_t makerReversed[] = u"p_chargeflag = 0";
constexpr char16_t feeReversed[] = u"i_chargeflag = 0";
constexpr char16_t visitCleared[] = u"visited = 0";
constexpr char16_t auditorCleared[] = u"empid = NULL, empdate = NULL";

// The audit keeps its operator and time.
QString stampAuditor(ProcessCall &call, Kind kind, int id, const Head &)
{
    updateHead(call.db(), kind, id, u"empid = ?, empdate = ?"_s,
        { operatorOf(call.caller(), call.in<"@iOperatorid">()), Formats::now() });
    return {};
}

// A bill deleted in dispatch takes its lines and pictures with it; the pictures' files are the caller's to remove
// once this is committed.
QString deleteBill(ProcessCall &call, Kind kind, int id, const Head &)
{
    Database &db = call.db();
    const KindInfo &info = infoOf(kind);
    for (const DetailSet &detail : detailSets())
        db.exec(u"DELETE FROM %1 WHERE %2 = ?"_s.arg(detail.table, info.key), { id });
    db.exec(u"DELETE FROM pi_pic WHERE %1 = ?"_s.arg(info.key), { id });
    db.exec(u"DELETE FROM %1 WHERE %2 = ?"_s.arg(info.table, info.key), { id });
    return {};
}

const std::vector<OperationSteps> &operationSteps()
{
    using Op = WorkOrderOperation;
    namespace P = WorkOrderPostings;
    static const std::vector<OperationSteps> table = {
        // A save keeps the totals those of the stored lines.
        { Op::Save, nullptr, nullptr, true },
        { Op::SettlementSave, nullptr, nullptr, true },
        { Op::Recalculate, nullptr, nullptr, true },
        { Op::QualityCheck },
        { Op::PickUp },
        { Op::Cancel },
        { Op::ToSettlement, nullptr, nullptr, true, P::toSettlement },
        { Op::SettleOutOfWarranty, settleBatch },
        { Op::DeleteVisit, deleteVisit },
        { Op::BackToDispatch, nullptr, nullptr, false, P::backToDispatch },
        { Op::SettleInWarranty, nullptr, settleMaker, false, P::settleInWarranty },
        { Op::SettleInformationFee, nullptr, settleFee, false, P::settleInformationFee },
        { Op::ReverseOutOfWarranty, nullptr, writeHead<customerReversed>, false, P::reverseOutOfWarranty },
        { Op::ReverseInWarranty, nullptr, writeHead<makerReversed>, false, P::reverseInWarranty },
        { Op::ReverseInformationFee, nullptr, writeHead<feeReversed>, false, P::reverseInformationFee },
        { Op::ToAudit, nullptr, nullptr, false, P::toAudit },
        { Op::BackToSettlement, nullptr, nullptr, false, P::backToSettlement },
        { Op::AuditPass, nullptr, stampAuditor, false, P::auditPass },
        { Op::ReverseAudit, nullptr, writeHead<auditorCleared>, false, P::reverseAudit },
        { Op::Delete, nullptr, deleteBill, false, P::deleted },
        { Op::ClearVisited, nullptr, writeHead<visitCleared> },
    };
    return table;
}

const OperationSteps *stepsOf(int operation)
{
    return operationRow(operationSteps(), operation);
}

// The steps of an operation the bill's state allows: its work, the totals, the state move and the posting; the
// refusal text of the first that refuses, which undoes the request.
QString runSteps(
    ProcessCall &call, Kind kind, const OperationSteps &steps, const WorkOrderOperationRow &row, const Head &head)
{
    const int id = call.in<"@iTbid">();
    if (steps.work) {
        if (const QString refusal = steps.work(call, kind, id, head); !refusal.isEmpty())
            return refusal;
    }
    if (steps.recalculates)
        recalculate(call.db(), kind, id);
    if (row.toState >= 0)
        setState(call.db(), infoOf(kind), id, row.toState);
    return steps.post ? steps.post(call.db(), call.caller(), { int(kind), id }) : QString();
}

} // namespace

QString failureText(int operation)
{
    const WorkOrderOperationRow *row = workOrderOperation(operation);
    return row ? row->failureText : wrongState;
}

void create(Procedures::WorkOrderCreateShape::Context &call, Kind kind)
{
    Database &db = call.db();
    const KindInfo &info = infoOf(kind);
    const QString &fields = call.in<"@strFldName">();
    const QString &values = call.in<"@strFldContent">();
    const std::vector<SqlFragment::ColumnName> columns = SqlFragment::Parser(fields, u"field list"_s).columnList();
    const std::vector<SqlFragment::NodePtr> literals = SqlFragment::Parser(values, u"value list"_s).valueList();
    if (columns.size() != literals.size())
        throw FragmentRefused(u"单据的字段与值的个数不符"_s);
    const int operatorId = operatorOf(call.caller(), call.in<"@iOperatorid">());
    bool dated = false;
    bool withOperator = false;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const QString column = columns[i].name.toLower();
        const SqlFragment::Node &value = *literals[i];
        // The registering operator is the one logged in.
        if (column == u"opid"_s) {
            if (value.kind != SqlFragment::NodeKind::Number || value.text.toLongLong() != operatorId)
                throw AccessRefused(u"操作员与本会话登录的用户不符"_s);
            withOperator = true;
            continue;
        }
        // A create names neither the code nor any figure the system keeps.
        if (!editorColumn(column, info.key))
            throw AccessRefused(refusedColumn(column));
        if (!constantValue(value))
            throw AccessRefused(notConstant(column));
        dated = dated || column == u"billdate"_s;
    }
    const auto drawn = call.run<Procedures::xt_createbillid>({ info.numbering, 1, operatorId, QString() });
    if (drawn.refused()) {
        call.setReturn(1);
        return;
    }
    const QString code = drawn.get<"@strBillid">();
    const int key = call.run<Procedures::xt_getnewkey>({ info.table, 0 }).get<"@iNewkey">();
    QString allFields = fields.trimmed().isEmpty() ? QString() : fields + u',';
    QString allValues = values;
    QVariantList trailing;
    allFields += u"billcode,billstate"_s;
    trailing << code << 0;
    if (!withOperator) {
        allFields += u",opid"_s;
        trailing << operatorId;
    }
    if (!dated) {
        allFields += u",billdate"_s;
        trailing << Formats::now();
    }
    allFields += u',' + info.key;
    trailing << key;
    const RenderedSql insert = translatorFor(db).insert(info.table, allFields, allValues, trailing);
    db.exec(insert.text, insert.bindings);
    call.set<"@strBillid">(code);
    call.set<"@iTbid">(key);
    call.setReturn(0);
}

void edit(Procedures::WorkOrderEditShape::Context &call, Kind kind)
{
    Database &db = call.db();
    const KindInfo &info = infoOf(kind);
    const int billId = call.in<"@iTbid">();
    const std::optional<Head> head = lockHead(db, info, billId);
    if (!head) {
        call.refuse(notFound);
        return;
    }
    const int part = call.in<"@iFlag1">();
    if (part == 2) {
        finish(call, setMoveValue(call, kind, billId));
        return;
    }
    if (part != 0) {
        finish(call, head->state != 0 ? stateChanged : editDetail(call, kind, billId));
        return;
    }
    const QString setList = call.in<"@strFldContent">().trimmed();
    if (setList.isEmpty()) {
        succeed(call);
        return;
    }
    const std::vector<SqlFragment::Assignment> assignments = SqlFragment::Parser(setList, u"set list"_s).setList();
    if (const QString refusal = checkHeadSet(kind, *head, call.in<"@iFlag4">(), assignments); !refusal.isEmpty()) {
        call.refuse(refusal);
        return;
    }
    const RenderedSql update = translatorFor(db).update(info.table, setList, u"%1=%2"_s.arg(info.key).arg(billId));
    db.exec(update.text, update.bindings);
    succeed(call);
}

void process(Procedures::WorkOrderProcessShape::Context &call, Kind kind)
{
    Database &db = call.db();
    const int operation = call.in<"@iFlag">();
    const int id = call.in<"@iTbid">();
    const OperationSteps *steps = stepsOf(operation);
    if (steps && steps->whole) {
        steps->whole(call, kind, id);
        return;
    }
    const std::optional<Head> head = lockHead(db, infoOf(kind), id);
    if (!head) {
        call.refuse(notFound);
        return;
    }
    logOperation(call, kind, id, operation);
    const WorkOrderOperationRow *row = workOrderOperation(operation);
    if (!steps || !row) {
        call.refuse(failureText(operation));
        return;
    }
    if (const QString refusal = workOrderRefusal(operation, standingOf(*head)); !refusal.isEmpty()) {
        call.refuse(refusal);
        return;
    }
    finish(call, runSteps(call, kind, *steps, *row, *head));
}

}

void Procedures::ir_readablebill::body(Context &call)
{
    using WorkOrders::Kind;
    const WorkOrders::KindInfo &info = WorkOrders::infoOf(call.in<"@iFlag">() == 0 ? Kind::Installation : Kind::Repair);
    Database &db = call.db();
    const RenderedSql readable = SqlFragmentTranslator(AccountSchema::catalog(), db.dialect(), call.caller())
                                     .count(info.table, u"%1=%2"_s.arg(info.key).arg(call.in<"@iTbid">()));
    call.set<"@iPass">(db.scalar(readable.text, readable.bindings).toInt() > 0 ? 1 : 0);
    call.setReturn(0);
}
