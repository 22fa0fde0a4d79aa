// Installation and repair work orders through a real veltrahub process: registration of several products, the
// state operations of the lists, the editor's head and detail changes, and the batch settlement.

#include "ColumnValues.h"
#include "Money.h"
#include "OperationTables.h"
#include "ServerFixture.h"
#include "TestRegistry.h"

#include <QTest>
#include <QThread>

using namespace Qt::Literals::StringLiterals;

namespace {
// The kind travels as the first head element of IR_EditBill and IR_Charge, and other numbers are
// derived from it: a log row's logflag is kind + 10 (10 for an installation, 11 for a repair) and
// a visit's billtype is kind + 1. Changing either value would break those sums as well as the
// requests.
const int installation = 0;
const int repair = 1;

QString tableOf(int kind)
{
    // Table and key names are put straight into the SQL texts of this test, since a placeholder
    // can bind a value but not an identifier. Any kind other than installation falls through to
    // the repair table.
    return kind == installation ? u"is_install"_s : u"rp_repair"_s;
}

QString keyOf(int kind)
{
    // The detail tables carry a column of the same name, so this key selects a bill's lines as
    // well as its head row.
    return kind == installation ? u"installid"_s : u"repairid"_s;
}

// The cases "repair" and "installation" of a test that holds for both kinds alike.
void bothKinds()
{
    // One column and two rows: a test using this data runs twice, and fetches `kind` to choose
    // tables, keys and log flags.
    QTest::addColumn<int>("kind");
    QTest::newRow("repair") << repair;
    QTest::newRow("installation") << installation;
}

// The seven arrays of IR_EditBill; the detail arrays stay empty unless a case fills them.
struct EditRequest
{
    // Seven fixed elements (kind, head mode, operation, bill id, number of bills, number of detail
    // sets, operator), then the head's own texts. Head mode 1 inserts, 2 updates and 0 leaves the
    // head as it is.
    QStringList master;
    // One count per detail set, in the order technicians, service items, parts, work log. The rows
    // themselves lie end to end in `inserts`, so the counts alone tell which set a row belongs to:
    // counts 0, 1 mean that the single row is a service item.
    QStringList insertCounts;
    // Five strings per row, as workOrderInsertRow builds them.
    QStringList inserts;
    QStringList updateCounts;
    // Four strings per row: the SET text, two that these cases leave empty, and the condition that
    // picks the line.
    QStringList updates;
    QStringList deleteCounts;
    // One string per row, the condition that picks the line.
    QStringList deletes;

    // The order of the arrays is the order of the call's parameters: each count list comes
    // directly before its rows, and inserts come before updates and deletes. Swapping two fields
    // here would still compile, as all are string lists.
    QJsonArray request() const
    {
        return { strings(master), strings(insertCounts), strings(inserts), strings(updateCounts), strings(updates),
            strings(deleteCounts), strings(deletes) };
    }
};

// An inserted detail row: its fields and values, then the three strings the server does not use.
QStringList workOrderInsertRow(const QString &fields, const QString &values)
{
    // The row must keep its five strings even though three go unused; with fewer, the strings of
    // the next row in the flat list would move up into this one.
    return { fields, values, u"x=0"_s, QString(), u"unused"_s };
}

// A registration of `products` bills of one customer with the same detail inserts for each, of the sets the
// counts name.
EditRequest registration(int kind, int products, int customer, const QStringList &insertCounts,
    const QStringList &inserts, int operatorId = 1)
{
    EditRequest request;
    // Head mode 1 with operation 0 and bill id 0 is a registration, because the bills have no ids
    // yet. The two counts that follow must agree with what is appended below: `products` pairs of
    // texts, and one entry per detail set in each count list.
    request.master = { QString::number(kind), u"1"_s, u"0"_s, u"0"_s, QString::number(products),
        QString::number(insertCounts.size()), QString::number(operatorId) };
    // Each product adds a pair, its column list and its value list, so product p has them at
    // elements 7 + 2p and 8 + 2p. Tests that alter one product's pair, or cut off the last text,
    // rely on these positions.
    for (int p = 0; p < products; ++p) {
        // As the registrations send them: the repair's with its operator, flags set as -1.
        if (kind == repair) {
            request.master << u"billdate,customerid,opid,linkman,phone,billtype,remark,goodsmodal,needvisit,needqc"_s
                           << u"'2026-03-01 09:30:00',%1,%2,'张三','0512-1234',0,'产品 %3','KFR-35',-1,-1"_s
                                  .arg(customer)
                                  .arg(operatorId)
                                  .arg(p + 1);
        } else {
            request.master << u"billdate,customerid,linkman,phone,billtype,remark,goodsmodal,needvisit"_s
                           << u"'2026-03-01 09:30:00',%1,'张三','0512-1234',0,'产品 %2','XQB60',-1"_s.arg(customer).arg(
                                  p + 1);
        }
    }
    request.insertCounts = insertCounts;
    request.inserts = inserts;
    // The update and delete counts get a zero for each set so that all three count lists have the
    // length announced in the head.
    for (qsizetype i = 0; i < insertCounts.size(); ++i) {
        request.updateCounts << u"0"_s;
        request.deleteCounts << u"0"_s;
    }
    return request;
}

// The wire texts of typed head values.
QStringList movesOf(const QList<ColumnValue> &values)
{
    QStringList texts;
    ColumnValueList::append(texts, values);
    return texts;
}

// A list's state operation on one bill: the head untouched, or edited with an editor's `setList` or with the
// typed `values` of a state move.
EditRequest stateOperation(
    int kind, int operation, int billId, const QString &setList = QString(), const QList<ColumnValue> &values = {})
{
    // Operations used here: 0 editor's save, 1 to settlement, 3 and 4 settle the in-warranty side
    // and the information fee, 5 to 7 reverse the three settlements, 8 back to dispatch, 9 to
    // audit, 10 back to settlement, 11 audit pass, 12 reverse audit, 13 delete, 14 delete a visit,
    // 16 quality check, 17 pick-up, 100 cancel, 200 save from the settlement side.
    EditRequest request;
    const bool headChanged = !setList.isEmpty() || !values.isEmpty();
    // The head goes as mode 2 if anything is to be written, else as mode 0. It names one bill and
    // no detail sets, so a caller that adds lines must raise element 5 too. The SET text is
    // element 8 and is sent even when empty, which keeps typed values starting at element 9.
    request.master = { QString::number(kind), headChanged ? u"2"_s : u"0"_s, QString::number(operation),
        QString::number(billId), u"1"_s, u"0"_s, u"1"_s, QString(), setList };
    // Typed values follow the empty SET text. No case passes both forms: an editor's save uses the
    // text, a state move the values.
    if (!values.isEmpty())
        request.master += movesOf(values);
    return request;
}

EditRequest stateMove(int kind, int operation, int billId, const QList<ColumnValue> &values)
{
    // The explicit empty string fills the `setList` parameter, so that the values cannot be taken
    // for an editor's change.
    return stateOperation(kind, operation, billId, QString(), values);
}

ColumnValue money(const QString &column, const char16_t *amount)
{
    // The parse result is dereferenced without a check, so `amount` has to be a well-formed
    // literal. Amounts that are deliberately malformed are built as a raw ColumnValue instead.
    return ColumnValue::money(column, *Money::parse(amount));
}

QStringList technicians(const QList<int> &staff)
{
    // The rows are joined into one flat list of five strings per technician. The caller states the
    // matching count itself, for example 2 for technicians({ 7, 8 }).
    QStringList rows;
    for (int id : staff)
        rows += workOrderInsertRow(u"technicianid"_s, QString::number(id));
    return rows;
}
}

// The slots share one server process, one session and one account set, and what they write stays
// for the slots after them. Each test therefore works on bills it registers itself, or compares
// counts and log sizes with values taken just before the call, rather than expecting empty tables.
class WorkOrdersTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    // Qt Test pairs a slot with the one of the same name ending in _data: it calls that first to
    // fill the table, then runs the test once per row. Renaming one of the two without the other
    // leaves the test without its data.
    void registrationGivesEveryBillItsOwnRows_data();
    void registrationGivesEveryBillItsOwnRows();
    void statesMoveForwardAndBack_data();
    void statesMoveForwardAndBack();
    void sideSettlementAndItsReversal_data();
    void sideSettlementAndItsReversal();
    void returnVisitsAreDeletedInSettlement_data();
    void returnVisitsAreDeletedInSettlement();
    void visitDeletedTwiceAtOnceGoesOnce();
    void operationInWrongStateChangesNothing_data();
    void operationInWrongStateChangesNothing();
    void unsafeChangesAreRefused_data();
    void unsafeChangesAreRefused();
    void stateMovesChangeNoLines_data();
    void stateMovesChangeNoLines();
    void editorSaveLogsItsChanges_data();
    void editorSaveLogsItsChanges();
    void failureInLaterEntryUndoesEarlierOnes();
    void missingRowRefusesTheWholeSave_data();
    void missingRowRefusesTheWholeSave();
    void directoryRowInUseStays();
    void malformedRequestFailsBeforeAnyWork_data();
    void malformedRequestFailsBeforeAnyWork();
    void batchSettlesAllOrNothing_data();
    void batchSettlesAllOrNothing();
    void batchFailureIsLogged();

