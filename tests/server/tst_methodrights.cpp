// Rights of the business methods, checked by the method frame before any work: every published method and every
// operation of the bill, work-order and commission methods has an entry in its family's rights table; a clerk in
// no rights group, and one holding other rights, is refused with the right's refusal and changes nothing; a
// clerk with exactly the right gets through; a bill naming a store, goods or settlement account that does not
// exist is refused whole.

#include "FixtureStaff.h"
#include "GroupRights.h"
#include "RightsVocabulary.h"
#include "ServerFixture.h"
#include "ServerMethods.h"
#include "TestRegistry.h"
#include "bills/BillFamily.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// Nobody ever adds this clerk to a group, so grant() never reaches him: rows that use him test a
// caller without a single code, whatever the holder was given before.
constexpr int methodClerk = 40; // in no rights group
constexpr int holder = 41; // in the group whose codes each case sets
constexpr int holderGroup = 50;
// The ids below lie away from 1 and 7, which missingReferencesRefuseTheBill_data uses as ids
// without a row. Giving a store, goods item, account or partner one of those two numbers would
// turn the expected refusals into saved bills.
constexpr int methodStore = 901;
constexpr int methodGoods = 9001;
// exactRightAdmits_data repeats this number as a literal in its SQL (companyid = 901), so both
// have to change together.
constexpr int rightsPartner = 901;
constexpr int account = 901;
constexpr int rightsExpenseItem = 901;
// Discount authorisers: one the authorisation offers, one who may not log in, one disabled.
constexpr int authoriser = 42;
// initTestCase sets loginflag for the other two authorisers but not for this one, which is the
// whole difference the discount rows rely on.
constexpr int noLogin = 43;
constexpr int disabled = 44;
// Two repairs: the holder's (his as salesman and technician, department 1) and the administrator's (department 2).
constexpr int holdersRepair = 9101;
// The two visits made in initTestCase also name this repair, so it has to be inserted before they
// are saved.
constexpr int othersRepair = 9102;

// The server tells the inner arrays apart by position. An empty list therefore has to be passed as
// {} and not left out, or the arrays after it would move up.
QJsonArray arrays(const QList<QStringList> &elements)
{
    QJsonArray request;
    for (const QStringList &array : elements)
        request.append(strings(array));
    return request;
}

// An AA_EditBill save: the master array, and the lines of one detail table as (fields, values) pairs.
QJsonArray billSave(const QStringList &master, const QList<QStringList> &lines = {})
{
    // Each line takes five strings: the field list, the value list and three empty ones. Two lines
    // give ten strings, and the count sent in front of them is 2, the number of lines and not of
    // strings.
    QStringList inserts;
    for (const QStringList &line : lines)
        inserts += { line.at(0), line.at(1), QString(), QString(), QString() };
    // Seven arrays are sent even without lines: the master, then three pairs of a count and its
    // content. A head-only bill has the count 0 and an empty array in each pair.
    return arrays({ master, { QString::number(lines.size()) }, inserts, { u"0"_s }, {}, { u"0"_s }, {} });
}

// Builds eleven strings whose positions other code relies on: missingReferencesRefuseTheBill reads
// the action at index 2 and the bill id at index 3, and sale() overwrites the 0 at index 9. Action
// 1 is a new bill and 2 a change; 0 saves no fields and, with `pass`, audits the bill named by
// `billId`.
QStringList master(int module, int flag, int action, int billId, const QString &key, const QString &fields,
    const QString &values, int staffId, bool pass, int tables)
{
    return { QString::number(module), QString::number(flag), QString::number(action), QString::number(billId), key,
        fields, values, QString::number(staffId), pass ? u"1"_s : u"0"_s, u"0"_s, QString::number(tables) };
}

// A new stock-in bill of `qty` goods into `storeId`, saved and, with `pass`, audited.
QJsonArray stockIn(
    int staffId, bool pass, int storeId = methodStore, int goodsId = methodGoods, const QString &qty = u"1000"_s)
{
    // The marker %3 stands twice in the line's values, so with a price of 1 the amount equals the
    // quantity: a `qty` of 7 gives 9001,901,7,1,7. The last argument of master() is 1 because the
    // bill has one detail table.
    return billSave(master(2, 0, 1, 0, u"inoutid"_s, u"billtype,billdate"_s, u"0,'2026-12-15'"_s, staffId, pass, 1),
        { { u"goodsid,storeid,qty,price,amt"_s, u"%1,%2,%3,1,%3"_s.arg(goodsId).arg(storeId).arg(qty) } });
}

// A new receipt of 5000 from `partnerId` into `accountId`, saved and, with `pass`, audited.
QJsonArray receipt(int staffId, int accountId, int partnerId = rightsPartner, bool pass = true)
{
    // A receipt has no detail lines, hence 0 tables. With the defaults the values read
    // 0,1,901,5000,5000,901,'2026-12-15'. `pass` defaults to true, so a caller who wants a pending
    // receipt has to name the partner as well in order to reach the last parameter.
    return billSave(
        master(3, 0, 1, 0, u"chargeid"_s, u"billtype,chargetype,companyid,aramt,factaramt,chargeaccountid,billdate"_s,
            u"0,1,%1,5000,5000,%2,'2026-12-15'"_s.arg(partnerId).arg(accountId), staffId, pass, 0));
}

// A new payment of 700 to the partner (pending), and a new expense of 700 (pending): the administrator's bills of
// the kinds that share their tables with receipts and other income.
QJsonArray payment(int staffId = administrator, bool pass = false)
{
    // Flag 1 in the master is what makes this a payment; receipt() sends flag 0 for the same
    // module and key. Unlike receipt(), the default here leaves the bill pending.
    return billSave(
        master(3, 1, 1, 0, u"chargeid"_s, u"chargetype,companyid,apamt,factapamt,chargeaccountid,billdate"_s,
            u"3,%1,700,700,%2,'2026-12-15'"_s.arg(rightsPartner).arg(account), staffId, pass, 0));
}
// The head of money bill `billId` of `kind` printed by `staffId` (the first data set of layouts 400 and 401).
QJsonArray printedHead(int kind, int billId, int staffId)
{
    // `kind` is the layout's side, 0 for receipts and 1 for payments, and is independent of how
    // the bill is stored. That lets a row ask for payment `billId` on the receipt layout.
    return arrays(
        { { u"3"_s, QString::number(kind), u"0"_s, QString::number(billId), QString(), QString::number(staffId) } });
}

QJsonArray expense()
{
    // The head's amount of 700 equals the amount of its single line, so a change to one needs the
    // same change to the other.
    return billSave(master(3, 3, 1, 0, u"cashid"_s, u"amt,chargeaccountid,billdate"_s,
                        u"700,%1,'2026-12-15'"_s.arg(account), administrator, false, 1),
        { { u"chargeitemid,amt"_s, u"%1,700"_s.arg(rightsExpenseItem) } });
}

// A new return visit by `staffId` of `family` (billtype 0 deliveries, 1 installations, 2 repairs) naming bill `billId`.
QJsonArray newVisit(int staffId, int family, int billId)
{
    // The family is sent as the billtype of the new visit: newVisit(holder, 2, 9102) gives
    // '2026-12-15',2,9102, which makes it a repair visit.
    return billSave(master(5, 0, 1, 0, u"visitid"_s, u"billdate,billtype,referbillid"_s,
        u"'2026-12-15',%1,%2"_s.arg(family).arg(billId), staffId, false, 0));
}

