// The staff directory, the staff editor with its five lists and formulas, the formula editor, the staff pickers and
// the staff birthdays, against a real server whose today is fixed at 28 December 2026.

#include "ClientFixture.h"
#include "CommissionFormula.h"
#include "Database.h"
#include "ModalAnswers.h"
#include "PasswordHash.h"
#include "TestPaths.h"
#include "TestRegistry.h"
#include "WireAdminRequests.h"
#include "basedata/Aa_department_select1.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/ServerMethodsClient.h"
#include "core/SharedFunctions.h"
#include "kit/DateBox.h"
#include "kit/ListView.h"
#include "kit/PanelStatusBar.h"
#include "kit/TreeView.h"
#include "staff/Aa_staff.h"
#include "staff/Aa_staff_birthday.h"
#include "staff/Aa_staff_edit1.h"
#include "staff/Aa_staff_formula.h"
#include "staff/Aa_staff_select.h"
#include "staff/PermittedList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

// Drives the staff forms through their own widgets and slots as a logged-in client, then reads the
// outcome back from the server with SQL. One server process and its rows serve the whole run, and
// Qt Test runs the slots in the order declared. What a test leaves behind is therefore visible to
// later ones: tests that change the seeded rows put them back, and the picker tests look only at
// known ids. init() logs in as administrator 20 before each test and data row, and tests about
// missing rights log in again as clerk 21. Each _data slot feeds the slot of the same name.
class StaffTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void listSearches_data();
    void listSearches();
    void deleteSparesTheFirstMemberAndTheOperator();
    void passwordResetForAdministratorsOnly();
    void refusalsNameTheMissingRight_data();
    void refusalsNameTheMissingRight();
    void newMemberSavedWithItsListsInOneRequest();
    void duplicateCodeWritesNothing();
    void editedMemberKeepsWhatWasNotTouched();
    void rightsGroupsGivenByAdministratorsOnly();
    void formulasCheckedAsTheServerReadsThem_data();
    void formulasCheckedAsTheServerReadsThem();
    void pickersListTheirRole_data();
    void pickersListTheirRole();
    void salesmanPickerGivesIdAndName();
    void checkListPickersTakeTheSelectedRow_data();
    void checkListPickersTakeTheSelectedRow();
    void escapeLeavesThePickerUnchosen();
    void editorPickersSkipListedRows();
    void birthdayWindow_data();
    void birthdayWindow();
    void birthdaysAcrossTheYearEnd();
    void screenshot();

private:
    DataSet stored(const QString &sql, const QVariantList &bindings = {}) const;
    void exec(const QString &sql, const QVariantList &bindings = {}) const;
    // Static, as it needs only the list; the codes come in the order shown, so comparing them also
    // checks the sort.
    static QStringList codes(const ListView *list);
    // The staff directory, shown, with the row of a code selected (when given).
    std::unique_ptr<TForm_AA_Staff> directory(const QString &code = {}) const;
    // Mode 0 opens the editor for a new member, mode 1 for the row selected in the list.
    static std::unique_ptr<TForm_AA_Staff_Edit1> editorOn(TForm_AA_Staff &list, int mode);

    // Declared before the server and so destroyed after it: the clock file outlives the process
    // object that was started with its path.
    QTemporaryDir m_clockDir;
    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

void StaffTest::initTestCase()
{
    // The server's today for every date condition.
    QFile clock(m_clockDir.filePath(u"today"_s));
    // The write is checked as well as the open, and the file is closed before the server starts,
    // so that the date is on disk by then.
    QVERIFY(clock.open(QIODevice::WriteOnly) && clock.write("2026-12-28 09:00:00") > 0);
    clock.close();
    // The path has to be in the environment before the server starts, because a child process gets
    // its environment at its start. It is removed straight afterwards so that nothing started
    // later from this test inherits the fixed date.
    qputenv("VELTRA_TEST_CLOCK", clock.fileName().toLocal8Bit());
    VELTRA_START_SERVER(m_server, TestPaths::testBinary(QStringLiteral("server/veltrahub-testhooks")));
    qunsetenv("VELTRA_TEST_CLOCK");
    // Later tests rely on these two: 20 is 张三 with code T20 and password pw20, 21 is 李四 with code
    // T21 and password pw21.
    ClientFixture::addAdministratorAndClerk(*m_server, 20, 21);
    exec(u"INSERT INTO aa_department (departmentid, name, namecode, useflag) VALUES (31, '维修部', 'wxb', 0), "
         "(32, '销售部', 'xsb', 0)"_s);
    // Each member stands for a case. 40 is salesman and technician, 41 delivers, 42 is salesman
    // and delivers but has left (useflag 1), 43 has no department and no role. Against 28 December
    // with seven days ahead, 43 has his birthday today and 40 on 2 January, both inside; 41 on 8
    // January is outside; 42 on 30 December would be inside had he not left.
    exec(u"INSERT INTO aa_staff (staffid, tablecode, name, namecode, departmentid, phone, birthday, salesman, "
         "technician, express, useflag, loginflag) VALUES "
         "(40, 'Y040', '王五', 'ww', 31, '13800001111', '1990-01-02', 1, 1, 0, 0, 0), "
         "(41, 'Y041', '赵六', 'zl', 32, '0731-222', '1985-01-08', 0, 0, 1, 0, 0), "
         "(42, 'Y042', '钱七', 'qq', 32, NULL, '1980-12-30', 1, 0, 1, 1, 0), "
         "(43, 'Y043', '周九', 'zj', NULL, NULL, '2000-12-28', 0, 0, 0, 0, 0)"_s);
    // Store 52 has typeflag1 set, which editorPickersSkipListedRows expects to see as 废品 in red.
    exec(u"INSERT INTO aa_store (storeid, name, typeflag1, typeflag2, useflag) VALUES (51, '总库', 0, 0, 0), "
         "(52, '废品库', 1, 0, 0)"_s);
    exec(u"INSERT INTO aa_brand (brandid, name, useflag) VALUES (61, '海尔', 0)"_s);
    exec(
        u"INSERT INTO xt_authority (authorityid, name, namecode, useflag, sysflag) VALUES (2, '业务组', 'ywz', 0, 0)"_s);
    // Seven days from 28 December end on 4 January, so the window crosses the year end;
    // birthdaysAcrossTheYearEnd counts on this setting.
    exec(u"UPDATE xt_accountset SET cfgvalues = '7' WHERE cfgkey = 'birthdayahead'"_s);
    // The clerk keeps the staff directory but is no administrator.
    exec(u"INSERT INTO xt_authority (authorityid, name, namecode, useflag, sysflag) VALUES (3, '人事', 'rs', 0, 0)"_s);
    exec(u"INSERT INTO xt_authoritydetail (authoritydetailid, authorityid, tablecode) VALUES (9301, 3, '0100402'), "
         "(9302, 3, '0100403'), (9303, 3, '0100404')"_s);
    // Puts the clerk in group 3, whose three codes cover opening, adding and changing members;
    // deleting and exporting stay refused.
    exec(u"INSERT INTO aa_staffauthority (staffauthorityid, staffid, authorityid) VALUES (9321, 21, 3)"_s);
}

