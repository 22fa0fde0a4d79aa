// A customer's points ledger with its hand adjustments, and the customers' birthday reminder on a database clock
// the test sets, against a real server.

#include "ClientFixture.h"
#include "ModalAnswers.h"
#include "StandInForms.h"
#include "TestPaths.h"
#include "TestRegistry.h"
#include "customers/Aa_customer.h"
#include "customers/Aa_customer_birthday.h"
#include "customers/Aa_integralnorm_edit1.h"
#include "customers/Aa_integralnorm_query1.h"
#include "kit/DataSetModel.h"
#include "kit/ListView.h"
#include "kit/PanelStatusBar.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

// Drives the points ledger, its adjustment dialog, the customer directory and the birthday
// reminder as a user would, against a server process started once for the class. Before each test
// init clears the ledger entries, the added customers and the clock file, then logs in as operator
// 20. Tests add their rows by SQL, open a form, and check its widgets or the stored rows. Modal
// dialogs are answered by handlers queued in ModalAnswers before the click that opens them.
// Operator 22, who may browse customers but not edit or export, is logged in where a refusal is
// expected.
class CustomerPointsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void ledgerPagesNewestFirst();
    void adjustments_data();
    void adjustments();
    void directoryOpensTheLedgerOfItsRow();
    void birthdaysInTheWindow_data();
    void birthdaysInTheWindow();
    void birthdayMessagesAndExportBehindTheExportRight();
    void screenshot();

private:
    void exec(const QString &sql, const QVariantList &bindings = {}) { ClientFixture::exec(*m_server, sql, bindings); }
    int addCustomer(const QString &name, const QString &birthday = {}, int useflag = 0);
    void setToday(const QString &day);

    // Declared before m_server and so destroyed after it, which keeps the directory in place for
    // as long as the server process object exists.
    QTemporaryDir m_clockDir;
    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
    // Keeps counting through the whole class, so a key is not used again even though init deletes
    // the customers. It starts well above 1, the partner init keeps.
    int m_nextKey = 500;
};

void CustomerPointsTest::initTestCase()
{
    // Has to be set before the server starts, because a process takes its environment from its
    // parent at start. The file itself may be written later, by setToday.
    qputenv("VELTRA_TEST_CLOCK", m_clockDir.filePath(u"today"_s).toLocal8Bit());
    VELTRA_START_SERVER(m_server, TestPaths::testBinary(QStringLiteral("server/veltrahub-testhooks")));
    ClientFixture::addAdministratorAndClerk(*m_server, 20, 21);
    ClientFixture::addOperator(*m_server, 22, u"王五"_s);
    ClientFixture::grant(*m_server, 40, 22, { u"0101302"_s }); // browses the customers, nothing more
}

void CustomerPointsTest::init()
{
    // Keeps a day set by one test from reaching the next.
    QFile::remove(m_clockDir.filePath(u"today"_s));
    exec(u"DELETE FROM ss_integraldetail"_s);
    // Partner 1 stays, and the birthday test relies on it to show that this id is left out of the
    // reminder.
    exec(u"DELETE FROM aa_company WHERE companyid > 1"_s);
    m_client.reset(m_server.get());
    // Tests that need another operator reset the client and log in again themselves.
    QVERIFY(ClientFixture::connectAndLogIn(20, u"pw20"_s));
}

// Inserts a customer and returns its key. The code is built from the key, KH500 for key 500, so
// codes rise in the order of the calls and a list ordered by code shows customers as they were
// added.
int CustomerPointsTest::addCustomer(const QString &name, const QString &birthday, int useflag)
{
    const int key = m_nextKey++;
    // A missing birthday is bound as NULL rather than as an empty text.
    exec(
        u"INSERT INTO aa_company (companyid, tablecode, name, customer, birthday, useflag) VALUES (?, ?, ?, 1, ?, ?)"_s,
        { key, u"KH%1"_s.arg(key), name, birthday.isEmpty() ? QVariant() : QVariant(birthday), useflag });
    return key;
}

// Replaces the whole content of the clock file. The QFile closes when it leaves scope, so the day
// is written out by the time this returns, and a form must be opened or refreshed afterwards to
// show it.
void CustomerPointsTest::setToday(const QString &day)
{
    QFile clock(m_clockDir.filePath(u"today"_s));
    QVERIFY(clock.open(QIODevice::WriteOnly | QIODevice::Truncate));
    clock.write(day.toUtf8());
}