private:
    // The reply's first string is the message, empty on success. The second is the bill's id, or 0
    // after a refusal, and the third is the bill's code after a registration and empty otherwise.
    QStringList edit(const EditRequest &request) { return m_session->callArray(u"IR_EditBill"_s, request.request()); }
    // A new bill of the kind, in dispatch, with the given detail inserts; its id.
    int newBill(int kind, int customer = 1, const QStringList &insertCounts = {}, const QStringList &inserts = {});
    int stateOf(int kind, int billId);
    // The bill's head row and its detail rows, to compare before and after a refused call.
    QList<QVariantList> snapshot(int kind, int billId);
    // The texts of the bill's log, oldest first.
    QStringList logOf(int kind, int billId);
    // A return visit naming bill `billId` of `kind`, as the visit form saves it; 0 when refused.
    int newVisit(int kind, int billId);
    // Reads a single value as an integer, so it also serves for ids and flags. A null value reads
    // as 0.
    int count(const QString &sql, const QVariantList &bindings = {});

    // Members are destroyed in reverse order of declaration, so even without cleanupTestCase the
    // database and the session would go before the server process they depend on.
    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<RemoteConnection> m_session;
    // A direct connection to the account set the server works on. Tests check stored rows through
    // it, so that a wrong row cannot hide behind a correct reply.
    std::unique_ptr<Database> m_set;
};

void WorkOrdersTest::initTestCase()
{
    // The server has to run first: both the session and the path of the account set come from it.
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    m_session = m_server->login();
    QVERIFY(m_session);
    m_set = std::make_unique<Database>();
    m_set->open(m_server->sampleAccountSet());
    // The customers, the maker and the information-fee party the bills name: settled sides book items on them.
    for (int partner = 1; partner <= 4; ++partner) {
        // Partners 1 and 2 serve as customers, 3 as the maker and 4 as the information-fee party.
        // Both flags are set on each, so one row can stand on either side. Ids such as 999 are
        // left out on purpose, for the cases that name a missing row.
        m_set->exec(u"INSERT INTO aa_company (companyid, tablecode, name, customer, provider) VALUES (?, ?, ?, 1, 1)"_s,
            { partner, u"W%1"_s.arg(partner), u"单位%1"_s.arg(partner) });
    }
    // The technicians and service items the bills' rows name.
    for (int staff = 5; staff <= 9; ++staff)
        StaffSessions::addStaff(*m_set, staff, u"技术员%1"_s.arg(staff));
    for (int service = 1; service <= 2; ++service) {
        m_set->exec(u"INSERT INTO aa_service (serviceid, tablecode, name) VALUES (?, ?, ?)"_s,
            { service, u"S%1"_s.arg(service), u"服务%1"_s.arg(service) });
    }
    m_set->exec(u"INSERT INTO aa_brand (brandid, name) VALUES (1, '品牌一')"_s);
}

void WorkOrdersTest::cleanupTestCase()
{
    // The connections are closed before the process they talk to is ended.
    m_set.reset();
    m_session.reset();
    m_server.reset();
}

int WorkOrdersTest::newBill(int kind, int customer, const QStringList &insertCounts, const QStringList &inserts)
{
    // A registration of one product, whose reply carries the id of the new bill.
    const QStringList reply = edit(registration(kind, 1, customer, insertCounts, inserts));
    // The refusal is printed because the caller sees only a 0. Tests check for an id above 0
    // before going on, and this warning then tells why the setup failed.
    if (!reply.value(0).isEmpty())
        qWarning() << reply;
    return reply.value(0).isEmpty() ? reply.value(1).toInt() : 0;
}

int WorkOrdersTest::stateOf(int kind, int billId)
{
    return m_set->scalar(u"SELECT billstate FROM %1 WHERE %2 = ?"_s.arg(tableOf(kind), keyOf(kind)), { billId })
        .toInt();
}

QStringList WorkOrdersTest::logOf(int kind, int billId)
{
    // The flag is needed beside the bill id, since installations and repairs are numbered in
    // separate tables and can share an id. Sorting by logid gives the order in which the entries
    // were written.
    const DataSet rows = m_set->select(
        u"SELECT opcontent FROM xt_log WHERE logflag = ? AND billid = ? ORDER BY logid"_s, { kind + 10, billId });
    QStringList texts;
    for (int row = 0; row < rows.rowCount(); ++row)
        texts << rows.value(row, 0).toString();
    return texts;
}

int WorkOrdersTest::newVisit(int kind, int billId)
{
    // A visit's billtype names its bill's kind: 1 an installation, 2 a repair.
    const QStringList master { u"5"_s, u"0"_s, u"1"_s, u"0"_s, u"visitid"_s, u"billdate,billtype,referbillid"_s,
        u"'2026-03-02',%1,%2"_s.arg(kind + 1).arg(billId), u"1"_s, u"0"_s, u"0"_s, u"0"_s };
    // Only the head is sent. The six empty arrays keep the parameter count of the call, as a visit
    // has no detail rows here.
    const QStringList reply = m_session->callArray(u"AA_EditBill"_s,
        { strings(master), QJsonArray(), QJsonArray(), QJsonArray(), QJsonArray(), QJsonArray(), QJsonArray() });
    return reply.value(0).isEmpty() ? reply.value(1).toInt() : 0;
}

QList<QVariantList> WorkOrdersTest::snapshot(int kind, int billId)
{
    QList<QVariantList> rows;
    // Each query is bound to the same bill id, and its rows are appended to one flat list: the
    // head row first, then the lines table by table.
    const auto add = [&](const QString &sql) {
        const DataSet set = m_set->select(sql, { billId });
        for (int r = 0; r < set.rowCount(); ++r)
            rows.append(set.row(r));
    };
    // Taking every column means that a refused call which touched any field, even one the test
    // does not think of, makes the comparison fail. The log is not included, so tests that care
    // about it compare logOf as well.
    add(u"SELECT * FROM %1 WHERE %2 = ?"_s.arg(tableOf(kind), keyOf(kind)));
    // The lines are sorted by their first column, because SQL promises no row order without a sort
    // and two equal states could otherwise compare as different. A deleted bill with no lines left
    // gives an empty list.
    for (const QString &table :
        { u"ir_techniciandetail"_s, u"ir_servicedetail"_s, u"ir_goodsdetail"_s, u"ir_worklogdetail"_s })
        add(u"SELECT * FROM %1 WHERE %2 = ? ORDER BY 1"_s.arg(table, keyOf(kind)));
    return rows;
}

int WorkOrdersTest::count(const QString &sql, const QVariantList &bindings)
{
    return m_set->scalar(sql, bindings).toInt();
}

void WorkOrdersTest::registrationGivesEveryBillItsOwnRows_data()
{
    bothKinds();
}