// Runs before every data row too, so a test that logged in as the clerk does not pass that session
// on to the next one.
void StaffTest::init()
{
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(20, u"pw20"_s));
}

void StaffTest::cleanupTestCase()
{
    m_server.reset();
}

DataSet StaffTest::stored(const QString &sql, const QVariantList &bindings) const
{
    return ClientFixture::stored(*m_server, sql, bindings);
}

void StaffTest::exec(const QString &sql, const QVariantList &bindings) const
{
    ClientFixture::exec(*m_server, sql, bindings);
}

// View rows are mapped to data set rows through sourceRow(), since the two can differ. The index
// of a code in the result is a view row and can go straight to setCurrentRow().
QStringList StaffTest::codes(const ListView *list)
{
    QStringList found;
    for (int row = 0; row < list->count(); ++row)
        found.append(list->rows()->value(list->sourceRow(row), u"tablecode"_s).toString());
    return found;
}

std::unique_ptr<TForm_AA_Staff> StaffTest::directory(const QString &code) const
{
    auto list = std::make_unique<TForm_AA_Staff>();
    list->show();
    // Looked up after show(), when the list has its rows. A code that is not listed gives -1 and
    // leaves the current row as the form set it, without failing the test.
    const int row = codes(list->ListView1).indexOf(code);
    if (row >= 0)
        list->ListView1->setCurrentRow(row);
    return list;
}

// The editor keeps a pointer to the directory's ListView1, so it must not outlive the directory:
// callers declare it after the list, and it is destroyed first. Mode and owner list are set before
// show() so that they are in place when the form opens.
std::unique_ptr<TForm_AA_Staff_Edit1> StaffTest::editorOn(TForm_AA_Staff &list, int mode)
{
    auto editor = std::make_unique<TForm_AA_Staff_Edit1>(&list);
    editor->EditMode = mode;
    editor->OwnerList = list.ListView1;
    editor->show();
    return editor;
}

void StaffTest::listSearches_data()
{
    // 0 means that no department is selected in the tree; other values are department ids.
    QTest::addColumn<int>("department");
    // Index in ComboBox1 of the field to search.
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("listed");

    // Y042 has left and is still expected: the directory search does not filter on useflag.
    QTest::newRow("code") << 0 << 0 << u"Y04"_s << QStringList { u"Y040"_s, u"Y041"_s, u"Y042"_s, u"Y043"_s };
    QTest::newRow("spell code through the name field") << 0 << 1 << u"zl"_s << QStringList { u"Y041"_s };
    QTest::newRow("phone") << 0 << 2 << u"0731"_s << QStringList { u"Y041"_s };
    QTest::newRow("code within a department") << 32 << 0 << u"Y04"_s << QStringList { u"Y041"_s, u"Y042"_s };
    // With an empty text only the department counts, whichever field is chosen; 31 holds Y040
    // alone.
    QTest::newRow("no text: the whole department") << 31 << 5 << QString() << QStringList { u"Y040"_s };
    // The quote must reach the search as plain text. The list is full beforehand, so a search that
    // left the old rows standing would fail this row.
    QTest::newRow("quote in the text") << 0 << 1 << u"O'Neil"_s << QStringList();
}

void StaffTest::listSearches()
{
    QFETCH(int, department);
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QStringList, listed);
    auto list = directory();
    QVERIFY(codes(list->ListView1).contains(u"Y042"_s)); // every member, those who left too
    if (department != 0) {
        QVERIFY(list->TreeView1->selectKey(department));
        list->TreeView1Click();
    }
    list->ComboBox1->setCurrentIndex(field);
    list->Edit1->setText(text);
    list->SpeedButton3Click();
    QCOMPARE(codes(list->ListView1), listed);
}

