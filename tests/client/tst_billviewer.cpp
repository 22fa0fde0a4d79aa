// The repair and installation bill viewers against a real server: every page of a bill saved through the
// registration and the editor's save, read-only; the record read once and each list when it is chosen; the gross
// profit behind its restriction; a bill that is not there. Every kind of bill opened by its kind through the form
// registry, in its viewer and its editor, or said not to be provided.

#include "ClientFixture.h"
#include "ModalAnswers.h"
#include "TestRegistry.h"
#include "core/ClientSession.h"
#include "core/ServerMethodsClient.h"
#include "delivery/DeliveryForms.h"
#include "install/InstallForms.h"
#include "install/Is_detail1.h"
#include "kit/ListView.h"
#include "repair/RepairForms.h"
#include "repair/Rp_detail1.h"
#include "shell/FormRegistry.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// The ids double as login data: init logs this one in with pw20, and logInAs builds pw21 for the
// clerk from his id. initTestCase creates both before the first test runs.
constexpr int viewerAdministrator = 20;
constexpr int viewerClerk = 21;
// The kinds of the work-order save request.
constexpr int installation = 0;
// These numbers go into WorkOrderMaster::kind. The visit and dispatch rows of these tests count
// differently (2 for a repair, 1 for an installation), so this constant must not be bound to their
// columns.
constexpr int repair = 1;

// Used with tableOf to write one statement for both kinds, for a repair "UPDATE rp_repair ...
// WHERE repairid = ?". The names are put into the text because a placeholder can bind a value but
// not an identifier. Whatever is not repair counts as an installation.
QString keyOf(int kind)
{
    return kind == repair ? u"repairid"_s : u"installid"_s;
}

QString tableOf(int kind)
{
    return kind == repair ? u"rp_repair"_s : u"is_install"_s;
}

// Builds the viewer without a bill and without showing it. shownViewer does the rest, while
// billNotThereIsSaid takes the bare viewer because it must have an answer ready before show().
std::unique_ptr<DeclaredBillViewer> viewerOf(int kind)
{
    if (kind == repair)
        return std::make_unique<TForm_RP_Detail1>();
    return std::make_unique<TForm_IS_Detail1>();
}

// Gives a test two rows, and Qt Test runs init() before each of them, so the repair pass leaves
// nothing for the installation pass to trip over.
void addKinds()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("repair") << repair;
    QTest::newRow("installation") << installation;
}

// A detail table of a save that only inserts rows.
DetailTableChanges inserting(const QList<DetailInsert> &rows)
{
    DetailTableChanges table;
    table.inserts = rows;
    return table;
}

// The page of a viewer by its caption.
int pageOf(const DeclaredBillViewer &viewer, const QString &caption)
{
    // Looking a page up by its caption keeps the tests independent of where a viewer places it.
    // The match is exact, so a renamed tab is reported as missing.
    for (int page = 0; page < viewer.PageControl1->count(); ++page) {
        if (viewer.PageControl1->tabText(page) == caption)
            return page;
    }
    // No tab has this index, so a test that checks for page >= 0 fails with the caption instead of
    // reading another page.
    return -1;
}
} // namespace

// One server process serves the whole class, and init brings tables and session back to a known
// state before each data row. Tests may therefore save bills, change rows by SQL or log in as the
// clerk without undoing it. The usual course is saveBill, a ModalAnswers to catch message boxes,
// shownViewer, then the comparisons; the closing check of unexpected() fails the test if a box
// appeared that nobody had announced.
class BillViewerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void recordPagesShowTheSavedBill_data();
    void recordPagesShowTheSavedBill();
    void listPagesShowOnlyThisBillsLines_data();
    void listPagesShowOnlyThisBillsLines();
    void everyPageIsReadOnly_data();
    void everyPageIsReadOnly();
    void recordIsReadOnceListsEachTimeChosen_data();
    void recordIsReadOnceListsEachTimeChosen();
    void grossProfitFollowsTheRestriction_data();
    void grossProfitFollowsTheRestriction();
    void billNotThereIsSaid_data();
    void billNotThereIsSaid();
    void everyControlIsNamedAndFitsTheScreen_data();
    void everyControlIsNamedAndFitsTheScreen();
    void billKindsOpenThroughTheRegistry_data();
    void billKindsOpenThroughTheRegistry();
    void screenshot();

private:
    void exec(const QString &sql, const QVariantList &bindings = {});
    // A bill registered with two technicians, then saved by the editor with a service, a part and a work-log line.
    int saveBill(int kind);
    std::unique_ptr<DeclaredBillViewer> shownViewer(int kind, int billId);
    void logInAs(int staffId, const QStringList &codes, const QString &groupName = QString());

    // Declared before m_client, which is given a raw pointer to it: members are destroyed in
    // reverse order, so the client goes before the server it talks to.
    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

void BillViewerTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addAdministratorAndClerk(*m_server, viewerAdministrator, viewerClerk);
}