void WorkOrdersTest::registrationGivesEveryBillItsOwnRows()
{
    QFETCH(int, kind);
    const QString table = tableOf(kind);
    const QString key = keyOf(kind);
    // The highest id before the call separates the new bills from those of earlier tests. coalesce
    // turns the null of an empty table into 0.
    const int before = count(u"SELECT coalesce(max(%1), 0) FROM %2"_s.arg(key, table));
    // One detail set with two rows, sent once for three products: six technician rows have to
    // result, two for each bill.
    const QStringList reply = edit(registration(kind, 3, 1, { u"2"_s }, technicians({ 7, 8 })));
    QCOMPARE(reply.size(), 3);
    QCOMPARE(reply.at(0), QString());

    const DataSet bills = m_set->select(
        u"SELECT %1, billcode, billstate, opid, needvisit FROM %2 WHERE %1 > ? ORDER BY %1"_s.arg(key, table),
        { before });
    QCOMPARE(bills.rowCount(), 3);
    QSet<QString> codes;
    for (int r = 0; r < bills.rowCount(); ++r) {
        const int billId = bills.value(r, 0).toInt();
        codes.insert(bills.value(r, 1).toString());
        // A new bill starts in dispatch, state 0.
        QCOMPARE(bills.value(r, 2).toInt(), 0);
        QCOMPARE(bills.value(r, 3).toInt(), 1);
        // The request sent the flag as -1, and it is stored as 1.
        QCOMPARE(bills.value(r, 4).toInt(), 1);
        const DataSet rows = m_set->select(
            u"SELECT technicianid FROM ir_techniciandetail WHERE %1 = ? ORDER BY technicianid"_s.arg(key), { billId });
        QCOMPARE(rows.rowCount(), 2);
        QCOMPARE(rows.value(0, 0).toInt(), 7);
        QCOMPARE(rows.value(1, 0).toInt(), 8);
    }
    // A set drops duplicates, so three entries prove three different codes. The check for the
    // empty string is still needed, since one bill without a code would count as an entry too.
    QCOMPARE(codes.size(), 3);
    QVERIFY(!codes.contains(QString()));
    // For several products the reply names only the last bill, here row 2 of the three sorted by
    // id.
    QCOMPARE(reply.at(1), bills.value(2, 0).toString());
    QCOMPARE(reply.at(2), bills.value(2, 1).toString());
    // A registration is no change of an existing bill: nothing in the log.
    QCOMPARE(count(u"SELECT count(*) FROM xt_log WHERE billid > ? AND logflag = ?"_s, { before, kind + 10 }), 0);
}

void WorkOrdersTest::statesMoveForwardAndBack_data()
{
    bothKinds();
}

void WorkOrdersTest::statesMoveForwardAndBack()
{
    QFETCH(int, kind);
    const int billId = newBill(kind);
    // newBill gives 0 when refused. Going on with that id would make the later checks fail for the
    // wrong reason.
    QVERIFY(billId > 0);
    // to settlement, to audit, audit pass, reverse audit, back to settlement, back to dispatch
    const QList<std::pair<int, int>> steps = { { 1, 1 }, { 9, 2 }, { 11, 3 }, { 12, 2 }, { 10, 1 }, { 8, 0 } };
    for (const auto &[operation, state] : steps) {
        const QStringList reply = edit(stateOperation(kind, operation, billId));
        // A state move returns the bill's id but no code; the whole reply is compared so that an
        // unexpected code would show.
        QCOMPARE(reply, QStringList({ QString(), QString::number(billId), QString() }));
        QCOMPARE(stateOf(kind, billId), state);
        // The auditor is recorded only while the bill is audited: operator 1 in state 3, and none
        // in the other states. Null and 0 both count as none, so the reverse audit may leave
        // either.
        const QVariant auditor
            = m_set->scalar(u"SELECT empid FROM %1 WHERE %2 = ?"_s.arg(tableOf(kind), keyOf(kind)), { billId });
        QCOMPARE(auditor.isNull() ? 0 : auditor.toInt(), state == 3 ? 1 : 0);
    }
    // A bill in dispatch can go; its lines go with it.
    QCOMPARE(edit(stateOperation(kind, 13, billId)).value(0), QString());
    // Covers both halves of the deletion, since a head row or a line left behind would each make
    // the list non-empty.
    QCOMPARE(snapshot(kind, billId), QList<QVariantList>());
    // Every move is in the bill's log under its name, the delete too, with the bill's code.
    QCOMPARE(logOf(kind, billId),
        QStringList({ u"【转入结算】"_s, u"【转入审核】"_s, u"【审核通过】"_s, u"【反审核】"_s, u"【返回结算】"_s,
            u"【返回调度】"_s, u"【删除】"_s }));
    QCOMPARE(count(u"SELECT count(*) FROM xt_log WHERE logflag = ? AND billid = ? AND billcode IS NULL"_s,
                 { kind + 10, billId }),
        0);
}

void WorkOrdersTest::sideSettlementAndItsReversal_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<QList<ColumnValue>>("values");
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("reversal");
    QTest::addColumn<QString>("editorSetList"); // a column of the settled side, saved from the settlement side
    QTest::addColumn<QString>("settledSide"); // as the refusals name it
    // The total is made of the bill's own service item and the values sent: 40 + 10 + 5.5 - 1 =
    // 54.5. Operation 6 reverses it.
    QTest::newRow("in warranty") << 3
                                 << QList { money(u"p_otheramt"_s, u"10"), money(u"p_carfareamt"_s, u"5.5"),
                                        money(u"p_discamt"_s, u"1") }
                                 << u"p_chargeflag"_s << u"p_totalamt"_s << u"54.5"_s << 6 << u"p_otheramt=1"_s
                                 << u"保内"_s;
    // A negative fee of -3 is accepted, but the stored total comes out as 0. Operation 7 reverses
    // it.
    QTest::newRow("information fee") << 4 << QList { money(u"i_totalamt"_s, u"-3") } << u"i_chargeflag"_s
                                     << u"i_totalamt"_s << u"0"_s << 7 << u"i_chargedate='2026-03-05'"_s << u"信息费"_s;
}

void WorkOrdersTest::sideSettlementAndItsReversal()
{
    QFETCH(int, operation);
    QFETCH(QList<ColumnValue>, values);
    QFETCH(QString, flag);
    QFETCH(QString, total);
    QFETCH(QString, expected);
    QFETCH(int, reversal);
    QFETCH(QString, editorSetList);
    QFETCH(QString, settledSide);
    // An in-warranty service item of 40, the maker and the information-fee party named in the editor.
    const int billId = newBill(repair, 1, { u"0"_s, u"1"_s },
        workOrderInsertRow(u"serviceid,oldamt,disc,newamt,chargeflag"_s, u"2,40,1,40,1"_s));
    QVERIFY(billId > 0);
    // Both parties must be on the bill before it is settled, or the settlement is refused for want
    // of a maker or a fee party. They are saved while the bill is still in dispatch.
    EditRequest save = stateOperation(repair, 0, billId, u"providerid=3,infoid=4"_s);
    QCOMPARE(edit(save).value(0), QString());
    QCOMPARE(edit(stateOperation(repair, 1, billId)).value(0), QString());

    const QString select = u"SELECT %1, %2 FROM rp_repair WHERE repairid = ?"_s.arg(flag, total);
    QCOMPARE(edit(stateMove(repair, operation, billId, values)).value(0), QString());
    // The second column is declared as an amount so that it arrives as Money and compares exactly,
    // without a detour through floating point.
    DataSet bill = m_set->select(select, { billId }, { {}, ResultColumn::amount() });
    QCOMPARE(bill.value(0, 0).toInt(), 1);
    QCOMPARE(bill.value(0, 1).value<Money>(), *Money::parse(expected));
    // A settled side keeps the bill in settlement, and keeps its figures from the editor.
    QCOMPARE(edit(stateOperation(repair, 8, billId)).value(0), settledSide + u"已结算，不能返回调度！"_s);
    QCOMPARE(edit(stateOperation(repair, 200, billId, editorSetList)).value(0), u"单据状态不符，不能执行此操作！"_s);
    // The side's name appears twice in this message, as in 保内已结算，不能保内结算！, meaning that what is
    // settled cannot be settled again.
    QCOMPARE(edit(stateMove(repair, operation, billId, values)).value(0),
        settledSide + u"已结算，不能%1！"_s.arg(settledSide + u"结算"_s));

    // The reversal clears the flag, and with it the block on going back to dispatch, which the
    // same operation 8 then shows by succeeding.
    QCOMPARE(edit(stateOperation(repair, reversal, billId)).value(0), QString());
    bill = m_set->select(select, { billId }, { {}, ResultColumn::amount() });
    QCOMPARE(bill.value(0, 0).toInt(), 0);
    QCOMPARE(edit(stateOperation(repair, 8, billId)).value(0), QString());
    QCOMPARE(stateOf(repair, billId), 0);
}

void WorkOrdersTest::returnVisitsAreDeletedInSettlement_data()
{
    bothKinds();
}

