// The incoming-call desk against a real server: the city of the number from phone.db, the customers whose phone
// holds the number, the customer's record and history, the hand-overs to the four registrations, the history's
// editors and viewers, and marking the call handled.

#include "ClientFixture.h"
#include "ModalAnswers.h"
#include "TestRegistry.h"
#include "areas/AreaForms.h"
#include "core/CallerHandover.h"
#include "core/ClientSession.h"
#include "core/LocalFiles.h"
#include "core/Picking.h"
#include "customers/CustomerForms.h"
#include "kit/DataSetModel.h"
#include "kit/ListView.h"
#include "office/telephony/CallPoll.h"
#include "office/telephony/CallTypeBox.h"
#include "office/telephony/Oa_telreg.h"
#include "office/telephony/PhoneCity.h"
#include "office/telephony/SimPhoneDevice.h"
#include "office/telephony/TelephonyForms.h"
#include "shell/Main.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// The number two customers' phones hold, and one no customer's phone holds.
const QString sharedNumber = u"057188776655"_s;
// No row of initTestCase holds it in its phone, yet its 021 prefix is in the test phone.db, so a
// caller can have a city and still match no customer.
const QString unknownNumber = u"02112345678"_s;

// A phone.db with area code 0571 (none for 057), 021 and the mobile prefix 1391234.
void writePhoneDb(const QString &path)
{
    // The file of an earlier test would already hold TelCode, and CREATE TABLE would then fail.
    QFile::remove(path);
    {
        // The inner block ends the lives of db and query before removeDatabase below. Qt expects
        // no open handle on a connection that is being removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"deskphonedb"_s);
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY(query.exec(u"CREATE TABLE TelCode (code TEXT, num TEXT, city TEXT)"_s));
        // Each row fills either code or num and leaves the other NULL. A landline such as
        // 057187654321 is found by its leading 0571, a mobile such as 13912345678 by its first
        // seven digits, 1391234.
        QVERIFY(query.exec(u"INSERT INTO TelCode VALUES ('0571', NULL, '杭州'), ('021', NULL, '上海'), "
                           "(NULL, '1391234', '南京')"_s));
        db.close();
    }
    // Frees the connection name, since this helper runs again under the same name before each
    // test.
    QSqlDatabase::removeDatabase(u"deskphonedb"_s);
}

// 客户资料's value of a caption.
QString shown(const TForm_OA_TelReg &desk, const QString &caption)
{
    return desk.customerValue(caption);
}

// What the picker was asked for and what it picks.
QString pickerAskedFor;
// At file scope because stubPicker is handed over as a plain function pointer and can't capture
// anything. A test sets it before it clicks.
int pickerPicks = 0;
std::optional<PickedRows> stubPicker(QWidget *, const PickerOptions &options)
{
    // The row returned holds only a companyid, so a name or remark the desk shows afterwards must
    // have been fetched by that id and can't come from the picker.
    pickerAskedFor = options.typed;
    return PickedRows { QVariantMap { { u"companyid"_s, pickerPicks } } };
}
} // namespace

// One server process and its customers serve all tests, while init empties the bill and call
// tables and logs in again before each test and each data row. A test can thus count rows exactly,
// but must add its own calls and bills.
class CallDeskTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cityOfTheNumber_data();
    void cityOfTheNumber();
    void ringShowsTheMatchedCustomer();
    void customerRecordAndLazyHistory();
    void unknownCallerIsHandedOverAsTemporary();
    void numberWithoutDigitsMatchesNobody();
    void pickerTakesAnotherCustomer();
    void handOverOpensTheRegistration_data();
    void handOverOpensTheRegistration();
    void handOverResetsAnOpenRegistration();
    void historyEditsTestTheirRights_data();
    void historyEditsTestTheirRights();
    void historyShowsAndTransfersBills();
    void handlingMarksTheCall_data();
    void handlingMarksTheCall();

private:
    // The call row of a number, as the poll writes it; its id.
    int addCall(const QString &number, int state = 0);
    // row is the id addCall returned, or 0 for a desk without a call row of its own. The caller
    // owns the form.
    std::unique_ptr<TForm_OA_TelReg> desk(const QString &number, int row);

    // init passes m_client the raw pointer of this server. As members are destroyed in reverse
    // order, m_client goes first and the server last.
    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
    // Goes on counting across tests although init empties oa_teldetail, so an id is not used twice
    // in a run. The first call gets 1, which leaves 0 free to mean no call.
    int m_lastCall = 0;
};

void CallDeskTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addAdministratorAndClerk(*m_server, 20, 21);
    // 40 and 41 both contain 057188776655 unbroken, once before a second number and once before an
    // extension. 42 has the same digits split by a hyphen and is not counted, hence the 2 the
    // tests expect. 40 is inserted last, so that showing it first proves the order by companyid
    // and not by insertion.
    ClientFixture::exec(*m_server,
        u"INSERT INTO aa_company (companyid, tablecode, name, customer, linkman, phone, adr, remark) VALUES "
        "(41, 'KH41', '西湖电器', 1, '钱先生', '057188776655 转8', '西湖路1号', '老客户'), (42, 'KH42', '别的电器', 1, "
        "'赵先生', '0571-88776655', '', ''), "
        "(40, 'KH40', '杭州家电', 1, '孙女士', '057188776655,13900001111', '延安路2号', '')"_s);
    // The type handlingMarksTheCall picks by its name and expects back as teltypeid 7.
    ClientFixture::exec(
        *m_server, u"INSERT INTO aa_teltype (teltypeid, name, namecode, useflag) VALUES (7, '报修', 'BX', 0)"_s);
    registerAreaForms();
}

void CallDeskTest::init()
{
    // The tests insert fixed ids and expect exact counts. historyEditsTestTheirRights adds bill 8
    // for each data row and wants one line in the grid, which a row left from the data row before
    // would spoil. Customers and call types are inserted once and stay.
    for (const QString &table : { u"oa_teldetail"_s, u"is_install"_s, u"rp_repair"_s })
        ClientFixture::exec(*m_server, u"DELETE FROM "_s + table);
    m_client.reset(m_server.get());
    // Written anew each time because cityOfTheNumber deletes the file at its end.
    writePhoneDb(phoneDbPath());
    QVERIFY(ClientFixture::connectAndLogIn(20, u"pw20"_s));
    // Caller and Transfer outlive a test. Without the reset, a test could read the customer or
    // bill that an earlier one handed over, and pass or fail by the order of the tests.
    Caller() = {};
    Transfer() = {};
}

void CallDeskTest::cleanup()
{
    // pickerTakesAnotherCustomer replaces a picker with its stub. The real ones are put back here,
    // which also happens when a test ends early on a failed check.
    installCustomerPickers();
}

int CallDeskTest::addCall(const QString &number, int state)
{
    // The id is incremented before it is bound, so the value returned below is the id of this row.
    // customer, linkman, remark and teltypeid are left out, and handlingMarksTheCall relies on
    // them being empty until a call is handled. State 0 is unhandled, 1 handled.
    ClientFixture::exec(*m_server,
        u"INSERT INTO oa_teldetail (teldetailid, billdate, telno, tellineno, billtype, recordfile, opid, billstate) "
        "VALUES (?, ?, ?, 1, 0, '', 20, ?)"_s,
        { ++m_lastCall, QDateTime::currentDateTime().toString(u"yyyy-MM-dd hh:mm:ss"_s), number, state });
    return m_lastCall;
}

std::unique_ptr<TForm_OA_TelReg> CallDeskTest::desk(const QString &number, int row)
{
    auto form = std::make_unique<TForm_OA_TelReg>(number, row);
    // The unique_ptr owns the form. If closing it deleted it as well, it would be destroyed twice.
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    form->show();
    return form;
}

void CallDeskTest::cityOfTheNumber_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("city");
    // The table has 0571 but no 057, so a lookup that stopped after three digits would find
    // nothing.
    QTest::newRow("four-digit area code, none of three") << u"057187654321"_s << u"杭州"_s;
    QTest::newRow("three-digit area code") << u"02112345678"_s << u"上海"_s;
    QTest::newRow("mobile prefix") << u"13912345678"_s << u"南京"_s;
    // 0139 is no area code in the table. The number is found only once the leading 0 is dropped
    // and 1391234 compared.
    QTest::newRow("mobile dialled with a leading 0") << u"013912345678"_s << u"南京"_s;
    QTest::newRow("nothing matches") << u"99912345"_s << u"未知"_s;
    QTest::newRow("no number") << QString() << u"未知"_s;
}