// The first member and the logged-in operator are passed over without any dialog, while an
// ordinary member is deleted after one confirmation. The victim is inserted here, so no seeded
// member is lost.
void StaffTest::deleteSparesTheFirstMemberAndTheOperator()
{
    exec(u"INSERT INTO aa_staff (staffid, tablecode, name, useflag) VALUES (44, 'Y044', '待删', 0)"_s);
    auto list = directory();
    for (const QString &code : { u"0001"_s, u"T20"_s }) {
        // The row is looked up anew on each pass, as a delete that did go through would shift the
        // rows below it.
        list->ListView1->setCurrentRow(codes(list->ListView1).indexOf(code));
        // No answer is queued, so any box that opened would show up in unexpected() or messages();
        // both must stay empty.
        ModalAnswers none;
        list->SpBtDeleteClick();
        QVERIFY2(none.unexpected().isEmpty() && none.messages().isEmpty(), qPrintable(code));
        QVERIFY(codes(list->ListView1).contains(code));
    }
    // Looked up again after the two attempts above, rather than relying on an earlier row number.
    list->ListView1->setCurrentRow(codes(list->ListView1).indexOf(u"Y044"_s));
    ModalAnswers answers;
    answers.answerMessage(QMessageBox::Yes);
    list->SpBtDeleteClick();
    QVERIFY(answers.allAnswered());
    QVERIFY(!codes(list->ListView1).contains(u"Y044"_s));
    QCOMPARE(stored(u"SELECT count(*) FROM aa_staff WHERE staffid = 44"_s).value(0, 0).toInt(), 0);
}

void StaffTest::passwordResetForAdministratorsOnly()
{
    // A clerk is refused by the form and, asking the server himself, by the server.
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(21, u"pw21"_s));
    {
        // The block ends the life of the form and of the queued answers before the server is asked
        // directly.
        auto list = directory(u"T20"_s);
        ModalAnswers answers;
        answers.answerMessage();
        list->N11Click();
        QCOMPARE(answers.messages(), QStringList { AdministratorOnlyText() });
    }
    bool refused = true;
    try {
        // Goes round the form, whose own check would otherwise hide whether the server refuses
        // too. A message in the reply and an exception both count as refusal; an empty message
        // means that the reset was accepted.
        refused = !Session().ServerProxy->XT_LoginPWD({ 1, QString(), QString(), 21, 20, u"张三"_s }).message.isEmpty();
    } catch (const std::exception &) {
        refused = true; // refused by the method frame
    }
    QVERIFY(refused);
    // The administrator's password must still be there, whichever way the refusal was reported.
    QVERIFY(!stored(u"SELECT loginpwd FROM aa_staff WHERE staffid = 20"_s).value(0, 0).isNull());

    // The administrator empties it; the operation log names the member.
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(20, u"pw20"_s));
    auto list = directory(u"T21"_s);
    ModalAnswers answers;
    // Two boxes are expected in this order: the question, answered with Yes, then the report of
    // success.
    answers.answerMessage(QMessageBox::Yes);
    answers.answerMessage();
    list->N11Click();
    QCOMPARE(answers.messages().last(), u"重置密码成功！"_s);
    QCOMPARE(
        stored(u"SELECT count(*) FROM xt_log WHERE opcontent = '【李四】登陆密码置为空'"_s).value(0, 0).toInt(), 1);
    // Read before the next statement overwrites it. The clerk's password is restored ahead of the
    // final check, because a failing QVERIFY returns at once and later tests still log in as 21
    // with pw21.
    const QString password = stored(u"SELECT loginpwd FROM aa_staff WHERE staffid = 21"_s).value(0, 0).toString();
    exec(u"UPDATE aa_staff SET loginpwd = ? WHERE staffid = 21"_s, { PasswordHash::hash(u"pw21"_s) });
    QVERIFY(PasswordHash::verify(QString(), password)); // the empty password opens it
}

void StaffTest::refusalsNameTheMissingRight_data()
{
    QTest::addColumn<int>("action"); // 0 删除, 1 导出Excel, 2 发送短信
    QTest::addColumn<QString>("refusal");

    QTest::newRow("delete") << 0 << ClientFixture::refusal(u"员工目录"_s, u"删除"_s);
    QTest::newRow("export") << 1 << ClientFixture::refusal(u"员工目录"_s, u"导出"_s);
    // Sending a short message is expected to be refused under the export right, with the same text
    // as the export itself.
    QTest::newRow("short message") << 2 << ClientFixture::refusal(u"员工目录"_s, u"导出"_s);
}

void StaffTest::refusalsNameTheMissingRight()
{
    QFETCH(int, action);
    QFETCH(QString, refusal);
    // The clerk may open, add and change members, nothing more.
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(21, u"pw21"_s));
    auto list = directory(u"Y040"_s);
    ModalAnswers answers;
    answers.answerMessage();
    if (action == 0)
        list->SpBtDeleteClick();
    else if (action == 1)
        list->exportAction->trigger();
    else
        list->N13Click();
    // Keeps the event loop running while it waits, so a message box that opens only after the slot
    // has returned is still counted.
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.messages(), QStringList { refusal });
    QVERIFY(answers.unexpected().isEmpty());
    // Matters most for the delete: a refused action must leave the member in the list.
    QVERIFY(codes(list->ListView1).contains(u"Y040"_s));
}

