// The installation lists against a real server: 安装调度 (flags, 修改单据, 转入结算, 删除, 批量派工), 安装结算 (the
// settlements, reversals, return visits, 修改单据), 安装审核 (审核通过, 返回结算, the commission lines), 安装查询
// (periods, 反审核, export, the hand-over to a registration), the short messages and their advanced query.

#include "ClientFixture.h"
#include "ModalAnswers.h"
#include "RegistrationHandOver.h"
#include "StandInForms.h"
#include "TestRegistry.h"
#include "commission/Aa_dispatchdetail_edit1.h"
#include "commission/CommissionForms.h"
#include "core/Aa_showbillinfo.h"
#include "core/StaffPicking.h"
#include "install/InstallForms.h"
#include "install/Is_detail1.h"
#include "install/Is_install_edit1.h"
#include "install/Is_reg.h"
#include "kit/PanelStatusBar.h"
#include "repair/RepairForms.h"
#include "repair/Rp_reg.h"
#include "workorders/Ir_charge_c.h"
#include "workorders/Ir_charge_i.h"
#include "workorders/Ir_charge_p.h"
#include "workorders/Ir_dispatch.h"
#include "workorders/Is_charge.h"
#include "workorders/Is_control.h"
#include "workorders/Is_finish.h"
#include "workorders/Is_groupcondition.h"
#include "workorders/Is_query1.h"
#include "workorders/WorkOrderRequests.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// The stamp is local time, counted back from now in whole seconds, with 86400 seconds to the day.
// timeAgo(3) lies 72 hours back, and a negative count lies ahead, so timeAgo(-1) is this time
// tomorrow. The tests build due and not yet due dates from it instead of fixed ones.
QString timeAgo(double days)
{
    return QDateTime::currentDateTime().addSecs(qint64(-days * 86400)).toString(u"yyyy-MM-dd hh:mm:ss"_s);
}

// A list with its prints noted instead of sent to the print library.
template<class List> class InstallListNotedPrints : public List
{
public:
    // One entry per print in call order, as bill id, text and print code joined by bars. "15||600"
    // is bill 15 with an empty text under code 600.
    QStringList prints;

protected:
    // The base implementation is deliberately not called, so a test can press the print entries
    // and then compare the noted list. To read the notes the test casts the list back to this
    // wrapper type.
    void runPrint(int billId, const QString &text, int printCode) override
    {
        prints.append(u"%1|%2|%3"_s.arg(billId).arg(text).arg(printCode));
    }
};

// Creates the list, shows it and hands ownership to the caller. Tests read its rows directly after
// this call, so the bills a case needs must be in the database before it; later changes count as
// made behind the list's back.
template<class List> std::unique_ptr<List> shown()
{
    auto list = std::make_unique<List>();
    list->show();
    return list;
}

// Runs an action that asks one question (answered 是) and, when `failing`, shows a failure list; the questions
// asked and the failure text.
void answeredWithFailures(
    const std::function<void()> &action, bool failing, QString *failureText = nullptr, QStringList *questions = nullptr)
{
    // The answers are queued before the action runs, because a modal window opened inside action()
    // can hold that call until the window is closed.
    ModalAnswers answers;
    answers.answerMessage(QMessageBox::Yes);
    QString failures;
    if (failing) {
        // The text is read before accept() closes the window. QVERIFY returns from this lambda
        // alone, so with another kind of window the test is marked failed, but the helper goes on
        // with an empty failure text.
        answers.add([&failures](QWidget *window) {
            auto *shown = qobject_cast<TForm_AA_ShowBillInfo *>(window);
            QVERIFY(shown);
            failures = shown->Memo1->toPlainText();
            shown->accept();
        });
    }
    action();
    // Polls while events are processed, until every queued answer has been used. On a timeout the
    // macro returns from this helper, not from the calling test, and the two output strings keep
    // what they held before.
    QTRY_VERIFY(answers.allAnswered());
    if (questions)
        *questions = answers.messages();
    // Without an expected failure list this hands back an empty string.
    if (failureText)
        *failureText = failures;
}
} // namespace

// One server process serves the whole class, while the client connection is renewed for each case.
// Staff 20 logs in by default; staff 21 is used with rights group 30, filled case by case.
// Installation ids are small numbers reused between cases, as init() empties the bills. Partners,
// brands and charge types use ids from 9101 up and stay in the database.
class InstallListsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void dispatchFlagColours_data();
    void dispatchFlagColours();
    void dispatchListsItsBillsWithTheirContent();
    void stateMovesLeaveRefusedBillsTicked_data();
    void stateMovesLeaveRefusedBillsTicked();
    void toSettlementFillsAnEmptyCompletionTime();
    void batchDispatchReadsTheRowsAgain();
    void serverRefusesStateMovesWithoutTheirRight_data();
    void serverRefusesStateMovesWithoutTheirRight();
    void refusedRightsShowTheirText_data();
    void refusedRightsShowTheirText();
    void settlementFlagColours_data();
    void settlementFlagColours();
    void reversalsKeepTheRowsAndReadThemAgain();
    void customerSheetsPrintByBatch();
    void outOfWarrantySettlesOneCustomersBillsInOneBatch();
    void dispatchSheetsPrintByBill();
    void commissionEditorRefreshesTheShownLines();
    void doubleClickOpensTheViewer_data();
    void doubleClickOpensTheViewer();
    void queryListOpensOnTodaysBills();
    void queryPeriodsAndSearch_data();
    void queryPeriodsAndSearch();
    void reverseAuditKeepsTheRowsAndTheirTicks();
    void advancedQueryTexts_data();
    void advancedQueryTexts();
    void advancedQueryIsLockedToTheListsState_data();
    void advancedQueryIsLockedToTheListsState();
    void editorSavesAndTheRowIsReadAgain_data();
    void editorSavesAndTheRowIsReadAgain();
    void shortMessagesNameTheSelectedBill_data();
    void shortMessagesNameTheSelectedBill();
    void visitTabListsTheBillsVisits();
    void deletingAVisitNeedsTheVisitRight_data();
    void deletingAVisitNeedsTheVisitRight();
    void sideSettlementsSettleEachBill_data();
    void sideSettlementsSettleEachBill();
    void handOverOpensTheRegistration_data();
    void handOverOpensTheRegistration();
    void enterMovesThroughTheSearchBoxes();
    void everyControlIsNamedAndFitsTheScreen();

private:
    // An installation order in a state, its other columns as given; its key.
    int addInstall(int id, int state, const QString &columns = {}, const QVariantList &values = {});
    // Reads the database through the fixture and not through a list, so a test can tell what the
    // server stored from what the list still shows.
    DataSet stored(const QString &sql, const QVariantList &bindings = {});
    int stateOf(int id);
    // A partner that is a customer and a manufacturer, unless it is there already.
    void addPartner(int id);
    // A shown list by its short name: control, charge, finish, query.
    static std::unique_ptr<WorkOrderList> shownList(const QString &name);

    // Declared before m_client, so it is destroyed after it: members go in reverse order, and the
    // server outlives the client that talks to it.
    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

void InstallListsTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    // Staff 20 and 21 and their passwords pw20 and pw21 are what later logins rely on. init() does
    // not touch them, so adding them once is enough.
    ClientFixture::addAdministratorAndClerk(*m_server, 20, 21);
    // The service the bills' service lines name.
    ClientFixture::exec(
        *m_server, u"INSERT INTO aa_service (serviceid, tablecode, name) VALUES (1, 'XM1', '上门安装')"_s);
}

// Qt Test calls this before each test function and again before each data row, so a row does not
// see the bills, visits, log entries or rights of the row before it.
void InstallListsTest::init()
{
    // The lines that name an installation are deleted before is_install itself. Emptying xt_log
    // matters too: toSettlementFillsAnEmptyCompletionTime counts log entries and expects just its
    // own two.
    for (const QString &table : { u"ir_techniciandetail"_s, u"ir_worklogdetail"_s, u"ac_dispatchdetail"_s,
             u"ir_servicedetail"_s, u"vi_visit"_s, u"is_install"_s, u"aa_stafflvcfg"_s, u"xt_log"_s })
        ClientFixture::exec(*m_server, u"DELETE FROM "_s + table);
    // The clerk's rights group of the last case.
    for (const QString &table : { u"aa_staffauthority"_s, u"xt_authoritydetail"_s, u"xt_authority"_s })
        ClientFixture::exec(*m_server, u"DELETE FROM "_s + table + u" WHERE authorityid = 30"_s);
    // The lists open the bills' viewer and editor and their commission lines through the registry.
    registerInstallForms();
    registerCommissionForms();
    // The connection is renewed before the login. Tests that work as staff 21 repeat this pair
    // after granting the rights, which replaces the session opened here.
    m_client.reset(m_server.get());
    // When this fails, Qt Test skips the test function for this case instead of running it without
    // a login.
    QVERIFY(ClientFixture::connectAndLogIn(20, u"pw20"_s));
}

// The extra columns are spliced in after linkman, so the text must begin with a comma, and the
// values must match them in number and order. With ", enddate" and one value the statement names
// six columns and has six place marks. Lists show the newest bill first, so of the ids 1, 2 and 3
// the bill 3 stands in row 0.
int InstallListsTest::addInstall(int id, int state, const QString &columns, const QVariantList &values)
{
    QString marks;
    // One more place mark per extra value; the values are bound and not written into the
    // statement, so quotes and brackets in them need no care.
    for (qsizetype i = 0; i < values.size(); ++i)
        marks += u", ?"_s;
    // The id is padded to four digits, so id 1 becomes AZ0001 and id 12 AZ0012. The bill date is
    // now, which puts the bill into the query list's default period, today. Both text parts are
    // filled by one arg() call, so neither is searched for place marks of the other.
    ClientFixture::exec(*m_server,
        u"INSERT INTO is_install (installid, billcode, billdate, billstate, linkman%1) VALUES (?, ?, ?, ?, ?%2)"_s.arg(
            columns, marks),
        QVariantList { id, u"AZ%1"_s.arg(id, 4, 10, QChar(u'0')), timeAgo(0), state, u"联系人%1"_s.arg(id) } + values);
    return id;
}

DataSet InstallListsTest::stored(const QString &sql, const QVariantList &bindings)
{
    return ClientFixture::stored(*m_server, sql, bindings);
}