// Deletes first and inserts afterwards, so the fixed ids that saveBill refers to can be inserted
// again whether or not an earlier row left them behind. A new reference in saveBill needs its
// master row here.
void BillViewerTest::init()
{
    // These tables are emptied completely, not just for one bill. That lets tests insert visits
    // and dispatch rows with ids 1 to 3, and run an unfiltered delete on the technicians without
    // touching another test's data.
    for (const QString &table :
        { u"ir_techniciandetail"_s, u"ir_servicedetail"_s, u"ir_goodsdetail"_s, u"ir_worklogdetail"_s, u"rp_repair"_s,
            u"is_install"_s, u"vi_visit"_s, u"ac_dispatchdetail"_s, u"xt_log"_s })
        exec(u"DELETE FROM "_s + table);
    // Authority group 90 is the one logInAs grants. Left in place, the codes of one gross profit
    // row would still apply in the next.
    for (const QString &table : { u"aa_staffauthority"_s, u"xt_authoritydetail"_s, u"xt_authority"_s })
        exec(u"DELETE FROM %1 WHERE authorityid = 90"_s.arg(table));
    exec(u"DELETE FROM aa_company WHERE companyid IN (30, 32, 33)"_s);
    // The flags give the companies their parts in the bill: 30 is the customer, 32 with
    // rchargeflag1 goes in as providerid, and 33 with rchargeflag2 as infoid.
    exec(u"INSERT INTO aa_company (companyid, tablecode, name, customer, rchargeflag1, rchargeflag2, balance) "
         "VALUES (30, 'KH0030', '王五', 1, 0, 0, 0), (32, 'CS0032', '格力厂', 0, 1, 0, 0), "
         "(33, 'XX0033', '信息部', 0, 0, 1, 0)"_s);
    exec(u"DELETE FROM aa_brand WHERE brandid = 83"_s);
    exec(u"INSERT INTO aa_brand (brandid, name, namecode, useflag) VALUES (83, '格力', 'GL', 0)"_s);
    exec(u"DELETE FROM aa_staff WHERE staffid IN (40, 41)"_s);
    // Both are flagged as technicians and assigned at registration. Staff member 40 also signs the
    // work log, the visits and the dispatch rows.
    exec(u"INSERT INTO aa_staff (staffid, tablecode, name, technician, useflag) VALUES (40, 'JS40', '技师甲', 1, 0), "
         "(41, 'JS41', '技师乙', 1, 0)"_s);
    exec(u"DELETE FROM aa_service WHERE serviceid = 50"_s);
    exec(u"INSERT INTO aa_service (serviceid, tablecode, name, useflag) VALUES (50, 'XM50', '上门检测', 0)"_s);
    exec(u"DELETE FROM aa_goods WHERE goodsid = 55"_s);
    exec(
        u"INSERT INTO aa_goods (goodsid, tablecode, name, goodsmodal, useflag) VALUES (55, 'PJ55', '压缩机', 'YS-1', 0)"_s);
    exec(u"DELETE FROM aa_store WHERE storeid IN (60, 61)"_s);
    // The part line of saveBill takes goods from store 60 and names 61, marked by typeflag1, as
    // its waste store.
    exec(u"INSERT INTO aa_store (storeid, name, typeflag1, typeflag2, useflag) VALUES (60, '总仓', 0, 0, 0), "
         "(61, '废品仓', 1, 0, 0)"_s);
    exec(u"DELETE FROM aa_invoice WHERE invoiceid = 91"_s);
    exec(u"INSERT INTO aa_invoice (invoiceid, name, useflag) VALUES (91, '增值税票', 0)"_s);
    exec(u"DELETE FROM aa_chargetype WHERE chargetypeid = 92"_s);
    exec(u"INSERT INTO aa_chargetype (chargetypeid, name, useflag) VALUES (92, '转账', 0)"_s);
    // Drops the session of the previous row, which may have been the clerk's, before the
    // administrator logs in. If the login fails, Qt Test does not run the test function for this
    // row.
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(viewerAdministrator, u"pw20"_s));
}

void BillViewerTest::exec(const QString &sql, const QVariantList &bindings)
{
    ClientFixture::exec(*m_server, sql, bindings);
}

