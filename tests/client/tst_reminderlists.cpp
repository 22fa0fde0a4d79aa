// The reminder lists of the navigation page against a real server: each link opens its list in its mode with its
// caption, the count beside the link is the number of rows the list shows, a restricted operator is refused, 单据
// opens the bill of a row as the list says, and 提醒处理 asks first and takes exactly its row out.

#include "ClientFixture.h"
#include "ModalAnswers.h"
#include "StandInForms.h"
#include "TestPaths.h"
#include "TestRegistry.h"
#include "areas/AreaForms.h"
#include "kit/PanelStatusBar.h"
#include "shell/FormRegistry.h"
#include "shell/Welcome.h"
#include "templates/ReportWindow.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// Checks the reminder lists against one server whose clock is pinned to a fixed day, so that due
// and overdue rows come out the same on each run. initTestCase() seeds a set of bills that the
// whole class shares, and init() gives each test a reset client and a new login. The tests open
// lists through the links of the welcome page or directly by form name, and queue the answers to
// modal windows before the action that raises them. The confirmation test uses up seeded rows that
// nothing puts back, so it has to stay the last slot: Qt Test runs slots in the order of their
// declaration.
constexpr int reminderAdmin = 70;
constexpr int reminderClerk = 71; // restricted from the sales-order reminders
// The seeded dates are offsets from this day, and the server's clock file is written from it too,
// so both move together when it is changed.
const QDate listsToday(2026, 6, 15);

// Gives date and time as text: listsDay(-1) is "2026-06-14 10:00:00". Where a column takes a plain
// date, the callers cut it with left(10) to "2026-06-14".
QString listsDay(int offset, const char *time = "10:00:00")
{
    return listsToday.addDays(offset).toString(Qt::ISODate) + u' ' + QLatin1String(time);
}

// Makes the form without a parent, so the returned pointer is its only owner. Mode is set before
// the caller's show(). The pointer is empty when the made form is not a ReportWindow.
std::unique_ptr<ReportWindow> reminderList(const QString &className, int mode = 0)
{
    auto *form = qobject_cast<ReportWindow *>(FormRegistry::makeForm(className, nullptr));
    if (form)
        form->setProperty("Mode", mode);
    return std::unique_ptr<ReportWindow>(form);
}

// The rows a list shows, without its totals row.
int shownRows(const ReportWindow &list)
{
    int rows = 0;
    for (int row = 0; row < list.ListView1->count(); ++row) {
        // The totals row is told apart by its empty key.
        if (!list.rowKey(row).isEmpty())
            ++rows;
    }
    return rows;
}

// Keeps one entry for each row, the totals row included, so that an index into the result is also
// the row number for setCurrentRow(). Filtering rows here would make the tests press the wrong
// row.
QStringList keysOf(const ReportWindow &list, const QString &key)
{
    QStringList keys;
    for (int row = 0; row < list.ListView1->count(); ++row)
        keys << list.rowValue(row, key);
    return keys;
}
} // namespace

class ReminderListsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void linksOpenTheirLists_data();
    void linksOpenTheirLists();
    void deliveryTakesModeTwoAsOne();
    void restrictedOperatorIsRefused();
    void billOfARow();
    void confirmArrivalAsksFirst();

private:
    // Declared before m_server, and so destroyed after it: the clock file stays in place as long
    // as the server runs. In the same way m_client goes before the server it points to.
    QTemporaryDir m_clockDir;
    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

