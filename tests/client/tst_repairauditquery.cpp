// The repair audit list 维修审核 and the repair query list 维修查询 against a real server: audit passes and returns
// with their failure lists, the commission editor and the viewer, the advanced query kept to the audit state;
// the query list's periods on the server's clock, the reverse audit, the export right, the prints, the hidden
// gross profit, the short message, the hand-over to a registration and Enter through its search boxes.

#include "ClientFixture.h"
#include "ModalAnswers.h"
#include "RegistrationHandOver.h"
#include "StandInForms.h"
#include "TestRegistry.h"
#include "commission/Aa_dispatchdetail_edit1.h"
#include "commission/CommissionForms.h"
#include "core/Aa_showbillinfo.h"
#include "install/InstallForms.h"
#include "install/Is_reg.h"
#include "kit/PanelStatusBar.h"
#include "repair/RepairForms.h"
#include "repair/Rp_detail1.h"
#include "workorders/Rp_finish.h"
#include "workorders/Rp_groupcondition.h"
#include "workorders/Rp_query1.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// The query list with its prints noted instead of sent to the print library.
class NotedPrints : public TForm_RP_Query1
{
public:
    // One entry for each runPrint call, in call order, written as bill id, text and print code
    // with bars between them; a call with bill 15, no text and code 500 reads "15||500".
    QStringList prints;

protected:
    // The base method is not called, so a print ends here and its three arguments are all a test
    // sees of it.
    void runPrint(int billId, const QString &text, int printCode) override
    {
        prints.append(u"%1|%2|%3"_s.arg(billId).arg(text).arg(printCode));
    }
};

// The hour is fixed, so two bills of the same day carry exactly the same billdate and the date
// alone cannot decide which of them is listed first.
QString dateTimeOf(const QDate &date)
{
    return date.toString(u"yyyy-MM-dd"_s) + u" 10:00:00"_s;
}
} // namespace

// All tests share one server, started once; init() empties the business tables and logs staff 20
// in before each test function and each data row. The tables of rights are not emptied there, so
// what a test grants to staff 21 stays for the tests after it. A test that needs the clerk resets
// the client and logs in again.
class RepairAuditQueryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void auditListShowsTheFaultsOfTheFirstBill();
    void auditMovesRemoveTheBillsThatSucceeded_data();
    void auditMovesRemoveTheBillsThatSucceeded();
    void commissionLinesAndTheirEditor();
    void auditAdvancedQueryKeepsTheAuditState();
    void periodsOfTheQueryList_data();
    void periodsOfTheQueryList();
    void quickSearchKeepsThePeriod();
    void reverseAuditMarksTheRowsItReversed();
    void exportNeedsItsRight();
    void printsOfTheQueryList();
    void grossProfitIsHiddenFromTheRestricted();
    void shortMessageNamesTheSelectedRepair();
    void handOverOpensTheRegistration_data();
    void handOverOpensTheRegistration();
    void enterMovesThroughTheSearchBoxes();
    void everyControlIsNamedAndFitsTheScreen();

private:
    // The default date is worked out at each call, so a bill added without a date belongs to
    // today.
    int addRepair(int id, int state, const QString &billDate = dateTimeOf(QDate::currentDate()));
    DataSet stored(const QString &sql, const QVariantList &bindings = {});

    // Declared before m_client, which is given this pointer in init(): members are destroyed in
    // reverse order, so the client goes first and the server outlives it.
    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

void RepairAuditQueryTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addAdministratorAndClerk(*m_server, 20, 21);
}

void RepairAuditQueryTest::init()
{
    // The tests insert the same small ids over and over (repairs 1, 2 and 3, layout rows 1 and 2),
    // so the rows of the previous test have to go first. Column layouts are emptied too, or one
    // test's saved columns would shape the lists of the next.
    for (const QString &table : { u"ac_dispatchdetail"_s, u"rp_repair"_s, u"aa_stafflvcfg"_s, u"xt_log"_s })
        ClientFixture::exec(*m_server, u"DELETE FROM "_s + table);
    // The lists open the bills' viewer and editor and their commission lines through the registry.
    registerRepairForms();
    registerCommissionForms();
    // The client starts anew for each test, which also drops a clerk's login left by the test
    // before; staff 20 is the administrator added in initTestCase().
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(20, u"pw20"_s));
}