void WorkOrdersTest::returnVisitsAreDeletedInSettlement()
{
    QFETCH(int, kind);
    const int billId = newBill(kind, 1, { u"1"_s }, technicians({ 5 }));
    QVERIFY(billId > 0);
    // The bill is moved to settlement first, as that is the state in which its visits can be
    // deleted.
    QCOMPARE(edit(stateOperation(kind, 1, billId)).value(0), QString());
    const int first = newVisit(kind, billId);
    const int second = newVisit(kind, billId);
    // A visit with the same bill number but the other billtype. It checks that a visit is matched
    // by kind and number together, not by number alone.
    const int otherKinds = newVisit(kind == repair ? installation : repair, billId);
    QVERIFY(first > 0 && second > 0 && otherKinds > 0);
    const QString visited = u"SELECT visited FROM %1 WHERE %2 = ?"_s.arg(tableOf(kind), keyOf(kind));
    QCOMPARE(count(visited, { billId }), 1);

    // The operation names the visit; a visit of the other kind of bill is not this bill's.
    QCOMPARE(edit(stateOperation(kind, 14, otherKinds)).value(0), u"回访单不符，请检查！"_s);
    QCOMPARE(edit(stateOperation(kind, 14, first)).value(0), QString());
    // One visit is left after the first deletion, so the bill still counts as visited. The mark
    // goes only with the second, and the visit of the other kind, still stored at that point, does
    // not keep it up.
    QCOMPARE(count(visited, { billId }), 1);
    QCOMPARE(edit(stateOperation(kind, 14, second)).value(0), QString());
    QCOMPARE(count(visited, { billId }), 0);
    QCOMPARE(count(u"SELECT count(*) FROM vi_visit WHERE visitid IN (?, ?)"_s, { first, second }), 0);
    QCOMPARE(count(u"SELECT count(*) FROM vi_visit WHERE visitid = ?"_s, { otherKinds }), 1);
    // Repeating a deletion is refused like a visit that does not match, and adds nothing to the
    // log: two entries for two deleted visits, none for the refused calls.
    QCOMPARE(edit(stateOperation(kind, 14, first)).value(0), u"回访单不符，请检查！"_s);
    QCOMPARE(logOf(kind, billId), QStringList({ u"【转入结算】"_s, u"【删除回访单】"_s, u"【删除回访单】"_s }));

    // Back in dispatch the bill's visits stay.
    const int third = newVisit(kind, billId);
    QCOMPARE(edit(stateOperation(kind, 8, billId)).value(0), QString());
    QCOMPARE(edit(stateOperation(kind, 14, third)).value(0), u"单据状态不符，不能执行此操作！"_s);
    QCOMPARE(count(u"SELECT count(*) FROM vi_visit WHERE visitid = ?"_s, { third }), 1);
}

void WorkOrdersTest::visitDeletedTwiceAtOnceGoesOnce()
{
    if (m_set->dialect() != SqlDialect::PostgreSQL)
        QSKIP("SQLite runs one writer at a time: two deletions never wait for the same bill");
    const int billId = newBill(repair, 1, { u"1"_s }, technicians({ 5 }));
    QVERIFY(billId > 0);
    QCOMPARE(edit(stateOperation(repair, 1, billId)).value(0), QString());
    const int visitId = newVisit(repair, billId);
    QVERIFY(visitId > 0);

    // Both requests read the visit, then wait for the bill that this connection holds.
    Database holder;
    holder.open(m_server->sampleAccountSet());
    // The row lock taken by FOR UPDATE lasts until the transaction ends, so the explicit begin is
    // what keeps the bill held until the commit below.
    holder.begin();
    holder.exec(u"SELECT repairid FROM rp_repair WHERE repairid = ? FOR UPDATE"_s, { billId });
    // Each thread writes its own element, so the two need no lock between them. They are read only
    // after both threads have been waited for.
    QStringList replies[2];
    QList<QThread *> deletions;
    for (QStringList &reply : replies) {
        deletions << QThread::create([&] {
            // Every thread signs in for itself, so the two calls run side by side instead of
            // queueing on one connection. If the login fails the reply stays empty and the
            // comparison of messages fails.
            const std::unique_ptr<RemoteConnection> session = m_server->login();
            if (session)
                reply = session->callArray(u"IR_EditBill"_s, stateOperation(repair, 14, visitId).request());
        });
        deletions.last()->start();
    }
    // The bill is released only once both requests are seen waiting for a lock. Without this, one
    // deletion could finish before the other began, and the test would pass without ever having
    // tried the race.
    QTRY_COMPARE_WITH_TIMEOUT(lockWaiters(*m_set), 2, 20000);
    holder.commit();
    for (QThread *deletion : std::as_const(deletions)) {
        // The thread object may be deleted only after its run has ended, and the wait also makes
        // the replies complete.
        deletion->wait();
        delete deletion;
    }
    QStringList messages { replies[0].value(0), replies[1].value(0) };
    // Either request may win, so the messages are sorted; the empty one of the winner comes first.
    // The loser has to look at the visit again once it has the bill, else both would report
    // success.
    messages.sort();
    QCOMPARE(messages, QStringList({ QString(), u"回访单不符，请检查！"_s }));
    // A single deletion entry shows that the losing request wrote nothing to the log either.
    QCOMPARE(logOf(repair, billId), QStringList({ u"【转入结算】"_s, u"【删除回访单】"_s }));
}

void WorkOrdersTest::operationInWrongStateChangesNothing_data()
{
    QTest::addColumn<QList<int>>("before"); // operations that bring the bill to its state
    QTest::addColumn<int>("operation");
    QTest::addColumn<QString>("setList"); // an editor's save
    QTest::addColumn<QList<ColumnValue>>("values"); // a state move
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("serverError"); // the refusal is an error the server logs
    // A typed empty list, since a bare pair of braces cannot be streamed into a row of test data.
    const QList<ColumnValue> none;
    QTest::newRow("to audit from dispatch")
        << QList<int>() << 9 << QString() << none << u"单据状态不符，不能执行此操作！"_s << false;
    QTest::newRow("back to dispatch from dispatch")
        << QList<int>() << 8 << QString() << none << u"单据状态不符，不能执行此操作！"_s << false;
    QTest::newRow("audit pass in settlement")
        << QList<int> { 1 } << 11 << QString() << none << u"单据状态不符，不能执行此操作！"_s << false;
    QTest::newRow("back to settlement in settlement")
        << QList<int> { 1 } << 10 << QString() << none << u"单据状态不符，不能执行此操作！"_s << false;
    QTest::newRow("reverse audit while in audit")
        << QList<int> { 1, 9 } << 12 << QString() << none << u"单据状态不符，不能执行此操作！"_s << false;
    // The move carries a valid value for an allowed time column, which must not be written either
    // when the state does not fit.
    QTest::newRow("to settlement twice, with a completion time")
        << QList<int> { 1 } << 1 << QString()
        << QList { ColumnValue::date(u"enddate"_s, QDateTime(QDate(2026, 3, 1), QTime(10, 0))) }
        << u"单据状态不符，不能执行此操作！"_s << false;
    QTest::newRow("quality check after dispatch")
        << QList<int> { 1 } << 16 << QString()
        << QList { ColumnValue::flag(u"qced"_s, true), ColumnValue::text(u"qcremark"_s, u"合格"_s) }
        << u"单据状态不符，不能执行此操作！"_s << false;
    QTest::newRow("delete after dispatch")
        << QList<int> { 1 } << 13 << QString() << none << u"单据状态不符，不能执行此操作！"_s << false;
    // Operation 5 reverses the out-of-warranty settlement. The state fits here, but that side was
    // never settled, so the message names the side instead of the state.
    QTest::newRow("reverse an unsettled settlement")
        << QList<int> { 1 } << 5 << QString() << none << u"保外未结算，不能保外反结算！"_s << false;
    // Operations 1, 9 and 11 take the bill to state 3, audited, where the editor's save is no
    // longer accepted.
    QTest::newRow("closed bill edited") << QList<int> { 1, 9, 11 } << 0 << u"remark='改'"_s << none
                                        << u"单据状态已改变，不能修改！"_s << false;
    QTest::newRow("cancel") << QList<int>() << 100 << QString() << none << u"取消失败！"_s << false;
    // The state fits and the amount is valid, but newBill registers no providerid, so there is no
    // one to book the in-warranty total on.
    QTest::newRow("in-warranty settlement without a maker")
        << QList<int> { 1 } << 3 << QString() << QList { money(u"p_otheramt"_s, u"10") } << u"保内厂商不符，请检查！"_s
        << false;
    QTest::newRow("information fee without a party")
        << QList<int> { 1 } << 4 << QString() << QList { money(u"i_totalamt"_s, u"5") }
        << u"信息费结算对象不符，请检查！"_s << false;
    QTest::newRow("settlement-side save in dispatch")
        << QList<int>() << 200 << u"remark='改'"_s << none << u"单据状态已改变，不能修改！"_s << false;
    QTest::newRow("settlement-side save of a locked column")
        << QList<int> { 1 } << 200 << u"customerid=2"_s << none << u"不允许修改字段【customerid】！"_s << false;
    // State moves in settlement that write what their operation may not, or a value not of the column's type.
    const auto typed = [](const QString &column, ValueType type, const QString &value) {
        return QList { ColumnValue { column, type, value } };
    };
    const QList<int> settlement { 1 };
    QTest::newRow("pick-up writing an amount")
        << settlement << 17 << QString() << QList { money(u"c_otheramt"_s, u"5") }
        << u"不允许修改字段【c_otheramt】！"_s << false;
    // The value is well formed and of a plausible type; it is refused because pick-up may not
    // write that column. Otherwise any operation could move a bill to any state.
    QTest::newRow("pick-up writing the state")
        << settlement << 17 << QString() << typed(u"billstate"_s, ValueType::Integer, u"3"_s)
        << u"不允许修改字段【billstate】！"_s << false;
    // The same column is accepted as a typed value; it is the free SET text that a state move may
    // not use.
    QTest::newRow("pick-up as a SET text")
        << settlement << 17 << u"deliveryed=1"_s << none << u"不允许修改字段【deliveryed】！"_s << false;
    QTest::newRow("flag sent as a text") << settlement << 17 << QString()
                                         << typed(u"deliveryed"_s, ValueType::Text, u"1"_s)
                                         << u"字段【deliveryed】的值类型不符！"_s << false;
    QTest::newRow("flag of another value")
        << settlement << 17 << QString() << typed(u"deliveryed"_s, ValueType::Flag, u"2"_s)
        << u"字段【deliveryed】的值类型不符！"_s << false;
    QTest::newRow("date that is no date")
        << settlement << 4 << QString() << typed(u"i_chargedate"_s, ValueType::Date, u"2026-13-45"_s)
        << u"字段【i_chargedate】的值类型不符！"_s << false;
    // The text is checked against its declared type and refused as a value, so it never becomes
    // part of a statement.
    QTest::newRow("amount with SQL in it")
        << settlement << 3 << QString() << typed(u"p_otheramt"_s, ValueType::Money, u"1;delete from rp_repair"_s)
        << u"字段【p_otheramt】的值类型不符！"_s << false;
    QTest::newRow("type that is none") << settlement << 17 << QString() << typed(u"deliveryed"_s, ValueType(4), u"1"_s)
                                       << u"字段【deliveryed】的值类型不符！"_s << false;
    // Column and type are allowed, so the request passes the checks of the other cases and fails
    // only at the length of 2001 characters. That makes it the one row that expects a line in the
    // server's error log.
    QTest::newRow("oversized remark") << settlement << 17 << QString()
                                      << QList { ColumnValue::text(u"deliveryremark"_s, QString(2001, u'x')) }
                                      << u"确认取机失败！"_s << true;
}