// A change of visit `visitId` by `staffId`'s set list.
QJsonArray visitChange(int staffId, int visitId, const QString &setList)
{
    // A change leaves the field list empty and puts the whole set list in the place where a new
    // bill has its values. A set list with billtype in it therefore asks for another family.
    return billSave(master(5, 0, 2, visitId, u"visitid"_s, {}, setList, staffId, false, 0));
}

// A new head of a trade bill naming its partner and nothing else: `module` and `flag` as the save numbers them.
QJsonArray tradeBill(int module, int flag, const QString &key, const QString &partnerColumn, int partnerId)
{
    // The partner column is a parameter because each kind of trade bill names its partner
    // differently. With saleid, customerid and 7 the fields are customerid,billdate and the values
    // 7,'2026-12-15'.
    return billSave(master(module, flag, 1, 0, key, partnerColumn + u",billdate"_s, u"%1,'2026-12-15'"_s.arg(partnerId),
        administrator, false, 0));
}

// A new sale to the partner, saved, naming `authoriser` as its discount authoriser (0: none).
QJsonArray sale(int staffId, int authoriser)
{
    // The parameter hides the constant `authoriser`, so the staff id sent is the caller's choice,
    // including 0 and ids that do not exist.
    QStringList head = master(1, 1, 1, 0, u"saleid"_s, u"billtype,customerid,billdate"_s,
        u"0,%1,'2026-12-15'"_s.arg(rightsPartner), staffId, false, 0);
    // Index 9 is the place master() fills with 0 for every other bill. If a field is added to
    // master() before it, this index has to move too.
    head[9] = QString::number(authoriser);
    return billSave(head);
}

// The one commission line credits the same clerk who signs the request, with an amount of 99999,
// so a call that slipped through would show as a clerk paying himself. The count arrays have two
// entries here, where billSave has one.
QJsonArray commission(int staffId, int kind, int sourceId)
{
    return arrays({ { QString::number(kind), QString::number(sourceId), QString::number(staffId) }, { u"1"_s, u"0"_s },
        { u"staffid,amt,billtype"_s, u"%1,99999,2"_s.arg(staffId), QString(), QString(), QString() },
        { u"0"_s, u"0"_s }, {}, { u"0"_s, u"0"_s }, {} });
}

// The master starts with kind 1 and head 1, followed by operation 0. Head 1 registers a new order;
// workOrdersWithinTheOperatorsScope sends head 2 with a repair id in the fourth place to change
// one. The count arrays have four entries each, all 0, as no detail lines are sent.
QJsonArray newRepair(int staffId)
{
    return arrays({ { u"1"_s, u"1"_s, u"0"_s, u"0"_s, u"1"_s, u"0"_s, QString::number(staffId),
                        u"billdate,customerid,opid,billtype,remark"_s,
                        u"'2026-12-15 09:30:00',%1,%2,1,'上门'"_s.arg(rightsPartner).arg(staffId) },
        { u"0"_s, u"0"_s, u"0"_s, u"0"_s }, {}, { u"0"_s, u"0"_s, u"0"_s, u"0"_s }, {},
        { u"0"_s, u"0"_s, u"0"_s, u"0"_s }, {} });
}

// The rows name the code they expect and leave the wording to RightsVocabulary, so a changed text
// needs no change here while a refusal over the wrong code still fails.
QString noRight(const QString &code)
{
    return RightsVocabulary::refusal(code);
}

// Every table the refused calls aim at, as text: equal texts mean nothing changed.
const char *const watchedTables[] = { "aa_partstore", "st_stockflow", "st_inout", "st_inoutdetail", "ac_charge",
    "ac_counteract", "aa_company", "ac_dispatchdetail", "rp_repair", "ex_express", "aa_staff", "aa_stafflvcfg",
    "oa_sms", "xt_authority", "aa_goods", "ac_cash", "ac_bankmove", "vi_visit" };
}

// The slots share one server process, one account set and the sessions of `m_sessions`, and bills
// saved by one slot stay for the next. Each case therefore sets the holder's codes itself with
// grant() and compares with a snapshot or count taken just before its call, never with a fixed
// total.
class MethodRightsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void everyMethodAndOperationHasAnEntry();
    void refusedCallsChangeNothing_data();
    void refusedCallsChangeNothing();
    void exactRightAdmits_data();
    void exactRightAdmits();
    void anonymousClientIsRefused();
    void missingReferencesRefuseTheBill_data();
    void missingReferencesRefuseTheBill();
    void discountAuthoriserIsChecked_data();
    void discountAuthoriserIsChecked();
    void workOrdersWithinTheOperatorsScope_data();
    void workOrdersWithinTheOperatorsScope();
    void administratorStaysTheAdministrators_data();
    void administratorStaysTheAdministrators();

private:
    // The session belongs to `m_sessions` and is shared by all cases that use this clerk, so
    // anything the server remembers for a session carries over. discountAuthoriserIsChecked logs
    // in by itself for that reason.
    RemoteConnection &as(int staffId) { return m_sessions->as(staffId); }
    void grant(const QStringList &codes);
    QString state();

    // The declaration order matters: members are destroyed in reverse, so the sessions and the
    // database connection go before the server they depend on.
    std::unique_ptr<ServerProcess> m_server;
    // A connection of the test's own to the account set the server works on. Rows are inserted and
    // read through it without passing any rights check, so it sees what was really stored and not
    // what a reply claims.
    std::unique_ptr<Database> m_set;
    std::unique_ptr<StaffSessions> m_sessions;
    // The _data functions copy these ids into their rows. That works because Qt Test runs
    // initTestCase before it calls the first _data function; a row built earlier would carry 0.
    int m_auditedBill = 0;
    int m_pendingReceipt = 0;
    int m_pendingPayment = 0;
    int m_pendingExpense = 0;
    int m_deliveryVisit = 0;
    int m_repairVisit = 0;
    GroupRights m_rights { holderGroup };
};