// Writes the row straight into the server's table, so no client rule stands in the way of the
// state asked for. Code, contact and fault are derived from the id: 12 gives WX0012, 联系人12 and
// 不制冷12. Of the states used here 1 is 结算, 2 is 审核 and 3 is closed; anything below 3 counts as in
// progress. Columns not named, such as phone or profitamt, are set afterwards by the tests that
// need them.
int RepairAuditQueryTest::addRepair(int id, int state, const QString &billDate)
{
    ClientFixture::exec(*m_server,
        u"INSERT INTO rp_repair (repairid, billcode, billdate, billstate, linkman, trouble, checktrouble) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
        { id, u"WX%1"_s.arg(id, 4, 10, QChar(u'0')), billDate, state, u"联系人%1"_s.arg(id), u"不制冷%1"_s.arg(id),
            u"缺氟"_s });
    return id;
}

// Reads from the server's side and not through the list under test, so a check made with it shows
// what was really saved and not what the screen claims.
DataSet RepairAuditQueryTest::stored(const QString &sql, const QVariantList &bindings)
{
    return ClientFixture::stored(*m_server, sql, bindings);
}

void RepairAuditQueryTest::auditListShowsTheFaultsOfTheFirstBill()
{
    addRepair(1, 2);
    addRepair(2, 2);
    addRepair(3, 1);
    TForm_RP_Finish list;
    list.show();
    // Bill 3 is in state 1 and stays out; the later bill stands on top, which makes WX0002 the
    // first bill.
    QCOMPARE(ClientFixture::listed(*list.ListView1, u"billcode"_s), (QStringList { u"WX0002"_s, u"WX0001"_s }));
    QCOMPARE(list.PageControl1->currentIndex(), 2);
    // No row has been selected by the test, so the text must come from the first row by itself:
    // 不制冷2 belongs to bill 2.
    const QString faults = list.tabText(u"RichEdit1"_s)->toPlainText();
    QVERIFY2(faults.contains(u"报称故障：\n不制冷2"_s) && faults.contains(u"检测故障：\n缺氟"_s), qPrintable(faults));
    QVERIFY(!list.SpeedButton1->isVisible());
}

void RepairAuditQueryTest::auditMovesRemoveTheBillsThatSucceeded_data()
{
    // Each row gives the control to use, the question it must ask and the billstate the bills must
    // have afterwards: passing leads from 2 to 3, returning from 2 to 1.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("question");
    QTest::addColumn<int>("movedTo");
    QTest::newRow("审核通过") << u"BitBtn1"_s << u"是否确定审核通过？"_s << 3;
    QTest::newRow("返回结算") << u"N5"_s << u"是否确定返回结算？"_s << 1;
}