void InstallListsTest::addPartner(int id)
{
    // The partner table is not emptied between cases, hence the insert that does nothing when the
    // id exists. The id is bound twice, first as the new key and last for the existence check.
    ClientFixture::exec(*m_server,
        u"INSERT INTO aa_company (companyid, tablecode, name, customer, provider, creditdays) SELECT ?, ?, ?, 1, 1, 10 "
        "WHERE NOT EXISTS (SELECT 1 FROM aa_company WHERE companyid = ?)"_s,
        { id, u"P%1"_s.arg(id), u"往来%1"_s.arg(id), id });
}

int InstallListsTest::stateOf(int id)
{
    // The states run 0 调度, 1 结算, 2 审核 and 3 for a closed bill. The lists control, charge and
    // finish show the bills of states 0, 1 and 2; the query list shows bills of any state.
    return stored(u"SELECT billstate FROM is_install WHERE installid = ?"_s, { id }).value(0, 0).toInt();
}

std::unique_ptr<WorkOrderList> InstallListsTest::shownList(const QString &name)
{
    // The tests cast the result back to its concrete type, so the type made here for a name and
    // those casts must agree. A name not listed here gets the query list.
    if (name == u"control"_s)
        return shown<InstallListNotedPrints<TForm_IS_Control>>();
    if (name == u"charge"_s)
        return shown<InstallListNotedPrints<TForm_IS_Charge>>();
    // This list comes without the print-noting wrapper, so casting it to InstallListNotedPrints
    // would be invalid; the other three may be cast.
    if (name == u"finish"_s)
        return shown<TForm_IS_Finish>();
    return shown<InstallListNotedPrints<TForm_IS_Query1>>();
}

// The rule behind the rows: column 1 is coloured while the bill has no start date, column 2 when
// more days than the limit have passed since the start date, column 3 when either appointment time
// is set, and column 4 when the appointment's end has passed.
void InstallListsTest::dispatchFlagColours_data()
{
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QList<int>>("flagged"); // the columns in their flag's colour

    // The limit is bound as Money, like the other decimal values in these tests. A zero limit
    // means no limit at all, not overdue at once, which the row with limit 0 pins down.
    const QVariant two = QVariant::fromValue(Money::fromInt(2));
    const QVariant none = QVariant::fromValue(Money());
    QTest::newRow("waiting for dispatch") << QString() << QVariantList() << QList<int> { 1 };
    // Overdue is counted from the start date. Without one there is nothing to count from, so the
    // limit changes nothing and column 1 alone is coloured.
    QTest::newRow("waiting for dispatch, limit 2, never overdue")
        << u", timelimit"_s << QVariantList { two } << QList<int> { 1 };
    // Three days have passed against a limit of two, so the bill is overdue. The row with one day
    // against two is the opposite case and has no colour.
    QTest::newRow("dispatched 3 days ago, limit 2")
        << u", startdate, timelimit"_s << QVariantList { timeAgo(3), two } << QList<int> { 2 };
    QTest::newRow("dispatched 3 days ago, limit 0")
        << u", startdate, timelimit"_s << QVariantList { timeAgo(3), none } << QList<int>();
    QTest::newRow("dispatched 1 day ago, limit 2")
        << u", startdate, timelimit"_s << QVariantList { timeAgo(1), two } << QList<int>();
    QTest::newRow("appointment start only")
        << u", startdate, startordertime"_s << QVariantList { timeAgo(0), timeAgo(-1) } << QList<int> { 3 };
    QTest::newRow("appointment end ahead")
        << u", startdate, endordertime"_s << QVariantList { timeAgo(0), timeAgo(-1) } << QList<int> { 3 };
    // The end lies one day back, so the appointment is both present, which colours column 3, and
    // passed, which colours column 4. In the row before it the end is tomorrow and column 4 stays
    // plain.
    QTest::newRow("appointment end passed")
        << u", startdate, startordertime, endordertime"_s << QVariantList { timeAgo(0), timeAgo(2), timeAgo(1) }
        << QList<int> { 3, 4 };
}

// A ticked row keeps its flag colours; its other cells take the tick colour.
void InstallListsTest::dispatchFlagColours()
{
    QFETCH(QString, columns);
    QFETCH(QVariantList, values);
    QFETCH(QList<int>, flagged);
    addInstall(1, 0, columns, values);
    auto list = shown<TForm_IS_Control>();
    QCOMPARE(list->ListView1->count(), 1);
    list->ListView1->setTicked(0, true);
    // Ordered by column, starting with column 1, so the colour for a column sits at index column -
    // 1.
    const QList<QColor> colours { QColor(0xFF, 0xCF, 0xB5), QColor(0xF4, 0x9D, 0x0B), QColor(0xF4, 0x4F, 0x64),
        QColor(0xFF, 0xFF, 0x8E) };
    for (int column = 1; column <= 4; ++column) {
        const QVariant background = list->ListView1->model()->index(0, column).data(Qt::BackgroundRole);
        // A cell without a flag must have the tick colour, so an extra flag fails as surely as an
        // absent one. For the flagged columns 3 and 4, columns 1 and 2 are expected in the tick
        // colour and the other two in their own.
        const QColor expected = flagged.contains(column) ? colours.at(column - 1) : QColor(0, 255, 255);
        QCOMPARE(background.value<QColor>(), expected);
    }
}

// Only bills in dispatch, newest first; the content tab shows the selected bill's text, the technicians' tab its
// lines, the fee tab its three rows.
void InstallListsTest::dispatchListsItsBillsWithTheirContent()
{
    // The angle brackets are there on purpose: the content tab has to show them as plain
    // characters, and a text taken as markup could lose them.
    addInstall(1, 0, u", installcontent"_s, { u"挂机安装<3楼>"_s });
    addInstall(2, 0);
    // This bill is already in settlement and must not show up in the dispatch list.
    addInstall(3, 1);
    ClientFixture::exec(*m_server,
        u"INSERT INTO ir_techniciandetail (techniciandetailid, installid, technicianid) VALUES (1, 1, 20)"_s);
    auto list = shown<TForm_IS_Control>();
    QCOMPARE(ClientFixture::listed(*list->ListView1, u"billcode"_s), (QStringList { u"AZ0002"_s, u"AZ0001"_s }));
    QCOMPARE(list->ListView1->rows()->columnDeclarations().value(0).title, u"安装类别"_s);
    QCOMPARE(list->PageControl1->tabText(list->PageControl1->currentIndex()), u"安装内容"_s);
    // Row 1 is AZ0001, because the newer AZ0002 stands above it. The tabs follow the current row;
    // nothing is ticked here.
    list->ListView1->setCurrentRow(1);
    QCOMPARE(list->SelectedBillId, 1);
    QCOMPARE(list->tabText(u"Memo1"_s)->toPlainText(), u"挂机安装<3楼>"_s);
    list->PageControl1->setCurrentIndex(0);
    QCOMPARE(ClientFixture::listed(*list->tabList(u"ListView6"_s), u"by_technician"_s), QStringList { u"张三"_s });
    list->PageControl1->setCurrentIndex(5);
    // The bill was added without any fee, and the tab still has its three rows.
    QCOMPARE(list->tabList(u"ListView8"_s)->count(), 3);
}

// Each row names the list, the state its bills are in, the control to press, the exact question
// and the state afterwards. 转入审核, for example, takes a bill from state 1 to state 2, and 返回调度
// takes it from 1 to 0.
void InstallListsTest::stateMovesLeaveRefusedBillsTicked_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("question");
    QTest::addColumn<int>("movedTo"); // -1: deleted
    QTest::newRow("转入结算") << u"control"_s << 0 << u"BitBtn2"_s << u"是否确定转入结算？"_s << 1;
    QTest::newRow("删除") << u"control"_s << 0 << u"BitBtn3"_s << u"是否确定删除？"_s << -1;
    QTest::newRow("转入审核") << u"charge"_s << 1 << u"BitBtn4"_s << u"是否确定转入审核？"_s << 2;
    QTest::newRow("返回调度") << u"charge"_s << 1 << u"N4"_s << u"是否确定返回调度？"_s << 0;
    QTest::newRow("审核通过") << u"finish"_s << 2 << u"BitBtn1"_s << u"是否确定审核通过？"_s << 3;
    QTest::newRow("返回结算") << u"finish"_s << 2 << u"N5"_s << u"是否确定返回结算？"_s << 1;
}

// Two bills ticked, one of them moved on meanwhile: the other leaves the list, the moved one stays ticked with
// one failure line, and 已勾选 counts it.
void InstallListsTest::stateMovesLeaveRefusedBillsTicked()
{
    QFETCH(QString, list);
    QFETCH(int, state);
    QFETCH(QString, button);
    QFETCH(QString, question);
    QFETCH(int, movedTo);
    // Bills 3 and 2 are ticked below. Bill 1 stays unticked and shows that a move leaves the
    // selected bills' neighbours alone.
    for (int id = 1; id <= 3; ++id)
        addInstall(id, state);
    std::unique_ptr<WorkOrderList> form = shownList(list);
    QCOMPARE(form->ListView1->count(), 3);
    form->ListView1->setTicked(0, true); // AZ0003
    form->ListView1->setTicked(1, true); // AZ0002
    // The change goes straight to the database, so the list still shows bill 2 as it was. The
    // subtraction gives another state than the list's own: 0 becomes 3 and 2 becomes 1. For state
    // 1 it gives 2, which the next statement raises to 3.
    ClientFixture::exec(*m_server, u"UPDATE is_install SET billstate = 3 - billstate WHERE installid = 2"_s);
    if (state == 1) // 3 - 1 is 2: one back
        ClientFixture::exec(*m_server, u"UPDATE is_install SET billstate = 3 WHERE installid = 2"_s);
    QStringList questions;
    QString failures;
    answeredWithFailures(
        [&] {
            // Some moves sit on a tool button and others, such as N4 and N5, on a menu action. The
            // name is looked up as a button first and as an action when no such button exists.
            if (auto *tool = form->findChild<QToolButton *>(button))
                tool->click();
            else
                form->findChild<QAction *>(button)->trigger();
        },
        true, &failures, &questions);
    QCOMPARE(questions, QStringList { question });
    // No line break is left after trimming, so the failure list has exactly one line, and the next
    // check ties it to the bill that was moved on.
    QCOMPARE(failures.trimmed().count(u'\n'), 0);
    QVERIFY2(failures.startsWith(u"AZ0002："_s), qPrintable(failures));
    // AZ0003 was moved and has left the list. AZ0002 stays because it was refused, AZ0001 because
    // it was not ticked, and so AZ0002 is now row 0 with its tick.
    QCOMPARE(ClientFixture::listed(*form->ListView1, u"billcode"_s), (QStringList { u"AZ0002"_s, u"AZ0001"_s }));
    QVERIFY(form->ListView1->ticked(0));
    QCOMPARE(form->StatusBar1->panelText(4), u"已勾选：1"_s);
    // A deleted bill has no row left to read a state from, so the delete case compares the row
    // count and the others the state.
    const DataSet moved = stored(u"SELECT billstate FROM is_install WHERE installid = 3"_s);
    if (movedTo < 0)
        QCOMPARE(moved.rowCount(), 0);
    else
        QCOMPARE(moved.value(0, 0).toInt(), movedTo);
    QCOMPARE(stateOf(1), state);
}