void CallDeskTest::cityOfTheNumber()
{
    QFETCH(QString, number);
    QFETCH(QString, city);
    QCOMPARE(LookupPhoneCity(number), city);
    // The same number through the form, so the label is checked against the same expectation as
    // the function. Row 0 will do, as the city needs no stored call.
    const auto form = desk(number, 0);
    QCOMPARE(form->Label4->text(), city);
    // With the file gone, the lookup must answer 未知 even for a number it has just found, and must
    // not fail.
    QFile::remove(phoneDbPath());
    QCOMPARE(LookupPhoneCity(number), u"未知"_s);
}

// A ring on the simulated device opens the desk with the number's city and the customers its phone matches: two
// here, the lower companyid shown.
void CallDeskTest::ringShowsTheMatchedCustomer()
{
    {
        // QSettings writes its values out at the latest when destroyed. The block makes sure
        // config.ini is complete before the main window below is opened.
        QSettings config(LocalFiles::configIniPath(), QSettings::IniFormat);
        config.setValue(u"Device/Driver"_s, u"sim"_s);
        config.setValue(u"Device/Start"_s, true);
        config.setValue(u"Device/Type"_s, 1);
    }
    const std::unique_ptr<TForm_main> window = ClientFixture::openMainWindow(20);
    QVERIFY(window);
    // The cast yields null for another kind of device, so the check after it also proves that the
    // driver setting was taken up.
    auto *device = dynamic_cast<SimPhoneDevice *>(&phoneDeviceOf(window.get()));
    QVERIFY(device);
    device->ring(0, sharedNumber);
    // Shortens the wait for the timer's next tick. Timers need a running event loop, which
    // QTRY_VERIFY provides while it waits for the desk to appear.
    window->TelTM.setInterval(10);
    QTRY_VERIFY(window->findChild<TForm_OA_TelReg *>());
    auto *form = window->findChild<TForm_OA_TelReg *>();
    QCOMPARE(form->windowTitle(), u"来电受理--"_s + sharedNumber);
    QCOMPARE(form->Label4->text(), u"杭州"_s);
    QCOMPARE(form->SpeedButton1->text(), u"此号码有2条客户信息"_s);
    // 41 holds the number too and was inserted first, so 40 can only come from the order by
    // companyid.
    QCOMPARE(form->MatchedCustomerId, 40);
    QCOMPARE(shown(*form, u"客户名称"_s), u"杭州家电"_s);
    // This test adds no call itself, so an id above 0 means the ring has led to a stored call that
    // the desk was given.
    QVERIFY(form->TelDetailId > 0);
    // Ends the 10 ms ticks before the desk is closed and the window destroyed.
    window->TelTM.stop();
    form->close();
}

// 客户资料 shows the 24 values; a history page loads only when shown, 来电记录 without this call.
void CallDeskTest::customerRecordAndLazyHistory()
{
    // Two calls of the same number, of which the desk is given the second. 来电记录 must then list
    // only this earlier one.
    const int earlier = addCall(sharedNumber, 1);
    const int call = addCall(sharedNumber);
    // One bill each for the two customers who share the number. Only AZ0005 may be listed, since
    // the page follows the customer shown, 40, and not everyone who matches the number.
    ClientFixture::exec(*m_server,
        u"INSERT INTO is_install (installid, billcode, billdate, billstate, customerid) VALUES "
        "(5, 'AZ0005', '2026-01-02 10:00:00', 0, 40), (6, 'AZ0006', '2026-01-02 10:00:00', 0, 41)"_s);
    const auto form = desk(sharedNumber, call);
    QCOMPARE(form->ValueListEditor1->rows()->rowCount(), 24);
    QCOMPARE(shown(*form, u"客户编号"_s), u"KH40"_s);
    QCOMPARE(shown(*form, u"联系人"_s), u"孙女士"_s);
    QCOMPARE(shown(*form, u"地址"_s), u"延安路2号"_s);
    // Counts through the page constants, so CallsPage to TasksPage must stay consecutive. Nothing
    // may be loaded before a page is shown.
    for (int page = TForm_OA_TelReg::CallsPage; page <= TForm_OA_TelReg::TasksPage; ++page)
        QCOMPARE(form->historyGrid(page)->count(), 0);
    form->PageControl1->setCurrentIndex(TForm_OA_TelReg::CallsPage);
    QCOMPARE(form->historyGrid(TForm_OA_TelReg::CallsPage)->count(), 1);
    QCOMPARE(form->historyGrid(TForm_OA_TelReg::CallsPage)->rows()->value(0, u"teldetailid"_s).toInt(), earlier);
    // Showing one page must not load its neighbour, although a bill for it is waiting in the
    // table.
    QCOMPARE(form->historyGrid(TForm_OA_TelReg::InstallsPage)->count(), 0);
    form->PageControl1->setCurrentIndex(TForm_OA_TelReg::InstallsPage);
    QCOMPARE(ClientFixture::listed(*form->historyGrid(TForm_OA_TelReg::InstallsPage), u"billcode"_s),
        QStringList { u"AZ0005"_s });
}