// Three ticked bills, one moved on meanwhile: two leave the list, one line names the third, which stays ticked;
// when every row is gone the tabs and counters are empty.
void RepairAuditQueryTest::auditMovesRemoveTheBillsThatSucceeded()
{
    QFETCH(QString, action);
    QFETCH(QString, question);
    QFETCH(int, movedTo);
    for (int id = 1; id <= 3; ++id)
        addRepair(id, 2);
    TForm_RP_Finish list;
    list.show();
    list.tickAllAction->trigger();
    // N5 is an action and BitBtn1 a button, so they are started differently; both rounds below go
    // through this one lambda.
    const auto run = [&] {
        if (action == u"N5"_s)
            list.N5->trigger();
        else
            list.BitBtn1->click();
    };
    // Changed behind the list's back after the ticking: the list still shows bill 2 as waiting for
    // audit, while the server holds state 0 and refuses the move.
    ClientFixture::exec(*m_server, u"UPDATE rp_repair SET billstate = 0 WHERE repairid = 2"_s);
    {
        ModalAnswers answers;
        // The answers are queued before run() because the dialogs open while it is at work. They
        // are queued in the order the windows appear: first the question, then the window with the
        // failures.
        answers.answerMessage(QMessageBox::Yes);
        QString failures;
        answers.add([&failures](QWidget *window) {
            auto *shown = qobject_cast<TForm_AA_ShowBillInfo *>(window);
            QVERIFY(shown);
            failures = shown->Memo1->toPlainText().trimmed();
            shown->accept();
        });
        run();
        QTRY_VERIFY(answers.allAnswered());
        QCOMPARE(answers.messages(), QStringList { question });
        // The text was trimmed, so a line break left inside it would mean that a second bill had
        // been reported.
        QVERIFY2(failures.startsWith(u"WX0002："_s) && !failures.contains(u'\n'), qPrintable(failures));
        QCOMPARE(ClientFixture::listed(*list.ListView1, u"billcode"_s), QStringList { u"WX0002"_s });
        QCOMPARE(list.TickedCount, 1);
        // Sorted by id, rows 0 and 2 are bills 1 and 3, which moved; row 1 is the refused bill 2
        // and is not compared.
        const DataSet states = stored(u"SELECT billstate FROM rp_repair ORDER BY repairid"_s);
        QCOMPARE(states.value(0, 0).toInt(), movedTo);
        QCOMPARE(states.value(2, 0).toInt(), movedTo);
    }
    // Back in state 2, the bill can be moved now. Nothing is ticked again: the second run works on
    // the tick that the refused row kept.
    ClientFixture::exec(*m_server, u"UPDATE rp_repair SET billstate = 2 WHERE repairid = 2"_s);
    QCOMPARE(ClientFixture::answeringYes(run), QStringList { question });
    QCOMPARE(list.ListView1->count(), 0);
    QVERIFY(list.tabText(u"RichEdit1"_s)->toPlainText().isEmpty());
    QCOMPARE(list.StatusBar1->panelText(3), u"当前行：0"_s);
    QCOMPARE(list.StatusBar1->panelText(4), u"已勾选：0"_s);
}

// The commission tab lists the selected bill's lines; the editor opens on that bill as a repair's, and 维修明细 the
// viewer.
void RepairAuditQueryTest::commissionLinesAndTheirEditor()
{
    addRepair(4, 2);
    ClientFixture::exec(*m_server,
        u"INSERT INTO ac_dispatchdetail (dispatchdetailid, billtype, referbilltype, referbillid, staffid, amt) VALUES "
        "(1, 0, 2, 4, 20, 30), (2, 1, 2, 4, 20, 5), (3, 0, 1, 4, 20, 7)"_s);
    TForm_RP_Finish list;
    list.show();
    list.PageControl1->setCurrentIndex(0);
    QCOMPARE(ClientFixture::listed(*list.tabList(u"ListView4"_s), u"dispatchdetailid"_s), QStringList { u"1"_s });
    list.PageControl1->setCurrentIndex(1);
    QCOMPARE(ClientFixture::listed(*list.tabList(u"ListView5"_s), u"dispatchdetailid"_s), QStringList { u"2"_s });
    ModalAnswers answers;
    QString opened;
    answers.add([&opened](QWidget *window) {
        auto *editor = qobject_cast<TForm_AA_Dispatchdetail_Edit1 *>(window);
        QVERIFY(editor);
        // Gives "2/4" for kind 2, bill 4; the viewer's handler then appends " 4", so the final
        // text "2/4 4" also proves the order in which the two windows opened.
        opened = u"%1/%2"_s.arg(editor->ReferBillType).arg(editor->ReferBillId);
        editor->reject();
    });
    answers.add([&opened](QWidget *window) {
        auto *viewer = qobject_cast<TForm_RP_Detail1 *>(window);
        QVERIFY(viewer);
        opened += u" %1"_s.arg(viewer->BillId);
        viewer->reject();
    });
    list.BitBtn3->click();
    list.N10->trigger();
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(opened, u"2/4 4"_s);
}