// A bill without a completion time gets the moment of the move; one with a completion time keeps it.
void InstallListsTest::toSettlementFillsAnEmptyCompletionTime()
{
    addInstall(1, 0);
    addInstall(2, 0, u", enddate"_s, { u"2026-01-02 03:04:05"_s });
    auto list = shown<TForm_IS_Control>();
    // Both bills are ticked, so one click moves the one without and the one with a completion time
    // together.
    list->tickAllAction->trigger();
    // Times in this format sort as text in the same order as in time, so the strings can be
    // compared directly. Both limits count as inside, which covers a move within the same second.
    const QString before = QDateTime::currentDateTime().toString(u"yyyy-MM-dd hh:mm:ss"_s);
    // No failure list is expected here, so the yes/no question is the single window that gets an
    // answer.
    answeredWithFailures([&] { list->BitBtn2->click(); }, false);
    const QString after = QDateTime::currentDateTime().toString(u"yyyy-MM-dd hh:mm:ss"_s);
    QCOMPARE(list->ListView1->count(), 0);
    const DataSet rows = stored(u"SELECT billstate, enddate FROM is_install ORDER BY installid"_s);
    QCOMPARE(rows.value(0, 0).toInt(), 1);
    // The first 19 characters drop fractions of a second, and a T between date and time becomes a
    // space, so the stored value has the same form as the two limits.
    const QString filled = rows.value(0, 1).toString().left(19).replace(u'T', u' ');
    QVERIFY2(filled >= before && filled <= after, qPrintable(filled));
    QCOMPARE(rows.value(1, 1).toString().left(19).replace(u'T', u' '), u"2026-01-02 03:04:05"_s);
    // One log entry per moved bill, also for the one whose completion time was kept.
    QCOMPARE(stored(u"SELECT count(*) FROM xt_log WHERE logflag = 10"_s).value(0, 0).toInt(), 2);
}

// With nothing ticked the selected bill alone is dispatched; its row is read again and loses the 待派工 colour.
void InstallListsTest::batchDispatchReadsTheRowsAgain()
{
    addInstall(1, 0);
    addInstall(2, 0);
    auto list = shown<TForm_IS_Control>();
    list->ListView1->setCurrentRow(1); // AZ0001
    // The technicians' tab is brought to the front before the dispatch, so the last check can see
    // that it was filled again for the selected bill.
    list->PageControl1->setCurrentIndex(0);
    ModalAnswers answers;
    answers.add([](QWidget *window) {
        auto *dialog = qobject_cast<TForm_IR_Dispatch *>(window);
        QVERIFY(dialog);
        QCOMPARE(dialog->Mode, 0);
        // Staff 20 is put into the dialog directly instead of being picked in a selection window.
        // The time set next is what the bill later carries as its start date.
        dialog->addStaff(0, { PickedStaff { 20, u"001"_s, u"张三"_s } });
        dialog->BillDateTime->setText(u"2026-03-04 05:06:07"_s);
        dialog->ToolButton1->click();
    });
    list->BitBtn4->click();
    QTRY_VERIFY(answers.allAnswered());
    // A window nobody queued an answer for, such as a failure list, is reported here by name.
    QVERIFY2(answers.unexpected().isEmpty(), qPrintable(answers.unexpected().join(u", "_s)));
    const DataSet lines = stored(u"SELECT installid FROM ir_techniciandetail"_s);
    // One technician line, and it belongs to bill 1: bill 2 stood in the list too but was neither
    // selected nor ticked.
    QCOMPARE(lines.rowCount(), 1);
    QCOMPARE(lines.value(0, 0).toInt(), 1);
    // rowText() takes a row of the source data while the tests count rows as shown, so sourceRow()
    // has to translate first. Skipping it could read another bill as soon as the order differs.
    QCOMPARE(list->rowText(list->ListView1->sourceRow(1), u"startdate"_s).left(19), u"2026-03-04 05:06:07"_s);
    QVERIFY(list->rowText(list->ListView1->sourceRow(0), u"startdate"_s).isEmpty());
    const QVariant colour = list->ListView1->model()->index(1, 1).data(Qt::BackgroundRole);
    // This is the colour column 1 has while a bill waits for dispatch; with a start date the cell
    // must have lost it.
    QVERIFY(colour.value<QColor>() != QColor(0xFF, 0xCF, 0xB5));
    QCOMPARE(ClientFixture::listed(*list->tabList(u"ListView6"_s), u"by_technician"_s), QStringList { u"张三"_s });
}

// The operation numbers are cast to WorkOrderOperation in the test, so they have to follow that
// enumeration. Each row puts the bill into the state the move starts from, so the state itself
// gives no reason for a refusal.
void InstallListsTest::serverRefusesStateMovesWithoutTheirRight_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("operation");
    QTest::newRow("to settlement") << 0 << 1;
    QTest::newRow("delete") << 0 << 13;
    QTest::newRow("to audit") << 1 << 9;
    QTest::newRow("back to dispatch") << 1 << 8;
    QTest::newRow("audit passed") << 2 << 11;
    QTest::newRow("back to settlement") << 2 << 10;
    QTest::newRow("reverse audit") << 3 << 12;
}

// An operator holding only the lists' browse rights who sends a state move himself is refused by the server.
void InstallListsTest::serverRefusesStateMovesWithoutTheirRight()
{
    QFETCH(int, state);
    QFETCH(int, operation);
    addInstall(1, state);
    // The rights are granted before the new login as staff 21. init() had logged in staff 20,
    // whose session is replaced here.
    ClientFixture::grant(*m_server, 30, 21, { u"1000102"_s, u"1100102"_s, u"1200102"_s, u"1300102"_s });
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(21, u"pw21"_s));
    // The request is sent without a list, so no check in a list's button can stop it first and the
    // answer shows what the server itself decides.
    const Reply reply = sendBillOperation(WorkOrderKind::Installation, WorkOrderOperation(operation), 1);
    QVERIFY(!reply.succeeded());
    // A request can fail for other reasons as well. The text must speak of rights, so such a
    // failure does not pass for the expected one.
    QVERIFY2(reply.message.contains(u"权限"_s), qPrintable(reply.message));
    // Counting by state covers the delete case too: a removed bill and a moved bill both give 0
    // instead of 1.
    QCOMPARE(stored(u"SELECT count(*) FROM is_install WHERE billstate = ?"_s, { state }).value(0, 0).toInt(), 1);
}

void InstallListsTest::refusedRightsShowTheirText_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("text");
    // Builds the whole message from the list's name and the right's name, line breaks included, so
    // a changed word in the client's text shows up here. Control names are unique within one form
    // only: N4 is 图片管理 in the dispatch list but 返回调度 in the settlement list.
    const auto refusal = [](const QString &module, const QString &item) {
        return u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->"_s + module + u"中添加【"_s
            + item + u"】权限！"_s;
    };
    QTest::newRow("调度修改单据") << u"control"_s << u"BitBtn1"_s << refusal(u"安装调度"_s, u"修改单据"_s);
    QTest::newRow("批量派工") << u"control"_s << u"BitBtn4"_s << refusal(u"安装调度"_s, u"批量派工"_s);
    QTest::newRow("转入结算") << u"control"_s << u"BitBtn2"_s << refusal(u"安装调度"_s, u"转入结算"_s);
    QTest::newRow("删除") << u"control"_s << u"BitBtn3"_s << refusal(u"安装调度"_s, u"删除"_s);
    QTest::newRow("图片管理") << u"control"_s << u"N4"_s << refusal(u"安装调度"_s, u"图片管理"_s);
    QTest::newRow("调度打印") << u"control"_s << u"SpeedButton1"_s << refusal(u"安装调度"_s, u"打印"_s);
    QTest::newRow("回访客户") << u"charge"_s << u"BitBtn1"_s << refusal(u"安装结算"_s, u"回访客户"_s);
    QTest::newRow("保内结算") << u"charge"_s << u"BitBtn3"_s << refusal(u"安装结算"_s, u"保内结算"_s);
    QTest::newRow("信息费结算") << u"charge"_s << u"BitBtn5"_s << refusal(u"安装结算"_s, u"信息费结算"_s);
    QTest::newRow("结算修改单据") << u"charge"_s << u"N11"_s << refusal(u"安装结算"_s, u"修改单据"_s);
    QTest::newRow("转入审核") << u"charge"_s << u"BitBtn4"_s << refusal(u"安装结算"_s, u"转入审核"_s);
    QTest::newRow("返回调度") << u"charge"_s << u"N4"_s << refusal(u"安装结算"_s, u"返回调度"_s);
    QTest::newRow("保外反结算") << u"charge"_s << u"N14"_s << refusal(u"安装结算"_s, u"保外反结算"_s);
    QTest::newRow("保内反结算") << u"charge"_s << u"N15"_s << refusal(u"安装结算"_s, u"保内反结算"_s);
    QTest::newRow("信息费反结算") << u"charge"_s << u"N10"_s << refusal(u"安装结算"_s, u"信息费反结算"_s);
    QTest::newRow("取消回访标志") << u"charge"_s << u"N16"_s << refusal(u"安装结算"_s, u"取消回访标志"_s);
    QTest::newRow("结算打印") << u"charge"_s << u"SpeedButton1"_s << refusal(u"安装结算"_s, u"打印"_s);
    QTest::newRow("审核通过") << u"finish"_s << u"BitBtn1"_s << refusal(u"安装审核"_s, u"审核通过"_s);
    QTest::newRow("返回结算") << u"finish"_s << u"N5"_s << refusal(u"安装审核"_s, u"返回结算"_s);
    QTest::newRow("修改提成奖惩") << u"finish"_s << u"BitBtn3"_s << refusal(u"安装审核"_s, u"修改提成奖惩"_s);
    QTest::newRow("反审核") << u"query"_s << u"N8"_s << refusal(u"安装查询"_s, u"反审核"_s);
    QTest::newRow("查询图片管理") << u"query"_s << u"N11"_s << refusal(u"安装查询"_s, u"图片管理"_s);
    QTest::newRow("查询打印") << u"query"_s << u"SpeedButton1"_s << refusal(u"安装查询"_s, u"打印"_s);
    QTest::newRow("导出") << u"query"_s << u"Excel1"_s << refusal(u"安装查询"_s, u"导出"_s);
}