// The order follows the references: staff, group and master data come first, then the repairs that
// name them, and last the bills saved through the server. If a check fails here, Qt Test runs none
// of the test slots, so they can rely on every id being set.
void MethodRightsTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    m_sessions = std::make_unique<StaffSessions>(*m_server);
    m_set = std::make_unique<Database>();
    m_set->open(m_server->sampleAccountSet());
    Database &db = *m_set;
    StaffSessions::addStaff(db, methodClerk, u"无权文员"_s);
    StaffSessions::addStaff(db, holder, u"持权文员"_s);
    // The group starts without codes and only the holder joins it. From then on grant() alone
    // decides what he may do.
    db.exec(u"INSERT INTO xt_authority (authorityid, name, sysflag) VALUES (?, '业务组', 0)"_s, { holderGroup });
    db.exec(u"INSERT INTO aa_staffauthority (staffauthorityid, staffid, authorityid) VALUES (500, ?, ?)"_s,
        { holder, holderGroup });
    db.exec(u"INSERT INTO aa_store (storeid, name, typeflag1, typeflag2) VALUES (?, '总仓', 0, 0)"_s, { methodStore });
    db.exec(u"INSERT INTO aa_goods (goodsid, tablecode, name) VALUES (?, 'G9001', '空调')"_s, { methodGoods });
    db.exec(u"INSERT INTO aa_company (companyid, tablecode, name, customer) VALUES (?, 'KH-901', '李先生', 1)"_s,
        { rightsPartner });
    db.exec(u"INSERT INTO aa_chargeaccount (chargeaccountid, name, typeflag) VALUES (?, '现金', 0)"_s, { account });
    db.exec(u"INSERT INTO aa_chargeitem (chargeitemid, name, typeflag) VALUES (?, '房租', 1)"_s, { rightsExpenseItem });
    for (const auto &[staffId, name] :
        { std::pair { authoriser, u"店长"_s }, { noLogin, u"仓管"_s }, { disabled, u"离职"_s } })
        StaffSessions::addStaff(db, staffId, name);
    // The disabled clerk gets the login flag as well, so that useflag is the only thing that sets
    // him apart from the accepted authoriser. Without it his refusal could come from the login
    // flag and would prove nothing about disabled staff.
    db.exec(u"UPDATE aa_staff SET loginflag = 1 WHERE staffid IN (?, ?)"_s, { authoriser, disabled });
    db.exec(u"UPDATE aa_staff SET useflag = 1 WHERE staffid = ?"_s, { disabled });
    for (int department : { 1, 2 }) {
        db.exec(u"INSERT INTO aa_department (departmentid, name) VALUES (?, ?)"_s,
            { department, u"部门%1"_s.arg(department) });
    }
    // Each repair has the same clerk as salesman and as technician, so either restriction on own
    // bills gives the holder repair 9101. The departments differ, which lets a department limit
    // pick out the other repair.
    for (const auto &[repairId, staffId, department] :
        { std::tuple { holdersRepair, holder, 1 }, std::tuple { othersRepair, administrator, 2 } }) {
        db.exec(u"INSERT INTO rp_repair (repairid, billcode, billtype, customerid, salesmanid, departmentid) "
                "VALUES (?, ?, 1, ?, ?, ?)"_s,
            { repairId, u"WX%1"_s.arg(repairId), rightsPartner, staffId, department });
        // The repair id serves as the key of the technician row too, which keeps the two rows
        // distinct without a counter.
        db.exec(u"INSERT INTO ir_techniciandetail (techniciandetailid, repairid, technicianid) VALUES (?, ?, ?)"_s,
            { repairId, repairId, staffId });
    }
    // The administrator's audited stock-in bill, which the clerks try to un-audit and delete.
    const QStringList reply = as(administrator).callArray(u"AA_EditBill"_s, stockIn(administrator, true));
    QCOMPARE(reply.value(0), QString());
    m_auditedBill = reply.value(1).toInt();
    // toInt() gives 0 for an absent or non-numeric answer, and a refused new bill answers 0 as
    // well, so a positive id shows that the bill was really stored.
    QVERIFY(m_auditedBill > 0);
    const QStringList pending
        = as(administrator).callArray(u"AA_EditBill"_s, receipt(administrator, account, rightsPartner, false));
    QCOMPARE(pending.value(0), QString());
    m_pendingReceipt = pending.value(1).toInt();
    // The second half of each pair is the address of the member to fill, so one loop saves both
    // bills and stores each id where the data rows look for it.
    for (const auto &[request, id] : { std::pair { payment(), &m_pendingPayment }, { expense(), &m_pendingExpense } }) {
        const QStringList saved = as(administrator).callArray(u"AA_EditBill"_s, request);
        QCOMPARE(saved.value(0), QString());
        *id = saved.value(1).toInt();
    }
    // Families 0 and 2 give one stored delivery visit and one stored repair visit. The visit rows
    // need both: one to be changed with the wrong right, one to be moved into a family the holder
    // has no right for.
    for (const auto &[family, id] : { std::pair { 0, &m_deliveryVisit }, { 2, &m_repairVisit } }) {
        const QStringList saved
            = as(administrator).callArray(u"AA_EditBill"_s, newVisit(administrator, family, othersRepair));
        QCOMPARE(saved.value(0), QString());
        *id = saved.value(1).toInt();
    }
}

void MethodRightsTest::cleanupTestCase()
{
    // The sessions and the database connection are closed while the server still runs; stopping it
    // first would leave them attached to a process that is gone.
    m_sessions.reset();
    m_set.reset();
    m_server.reset();
}

// Through the server, which counts the change before it answers: the holder's next call has the new codes.
void MethodRightsTest::grant(const QStringList &codes)
{
    // Success is a reply of one empty string. A failed QCOMPARE only returns from this helper, not
    // from the test that called it, so that test is marked as failed but still runs on with the
    // old codes.
    QCOMPARE(m_rights.set(as(administrator), codes), QStringList { QString() });
}

// Gives one text line per row, such as "ac_charge: 5|0|...", so that a difference in any column of
// a watched table makes two snapshots unequal.
QString MethodRightsTest::state()
{
    QStringList text;
    // Only the listed tables are compared. A new refused case aimed at another table needs that
    // table in `watchedTables`, or a change there would go unnoticed; ss_sale is not listed, and
    // discountAuthoriserIsChecked counts its rows itself.
    for (const char *table : watchedTables) {
        // Ordering by the first column keeps the row order the same between two snapshots, so that
        // equal contents give equal texts.
        const DataSet rows = m_set->select(u"SELECT * FROM %1 ORDER BY 1"_s.arg(QLatin1String(table)));
        for (int r = 0; r < rows.rowCount(); ++r) {
            QStringList values;
            for (const QVariant &value : rows.row(r))
                values << value.toString();
            text << QLatin1String(table) + u": "_s + values.join(u'|');
        }
    }
    return text.join(u'\n');
}