void WorkOrdersTest::operationInWrongStateChangesNothing()
{
    QFETCH(QList<int>, before);
    QFETCH(int, operation);
    QFETCH(QString, setList);
    QFETCH(QList<ColumnValue>, values);
    QFETCH(QString, message);
    QFETCH(bool, serverError);
    const int billId = newBill(repair, 1, { u"1"_s }, technicians({ 5 }));
    QVERIFY(billId > 0);
    // These steps are part of the setup and must succeed; a refusal here would leave the bill in a
    // state other than the one the row describes.
    for (int step : before)
        QCOMPARE(edit(stateOperation(repair, step, billId)).value(0), QString());
    // Taken after the preparing steps, so that only the operation under test can make a
    // difference.
    const QList<QVariantList> unchanged = snapshot(repair, billId);
    const qsizetype logLines = m_server->errorLogLines().size();

    const QStringList logged = logOf(repair, billId);
    const QStringList reply = edit(stateOperation(repair, operation, billId, setList, values));
    // A refused call returns 0 in place of the bill's id and no code, whatever the reason.
    QCOMPARE(reply, QStringList({ message, u"0"_s, QString() }));
    QCOMPARE(snapshot(repair, billId), unchanged);
    QCOMPARE(logOf(repair, billId), logged);
    // A refusal is no error of the server; a text longer than the procedure takes is.
    QCOMPARE(m_server->errorLogLines().size(), logLines + (serverError ? 1 : 0));
}

void WorkOrdersTest::unsafeChangesAreRefused_data()
{
    QTest::addColumn<QString>("setList");
    QTest::addColumn<QStringList>("update"); // one update row of the technicians
    QTest::addColumn<QString>("message");
    // The allowed remark stands beside the forbidden column on purpose: the whole save has to be
    // refused, not just the one assignment dropped.
    QTest::newRow("state written by the head")
        << u"remark='x',billstate=3"_s << QStringList() << u"不允许修改字段【billstate】！"_s;
    QTest::newRow("settlement flag written by the head")
        << u"c_chargeflag=1"_s << QStringList() << u"不允许修改字段【c_chargeflag】！"_s;
    // A SET text may hold constants only. A sub-select would otherwise copy data from any table
    // into a field the user can read.
    QTest::newRow("head value read from another table") << u"remark=(select name from aa_staff where staffid=1)"_s
                                                        << QStringList() << u"字段【remark】的值只能是常量！"_s;
    QTest::newRow("line moved to another bill")
        << QString() << QStringList({ u"repairid=1"_s, QString(), QString(), u"technicianid=5"_s })
        << u"不允许修改字段【repairid】！"_s;
    // The assignment itself is harmless; the row is about the condition, which is held to the same
    // limits as the values.
    QTest::newRow("line condition with a sub-select") << QString()
                                                      << QStringList({ u"technicianid=6"_s, QString(), QString(),
                                                             u"technicianid in (select staffid from aa_staff)"_s })
                                                      << u"明细行的条件无效！"_s;
}

void WorkOrdersTest::unsafeChangesAreRefused()
{
    QFETCH(QString, setList);
    QFETCH(QStringList, update);
    QFETCH(QString, message);
    const int billId = newBill(repair, 1, { u"1"_s }, technicians({ 5 }));
    // The second bill has a technician of its own, so a change reaching beyond the first bill
    // would show in its snapshot.
    const int otherId = newBill(repair, 1, { u"1"_s }, technicians({ 5 }));
    QVERIFY(billId > 0 && otherId > 0);
    const QList<QVariantList> unchanged = snapshot(repair, billId);
    const QList<QVariantList> other = snapshot(repair, otherId);

    EditRequest request;
    // Either the head or one technician line is changed, as the row's data says: the head mode is
    // 2 or 0, and the update count is 0 or 1 to match.
    request.master = { u"1"_s, setList.isEmpty() ? u"0"_s : u"2"_s, u"0"_s, QString::number(billId), u"1"_s, u"1"_s,
        u"1"_s, QString(), setList };
    request.insertCounts = { u"0"_s };
    request.deleteCounts = { u"0"_s };
    request.updateCounts = { update.isEmpty() ? u"0"_s : u"1"_s };
    request.updates = update;
    QCOMPARE(edit(request), QStringList({ message, u"0"_s, QString() }));
    QCOMPARE(snapshot(repair, billId), unchanged);
    QCOMPARE(snapshot(repair, otherId), other);
}

void WorkOrdersTest::stateMovesChangeNoLines_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<QList<ColumnValue>>("values");
    QTest::newRow("quality check adding a technician")
        << 16 << QList { ColumnValue::flag(u"qced"_s, true), ColumnValue::text(u"qcremark"_s, u"合格"_s) };
    QTest::newRow("to settlement adding a technician") << 1 << QList<ColumnValue>();
}

// An operation's right admits its move, not an editor's save: lines sent with a state move are refused, and the
// move with them.
void WorkOrdersTest::stateMovesChangeNoLines()
{
    QFETCH(int, operation);
    QFETCH(QList<ColumnValue>, values);
    const int billId = newBill(repair, 1, { u"1"_s }, technicians({ 5 }));
    QVERIFY(billId > 0);
    const QList<QVariantList> unchanged = snapshot(repair, billId);

    EditRequest request = stateOperation(repair, operation, billId, QString(), values);
    // stateOperation announces no detail sets. Element 5 is raised to 1 so that the added
    // technician is really part of the request and is refused, not overlooked.
    request.master[5] = u"1"_s;
    request.insertCounts = { u"1"_s };
    request.inserts = technicians({ 6 });
    request.updateCounts = { u"0"_s };
    request.deleteCounts = { u"0"_s };
    QCOMPARE(edit(request), QStringList({ beyondMovesRefusal(), u"0"_s, QString() }));
    QCOMPARE(snapshot(repair, billId), unchanged);
}