// An operator with the browse rights only: each action shows its refusal and changes nothing.
void InstallListsTest::refusedRightsShowTheirText()
{
    QFETCH(QString, list);
    QFETCH(QString, item);
    QFETCH(QString, text);
    // The position in this list doubles as the state: control is 0, charge 1, finish 2 and query
    // 3. The bill therefore appears in the list under test and, for the query list, is a closed
    // one.
    const int state = QStringList { u"control"_s, u"charge"_s, u"finish"_s, u"query"_s }.indexOf(list);
    addInstall(1, state);
    ClientFixture::grant(*m_server, 30, 21, { u"1000102"_s, u"1100102"_s, u"1200102"_s, u"1300102"_s });
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(21, u"pw21"_s));
    std::unique_ptr<WorkOrderList> form = shownList(list);
    QCOMPARE(form->ListView1->count(), 1);
    // A row is selected, so the action has a bill to work on and the message can be put down to
    // the right alone.
    form->ListView1->setCurrentRow(0);
    ModalAnswers answers;
    answers.answerMessage();
    if (auto *tool = form->findChild<QToolButton *>(item))
        tool->click();
    else
        form->findChild<QAction *>(item)->trigger();
    QTRY_VERIFY(answers.allAnswered());
    // The refusal is the one message that appears, so it comes before any question whether the
    // user is sure.
    QCOMPARE(answers.messages(), QStringList { text });
    QCOMPARE(stateOf(1), state);
}

// One colour per side: column 1 for a visited bill, 2 for out of warranty, 3 for in warranty and 4
// for the information fee. They are independent, so the last row colours two columns at once.
void InstallListsTest::settlementFlagColours_data()
{
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QList<int>>("flagged");
    QTest::newRow("nothing settled") << QString() << QList<int>();
    QTest::newRow("visited") << u"visited = 1"_s << QList<int> { 1 };
    QTest::newRow("out of warranty") << u"c_chargeflag = 1"_s << QList<int> { 2 };
    QTest::newRow("in warranty and information fee") << u"p_chargeflag = 1, i_chargeflag = 1"_s << QList<int> { 3, 4 };
}

void InstallListsTest::settlementFlagColours()
{
    QFETCH(QString, columns);
    QFETCH(QList<int>, flagged);
    addInstall(1, 1);
    // The case's text is a list of assignments and not of column names, so the bill is added first
    // and then updated. No condition is needed, as it is the one bill in the table.
    if (!columns.isEmpty())
        ClientFixture::exec(*m_server, u"UPDATE is_install SET "_s + columns);
    auto list = shownList(u"charge"_s);
    const QList<QColor> colours { QColor(0x88, 0xBD, 0x88), QColor(0xAA, 0xAA, 0x00), QColor(0x00, 0x9B, 0x9B),
        QColor(0xCD, 0x75, 0xEA) };
    for (int column = 1; column <= 4; ++column) {
        const QColor background = list->ListView1->model()->index(0, column).data(Qt::BackgroundRole).value<QColor>();
        // Two truth values are compared: a flagged column must have its colour and an unflagged
        // one must not. What an unflagged cell shows instead is left open, since the row is not
        // ticked here. The column number is the message on a failure.
        QVERIFY2(
            flagged.contains(column) == (background == colours.at(column - 1)), qPrintable(QString::number(column)));
    }
}

// 保外反结算 of two ticked bills, one of them settled in no batch: both rows stay ticked and are read again; the
// accepted one loses its flag.
void InstallListsTest::reversalsKeepTheRowsAndReadThemAgain()
{
    addInstall(1, 1);
    addInstall(2, 1);
    // Both bills count as settled out of warranty, but no batch is given to either.
    ClientFixture::exec(*m_server, u"UPDATE is_install SET c_chargeflag = 1, c_chargedate = '2026-01-05'"_s);
    auto list = shownList(u"charge"_s);
    list->tickAllAction->trigger();
    QVERIFY(listFlagOn(list->ListView1->rows()->value(list->ListView1->sourceRow(0), u"c_chargeflag"_s)));
    // Bill 1 loses its flag behind the list's back, so the server has nothing to reverse for it
    // and refuses, while the list still shows it as settled.
    ClientFixture::exec(*m_server, u"UPDATE is_install SET c_chargeflag = 0 WHERE installid = 1"_s);
    QString failures;
    answeredWithFailures([&] { list->findChild<QAction *>(u"N14"_s)->trigger(); }, true, &failures);
    QVERIFY2(failures.startsWith(u"AZ0001："_s), qPrintable(failures));
    QCOMPARE(ClientFixture::listed(*list->ListView1, u"billcode"_s), (QStringList { u"AZ0002"_s, u"AZ0001"_s }));
    QVERIFY(list->ListView1->ticked(0) && list->ListView1->ticked(1));
    QCOMPARE(stored(u"SELECT c_chargeflag FROM is_install WHERE installid = 2"_s).value(0, 0).toInt(), 0);
    QVERIFY(!listFlagOn(list->ListView1->rows()->value(list->ListView1->sourceRow(0), u"c_chargeflag"_s)));
    // The refused row was loaded with the flag on and the database has it off since then. It can
    // read as off here only because refused rows are read again as well.
    QVERIFY(!listFlagOn(list->ListView1->rows()->value(list->ListView1->sourceRow(1), u"c_chargeflag"_s)));
}

// 客户结算单 prints each chosen bill's batch (a batch once per bill carrying it) and lists the bills in none.
void InstallListsTest::customerSheetsPrintByBatch()
{
    // Bills 1 and 3 share batch 7 and bill 2 has none. In list order 3, 2, 1 this gives a print
    // for batch 7, one failure line for AZ0002, and a second print for batch 7.
    addInstall(1, 1, u", batchchargeid"_s, { 7 });
    addInstall(2, 1);
    addInstall(3, 1, u", batchchargeid"_s, { 7 });
    auto list = shownList(u"charge"_s);
    list->tickAllAction->trigger();
    ModalAnswers answers;
    QString failures;
    answers.add([&failures](QWidget *window) {
        auto *shown = qobject_cast<TForm_AA_ShowBillInfo *>(window);
        QVERIFY(shown);
        failures = shown->Memo1->toPlainText();
        shown->accept();
    });
    // The menu handler is called directly. Both casts hold because shownList() makes the
    // print-noting version of this form for the name charge.
    static_cast<TForm_IS_Charge *>(list.get())->MenuItem1Click();
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(static_cast<InstallListNotedPrints<TForm_IS_Charge> *>(list.get())->prints,
        (QStringList { u"7||602"_s, u"7||602"_s }));
    QCOMPARE(failures.trimmed(), u"AZ0002：保外未结算！"_s);
}

// Two ticked bills of one customer settle under one batch: both rows are read again and carry it, and 客户结算单
// prints the batch's sheet for each; bills of two customers open no dialog.
void InstallListsTest::outOfWarrantySettlesOneCustomersBillsInOneBatch()
{
    // init() leaves the settlement tables alone, so this test empties them itself before it
    // settles anything.
    for (const QString &table : { u"ac_chargedetail"_s, u"ac_charge"_s, u"ac_counteract"_s, u"ir_batchcharge"_s })
        ClientFixture::exec(*m_server, u"DELETE FROM "_s + table);
    for (int partner : { 9101, 9102 }) {
        ClientFixture::exec(*m_server,
            u"INSERT INTO aa_company (companyid, tablecode, name, customer) SELECT ?, ?, ?, 1 WHERE NOT EXISTS "
            "(SELECT 1 FROM aa_company WHERE companyid = ?)"_s,
            { partner, u"P%1"_s.arg(partner), u"客户%1"_s.arg(partner), partner });
    }
    // The dialog needs a charge type to settle with. It is tied to an account, so the account goes
    // in first; both stay for later runs and are added only when absent.
    ClientFixture::exec(*m_server,
        u"INSERT INTO aa_chargeaccount (chargeaccountid, name, typeflag) SELECT 9101, '现金', 0 WHERE NOT EXISTS "
        "(SELECT 1 FROM aa_chargeaccount WHERE chargeaccountid = 9101)"_s);
    ClientFixture::exec(*m_server,
        u"INSERT INTO aa_chargetype (chargetypeid, name, chargeaccountid, autoflag) SELECT 9101, '现金', 9101, 1 "
        "WHERE NOT EXISTS (SELECT 1 FROM aa_chargetype WHERE chargetypeid = 9101)"_s);
    addInstall(1, 1, u", customerid"_s, { 9101 });
    addInstall(2, 1, u", customerid"_s, { 9101 });
    addInstall(3, 1, u", customerid"_s, { 9102 });
    auto list = shownList(u"charge"_s);
    auto *charge = static_cast<InstallListNotedPrints<TForm_IS_Charge> *>(list.get());
    // Rows 0 and 1 are bill 3 of customer 9102 and bill 2 of customer 9101, so the selection mixes
    // two customers.
    list->ListView1->setTicked(0, true); // AZ0003
    list->ListView1->setTicked(1, true); // AZ0002
    {
        // The block ends this set of answers before the next one is created, so the refusal's
        // handler is gone when the settlement dialog opens.
        ModalAnswers refusal;
        refusal.answerMessage();
        charge->BitBtn2->click();
        QTRY_VERIFY(refusal.allAnswered());
        QCOMPARE(refusal.messages(),
            QStringList { u"保外结算一次只能结算【同一客户】的单笔单据或多笔单据，请仔细核对客户信息！"_s });
    }
    list->ListView1->setTicked(0, false);
    // Now the ticks are on bills 2 and 1, both of customer 9101, in rows 1 and 2.
    list->ListView1->setTicked(2, true); // AZ0001
    ModalAnswers answers;
    answers.add([](QWidget *window) {
        auto *dialog = qobject_cast<TForm_IR_Charge_C *>(window);
        QVERIFY(dialog);
        QCOMPARE(dialog->Mode, 0);
        QCOMPARE(dialog->CustomerId, 9101);
        // The dialog was given both ticked bills, not just the selected one.
        QCOMPARE(dialog->DBGridEh2->count(), 2);
        dialog->chooseChargeType(9101, u"现金"_s);
        dialog->BitBtn1->click();
    });
    charge->BitBtn2->click();
    QTRY_VERIFY(answers.allAnswered());
    QVERIFY2(answers.unexpected().isEmpty(), qPrintable(answers.unexpected().join(u", "_s)));
    // Sorted by id, so rows 0 and 1 are the settled bills and row 2 is bill 3. That one has no
    // batch, and its empty column reads as 0.
    const DataSet bills = stored(u"SELECT batchchargeid, c_chargeflag FROM is_install ORDER BY installid"_s);
    const int batch = bills.value(0, 0).toInt();
    QVERIFY(batch > 0);
    QCOMPARE(bills.value(1, 0).toInt(), batch);
    QCOMPARE(bills.value(2, 0).toInt(), 0);
    QCOMPARE(list->rowText(list->ListView1->sourceRow(1), u"batchchargeid"_s).toInt(), batch);
    QCOMPARE(list->rowText(list->ListView1->sourceRow(2), u"batchchargeid"_s).toInt(), batch);
    QVERIFY(listFlagOn(list->ListView1->rows()->value(list->ListView1->sourceRow(1), u"c_chargeflag"_s)));
    // The two bills are still ticked after the settlement and now carry the same batch, so its
    // sheet is noted twice, once for each bill.
    charge->MenuItem1Click();
    QCOMPARE(charge->prints, (QStringList { u"%1||602"_s.arg(batch), u"%1||602"_s.arg(batch) }));
}