void StaffTest::newMemberSavedWithItsListsInOneRequest()
{
    auto list = directory();
    auto editor = editorOn(*list, 0);
    // The editor is already shown by now, so the department takes effect only through the
    // LoadRecord(0) that follows.
    editor->DefaultDepartmentId = 31;
    editor->LoadRecord(0);
    QCOMPARE(editor->choice(u"departmentid"_s)->currentData().toInt(), 31);
    // A new record starts with 本科 chosen; the save is expected to write it although nobody touched
    // the box.
    QCOMPARE(editor->ComboBox1->currentText(), u"本科"_s);
    editor->edit(u"name"_s)->setText(u"孙八"_s);
    // Rows added to these lists wait in the form until the member is saved. Each carries the key
    // to store and, in its by_ field, the text to show.
    editor->ClientDataSet1->add({ { { u"authorityid"_s, 1 }, { u"by_authority"_s, u"系统管理员"_s } },
        { { u"authorityid"_s, 2 }, { u"by_authority"_s, u"业务组"_s } } });
    editor->ClientDataSet2->add({ { { u"storeid"_s, 51 }, { u"by_store"_s, u"总库"_s } } });
    editor->ClientDataSet5->add({ { { u"brandid"_s, 61 }, { u"by_brand"_s, u"海尔"_s } } });
    editor->ClientDataSet3->add({ { { u"pricename"_s, u"参考售价"_s } } });
    // Marks the first store as the default one; the check below expects defaultflag 1 for store
    // 51.
    editor->ClientDataSet2->toggleDefault(0);
    editor->BitBtn1->click();

    // Found by name, because the id and the code are given during the save and are not known here.
    const DataSet saved
        = stored(u"SELECT staffid, tablecode, departmentid, education FROM aa_staff WHERE name = '孙八'"_s);
    QCOMPARE(saved.rowCount(), 1);
    const int id = saved.value(0, u"staffid"_s).toInt();
    QVERIFY2(saved.value(0, u"tablecode"_s).toString().startsWith(u"YG"_s), "numbered as staff");
    QCOMPARE(saved.value(0, u"departmentid"_s).toInt(), 31);
    QCOMPARE(saved.value(0, u"education"_s).toString(), u"本科"_s);
    QCOMPARE(stored(u"SELECT count(*) FROM aa_staffauthority WHERE staffid = ?"_s, { id }).value(0, 0).toInt(), 2);
    QCOMPARE(stored(u"SELECT defaultflag FROM aa_staffstore WHERE staffid = ? AND storeid = 51"_s, { id })
                 .value(0, 0)
                 .toInt(),
        1);
    QCOMPARE(stored(u"SELECT count(*) FROM aa_staffbrand WHERE staffid = ?"_s, { id }).value(0, 0).toInt(), 1);
    QCOMPARE(stored(u"SELECT pricename FROM aa_staffprice WHERE staffid = ?"_s, { id }).value(0, 0).toString(),
        u"参考售价"_s);
    // The new row is the list's current row; the next new record starts without the department.
    QCOMPARE(list->selectedStaffId(), id);
    // After a successful save the editor stays open on an empty new record, with fields and lists
    // cleared.
    QCOMPARE(editor->edit(u"name"_s)->text(), QString());
    QCOMPARE(editor->choice(u"departmentid"_s)->currentData().toInt(), 0);
    QCOMPARE(editor->ClientDataSet1->grid->count(), 0);
}

// The member and his list rows are saved together or not at all: a code already taken by 王五 must
// stop the store row too. Counts from before and after the attempt prove it without depending on
// what earlier tests left.
void StaffTest::duplicateCodeWritesNothing()
{
    const int members = stored(u"SELECT count(*) FROM aa_staff"_s).value(0, 0).toInt();
    const int stores = stored(u"SELECT count(*) FROM aa_staffstore"_s).value(0, 0).toInt();
    auto list = directory();
    auto editor = editorOn(*list, 0);
    // With the box unticked the typed Y040 is what gets saved; the test of a new member leaves it
    // alone and gets a code starting with YG.
    editor->codeBox()->setChecked(false);
    editor->edit(u"name"_s)->setText(u"重复"_s);
    editor->edit(u"tablecode"_s)->setText(u"Y040"_s);
    editor->ClientDataSet2->add({ { { u"storeid"_s, 52 }, { u"by_store"_s, u"废品库"_s } } });
    ModalAnswers answers;
    answers.answerMessage();
    // Called directly instead of through BitBtn1 to get the result of the save.
    QVERIFY(!editor->SaveRecord(0));
    QVERIFY(answers.allAnswered());
    QVERIFY2(answers.messages().value(0).contains(u"编号"_s), qPrintable(answers.messages().value(0)));
    QCOMPARE(stored(u"SELECT count(*) FROM aa_staff"_s).value(0, 0).toInt(), members);
    QCOMPARE(stored(u"SELECT count(*) FROM aa_staffstore"_s).value(0, 0).toInt(), stores);
    // The form keeps what was typed and the pending row.
    QCOMPARE(editor->edit(u"name"_s)->text(), u"重复"_s);
    QCOMPARE(editor->ClientDataSet2->grid->count(), 1);
    // The row still counts as unsaved, so a second attempt with another code can send it.
    QVERIFY(editor->ClientDataSet2->hasChanges());
}