// Starts the server and seeds it once for all tests. The clock file must be written and closed,
// and the environment variable set, before the start, because the server process takes over the
// environment as it is at that moment.
void ReminderListsTest::initTestCase()
{
    QFile clock(m_clockDir.filePath(u"today"_s));
    QVERIFY(clock.open(QIODevice::WriteOnly) && clock.write(listsDay(0, "09:00:00").toUtf8()) > 0);
    clock.close();
    qputenv("VELTRA_TEST_CLOCK", clock.fileName().toLocal8Bit());
    VELTRA_START_SERVER(m_server, TestPaths::testBinary(QStringLiteral("server/veltrahub-testhooks")));
    // Removed at once, so that processes started later from this test program do not inherit the
    // pinned clock.
    qunsetenv("VELTRA_TEST_CLOCK");
    ClientFixture::addOperator(*m_server, reminderAdmin, u"提醒管理员"_s);
    ClientFixture::makeAdministrator(*m_server, reminderAdmin);
    ClientFixture::addOperator(*m_server, reminderClerk, u"提醒文员"_s);
    // Holding this right is what blocks the operator: the message expected in
    // restrictedOperatorIsRefused() asks for the restriction to be taken off.
    ClientFixture::grant(*m_server, 71, reminderClerk, { u"2401102"_s });
    const auto exec = [this](const QString &sql, const QVariantList &bindings = {}) {
        ClientFixture::exec(*m_server, sql, bindings);
    };
    // With one day ahead, repair 9702, appointed for tomorrow, belongs in the list of due
    // appointments. The purchase order and the open items get no days ahead and are therefore
    // dated today.
    exec(u"UPDATE xt_accountset SET cfgvalues = '1' WHERE cfgkey = 'repairorderahead'"_s);
    exec(u"UPDATE xt_accountset SET cfgvalues = '0' WHERE cfgkey IN ('ppahead', 'chargeahead')"_s);
    // Repair bills: due today and tomorrow, over their limit of two days; a delivery ended yesterday.
    exec(u"INSERT INTO rp_repair (repairid, billcode, billstate, startordertime, endordertime, startdate, timelimit) "
         "VALUES (9701, 'WX9701', 0, ?, ?, ?, 0), (9702, 'WX9702', 0, ?, ?, ?, 0), (9703, 'WX9703', 0, ?, ?, ?, ?)"_s,
        { listsDay(0), listsDay(0), listsDay(0), listsDay(1), listsDay(1), listsDay(0), listsDay(-3), listsDay(-1),
            listsDay(-3), QVariant::fromValue(*Money::parse(u"2"_s)) });
    exec(u"INSERT INTO ex_express (expressid, billcode, billstate, billtype, startordertime, endordertime) VALUES "
         "(9711, 'PS9711', 0, 0, ?, ?)"_s,
        { listsDay(-2), listsDay(-1) });
    // A purchase order due today with two open lines.
    exec(u"INSERT INTO pp_order (orderid, billcode, billdate, billstate, endflag, revdate) VALUES "
         "(7201, 'CD7201', ?, 1, 0, ?), (7209, 'CD7209', ?, 1, 0, NULL)"_s,
        { listsDay(-9).left(10), listsDay(0).left(10), listsDay(-9).left(10) });
    // Order 7201 has two open lines, which gives billOfARow() two rows with the same by_id. The
    // lines of 7209 have no quantity; they link a receipt back to what was asked for, with
    // referbilltype 1 pointing to a sales-order line and 2 to a shortage line.
    exec(u"INSERT INTO pp_orderdetail (orderdetailid, orderid, qty, notqty, referbilltype, referbillid) VALUES "
         "(72011, 7201, ?, ?, 0, 0), (72012, 7201, ?, ?, 0, 0), (72091, 7209, 0, 0, 1, 82011), "
         "(72093, 7209, 0, 0, 1, 82012), (72092, 7209, 0, 0, 2, 93011)"_s,
        { QVariant::fromValue(*Money::parse(u"3"_s)), QVariant::fromValue(*Money::parse(u"3"_s)),
            QVariant::fromValue(*Money::parse(u"2"_s)), QVariant::fromValue(*Money::parse(u"1"_s)) });
    // Sales-order lines and a shortage line whose goods arrived on an audited receipt.
    exec(u"INSERT INTO ss_order (orderid, billcode, billdate, billstate, endflag) VALUES (8201, 'XD8201', ?, 1, 0)"_s,
        { listsDay(-9).left(10) });
    // Two lines of one order, so that confirming 82011 can be seen to leave 82012 alone.
    exec(u"INSERT INTO ss_orderdetail (orderdetailid, orderid, qty) VALUES (82011, 8201, 1), (82012, 8201, 1)"_s);
    exec(u"INSERT INTO st_shortstock (shortstockid, billcode, billdate, billstate) VALUES (9301, 'QJ9301', ?, 1)"_s,
        { listsDay(-9).left(10) });
    exec(u"INSERT INTO st_shortstockdetail (shortstockdetailid, shortstockid, qty) VALUES (93011, 9301, 1)"_s);
    exec(u"INSERT INTO pp_purchase (purchaseid, billcode, billdate, billtype, billstate) VALUES "
         "(7301, 'CG7301', ?, 0, 1)"_s,
        { listsDay(-1).left(10) });
    exec(u"INSERT INTO pp_purchasedetail (purchasedetailid, purchaseid, qty, outinqty, referbilltype, referbillid) "
         "VALUES (73011, 7301, 1, 1, 1, 72091), (73012, 7301, 1, 1, 1, 72093), (73013, 7301, 1, 1, 1, 72092)"_s);
    // A receivable of a sales bill and a payable of a kind no form shows, both due today.
    exec(u"INSERT INTO aa_company (companyid, tablecode, name, customer) VALUES (7001, 'TX7001', '提醒客户', 1)"_s);
    exec(u"INSERT INTO ac_counteract (counteractid, companyid, billtype, chargetype, referbillid, billcode, billdate, "
         "totalamt, referamt, warndate) VALUES (5101, 7001, 0, 2, 123, 'XS0123', ?, ?, 0, ?), "
         "(5102, 7001, 1, 9, 124, 'QT0124', ?, ?, 0, ?)"_s,
        { listsDay(-9).left(10), QVariant::fromValue(*Money::parse(u"10"_s)), listsDay(0).left(10),
            listsDay(-9).left(10), QVariant::fromValue(*Money::parse(u"10"_s)), listsDay(0).left(10) });
}