// Collects sample requests and asks rightsOf() about each within the test process. Nothing is sent
// to the server or saved, so the ids in the requests need not exist; only the numbers that pick a
// rights entry matter.
void MethodRightsTest::everyMethodAndOperationHasAnEntry()
{
    // Each request a client may send: every published method, and every operation of the business methods.
    QList<std::pair<QString, QJsonArray>> requests;
    // Eleven zeros, as many as master() has fields, so that a method that looks up a number in its
    // first array finds one.
    const QJsonArray anything
        = arrays({ { u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s } });
    // The list comes from the server class itself, so a newly published method is covered at once
    // and fails here until it declares its rights.
    for (const QString &method : TServerMethods1::publishedMethods())
        requests.append({ method, anything });
    requests.append({ u"XT_CheckPWD"_s, anything });
    requests.append({ u"AA_DiscAccredit"_s, anything });
    for (const BillFamily::Bill &bill : BillFamily::all()) {
        // Families whose flag names an operation list them below.
        if (bill.kind < 0)
            continue;
        // Three actions with and without auditing give six saves for each bill kind, and the two
        // operations below add an un-audit and a delete: eight requests per kind.
        for (int action : { 0, 1, 2 }) {
            for (bool pass : { false, true }) {
                requests.append({ u"AA_EditBill"_s,
                    billSave(master(bill.module, bill.kind, action, 1, {}, {}, {}, 1, pass, action == 0 ? 0 : 1)) });
            }
        }
        // Operation 0 un-audits and 1 deletes. The operation comes before the kind in this
        // request, while master() has the kind in second place.
        for (int operation : { 0, 1 }) {
            requests.append({ u"AA_NoPassDelBill"_s,
                arrays({ { QString::number(bill.module), QString::number(operation), QString::number(bill.kind), u"1"_s,
                    u"1"_s } }) });
        }
    }
    // Lists the flags of the modules in which the flag selects an operation. The 27 flags with
    // three actions each give 81 requests. Unlike the bill kinds above, these are written out by
    // hand, so a new operation has to be added here to be covered.
    const QList<std::pair<int, QList<int>>> operations = { { 4, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14 } },
        { 5, { 0 } }, { 6, { 0, 1, 2, 3, 4, 5 } }, { 7, { 0, 1, 2, 3 } }, { 100, { 0 } } };
    for (const auto &[module, flags] : operations) {
        for (int flag : flags) {
            for (int action : { 0, 1, 2 })
                requests.append(
                    { u"AA_EditBill"_s, billSave(master(module, flag, action, 1, {}, {}, {}, 1, true, 0)) });
        }
    }
    // Pairs of module and flag for operation 0 that act on a bill without un-auditing it. The pair
    // 1 and 4, for example, is the call that the refused row "order ended" sends.
    for (const auto &[module, flag] : QList<std::pair<int, int>> {
             { 0, 2 }, { 0, 3 }, { 0, 4 }, { 0, 5 }, { 0, 6 }, { 0, 7 }, { 1, 4 }, { 1, 5 }, { 1, 6 }, { 1, 7 } }) {
        requests.append({ u"AA_NoPassDelBill"_s,
            arrays({ { QString::number(module), u"0"_s, QString::number(flag), u"1"_s, u"1"_s } }) });
    }
    for (int kind : { 0, 1, 2, 3, 20 }) {
        for (int source : { 0, 1 })
            requests.append({ u"CO_EditBill"_s, commission(1, kind, source) });
    }
    for (int kind : { 0, 1 }) {
        // Two kinds, 21 operations and three heads make 126 requests, so an entry that exists for
        // installations but not for repairs, or for one head only, is noticed.
        for (int operation : { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 100, 200 }) {
            for (int head : { 0, 1, 2 }) {
                requests.append({ u"IR_EditBill"_s,
                    arrays({ { QString::number(kind), QString::number(head), QString::number(operation), u"1"_s, u"1"_s,
                        u"0"_s, u"1"_s, QString(), QString() } }) });
            }
        }
        requests.append({ u"IR_Charge"_s, arrays({ { QString::number(kind), u"0"_s, u"1"_s, u"2"_s }, {} }) });
    }
    for (int kind : { 0, 1, 2, 3, 4 })
        requests.append({ u"AA_RecFile"_s, arrays({ { QString::number(kind), u"1"_s } }) });
    for (int flag : { 0, 1, 2, 3 })
        requests.append({ u"XT_Refresh"_s, QJsonArray { flag, 1 } });
    // The fourth value is the caller and the fifth the clerk whose password is meant. Staff 1 and
    // 2 thus cover a clerk's own password and another's, which have different rights.
    for (int action : { 0, 1, 2 }) {
        for (int staff : { 1, 2 }) {
            requests.append({ u"XT_LoginPWD"_s,
                arrays({ { QString::number(action), QString(), QString(), u"1"_s, QString::number(staff),
                    QString() } }) });
        }
    }

    for (const auto &[method, params] : requests) {
        // Two different gaps are told apart: no value means the method declares no rights at all,
        // while an unlisted requirement means the method is known but this operation is not in its
        // table. The message prints the request so that the entry can be found.
        const std::optional<RightsRequirements> rights = TServerMethods1::rightsOf(method, params);
        QVERIFY2(rights, qPrintable(method + u" declares no rights"_s));
        for (const RightsRequirement &requirement : *rights) {
            QVERIFY2(!requirement.isUnlisted(),
                qPrintable(method + u" has no entry for "_s
                    + QString::fromUtf8(QJsonDocument(params).toJson(QJsonDocument::Compact))));
        }
    }
}