// Works in two calls: the registration creates the head with its technicians and returns the bill
// id, then the edit hangs the lines on that id. Both name the administrator as operator, so tests
// call this before they switch to the clerk with logInAs. A refusal is written as a warning with
// the server's message, and the caller's own comparisons then fail.
int BillViewerTest::saveBill(int kind)
{
    TServerMethods1Client &proxy = *Session().ServerProxy;
    // The column list and the value list below are matched by position. A new column needs its
    // value at the same place, in the shared part or in the tail of the kind. Flags are sent as -1
    // for set, which is why needvisit is later expected to be ticked.
    const QString fields = u"billdate,customerid,linkman,phone,adr,billtype,remark,brandid,goodsmodal,sn1,sn2,"
                           "providerid,infoid,needvisit,startdate,road,timelimit,c_invoiceid,c_invoiceno,"
                           "c_chargetypeid,othercostamt,"_s
        + (kind == repair ? u"opid,trouble,checktrouble,repairmeasure,needqc,repeatrepair"_s : u"installcontent"_s);
    const QString values = u"'2026-03-01 09:30:00',30,'赵六','0731-1','长沙市岳麓区',0,'轻放',83,'KFR-35','SN-A',"
                           "'SN-B',32,33,-1,'2026-03-02 08:00:00',12.5,3,91,'FP-7',92,5,"_s
        + (kind == repair ? u"%1,'不制冷','缺氟','加氟',-1,-1"_s.arg(viewerAdministrator) : u"'挂机安装'"_s);
    // The number in sets agrees with the tables in the change set that goes with it: one table of
    // technicians here, four tables in the edit further down.
    const WorkOrderMaster registration { .kind = kind,
        .headAction = 1,
        .entryCount = 1,
        .sets = 1,
        .operatorId = viewerAdministrator,
        .entries = { { fields, values } } };
    DetailChangeSet technicians;
    technicians.tables = { inserting({ { u"technicianid"_s, u"40"_s, u"techniciandetailid"_s },
        { u"technicianid"_s, u"41"_s, u"techniciandetailid"_s } }) };
    const WorkOrderSaveReply registered = proxy.IR_EditBill(registration, technicians);
    if (!registered.succeeded())
        qWarning("registration refused: %s", qPrintable(registered.message));
    const int bill = registered.billId;
    // The single entry has neither columns nor values, so the head keeps what the registration
    // wrote; recordPagesShowTheSavedBill relies on that when it compares linkman, address and
    // dates after both saves.
    const WorkOrderMaster edit { .kind = kind,
        .billId = bill,
        .entryCount = 1,
        .sets = 4,
        .operatorId = viewerAdministrator,
        .entries = { { QString(), QString() } } };
    DetailChangeSet lines;
    // The tables are told apart by position: technicians, services, parts, work log. The empty
    // first one holds the technicians' place; without it the service line would stand where
    // technicians are expected. It also leaves the two registered technicians as they are.
    lines.tables = {
        DetailTableChanges(),
        inserting({ { u"serviceid,oldamt,disc,newamt,chargeflag,remark"_s, u"50,100,0.9,90,0,'上门'"_s,
            u"servicedetailid"_s } }),
        inserting({ { u"goodstoreid,wastestoreid,goodsid,qty,oldprice,disc,newprice,amt,chargeflag,outbuy,"
                      "costprice,remark"_s,
            u"60,61,55,2,12.5,1,12.5,25,0,-1,8,'换件'"_s, u"goodsdetailid"_s } }),
        inserting({ { u"billdate,staffid,content,starttime,endtime,remark"_s,
            u"'2026-03-02',40,'上门检修','2026-03-02 08:30:00','2026-03-02 11:00:00','顺利'"_s,
            u"worklogdetailid"_s } }),
    };
    const WorkOrderSaveReply edited = proxy.IR_EditBill(edit, lines);
    if (!edited.succeeded())
        qWarning("edit refused: %s", qPrintable(edited.message));
    return bill;
}

// The bill id has to be set before show(), because showing the viewer is what reads the record.
// The function returns a value, so it cannot use QVERIFY, which returns nothing; a window that is
// not exposed in time gives a warning instead.
std::unique_ptr<DeclaredBillViewer> BillViewerTest::shownViewer(int kind, int billId)
{
    auto viewer = viewerOf(kind);
    viewer->BillId = billId;
    viewer->show();
    if (!QTest::qWaitForWindowExposed(viewer.get()))
        qWarning("the viewer was not shown");
    return viewer;
}

// The order matters: the group is granted and, where asked, renamed before the login, so the new
// session starts with those codes and that name. An empty groupName leaves the name that grant
// gave the group. The old client is reset first because init has already logged the administrator
// in.
void BillViewerTest::logInAs(int staffId, const QStringList &codes, const QString &groupName)
{
    ClientFixture::grant(*m_server, 90, staffId, codes);
    if (!groupName.isEmpty())
        exec(u"UPDATE xt_authority SET name = ? WHERE authorityid = 90"_s, { groupName });
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(staffId, u"pw%1"_s.arg(staffId)));
}

void BillViewerTest::recordPagesShowTheSavedBill_data()
{
    addKinds();
}