void RepairAuditQueryTest::auditAdvancedQueryKeepsTheAuditState()
{
    addRepair(1, 2);
    addRepair(2, 1);
    TForm_RP_Finish list;
    list.show();
    ModalAnswers answers;
    answers.add([](QWidget *window) {
        auto *dialog = qobject_cast<TForm_RP_GroupCondition *>(window);
        QVERIFY(dialog);
        // The state criterion is ticked and locked, so the operator cannot widen the query beyond
        // the bills waiting for audit.
        QVERIFY(dialog->criterion(u"CheckBox4"_s)->isChecked() && !dialog->criterion(u"CheckBox4"_s)->isEnabled());
        QCOMPARE(dialog->findChild<QComboBox *>(u"BoxBillState"_s)->currentText(), u"审核"_s);
        // With this criterion off only the locked state is left, which is why the condition
        // checked below holds nothing after 1=1 but billstate=2.
        dialog->criterion(u"CheckBox1"_s)->setChecked(false);
        dialog->findChild<QPushButton *>(u"BitBtn1"_s)->click();
    });
    list.SpeedButton4->click();
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(list.WhereText, u"1=1 and (a.billstate=2)"_s);
    QCOMPARE(ClientFixture::listed(*list.ListView1, u"billcode"_s), QStringList { u"WX0001"_s });
}

void RepairAuditQueryTest::periodsOfTheQueryList_data()
{
    QTest::addColumn<QString>("period");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("今日业务") << u"今日业务"_s << QStringList { u"WX0002"_s, u"WX0001"_s };
    QTest::newRow("本月业务") << u"本月业务"_s << QStringList { u"WX0003"_s, u"WX0002"_s, u"WX0001"_s };
    QTest::newRow("处理中业务") << u"处理中业务"_s << QStringList { u"WX0004"_s, u"WX0002"_s };
    QTest::newRow("已结束业务") << u"已结束业务"_s << QStringList { u"WX0003"_s, u"WX0001"_s };
    // WX0004 is dated a year back and still comes first: the rows run from the highest bill number
    // down, not by date.
    QTest::newRow("全部业务") << u"全部业务"_s << QStringList { u"WX0004"_s, u"WX0003"_s, u"WX0002"_s, u"WX0001"_s };
}

// Today's bills in every state when the list opens; a period lists by the server's date, and the same month of
// last year is not this month.
void RepairAuditQueryTest::periodsOfTheQueryList()
{
    QFETCH(QString, period);
    QFETCH(QStringList, listed);
    const QDate today = QDate::currentDate();
    addRepair(1, 3);
    addRepair(2, 0);
    // Another day of the same month is needed. Yesterday serves except on the first, when it would
    // fall into the month before, so tomorrow is taken: on 1 March the bill is dated 2 March.
    addRepair(3, 3, dateTimeOf(today.day() > 1 ? today.addDays(-1) : today.addDays(1)));
    addRepair(4, 2, dateTimeOf(today.addYears(-1)));
    NotedPrints list;
    list.show();
    QCOMPARE(list.ComboBox2->currentText(), u"今日业务"_s);
    QCOMPARE(ClientFixture::listed(*list.ListView1, u"billcode"_s), (QStringList { u"WX0002"_s, u"WX0001"_s }));
    list.ComboBox2->setCurrentText(period);
    // QComboBox sends activated only for a choice made by the user, not for setCurrentText, so the
    // signal is raised by hand.
    Q_EMIT list.ComboBox2->activated(list.ComboBox2->currentIndex());
    QCOMPARE(ClientFixture::listed(*list.ListView1, u"billcode"_s), listed);
    // Choosing a period passes the focus on to the search mode, the next box of the top bar.
    QVERIFY(ClientFixture::holdsFocus(list.ComboBox1));
}

void RepairAuditQueryTest::quickSearchKeepsThePeriod()
{
    addRepair(1, 3);
    addRepair(2, 0);
    addRepair(3, 0, dateTimeOf(QDate::currentDate().addYears(-1)));
    NotedPrints list;
    list.show();
    list.ComboBox2->setCurrentText(u"处理中业务"_s);
    Q_EMIT list.ComboBox2->activated(2);
    list.ComboBox1->setCurrentIndex(6); // 按联系人查询
    // This is the part that all three contact names share, so the search alone would find every
    // bill; what drops WX0001 is the period, as its state is 3. WX0003 from last year stays,
    // because this period sets no date limit.
    list.Edit1->setText(u"联系人"_s);
    list.SpeedButton3->click();
    QCOMPARE(list.WhereText, u" a.linkman like '%联系人%' and billstate<3"_s);
    QCOMPARE(ClientFixture::listed(*list.ListView1, u"billcode"_s), (QStringList { u"WX0003"_s, u"WX0002"_s }));
    // The last entry of the search modes takes the search condition away and leaves the period's
    // condition standing alone.
    list.ComboBox1->setCurrentIndex(list.ComboBox1->count() - 1);
    Q_EMIT list.ComboBox1->activated(list.ComboBox1->count() - 1);
    QCOMPARE(list.WhereText, u"billstate<3"_s);
}