void ReminderListsTest::init()
{
    // The lists' default layouts join the local defaults the client makes at its start.
    registerAreaForms();
    // Emptied before the login, so that nothing a test leaves in this table reaches the next one.
    ClientFixture::exec(*m_server, u"DELETE FROM aa_stafflvcfg"_s);
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(reminderAdmin, u"pw70"_s));
    // Repeated after the reset and the login, so that the tests find the area forms registered
    // whatever the reset did to the earlier registration.
    registerAreaForms();
}

// The caption serves twice, as the text before the count on the page and as the window title. The
// key names the field in which the seeded value is looked for.
void ReminderListsTest::linksOpenTheirLists_data()
{
    QTest::addColumn<QString>("anchor");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("seeded"); // a key the list must hold
    QTest::newRow("due repair appointments") << u"jryywx"_s << u"到期预约维修"_s << u"repairid"_s << u"9702"_s;
    QTest::newRow("ended repair appointments") << u"cqyywx"_s << u"超期预约维修"_s << u"repairid"_s << u"9703"_s;
    // Repair 9703 belongs in two lists: its appointment ended yesterday, and it began three days
    // ago against a limit of two.
    QTest::newRow("repair over its limit") << u"cqwx"_s << u"超期维修"_s << u"repairid"_s << u"9703"_s;
    QTest::newRow("ended delivery appointments") << u"cqyyps"_s << u"超期预约配送"_s << u"expressid"_s << u"9711"_s;
    QTest::newRow("purchase order lines due") << u"dqcgdd"_s << u"到/过期采购订单明细"_s << u"by_id"_s << u"7201"_s;
    QTest::newRow("sales-order goods arrived")
        << u"xsdhdh"_s << u"销售订货到货明细"_s << u"by_detailid"_s << u"82011"_s;
    QTest::newRow("shortage goods arrived") << u"qjsqdh"_s << u"缺件申请到货明细"_s << u"by_detailid"_s << u"93011"_s;
    // No stock is seeded, so the empty value skips the key check and leaves the caption and the
    // count to compare.
    QTest::newRow("stock above its maximum") << u"gyzdkc"_s << u"高于最大库存"_s << u"storeid"_s << QString();
    QTest::newRow("payables due") << u"dqyfk"_s << u"到/过期应付款"_s << u"counteractid"_s << u"5102"_s;
}

// The link's count on the page is the number of rows its list shows.
void ReminderListsTest::linksOpenTheirLists()
{
    QFETCH(QString, anchor);
    QFETCH(QString, caption);
    QFETCH(QString, key);
    QFETCH(QString, seeded);
    TForm_Welcome page;
    page.FormCreate();
    // The caption is escaped to be matched literally, and the digits in the brackets after it are
    // captured: "超期维修(1)" gives 1.
    const QRegularExpressionMatch count = QRegularExpression(QRegularExpression::escape(caption) + u"\\((\\d+)\\)"_s)
                                              .match(page.CppWebBrowser1->toPlainText());
    QVERIFY2(count.hasMatch(), qPrintable(page.CppWebBrowser1->toPlainText()));
    QString shownCaption;
    // No count can be -1, so a modal window that is not a ReportWindow fails the comparison even
    // when the page says 0.
    int rows = -1;
    QStringList keys;
    ModalAnswers answers;
    // Queued before navigate(), because the list is modal and is open only during that call. The
    // handler copies out what the later checks need while the list still exists.
    answers.add([&](QWidget *modal) {
        if (auto *list = qobject_cast<ReportWindow *>(modal)) {
            shownCaption = list->windowTitle();
            rows = shownRows(*list);
            keys = keysOf(*list, key);
            // The status bar counts every row of the view, a totals row included, while the link
            // leaves that row out: two data rows and a totals row give 3 here and 2 on the page.
            QCOMPARE(list->StatusBar1->panelText(0), u"总记录：%1"_s.arg(list->ListView1->count()));
        }
        // Closes whatever window came up, so that navigate() can return.
        modal->close();
    });
    page.navigate(QUrl(u"#"_s + anchor));
    QVERIFY(answers.allAnswered());
    QCOMPARE(shownCaption, caption);
    QCOMPARE(rows, count.captured(1).toInt());
    if (!seeded.isEmpty())
        QVERIFY2(keys.contains(seeded), qPrintable(keys.join(u',')));
}