// No customer's phone holds the number: no values, the temporary customer with no balance is handed over, and the
// customer's pages stay empty (only 来电记录 lists the number's calls).
void CallDeskTest::unknownCallerIsHandedOverAsTemporary()
{
    addCall(unknownNumber);
    // A trap: the bill's customerid is 0, the same as MatchedCustomerId when nobody matches. A
    // page that simply queried for customer 0 would list it, while the loop below expects it
    // empty.
    ClientFixture::exec(*m_server,
        u"INSERT INTO is_install (installid, billcode, billdate, billstate, customerid) VALUES "
        "(7, 'AZ0007', '2026-01-02 10:00:00', 0, 0)"_s);
    const auto form = desk(unknownNumber, 0);
    QCOMPARE(form->SpeedButton1->text(), u"此号码有0条客户信息"_s);
    QCOMPARE(form->MatchedCustomerId, 0);
    QCOMPARE(form->ValueListEditor1->rows()->rowCount(), 24);
    // The 24 captions stay in place for an unknown caller; only their values are blank.
    for (int row = 0; row < 24; ++row)
        QCOMPARE(form->ValueListEditor1->rows()->value(row, u"value"_s).toString(), QString());
    // The desk was opened with row 0, so 来电记录 has no call of its own to leave out and lists the
    // one added above.
    for (int page = TForm_OA_TelReg::CallsPage; page <= TForm_OA_TelReg::TasksPage; ++page) {
        form->PageControl1->setCurrentIndex(page);
        QCOMPARE(form->historyGrid(page)->count(), page == TForm_OA_TelReg::CallsPage ? 1 : 0);
    }
    form->HandOverCall();
    QCOMPARE(Caller().CallerCustomerId, 0);
    QCOMPARE(Caller().CallerCustomerName, u"临时客户"_s);
    QVERIFY(Caller().CallerCustomerBalance == Money());
    // The number that called is not handed over as the customer's phone; the field stays empty.
    QCOMPARE(Caller().CallerPhone, QString());
}

// A custom monitor's number of no digits is held by every phone, and so matches nobody.
void CallDeskTest::numberWithoutDigitsMatchesNobody()
{
    // Without its signs the number is an empty text, which is contained in any phone. Unless that
    // case is caught, the count would take in the customers of initTestCase instead of 0.
    const auto form = desk(u"+ -"_s, 0);
    QCOMPARE(form->SpeedButton1->text(), u"此号码有0条客户信息"_s);
    QCOMPARE(form->MatchedCustomerId, 0);
}

// The count button's picker is asked among the number's customers; the one it picks is shown.
void CallDeskTest::pickerTakesAnotherCustomer()
{
    // Must be in place before the click, which would otherwise open the real picker and wait for a
    // user.
    setPicker(PickerKind::CallerCustomer, &stubPicker);
    pickerPicks = 41;
    const auto form = desk(sharedNumber, 0);
    QCOMPARE(form->MatchedCustomerId, 40);
    form->SpeedButton1->click();
    QCOMPARE(pickerAskedFor, sharedNumber);
    QCOMPARE(form->MatchedCustomerId, 41);
    QCOMPARE(shown(*form, u"客户名称"_s), u"西湖电器"_s);
    QCOMPARE(shown(*form, u"备注"_s), u"老客户"_s);
    // The count belongs to the number and not to the customer shown, so it is still 2 after the
    // pick.
    QCOMPARE(form->SpeedButton1->text(), u"此号码有2条客户信息"_s);
    form->HandOverCall();
    QCOMPARE(Caller().CallerCustomerId, 41);
    QCOMPARE(Caller().CallerCustomerName, u"西湖电器"_s);
    QCOMPARE(Caller().CallerContact, u"钱先生"_s);
    QCOMPARE(Caller().CallerAddress, u"西湖路1号"_s);
}