// The head, the kind's texts and the settlement figures as the saves left them, with the names they refer to.
void BillViewerTest::recordPagesShowTheSavedBill()
{
    QFETCH(int, kind);
    const int bill = saveBill(kind);
    QVERIFY(bill > 0);
    ModalAnswers answers;
    auto viewer = shownViewer(kind, bill);
    QCOMPARE(viewer->PageControl1->currentIndex(), 0);
    // saveBill sends no bill code, so the expected one is read from the stored row instead of
    // being written into the test.
    const QString code = ClientFixture::stored(
        *m_server, u"SELECT billcode FROM %1 WHERE %2 = ?"_s.arg(tableOf(kind), keyOf(kind)), { bill })
                             .value(0, 0)
                             .toString();
    QVERIFY(!code.isEmpty());
    // Several texts are derived from stored ids: customerid 30 shows as 王五, brandid 83 as 格力,
    // billtype 0 as 保外, and the two technician lines join into 技师甲、技师乙. by_regtime repeats the
    // bill date and by_dispatchtime the start date, which is why those moments appear twice.
    const QList<std::pair<QString, QString>> head { { u"billcode"_s, code },
        { u"billdate"_s, u"2026-03-01 09:30:00"_s }, { u"by_regtime"_s, u"2026-03-01 09:30:00"_s },
        { u"by_billstate"_s, u"调度"_s }, { u"by_billtype"_s, u"保外"_s }, { u"by_customer"_s, u"王五"_s },
        { u"linkman"_s, u"赵六"_s }, { u"adr"_s, u"长沙市岳麓区"_s }, { u"remark"_s, u"轻放"_s },
        { u"by_brand"_s, u"格力"_s }, { u"by_goodsmodal"_s, u"KFR-35"_s }, { u"sn2"_s, u"SN-B"_s },
        { u"startdate"_s, u"2026-03-02 08:00:00"_s }, { u"by_dispatchtime"_s, u"2026-03-02 08:00:00"_s },
        { u"road"_s, u"12.5"_s }, { u"by_technician"_s, u"技师甲、技师乙"_s }, { u"by_op"_s, u"张三"_s } };
    for (const auto &[field, text] : head)
        QVERIFY2(
            viewer->headBox(field)->text() == text, qPrintable(u"%1: %2"_s.arg(field, viewer->headBox(field)->text())));
    // needqc and repeatrepair are sent for a repair alone. The loop checks both directions: a
    // listed flag must be ticked, and a box on the first page that is not listed must be clear.
    const QStringList flagsOn = kind == repair ? QStringList { u"needvisit"_s, u"needqc"_s, u"repeatrepair"_s }
                                               : QStringList { u"needvisit"_s };
    for (QCheckBox *flag : viewer->PageControl1->widget(0)->findChildren<QCheckBox *>())
        QVERIFY2(flag->isChecked() == flagsOn.contains(flag->objectName()), qPrintable(flag->objectName()));
    // The kind's texts.
    const QList<std::pair<QString, QString>> texts = kind == repair
        ? QList<std::pair<QString, QString>> { { u"trouble"_s, u"不制冷"_s }, { u"checktrouble"_s, u"缺氟"_s },
              { u"repairmeasure"_s, u"加氟"_s }, { u"qcremark"_s, QString() } }
        : QList<std::pair<QString, QString>> { { u"installcontent"_s, u"挂机安装"_s } };
    // Page 1 holds the memos of the kind. qcremark is expected to be empty because saveBill sends
    // nothing for it.
    for (const auto &[field, text] : texts)
        QCOMPARE(qobject_cast<QPlainTextEdit *>(viewer->fieldBox(field, 1))->toPlainText(), text);
    // The settlement figures: the customer's side from the lines (90 for the service, 25 for the part).
    const int settlement = pageOf(*viewer, u"结算信息"_s);
    // The sums follow from the lines of saveBill. The service is 100 at 0.9, giving 90; the part
    // is 2 at 12.5, giving 25; together 115. The part costs 2 times 8, giving 16, and other costs
    // are 5, so the profit is 115 - 16 - 5 = 94.
    const QList<std::pair<QString, QString>> figures { { u"by_customer"_s, u"王五"_s }, { u"c_serviceamt"_s, u"90"_s },
        { u"c_goodsamt"_s, u"25"_s }, { u"c_totalamt"_s, u"115"_s }, { u"by_invoice"_s, u"增值税票"_s },
        { u"c_invoiceno"_s, u"FP-7"_s }, { u"by_chargetype"_s, u"转账"_s }, { u"by_provider"_s, u"格力厂"_s },
        { u"by_info"_s, u"信息部"_s }, { u"othercostamt"_s, u"5"_s }, { u"goodscostamt"_s, u"16"_s },
        { u"profitamt"_s, u"94"_s } };
    for (const auto &[field, text] : figures) {
        // The page is passed along because a field can have a box on more than one page:
        // by_customer is on the head page and here again.
        auto *box = qobject_cast<QLineEdit *>(viewer->fieldBox(field, settlement));
        QVERIFY2(box && box->text() == text, qPrintable(u"%1: %2"_s.arg(field, box ? box->text() : u"none"_s)));
        QVERIFY(box->isVisibleTo(viewer.get()) || viewer->PageControl1->currentIndex() != settlement);
    }
    QCOMPARE(answers.unexpected(), QStringList());
}

void BillViewerTest::listPagesShowOnlyThisBillsLines_data()
{
    addKinds();
}