// 35 entries: the newest first on pages of 30, the one below zero in green, 全部 lists all and stops paging.
void CustomerPointsTest::ledgerPagesNewestFirst()
{
    const int customer = addCustomer(u"积分客户"_s);
    // All entries share one date, so the id alone tells which is newest. The points equal the id
    // except for entry 34, which gets -5 and therefore has to appear as the second row.
    for (int id = 1; id <= 35; ++id)
        exec(u"INSERT INTO ss_integraldetail (integraldetailid, customerid, referbilltype, billdate, qty) "
             "VALUES (?, ?, 0, '2026-12-01', ?)"_s,
            { id, customer, QVariant::fromValue(Money::fromInt(id == 34 ? -5 : id)) });
    TForm_AA_Integralnorm_Query1 ledger;
    ledger.CustomerId = customer;
    ledger.show();
    QCOMPARE(ledger.StatusBar1->panelText(0), u"总记录：35"_s);
    QCOMPARE(ledger.ListView1->count(), 30);
    // sourceRow translates the shown position into the row of the data set, so the check follows
    // the order on screen.
    QCOMPARE(amountOf(ledger.ListView1->rows()->value(ledger.ListView1->sourceRow(0), u"qty"_s)).toString(), u"35"_s);
    QCOMPARE(ledger.ListView1->model()->index(1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 128, 0));
    QVERIFY(!ledger.SpBtFirst->isEnabled() && !ledger.SpBtPrior->isEnabled());
    QVERIFY(ledger.SpBtNext->isEnabled() && ledger.SpBtAll->isEnabled());
    ledger.SpBtNext->click();
    // 35 entries on pages of 30 leave 5 for the second page.
    QCOMPARE(ledger.ListView1->count(), 5);
    ledger.SpBtAll->click();
    QCOMPARE(ledger.ListView1->count(), 35);
    for (QToolButton *button : { ledger.SpBtFirst, ledger.SpBtPrior, ledger.SpBtNext, ledger.SpBtLast, ledger.SpBtAll })
        QVERIFY(!button->isEnabled());
    // An adjustment shows the ledger again from page 1, its entry first, paging again.
    ModalAnswers answers;
    // Queued before SpBtAdd is clicked, so the handler is ready when the dialog appears.
    answers.add([](QWidget *shown) {
        auto *dialog = qobject_cast<TForm_AA_Integralnorm_Edit1 *>(shown);
        QVERIFY(dialog);
        dialog->Edit1->setText(u"12.5"_s);
        dialog->BitBtn2->click();
    });
    ledger.SpBtAdd->click();
    QTRY_VERIFY(answers.allAnswered());
    // The ledger was listing all 35, so 30 rows show that it went back to paging, while the status
    // bar counts 36 with the new entry.
    QCOMPARE(ledger.ListView1->count(), 30);
    QCOMPARE(amountOf(ledger.ListView1->rows()->value(ledger.ListView1->sourceRow(0), u"qty"_s)).toString(), u"12.5"_s);
    QVERIFY(ledger.SpBtNext->isEnabled());
    QCOMPARE(ledger.StatusBar1->panelText(0), u"总记录：36"_s);
    // All 36 entries have to be loaded before sorting, since the checks below read the largest at
    // position 0 and the smallest at position 35.
    ledger.SpBtAll->click();
    // The first click on 积分 sorts from the largest down.
    const int points = ledger.ListView1->model()->columnCount() - 1;
    ledger.ListView1ColumnClick(points);
    QCOMPARE(amountOf(ledger.ListView1->rows()->value(ledger.ListView1->sourceRow(0), u"qty"_s)).toString(), u"35"_s);
    QCOMPARE(amountOf(ledger.ListView1->rows()->value(ledger.ListView1->sourceRow(35), u"qty"_s)).toString(), u"-5"_s);
    // A customer without entries: nothing listed, no paging.
    TForm_AA_Integralnorm_Query1 empty;
    empty.CustomerId = addCustomer(u"无积分"_s);
    empty.show();
    QCOMPARE(empty.ListView1->count(), 0);
    // Without rows the current row is 0, not 1.
    QCOMPARE(empty.CurrentRow, 0);
    for (QToolButton *button : { empty.SpBtFirst, empty.SpBtPrior, empty.SpBtNext, empty.SpBtLast, empty.SpBtAll })
        QVERIFY(!button->isEnabled());
}

// kind is the index in ComboBox1: 0 adds and 1 subtracts. The user types a positive number and the
// kind gives the sign, so 5 with kind 1 is booked as -5. In refused rows booked is not compared.
void CustomerPointsTest::adjustments_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<double>("booked");

    const QString zero = u"调整积分不能为0！"_s;
    QTest::newRow("points added") << 0 << u"12.5"_s << QString() << 12.5;
    QTest::newRow("points subtracted") << 1 << u"5"_s << QString() << -5.0;
    QTest::newRow("zero") << 0 << u"0"_s << zero << 0.0;
    QTest::newRow("no number") << 0 << u"abc"_s << zero << 0.0;
    QTest::newRow("empty") << 1 << QString() << zero << 0.0;
}