void CallDeskTest::handOverOpensTheRegistration_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("balanceBox");
    // Button, registration and balance box by object name. The balance box is Edit7 in the order
    // and Edit6 in the installation and the repair; the job registration names none, and the empty
    // string skips that check.
    QTest::newRow("转入销售订单") << u"BitBtn3"_s << u"Form_SS_Order"_s << u"Edit7"_s;
    QTest::newRow("转入安装登记") << u"BitBtn2"_s << u"Form_IS_Reg"_s << u"Edit6"_s;
    QTest::newRow("转入维修登记") << u"BitBtn1"_s << u"Form_RP_Reg"_s << u"Edit6"_s;
    QTest::newRow("转入事务登记") << u"BitBtn4"_s << u"Form_OA_Job_Reg"_s << QString();
}

// An unknown caller handed over: the desk goes down, the registration comes to the front with 临时客户 ticked and
// its customer box disabled, and no balance; the clerk holds none of the registrations' rights.
void CallDeskTest::handOverOpensTheRegistration()
{
    QFETCH(QString, button);
    QFETCH(QString, form);
    QFETCH(QString, balanceBox);
    // Opened as staff 21, the clerk, in place of the login from init.
    const std::unique_ptr<TForm_main> window = ClientFixture::openMainWindow(21);
    QVERIFY(window);
    const auto call = desk(unknownNumber, 0);
    call->findChild<QPushButton *>(button)->click();
    QVERIFY(call->isMinimized());
    QWidget *registration = window->activeForm();
    QVERIFY(registration);
    QCOMPARE(registration->objectName(), form);
    // RadioButton1 is the choice of a known customer: handOverResetsAnOpenRegistration finds it
    // ticked for customer 40.
    QVERIFY(!registration->findChild<QRadioButton *>(u"RadioButton1"_s)->isChecked());
    auto *customer = registration->findChild<QComboBox *>(u"BoxCustomer"_s);
    QVERIFY(!customer->isEnabled());
    QCOMPARE(customer->currentText(), u"临时客户"_s);
    if (!balanceBox.isEmpty())
        QCOMPARE(registration->findChild<QLineEdit *>(balanceBox)->text(), u"0"_s);
}

// The registration open with typed entries is brought forward and reset, then takes the known caller.
void CallDeskTest::handOverResetsAnOpenRegistration()
{
    const std::unique_ptr<TForm_main> window = ClientFixture::openMainWindow(20);
    QVERIFY(window);
    // Opens the repair registration by its menu command, the same form BitBtn1 hands over to.
    window->runCommand(u"N29"_s);
    QWidget *registration = window->activeForm();
    QCOMPARE(registration->objectName(), u"Form_RP_Reg"_s);
    auto *address = registration->findChild<QLineEdit *>(u"Edit11"_s);
    // Has to be gone after the hand-over, replaced by the address of customer 40.
    address->setText(u"已输入的地址"_s);
    // Taken before the hand-over. An equal count and the same pointer afterwards show that the
    // open registration was used again and no second one created.
    const qsizetype open = window->MdiArea->subWindowList().size();
    const auto call = desk(sharedNumber, 0);
    call->BitBtn1->click();
    QCOMPARE(window->MdiArea->subWindowList().size(), open);
    QCOMPARE(window->activeForm(), registration);
    QCOMPARE(address->text(), u"延安路2号"_s);
    QVERIFY(registration->findChild<QRadioButton *>(u"RadioButton1"_s)->isChecked());
    QCOMPARE(registration->findChild<QComboBox *>(u"BoxCustomer"_s)->currentText(), u"杭州家电"_s);
}