// 派工单 prints once per chosen bill, 派工单(批量) once for all of them, in list order.
void InstallListsTest::dispatchSheetsPrintByBill()
{
    for (const QString &name : { u"control"_s, u"query"_s }) {
        // Both lists use the same three ids, so the bills of the first pass are removed before the
        // second adds them in its own state, 0 for control and 3 for query.
        ClientFixture::exec(*m_server, u"DELETE FROM is_install"_s);
        for (int id : { 12, 15, 16 })
            addInstall(id, name == u"control"_s ? 0 : 3);
        auto list = shownList(name);
        // The rows run 16, 15, 12. Bill 16 stays unticked and must not appear in any print.
        list->ListView1->setTicked(1, true); // 15
        list->ListView1->setTicked(2, true); // 12
        list->PMPrint1->actions().value(0)->trigger();
        list->PMPrint1->actions().value(1)->trigger();
        // The first menu entry prints per bill with an empty text. The second sends one print with
        // bill id 0 and names the bills in a condition joined by "or", in the order shown.
        const QStringList expected { u"15||600"_s, u"12||600"_s, u"0|installid=15 or installid=12|601"_s };
        if (name == u"control"_s)
            QCOMPARE(static_cast<InstallListNotedPrints<TForm_IS_Control> *>(list.get())->prints, expected);
        else
            QCOMPARE(static_cast<InstallListNotedPrints<TForm_IS_Query1> *>(list.get())->prints, expected);
    }
}

// A save in the commission editor refills the lines' tab that is shown; with 安装内容 shown nothing is read.
void InstallListsTest::commissionEditorRefreshesTheShownLines()
{
    addInstall(1, 2, u", installcontent"_s, { u"吊顶"_s });
    auto list = shown<TForm_IS_Finish>();
    list->ListView1->setCurrentRow(0);
    QCOMPARE(list->tabText(u"Memo1"_s)->toPlainText(), u"吊顶"_s);
    // Tab 0 holds the lines in ListView4 and is empty at first, so a line seen there later must
    // come from the refill after the editor.
    list->PageControl1->setCurrentIndex(0);
    QCOMPARE(list->tabList(u"ListView4"_s)->count(), 0);
    ModalAnswers answers;
    answers.add([this](QWidget *window) {
        auto *editor = qobject_cast<TForm_AA_Dispatchdetail_Edit1 *>(window);
        QVERIFY(editor);
        QCOMPARE(editor->ReferBillType, 1);
        QCOMPARE(editor->ReferBillId, 1);
        // Stands for a saved line: what the editor's save writes.
        ClientFixture::exec(*m_server,
            u"INSERT INTO ac_dispatchdetail (dispatchdetailid, billtype, referbilltype, referbillid, staffid, amt) "
            "VALUES (1, 0, 1, 1, 20, 15), (2, 1, 1, 1, 20, -5), (3, 0, 2, 1, 20, 9)"_s);
        // Saved is set before accept(), as a real save would leave it, so the list finds it set
        // when the dialog returns.
        editor->Saved = 1;
        editor->accept();
    });
    list->BitBtn3->click();
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(ClientFixture::listed(*list->tabList(u"ListView4"_s), u"dispatchdetailid"_s), QStringList { u"1"_s });
    list->PageControl1->setCurrentIndex(1);
    QCOMPARE(ClientFixture::listed(*list->tabList(u"ListView5"_s), u"dispatchdetailid"_s), QStringList { u"2"_s });
}

// The dispatch list is absent because a double click there opens the editor;
// editorSavesAndTheRowIsReadAgain covers it.
void InstallListsTest::doubleClickOpensTheViewer_data()
{
    QTest::addColumn<QString>("list");
    QTest::newRow("安装结算") << u"charge"_s;
    QTest::newRow("安装审核") << u"finish"_s;
    QTest::newRow("安装查询") << u"query"_s;
}

// A double click on a row shows that bill in the viewer.
void InstallListsTest::doubleClickOpensTheViewer()
{
    QFETCH(QString, list);
    // The list's position among the four names is the state of the bill, so the row is in the list
    // that is opened.
    addInstall(4, QStringList { u"control"_s, u"charge"_s, u"finish"_s, u"query"_s }.indexOf(list));
    auto form = shownList(list);
    QCOMPARE(form->ListView1->count(), 1);
    form->ListView1->setCurrentRow(0);
    int shownBill = 0;
    ModalAnswers answers;
    answers.add([&shownBill](QWidget *window) {
        auto *viewer = qobject_cast<TForm_IS_Detail1 *>(window);
        QVERIFY(viewer);
        shownBill = viewer->BillId;
        viewer->reject();
    });
    // visualRect() answers in the viewport's coordinates, which is why the clicks go to the
    // viewport and not to the list widget.
    const QPoint at = form->ListView1->visualRect(form->ListView1->currentIndex()).center();
    QTest::mouseClick(form->ListView1->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(form->ListView1->viewport(), Qt::LeftButton, {}, at);
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(shownBill, 4);
}

// Opening lists the bills dated today only, whatever period was chosen last time.
void InstallListsTest::queryListOpensOnTodaysBills()
{
    addInstall(1, 3);
    addInstall(2, 0);
    // Bill 1 moves 40 days back and falls out of today's period. Bill 2 is dated now and stays,
    // though it is still in dispatch: the period looks at the date and not at the state.
    ClientFixture::exec(*m_server, u"UPDATE is_install SET billdate = ? WHERE installid = 1"_s, { timeAgo(40) });
    {
        auto list = shown<TForm_IS_Query1>();
        QCOMPARE(list->ComboBox2->currentText(), u"今日业务"_s);
        QCOMPARE(ClientFixture::listed(*list->ListView1, u"billcode"_s), QStringList { u"AZ0002"_s });
        list->ComboBox2->setCurrentIndex(4);
        // Setting the index in code does not emit activated(), which Qt keeps for a choice by the
        // user. The signal is sent by hand so that the list loads the new period.
        Q_EMIT list->ComboBox2->activated(4);
        QCOMPARE(list->ListView1->count(), 2);
        list->close();
    }
    // A second form is made after the first was closed with 全部业务 chosen. It must be back on
    // today's bills, so the choice is not carried over.
    auto again = shown<TForm_IS_Query1>();
    QCOMPARE(again->ComboBox2->currentText(), u"今日业务"_s);
    QCOMPARE(again->ListView1->count(), 1);
    QVERIFY(!again->PageControl1->isVisible());
}

// Periods count from 0, today, over 1 this month, 2 in progress and 3 closed to 4 everything.
// Modes 4, 8 and 9 search the bill code, the address and the content. The expected texts are
// exact, down to the leading space a search puts in front.
void InstallListsTest::queryPeriodsAndSearch_data()
{
    QTest::addColumn<int>("period");
    QTest::addColumn<int>("mode"); // -1: 显示全部 chosen in the mode box
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("显示全部 with 已结束业务")
        << 3 << -1 << QString() << u"billstate=3"_s << QStringList { u"AZ0003"_s };
    // An empty search text turns into 1=1, so the period alone decides: bills 1 and 2 are below
    // state 3, and bill 3 is left out.
    QTest::newRow("empty search with 处理中业务")
        << 2 << 4 << QString() << u" 1=1 and billstate<3"_s << QStringList { u"AZ0002"_s, u"AZ0001"_s };
    QTest::newRow("bill code with 已结束业务")
        << 3 << 4 << u"A"_s << u" a.billcode like '%A%' and billstate=3"_s << QStringList { u"AZ0003"_s };
    // The quote is doubled inside the condition, so O'N becomes O''N and still finds the address
    // O'Neil 路 instead of ending the string early.
    QTest::newRow("quote in the text with 全部业务")
        << 4 << 8 << u"O'N"_s << u" a.adr like '%O''N%' and installid>0"_s << QStringList { u"AZ0001"_s };
    QTest::newRow("content with 本月业务")
        << 1 << 9 << u"空调"_s << u" a.installcontent like '%空调%' and Month(billdate)=Month(getdate())"_s
        << QStringList { u"AZ0002"_s };
}

void InstallListsTest::queryPeriodsAndSearch()
{
    QFETCH(int, period);
    QFETCH(int, mode);
    QFETCH(QString, text);
    QFETCH(QString, where);
    QFETCH(QStringList, codes);
    addInstall(1, 0, u", adr"_s, { u"O'Neil 路"_s });
    addInstall(2, 1, u", installcontent"_s, { u"空调挂机"_s });
    addInstall(3, 3);
    auto list = shown<TForm_IS_Query1>();
    list->ComboBox2->setCurrentIndex(period);
    Q_EMIT list->ComboBox2->activated(period);
    if (mode < 0) {
        // 显示全部 is the last entry of the mode box and works as soon as it is chosen, without the
        // search button. Its condition is the period's text alone.
        list->ComboBox1->setCurrentIndex(list->ComboBox1->count() - 1);
        Q_EMIT list->ComboBox1->activated(list->ComboBox1->count() - 1);
    } else {
        list->ComboBox1->setCurrentIndex(mode);
        list->Edit1->setText(text);
        list->SpeedButton3->click();
    }
    QCOMPARE(list->WhereText, where);
    QCOMPARE(ClientFixture::listed(*list->ListView1, u"billcode"_s), codes);
}

// 反审核 of two ticked closed bills, one still in audit meanwhile refused: both rows stay ticked, the accepted one
// shows 审核 in its state column.
void InstallListsTest::reverseAuditKeepsTheRowsAndTheirTicks()
{
    addInstall(1, 3);
    addInstall(2, 3);
    auto list = shown<TForm_IS_Query1>();
    list->ListView1->setTicked(0, true);
    list->ListView1->setTicked(1, true);
    // Bill 1 goes back to state 1 while the list still shows it as closed, so 反审核 is accepted for
    // bill 2 and refused for bill 1.
    ClientFixture::exec(*m_server, u"UPDATE is_install SET billstate = 1 WHERE installid = 1"_s);
    QString failures;
    answeredWithFailures([&] { list->N8->trigger(); }, true, &failures);
    QVERIFY2(failures.startsWith(u"AZ0001："_s) && failures.trimmed().count(u'\n') == 0, qPrintable(failures));
    QCOMPARE(stateOf(2), 2);
    QCOMPARE(ClientFixture::listed(*list->ListView1, u"billcode"_s), (QStringList { u"AZ0002"_s, u"AZ0001"_s }));
    // The state column shows a name instead of the number. Row 0 is bill 2, which went from 3 to 2
    // and reads 审核 after its row was read again.
    QCOMPARE(ClientFixture::listed(*list->ListView1, u"by_billstate"_s).first(), u"审核"_s);
    QVERIFY(list->ListView1->ticked(0) && list->ListView1->ticked(1));
    QCOMPARE(list->TickedCount, 2);
}

// The first list names the boxes to tick and the second what to type or choose, each as box name,
// equals sign and value. The dates of the expected texts are worked out here from today, since the
// dialog's ranges start with the first of the month.
void InstallListsTest::advancedQueryTexts_data()
{
    QTest::addColumn<QStringList>("ticks");
    QTest::addColumn<QStringList>("inputs"); // box name=value
    QTest::addColumn<QString>("where");
    const QString monthStart
        = QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1).toString(u"yyyy-MM-dd"_s);
    const QString today = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
    QTest::newRow("nothing ticked") << QStringList() << QStringList() << u"1=1"_s;
    // Style 23 turns the bill date into yyyy-MM-dd text before comparing, so a bill from the
    // afternoon of the last day still falls within the range.
    QTest::newRow("the default tick")
        << QStringList { u"CheckBox1"_s } << QStringList()
        << u"1=1 and (convert(nvarchar,a.billdate,23)>='%1' and convert(nvarchar,a.billdate,23)<='%2')"_s.arg(
               monthStart, today);
    QTest::newRow("settled out of warranty, compared directly")
        << QStringList { u"CheckBox28"_s } << QStringList()
        << u"1=1 and (a.c_chargedate>='%1' and a.c_chargedate<='%2')"_s.arg(monthStart, today);
    // These criteria are ticked while their inputs are empty. Each adds no condition at all,
    // instead of one that looks for an empty text.
    QTest::newRow("ticked but empty adds nothing")
        << QStringList { u"CheckBox3"_s, u"CheckBox7"_s, u"CheckBox5"_s } << QStringList() << u"1=1"_s;
    // One input is looked for in two columns, name and code, joined by "or" inside the brackets.
    // The quote is doubled in both places.
    QTest::newRow("information-fee object with a quote")
        << QStringList { u"CheckBox24"_s } << QStringList { u"Edit11=某'店"_s }
        << u"1=1 and (a.by_info like '%某''店%' or a.by_infocode like '%某''店%')"_s;
    QTest::newRow("installation class 免费")
        << QStringList { u"CheckBox6"_s } << QStringList { u"BoxBillType=免费"_s } << u"1=1 and (a.billtype=2)"_s;
    // The order refers to a line of the sales bill and not to the bill itself, so the condition
    // goes from the sales bill's number over its lines to referbillid. The referbilltype test
    // keeps delivery lines with the same number out.
    QTest::newRow("sales bill number")
        << QStringList { u"CheckBox25"_s } << QStringList { u"Edit12=XS01"_s }
        << u"1=1 and (a.referbilltype=1 and exists(select 1 from ss_sale aa left join ss_saledetail bb on "
           "aa.saleid=bb.saleid where aa.billcode like '%XS01%' and bb.saledetailid=a.referbillid))"_s;
    QTest::newRow("delivery bill number")
        << QStringList { u"CheckBox26"_s } << QStringList { u"Edit13=PS01"_s }
        << u"1=1 and (a.referbilltype=2 and exists(select 1 from ex_express aa left join ex_expressdetail bb on "
           "aa.expressid=bb.expressid where aa.billcode like '%PS01%' and bb.expressdetailid=a.referbillid))"_s;
}