// Each list reads the rows of its bill only: visits of this kind of bill, commission lines (billtype 0) apart
// from rewards and penalties (1), the operation log of this kind.
void BillViewerTest::listPagesShowOnlyThisBillsLines()
{
    QFETCH(int, kind);
    const int bill = saveBill(kind);
    // Visits and dispatch rows number the kinds one higher than the save request: a repair is 1
    // there and 2 here, an installation 0 there and 1 here.
    const int visitKind = kind == repair ? 2 : 1;
    const int otherVisitKind = kind == repair ? 1 : 2;
    // Both visits carry the same bill id and differ in the kind. A list that filtered by id alone
    // would show HF-2 as well.
    exec(
        u"INSERT INTO vi_visit (visitid, billcode, billdate, billtype, referbillid, visitmanid, content, remark) "
        "VALUES (1, 'HF-1', '2026-03-05', ?, ?, 40, '满意', '电话'), (2, 'HF-2', '2026-03-05', ?, ?, 40, '别的', '')"_s,
        { visitKind, bill, otherVisitKind, bill });
    // Row 1 is a commission and row 2 a penalty of this bill; row 3 is a commission with the same
    // id under the other kind. Each row tests one condition: mixing up billtype would swap the
    // first two, and leaving out the kind would let 别的单 in.
    exec(u"INSERT INTO ac_dispatchdetail (dispatchdetailid, billtype, referbilltype, referbillid, staffid, amt, "
         "remark) VALUES (1, 0, ?, ?, 40, 5, '提成'), (2, 1, ?, ?, 40, -2, '罚款'), (3, 0, ?, ?, 40, 9, '别的单')"_s,
        { visitKind, bill, visitKind, bill, otherVisitKind, bill });
    ModalAnswers answers;
    auto viewer = shownViewer(kind, bill);
    // Each entry names the page, the column to compare and the values expected in that column, in
    // row order.
    const QList<std::tuple<QString, QString, QStringList>> pages {
        { u"技术员"_s, u"by_technician"_s, { u"技师甲"_s, u"技师乙"_s } },
        { u"服务项目"_s, u"by_servicename"_s, { u"上门检测"_s } },
        { u"使用配件"_s, u"by_goodsname"_s, { u"压缩机"_s } },
        { u"工作日志"_s, u"content"_s, { u"上门检修"_s } },
        { u"回访列表"_s, u"billcode"_s, { u"HF-1"_s } },
        { u"提成明细"_s, u"remark"_s, { u"提成"_s } },
        { u"奖惩明细"_s, u"remark"_s, { u"罚款"_s } },
    };
    for (const auto &[caption, field, rows] : pages) {
        const int page = pageOf(*viewer, caption);
        QVERIFY2(page >= 0, qPrintable(caption));
        QCOMPARE(viewer->tabList(page)->count(), 0); // nothing is read before the page is chosen
        // Choosing the page is what reads its rows, and the comparison follows without waiting, so
        // the read has to be finished when this call returns.
        viewer->PageControl1->setCurrentIndex(page);
        QCOMPARE(ClientFixture::listed(*viewer->tabList(page), field), rows);
    }
    const int worklog = pageOf(*viewer, u"工作日志"_s);
    // The stored start is 2026-03-02 08:30:00; the column shows the time of day without date or
    // seconds.
    QCOMPARE(ClientFixture::listed(*viewer->tabList(worklog), u"by_starttime"_s), QStringList { u"08:30"_s });
    // The log lists what the saves wrote of this bill.
    const DataSet logged = ClientFixture::stored(*m_server,
        u"SELECT opcontent FROM xt_log WHERE logflag = ? AND billid = ? ORDER BY logid"_s,
        { kind == repair ? 11 : 10, bill });
    // Without this check an empty log and an empty list would agree and prove nothing. The
    // expected texts come from xt_log itself, so the test does not depend on how the server words
    // them.
    QVERIFY(logged.rowCount() > 0);
    QStringList written;
    for (int row = 0; row < logged.rowCount(); ++row)
        written.append(logged.value(row, 0).toString());
    const int log = pageOf(*viewer, u"操作日志"_s);
    viewer->PageControl1->setCurrentIndex(log);
    QCOMPARE(ClientFixture::listed(*viewer->tabList(log), u"opcontent"_s), written);
    QCOMPARE(answers.unexpected(), QStringList());
}

void BillViewerTest::everyPageIsReadOnly_data()
{
    addKinds();
}

// No box, memo, flag or list cell takes a change, whatever the operator types or clicks.
void BillViewerTest::everyPageIsReadOnly()
{
    QFETCH(int, kind);
    const int bill = saveBill(kind);
    ModalAnswers answers;
    auto viewer = shownViewer(kind, bill);
    for (int page = 0; page < viewer->PageControl1->count(); ++page) {
        // Choosing the page first fills its list, so that the cells checked below exist.
        viewer->PageControl1->setCurrentIndex(page);
        QWidget *shown = viewer->PageControl1->widget(page);
        for (QLineEdit *box : shown->findChildren<QLineEdit *>())
            QVERIFY2(box->isReadOnly(), qPrintable(box->objectName()));
        // A memo is tested twice: by its read-only property and by typing into it, which must
        // leave the text as it was.
        for (QPlainTextEdit *memo : shown->findChildren<QPlainTextEdit *>()) {
            QVERIFY2(memo->isReadOnly(), qPrintable(memo->objectName()));
            const QString before = memo->toPlainText();
            QTest::keyClicks(memo, u"x"_s);
            QCOMPARE(memo->toPlainText(), before);
        }
        // QCheckBox has no read-only property to ask, so the test tries the two ways an operator
        // would toggle it, a click and the space bar, and compares the state before and after
        // both.
        for (QCheckBox *flag : shown->findChildren<QCheckBox *>()) {
            const bool before = flag->isChecked();
            QTest::mouseClick(flag, Qt::LeftButton);
            QTest::keyClick(flag, Qt::Key_Space);
            QVERIFY2(flag->isChecked() == before, qPrintable(flag->objectName()));
        }
        // Record pages have no list, and tabList gives null for them.
        if (ListView *list = viewer->tabList(page)) {
            // saveBill fills technicians, services, parts and the work log, so those lists must
            // have rows for the cell check to mean anything. No visits or dispatch rows are
            // inserted here, so the pages from 回访列表 onwards may be empty. This relies on the order
            // of the tabs: a new list placed before 回访列表 needs rows from saveBill.
            QVERIFY(list->count() > 0 || page >= pageOf(*viewer, u"回访列表"_s));
            for (int column = 0; column < list->model()->columnCount() && list->count() > 0; ++column) {
                // The first row stands for the whole list; every column of it is asked for its
                // flags.
                const QModelIndex cell = list->model()->index(0, column);
                QVERIFY2(!(list->model()->flags(cell) & Qt::ItemIsEditable),
                    qPrintable(viewer->PageControl1->tabText(page)));
            }
        }
    }
    // The box was filled by saveBill, so an accepted key would show up as a changed 赵六.
    auto *linkman = viewer->headBox(u"linkman"_s);
    QTest::keyClicks(linkman, u"x"_s);
    QCOMPARE(linkman->text(), u"赵六"_s);
    QCOMPARE(answers.unexpected(), QStringList());
}