// Two ticked closed bills, one reopened meanwhile: the other's state cell reads 审核, one line names the refused
// bill, both rows stay ticked.
void RepairAuditQueryTest::reverseAuditMarksTheRowsItReversed()
{
    addRepair(1, 3);
    addRepair(2, 3);
    // A saved layout for staff 20 fixes the columns, so that column 1 is certain to be the state
    // when the cells are read below. It has to be stored before the list is created.
    ClientFixture::exec(*m_server,
        u"INSERT INTO aa_stafflvcfg (stafflvcfgid, staffid, gridname, colno, colname, colcaption, colwidth, alignment) "
        "VALUES (1, 20, '维修查询主项', 0, 'billcode', '单据编号', 100, 0), "
        "(2, 20, '维修查询主项', 1, 'by_billstate', '单据状态', 60, 0)"_s);
    NotedPrints list;
    list.show();
    list.tickAllAction->trigger();
    // Bill 2 leaves the closed state after it was listed and ticked, so the server has nothing to
    // reverse and refuses it.
    ClientFixture::exec(*m_server, u"UPDATE rp_repair SET billstate = 1 WHERE repairid = 2"_s);
    ModalAnswers answers;
    answers.answerMessage(QMessageBox::Yes);
    QString failures;
    answers.add([&failures](QWidget *window) {
        auto *shown = qobject_cast<TForm_AA_ShowBillInfo *>(window);
        QVERIFY(shown);
        failures = shown->Memo1->toPlainText().trimmed();
        shown->accept();
    });
    list.N8->trigger();
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.messages(), QStringList { u"是否确定反审核？"_s });
    QVERIFY2(failures.startsWith(u"WX0002："_s) && !failures.contains(u'\n'), qPrintable(failures));
    QCOMPARE(list.ListView1->text(1, 1), u"审核"_s); // WX0001
    // Row 0 is WX0002, the refused bill. It was in state 3 when the list was loaded, yet its cell
    // now reads 结算, the state 1 that the server holds, so a refused row is brought up to date as
    // well.
    QCOMPARE(list.ListView1->text(0, 1), u"结算"_s);
    QCOMPARE(list.ListView1->count(), 2);
    QCOMPARE(list.TickedCount, 2);
    QCOMPARE(stored(u"SELECT billstate FROM rp_repair WHERE repairid = 1"_s).value(0, 0).toInt(), 2);
}

void RepairAuditQueryTest::exportNeedsItsRight()
{
    addRepair(1, 0);
    // The clerk gets this single right, so each of the four actions below must be stopped for want
    // of its own.
    ClientFixture::grant(*m_server, 30, 21, { u"1800102"_s });
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(21, u"pw21"_s));
    NotedPrints list;
    list.show();
    list.ListView1->setCurrentRow(0);
    // The part common to all refusals; each message ends with the name of the missing right, which
    // is how the test tells the four apart.
    const QString head = u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->维修查询中添加【"_s;
    ModalAnswers answers;
    // One answer for each of the four actions; the messages are compared in the order in which the
    // actions are started.
    for (int i = 0; i < 4; ++i)
        answers.answerMessage();
    list.Excel1->trigger();
    list.N8->trigger();
    list.N11->trigger();
    list.SpeedButton1->click();
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.messages(),
        (QStringList { head + u"导出】权限！"_s, head + u"反审核】权限！"_s, head + u"图片管理】权限！"_s,
            head + u"打印】权限！"_s }));
}