// The reply is compared whole, not just its text. A refused new bill is followed by 0 and a
// refused change by the bill's own id, while AA_NoPassDelBill answers the text alone and
// IR_EditBill adds a third, empty element.
void MethodRightsTest::refusedCallsChangeNothing_data()
{
    QTest::addColumn<int>("staffId");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QJsonArray>("params");
    QTest::addColumn<QStringList>("reply");

    const QStringList none;
    const QString admin = RightsVocabulary::administratorRefusal();
    const QString bill = QString::number(m_auditedBill);
    // The clerk lacks both the saving and the auditing right, and the reply names 1900303: the
    // right to save is asked for first. The next row holds that one and gets the refusal for
    // 1900307.
    QTest::newRow("stock bill saved and audited") << methodClerk << none << "AA_EditBill" << stockIn(methodClerk, true)
                                                  << QStringList { noRight(u"1900303"_s), u"0"_s };
    // With only one of the two rights the request is refused as a whole. The bill must not be
    // saved and left pending, which the unchanged st_inout table shows.
    QTest::newRow("stock bill audited without the audit right")
        << holder << QStringList { u"1900303"_s } << "AA_EditBill" << stockIn(holder, true)
        << QStringList { noRight(u"1900307"_s), u"0"_s };
    QTest::newRow("stock bill with the rights of another bill kind")
        << holder << QStringList { u"1900503"_s, u"1900507"_s } << "AA_EditBill" << stockIn(holder, true)
        << QStringList { noRight(u"1900303"_s), u"0"_s };
    QTest::newRow("receipt audited") << methodClerk << none << "AA_EditBill" << receipt(methodClerk, account)
                                     << QStringList { noRight(u"2000103"_s), u"0"_s };
    // Receipts and payments: each kind's entry right saves it, its entry or list audit right audits it.
    QTest::newRow("receipt saved with the audit right only")
        << holder << QStringList { u"2000107"_s } << "AA_EditBill" << receipt(holder, account, rightsPartner, false)
        << QStringList { noRight(u"2000103"_s), u"0"_s };
    QTest::newRow("payment saved with the audit right only")
        << holder << QStringList { u"2000207"_s } << "AA_EditBill" << payment(holder, false)
        << QStringList { noRight(u"2000203"_s), u"0"_s };
    // The holder has the entry right and both rights for payments, so only the audit right for
    // receipts is lacking. The row after it is the same case with the sides swapped.
    QTest::newRow("receipt saved and audited without an audit right")
        << holder << QStringList { u"2000103"_s, u"2000203"_s, u"2000207"_s } << "AA_EditBill"
        << receipt(holder, account) << QStringList { noRight(u"2000107"_s), u"0"_s };
    QTest::newRow("payment saved and audited without an audit right")
        << holder << QStringList { u"2000203"_s, u"2000103"_s, u"2000107"_s } << "AA_EditBill" << payment(holder, true)
        << QStringList { noRight(u"2000207"_s), u"0"_s };
    QTest::newRow("payment saved with the receipts' rights")
        << holder << QStringList { u"2000103"_s, u"2000107"_s } << "AA_EditBill" << payment(holder, true)
        << QStringList { noRight(u"2000203"_s), u"0"_s };
    // Action 0 saves nothing, so the entry right is not asked for. The refusal names 2000107
    // although 2000307 from the list would do as well, as exactRightAdmits_data shows.
    QTest::newRow("pending receipt audited with the list's other rights")
        << holder << QStringList { u"2000302"_s, u"2000306"_s, u"2000308"_s } << "AA_EditBill"
        << billSave(master(3, 0, 0, m_pendingReceipt, u"chargeid"_s, {}, {}, holder, true, 0))
        << QStringList { noRight(u"2000107"_s), u"0"_s };
    QTest::newRow("receipt printed without a print right")
        << holder << QStringList { u"2000103"_s, u"2000107"_s, u"2000307"_s } << "PR_Print"
        << printedHead(0, m_pendingReceipt, holder) << QStringList { noRight(u"2000106"_s) };
    QTest::newRow("payment printed with the receipts' print right")
        << holder << QStringList { u"2000106"_s } << "PR_Print" << printedHead(1, m_pendingPayment, holder)
        << QStringList { noRight(u"2000206"_s) };
    // Printed as a receipt, a payment is no bill of that layout: nothing prints and no print is counted.
    QTest::newRow("payment printed as a receipt")
        << holder << QStringList { u"2000106"_s } << "PR_Print" << printedHead(0, m_pendingPayment, holder)
        << QStringList { QString() };
    // Receipts and payments share a table, as do other income and expenses: the bill is the kind it is stored as.
    const QString payment = QString::number(m_pendingPayment);
    // From here on `payment` and `expense` are these id texts and hide the builder functions of
    // the same names. Rows that call payment(...) have to stand above this point.
    const QString expense = QString::number(m_pendingExpense);
    // The holder has the right to change receipts, so the rights check lets him through. The
    // refusal comes from the stored kind of the bill, and it reads as if the bill did not exist.
    QTest::newRow("payment edited as a receipt") << holder << QStringList { u"2000104"_s } << "AA_EditBill"
                                                 << billSave(master(3, 0, 2, m_pendingPayment, u"chargeid"_s, {},
                                                        u"apamt=99999,factapamt=99999"_s, holder, false, 0))
                                                 << QStringList { u"单据不存在！"_s, payment };
    QTest::newRow("expense audited as other income")
        << holder << QStringList { u"2000407"_s } << "AA_EditBill"
        << billSave(master(3, 2, 0, m_pendingExpense, u"cashid"_s, {}, {}, holder, true, 0))
        << QStringList { u"单据不存在！"_s, expense };
    QTest::newRow("payment deleted as a receipt")
        << holder << QStringList { u"2000305"_s } << "AA_NoPassDelBill"
        << arrays({ { u"3"_s, u"1"_s, u"0"_s, payment, QString::number(holder) } })
        << QStringList { u"单据不存在！"_s };
    // The holder may change receipts, but the column that holds the kind cannot be set from a set
    // list. Otherwise the right for one kind would be enough to create a bill of the other.
    QTest::newRow("receipt turned into a payment")
        << holder << QStringList { u"2000104"_s } << "AA_EditBill"
        << billSave(master(3, 0, 2, m_pendingReceipt, u"chargeid"_s, {}, u"billtype=1"_s, holder, false, 0))
        << QStringList { u"操作被阻止！\r\n原因：ac_charge.billtype 只能由系统写入！"_s,
               QString::number(m_pendingReceipt) };
    // One 回访客户 right per family: the visit's family is the one it is stored with.
    const QStringList deliveryVisits { u"0600103"_s };
    QTest::newRow("repair visit created with the delivery visit right")
        << holder << deliveryVisits << "AA_EditBill" << newVisit(holder, 2, othersRepair)
        << QStringList { noRight(u"1600103"_s), u"0"_s };
    // The request gives only the visit id and a new content, nothing about the family. The server
    // has to read the stored visit to know that the repair right is needed.
    QTest::newRow("repair visit changed with the delivery visit right")
        << holder << deliveryVisits << "AA_EditBill" << visitChange(holder, m_repairVisit, u"content='已回访'"_s)
        << QStringList { noRight(u"1600103"_s), QString::number(m_repairVisit) };
    // The right for the stored family is held, yet the visit would end up among the repairs, so
    // the right for the new family is required too and is the one named in the reply.
    QTest::newRow("delivery visit moved to the repairs")
        << holder << deliveryVisits << "AA_EditBill" << visitChange(holder, m_deliveryVisit, u"billtype=2"_s)
        << QStringList { noRight(u"1600103"_s), QString::number(m_deliveryVisit) };
    QTest::newRow("other's audited bill un-audited")
        << methodClerk << none << "AA_NoPassDelBill"
        << arrays({ { u"2"_s, u"0"_s, u"0"_s, bill, QString::number(methodClerk) } })
        << QStringList { noRight(u"1900408"_s) };
    QTest::newRow("un-audit with the delete right only")
        << holder << QStringList { u"1900405"_s } << "AA_NoPassDelBill"
        << arrays({ { u"2"_s, u"0"_s, u"0"_s, bill, QString::number(holder) } })
        << QStringList { noRight(u"1900408"_s) };
    // The bill is audited, but the reply is about the right to delete and not about its state: the
    // rights come first.
    QTest::newRow("other's bill deleted") << methodClerk << none << "AA_NoPassDelBill"
                                          << arrays({ { u"2"_s, u"1"_s, u"0"_s, bill, QString::number(methodClerk) } })
                                          << QStringList { noRight(u"1900405"_s) };
    QTest::newRow("order ended") << methodClerk << none << "AA_NoPassDelBill"
                                 << arrays({ { u"1"_s, u"0"_s, u"4"_s, u"1"_s, QString::number(methodClerk) } })
                                 << QStringList { noRight(u"0300207"_s) };
    QTest::newRow("commission to himself") << methodClerk << none << "CO_EditBill" << commission(methodClerk, 2, 1)
                                           << QStringList { noRight(u"1700105"_s) };
    QTest::newRow("stand-alone commission line")
        << methodClerk << none << "CO_EditBill" << commission(methodClerk, 20, 0)
        << QStringList { noRight(u"2101503"_s) };
    QTest::newRow("repair order registered") << methodClerk << none << "IR_EditBill" << newRepair(methodClerk)
                                             << QStringList { noRight(u"1400103"_s), u"0"_s, QString() };
    QTest::newRow("repair order registered with the installation right")
        << holder << QStringList { u"0900103"_s } << "IR_EditBill" << newRepair(holder)
        << QStringList { noRight(u"1400103"_s), u"0"_s, QString() };
    QTest::newRow("repair orders settled as a batch")
        << methodClerk << none << "IR_Charge"
        << arrays({ { u"1"_s, u"1"_s, QString::number(methodClerk), u"2"_s }, { u"c_totalamt=1"_s, u"1"_s } })
        << QStringList { noRight(u"1600104"_s), u"0"_s };
    QTest::newRow("delivery audit passed")
        << methodClerk << none << "AA_EditBill"
        << billSave(master(4, 10, 0, 1, u"expressid"_s, {}, {}, methodClerk, true, 0))
        << QStringList { noRight(u"0700103"_s), u"0"_s };
    // The reply is the administrator refusal and names no code, since this operation is reserved
    // for the administrator instead of being tied to a right that could be granted.
    QTest::newRow("account set's settings")
        << holder << QStringList { u"1900303"_s } << "AA_EditBill"
        << billSave(master(100, 0, 0, 0, u"x"_s, {}, {}, holder, false, 0)) << QStringList { admin, u"0"_s };
    QTest::newRow("short messages") << methodClerk << none << "OA_Mysms"
                                    << arrays({ { u"0"_s, u"0"_s, u"1"_s, u"明天上门"_s, QString::number(methodClerk),
                                                    u"0"_s },
                                           { u"13900000000"_s, u"李先生"_s } })
                                    << QStringList { noRight(u"2100702"_s) };
    // One character over the limit of 700. The holder has the right to send, so the call gets past
    // the rights check and reaches the check of the length.
    QTest::newRow("short messages of 701 characters")
        << holder << QStringList { u"2100702"_s } << "OA_Mysms"
        << arrays({ { u"0"_s, u"0"_s, u"1"_s, QString(701, u'字'), QString::number(holder), u"0"_s },
               { u"13900000000"_s, u"李先生"_s } })
        << QStringList { u"短信内容不能超过700个字符！"_s };
    // The third value states 1001 recipients while the list itself is empty, so the refusal rests
    // on the stated number and comes before the list is used.
    QTest::newRow("short messages to 1001 recipients")
        << holder << QStringList { u"2100702"_s } << "OA_Mysms"
        << arrays({ { u"0"_s, u"0"_s, u"1001"_s, u"明天上门"_s, QString::number(holder), u"0"_s }, {} })
        << QStringList { u"一次最多发送给1000个接收人！"_s };
    // A clerk without any right may change his own password, so what stops this call is the old
    // password, which is sent empty.
    QTest::newRow("own password emptied without the old one")
        << methodClerk << none << "XT_LoginPWD"
        << arrays({ { u"0"_s, QString(), QString(), QString::number(methodClerk), QString::number(methodClerk),
               QString() } })
        << QStringList { u"修改失败！旧密码错误！"_s };
    QTest::newRow("another's password changed")
        << holder << QStringList { u"0100404"_s } << "XT_LoginPWD"
        << arrays({ { u"2"_s, u"pw40"_s, u"x"_s, QString::number(holder), QString::number(methodClerk), QString() } })
        << QStringList { admin };
    // Code 2400402 works the other way round from the rights above: holding it takes the function
    // away, so the row grants the code in order to be refused. The row for the hidden tools menu
    // does the same with 2301202.
    QTest::newRow("column layout copied by a restricted clerk")
        << holder << QStringList { u"2400402"_s } << "XT_ColCopy"
        << arrays({ { QString::number(holder), QString::number(administrator), u"客户目录"_s } })
        << QStringList { RightsVocabulary::withdrawal(u"2400402"_s) };
    QTest::newRow("rights group added") << holder << QStringList { u"0100404"_s } << "XT_Authority1"
                                        << arrays({ { u"0"_s, u"0"_s, QString::number(holder), u"1"_s, u"新组"_s,
                                               u"xz"_s } })
                                        << QStringList { admin };
    QTest::newRow("tools menu refresh while it is hidden")
        << holder << QStringList { u"2301202"_s } << "XT_Refresh" << QJsonArray { 1, holder }
        << QStringList { RightsVocabulary::withdrawal(u"2301202"_s) };
}