// What 确定 returns for the ticked criteria; the query list runs it on the server.
void InstallListsTest::advancedQueryTexts()
{
    QFETCH(QStringList, ticks);
    QFETCH(QStringList, inputs);
    QFETCH(QString, where);
    addInstall(1, 0);
    auto list = shown<TForm_IS_Query1>();
    ModalAnswers answers;
    answers.add([&](QWidget *window) {
        auto *dialog = qobject_cast<TForm_IS_GroupCondition *>(window);
        QVERIFY(dialog);
        // In the query list the dialog opens with the bill date ticked, and the state box stays
        // free to change; the lists for a single state lock it.
        QVERIFY(dialog->criterion(u"CheckBox1"_s)->isChecked());
        QVERIFY(dialog->criterion(u"CheckBox4"_s)->isEnabled());
        // Every box is set, also those to be cleared, because the bill date is ticked from the
        // start and would otherwise add its condition to each case.
        for (QCheckBox *box : dialog->findChildren<QCheckBox *>())
            box->setChecked(ticks.contains(box->objectName()));
        for (const QString &input : inputs) {
            const QString name = input.section(u'=', 0, 0);
            // The value is all that follows the first equals sign, so it may itself contain one.
            const QString value = input.section(u'=', 1);
            if (auto *edit = dialog->findChild<QLineEdit *>(name))
                edit->setText(value);
            else if (auto *box = dialog->findChild<QComboBox *>(name))
                box->setCurrentIndex(box->findText(value));
        }
        dialog->findChild<QPushButton *>(u"BitBtn1"_s)->click();
    });
    list->SpeedButton4->click();
    QTRY_VERIFY(answers.allAnswered());
    QVERIFY2(answers.unexpected().isEmpty(), qPrintable(answers.unexpected().join(u", "_s)));
    QCOMPARE(list->WhereText, where);
    // The one bill is dated today and has no settlement date, fee object or source bill. It is
    // found with no condition or with the bill date range; the other conditions must run on the
    // server and find nothing.
    QCOMPARE(list->ListView1->count(), where == u"1=1"_s || where.contains(u"billdate"_s) ? 1 : 0);
}

void InstallListsTest::advancedQueryIsLockedToTheListsState_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("where");
    QTest::newRow("安装调度") << u"control"_s << u"调度"_s << u"1=1 and (a.billstate=0)"_s;
    QTest::newRow("安装结算") << u"charge"_s << u"结算"_s << u"1=1 and (a.billstate=1)"_s;
    QTest::newRow("安装审核") << u"finish"_s << u"审核"_s << u"1=1 and (a.billstate=2)"_s;
}

// The list's state is ticked and locked: unticking everything still keeps it in the text.
void InstallListsTest::advancedQueryIsLockedToTheListsState()
{
    QFETCH(QString, list);
    QFETCH(QString, state);
    QFETCH(QString, where);
    // One bill per state, with ids 1 to 4. The loop's number hides the fetched state name inside
    // the loop; the lambda further down uses the fetched name.
    for (int state = 0; state <= 3; ++state)
        addInstall(state + 1, state);
    std::unique_ptr<WorkOrderList> form = shownList(list);
    ModalAnswers answers;
    answers.add([&state](QWidget *window) {
        auto *dialog = qobject_cast<TForm_IS_GroupCondition *>(window);
        QVERIFY(dialog);
        QVERIFY(dialog->criterion(u"CheckBox4"_s)->isChecked() && !dialog->criterion(u"CheckBox4"_s)->isEnabled());
        QCOMPARE(dialog->findChild<QComboBox *>(u"BoxBillState"_s)->currentText(), state);
        // Clears each box that can be changed and keeps one that is both ticked and locked. The
        // bill date goes off, the state in CheckBox4 stays, and the condition is left with the
        // state alone.
        for (QCheckBox *box : dialog->findChildren<QCheckBox *>())
            box->setChecked(box->isChecked() && !box->isEnabled());
        dialog->findChild<QPushButton *>(u"BitBtn1"_s)->click();
    });
    form->SpeedButton4->click();
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(form->WhereText, where);
    QCOMPARE(form->ListView1->count(), 1);
}

// The mode is what the editor must be opened with: 0 from the dispatch list by button or double
// click, 200 from the settlement list.
void InstallListsTest::editorSavesAndTheRowIsReadAgain_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("item"); // "double": a double click on the row
    QTest::addColumn<int>("mode");
    QTest::newRow("修改单据 of 安装调度") << u"control"_s << u"BitBtn1"_s << 0;
    QTest::newRow("double click in 安装调度") << u"control"_s << u"double"_s << 0;
    QTest::newRow("修改单据 of 安装结算") << u"charge"_s << u"N11"_s << 200;
}