void RepairAuditQueryTest::printsOfTheQueryList()
{
    addRepair(12, 3);
    addRepair(15, 0);
    NotedPrints list;
    list.show();
    list.tickAllAction->trigger();
    const QStringList items { u"N19"_s, u"N25"_s, u"N27"_s, u"N28"_s };
    for (const QString &item : items)
        list.findChild<QAction *>(item)->trigger();
    // Bill 15 stands above bill 12, so the prints follow the rows from the top. Codes 500 and 502
    // are run per ticked bill with its id, 501 per bill with id 0 and the bill code as text, and
    // 503 once for all ticked bills with a condition that joins their ids by "or".
    QCOMPARE(list.prints,
        (QStringList { u"15||500"_s, u"12||500"_s, u"0|WX0015|501"_s, u"0|WX0012|501"_s, u"15||502"_s, u"12||502"_s,
            u"0|repairid=15 or repairid=12|503"_s }));
}

// An operator restricted from the gross profit does not get its column, even from his own layout.
void RepairAuditQueryTest::grossProfitIsHiddenFromTheRestricted()
{
    addRepair(1, 0);
    ClientFixture::exec(*m_server, u"UPDATE rp_repair SET profitamt = 25"_s);
    // Both operators get the same layout with the profit column in it, so the layout cannot
    // explain a difference between their lists. Ids are ten times the staff number and the next
    // one: 200 and 201, 210 and 211.
    for (const int staff : { 20, 21 }) {
        ClientFixture::exec(*m_server,
            u"INSERT INTO aa_stafflvcfg (stafflvcfgid, staffid, gridname, colno, colname, colcaption, colwidth, "
            "alignment) VALUES (?, ?, '维修查询主项', 0, 'billcode', '单据编号', 100, 0), "
            "(?, ?, '维修查询主项', 1, 'profitamt', '毛利', 60, 1)"_s,
            { staff * 10, staff, staff * 10 + 1, staff });
    }
    // Reads the declared columns rather than the painted header, so a column that is declared but
    // merely out of sight would still be found.
    const auto titles = [](const ListView &list) {
        QStringList shown;
        for (const ListColumn &column : list.rows()->columnDeclarations())
            shown.append(column.title);
        return shown;
    };
    {
        // The counter-check: the administrator does see the column, which shows that the layout is
        // read and that its absence below means something.
        NotedPrints list;
        list.show();
        QVERIFY(titles(*list.ListView1).contains(u"毛利"_s));
    }
    // Entry 2401702 takes something away instead of allowing it: the clerk who holds it loses the
    // profit column.
    ClientFixture::grant(*m_server, 31, 21, { u"1800102"_s, u"2401702"_s });
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(21, u"pw21"_s));
    NotedPrints list;
    list.show();
    // The bill itself is listed, so the missing title is not just the result of a list that failed
    // to load.
    QCOMPARE(list.ListView1->count(), 1);
    QVERIFY(!titles(*list.ListView1).contains(u"毛利"_s));
}

// 发送短信 gives the message form the customer (0), the repair kind (1) and the selected bill.
void RepairAuditQueryTest::shortMessageNamesTheSelectedRepair()
{
    addRepair(3, 3);
    addRepair(4, 1);
    TForm_RP_Query1 list;
    list.show();
    // The second row is chosen on purpose: a hand-over of the top row would name bill 4 and fail
    // the comparison.
    list.ListView1->setCurrentRow(1); // WX0003
    QList<int> named;
    StandInForms later;
    later.addDialog(u"TForm_OA_Sms_Send3"_s);
    ModalAnswers answers;
    answers.add([&named](QWidget *window) {
        auto *sms = dynamic_cast<StandInDialog *>(window);
        QVERIFY(sms);
        named = { sms->parameters.target, sms->parameters.billKind, sms->parameters.billId };
        sms->reject();
    });
    list.N13->trigger();
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(named, (QList<int> { 0, 1, 3 }));
}

void RepairAuditQueryTest::handOverOpensTheRegistration_data()
{
    // The cases are shared with other lists through RegistrationHandOver.h and supply the item,
    // staff and opens values fetched below.
    handOverCases();
}