void StaffTest::editedMemberKeepsWhatWasNotTouched()
{
    exec(u"UPDATE aa_department SET useflag = 1 WHERE departmentid = 32"_s); // 赵六's department stopped since
    auto list = directory(u"Y041"_s);
    auto editor = editorOn(*list, 1);
    // The box cannot show the stopped department and stands at 0. That 0 must not be written over
    // the stored 32, which is checked after the save.
    QCOMPARE(editor->choice(u"departmentid"_s)->currentData().toInt(), 0);
    QVERIFY(editor->CanLeaveRecord()); // nothing changed: no question
    QVERIFY(editor->SpeedButton34->isEnabled());
    // Backspace in 出生日期 clears it; the save writes null and leaves the department as it was.
    auto *birthday = qobject_cast<DateBox *>(editor->box(u"birthday"_s));
    birthday->setFocus();
    // Sent as a real key press to the focused box, so that the box's own key handling is tested.
    QTest::keyClick(birthday, Qt::Key_Backspace);
    QVERIFY(!birthday->hasDate());
    QVERIFY(editor->SaveRecord(1));
    const DataSet saved = stored(u"SELECT birthday, departmentid FROM aa_staff WHERE staffid = 41"_s);
    QVERIFY(saved.value(0, u"birthday"_s).isNull());
    QCOMPARE(saved.value(0, u"departmentid"_s).toInt(), 32);
    // Department and birthday are put back for the tests that follow;
    // checkListPickersTakeTheSelectedRow, for one, needs 销售部 in the picker.
    exec(u"UPDATE aa_department SET useflag = 0 WHERE departmentid = 32"_s);
    exec(u"UPDATE aa_staff SET birthday = '1985-01-08' WHERE staffid = 41"_s);

    // The first member's rights groups are not edited here.
    list->ListView1->setCurrentRow(codes(list->ListView1).indexOf(u"0001"_s));
    // Loads the newly selected row into the same open editor, so the buttons have to be switched
    // off for this record and not just once when the form opens.
    editor->LoadRecord(1);
    QVERIFY(!editor->SpeedButton34->isEnabled());
    QVERIFY(!editor->SpeedButton36->isEnabled());
    // On leaving the first member the button must come back: the lock belongs to the loaded
    // record, not to the form.
    editor->SpeedButton2->click();
    QVERIFY(editor->SpeedButton34->isEnabled());
}

// The clerk may add members but not give rights groups. A pending group refuses the save as a
// whole, so no member row appears; with the group taken out, the same typed record goes through.
void StaffTest::rightsGroupsGivenByAdministratorsOnly()
{
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(21, u"pw21"_s));
    auto list = directory();
    auto editor = editorOn(*list, 0);
    editor->edit(u"name"_s)->setText(u"越权"_s);
    editor->ClientDataSet1->add({ { { u"authorityid"_s, 1 }, { u"by_authority"_s, u"系统管理员"_s } } });
    ModalAnswers answers;
    answers.answerMessage();
    QVERIFY(!editor->SaveRecord(0));
    QCOMPARE(stored(u"SELECT count(*) FROM aa_staff WHERE name = '越权'"_s).value(0, 0).toInt(), 0);
    // Without a group the same member is saved.
    editor->ClientDataSet1->grid->rows()->deleteLoggedRow(0);
    QVERIFY(editor->SaveRecord(0));
    QCOMPARE(stored(u"SELECT count(*) FROM aa_staff WHERE name = '越权'"_s).value(0, 0).toInt(), 1);
}

// Each row gives one formula to two readers, the dialog and CommissionFormula, and holds the
// expected verdict of both. They differ on purpose in places, such as blanks, brackets and
// unchanged text.
void StaffTest::formulasCheckedAsTheServerReadsThem_data()
{
    QTest::addColumn<QString>("opening");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal"); // the dialog's; empty: accepted
    QTest::addColumn<QString>("server"); // the value the server computes, or its message

    // With the values set in the test this is 1 * 1 * 1000 * 0.05 = 50.
    const QString example = u"<制单人>*<保外单>*<业务总额>*0.05"_s;
    // 249 times two characters make 498, and the closing 11 makes 500. The value is 249 ones plus
    // 11, which is 260.
    const QString five = u"1+"_s.repeated(249) + u"11"_s; // 500 characters
    QTest::newRow("the example") << QString() << example << QString() << u"50.0000"_s;
    QTest::newRow("blanks around are trimmed") << QString() << u"  2*<业务总额>\n"_s << QString() << u"2000.0000"_s;
    // The dialog refuses a blank inside the formula, while the parser skips it and computes 1 *
    // 0.05 = 0.05.
    QTest::newRow("a blank is an illegal operator")
        << QString() << u"<制单人> *0.05"_s << u"您输入的提成公式含有非法运算符【 】，请重新输入！"_s << u"0.0500"_s;
    // The dialog can only point at the < it could not match to an item; the parser names the whole
    // unknown item.
    QTest::newRow("a misspelt item fails at its <")
        << QString() << u"<业务>*2"_s << u"您输入的提成公式含有非法运算符【<】，请重新输入！"_s
        << u"提成公式含有未知的项目【<业务>】！"_s;
    // In a QString this character takes two code units, so both messages must quote the pair and
    // not half of it.
    QTest::newRow("outside the basic plane")
        << QString() << u"1+😀"_s << u"您输入的提成公式含有非法字符【😀】，请重新输入！"_s
        << u"提成公式含有非法字符【😀】！"_s;
    // The dialog accepts the unpaired brackets; only the parser reports that a closing one is
    // missing.
    QTest::newRow("brackets need not pair in the dialog")
        << QString() << u"((2"_s << QString() << u"提成公式的括号不配对，缺少【)】！"_s;
    // The item is known but has no value among those given, so it counts as 0 and the product is
    // 0.
    QTest::newRow("a disabled item typed by hand") << QString() << u"<配送员>*2"_s << QString() << u"0.0000"_s;
    // The dialog takes text that equals the opening one without checking it, even though the
    // parser refuses it.
    QTest::newRow("unchanged: not checked again")
        << u"<业务>"_s << u"<业务>"_s << QString() << u"提成公式含有未知的项目【<业务>】！"_s;
    QTest::newRow("500 characters") << QString() << five << QString() << u"260.0000"_s;
    QTest::newRow("501 characters") << QString() << five + u"1"_s << u"提成公式内容太长，请重新输入！"_s
                                    << u"提成公式内容太长，请重新输入！"_s;
}