// An adjustment is booked as the kind says; a zero or no number is refused before any request and the dialog
// stays open.
void CustomerPointsTest::adjustments()
{
    QFETCH(int, kind);
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    QFETCH(double, booked);
    // A new customer for each row lets the count below see only what this dialog booked.
    const int customer = addCustomer(u"调整客户"_s);
    TForm_AA_Integralnorm_Edit1 dialog;
    dialog.CustomerId = customer;
    dialog.show();
    QCOMPARE(dialog.Edit1->text(), u"0"_s);
    QCOMPARE(dialog.ComboBox1->currentText(), u"手工增加"_s);
    dialog.ComboBox1->setCurrentIndex(kind);
    dialog.Edit1->setText(typed);
    ModalAnswers answers;
    // An answer is queued only where a message is expected, as allAnswered would otherwise wait
    // for one that does not come.
    if (!refusal.isEmpty())
        answers.answerMessage();
    dialog.BitBtn2->click();
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.messages(), refusal.isEmpty() ? QStringList() : QStringList { refusal });
    QCOMPARE(dialog.Accepted, refusal.isEmpty() ? 1 : 0);
    QCOMPARE(dialog.isVisible(), !refusal.isEmpty());
    // %1 takes the column or count to read, while the question mark stays for the customer's key.
    const QString entry = u"SELECT %1 FROM ss_integraldetail WHERE customerid = ?"_s;
    QCOMPARE(ClientFixture::stored(*m_server, entry.arg(u"count(*)"_s), { customer }).value(0, 0).toInt(),
        refusal.isEmpty() ? 1 : 0);
    if (refusal.isEmpty()) {
        // The kind is stored as referbilltype, in addition to giving the points their sign.
        QCOMPARE(
            ClientFixture::stored(*m_server, entry.arg(u"referbilltype"_s), { customer }).value(0, 0).toInt(), kind);
        QCOMPARE(ClientFixture::storedAmount(*m_server, entry.arg(u"qty"_s), { customer }).toDouble(), booked);
    }
}

// 积分明细 of the customer directory opens the ledger of the selected customer, behind the edit right.
void CustomerPointsTest::directoryOpensTheLedgerOfItsRow()
{
    // This customer takes the first row, so that opening the ledger of the second shows the
    // selected row was used and not simply the first.
    addCustomer(u"第一位"_s);
    const int second = addCustomer(u"第二位"_s);
    for (const int operatorId : { 20, 22 }) {
        m_client.reset(m_server.get());
        QVERIFY(ClientFixture::connectAndLogIn(operatorId, u"pw%1"_s.arg(operatorId)));
        TForm_AA_Customer list;
        list.show();
        list.ListView1->setCurrentRow(1);
        ModalAnswers answers;
        // Stays 0 when the ledger does not open, which is what operator 22 has to get.
        int opened = 0;
        if (operatorId == 20) {
            answers.add([&](QWidget *shown) {
                auto *ledger = qobject_cast<TForm_AA_Integralnorm_Query1 *>(shown);
                QVERIFY(ledger);
                // Copied out while the ledger is on screen, to be compared after the click has
                // been handled.
                opened = ledger->CustomerId;
                ledger->close();
            });
        } else {
            answers.answerMessage();
        }
        // The action is found by its object name. Operator 20 gets the ledger and operator 22 the
        // message naming the missing edit right.
        list.findChild<QAction *>(u"N14"_s)->trigger();
        QTRY_VERIFY(answers.allAnswered());
        QCOMPARE(opened, operatorId == 20 ? second : 0);
        QCOMPARE(answers.messages(),
            operatorId == 20 ? QStringList()
                             : QStringList { u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->"
                                             "基础数据->客户目录中添加【修改】权限！"_s });
    }
}