// The editor opens on the selected bill in the list's mode; its save re-reads the row in place.
void InstallListsTest::editorSavesAndTheRowIsReadAgain()
{
    QFETCH(QString, list);
    QFETCH(QString, item);
    QFETCH(int, mode);
    addPartner(9201);
    // init() does not empty the brands and goods types, so the row is removed before it is
    // inserted again under its fixed id.
    ClientFixture::exec(*m_server, u"DELETE FROM aa_brand WHERE brandid = 9201"_s);
    ClientFixture::exec(
        *m_server, u"INSERT INTO aa_brand (brandid, name, namecode, useflag) VALUES (9201, '格力', 'GL', 0)"_s);
    ClientFixture::exec(*m_server, u"DELETE FROM aa_goodstype WHERE goodstypeid = 9201"_s);
    ClientFixture::exec(*m_server,
        u"INSERT INTO aa_goodstype (goodstypeid, name, levelcode, parentid, useflag) VALUES (9201, '空调', '92', -1, 0)"_s);
    addInstall(1, 0);
    // Bill 2 is the one edited, and it alone names a customer, a brand and a goods type. With mode
    // 200 it is in state 1 while bill 1 stays in dispatch, so the settlement list has one row
    // instead of two. In both cases it stands in row 0.
    addInstall(2, mode == 0 ? 0 : 1, u", customerid, brandid, goodstypeid"_s, { 9201, 9201, 9201 });
    auto form = shownList(list);
    QCOMPARE(form->ListView1->count(), mode == 0 ? 2 : 1);
    form->ListView1->setCurrentRow(0);
    // Both start at -1, so an editor that did not open cannot pass for bill 2 or for mode 0.
    int opened = -1;
    int openedMode = -1;
    ModalAnswers answers;
    answers.add([&](QWidget *window) {
        auto *editor = qobject_cast<TForm_IS_Edit1 *>(window);
        QVERIFY(editor);
        opened = editor->BillId;
        openedMode = editor->EditMode;
        // This box is the bill's remark, which the checks below look for both in the database and
        // in the list's row.
        editor->Edit2->setText(u"补记"_s);
        editor->BitBtn1->click();
    });
    if (item == u"double"_s) {
        const QPoint at = form->ListView1->visualRect(form->ListView1->currentIndex()).center();
        QTest::mouseClick(form->ListView1->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(form->ListView1->viewport(), Qt::LeftButton, {}, at);
    } else if (auto *button = form->findChild<QToolButton *>(item)) {
        button->click();
    } else {
        form->findChild<QAction *>(item)->trigger();
    }
    QTRY_VERIFY(answers.allAnswered());
    QVERIFY2(answers.unexpected().isEmpty(), qPrintable(answers.unexpected().join(u", "_s)));
    QCOMPARE(opened, 2);
    QCOMPARE(openedMode, mode);
    QCOMPARE(stored(u"SELECT remark FROM is_install WHERE installid = 2"_s).value(0, 0).toString(), u"补记"_s);
    QCOMPARE(form->rowText(form->ListView1->currentSourceRow(), u"remark"_s), u"补记"_s);
    // Reading the row again must not move the selection to another bill.
    QCOMPARE(form->SelectedBillId, 2);
}

void InstallListsTest::shortMessagesNameTheSelectedBill_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("target"); // 0 the customer, 1 the technicians
    QTest::newRow("发送短信 of 安装调度") << u"control"_s << u"N8"_s << 0;
    QTest::newRow("短信派工 of 安装调度") << u"control"_s << u"N10"_s << 1;
    QTest::newRow("发送短信 of 安装结算") << u"charge"_s << u"N5"_s << 0;
    QTest::newRow("发送短信 of 安装审核") << u"finish"_s << u"N11"_s << 0;
    QTest::newRow("发送短信 of 安装查询") << u"query"_s << u"N13"_s << 0;
}

// The message form gets the target, the installation kind (0) and the selected bill; nothing opens without a row.
void InstallListsTest::shortMessagesNameTheSelectedBill()
{
    QFETCH(QString, list);
    QFETCH(QString, item);
    QFETCH(int, target);
    const int state = QStringList { u"control"_s, u"charge"_s, u"finish"_s, u"query"_s }.indexOf(list);
    addInstall(6, state);
    addInstall(7, state);
    auto form = shownList(list);
    QAction *action = form->findChild<QAction *>(item);
    QVERIFY(action);
    // The entry has to be in the list's own popup menu, not just somewhere within the form.
    QVERIFY(form->AutoResfreshPop1->actions().contains(action));
    QCOMPARE(action->text(), target == 0 ? u"发送短信"_s : u"短信派工"_s);
    {
        ModalAnswers none;
        // An invalid index takes the current row away. No answer is queued in this block, so any
        // window that opened would be reported as unexpected.
        form->ListView1->setCurrentIndex({});
        action->trigger();
        QCoreApplication::processEvents();
        QVERIFY(none.unexpected().isEmpty());
    }
    form->ListView1->setCurrentRow(1); // AZ0006
    QList<int> named;
    StandInForms later;
    // Registers a dialog under the message form's name that keeps the parameters it is opened
    // with, so the test reads what the list handed over and no message is sent.
    later.addDialog(u"TForm_OA_Sms_Send3"_s);
    ModalAnswers answers;
    answers.add([&named](QWidget *window) {
        auto *sms = dynamic_cast<StandInDialog *>(window);
        QVERIFY(sms);
        named = { sms->parameters.target, sms->parameters.billKind, sms->parameters.billId };
        sms->reject();
    });
    action->trigger();
    QTRY_VERIFY(answers.allAnswered());
    // Bill 7 is in row 0, so the 6 proves that the id comes from the selected row. The 0 in the
    // middle is the kind for an installation.
    QCOMPARE(named, (QList<int> { target, 0, 6 }));
}

// The visit tab lists the selected bill's installation visits; 回访客户 opens the visit form on the selected row.
void InstallListsTest::visitTabListsTheBillsVisits()
{
    addInstall(1, 1);
    addInstall(2, 1);
    // Visit 7 is the one to be shown. Visit 8 names bill number 1 too, but under billtype 2, and
    // visit 9 is an installation visit of bill 2.
    ClientFixture::exec(*m_server,
        u"INSERT INTO vi_visit (visitid, billcode, billdate, billstate, opid, billtype, referbillid, content) VALUES "
        "(7, 'HF7', '2026-03-03', 0, 20, 1, 1, '满意'), (8, 'HF8', '2026-03-03', 0, 20, 2, 1, '维修的'), "
        "(9, 'HF9', '2026-03-04', 0, 20, 1, 2, '')"_s);
    auto list = shownList(u"charge"_s);
    auto *charge = static_cast<TForm_IS_Charge *>(list.get());
    QCOMPARE(list->PageControl1->currentIndex(), 0);
    QCOMPARE(list->PageControl1->tabText(1), u"回访列表"_s);
    list->ListView1->setCurrentRow(1); // AZ0001
    list->PageControl1->setCurrentIndex(1);
    ListView *visits = list->tabList(u"ListView3"_s);
    QCOMPARE(ClientFixture::listed(*visits, u"billcode"_s), QStringList { u"HF7"_s });
    QCOMPARE(ClientFixture::listed(*visits, u"content"_s), QStringList { u"满意"_s });
    QCOMPARE(visits->rows()->columnDeclarations().value(0).title, u"回访单号"_s);
    int kind = -1;
    int row = -1;
    StandInForms later;
    later.addDialog(u"TForm_VI_Visit"_s);
    ModalAnswers answers;
    answers.add([&](QWidget *window) {
        auto *visit = dynamic_cast<StandInDialog *>(window);
        QVERIFY(visit);
        kind = visit->parameters.sourceKind;
        // The visit form gets the list itself and a row of its source data, so the row is compared
        // with currentSourceRow() and not with the position on the screen.
        row = visit->parameters.sourceRow;
        QCOMPARE(visit->parameters.sourceList, list->ListView1);
        visit->reject();
    });
    charge->BitBtn1->click();
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(kind, 2);
    QCOMPARE(row, list->ListView1->currentSourceRow());
}

// The two cases differ by the single code 1100103, and the refusal names the right that goes with
// it.
void InstallListsTest::deletingAVisitNeedsTheVisitRight_data()
{
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("with 回访客户") << QStringList { u"1100102"_s, u"1100103"_s } << QString();
    QTest::newRow("without 回访客户") << QStringList {
        u"1100102"_s
    } << u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->安装结算中添加【回访客户】权限！"_s;
}

// 删除回访单 removes the visit through the server and its row from the tab; the bill keeps its visited mark in the
// list until it is read again. Without the visit right nothing is deleted.
void InstallListsTest::deletingAVisitNeedsTheVisitRight()
{
    QFETCH(QStringList, codes);
    QFETCH(QString, refusal);
    // The bill starts as visited, so the end of the test can compare the mark in the database with
    // the one the list still shows.
    addInstall(1, 1, u", visited"_s, { 1 });
    ClientFixture::exec(*m_server,
        u"INSERT INTO vi_visit (visitid, billcode, billdate, billstate, opid, billtype, referbillid) VALUES "
        "(7, 'HF7', '2026-03-03', 0, 20, 1, 1)"_s);
    ClientFixture::grant(*m_server, 30, 21, codes);
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(21, u"pw21"_s));
    auto list = shownList(u"charge"_s);
    auto *charge = static_cast<TForm_IS_Charge *>(list.get());
    list->ListView1->setCurrentRow(0);
    list->PageControl1->setCurrentIndex(1);
    ListView *visits = list->tabList(u"ListView3"_s);
    QCOMPARE(visits->count(), 1);
    visits->setCurrentRow(0);
    QCOMPARE(charge->PopupMenu3->actions(), QList<QAction *> { charge->MenuItem2 });
    ModalAnswers answers;
    // One queued answer serves both cases: with the right it agrees to the question, without it it
    // closes the refusal, which appears in the question's place.
    answers.answerMessage(QMessageBox::Yes);
    charge->MenuItem2->trigger();
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.messages(), QStringList { refusal.isEmpty() ? u"是否确定删除回访单？"_s : refusal });
    QCOMPARE(visits->count(), refusal.isEmpty() ? 0 : 1);
    QCOMPARE(stored(u"SELECT count(*) FROM vi_visit"_s).value(0, 0).toInt(), refusal.isEmpty() ? 0 : 1);
    QVERIFY(listFlagOn(list->ListView1->rows()->value(list->ListView1->currentSourceRow(), u"visited"_s)));
    // Deleting the bill's one visit also clears the visited mark in the database, while the row
    // above still has it on. Without the right the stored mark stays.
    QCOMPARE(listFlagOn(stored(u"SELECT visited FROM is_install"_s).value(0, 0)), !refusal.isEmpty());
}

void InstallListsTest::sideSettlementsSettleEachBill_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("flag");
    QTest::newRow("保内结算") << u"BitBtn3"_s << u"p_chargeflag"_s;
    QTest::newRow("信息费结算") << u"BitBtn5"_s << u"i_chargeflag"_s;
}