void MethodRightsTest::refusedCallsChangeNothing()
{
    QFETCH(int, staffId);
    QFETCH(QStringList, codes);
    QFETCH(QString, method);
    QFETCH(QJsonArray, params);
    QFETCH(QStringList, reply);

    // The codes are set before the snapshot because grant() changes the rights group and
    // xt_authority is a watched table. Taken earlier, the snapshot would differ for that reason
    // alone.
    grant(codes);
    RemoteConnection &session = as(staffId);
    const QString before = state();
    const qsizetype logLines = m_server->errorLogLines().size();
    QCOMPARE(session.callArray(method, params), reply);
    QCOMPARE(state(), before);
    // A refusal is an answer, not an error.
    QCOMPARE(m_server->errorLogLines().size(), logLines);
}

// `changed` is a query with a single number as its result, and the call has to raise it by exactly
// one. The stock bills have one line each, so one flow row is added; the print rows read the
// bill's own print counter.
void MethodRightsTest::exactRightAdmits_data()
{
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QJsonArray>("params");
    QTest::addColumn<QString>("changed");

    QTest::newRow("stock bill saved and audited")
        << QStringList { u"1900303"_s, u"1900307"_s } << "AA_EditBill"
        << stockIn(holder, true, methodStore, methodGoods, u"7"_s) << u"SELECT count(*) FROM st_stockflow"_s;
    // Auditing accepts either of two codes, that of the entry form or that of the query list. This
    // row holds 1900407 in place of the 1900307 used above.
    QTest::newRow("audit with the query list's right")
        << QStringList { u"1900303"_s, u"1900407"_s } << "AA_EditBill"
        << stockIn(holder, true, methodStore, methodGoods, u"8"_s) << u"SELECT count(*) FROM st_stockflow"_s;
    QTest::newRow("receipt audited") << QStringList { u"2000103"_s, u"2000107"_s } << "AA_EditBill"
                                     << receipt(holder, account)
                                     << u"SELECT count(*) FROM ac_counteract WHERE companyid = 901"_s;
    QTest::newRow("receipt audited with the list's audit right")
        << QStringList { u"2000103"_s, u"2000307"_s } << "AA_EditBill" << receipt(holder, account)
        << u"SELECT count(*) FROM ac_counteract WHERE companyid = 901"_s;
    QTest::newRow("payment audited") << QStringList { u"2000203"_s, u"2000207"_s } << "AA_EditBill"
                                     << payment(holder, true)
                                     << u"SELECT count(*) FROM ac_counteract WHERE companyid = 901"_s;
    for (const auto &[right, form] : { std::pair { u"2000106"_s, "receipt" }, { u"2000306"_s, "receipt list" } }) {
        QTest::addRow("receipt printed with the %s's print right", form)
            << QStringList { right } << "PR_Print" << printedHead(0, m_pendingReceipt, holder)
            << u"SELECT printqty FROM ac_charge WHERE chargeid = %1"_s.arg(m_pendingReceipt);
    }
    QTest::newRow("payment printed with its print right")
        << QStringList { u"2000206"_s } << "PR_Print" << printedHead(1, m_pendingPayment, holder)
        << u"SELECT printqty FROM ac_charge WHERE chargeid = %1"_s.arg(m_pendingPayment);
    QTest::newRow("repair visit") << QStringList { u"1600103"_s } << "AA_EditBill" << newVisit(holder, 2, othersRepair)
                                  << u"SELECT count(*) FROM vi_visit WHERE billtype = 2"_s;
    QTest::newRow("repair order registered")
        << QStringList { u"1400103"_s } << "IR_EditBill" << newRepair(holder) << u"SELECT count(*) FROM rp_repair"_s;
    // Holds 0101306, while the refusal in the other data set names 2100702: either code admits the
    // call, and the refusal mentions one of them.
    QTest::newRow("short message") << QStringList { u"0101306"_s } << "OA_Mysms"
                                   << arrays(
                                          { { u"0"_s, u"0"_s, u"1"_s, u"明天上门"_s, QString::number(holder), u"0"_s },
                                              { u"13900000000"_s, u"李先生"_s } })
                                   << u"SELECT count(*) FROM oa_sms"_s;
}

void MethodRightsTest::exactRightAdmits()
{
    QFETCH(QStringList, codes);
    QFETCH(QString, method);
    QFETCH(QJsonArray, params);
    QFETCH(QString, changed);

    grant(codes);
    // Read anew for each row, because earlier rows leave their bills and print counts behind in
    // the shared account set.
    const int before = m_set->scalar(changed).toInt();
    QCOMPARE(as(holder).callArray(method, params).value(0), QString());
    QCOMPARE(m_set->scalar(changed).toInt(), before + 1);
}