// The selected repair order is handed over (kind 1) to the registration, which opens without a right of its own;
// the installation registration starts a new bill from it.
void RepairAuditQueryTest::handOverOpensTheRegistration()
{
    QFETCH(QString, item);
    QFETCH(int, staff);
    QFETCH(QString, opens);
    registerInstallForms();
    registerRepairForms();
    // init() leaves the rights alone and this test runs once per data row, so group 32 from the
    // previous row is removed before it is granted again.
    for (const QString &table : { u"aa_staffauthority"_s, u"xt_authoritydetail"_s, u"xt_authority"_s })
        ClientFixture::exec(*m_server, u"DELETE FROM "_s + table + u" WHERE authorityid = 32"_s);
    ClientFixture::grant(*m_server, 32, 21, { u"1800102"_s });
    m_client.reset(m_server.get());
    addRepair(5, 3);
    addRepair(6, 3);
    ClientFixture::exec(*m_server, u"UPDATE rp_repair SET phone = '0731-5', adr = '人民路5号' WHERE repairid = 5"_s);
    auto window = ClientFixture::openMainWindow(staff);
    QVERIFY(window);
    TForm_RP_Query1 list;
    list.show();
    QCOMPARE(handedOver(*window, list, item, 1), opens); // WX0005
    // Besides opening the form, the hand-over leaves the source bill and its kind in the shared
    // Transfer() record.
    QCOMPARE(Transfer().TransferSourceBillId, 5);
    QCOMPARE(Transfer().TransferSourceKind, 1);
    // The fields are compared only when the active form is the installation registration and the
    // operator is the administrator; for any other form the cast gives null and the block is
    // skipped.
    if (auto *registration = qobject_cast<TForm_IS_Reg *>(window->activeForm()); registration && staff == 20) {
        QCOMPARE(
            (QStringList { registration->Edit7->text(), registration->Edit8->text(), registration->Edit11->text() }),
            (QStringList { u"联系人5"_s, u"0731-5"_s, u"人民路5号"_s }));
    }
}

// Enter walks the top bar: the period, the search mode, the search text; Enter there runs the search.
void RepairAuditQueryTest::enterMovesThroughTheSearchBoxes()
{
    addRepair(1, 3);
    addRepair(2, 3);
    TForm_RP_Query1 list;
    list.show();
    list.activateWindow();
    // Keyboard focus belongs to the active window, so the key presses and focus checks have to
    // wait until the list is active.
    QVERIFY(QTest::qWaitForWindowActive(&list));
    list.ComboBox2->setFocus();
    // Key_Enter is the keypad key and Key_Return the main one; the walk uses both, so both have to
    // move on.
    QTest::keyClick(list.ComboBox2, Qt::Key_Enter);
    QVERIFY(ClientFixture::holdsFocus(list.ComboBox1));
    list.ComboBox1->setCurrentIndex(list.ComboBox1->findText(u"按单据编号查询"_s));
    QTest::keyClick(list.ComboBox1, Qt::Key_Return);
    QVERIFY(ClientFixture::holdsFocus(list.Edit1));
    QTest::keyClicks(list.Edit1, u"0002"_s);
    QTest::keyClick(list.Edit1, Qt::Key_Return);
    // Only the beginning is compared, because the condition of the chosen period follows the
    // search text.
    QVERIFY2(list.WhereText.startsWith(u" a.billcode like '%0002%'"_s), qPrintable(list.WhereText));
    QCOMPARE(ClientFixture::listed(*list.ListView1, u"billcode"_s), QStringList { u"WX0002"_s });
}

void RepairAuditQueryTest::everyControlIsNamedAndFitsTheScreen()
{
    for (int id = 1; id <= 20; ++id)
        addRepair(id, id % 4);
    TForm_RP_Finish audit;
    NotedPrints query;
    for (QWidget *list : std::initializer_list<QWidget *> { &audit, &query }) {
        list->show();
        // A 1366 by 768 screen less some room around the window, which leaves 1346 by 648.
        list->resize(1366 - 20, 768 - 120);
        QVERIFY(QTest::qWaitForWindowExposed(list));
        QVERIFY2(ClientFixture::unnamedControls(list).isEmpty(),
            qPrintable(ClientFixture::unnamedControls(list).join(u", "_s)));
        // A window cannot be made smaller than its layout's minimum, so a minimum above the screen
        // size would push controls off the edge.
        QVERIFY(list->minimumSizeHint().width() <= 1366 && list->minimumSizeHint().height() <= 768);
    }
}

// The Q_OBJECT class is declared in this source file and not in a header, so the moc output is
// included after it.
VELTRA_TEST_CLASS(RepairAuditQueryTest)
#include "tst_repairauditquery.moc"