void CallDeskTest::historyEditsTestTheirRights_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("editor");
    // Builds the refusal for one row of the rights list. The message names the right that was
    // tested, so it tells dispatch and settlement apart even though both open the same editor.
    const auto text = [](const QString &row) {
        return u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->"_s + row
            + u"中添加【修改单据】权限！"_s;
    };
    QTest::newRow("installation in dispatch")
        << int(TForm_OA_TelReg::InstallsPage) << 0 << text(u"安装调度"_s) << u"Form_IS_Edit1"_s;
    QTest::newRow("installation in settlement")
        << int(TForm_OA_TelReg::InstallsPage) << 1 << text(u"安装结算"_s) << u"Form_IS_Edit1"_s;
    // Repairs reach settlement at state 2 here, installations at state 1.
    QTest::newRow("repair in dispatch") << int(TForm_OA_TelReg::RepairsPage) << 0 << text(u"维修调度"_s)
                                        << u"Form_RP_Edit1"_s;
    QTest::newRow("repair in settlement")
        << int(TForm_OA_TelReg::RepairsPage) << 2 << text(u"维修结算"_s) << u"Form_RP_Edit1"_s;
}

// 修改单据 of the history tests the right of the bill's state (1000103, 1100113, 1500103, 1600114): refused for
// the clerk with its text, else the bill's editor opens.
void CallDeskTest::historyEditsTestTheirRights()
{
    QFETCH(int, page);
    QFETCH(int, state);
    QFETCH(QString, refusal);
    QFETCH(QString, editor);
    // Holds the table with the opening of its column list, so that the text appended below
    // completes it to "is_install (installid, billcode, ...". Only the state is bound as a value.
    const QString table = page == TForm_OA_TelReg::InstallsPage ? u"is_install (installid"_s : u"rp_repair (repairid"_s;
    ClientFixture::exec(*m_server,
        u"INSERT INTO "_s + table
            + u", billcode, billdate, billstate, customerid) VALUES (8, 'GD0008', '2026-01-02 10:00:00', ?, 40)"_s,
        { state });
    const QString item = page == TForm_OA_TelReg::InstallsPage ? u"N1"_s : u"MenuItem3"_s;
    // The clerk comes first and is refused, then the administrator opens the same stored bill.
    // Each round logs in anew and builds a new desk.
    for (const int staff : { 21, 20 }) {
        QVERIFY(ClientFixture::connectAndLogIn(staff, u"pw%1"_s.arg(staff)));
        const auto form = desk(sharedNumber, 0);
        form->PageControl1->setCurrentIndex(page);
        QCOMPARE(form->historyGrid(page)->count(), 1);
        // The menu action works on the current row, so one must be chosen before it is triggered.
        form->historyGrid(page)->setCurrentRow(0);
        // Set up before the trigger, because a modal window holds up the call that opened it and
        // must be answered from inside its own event loop. A new object per round keeps messages()
        // to that round.
        ModalAnswers answers;
        QString opened;
        if (staff == 21) {
            answers.answerMessage();
        } else {
            // Notes which window came up, then closes it so that the trigger can return.
            answers.add([&opened](QWidget *window) {
                opened = window->objectName();
                window->close();
            });
        }
        form->historyGrid(page)->findChild<QAction *>(item)->trigger();
        QTRY_VERIFY(answers.allAnswered());
        if (staff == 21)
            QCOMPARE(answers.messages(), QStringList { refusal });
        else
            QCOMPARE(opened, editor);
    }
}

// 单据明细 and a double click show the bill in its viewer; 转入安装登记 hands the bill over (kind 0 from the
// installations, 1 from the repairs) to the installation registration.
void CallDeskTest::historyShowsAndTransfersBills()
{
    // The bill's contact, 周先生, differs from customer 40's 孙女士. Edit7 of the installation
    // registration thereby shows that the contact was taken from the bill and not from the
    // customer's record.
    ClientFixture::exec(*m_server,
        u"INSERT INTO rp_repair (repairid, billcode, billdate, billstate, customerid, linkman) VALUES "
        "(9, 'WX0009', '2026-01-02 10:00:00', 0, 40, '周先生')"_s);
    const std::unique_ptr<TForm_main> window = ClientFixture::openMainWindow(20);
    QVERIFY(window);
    const auto form = desk(sharedNumber, 0);
    form->PageControl1->setCurrentIndex(TForm_OA_TelReg::RepairsPage);
    ListView *repairs = form->historyGrid(TForm_OA_TelReg::RepairsPage);
    repairs->setCurrentRow(0);
    QString viewer;
    {
        // The block ends the answering before MenuItem5 below, whose registration has to stay open
        // to be checked.
        ModalAnswers answers;
        answers.add([&viewer](QWidget *window) {
            viewer = window->objectName();
            window->close();
        });
        repairs->findChild<QAction *>(u"MenuItem1"_s)->trigger();
        QTRY_VERIFY(answers.allAnswered());
    }
    QCOMPARE(viewer, u"Form_RP_Detail1"_s);
    repairs->findChild<QAction *>(u"MenuItem5"_s)->trigger();
    QCOMPARE(Transfer().TransferSourceBillId, 9);
    QCOMPARE(Transfer().TransferSourceKind, 1);
    QCOMPARE(window->activeForm()->objectName(), u"Form_IS_Reg"_s);
    QCOMPARE(window->activeForm()->findChild<QLineEdit *>(u"Edit7"_s)->text(), u"周先生"_s);
}