// Each call goes out on a new connection that never logs in. The staff id 1 inside the requests
// must count for nothing: the identity comes from the login, not from what a request says.
void MethodRightsTest::anonymousClientIsRefused()
{
    const QString before = state();
    for (const auto &[method, params] : QList<std::pair<QString, QJsonArray>> { { u"AA_EditBill"_s, stockIn(1, true) },
             { u"AA_NoPassDelBill"_s, arrays({ { u"2"_s, u"1"_s, u"0"_s, QString::number(m_auditedBill), u"1"_s } }) },
             { u"CO_EditBill"_s, commission(1, 2, 1) }, { u"IR_EditBill"_s, newRepair(1) } }) {
        const std::unique_ptr<RemoteConnection> session = m_server->connect();
        QVERIFY(session);
        try {
            // Without a session the call ends in a RemoteError, unlike a refused right, which is
            // an ordinary reply. QFAIL returns from the test, so the first call that is answered
            // ends it.
            session->call(u"TServerMethods1."_s + method, params);
            QFAIL("an anonymous call was answered");
        } catch (const RemoteError &e) {
            QCOMPARE(e.message(), u"未登录或会话无效"_s);
        }
    }
    QCOMPARE(state(), before);
}

// The test sends every row as the administrator, so a refusal cannot come from a right he lacks
// and has to come from the id that has no row, 1 or 7.
void MethodRightsTest::missingReferencesRefuseTheBill_data()
{
    QTest::addColumn<QJsonArray>("params");
    QTest::addColumn<QString>("refusal");

    QTest::newRow("receipt into no account") << receipt(administrator, 1) << u"结算账户不存在，请重新选择！"_s;
    // The receipt's partner and payment method are also kept by the database: the save refuses before it writes.
    QTest::newRow("receipt from no partner") << receipt(administrator, account, 7) << u"往来单位不存在，请重新选择！"_s;
    QTest::newRow("receipt paid by no payment method")
        << billSave(master(3, 0, 1, 0, u"chargeid"_s, u"billtype,chargetype,companyid,chargetypeid,billdate"_s,
               u"0,1,%1,'7','2026-12-15'"_s.arg(rightsPartner), administrator, false, 0))
        << u"结算方式不存在，请重新选择！"_s;
    QTest::newRow("receipt changed to no partner") << arrays(
        { master(3, 0, 2, m_pendingReceipt, u"chargeid"_s, QString(), u"companyid=7"_s, administrator, false, 0),
            { u"0"_s }, {}, { u"0"_s }, {}, { u"0"_s }, {} })
                                                   << u"往来单位不存在，请重新选择！"_s;
    // From here the rows walk through the columns that can name a partner. Each has a text of its
    // own, so a column checked under another's name would fail.
    QTest::newRow("purchase order from no manufacturer")
        << tradeBill(0, 0, u"orderid"_s, u"providerid"_s, 7) << u"厂商名称不存在，请重新选择！"_s;
    QTest::newRow("sale to no customer") << tradeBill(1, 1, u"saleid"_s, u"customerid"_s, 7)
                                         << u"客户不存在，请重新选择！"_s;
    QTest::newRow("sales order through no shop")
        << tradeBill(1, 0, u"orderid"_s, u"shopid"_s, 7) << u"购买商场不存在，请重新选择！"_s;
    QTest::newRow("delivery by no logistics company")
        << billSave(master(4, 0, 1, 0, u"expressid"_s, u"billtype,customerid,deliveryid,billdate"_s,
               u"0,%1,7,'2026-12-15'"_s.arg(rightsPartner), administrator, false, 0))
        << u"物流公司不存在，请重新选择！"_s;
    QTest::newRow("sale invoiced on no invoice kind")
        << billSave(master(1, 1, 1, 0, u"saleid"_s, u"billtype,customerid,invoiceid,billdate"_s,
               u"0,%1,7,'2026-12-15'"_s.arg(rightsPartner), administrator, false, 0))
        << u"发票类别不存在，请重新选择！"_s;
    QTest::newRow("stock into no store") << stockIn(administrator, true, 1) << u"仓库不存在，请重新选择！"_s;
    QTest::newRow("stock of no goods") << stockIn(administrator, true, methodStore, 1) << u"产品不存在，请重新选择！"_s;
    QTest::newRow("other income from no partner")
        << billSave(master(3, 2, 1, 0, u"cashid"_s, u"billtype,companyid,amt,chargeaccountid,billdate"_s,
               u"0,7,100,%1,'2026-12-15'"_s.arg(account), administrator, true, 0))
        << u"往来单位不存在，请重新选择！"_s;
    // Only the outgoing account is wrong; the incoming one is 901, which exists. The text
    // therefore has to name the outgoing side.
    QTest::newRow("transfer out of no account")
        << billSave(master(3, 4, 1, 0, u"bankmoveid"_s, u"outchargeaccountid,inchargeaccountid,amt,billdate"_s,
               u"7,%1,100,'2026-12-15'"_s.arg(account), administrator, true, 0))
        << u"转出账户不存在，请重新选择！"_s;
}

void MethodRightsTest::missingReferencesRefuseTheBill()
{
    QFETCH(QJsonArray, params);
    QFETCH(QString, refusal);

    const QString before = state();
    const qsizetype logLines = m_server->errorLogLines().size();
    const QStringList reply = as(administrator).callArray(u"AA_EditBill"_s, params);
    QCOMPARE(reply.value(0), refusal);
    // A new bill answers no bill; a changed one its own.
    const QJsonArray master = params.at(0).toArray();
    // The expected id is taken from the request: action 1 expects 0, and the changed receipt with
    // action 2 expects the id at index 3, which is `m_pendingReceipt`.
    QCOMPARE(reply.value(1), master.at(2).toString() == u"1"_s ? u"0"_s : master.at(3).toString());
    QCOMPARE(state(), before);
    QCOMPARE(m_server->errorLogLines().size(), logLines);
}

// The rows differ in who is named, which password is confirmed and through which of two methods. A
// sale without an authoriser or with a confirmed one is saved; each other row expects the same
// refusal text, whatever the reason.
void MethodRightsTest::discountAuthoriserIsChecked_data()
{
    QTest::addColumn<int>("staffId");
    QTest::addColumn<QString>("password"); // confirmed through `confirmation` first; empty: not asked
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<bool>("saved");

    const QString right = StaffSessions::passwordOf(authoriser);
    const QString check = u"XT_CheckPWD"_s;
    const QString authorisation = u"AA_DiscAccredit"_s;
    QTest::newRow("no authoriser") << 0 << QString() << check << true;
    QTest::newRow("authoriser whose password was confirmed") << authoriser << right << check << true;
    QTest::newRow("authoriser never confirmed") << authoriser << QString() << check << false;
    QTest::newRow("wrong password") << authoriser << u"wrong"_s << check << false;
    QTest::newRow("staff who may not log in") << noLogin << StaffSessions::passwordOf(noLogin) << check << false;
    // The password is the clerk's real one and he has the login flag, so the refusal comes from
    // his being disabled.
    QTest::newRow("disabled staff") << disabled << StaffSessions::passwordOf(disabled) << check << false;
    QTest::newRow("no such staff") << 77 << u"x"_s << check << false;
    // A confirmation through either method counts for the sale that follows, and a wrong password
    // fails through either.
    QTest::newRow("authorised by the discount authorisation") << authoriser << right << authorisation << true;
    QTest::newRow("wrong password at the discount authorisation") << authoriser << u"wrong"_s << authorisation << false;
    QTest::newRow("discount authorisation of staff who may not log in")
        << noLogin << StaffSessions::passwordOf(noLogin) << authorisation << false;
}