// Opens the form directly with Mode 2 and expects the caption and the row that the cqyyps link
// gives.
void ReminderListsTest::deliveryTakesModeTwoAsOne()
{
    const auto list = reminderList(u"TForm_RE_EX_Detail3"_s, 2);
    list->show();
    QCOMPARE(list->windowTitle(), u"超期预约配送"_s);
    QVERIFY(keysOf(*list, u"expressid"_s).contains(u"9711"_s));
}

void ReminderListsTest::restrictedOperatorIsRefused()
{
    // Replaces the administrator's login made by init(). The page is built afterwards, so it
    // belongs to the clerk.
    QVERIFY(ClientFixture::connectAndLogIn(reminderClerk, u"pw71"_s));
    TForm_Welcome page;
    page.FormCreate();
    ModalAnswers answers;
    answers.answerMessage();
    page.navigate(QUrl(u"#xsdhdh"_s));
    QCOMPARE(answers.messages(),
        QStringList { u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->其它->"
                      "查看销售订单提醒中取消【限制】权限！"_s });
    // With the single message answered, nothing else may have opened: the list itself stays shut.
    QVERIFY(answers.unexpected().isEmpty());
}

// 单据: an order line opens its order view-only, on any of its lines; the totals row opens nothing; an open item
// opens its source bill by its kind, an unknown kind says so; a shortage line opens its request for editing.
void ReminderListsTest::billOfARow()
{
    StandInForms standIns;
    standIns.addBillViewer(BillKind::PurchaseOrder);
    standIns.addDialog(u"TForm_SS_Sale1_Edit1"_s);
    standIns.addDialog(u"TForm_ST_Shortstock_Edit1"_s);
    QStringList opened;
    const auto note = [&opened](QWidget *modal) {
        if (auto *viewer = qobject_cast<BillViewer *>(modal))
            opened << u"%1:%2:%3"_s.arg(modal->objectName()).arg(viewer->BillId).arg(viewer->ViewOnly);
        else if (auto *dialog = dynamic_cast<StandInDialog *>(modal))
            opened << u"%1:%2:%3:%4"_s.arg(modal->objectName())
                          .arg(dialog->parameters.billId)
                          .arg(dialog->parameters.viewOnly)
                          .arg(dialog->parameters.billKind);
        modal->close();
    };
    // The bill opens inside click(), so its answer must be queued before this is called.
    const auto press = [](ReportWindow &list, int row) {
        list.ListView1->setCurrentRow(row);
        list.SpeedButton1->click();
    };

    const auto orders = reminderList(u"TForm_RE_PP_Order_Detail3"_s);
    orders->show();
    // Takes the last of the rows with this order, to show that a line other than the first opens
    // the order too.
    const int second = int(keysOf(*orders, u"by_id"_s).lastIndexOf(u"7201"_s));
    QVERIFY(second >= 0);
    ModalAnswers answers;
    answers.add(note);
    press(*orders, second);
    QVERIFY(answers.allAnswered());
    press(*orders, orders->ListView1->count() - 1); // the totals row
    // Gives a window that opens late the time to appear; it would then be caught by the
    // unexpected() check at the end.
    QTest::qWait(50);

    const auto payables = reminderList(u"TForm_RE_AC_Detail3"_s, 1);
    payables->show();
    const int unknownKind = int(keysOf(*payables, u"counteractid"_s).indexOf(u"5102"_s));
    answers.answerMessage();
    press(*payables, unknownKind);
    const auto receivables = reminderList(u"TForm_RE_AC_Detail3"_s, 0);
    receivables->show();
    QCOMPARE(receivables->windowTitle(), u"到/过期应收款"_s);
    answers.add(note);
    press(*receivables, int(keysOf(*receivables, u"counteractid"_s).indexOf(u"5101"_s)));
    QVERIFY(answers.allAnswered());

    const auto shortages = reminderList(u"TForm_RE_ST_Detail4"_s);
    shortages->show();
    answers.add(note);
    press(*shortages, int(keysOf(*shortages, u"by_detailid"_s).indexOf(u"93011"_s)));
    QVERIFY(answers.allAnswered());

    // Five presses leave three entries: the totals row opened nothing, and the unknown kind
    // brought only its message.
    QCOMPARE(opened,
        (QStringList { u"Form_PP_Order_Edit1:7201:1"_s, u"Form_SS_Sale1_Edit1:123:1:0"_s,
            u"Form_ST_Shortstock_Edit1:9301:0:0"_s }));
    QCOMPARE(answers.messages(), QStringList { u"业务明细不存在！"_s });
    QVERIFY(answers.unexpected().isEmpty());
}