void StaffTest::formulasCheckedAsTheServerReadsThem()
{
    QFETCH(QString, opening);
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    QFETCH(QString, server);
    TForm_AA_Staff_Formula dialog;
    dialog.FormulaKind = 0;
    // Set before show(), so this is the text the dialog opens with and later compares the typed
    // one against.
    dialog.RichEdit1->setPlainText(opening);
    dialog.show();
    QVERIFY(!dialog.TokenButtons.at(4)->isEnabled()); // 配送员 is no repair role
    dialog.RichEdit1->setPlainText(typed);
    ModalAnswers answers;
    // An answer is queued only when a refusal is expected; a box in the other cases would appear
    // in messages(), which must then be empty.
    if (!refusal.isEmpty())
        answers.answerMessage();
    dialog.BitBtn1Click();
    QCOMPARE(answers.messages(), refusal.isEmpty() ? QStringList() : QStringList { refusal });
    QCOMPARE(dialog.Confirmed, refusal.isEmpty() ? 1 : 0);

    QString error;
    // Parsed from the raw typed text whatever the dialog decided, blanks and line end included.
    const std::optional<CommissionFormula> formula = CommissionFormula::parse(typed, &error);
    // A unit is a ten-thousandth: 10000 units are 1 and 10000000 are 1000.
    const QHash<QString, Money> items { { u"制单人"_s, Money::fromUnits(10000) },
        { u"保外单"_s, Money::fromUnits(10000) }, { u"业务总额"_s, Money::fromUnits(10000000) } };
    const std::optional<Money> value = formula ? formula->evaluate(items, &error) : std::nullopt;
    // Shows the value when there is one, otherwise the error, which either the parse or the
    // evaluation has filled in.
    QCOMPARE(value ? value->toString(4) : error, server);
}

void StaffTest::pickersListTheirRole_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QStringList>("caption");
    QTest::addColumn<QList<int>>("listed"); // of the fixture's members

    // 42 delivers as well but has left, so only 41 remains.
    QTest::newRow("delivery staff") << 0 << QStringList { u"选择配送员"_s } << QList<int> { 41 };
    QTest::newRow("technicians") << 1 << QStringList { u"选择技术员"_s } << QList<int> { 40 };
    QTest::newRow("all staff in service") << 2 << QStringList { u"选择员工"_s } << QList<int> { 20, 21, 40, 41, 43 };
    // 20 is logged in and left out; 40 to 43 have loginflag 0.
    QTest::newRow("operators but the one logged in") << 3 << QStringList { u"选择操作员"_s } << QList<int> { 21 };
}