void BillViewerTest::recordIsReadOnceListsEachTimeChosen_data()
{
    addKinds();
}

// The record pages share the record read when the viewer was shown; a list page reads its rows again each time
// it is chosen.
void BillViewerTest::recordIsReadOnceListsEachTimeChosen()
{
    QFETCH(int, kind);
    const int bill = saveBill(kind);
    ModalAnswers answers;
    auto viewer = shownViewer(kind, bill);
    // Both changes go past the viewer straight into the database, after the record was read and
    // before the technician page is chosen for the first time. The record pages must therefore
    // keep the old linkman, while the list must already miss technician 41.
    exec(u"UPDATE %1 SET linkman = '后改的' WHERE %2 = ?"_s.arg(tableOf(kind), keyOf(kind)), { bill });
    exec(u"DELETE FROM ir_techniciandetail WHERE technicianid = 41"_s);
    for (int page : { 1, 2, 0 })
        viewer->PageControl1->setCurrentIndex(page);
    QCOMPARE(viewer->headBox(u"linkman"_s)->text(), u"赵六"_s);
    const int technicians = pageOf(*viewer, u"技术员"_s);
    viewer->PageControl1->setCurrentIndex(technicians);
    QCOMPARE(ClientFixture::listed(*viewer->tabList(technicians), u"by_technician"_s), QStringList { u"技师甲"_s });
    exec(u"DELETE FROM ir_techniciandetail"_s);
    // Setting the tab that is already current emits no currentChanged in Qt. The detour over page
    // 0 makes the next line a real choice, which reads the list again.
    viewer->PageControl1->setCurrentIndex(0);
    viewer->PageControl1->setCurrentIndex(technicians);
    QCOMPARE(viewer->tabList(technicians)->count(), 0);
    QCOMPARE(answers.unexpected(), QStringList());
}

void BillViewerTest::grossProfitFollowsTheRestriction_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("groupName");
    QTest::addColumn<bool>("shown");
    // Holding one of these codes takes something away instead of granting it. The rows with the
    // other kind's code prove that a viewer obeys its own restriction and ignores the other one,
    // and the administrator rows keep the code and change just the group name.
    const QString repairProfit = u"2401802"_s;
    const QString installProfit = u"2401702"_s;
    QTest::newRow("repair, restricted") << repair << QStringList { repairProfit } << QString() << false;
    QTest::newRow("repair, only the installations' restriction")
        << repair << QStringList { installProfit } << QString() << true;
    QTest::newRow("repair, administrator") << repair << QStringList { repairProfit } << u"副系统管理员"_s << true;
    QTest::newRow("repair, no restriction") << repair << QStringList() << QString() << true;
    QTest::newRow("installation, restricted") << installation << QStringList { installProfit } << QString() << false;
    QTest::newRow("installation, only the repairs' restriction")
        << installation << QStringList { repairProfit } << QString() << true;
    QTest::newRow("installation, administrator")
        << installation << QStringList { installProfit } << u"副系统管理员"_s << true;
}