// 提醒处理: No sends nothing; Yes marks the row's arrival and takes exactly that row out; a refusal keeps the row.
void ReminderListsTest::confirmArrivalAsksFirst()
{
    // Reads the mark from the server's database by receipt line, so the checks see what was stored
    // and not what the list shows.
    const auto awoke = [this](int line) {
        return ClientFixture::stored(
            *m_server, u"SELECT awoke FROM pp_purchasedetail WHERE purchasedetailid = ?"_s, { line })
            .value(0, 0)
            .toInt();
    };
    const auto list = reminderList(u"TForm_RE_SS_Order_Detail4"_s);
    list->show();
    QToolButton *confirm = list->findChild<QToolButton *>(u"SpeedButton3"_s);
    QVERIFY(confirm);
    QCOMPARE(confirm->text(), u"提醒处理"_s);
    const int row = int(keysOf(*list, u"by_detailid"_s).indexOf(u"82011"_s));
    QVERIFY(row >= 0);
    // Includes the totals row, as does the status text kept below; both are the state before any
    // confirmation.
    const int listed = list->ListView1->count();
    const QString total = list->StatusBar1->panelText(0);

    ModalAnswers answers;
    answers.answerMessage(QMessageBox::No);
    list->ListView1->setCurrentRow(row);
    confirm->click();
    // After No, both the list and the stored mark must be as before.
    QCOMPARE(list->ListView1->count(), listed);
    QCOMPARE(awoke(73011), 0);

    answers.answerMessage(QMessageBox::Yes);
    list->ListView1->setCurrentRow(row);
    confirm->click();
    QCOMPARE(list->ListView1->count(), listed - 1);
    QVERIFY(!keysOf(*list, u"by_detailid"_s).contains(u"82011"_s));
    QVERIFY(keysOf(*list, u"by_detailid"_s).contains(u"82012"_s));
    // The panel is expected to keep its text from the opening although the list is now one row
    // shorter.
    QCOMPARE(list->StatusBar1->panelText(0), total);
    // 73011 is the receipt line behind 82011. 73012 belongs to the other line of the same order
    // and must stay unmarked.
    QCOMPARE(awoke(73011), 1);
    QCOMPARE(awoke(73012), 0);

    // The line is gone meanwhile: the server refuses, the row stays.
    ClientFixture::exec(*m_server, u"DELETE FROM ss_orderdetail WHERE orderdetailid = 82012"_s);
    // Two answers for one click: Yes to the question, then the acknowledgement of the failure
    // message.
    answers.answerMessage(QMessageBox::Yes);
    answers.answerMessage();
    list->ListView1->setCurrentRow(int(keysOf(*list, u"by_detailid"_s).indexOf(u"82012"_s)));
    confirm->click();
    // Still short of only the row confirmed before, so the refused one was not taken out.
    QCOMPARE(list->ListView1->count(), listed - 1);
    // The messages add up over the three clicks: each one asks, and only the refused one is
    // followed by the failure.
    QCOMPARE(answers.messages(),
        (QStringList {
            u"是否确定提醒处理？"_s, u"是否确定提醒处理？"_s, u"是否确定提醒处理？"_s, u"确认提醒失败！"_s }));
    QVERIFY(answers.unexpected().isEmpty());
}

VELTRA_TEST_CLASS(ReminderListsTest)
#include "tst_reminderlists.moc"