void WorkOrdersTest::editorSaveLogsItsChanges_data()
{
    QTest::addColumn<QString>("setList"); // empty: the head is not saved
    QTest::addColumn<QStringList>("deleteCounts");
    QTest::addColumn<QStringList>("deletes");
    QTest::addColumn<QStringList>("insertCounts");
    QTest::addColumn<QStringList>("inserts");
    QTest::addColumn<QStringList>("updateCounts");
    QTest::addColumn<QStringList>("updates");
    QTest::addColumn<QString>("log");
    QTest::addColumn<QString>("customerTotal");
    QTest::addColumn<QList<int>>("staff");
    // A zero for each of the four sets; such a list goes with an empty list of rows.
    const QStringList none = { u"0"_s, u"0"_s, u"0"_s, u"0"_s };
    // Mixes text, a quoted number, a plain number and null in both spellings, all of which count
    // as constants. The lines stay as they are, so the customer's total remains 100 + 60 = 160.
    QTest::newRow("head only") << u"remark='已改',timelimit='3',needqc=0,providerid=null,startdate=NULL"_s << none
                               << QStringList() << none << QStringList() << none << QStringList() << u"【修改】主信息"_s
                               << u"160"_s << QList<int> { 5 };
    // With the quantity raised from 2 to 3 at a price of 30 the part costs 90, so the total
    // becomes 100 + 90 = 190. The log joins the three changes into one entry: head, added
    // technician, changed part.
    QTest::newRow("technician added and part changed")
        << u"remark='已改'"_s << none << QStringList() << QStringList({ u"1"_s, u"0"_s, u"0"_s, u"0"_s })
        << technicians({ 6 }) << QStringList({ u"0"_s, u"0"_s, u"1"_s, u"0"_s })
        << QStringList({ u"qty=3"_s, QString(), QString(), u"goodsdetailid=%part"_s })
        << u"【修改】主信息、【新增】技术员、【修改】使用配件"_s << u"190"_s << QList<int> { 5, 6 };
    // Without the service item only the parts remain: 160 - 100 = 60. The total is worked out anew
    // although the head is not saved.
    QTest::newRow("service item deleted")
        << QString() << QStringList({ u"0"_s, u"1"_s, u"0"_s, u"0"_s })
        << QStringList({ u"servicedetailid=%service"_s }) << none << QStringList() << none << QStringList()
        << u"【删除】服务项目"_s << u"60"_s << QList<int> { 5 };
    QTest::newRow("work log only") << QString() << none << QStringList()
                                   << QStringList({ u"0"_s, u"0"_s, u"0"_s, u"1"_s })
                                   << workOrderInsertRow(u"billdate,staffid,content"_s, u"'2026-03-01',5,'上门'"_s)
                                   << none << QStringList() << u"【新增】工作日志"_s << u"160"_s << QList<int> { 5 };
    // The condition names a line of the other bill. The save succeeds and is logged, yet no row
    // changes: this bill keeps technician 5 and the other bill's snapshot stays equal, since
    // updates reach only lines of the bill being saved.
    QTest::newRow("line of another bill named")
        << QString() << none << QStringList() << none << QStringList()
        << QStringList({ u"1"_s, u"0"_s, u"0"_s, u"0"_s })
        << QStringList({ u"technicianid=9"_s, QString(), QString(), u"techniciandetailid=%otherTechnician"_s })
        << u"【修改】技术员"_s << u"160"_s << QList<int> { 5 };
}

void WorkOrdersTest::editorSaveLogsItsChanges()
{
    QFETCH(QString, setList);
    QFETCH(QStringList, deleteCounts);
    QFETCH(QStringList, deletes);
    QFETCH(QStringList, insertCounts);
    QFETCH(QStringList, inserts);
    QFETCH(QStringList, updateCounts);
    QFETCH(QStringList, updates);
    QFETCH(QString, log);
    QFETCH(QString, customerTotal);
    QFETCH(QList<int>, staff);
    // One technician, a service item of 100 and two parts at 30, all paid by the customer.
    const QStringList lines = technicians({ 5 })
        + workOrderInsertRow(u"serviceid,oldamt,disc,newamt,chargeflag"_s, u"1,100,1,100,0"_s)
        + workOrderInsertRow(u"qty,oldprice,disc,newprice,amt,chargeflag"_s, u"2,30,1,30,60,0"_s);
    const QStringList counts = { u"1"_s, u"1"_s, u"1"_s };
    const int billId = newBill(repair, 1, counts, lines);
    const int otherId = newBill(repair, 1, counts, lines);
    QVERIFY(billId > 0 && otherId > 0);
    const QList<QVariantList> other = snapshot(repair, otherId);
    // Reads the id of a bill's line. It relies on the bill having exactly one line in that table,
    // which holds for the bills registered just above.
    const auto lineOf = [&](const QString &table, const QString &key, int bill) {
        return QString::number(count(u"SELECT %1 FROM %2 WHERE repairid = ?"_s.arg(key, table), { bill }));
    };
    // The ids of the lines exist only after registration, so the data rows carry placeholders that
    // are replaced here. The list is taken by value because it is changed in place.
    const auto placed = [&](QStringList texts) {
        for (QString &text : texts) {
            text.replace(u"%otherTechnician"_s, lineOf(u"ir_techniciandetail"_s, u"techniciandetailid"_s, otherId));
            text.replace(u"%service"_s, lineOf(u"ir_servicedetail"_s, u"servicedetailid"_s, billId));
            text.replace(u"%part"_s, lineOf(u"ir_goodsdetail"_s, u"goodsdetailid"_s, billId));
        }
        return texts;
    };

    EditRequest request;
    // Four detail sets are announced, one more than at registration, because a case may also add
    // to the work log.
    request.master = { u"1"_s, setList.isEmpty() ? u"0"_s : u"2"_s, u"0"_s, QString::number(billId), u"1"_s, u"4"_s,
        u"1"_s, QString(), setList };
    request.deleteCounts = deleteCounts;
    request.deletes = placed(deletes);
    request.insertCounts = insertCounts;
    request.inserts = inserts;
    request.updateCounts = updateCounts;
    request.updates = placed(updates);
    QCOMPARE(edit(request), QStringList({ QString(), QString::number(billId), QString() }));

    const DataSet logged
        = m_set->select(u"SELECT opcontent FROM xt_log WHERE logflag = 11 AND billid = ? ORDER BY logid"_s, { billId });
    // One save makes one log entry, however many parts of the bill it changes.
    QCOMPARE(logged.rowCount(), 1);
    QCOMPARE(logged.value(0, 0).toString(), log);
    const QVariant total
        = m_set->select(
                   u"SELECT c_totalamt FROM rp_repair WHERE repairid = ?"_s, { billId }, { ResultColumn::amount() })
              .value(0, 0);
    QCOMPARE(total.value<Money>(), *Money::parse(customerTotal));
    QList<int> technicianIds;
    const DataSet rows = m_set->select(
        u"SELECT technicianid FROM ir_techniciandetail WHERE repairid = ? ORDER BY technicianid"_s, { billId });
    for (int r = 0; r < rows.rowCount(); ++r)
        technicianIds.append(rows.value(r, 0).toInt());
    QCOMPARE(technicianIds, staff);
    QCOMPARE(snapshot(repair, otherId), other);
}

void WorkOrdersTest::failureInLaterEntryUndoesEarlierOnes()
{
    const int bills = count(u"SELECT count(*) FROM rp_repair"_s);
    const int lines = count(u"SELECT count(*) FROM ir_techniciandetail"_s);
    const qsizetype logLines = m_server->errorLogLines().size();
    EditRequest request = registration(repair, 3, 1, { u"1"_s }, technicians({ 9 }));
    // The head ends after the third entry's column list. The first two entries are complete, so
    // their bills can be written before the third fails, which is what makes the rollback visible.
    request.master.removeLast(); // the third entry's value list is missing
    const QStringList reply = edit(request);
    QCOMPARE(reply.value(0), u"保存失败！"_s);
    QCOMPARE(reply.value(1), u"0"_s);
    // No code of a bill that was rolled back.
    QCOMPARE(reply.value(2), QString());
    QCOMPARE(count(u"SELECT count(*) FROM rp_repair"_s), bills);
    QCOMPARE(count(u"SELECT count(*) FROM ir_techniciandetail"_s), lines);
    // Only the lines added since the start of the test, as earlier tests may have left some of
    // their own.
    const QStringList log = m_server->errorLogLines().mid(logLines);
    QCOMPARE(log.size(), 1);
    QVERIFY2(log.at(0).startsWith(u"错误代码：10017\t错误信息："_s), qPrintable(log.at(0)));
    QVERIFY2(log.at(0).contains(u"\t标准信息：1\t时间："_s), qPrintable(log.at(0)));
}