// 毛利 and its figure are hidden from an operator who holds the kind's restriction and is no administrator; the
// other figures stay.
void BillViewerTest::grossProfitFollowsTheRestriction()
{
    QFETCH(int, kind);
    QFETCH(QStringList, codes);
    QFETCH(QString, groupName);
    QFETCH(bool, shown);
    const int bill = saveBill(kind);
    // Comes after saveBill, which saves in the administrator's name through the session that init
    // opened.
    logInAs(viewerClerk, codes, groupName);
    ModalAnswers answers;
    auto viewer = shownViewer(kind, bill);
    const int settlement = pageOf(*viewer, u"结算信息"_s);
    // isVisible() is false for a widget on a tab that is not current, so without this step the
    // rows that expect the profit to be shown would fail.
    viewer->PageControl1->setCurrentIndex(settlement);
    auto *profit = qobject_cast<QLineEdit *>(viewer->fieldBox(u"profitamt"_s, settlement));
    QVERIFY(profit);
    QCOMPARE(profit->isVisible(), shown);
    QCOMPARE(viewer->labelOf(profit)->isVisible(), shown);
    // A hidden profit box must be empty as well: the figure is not left behind in a box that is
    // merely out of sight.
    QCOMPARE(profit->text(), shown ? u"94"_s : QString());
    // The cost of the parts, 2 times 8, serves as the counter-check that the restriction takes
    // away the profit and not the whole block.
    auto *cost = qobject_cast<QLineEdit *>(viewer->fieldBox(u"goodscostamt"_s, settlement));
    QVERIFY(cost->isVisible());
    QCOMPARE(cost->text(), u"16"_s);
    QCOMPARE(answers.unexpected(), QStringList());
}

void BillViewerTest::billNotThereIsSaid_data()
{
    // With deleted set, the administrator looks for a bill that is gone and codes is not used.
    // Otherwise the bill stays and the clerk logs in with codes.
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("repair deleted") << repair << true << QStringList();
    QTest::newRow("installation deleted") << installation << true << QStringList();
    // Limited to his own bills as salesman, the clerk does not find the administrator's bill.
    QTest::newRow("repair of another salesman") << repair << false << QStringList { u"2400102"_s };
    QTest::newRow("installation of another salesman") << installation << false << QStringList { u"2400102"_s };
}

// A bill that the operator cannot find is said so, and the viewer closes instead of showing empty pages.
void BillViewerTest::billNotThereIsSaid()
{
    QFETCH(int, kind);
    QFETCH(bool, deleted);
    QFETCH(QStringList, codes);
    const int bill = saveBill(kind);
    // saveBill sends no salesman, so the bill is given to the administrator here. In the rows with
    // the clerk, this is what puts it outside his own bills.
    exec(u"UPDATE %1 SET salesmanid = ? WHERE %2 = ?"_s.arg(tableOf(kind), keyOf(kind)), { viewerAdministrator, bill });
    if (deleted)
        exec(u"DELETE FROM %1 WHERE %2 = ?"_s.arg(tableOf(kind), keyOf(kind)), { bill });
    else
        logInAs(viewerClerk, codes);
    ModalAnswers answers;
    // The answer must be waiting before show(), which is what leads to the message. shownViewer is
    // not used because this viewer is expected to close again by itself.
    answers.answerMessage();
    auto viewer = viewerOf(kind);
    viewer->BillId = bill;
    viewer->show();
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.messages(), QStringList { u"该单据不存在，可能已被删除！"_s });
    QTRY_VERIFY(!viewer->isVisible());
    // Nothing of a record may have reached the boxes, not even for the bill that still exists and
    // belongs to somebody else.
    QCOMPARE(viewer->headBox(u"billcode"_s)->text(), QString());
}

void BillViewerTest::everyControlIsNamedAndFitsTheScreen_data()
{
    addKinds();
}

void BillViewerTest::everyControlIsNamedAndFitsTheScreen()
{
    QFETCH(int, kind);
    const int bill = saveBill(kind);
    ModalAnswers answers;
    auto viewer = shownViewer(kind, bill);
    for (int page = 0; page < viewer->PageControl1->count(); ++page) {
        // The check is repeated with each page in front, so that the controls of every tab are
        // covered while they are shown.
        viewer->PageControl1->setCurrentIndex(page);
        QCOMPARE(ClientFixture::unnamedControls(viewer.get()), QStringList());
    }
    // frameGeometry() includes the title bar and borders that the window manager adds, which
    // size() would leave out.
    const QSize size = viewer->frameGeometry().size();
    QVERIFY2(size.width() <= 1366 && size.height() <= 768, qPrintable(u"%1x%2"_s.arg(size.width()).arg(size.height())));
    // 400 by 300 is asked for on purpose: Qt holds a window at its minimum size, so the result
    // shows that the viewer cannot be made smaller than 850 by 500.
    viewer->resize(400, 300);
    QVERIFY(viewer->width() >= 850 && viewer->height() >= 500);
    QTest::keyClick(viewer.get(), Qt::Key_Escape);
    QVERIFY(!viewer->isVisible());
}

void BillViewerTest::billKindsOpenThroughTheRegistry_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("table"); // with its key, for a bill to open; none for the kinds not provided
    QTest::addColumn<QString>("viewer"); // the window's object name
    QTest::addColumn<QString>("editor");
    // An empty name stands for a window that is not provided, and the test then expects the
    // message instead. Delivery has a viewer but no editor, so it takes both branches.
    const QString notProvided;
    QTest::newRow("delivery") << int(BillKind::Delivery) << u"ex_express expressid"_s << u"Form_EX_Detail1"_s
                              << notProvided;
    QTest::newRow("installation") << int(BillKind::Installation) << u"is_install installid"_s << u"Form_IS_Detail1"_s
                                  << u"Form_IS_Edit1"_s;
    QTest::newRow("repair") << int(BillKind::Repair) << u"rp_repair repairid"_s << u"Form_RP_Detail1"_s
                            << u"Form_RP_Edit1"_s;
    QTest::newRow("sales order") << int(BillKind::SalesOrder) << QString() << notProvided << notProvided;
    QTest::newRow("sales bill") << int(BillKind::SalesBill) << QString() << notProvided << notProvided;
    QTest::newRow("purchase order") << int(BillKind::PurchaseOrder) << QString() << notProvided << notProvided;
    QTest::newRow("purchase bill") << int(BillKind::PurchaseBill) << QString() << notProvided << notProvided;
}