// The window runs from the database's today over the days of advance notice, over the end of the year too; a 29
// February birthday shows on 28 February of a common year; the partner with id 1, stopped customers and customers
// without a birthday never show.
void CustomerPointsTest::birthdaysInTheWindow_data()
{
    QTest::addColumn<QString>("today");
    QTest::addColumn<QString>("days");
    QTest::addColumn<QStringList>("listed"); // by code, as the list is ordered

    // Both ends count: 28 December plus 7 days is 4 January, so the birthday on 4 January is
    // listed and those on 27 December and 5 January are not.
    QTest::newRow("28 December and 7 days run into January")
        << u"2026-12-28"_s << u"7"_s << QStringList { u"年末"_s, u"元旦"_s, u"一月四日"_s };
    QTest::newRow("0 days: today only") << u"2026-12-28"_s << u"0"_s << QStringList { u"年末"_s };
    // 25 February plus 3 days ends exactly on 28 February, the day that stands in for the 29th in
    // 2027.
    QTest::newRow("29 February on 28 February of a common year")
        << u"2027-02-25"_s << u"3"_s << QStringList { u"闰日"_s };
    QTest::newRow("29 February on its day in a leap year") << u"2028-02-29"_s << u"0"_s << QStringList { u"闰日"_s };
    QTest::newRow("a window before it") << u"2027-02-20"_s << u"7"_s << QStringList();
    // Text that is no number counts as 0 days and raises no error.
    QTest::newRow("days that are no number: today only") << u"2026-12-28"_s << u"abc"_s << QStringList { u"年末"_s };
}

void CustomerPointsTest::birthdaysInTheWindow()
{
    QFETCH(QString, today);
    QFETCH(QString, days);
    QFETCH(QStringList, listed);
    setToday(today);
    // init does not restore this setting, so each test that depends on the window sets it itself.
    exec(u"UPDATE xt_accountset SET cfgvalues = ? WHERE cfgkey = 'birthdayahead'"_s, { days });
    // Gives partner 1 a birthday that lies inside the 28 December windows, so its absence there
    // comes from its id and not from a missing date.
    exec(u"UPDATE aa_company SET birthday = '1980-12-28' WHERE companyid = 1"_s);
    // The birth years differ on purpose from the years of the window, as only month and day
    // decide.
    addCustomer(u"年末"_s, u"1980-12-28"_s);
    addCustomer(u"年末前一天"_s, u"1980-12-27"_s);
    addCustomer(u"元旦"_s, u"1990-01-01"_s);
    addCustomer(u"一月四日"_s, u"1990-01-04"_s);
    addCustomer(u"一月五日"_s, u"1990-01-05"_s);
    addCustomer(u"闰日"_s, u"1996-02-29"_s);
    addCustomer(u"停用年末"_s, u"1980-12-28"_s, 1);
    addCustomer(u"没有生日"_s);
    TForm_AA_Customer_Birthday reminder;
    reminder.show();
    QCOMPARE(ClientFixture::listed(*reminder.ListView1), listed);
    QCOMPARE(reminder.StatusBar1->panelText(0), u"总记录：%1"_s.arg(listed.size()));
    // The current row counts from 1, and 0 stands for an empty list.
    QCOMPARE(reminder.StatusBar1->panelText(1), u"当前行：%1"_s.arg(listed.isEmpty() ? 0 : 1));
    // The key column has to be in the data set even when no customer is listed.
    QVERIFY(reminder.ListView1->rows()->dataSet().fieldIndex(u"companyid"_s) >= 0);
}