void WorkOrdersTest::missingRowRefusesTheWholeSave_data()
{
    QTest::addColumn<int>("customer");
    QTest::addColumn<QString>("thirdFields"); // further head columns of the third product
    QTest::addColumn<QString>("thirdValues");
    QTest::addColumn<QStringList>("insertCounts");
    QTest::addColumn<QStringList>("inserts");
    QTest::addColumn<QString>("message"); // empty: saved
    const QStringList counts { u"2"_s, u"1"_s };
    // Two technicians followed by one service item, matching the counts 2 and 1.
    const QStringList rows
        = technicians({ 7, 8 }) + workOrderInsertRow(u"serviceid,oldamt,disc,newamt,chargeflag"_s, u"1,10,1,10,0"_s);
    const QString service = u"serviceid,oldamt,disc,newamt,chargeflag"_s;
    // Only the third product names the missing brand, so the two valid products before it must not
    // be saved either.
    QTest::newRow("brand of the third product")
        << 2 << u",brandid"_s << u",999"_s << counts << rows << u"该品牌不存在，请重新选择！"_s;
    QTest::newRow("customer") << 999 << QString() << QString() << counts << rows << u"该客户不存在，请重新选择！"_s;
    QTest::newRow("technician") << 2 << QString() << QString() << counts
                                << technicians({ 7, 999 }) + workOrderInsertRow(service, u"1,10,1,10,0"_s)
                                << u"该技术员不存在，请重新选择！"_s;
    QTest::newRow("service item") << 2 << QString() << QString() << counts
                                  << technicians({ 7, 8 }) + workOrderInsertRow(service, u"999,10,1,10,0"_s)
                                  << u"该服务项目不存在，请重新选择！"_s;
    QTest::newRow("source of the third product")
        << 2 << u",sourceid"_s << u",999"_s << counts << rows << u"该信息来源不存在，请重新选择！"_s;
    // The temporary customer and an id 0 for none name no row.
    QTest::newRow("temporary customer, no brand")
        << 1 << u",brandid,priorityid"_s << u",0,0"_s << counts << rows << QString();
    QTest::newRow("brand that exists") << 2 << u",brandid"_s << u",1"_s << counts << rows << QString();
}

void WorkOrdersTest::missingRowRefusesTheWholeSave()
{
    QFETCH(int, customer);
    QFETCH(QString, thirdFields);
    QFETCH(QString, thirdValues);
    QFETCH(QStringList, insertCounts);
    QFETCH(QStringList, inserts);
    QFETCH(QString, message);
    const int bills = count(u"SELECT count(*) FROM rp_repair"_s);
    const int lines
        = count(u"SELECT count(*) FROM ir_techniciandetail"_s) + count(u"SELECT count(*) FROM ir_servicedetail"_s);
    const qsizetype logLines = m_server->errorLogLines().size();
    EditRequest request = registration(repair, 3, customer, insertCounts, inserts);
    // The entries' field and value lists follow the seven head elements.
    request.master[7 + 4] += thirdFields;
    request.master[7 + 5] += thirdValues;
    const QStringList reply = edit(request);
    QCOMPARE(reply.value(0), message);
    // A missing row is a refusal told to the user, not a failure, so the error log does not grow
    // in any of these cases.
    QCOMPARE(m_server->errorLogLines().size(), logLines);
    if (!message.isEmpty()) {
        QCOMPARE(reply, QStringList({ message, u"0"_s, QString() }));
        QCOMPARE(count(u"SELECT count(*) FROM rp_repair"_s), bills);
        QCOMPARE(
            count(u"SELECT count(*) FROM ir_techniciandetail"_s) + count(u"SELECT count(*) FROM ir_servicedetail"_s),
            lines);
        return;
    }
    QCOMPARE(count(u"SELECT count(*) FROM rp_repair"_s), bills + 3);
    // An editor's save that names a missing row changes nothing of the bill.
    const int billId = reply.value(1).toInt();
    // The reply's id is that of the third bill. The same check has to hold for a later change,
    // where the valid remark is refused together with the missing brand.
    const QList<QVariantList> before = snapshot(repair, billId);
    QCOMPARE(edit(stateOperation(repair, 0, billId, u"remark='改',brandid=998"_s)).value(0),
        u"该品牌不存在，请重新选择！"_s);
    QCOMPARE(snapshot(repair, billId), before);
}

void WorkOrdersTest::directoryRowInUseStays()
{
    // A brand of its own, so that no bill of another test can refer to it and keep it from being
    // deleted at the end.
    m_set->exec(u"INSERT INTO aa_brand (brandid, name) VALUES (2, '品牌二')"_s);
    const int billId = newBill(repair, 2);
    QVERIFY(billId > 0);
    QCOMPARE(edit(stateOperation(repair, 0, billId, u"brandid=2"_s)).value(0), QString());
    // Called before and after the bill lets go of the brand, so the same request is first refused
    // and then carried out.
    const auto remove = [&] {
        return m_session->callArray(u"AA_Delete1"_s, args({ u"aa_brand"_s, u"brandid=2"_s })).value(0);
    };
    QCOMPARE(remove(), u"该数据已被使用，不能删除！"_s);
    QCOMPARE(count(u"SELECT count(*) FROM aa_brand WHERE brandid = 2"_s), 1);
    // Once no bill names it, it goes.
    QCOMPARE(edit(stateOperation(repair, 0, billId, u"brandid=0"_s)).value(0), QString());
    QCOMPARE(remove(), QString());
    QCOMPARE(count(u"SELECT count(*) FROM aa_brand WHERE brandid = 2"_s), 0);
}

void WorkOrdersTest::malformedRequestFailsBeforeAnyWork_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QStringList>("head");
    QTest::newRow("short head") << u"IR_EditBill"_s << QStringList({ u"1"_s, u"1"_s, u"0"_s });
    // The third element, the operation, is a letter where a number is needed.
    QTest::newRow("text in the head") << u"IR_EditBill"_s
                                      << QStringList({ u"1"_s, u"1"_s, u"x"_s, u"0"_s, u"1"_s, u"0"_s, u"1"_s,
                                             u"customerid"_s, u"1"_s });
    // The seventh element names operator 2, while the requests of the other tests name operator 1.
    QTest::newRow("another operator") << u"IR_EditBill"_s
                                      << QStringList({ u"1"_s, u"1"_s, u"0"_s, u"0"_s, u"1"_s, u"0"_s, u"2"_s,
                                             u"customerid"_s, u"1"_s });
    QTest::newRow("unknown kind") << u"IR_EditBill"_s
                                  << QStringList({ u"2"_s, u"1"_s, u"0"_s, u"0"_s, u"1"_s, u"0"_s, u"1"_s,
                                         u"customerid"_s, u"1"_s });
    // The head of IR_Charge has four elements: kind, number of bills, operator, operation. Here
    // the operator is 2; the next row has the right operator but an operation other than the 2
    // used by the batches that succeed.
    QTest::newRow("batch for another operator") << u"IR_Charge"_s << QStringList({ u"1"_s, u"0"_s, u"2"_s, u"2"_s });
    QTest::newRow("batch of another operation") << u"IR_Charge"_s << QStringList({ u"1"_s, u"0"_s, u"1"_s, u"9"_s });
}

void WorkOrdersTest::malformedRequestFailsBeforeAnyWork()
{
    QFETCH(QString, method);
    QFETCH(QStringList, head);
    const int bills = count(u"SELECT count(*) FROM rp_repair"_s);
    const int batches = count(u"SELECT count(*) FROM ir_batchcharge"_s);
    const qsizetype logLines = m_server->errorLogLines().size();
    QJsonArray params = { strings(head) };
    const int arrays = method == u"IR_Charge"_s ? 2 : 7;
    // The call is filled up with empty arrays to its proper number of parameters, so that the head
    // is the only thing wrong with it.
    while (params.size() < arrays)
        params.append(QJsonArray());
    // Unlike a refusal, which comes back as a message in a normal reply, these requests end in an
    // exception on the client. Nothing is stored and nothing is added to the error log.
    QVERIFY_THROWS_EXCEPTION(RemoteError, m_session->callArray(method, params));
    QCOMPARE(count(u"SELECT count(*) FROM rp_repair"_s), bills);
    QCOMPARE(count(u"SELECT count(*) FROM ir_batchcharge"_s), batches);
    QCOMPARE(m_server->errorLogLines().size(), logLines);
}