void StaffTest::pickersListTheirRole()
{
    QFETCH(int, role);
    QFETCH(QStringList, caption);
    QFETCH(QList<int>, listed);
    TForm_AA_Staff_Select2 picker;
    picker.StaffRole = role;
    picker.show();
    QCOMPARE(picker.windowTitle(), caption.value(0));
    // Only these ids are compared. Members saved by earlier tests, such as 孙八, stay in the table
    // and would otherwise upset the expected lists.
    const QList<int> fixture { 20, 21, 40, 41, 42, 43 };
    const auto members = [&picker, &fixture] {
        QList<int> ids;
        for (int row = 0; row < picker.ListView1->count(); ++row) {
            if (const int id = picker.staffAt(row).id; fixture.contains(id))
                ids.append(id);
        }
        // Sorted so that the check is about who is listed, not in which order.
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    QCOMPARE(members(), listed);
    // The root of the tree and a keyword keep the role.
    QVERIFY(picker.TreeView1->selectKey(TreeModel::rootKey));
    picker.TreeView1Click();
    QCOMPARE(members(), listed);
    picker.SpeedButton3Click();
    QCOMPARE(members(), listed);
    // 确定 on a list with rows chooses, ticked or not; the caller takes the ticked rows.
    picker.ListView1->setTicked(0, true);
    picker.ToolButton1->click();
    QCOMPARE(picker.Chosen, 1);
    QCOMPARE(picker.ticked().size(), 1);
}

void StaffTest::checkListPickersTakeTheSelectedRow_data()
{
    QTest::addColumn<bool>("technicians"); // 批量派工's 选择技术员, else the department picker
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<QString>("taken");
    QTest::newRow("选择技术员: 确定 on the selected row") << true << false << u"王五"_s;
    QTest::newRow("选择技术员: a double click") << true << true << u"王五"_s;
    QTest::newRow("departments: 确定 on the selected row") << false << false << u"销售部"_s;
    QTest::newRow("departments: a double click") << false << true << u"销售部"_s;
}

// With nothing ticked, 确定 takes the selected row and so does a double click on it, in every check-list picker.
void StaffTest::checkListPickersTakeTheSelectedRow()
{
    QFETCH(bool, technicians);
    QFETCH(bool, doubleClick);
    QFETCH(QString, taken);
    TForm_AA_Staff_Select2 staffPicker;
    staffPicker.StaffRole = 1;
    TForm_AA_Department_Select1 departmentPicker;
    // The two pickers are of different types, so one is cast to QDialog for the conditional to
    // have a common type.
    QDialog *picker = technicians ? static_cast<QDialog *>(&staffPicker) : &departmentPicker;
    ListView *list = technicians ? staffPicker.ListView1 : departmentPicker.ListView1;
    picker->show();
    // The window must be on screen before visualRect() is asked where to click.
    QVERIFY(QTest::qWaitForWindowExposed(picker));
    const int row = list->rowOf(technicians ? 1 : 0, taken); // the staff's name follows the code
    QVERIFY(row >= 0);
    list->setCurrentRow(row);
    if (doubleClick) {
        const QPoint at = list->visualRect(list->model()->index(row, 1)).center();
        // Sent to the viewport, since the rectangle from visualRect() is in its coordinates.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    } else {
        (technicians ? staffPicker.ToolButton1 : departmentPicker.ToolButton1)->click();
    }
    QTRY_VERIFY(!picker->isVisible());
    QCOMPARE(picker->result(), int(QDialog::Accepted));
    if (technicians) {
        QCOMPARE(staffPicker.Chosen, 1);
        // Nothing was ticked by the test, yet ticked() must return the selected row, so callers
        // can read the choice in one way.
        const QList<PickedStaff> chosen = staffPicker.ticked();
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.first().name, taken);
    } else {
        QCOMPARE(departmentPicker.Chosen, 1);
        QCOMPARE(departmentPicker.tickedKeys(), QList<int> { 32 });
    }
}

void StaffTest::salesmanPickerGivesIdAndName()
{
    TForm_AA_Staff_Select1 picker;
    picker.show();
    QCOMPARE(picker.ListView1->count(), 1); // 王五; 钱七 left
    // The only salesman of department 32 is 钱七, who has left, so the list runs empty.
    QVERIFY(picker.TreeView1->selectKey(32));
    picker.TreeView1Click();
    QCOMPARE(picker.ListView1->count(), 0);
    QVERIFY(picker.TreeView1->selectKey(31));
    picker.TreeView1Click();
    picker.ListView1->setCurrentRow(0);
    picker.ToolButton1Click();
    QCOMPARE(picker.Chosen, 1);
    QCOMPARE(picker.StaffId, 40);
    QCOMPARE(picker.StaffName, u"王五"_s);
}

void StaffTest::escapeLeavesThePickerUnchosen()
{
    TForm_AA_Staff_Select1 picker;
    picker.show();
    QVERIFY(QTest::qWaitForWindowActive(&picker));
    // A row is selected so that the test shows that Escape drops the selection instead of taking
    // it.
    picker.ListView1->setCurrentRow(0);
    // The key goes to the input box Edit3, from where it must still close the dialog.
    QTest::keyClick(picker.Edit3, Qt::Key_Escape);
    QVERIFY(!picker.isVisible());
    QCOMPARE(picker.result(), int(QDialog::Rejected));
    QCOMPARE(picker.Chosen, 0);
    QCOMPARE(picker.StaffId, 0);
}