// 发送短信 and 导出 need the customer directory's export right; 发送短信 hands the message form the list and its
// ticks, and does nothing on an empty list. 反选 of 1 of 3 ticks leaves 2.
void CustomerPointsTest::birthdayMessagesAndExportBehindTheExportRight()
{
    // With 7 days the window runs to 17 June, so all three birthdays on 12 June are listed.
    setToday(u"2026-06-10"_s);
    exec(u"UPDATE xt_accountset SET cfgvalues = '7' WHERE cfgkey = 'birthdayahead'"_s);
    for (const QString &name : { u"甲"_s, u"乙"_s, u"丙"_s })
        addCustomer(name, u"1990-06-12"_s);
    TForm_AA_Customer_Birthday reminder;
    reminder.show();
    QCOMPARE(reminder.ListView1->count(), 3);
    reminder.ListView1->setTicked(0, true);
    reminder.N4->trigger();
    QCOMPARE(reminder.TickedCount, 2);
    QCOMPARE(reminder.StatusBar1->panelText(2), u"已勾选：2"_s);
    // Starts at -1 so that a handler that did not run cannot be mistaken for a handed count of 0.
    int handedTicks = -1;
    {
        // Its own scope: a second ModalAnswers alive at the same time would take the refusals below.
        StandInForms later;
        later.addDialog(u"TForm_OA_Sms_Send2"_s);
        ModalAnswers answers;
        answers.add([&](QWidget *shown) {
            auto *sms = dynamic_cast<StandInDialog *>(shown);
            QVERIFY(sms);
            QCOMPARE(sms->objectName(), u"Form_OA_Sms_Send2"_s);
            // The message form gets the reminder's own list widget, not a copy, together with the
            // count of ticks.
            QCOMPARE(sms->parameters.sourceList, reminder.ListView1);
            QCOMPARE(sms->parameters.sourceKind, 0);
            handedTicks = sms->parameters.tickedCount;
            sms->reject();
        });
        reminder.SpeedButton3->click();
        QTRY_VERIFY(answers.allAnswered());
    }
    QCOMPARE(handedTicks, 2);

    // The right is tested with a new session and a new form, since the first reminder was opened
    // under operator 20.
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(22, u"pw22"_s));
    TForm_AA_Customer_Birthday refused;
    refused.show();
    // The missing export right does not hide the list: operator 22 still sees all three customers.
    QCOMPARE(refused.ListView1->count(), 3);
    refused.ListView1->setCurrentRow(0);
    const QString refusal
        = u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->基础数据->客户目录中添加"
          "【导出】权限！"_s;
    for (QToolButton *button : { refused.SpeedButton3, refused.SpeedButton2 }) {
        // A new ModalAnswers for each button keeps the messages of the two refusals apart.
        ModalAnswers denied;
        denied.answerMessage();
        button->click();
        QTRY_VERIFY(denied.allAnswered());
        QCOMPARE(denied.messages(), QStringList { refusal });
    }
    // An empty list: 发送短信 does nothing at all.
    setToday(u"2026-01-10"_s);
    refused.N6->trigger();
    QCOMPARE(refused.ListView1->count(), 0);
    // No answer is queued, so a dialog that appears would be reported as unexpected. Operator 22
    // has no export right, so the silence also shows that an empty list ends the action before any
    // refusal. The wait leaves time for a late dialog.
    ModalAnswers none;
    refused.SpeedButton3->click();
    QTest::qWait(100);
    QVERIFY(none.unexpected().isEmpty());
}

void CustomerPointsTest::screenshot()
{
    const QString target = qEnvironmentVariable("VELTRA_SCREENSHOT");
    // Runs only when the variable names a file, as the pictures are meant to be looked at and are
    // not compared with anything.
    if (target.isEmpty())
        QSKIP("VELTRA_SCREENSHOT names no file");
    const int customer = addCustomer(u"截图客户"_s, u"1990-06-12"_s);
    // id % 4 gives the entries bill types 1, 2, 3, 0, 1, 2, and the third entry is negative, so
    // the picture shows several kinds and a deduction.
    for (int id = 1; id <= 6; ++id)
        exec(u"INSERT INTO ss_integraldetail (integraldetailid, customerid, referbilltype, billcode, billdate, qty, "
             "opid) VALUES (?, ?, ?, ?, '2026-12-01', ?, 20)"_s,
            { id, customer, id % 4, u"XS2026120%1"_s.arg(id),
                QVariant::fromValue(Money::fromInt(id == 3 ? -5 : id * 10)) });
    TForm_AA_Integralnorm_Query1 ledger;
    ledger.CustomerId = customer;
    ledger.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ledger));
    QTest::qWait(300);
    // The whole window, frame included, has to fit a 1366 by 768 screen.
    QVERIFY(ledger.frameGeometry().width() <= 1366 && ledger.frameGeometry().height() <= 768);
    // grabWindow(0) takes the whole screen rather than one widget. The file name comes from the
    // target: shot.png gives shot-points.png.
    QVERIFY(ledger.screen()->grabWindow(0).save(QString(target).replace(u".png"_s, u"-points.png"_s)));
    ModalAnswers answers;
    answers.add([&](QWidget *shown) {
        QTest::qWait(200);
        QVERIFY(shown->screen()->grabWindow(0).save(QString(target).replace(u".png"_s, u"-pointsedit.png"_s)));
        // Rejecting closes the modal dialog without booking, so the click that opened it can
        // finish.
        static_cast<QDialog *>(shown)->reject();
    });
    ledger.SpBtAdd->click();
    QTRY_VERIFY(answers.allAnswered());
    ledger.close();
    // Puts the customer's birthday on 12 June two days ahead, so the reminder can list it.
    setToday(u"2026-06-10"_s);
    TForm_AA_Customer_Birthday reminder;
    reminder.show();
    QVERIFY(QTest::qWaitForWindowExposed(&reminder));
    QTest::qWait(300);
    QVERIFY(reminder.screen()->grabWindow(0).save(QString(target).replace(u".png"_s, u"-birthdays.png"_s)));
}

VELTRA_TEST_CLASS(CustomerPointsTest)
#include "tst_customerpoints.moc"