void WorkOrdersTest::batchSettlesAllOrNothing_data()
{
    QTest::addColumn<int>("secondCustomer");
    QTest::addColumn<bool>("secondInSettlement");
    QTest::addColumn<QList<ColumnValue>>("secondValues");
    QTest::addColumn<QString>("message");
    // The values a settlement dialog sends: a null, an empty text, a date and three amounts. The
    // amounts equal those of the first bill, so both bills must reach the same total.
    const QList<ColumnValue> settlement { ColumnValue::null(u"c_invoiceid"_s), ColumnValue::text(u"c_invoiceno"_s, {}),
        ColumnValue::day(u"c_chargedate"_s, QDate(2026, 3, 2)), money(u"c_otheramt"_s, u"10"),
        money(u"c_payamt"_s, u"0"), money(u"c_discamt"_s, u"2.5") };
    QTest::newRow("two bills of one customer") << 1 << true << settlement << QString();
    QTest::newRow("second bill still in dispatch") << 1 << false << settlement << u"单据状态不符，不能执行此操作！"_s;
    QTest::newRow("bills of two customers") << 2 << true << settlement << u"只能结算同一客户的单据！"_s;
    QTest::newRow("settlement flag among the values")
        << 1 << true << QList { money(u"c_otheramt"_s, u"1"), ColumnValue::flag(u"c_chargeflag"_s, true) }
        << u"不允许修改字段【c_chargeflag】！"_s;
    // The value has the right type, but a bill may not choose its batch: the server assigns it.
    QTest::newRow("a bill of another batch")
        << 1 << true << QList { ColumnValue::integer(u"batchchargeid"_s, 1) } << u"结算批次无效！"_s;
    QTest::newRow("amount given as a text")
        << 1 << true << QList { ColumnValue::text(u"c_otheramt"_s, u"10"_s) } << u"字段【c_otheramt】的值类型不符！"_s;
}

void WorkOrdersTest::batchSettlesAllOrNothing()
{
    QFETCH(int, secondCustomer);
    QFETCH(bool, secondInSettlement);
    QFETCH(QList<ColumnValue>, secondValues);
    QFETCH(QString, message);
    // Each bill has one out-of-warranty service item of 100 and one in-warranty one of 40.
    const QStringList services = workOrderInsertRow(u"serviceid,oldamt,disc,newamt,chargeflag"_s, u"1,100,1,100,0"_s)
        + workOrderInsertRow(u"serviceid,oldamt,disc,newamt,chargeflag"_s, u"2,40,1,40,1"_s);
    // The leading count 0 skips the technicians, so both rows are service items.
    const int first = newBill(repair, 1, { u"0"_s, u"2"_s }, services);
    const int second = newBill(repair, secondCustomer, { u"0"_s, u"2"_s }, services);
    QVERIFY(first > 0 && second > 0);
    QCOMPARE(edit(stateOperation(repair, 1, first)).value(0), QString());
    // Left out in one case, so that the second bill is refused for its state after the first was
    // found in order.
    if (secondInSettlement)
        QCOMPARE(edit(stateOperation(repair, 1, second)).value(0), QString());
    const QList<QVariantList> firstBefore = snapshot(repair, first);
    const QList<QVariantList> secondBefore = snapshot(repair, second);
    const QStringList firstLog = logOf(repair, first);
    const QStringList secondLog = logOf(repair, second);
    const int batches = count(u"SELECT count(*) FROM ir_batchcharge"_s);

    // The first bill's values are valid in every case. Any refusal is therefore due to the second
    // bill, and the first shows whether the batch was undone as a whole.
    const QStringList settlement
        = movesOf({ money(u"c_otheramt"_s, u"10"), money(u"c_payamt"_s, u"0"), money(u"c_discamt"_s, u"2.5") });
    // Operation 2 settles the out-of-warranty side. The second array holds, for each bill, its id
    // and then its own typed values.
    const QStringList reply = m_session->callArray(u"IR_Charge"_s,
        { strings({ u"1"_s, u"2"_s, u"1"_s, u"2"_s }),
            strings(QStringList { QString::number(first) } + settlement + QStringList { QString::number(second) }
                + movesOf(secondValues)) });
    QCOMPARE(reply.size(), 2);
    QCOMPARE(reply.at(0), message);
    if (!message.isEmpty()) {
        QCOMPARE(reply.at(1), u"0"_s);
        QCOMPARE(snapshot(repair, first), firstBefore);
        QCOMPARE(snapshot(repair, second), secondBefore);
        QCOMPARE(logOf(repair, first), firstLog);
        QCOMPARE(logOf(repair, second), secondLog);
        QCOMPARE(count(u"SELECT count(*) FROM ir_batchcharge"_s), batches);
        return;
    }
    QCOMPARE(logOf(repair, first), firstLog + QStringList { u"【保外结算】"_s });
    QCOMPARE(logOf(repair, second), secondLog + QStringList { u"【保外结算】"_s });
    const int batchId = reply.at(1).toInt();
    QVERIFY(batchId > 0);
    // Both bills must carry the batch id from the reply. The item of 40 counts only for the
    // in-warranty total, though that side is not settled here.
    for (int billId : { first, second }) {
        const DataSet bill
            = m_set->select(u"SELECT c_chargeflag, batchchargeid, c_serviceamt, c_totalamt, p_totalamt FROM rp_repair "
                            u"WHERE repairid = ?"_s,
                { billId });
        QCOMPARE(bill.value(0, 0).toInt(), 1);
        QCOMPARE(bill.value(0, 1).toInt(), batchId);
        QCOMPARE(bill.value(0, 2).value<Money>(), Money::fromInt(100));
        // The server's total, from the lines and the dialog's amounts: 100 + 10 - 2.5.
        QCOMPARE(bill.value(0, 3).value<Money>(), *Money::parse(u"107.5"));
        QCOMPARE(bill.value(0, 4).value<Money>(), Money::fromInt(40));
    }
    // Settled once: the same bills cannot join another batch.
    const QStringList again = m_session->callArray(u"IR_Charge"_s,
        { strings({ u"1"_s, u"1"_s, u"1"_s, u"2"_s }), strings(QStringList { QString::number(first) } + settlement) });
    QCOMPARE(again, QStringList({ u"保外已结算，不能保外结算！"_s, u"0"_s }));
    // Reversed, the bill leaves its batch.
    QCOMPARE(edit(stateOperation(repair, 5, first)).value(0), QString());
    // A null batch id is read as 0 by count.
    QCOMPARE(count(u"SELECT batchchargeid FROM rp_repair WHERE repairid = ?"_s, { first }), 0);
}

void WorkOrdersTest::batchFailureIsLogged()
{
    // This bill is valid and comes first in the batch, so its settlement has already been worked
    // on when the second entry fails.
    const int billId = newBill(repair);
    QVERIFY(billId > 0);
    QCOMPARE(edit(stateOperation(repair, 1, billId)).value(0), QString());
    const QList<QVariantList> before = snapshot(repair, billId);
    const int batches = count(u"SELECT count(*) FROM ir_batchcharge"_s);
    const qsizetype logLines = m_server->errorLogLines().size();
    // The second pair's bill id is no number: the first bill's edit and the batch go back with the call.
    const QStringList reply = m_session->callArray(u"IR_Charge"_s,
        { strings({ u"1"_s, u"2"_s, u"1"_s, u"2"_s }),
            strings(QStringList { QString::number(billId) } + movesOf({ money(u"c_otheramt"_s, u"1") })
                + QStringList { u"x"_s } + movesOf({ money(u"c_otheramt"_s, u"1") })) });
    // A failure gives the general message and the batch id 0. The exact cause goes to the error
    // log, where one line is expected.
    QCOMPARE(reply, QStringList({ u"结算失败！"_s, u"0"_s }));
    QCOMPARE(snapshot(repair, billId), before);
    QCOMPARE(count(u"SELECT count(*) FROM ir_batchcharge"_s), batches);
    const QStringList log = m_server->errorLogLines().mid(logLines);
    QCOMPARE(log.size(), 1);
    QVERIFY2(log.at(0).startsWith(u"错误代码：10018\t错误信息："_s), qPrintable(log.at(0)));
    QVERIFY2(log.at(0).contains(u"\t标准信息：1---2\t时间："_s), qPrintable(log.at(0)));
}

// The class with Q_OBJECT is defined in this source file and not in a header, so moc's output for
// it has to be included below, after the class is complete.
VELTRA_TEST_CLASS(WorkOrdersTest)
#include "tst_workorders.moc"