void StaffTest::editorPickersSkipListedRows()
{
    auto list = directory();
    auto editor = editorOn(*list, 0);
    editor->ClientDataSet2->add({ { { u"storeid"_s, 51 }, { u"by_store"_s, u"总库"_s } } });
    ModalAnswers answers;
    // The click on chooseButton below returns only when the picker has closed, so the picker is
    // worked from this callback while it is open. A failing QVERIFY in here leaves only the
    // callback, not the test.
    answers.add([](QWidget *window) {
        auto *picker = qobject_cast<QDialog *>(window);
        QVERIFY(picker && picker->objectName() == u"Form_AA_Store_Select1"_s);
        auto *rows = picker->findChild<ListView *>(u"ListView1"_s);
        // Ticks every store, including 51, which the editor already lists and must not get twice.
        for (int row = 0; row < rows->count(); ++row)
            rows->setTicked(row, true);
        picker->findChild<QToolButton *>(u"ToolButton1"_s)->click();
    });
    editor->ClientDataSet2->chooseButton->click();
    QVERIFY(answers.allAnswered());
    // Two stores ticked, one of them listed: one row added, without the default flag; the waste store in red.
    QCOMPARE(editor->ClientDataSet2->grid->count(), 2);
    const DataSetModel *rows = editor->ClientDataSet2->grid->rows();
    QCOMPARE(rows->value(1, u"by_typeflag1"_s).toString(), u"废品"_s);
    QCOMPARE(rows->value(1, u"defaultflag"_s).toInt(), 0);
    // Row 1 is the newly added store 52; row 0 is the one put in by the test.
    QCOMPARE(
        editor->ClientDataSet2->grid->model()->index(1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
}

// Both ends of the window count: with 7 days it runs from 28 December to 4 January, and with 0
// days it is today alone.
void StaffTest::birthdayWindow_data()
{
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("birthday"); // empty: none
    QTest::addColumn<int>("left");
    QTest::addColumn<bool>("listed");

    // Today is 28 December 2026.
    QTest::newRow("today, no days ahead") << 0 << u"2000-12-28"_s << 0 << true;
    QTest::newRow("tomorrow, no days ahead") << 0 << u"2000-12-29"_s << 0 << false;
    QTest::newRow("yesterday") << 7 << u"1980-12-27"_s << 0 << false;
    QTest::newRow("2 January across the year end") << 7 << u"1990-01-02"_s << 0 << true;
    QTest::newRow("the window's last day") << 7 << u"1985-01-04"_s << 0 << true;
    QTest::newRow("a day past the window") << 7 << u"1985-01-05"_s << 0 << false;
    QTest::newRow("left the company") << 7 << u"1990-12-30"_s << 1 << false;
    QTest::newRow("no birthday") << 7 << QString() << 0 << false;
}

void StaffTest::birthdayWindow()
{
    QFETCH(int, days);
    QFETCH(QString, birthday);
    QFETCH(int, left);
    QFETCH(bool, listed);
    // Clears a member 48 that an interrupted earlier row may have left, so the insert cannot meet
    // an existing id.
    exec(u"DELETE FROM aa_staff WHERE staffid = 48"_s);
    exec(u"INSERT INTO aa_staff (staffid, tablecode, name, birthday, useflag) VALUES (48, 'Y048', '寿星', ?, ?)"_s,
        { birthday.isEmpty() ? QVariant() : QVariant(birthday), left });
    // Asks through the client's own query call with the condition the reminder builds. The view
    // needs the alias a for the added term, which narrows the result to member 48.
    const std::optional<DataSet> rows = QueryTable(0, u"v_aa_stafflist a"_s, u"staffid"_s, u"staffid asc"_s, 1,
        BirthdayReminder::birthdayCondition(days) + u" and a.staffid=48"_s);
    // Deleted before the checks, because a failing check returns at once and the leftover member
    // could then appear in birthdaysAcrossTheYearEnd.
    exec(u"DELETE FROM aa_staff WHERE staffid = 48"_s);
    QVERIFY(rows);
    QCOMPARE(rows->rowCount(), listed ? 1 : 0);
}

void StaffTest::birthdaysAcrossTheYearEnd()
{
    auto birthdays = std::make_unique<TForm_AA_Staff_Birthday>();
    birthdays->show();
    // Today 28 December, seven days ahead: 2 January is in, 8 January is not, nor anyone who left.
    QStringList names;
    for (int row = 0; row < birthdays->ListView1->count(); ++row)
        names.append(birthdays->ListView1->rows()->value(birthdays->ListView1->sourceRow(row), u"name"_s).toString());
    QCOMPARE(names, (QStringList { u"王五"_s, u"周九"_s }));
    // 反选 with one of the rows ticked ticks the others.
    birthdays->WhereText = u"1=1"_s;
    birthdays->LoadList();
    const int rows = birthdays->ListView1->count();
    QVERIFY(rows >= 5);
    birthdays->ListView1->setTicked(0, true);
    // Row 0 loses its tick and the others gain one: with 5 rows, 4 are ticked afterwards.
    // TickedCount and the status bar must both follow.
    birthdays->N4->trigger();
    QCOMPARE(birthdays->TickedCount, rows - 1);
    QCOMPARE(birthdays->StatusBar1->panelText(2), u"已勾选："_s + QString::number(rows - 1));
}

void StaffTest::screenshot()
{
    const QString target = qEnvironmentVariable("VELTRA_SCREENSHOT");
    // Runs only when the variable names a file, so an ordinary run skips it.
    if (target.isEmpty())
        QSKIP("VELTRA_SCREENSHOT names no file");
    auto list = directory(u"Y040"_s);
    auto editor = editorOn(*list, 1);
    QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
    QTest::qWait(300);
    // The editor has to fit on a screen of 1366 by 768, window frame included.
    QVERIFY(editor->frameGeometry().width() <= 1366 && editor->frameGeometry().height() <= 768);
    for (int page = 0; page < editor->PageControl1->count(); ++page) {
        editor->PageControl1->setCurrentIndex(page);
        QTest::qWait(200);
        // Works on a copy, as replace() changes the string in place: shot.png gives
        // shot-staff0.png, shot-staff1.png and so on. A name without .png would stay the same, and
        // each picture would overwrite the last.
        QVERIFY(editor->screen()->grabWindow(0).save(QString(target).replace(u".png"_s, u"-staff%1.png"_s.arg(page))));
    }
    QVERIFY(list->screen()->grabWindow(0).save(QString(target).replace(u".png"_s, u"-stafflist.png"_s)));
}

VELTRA_TEST_CLASS(StaffTest)
#include "tst_staff.moc"