void MethodRightsTest::discountAuthoriserIsChecked()
{
    QFETCH(int, staffId);
    QFETCH(QString, password);
    QFETCH(QString, confirmation);
    QFETCH(bool, saved);

    grant({ u"0300303"_s });
    // The administrator is run through the same rows: he needs no right to save a sale, but the
    // authoriser he names has to be confirmed just like the holder's.
    for (const int operatorId : { holder, administrator }) {
        // A session of its own: what another case confirmed is not this one's.
        const std::unique_ptr<RemoteConnection> session
            = m_server->login(operatorId, StaffSessions::passwordOf(operatorId));
        QVERIFY(session);
        // The answer to the confirmation is not looked at, since the point is what the server
        // remembers of it. The save that follows in the same session shows that.
        if (!password.isEmpty())
            session->callArray(confirmation, args({ QString::number(staffId), password }));
        const int before = m_set->scalar(u"SELECT count(*) FROM ss_sale"_s).toInt();
        const QStringList reply = session->callArray(u"AA_EditBill"_s, sale(operatorId, staffId));
        QCOMPARE(reply.value(0), saved ? QString() : u"该授权人不存在或者登陆密码错误！"_s);
        QCOMPARE(m_set->scalar(u"SELECT count(*) FROM ss_sale"_s).toInt(), before + (saved ? 1 : 0));
    }
}

void MethodRightsTest::workOrdersWithinTheOperatorsScope_data()
{
    QTest::addColumn<QStringList>("restrictions");
    QTest::addColumn<int>("department"); // the one department the holder is limited to; 0: none
    QTest::addColumn<QList<int>>("readable");

    const QList<int> both { holdersRepair, othersRepair };
    QTest::newRow("not limited") << QStringList() << 0 << both;
    QTest::newRow("own bills as salesman") << QStringList { u"2400102"_s } << 0 << QList<int> { holdersRepair };
    QTest::newRow("own bills as technician") << QStringList { u"2400202"_s } << 0 << QList<int> { holdersRepair };
    QTest::newRow("limited to a department") << QStringList() << 2 << QList<int> { othersRepair };
    // Both limits apply together. The holder's own repair 9101 is in department 1 and department 2
    // has only 9102, so nothing is left to read.
    QTest::newRow("own bills of another department") << QStringList { u"2400102"_s } << 2 << QList<int>();
}

// What a limited operator reads of the work orders, and which of them he changes; the administrator is never
// limited.
void MethodRightsTest::workOrdersWithinTheOperatorsScope()
{
    QFETCH(QStringList, restrictions);
    QFETCH(int, department);
    QFETCH(QList<int>, readable);

    grant(restrictions + QStringList { u"1500104"_s });
    // Clears what a previous row left behind: a failed check returns before the delete at the end
    // of this function is reached.
    m_set->exec(u"DELETE FROM aa_staffdepartment WHERE staffid IN (?, ?)"_s, { holder, administrator });
    // The administrator gets the same department limit as the holder. That he still reads both
    // repairs then shows that the limit does not bind him.
    for (const int staffId : { holder, administrator }) {
        if (department != 0)
            m_set->exec(u"INSERT INTO aa_staffdepartment (staffdepartmentid, staffid, departmentid) VALUES (?, ?, ?)"_s,
                { staffId, staffId, department });
    }
    for (const int staffId : { holder, administrator }) {
        RemoteConnection &session = as(staffId);
        // An empty reply means success; the rows are then fetched from the same session. The
        // condition keeps other repairs of the account set out, and the ascending order allows a
        // direct comparison with the expected list.
        QCOMPARE(session.callArray(u"AA_GetPackData"_s,
                     args({ u"0"_s, u"rp_repair"_s, u"repairid"_s, u"repairid asc"_s, u"1"_s,
                         u"repairid in (%1,%2)"_s.arg(holdersRepair).arg(othersRepair) })),
            QStringList());
        const DataSet rows = session.fetchProvider();
        QList<int> read;
        for (int row = 0; row < rows.rowCount(); ++row)
            read << rows.value(row, 0).toInt();
        const QList<int> expected = staffId == holder ? readable : QList<int> { holdersRepair, othersRepair };
        QCOMPARE(read, expected);
        // A change of a work order he does not read finds no bill.
        for (const int repairId : { holdersRepair, othersRepair }) {
            // Head 2 with operation 0 changes only the remark. The holder has 1500104, the right
            // for this, so a refusal can only come from his scope, and it is worded as if the
            // order did not exist.
            const QStringList reply = session.callArray(u"IR_EditBill"_s,
                arrays({ { u"1"_s, u"2"_s, u"0"_s, QString::number(repairId), u"1"_s, u"0"_s, QString::number(staffId),
                             QString(), u"remark='已联系'"_s },
                    { u"0"_s, u"0"_s, u"0"_s, u"0"_s }, {}, { u"0"_s, u"0"_s, u"0"_s, u"0"_s }, {},
                    { u"0"_s, u"0"_s, u"0"_s, u"0"_s }, {} }));
            QCOMPARE(reply.value(0), expected.contains(repairId) ? QString() : u"单据不存在，可能已被删除！"_s);
        }
    }
    m_set->exec(u"DELETE FROM aa_staffdepartment WHERE staffid IN (?, ?)"_s, { holder, administrator });
}

// The holder has 0100404 in each row, and the last row shows that it is enough to change another
// clerk. The first two are thus refused because of whose record it is.
void MethodRightsTest::administratorStaysTheAdministrators_data()
{
    QTest::addColumn<QString>("setList");
    QTest::addColumn<int>("staffId");
    QTest::addColumn<QString>("reply");

    const QString refused = u"只有系统管理员才能修改系统管理员的资料！"_s;
    QTest::newRow("administrator renamed") << u"name='冒名'"_s << administrator << refused;
    QTest::newRow("administrator disabled") << u"useflag=1"_s << administrator << refused;
    QTest::newRow("another clerk renamed") << u"name='改名文员'"_s << methodClerk << QString();
}

void MethodRightsTest::administratorStaysTheAdministrators()
{
    QFETCH(QString, setList);
    QFETCH(int, staffId);
    QFETCH(QString, reply);

    grant({ u"0100404"_s });
    const QString row = u"staffid=%1"_s.arg(staffId);
    const QString before = state();
    QCOMPARE(as(holder).callArray(u"AA_Update1"_s, args({ u"aa_staff"_s, setList, row, u"staffid<0"_s, row })).value(0),
        reply);
    // Ties the stored data to the reply in both directions: after a refusal the snapshots must be
    // equal, after an empty reply they must differ. The new name in the accepted row therefore has
    // to differ from the one given in initTestCase.
    QCOMPARE(state() == before, !reply.isEmpty());
}

VELTRA_TEST_CLASS(MethodRightsTest)
#include "tst_methodrights.moc"