// Three ticked bills, one settled on that side already and one without its party: the dialog (installation mode)
// gets the two open ones and settles each with its own request; the one without a party is refused alone and
// listed; the ticked rows are read again.
void InstallListsTest::sideSettlementsSettleEachBill()
{
    QFETCH(QString, button);
    QFETCH(QString, flag);
    for (const QString &table : { u"ac_chargedetail"_s, u"ac_charge"_s, u"ac_counteract"_s })
        ClientFixture::exec(*m_server, u"DELETE FROM "_s + table);
    addPartner(9201);
    const QVariant fee = QVariant::fromValue(Money::fromInt(40));
    const QVariant one = QVariant::fromValue(Money::fromInt(1));
    // Amounts are the same throughout: 40 at a discount factor of 1 gives a new amount of 40,
    // which matches the in-warranty total on the bill.
    for (int id = 1; id <= 4; ++id) {
        addInstall(id, 1, u", customerid, providerid, infoid, p_serviceamt, p_totalamt, i_totalamt, enddate"_s,
            { 9201, 9201, 9201, fee, fee, fee, u"2026-03-02 09:00:00"_s });
        // The in-warranty amount is the sum of the bill's in-warranty services.
        ClientFixture::exec(*m_server,
            u"INSERT INTO ir_servicedetail (servicedetailid, installid, serviceid, oldamt, disc, newamt, chargeflag) "
            "VALUES (?, ?, 1, ?, ?, ?, 1)"_s,
            { id, id, fee, one, fee });
    }
    // Bill 1 is settled on the tested side before the list opens, so the dialog must leave it out.
    ClientFixture::exec(*m_server, u"UPDATE is_install SET %1 = 1 WHERE installid = 1"_s.arg(flag));
    // Both parties are taken from bill 3, so this one statement serves the in-warranty case and
    // the information fee case alike.
    ClientFixture::exec(*m_server, u"UPDATE is_install SET providerid = NULL, infoid = NULL WHERE installid = 3"_s);
    auto list = shownList(u"charge"_s);
    // Row 0 is AZ0004. It is left unticked and must stay unsettled.
    for (int row = 1; row <= 3; ++row) // AZ0003, AZ0002, AZ0001
        list->ListView1->setTicked(row, true);
    ModalAnswers answers;
    QStringList offered;
    int mode = -1;
    answers.add([&](QWidget *window) {
        auto *dialog = qobject_cast<SettlementDialog *>(window);
        QVERIFY(dialog);
        // The same test drives both buttons, so either of the two dialog types will do here.
        QVERIFY(qobject_cast<TForm_IR_Charge_P *>(window) || qobject_cast<TForm_IR_Charge_I *>(window));
        mode = dialog->Mode;
        offered = ClientFixture::listed(*dialog->DBGridEh2, u"billcode"_s);
        dialog->BitBtn1->click();
    });
    QString failures;
    // The failure list comes after the settlement dialog, and its answer is queued in that order.
    answers.add([&failures](QWidget *window) {
        auto *shown = qobject_cast<TForm_AA_ShowBillInfo *>(window);
        QVERIFY(shown);
        failures = shown->Memo1->toPlainText().trimmed();
        shown->accept();
    });
    list->findChild<QToolButton *>(button)->click();
    QTRY_VERIFY2(answers.allAnswered(), qPrintable(offered.join(u',') + u" / "_s + answers.unexpected().join(u", "_s)));
    QVERIFY2(answers.unexpected().isEmpty(), qPrintable(answers.unexpected().join(u", "_s)));
    QCOMPARE(mode, 0);
    QCOMPARE(offered, (QStringList { u"AZ0003"_s, u"AZ0002"_s }));
    QVERIFY2(failures.startsWith(u"AZ0003："_s) && !failures.contains(u'\n'), qPrintable(failures));
    // In id order: bill 1 was settled beforehand, bill 2 now, bill 3 was refused and bill 4 was
    // not ticked, which gives 1, 1, 0, 0. The refusal of bill 3 did not hold back bill 2.
    const DataSet flags = stored(u"SELECT %1 FROM is_install ORDER BY installid"_s.arg(flag));
    QCOMPARE((QList<int> { flags.value(0, 0).toInt(), flags.value(1, 0).toInt(), flags.value(2, 0).toInt(),
                 flags.value(3, 0).toInt() }),
        (QList<int> { 1, 1, 0, 0 }));
    QVERIFY(listFlagOn(list->ListView1->rows()->value(list->ListView1->sourceRow(2), flag))); // AZ0002
    QVERIFY(!listFlagOn(list->ListView1->rows()->value(list->ListView1->sourceRow(1), flag))); // AZ0003
}

void InstallListsTest::handOverOpensTheRegistration_data()
{
    // The cases are shared; they supply the columns item, staff and opens that the test fetches.
    handOverCases();
}

// The selected installation order is handed over (kind 0) to the registration, which opens without a right of its
// own; the installation registration starts a new bill from it. The source bill is not changed.
void InstallListsTest::handOverOpensTheRegistration()
{
    QFETCH(QString, item);
    QFETCH(int, staff);
    QFETCH(QString, opens);
    registerInstallForms();
    // A hand-over can lead to an installation or a repair registration, so the repair forms are
    // registered as well.
    registerRepairForms();
    // Staff 21 gets the query list's browse right and nothing for a registration, so a
    // registration that opens for him shows that it needs no right of its own.
    ClientFixture::grant(*m_server, 30, 21, { u"1300102"_s });
    m_client.reset(m_server.get());
    addInstall(5, 3, u", phone, adr, sn1"_s, { u"0731-5"_s, u"人民路5号"_s, u"SN-5"_s });
    addInstall(6, 3);
    auto window = ClientFixture::openMainWindow(staff);
    QVERIFY(window);
    auto list = shown<TForm_IS_Query1>();
    QCOMPARE(handedOver(*window, *list, item, 1), opens); // AZ0005
    // The hand-over passes through this shared record, which names the source bill by id and kind.
    // Row 1 was chosen, hence bill 5 and not the newer 6.
    QCOMPARE(Transfer().TransferSourceBillId, 5);
    QCOMPARE(Transfer().TransferSourceKind, 0);
    // The filled fields are compared only when the installation registration opened for staff 20.
    // In the other cases the name of the opened form and the transfer record are what is checked.
    if (auto *registration = qobject_cast<TForm_IS_Reg *>(window->activeForm()); registration && staff == 20) {
        QCOMPARE(
            (QStringList { registration->Edit7->text(), registration->Edit8->text(), registration->Edit11->text() }),
            (QStringList { u"联系人5"_s, u"0731-5"_s, u"人民路5号"_s }));
        QCOMPARE(registration->productRows()->rowCount(), 1);
        QCOMPARE(registration->productRows()->value(0, u"sn1"_s).toString(), u"SN-5"_s);
    }
    QCOMPARE(stateOf(5), 3);
}

// Enter walks the top bar: the period, the search mode, the search text; Enter there runs the search.
void InstallListsTest::enterMovesThroughTheSearchBoxes()
{
    addInstall(1, 3);
    addInstall(2, 3);
    auto list = shown<TForm_IS_Query1>();
    // Focus checks need an active window, so the test waits for that before it sends a key.
    list->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(list.get()));
    list->ComboBox2->setFocus();
    QTest::keyClick(list->ComboBox2, Qt::Key_Return);
    QVERIFY(ClientFixture::holdsFocus(list->ComboBox1));
    // Setting the index in code sends no activated(), so the search itself starts with the last
    // Enter. The keys alternate between Return and the keypad's Enter, and both must move on.
    list->ComboBox1->setCurrentIndex(4); // 按单据编号查询
    QTest::keyClick(list->ComboBox1, Qt::Key_Enter);
    QVERIFY(ClientFixture::holdsFocus(list->Edit1));
    QTest::keyClicks(list->Edit1, u"0002"_s);
    QTest::keyClick(list->Edit1, Qt::Key_Return);
    // The period was not changed, so the search is joined to today's date, compared as text
    // without the time of day.
    QCOMPARE(list->WhereText,
        u" a.billcode like '%0002%' and convert(nvarchar,billdate,23)=convert(nvarchar,getdate(),23)"_s);
    QCOMPARE(ClientFixture::listed(*list->ListView1, u"billcode"_s), QStringList { u"AZ0002"_s });
}

void InstallListsTest::everyControlIsNamedAndFitsTheScreen()
{
    // The bills vary so that the flag colours appear: they were dispatched 0 to 3 days ago against
    // a limit of 2, and their appointments end yesterday, now or tomorrow. All are in dispatch, so
    // the settlement and audit lists are checked empty.
    for (int id = 1; id <= 30; ++id)
        addInstall(id, 0, u", adr, startdate, timelimit, endordertime, installcontent"_s,
            { u"长沙市人民路%1号"_s.arg(id), timeAgo(id % 4), QVariant::fromValue(Money::fromInt(2)),
                timeAgo(1 - id % 3), u"挂机安装，%1台"_s.arg(id) });
    // Without this variable no pictures are saved and the size and name checks run alone.
    const QString target = qEnvironmentVariable("VELTRA_SCREENSHOT");
    for (const QString &name : { u"control"_s, u"charge"_s, u"finish"_s, u"query"_s }) {
        std::unique_ptr<WorkOrderList> list = shownList(name);
        // Leaves 20 pixels of width and 120 of height for what surrounds a list on a 1366 by 768
        // screen.
        list->resize(1366 - 20, 768 - 120);
        QVERIFY(QTest::qWaitForWindowExposed(list.get()));
        QVERIFY2(ClientFixture::unnamedControls(list.get()).isEmpty(),
            qPrintable(ClientFixture::unnamedControls(list.get()).join(u", "_s)));
        QVERIFY(list->minimumSizeHint().width() <= 1366 && list->minimumSizeHint().height() <= 768);
        if (!target.isEmpty() && name == u"control"_s) {
            list->ListView1->setTicked(1, true);
            QTest::qWait(300);
            // replace() changes the string it is called on, so it works on a copy and the target
            // keeps its name for the second picture. A target shot.png gives shot-iscontrol.png
            // here and shot-isquery.png below.
            QVERIFY(list->grab().save(QString(target).replace(u".png"_s, u"-iscontrol.png"_s)));
        }
    }
    // The advanced query is a window of its own and not part of a list, so the loop above does not
    // reach its controls.
    TForm_IS_GroupCondition query;
    query.show();
    QVERIFY(QTest::qWaitForWindowExposed(&query));
    QVERIFY2(ClientFixture::unnamedControls(&query).isEmpty(),
        qPrintable(ClientFixture::unnamedControls(&query).join(u", "_s)));
    QVERIFY(query.frameGeometry().width() <= 1366 && query.frameGeometry().height() <= 768);
    if (!target.isEmpty())
        QVERIFY(query.grab().save(QString(target).replace(u".png"_s, u"-isquery.png"_s)));
}

VELTRA_TEST_CLASS(InstallListsTest)
#include "tst_installlists.moc"