void CallDeskTest::handlingMarksTheCall_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("withType");
    QTest::addColumn<bool>("handledElsewhere");
    QTest::addColumn<QString>("message");
    QTest::newRow("a summary and a type") << 10 << true << false << u"处理成功！"_s;
    // 500 is the longest summary accepted and 501 the first one refused.
    QTest::newRow("500 characters, no type") << 500 << false << false << u"处理成功！"_s;
    QTest::newRow("501 characters") << 501 << false << false << u"处理摘要太长，请重新输入！"_s;
    QTest::newRow("handled elsewhere") << 10 << true << true << u"处理失败！"_s;
}

// 确认处理来电 writes the customer, contact, summary and type into the call only while it is unhandled.
void CallDeskTest::handlingMarksTheCall()
{
    QFETCH(int, length);
    QFETCH(bool, withType);
    QFETCH(bool, handledElsewhere);
    QFETCH(QString, message);
    const int call = addCall(sharedNumber);
    const auto form = desk(sharedNumber, call);
    // The types must be loaded before findText can find 报修.
    form->ComboBox2->reload();
    if (withType)
        form->ComboBox2->setCurrentIndex(form->ComboBox2->findText(u"报修"_s));
    // The apostrophe proves that the summary reaches the database unharmed by quoting. length
    // counts the prefix too: it has 7 characters, so 10 adds three x and 501 adds 494.
    const QString prefix = u"客户's 回电"_s;
    const QString summary = prefix + QString(length - prefix.size(), u'x');
    form->Memo1->setPlainText(summary);
    // Changed behind the desk's back after it was opened, so only the write itself can notice that
    // the call is no longer unhandled.
    if (handledElsewhere)
        ClientFixture::exec(*m_server, u"UPDATE oa_teldetail SET billstate = 1 WHERE teldetailid = ?"_s, { call });
    ModalAnswers answers;
    answers.answerMessage();
    form->BitBtn5->click();
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.messages(), QStringList { message });
    // Read from the server's table and not from the form, so a success message without a write
    // would be caught.
    const DataSet row = ClientFixture::stored(*m_server,
        u"SELECT billstate, customer, linkman, remark, teltypeid FROM oa_teldetail WHERE teldetailid = ?"_s, { call });
    const bool saved = message == u"处理成功！"_s;
    // Handled elsewhere leaves 1 as well, so the state alone doesn't prove a save. The empty
    // remark, customer and contact below show that the other handling was not overwritten.
    QCOMPARE(row.value(0, u"billstate"_s).toInt(), saved || handledElsewhere ? 1 : 0);
    QCOMPARE(row.value(0, u"remark"_s).toString(), saved ? summary : QString());
    QCOMPARE(row.value(0, u"customer"_s).toString(), saved ? u"杭州家电"_s : QString());
    QCOMPARE(row.value(0, u"linkman"_s).toString(), saved ? u"孙女士"_s : QString());
    // A type that was never written reads as 0 through toInt, whether the call was refused or no
    // type was chosen.
    QCOMPARE(row.value(0, u"teltypeid"_s).toInt(), saved && withType ? 7 : 0);
    // The entries are cleared only after a save. A refused summary and its type stay in the form,
    // so the clerk can shorten the text without typing it again.
    QCOMPARE(form->Memo1->toPlainText(), saved ? QString() : summary);
    QCOMPARE(form->ComboBox2->currentText(), saved || !withType ? QString() : u"报修"_s);
}

VELTRA_TEST_CLASS(CallDeskTest)
#include "tst_calldesk.moc"
