#include "BillOperations.h"

#include "BillPostings.h"
#include "DeliveryOperations.h"
#include "Formats.h"
#include "SqlFragmentTranslator.h"
#include "TradeBillOperations.h"
#include "numbers/NumberProcedures.h"

#include <functional>
#include <span>

using namespace Qt::Literals::StringLiterals;

namespace BillOperations {

namespace {
const QString editAudited = u"单据已审核，不能修改！"_s;
const QString generatedBill = u"该单据由其它业务生成，不能单独修改、审核或删除！"_s;
const QString unknownKind = u"单据类型不存在！"_s;

// A head value is one typed column of a state move (@iFlag2 the value's type), the others the client's fragments.
// A save that changed lines ends with LinesDone: the head's sums and the limit of lines once, not after every line.
enum EditKind { HeadEdit = 0, LineInsert = 1, LineUpdate = 2, LineDelete = 3, HeadValue = 4, LinesDone = 5 };

// A delivery's settlement change (operations 13 and 14): the flag of its side; nullptr for another operation.
const char *settledFlagOf(int operation)
{
    if (operation == int(DeliveryOperation::ChangeShop))
        return "shopchargeflag";
    if (operation == int(DeliveryOperation::ChangeCarrier))
        return "deliverychargeflag";
    return nullptr;
}

// One typed head column of a delivery's state move: a column of the operation's row with a value of its type, bound;
// a refusal text otherwise.
QString writeHeadValue(Database &db, const BillFamily::Bill &bill, int operation, int billId, const ColumnValue &sent)
{
    const DeliveryOperationRow *row = bill.module == BillFamily::Delivery ? deliveryOperation(operation) : nullptr;
    const MoveColumn *target = row ? row->column(sent.column.toLower()) : nullptr;
    if (!target)
        return u"不允许修改字段【%1】！"_s.arg(sent.column.toLower());
    const std::optional<QVariant> value = sent.bound(target->type);
    if (!value)
        return u"字段【%1】的值类型不符！"_s.arg(target->name);
    db.exec(u"UPDATE %1 SET %2 = ? WHERE %3 = ?"_s.arg(QLatin1String(bill.head), target->name, QLatin1String(bill.key)),
        { *value, billId });
    return {};
}

} // namespace

QString notFound()
{
    return u"单据不存在！"_s;
}

QString stateMismatch()
{
    return stateMismatchText();
}

int create(CreateCall &call, int module)
{
    Database &db = call.db();
    const BillFamily::Bill *bill = BillFamily::find(module, call.in<"@iFlag">());
    if (!bill) {
        call.set<"@strBillid">(unknownKind);
        call.setReturn(1);
        return 0;
    }
    const int operatorId = call.in<"@iOperatorid">();
    QString code;
    if (bill->numbering != 0) {
        const auto number = call.run<Procedures::xt_createbillid>({ bill->numbering, 1, operatorId, QString() });
        if (number.refused()) {
            call.set<"@strBillid">(u"自动创建编号失败！"_s);
            call.setReturn(1);
            return 0;
        }
        code = number.get<"@strBillid">();
    }
    const QString head = QString::fromLatin1(bill->head);
    const int billId = call.run<Procedures::xt_getnewkey>({ head, 0 }).get<"@iNewkey">();
    BillFamily::Writer(db, call.caller())
        .insertHead(*bill, call.in<"@strFldName">(), call.in<"@strFldContent">(), billId);
    // Whatever the client sent, a new bill is pending, has the drawn code and was made by the operator.
    QString sets = u"billcode = ?, billstate = 0, opid = ?, empid = NULL, empdate = NULL"_s;
    QVariantList bindings { code.isEmpty() ? QVariant() : QVariant(code), operatorId };
    if (bill->generatedBy)
        sets += u", %1 = 0"_s.arg(QLatin1String(bill->generatedBy));
    // ... and is of the kind the request named.
    if (bill->kindColumn) {
        sets += u", %1 = ?"_s.arg(QLatin1String(bill->kindColumn));
        bindings << bill->kindValue;
    }
    db.exec(u"UPDATE %1 SET %2 WHERE %3 = ?"_s.arg(head, sets, QLatin1String(bill->key)), bindings << billId);
    BillFamily::recomputeTotals(db, *bill, billId);
    call.set<"@strBillid">(code);
    call.set<"@iTbid">(billId);
    call.setReturn(0);
    return billId;
}

bool edit(EditCall &call, int module)
{
    Database &db = call.db();
    const int kind = call.in<"@iFlag1">();
    const int table = call.in<"@iFlag2">();
    const int editKind = call.in<"@iFlag3">();
    const int billId = call.in<"@iTbid">();
    const BillFamily::Bill *bill = BillFamily::find(module, kind);
    if (!bill) {
        call.refuse(unknownKind);
        return false;
    }
    const std::optional<BillFamily::Head> head = BillFamily::lockHead(db, *bill, billId);
    if (!head) {
        call.refuse(notFound());
        return false;
    }
    if (head->generated) {
        call.refuse(generatedBill);
        return false;
    }
    const bool headValue = editKind == HeadValue;
    if (!headValue && editKind != LinesDone
        && ((table == 0) != (editKind == HeadEdit) || editKind < HeadEdit || editKind > LineDelete)) {
        call.refuse(u"单据修改的种类无效！"_s);
        return false;
    }
    // A delivery in settlement changes only the unsettled side's party and amount, as typed values.
    const char *settledFlag
        = module == BillFamily::Delivery && headValue && head->state == 1 ? settledFlagOf(kind) : nullptr;
    if (settledFlag) {
        const QString flag = QString::fromLatin1(settledFlag);
        if (db.scalar(u"SELECT %1 FROM ex_express WHERE expressid = ?"_s.arg(flag), { billId }).toInt() != 0) {
            call.refuse(stateMismatch());
            return false;
        }
    } else if (module != BillFamily::ReturnVisit && head->state != 0) {
        call.refuse(editAudited);
        return false;
    }

    BillFamily::Writer writer(db, call.caller());
    const QString &fields = call.in<"@strFldName">();
    const QString &values = call.in<"@strFldContent">();
    const QString &condition = call.in<"@strCondition">();
    switch (editKind) {
    case HeadEdit:
        writer.updateHead(*bill, values, billId);
        break;
    case HeadValue:
        if (const QString refusal = writeHeadValue(db, *bill, kind, billId, { fields, ValueType(table), values });
            !refusal.isEmpty()) {
            call.refuse(refusal);
            return false;
        }
        break;
    case LineInsert: {
        // The bill's key column and key end the lists; the server binds them itself.
        const auto ownFields = BillFamily::withoutLast(fields, QString::fromLatin1(bill->key));
        const auto ownValues = BillFamily::withoutLast(values, QString::number(billId));
        if (!ownFields || !ownValues) {
            call.refuse(u"明细不属于本单据！"_s);
            return false;
        }
        writer.insertLine(*bill, table - 1, *ownFields, *ownValues, billId);
        break;
    }
    case LineUpdate:
        writer.updateLine(*bill, table - 1, values, condition, billId);
        break;
    case LineDelete:
        writer.deleteLine(*bill, table - 1, condition, billId);
        break;
    case LinesDone:
        BillFamily::requireLineLimit(db, *bill, billId);
        try {
            BillPostings::checkSaved(db, *bill, billId);
        } catch (const PostingRefused &refusal) {
            call.refuse(refusal.message());
            return false;
        }
        break;
    }
    // The sums follow a head change at once (it may not set them), the lines once they are all saved.
    if (editKind == HeadEdit || editKind == HeadValue || editKind == LinesDone)
        BillFamily::recomputeTotals(db, *bill, billId);
    call.set<"@strMsg">(QString());
    call.setReturn(0);
    return true;
}

namespace {
// Marks the work done so far in the request's transaction, so that the work after it can be undone alone.
class Savepoint
{
public:
    explicit Savepoint(Database &db) : m_db(db) { m_db.exec(u"SAVEPOINT bill_lines"_s); }
    void release() { m_db.exec(u"RELEASE SAVEPOINT bill_lines"_s); }
    void undo()
    {
        m_db.exec(u"ROLLBACK TO SAVEPOINT bill_lines"_s);
        release();
    }

private:
    Database &m_db;
};

// The bill whose line changes of a save go in at once: of a family whose edit procedure is edit() alone, pending,
// of its own, and with that line table; nullptr where the save goes line by line.
const BillFamily::Bill *billOfLines(Database &db, int module, int kind, int table, int billId)
{
    if (module < BillFamily::Purchasing || module > BillFamily::Accounts)
        return nullptr;
    const BillFamily::Bill *bill = BillFamily::find(module, kind);
    if (!bill || table < 1 || table > int(bill->lines.size()))
        return nullptr;
    const std::optional<BillFamily::Head> head = BillFamily::lockHead(db, *bill, billId);
    if (!head || head->generated || head->state != 0)
        return nullptr;
    return bill;
}

// Runs `write` over the first `count` lines, which answers how many of them it wrote as edit() writes them. Where
// that is fewer, its writes are undone and the lines before the one that may be refused are written again alone
// (with the keys edit() would draw for them): the save goes on line by line from that line.
std::size_t writeLeadingLines(Database &db, std::size_t count, const std::function<std::size_t(std::size_t)> &write)
{
    while (count > 0) {
        Savepoint savepoint(db);
        const std::size_t written = write(count);
        if (written == count) {
            savepoint.release();
            break;
        }
        savepoint.undo();
        count = written;
    }
    return count;
}
} // namespace

std::size_t insertLines(Database &db, const Caller &caller, int module, int kind, int table, int billId,
    const std::vector<std::pair<QString, QString>> &rows)
{
    const BillFamily::Bill *bill = rows.empty() ? nullptr : billOfLines(db, module, kind, table, billId);
    if (!bill)
        return 0;
    // As edit() takes a line: the bill's key column and key end its lists.
    std::vector<std::pair<QString, QString>> own;
    own.reserve(rows.size());
    for (const auto &[fields, values] : rows) {
        const auto ownFields = BillFamily::withoutLast(fields, QString::fromLatin1(bill->key));
        const auto ownValues = BillFamily::withoutLast(values, QString::number(billId));
        if (!ownFields || !ownValues)
            break;
        own.emplace_back(*ownFields, *ownValues);
    }
    BillFamily::Writer writer(db, caller);
    return writeLeadingLines(db, own.size(),
        [&](std::size_t count) { return writer.insertLines(*bill, table - 1, std::span(own).first(count), billId); });
}

std::size_t updateLines(Database &db, const Caller &caller, int module, int kind, int table, int billId,
    const std::vector<std::pair<QString, QString>> &rows)
{
    const BillFamily::Bill *bill = rows.empty() ? nullptr : billOfLines(db, module, kind, table, billId);
    if (!bill)
        return 0;
    BillFamily::Writer writer(db, caller);
    return writeLeadingLines(db, rows.size(),
        [&](std::size_t count) { return writer.updateLines(*bill, table - 1, std::span(rows).first(count), billId); });
}

std::size_t deleteLines(
    Database &db, const Caller &caller, int module, int kind, int table, int billId, const QStringList &conditions)
{
    const BillFamily::Bill *bill = conditions.isEmpty() ? nullptr : billOfLines(db, module, kind, table, billId);
    if (!bill)
        return 0;
    BillFamily::Writer writer(db, caller);
    return writeLeadingLines(db, std::size_t(conditions.size()), [&](std::size_t count) {
        return writer.deleteLines(*bill, table - 1, std::span<const QString>(conditions.constData(), count), billId);
    });
}

const BillFamily::Bill *lockedBill(StateCall &call, int module, int kind, BillFamily::Head *head, bool generatedAllowed)
{
    const BillFamily::Bill *bill = BillFamily::find(module, kind);
    if (!bill) {
        call.refuse(unknownKind);
        return nullptr;
    }
    const std::optional<BillFamily::Head> found = BillFamily::lockHead(call.db(), *bill, call.in<"@iTbid">());
    if (!found) {
        call.refuse(notFound());
        return nullptr;
    }
    if (found->generated && !generatedAllowed) {
        call.refuse(generatedBill);
        return nullptr;
    }
    *head = *found;
    return bill;
}

bool move(
    StateCall &call, const BillFamily::Bill &bill, const BillFamily::Head &head, int from, int to, Auditor auditor)
{
    if (head.state != from) {
        call.refuse(stateMismatch());
        return false;
    }
    QString sets = u"billstate = ?"_s;
    QVariantList bindings { to };
    if (auditor == Auditor::Set) {
        sets += u", empid = ?, empdate = ?"_s;
        bindings << call.in<"@iOperatorid">() << Formats::now();
    } else if (auditor == Auditor::Clear) {
        sets += u", empid = NULL, empdate = NULL"_s;
    }
    bindings << call.in<"@iTbid">();
    call.db().exec(
        u"UPDATE %1 SET %2 WHERE %3 = ?"_s.arg(QLatin1String(bill.head), sets, QLatin1String(bill.key)), bindings);
    return true;
}

namespace {
// Pending to audited, or back, as the operation's row moves it: the totals as the lines make them, the family's
// postings (taken back by the reversal), the auditor.
void audit(StateCall &call, int module, TradeBillOperation operation)
{
    const TradeBillOperationRow &row = tradeBillOperation(operation);
    const bool reverse = operation == TradeBillOperation::Unpass;
    BillFamily::Head head;
    // Cash that another bill recorded is confirmed or taken back by the cashier like any receipt or payment.
    const BillFamily::Bill *bill = lockedBill(call, module, call.in<"@iFlag">(), &head, module == BillFamily::Accounts);
    if (!bill)
        return;
    if (head.state != row.fromState) {
        call.refuse(row.stateRefusal);
        return;
    }
    const int billId = call.in<"@iTbid">();
    if (!reverse)
        BillFamily::recomputeTotals(call.db(), *bill, billId);
    try {
        BillPostings::post({ call.db(), call.caller(), *bill, billId, call.in<"@iOperatorid">() }, reverse);
    } catch (const PostingRefused &refusal) {
        call.refuse(refusal.message());
        return;
    }
    if (!move(call, *bill, head, row.fromState, row.toState, row.auditor))
        return;
    // The bill's log is its audit trail: an audit and its reversal are in it beside the edits.
    Procedures::logOperation(
        call.db(), call.caller(), module, call.in<"@iFlag">(), billId, call.in<"@iOperatorid">(), row.logName);
    call.set<"@strMsg">(QString());
    call.setReturn(0);
}
}

void pass(StateCall &call, int module)
{
    audit(call, module, TradeBillOperation::Pass);
}

void unpass(StateCall &call, int module)
{
    audit(call, module, TradeBillOperation::Unpass);
}

void remove(StateCall &call, int module)
{
    const TradeBillOperationRow &row = tradeBillOperation(TradeBillOperation::Delete);
    BillFamily::Head head;
    const BillFamily::Bill *bill = lockedBill(call, module, call.in<"@iFlag">(), &head);
    if (!bill)
        return;
    if (head.state != row.fromState) {
        call.refuse(row.stateRefusal);
        return;
    }
    try {
        BillPostings::checkRemoval({ call.db(), call.caller(), *bill, call.in<"@iTbid">(), call.in<"@iOperatorid">() });
    } catch (const PostingRefused &refusal) {
        call.refuse(refusal.message());
        return;
    }
    BillFamily::deleteBill(call.db(), *bill, call.in<"@iTbid">());
    call.set<"@strMsg">(QString());
    call.setReturn(0);
}

bool orderOperation(StateCall &call, int module)
{
    const int flag = call.in<"@iFlag">();
    const int id = call.in<"@iTbid">();
    Database &db = call.db();
    const auto done = [&call] {
        call.set<"@strMsg">(QString());
        call.setReturn(0);
    };
    const TradeBillOperationRow &operation = unauditOperation(module, false, flag);
    using Op = TradeBillOperation;
    if (operation.right == TradeBillRight::ReminderNotRestricted) {
        const bool sales = operation.operation == Op::ConfirmSalesOrderReminder;
        const QString lines = sales ? u"ss_orderdetail"_s : u"st_shortstockdetail"_s;
        const QString key = sales ? u"orderdetailid"_s : u"shortstockdetailid"_s;
        if (db.scalar(u"SELECT count(*) FROM %1 WHERE %2 = ?"_s.arg(lines, key), { id }).toInt() == 0) {
            call.refuse(notFound());
            return true;
        }
        // The reminder is of the goods that arrived: the audited receipt lines taken into stock behind the
        // purchase-order lines quoting the line are marked, so that a later arrival reminds again. Nothing else
        // changes.
        const int quotedKind = sales ? 1 : 2;
        db.exec(u"UPDATE pp_purchasedetail SET awoke = 1 WHERE awoke = 0 AND outinqty > 0 AND referbilltype = 1 "
                u"AND referbillid IN (SELECT orderdetailid FROM pp_orderdetail WHERE referbilltype = ? AND "
                u"referbillid = ?) AND purchaseid IN (SELECT purchaseid FROM pp_purchase WHERE billtype = 0 AND "
                u"billstate = 1)"_s,
            { quotedKind, id });
        done();
        return true;
    }
    if (operation.orderFlag < 0)
        return false;
    const bool onLine = operation.operation == Op::SuspendLine || operation.operation == Op::ResumeLine;
    const BillFamily::Bill &order = *BillFamily::find(module, 0);
    const BillFamily::Lines &lines = order.lines.front();
    int orderId = id;
    if (onLine) {
        const QVariant owner = db.scalar(u"SELECT %1 FROM %2 WHERE %3 = ?"_s.arg(QLatin1String(order.key),
                                             QLatin1String(lines.table), QLatin1String(lines.key)),
            { id });
        if (owner.isNull()) {
            call.refuse(notFound());
            return true;
        }
        orderId = owner.toInt();
    }
    const std::optional<BillFamily::Head> head = BillFamily::lockHead(db, order, orderId);
    if (!head) {
        call.refuse(notFound());
        return true;
    }
    if (head->state != operation.fromState) {
        call.refuse(operation.stateRefusal);
        return true;
    }
    // Ending and suspending go into the order's log like its audits.
    Procedures::logOperation(db, call.caller(), module, 0, orderId, call.in<"@iOperatorid">(), operation.logName);
    const int value = operation.operation == Op::EndOrder || operation.operation == Op::SuspendLine ? 1 : 0;
    if (!onLine) {
        db.exec(u"UPDATE %1 SET endflag = ? WHERE %2 = ?"_s.arg(QLatin1String(order.head), QLatin1String(order.key)),
            { value, orderId });
    } else {
        db.exec(u"UPDATE %1 SET useflag = ? WHERE %2 = ?"_s.arg(QLatin1String(lines.table), QLatin1String(lines.key)),
            { value, id });
    }
    done();
    return true;
}

} // namespace BillOperations