// A bill opened by its kind shows in the window its area joined, on that bill and read-only when asked; an editor
// opens on it in the list's mode. A kind whose window has not joined says so and opens nothing.
void BillViewerTest::billKindsOpenThroughTheRegistry()
{
    QFETCH(int, kind);
    QFETCH(QString, table);
    QFETCH(QString, viewer);
    QFETCH(QString, editor);
    // The three areas join the registry here. The sales and purchase kinds are left without a
    // window, which is the case their rows test.
    registerDeliveryForms();
    registerInstallForms();
    registerRepairForms();
    constexpr int bill = 7;
    if (!table.isEmpty()) {
        const QStringList named = table.split(u' ');
        exec(u"DELETE FROM %1 WHERE %2 = ?"_s.arg(named.at(0), named.at(1)), { bill });
        // The key and a code are enough to open the windows; the remaining columns are left to the
        // defaults of the table. The delete before it allows id 7 to be inserted again on a later
        // run of the row.
        exec(u"INSERT INTO %1 (%2, billcode) VALUES (?, 'B7')"_s.arg(named.at(0), named.at(1)), { bill });
    }
    for (const bool viewOnly : { false, true }) {
        ModalAnswers answers;
        QString shown;
        int shownBill = 0;
        // Starts at -1 so that a viewer that did not open cannot be mistaken for either expected
        // value, 0 or 1.
        int shownViewOnly = -1;
        if (viewer.isEmpty()) {
            answers.answerMessage();
        } else {
            // The handler is added before openBill, because the window is met while it is open. It
            // notes name, bill and mode first and then rejects the window; the comparisons after
            // the call work on these copies.
            answers.add([&](QWidget *window) {
                // The cast to BillViewer also proves the kind of window. For any other window the
                // failure message carries its class name.
                auto *opened = qobject_cast<BillViewer *>(window);
                QVERIFY2(opened, window->metaObject()->className());
                shown = opened->objectName();
                shownBill = opened->BillId;
                shownViewOnly = opened->ViewOnly;
                opened->reject();
            });
        }
        FormRegistry::openBill(BillKind(kind), bill, viewOnly, nullptr);
        QTRY_VERIFY(answers.allAnswered());
        QCOMPARE(answers.unexpected(), QStringList());
        if (viewer.isEmpty()) {
            QCOMPARE(answers.messages(), QStringList { u"该功能尚未提供！"_s });
            // Without a viewer there are no noted values to compare, so the loop goes on to the
            // second mode, which must give the same message.
            continue;
        }
        QCOMPARE(shown, viewer);
        QCOMPARE(shownBill, bill);
        QCOMPARE(shownViewOnly, viewOnly ? 1 : 0);
    }
    ModalAnswers answers;
    QString shown;
    if (editor.isEmpty()) {
        answers.answerMessage();
    } else {
        answers.add([&shown](QWidget *window) {
            shown = window->objectName();
            window->close();
        });
    }
    // The editor is closed without saving, and for that editBill must return false. A kind without
    // an editor gives false too, after its message.
    QVERIFY(!FormRegistry::editBill(BillKind(kind), bill, 0, nullptr));
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.unexpected(), QStringList());
    if (editor.isEmpty())
        QCOMPARE(answers.messages(), QStringList { u"该功能尚未提供！"_s });
    else
        QCOMPARE(shown, editor);
}

void BillViewerTest::screenshot()
{
    const QString target = qEnvironmentVariable("VELTRA_SCREENSHOT");
    // Without a target the test is skipped, so ordinary runs write no pictures.
    if (target.isEmpty())
        QSKIP("VELTRA_SCREENSHOT names no file");
    for (int kind : { repair, installation }) {
        const int bill = saveBill(kind);
        ModalAnswers answers;
        auto viewer = shownViewer(kind, bill);
        QTest::qWait(300);
        for (int page : { 0, 1, 2, 5 }) {
            viewer->PageControl1->setCurrentIndex(page);
            QTest::qWait(200);
            // grabWindow(0) takes the whole screen, not just the viewer. The name is built on a
            // copy, since replace() changes the string it is called on: out.png with a viewer
            // named Form_RP_Detail1 and page 5 becomes out-Form_RP_Detail1-5.png. The target has
            // to contain .png for the suffix to go in.
            QVERIFY(viewer->screen()->grabWindow(0).save(
                QString(target).replace(u".png"_s, u"-%1-%2.png"_s.arg(viewer->objectName()).arg(page))));
        }
    }
}

// The class is declared in a source file with Q_OBJECT, so the moc output has to be included
// below, after the full declaration.
VELTRA_TEST_CLASS(BillViewerTest)
#include "tst_billviewer.moc"
