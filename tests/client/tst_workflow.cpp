// The work-order list template through its first instance, the repair dispatch list 维修调度, against a real
// server: the state-0 bills in the operator's layout, flag colours, ticks, the quick and the advanced search, the
// state operations with their failure list, the quality check and the prints.

#include "ClientFixture.h"
#include "ModalAnswers.h"
#include "StandInForms.h"
#include "TestRegistry.h"
#include "WorkOrderEditorSteps.h"
#include "core/Aa_showbillinfo.h"
#include "core/ClientSession.h"
#include "core/StaffPicking.h"
#include "core/Xt_datetime_select1.h"
#include "kit/ListView.h"
#include "kit/PanelStatusBar.h"
#include "repair/RepairForms.h"
#include "repair/Rp_repair_edit1.h"
#include "stores/Aa_store_select2.h"
#include "templates/WorkOrderLineGrids.h"
#include "workorders/Ir_dispatch.h"
#include "workorders/Rp_control.h"
#include "workorders/Rp_groupcondition.h"
#include "workorders/Rp_qc_edit1.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;
using namespace WorkOrderEditorSteps;

namespace {
// The dispatch list with its prints noted instead of sent to the print library.
class WorkflowNotedPrints : public TForm_RP_Control
{
public:
    // The noted calls in the order they were made, as bill|text|code. Tests compare the whole list
    // and clear it between two rounds.
    QStringList prints;

protected:
    // Takes the place of the real output at the last step, so the choice of bills, texts and codes
    // in print() runs as it does for an operator.
    void runPrint(int billId, const QString &text, int printCode) override
    {
        prints.append(u"%1|%2|%3"_s.arg(billId).arg(text).arg(printCode));
    }
};

QString repairTimeAgo(double days)
{
    // Negative days give a time ahead, so -1 is this moment tomorrow. The text has the form that
    // the tests bind as column values, in local time to the second.
    return QDateTime::currentDateTime().addSecs(qint64(-days * 86400)).toString(u"yyyy-MM-dd hh:mm:ss"_s);
}

} // namespace

// Tests the dispatch list and the dialogs it opens. Before each run init empties the repair tables
// and logs in as the administrator; a test inserts bills with addRepair, opens the list with
// shownList and works its buttons. Dialogs that open modally are handled by ModalAnswers, whose
// answers are queued before the action that opens the window. Results are checked in two places,
// the rows the list shows and the rows the server has stored. Tests of restricted rights log in a
// second time as clerk 21.
class WorkflowListTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void emptyListHasNothingToPageOrCount();
    void listsTheBillsInDispatchWithTheirDetails();
    void flagColours_data();
    void flagColours();
    void invertedTicksCountTheOthers();
    void quickSearchTakesQuotesAndShowAllWaits();
    void advancedQueryIsLockedToDispatch();
    void qualityCheckRemarkLength_data();
    void qualityCheckRemarkLength();
    void qualityCheckPutsTheNewestEntryFirst();
    void stateMovesRemoveTheBillsThatSucceeded_data();
    void stateMovesRemoveTheBillsThatSucceeded();
    void batchDispatchRefusesIncompleteLines_data();
    void batchDispatchRefusesIncompleteLines();
    void batchDispatchAddsTheSameLinesToEveryBill();
    void batchDispatchLinesFromThePickers_data();
    void batchDispatchLinesFromThePickers();
    void batchDispatchChargeClassRefreshesThePrice_data();
    void batchDispatchChargeClassRefreshesThePrice();
    void batchDispatchCellButtonsReachTheBills();
    void batchDispatchPriceLock_data();
    void batchDispatchPriceLock();
    void refusedRightsShowTheirText();
    void shortMessagesAreAboutTheSelectedBill_data();
    void shortMessagesAreAboutTheSelectedBill();
    void editButtonAndDoubleClickOpenTheSelectedBill();
    void printsSendTheirArguments();
    void everyControlIsNamedAndFitsTheScreen();

private:
    // A repair order in a state, its other columns as given; its key.
    int addRepair(int id, int state, const QString &columns = {}, const QVariantList &values = {});
    DataSet stored(const QString &sql, const QVariantList &bindings = {});
    std::unique_ptr<WorkflowNotedPrints> shownList();
    // Services 50 and 51, goods 55, stores 60 总仓, 61 废品仓 (waste), 62 分仓; the administrator's default store 60.
    void addCatalogue();
    // The dialog has the list as its parent and is also owned by the returned pointer. It must
    // therefore be destroyed before the list, or the list would delete it first. Tests get this by
    // declaring the list before the dialog.
    std::unique_ptr<TForm_IR_Dispatch> dispatchOver(WorkflowNotedPrints *list, int mode);

    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

void WorkflowListTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addAdministratorAndClerk(*m_server, 20, 21);
}

void WorkflowListTest::init()
{
    // The tests use fixed small keys such as 1 to 5, so bills and their detail lines from the
    // previous run are removed, the lines before the bills they belong to.
    for (const QString &table : { u"ir_techniciandetail"_s, u"ir_worklogdetail"_s, u"ir_servicedetail"_s,
             u"ir_goodsdetail"_s, u"rp_repair"_s, u"aa_stafflvcfg"_s, u"xt_log"_s })
        ClientFixture::exec(*m_server, u"DELETE FROM "_s + table);
    // Group 90 is granted anew for each row of batchDispatchPriceLock, with other codes and
    // another name. Without this cleanup the rights of one row would carry over to the next.
    for (const QString &table : { u"aa_staffauthority"_s, u"xt_authoritydetail"_s, u"xt_authority"_s })
        ClientFixture::exec(*m_server, u"DELETE FROM %1 WHERE authorityid = 90"_s.arg(table));
    // The lists open the bills' viewer and editor through the registry.
    registerRepairForms();
    // The client is set up afresh and logged in as the administrator. Tests that need the clerk's
    // rights repeat both steps after granting them.
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(20, u"pw20"_s));
}

int WorkflowListTest::addRepair(int id, int state, const QString &columns, const QVariantList &values)
{
    // One placeholder for each extra value. The text in columns has to start with a comma and name
    // as many columns as there are values, because both parts are appended to fixed lists.
    QString marks;
    for (qsizetype i = 0; i < values.size(); ++i)
        marks += u", ?"_s;
    // The five fixed values come first, then the caller's. For id 7 they are code WX0007, a bill
    // date five days back, the given state and the contact 联系人7.
    ClientFixture::exec(*m_server,
        u"INSERT INTO rp_repair (repairid, billcode, billdate, billstate, linkman%1) VALUES (?, ?, ?, ?, ?%2)"_s.arg(
            columns, marks),
        QVariantList { id, u"WX%1"_s.arg(id, 4, 10, QChar(u'0')), repairTimeAgo(5), state, u"联系人%1"_s.arg(id) }
            + values);
    return id;
}

DataSet WorkflowListTest::stored(const QString &sql, const QVariantList &bindings)
{
    return ClientFixture::stored(*m_server, sql, bindings);
}

std::unique_ptr<WorkflowNotedPrints> WorkflowListTest::shownList()
{
    // The list is the variant that notes its prints, so no test reaches a printer by way of this
    // helper.
    auto list = std::make_unique<WorkflowNotedPrints>();
    list->show();
    return list;
}

void WorkflowListTest::addCatalogue()
{
    // The pickers are expected to offer just the items below, so the tables are emptied
    // completely, whatever the account set brought along.
    for (const QString &table : { u"aa_service"_s, u"aa_goods"_s, u"aa_store"_s, u"aa_staffstore"_s })
        ClientFixture::exec(*m_server, u"DELETE FROM "_s + table);
    // Each item has a customer amount and a different maker amount, 100 against 60 and 80 against
    // 45. A price in a line thus tells which charge class it was read for.
    ClientFixture::exec(*m_server,
        u"INSERT INTO aa_service (serviceid, tablecode, name, customeramt, provideramt, useflag) "
        "VALUES (50, 'XM50', '上门检测', ?, ?, 0), (51, 'XM51', '加氟', ?, ?, 0)"_s,
        { money(u"100"), money(u"60"), money(u"80"), money(u"45") });
    // 12.5 is the customer's price of the part and 8 the maker's.
    ClientFixture::exec(*m_server,
        u"INSERT INTO aa_goods (goodsid, tablecode, name, goodsmodal, sprice, providerprice, useflag) "
        "VALUES (55, 'PJ55', '压缩机', 'YS-1', ?, ?, 0)"_s,
        { money(u"12.5"), money(u"8") });
    // Store 61 is the one with typeflag1 set, which makes it the waste store of the three.
    ClientFixture::exec(*m_server,
        u"INSERT INTO aa_store (storeid, name, typeflag1, typeflag2, useflag) VALUES (60, '总仓', 0, 0, 0), "
        "(61, '废品仓', 1, 0, 0), (62, '分仓', 0, 0, 0)"_s);
    // Gives operator 20 the default store 60, so that a part added through the picker can come
    // with a store.
    ClientFixture::exec(
        *m_server, u"INSERT INTO aa_staffstore (staffstoreid, staffid, storeid, defaultflag) VALUES (1, 20, 60, 1)"_s);
}

std::unique_ptr<TForm_IR_Dispatch> WorkflowListTest::dispatchOver(WorkflowNotedPrints *list, int mode)
{
    auto dialog = std::make_unique<TForm_IR_Dispatch>(list);
    // Mode and bill list are set before show(), because the dialog takes its charge class from the
    // first bill of that list. The tests pass mode 1 for repairs and 0 for installations.
    dialog->Mode = mode;
    dialog->BillList = list;
    dialog->show();
    return dialog;
}

void WorkflowListTest::emptyListHasNothingToPageOrCount()
{
    // A bill in state 1 exists, so an empty list proves that the state filter works and not merely
    // that the table is empty.
    addRepair(1, 1);
    auto list = shownList();
    QCOMPARE(list->ListView1->count(), 0);
    QCOMPARE(list->StatusBar1->panelText(2), u"当前页：0"_s);
    QCOMPARE(list->StatusBar1->panelText(3), u"当前行：0"_s);
    QCOMPARE(list->StatusBar1->panelText(4), u"已勾选：0"_s);
    // With no rows there is no page to move to and nothing more to load, so the paging buttons are
    // off. The message names the button that fails.
    for (QToolButton *button : { list->SpBtFirst, list->SpBtPrior, list->SpBtNext, list->SpBtLast, list->SpBtAll })
        QVERIFY2(!button->isEnabled(), qPrintable(button->objectName()));
    QVERIFY(list->tabText(u"RichEdit1"_s)->toPlainText().isEmpty());
}

// Only bills in dispatch are listed, newest first, in the default layout; the fault tab opens on the first row and
// the technicians' tab lists its lines.
void WorkflowListTest::listsTheBillsInDispatchWithTheirDetails()
{
    // Bills 1 and 2 are in state 0 and belong in the list; bill 3, in state 2, must be missing
    // from it.
    addRepair(1, 0, u", trouble, qcremark"_s, { u"不制冷"_s, u"【质检通过】好"_s });
    addRepair(2, 0);
    addRepair(3, 2);
    ClientFixture::exec(
        *m_server, u"INSERT INTO ir_techniciandetail (techniciandetailid, repairid, technicianid) VALUES (1, 1, 20)"_s);
    auto list = shownList();
    QCOMPARE(ClientFixture::listed(*list->ListView1, u"billcode"_s), (QStringList { u"WX0002"_s, u"WX0001"_s }));
    QCOMPARE(list->ListView1->rows()->columnDeclarations().value(1).title, u"优先级"_s);
    QCOMPARE(list->StatusBar1->panelText(0), u"总记录：2"_s);
    // Two records fit on one page, so neither the next page nor loading the rest is on offer.
    QVERIFY(!list->SpBtNext->isEnabled() && !list->SpBtAll->isEnabled());
    // Row 1 is WX0001, as the newest bill is on top. Selecting it must carry over to
    // SelectedBillId and the detail tabs.
    list->ListView1->setCurrentRow(1);
    QCOMPARE(list->SelectedBillId, 1);
    QCOMPARE(list->StatusBar1->panelText(3), u"当前行：2"_s);
    const QString faults = list->tabText(u"RichEdit1"_s)->toPlainText();
    QVERIFY2(faults.contains(u"报称故障：\n不制冷"_s) && faults.contains(u"质检处理：\n【质检通过】好"_s),
        qPrintable(faults));
    // The technicians' tab. The line stored key 20, and the list has to show the name that belongs
    // to it.
    list->PageControl1->setCurrentIndex(0);
    QCOMPARE(ClientFixture::listed(*list->tabList(u"ListView6"_s), u"by_technician"_s), QStringList { u"张三"_s });
    list->PageControl1->setCurrentIndex(5);
    QCOMPARE(list->tabList(u"ListView8"_s)->count(), 3);
}

void WorkflowListTest::flagColours_data()
{
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QList<int>>("flagged"); // the columns in their flag's colour

    const QString dispatched = u", startdate, timelimit"_s;
    const QVariant two = QVariant::fromValue(Money::fromInt(2));
    const QVariant none = QVariant::fromValue(Money());
    // Without a start date the bill still waits to be sent out, which colours column 1. The rows
    // below set a start date, so that flag is absent from them.
    QTest::newRow("waiting for dispatch") << QString() << QVariantList() << QList<int> { 1 };
    // Three days have passed with a limit of two, so the bill is overdue and column 2 is coloured.
    QTest::newRow("dispatched 3 days ago, limit 2")
        << dispatched << QVariantList { repairTimeAgo(3), two } << QList<int> { 2 };
    // The same three days, but a limit of 0 means that no limit was set, so nothing is coloured.
    QTest::newRow("dispatched 3 days ago, limit 0")
        << dispatched << QVariantList { repairTimeAgo(3), none } << QList<int>();
    // One day is within the limit of two, so there is no flag.
    QTest::newRow("dispatched 1 day ago, limit 2")
        << dispatched << QVariantList { repairTimeAgo(1), two } << QList<int>();
    // repairTimeAgo(-1) is tomorrow, so the appointment is still open: column 3 shows that there
    // is one, and column 4 stays plain.
    QTest::newRow("appointment ahead") << u", startdate, endordertime"_s
                                       << QVariantList { repairTimeAgo(0), repairTimeAgo(-1) } << QList<int> { 3 };
    // The appointment ran from two days ago to yesterday. It still counts as an appointment,
    // column 3, and it is past, column 4.
    QTest::newRow("appointment missed") << u", startdate, startordertime, endordertime"_s
                                        << QVariantList { repairTimeAgo(0), repairTimeAgo(2), repairTimeAgo(1) }
                                        << QList<int> { 3, 4 };
    QTest::newRow("quality checked") << u", startdate, qced"_s << QVariantList { repairTimeAgo(0), 1 }
                                     << QList<int> { 5 };
}

void WorkflowListTest::flagColours()
{
    QFETCH(QString, columns);
    QFETCH(QVariantList, values);
    QFETCH(QList<int>, flagged);
    addRepair(1, 0, columns, values);
    auto list = shownList();
    QCOMPARE(list->ListView1->count(), 1);
    list->ListView1->setTicked(0, true); // a ticked row keeps its flags
    // The flag colours for columns 1 to 5, in that order; the loop subtracts 1 because column 0
    // has no flag.
    const QList<QColor> colours { QColor(255, 207, 181), QColor(244, 157, 11), QColor(244, 79, 100),
        QColor(255, 255, 142), QColor(128, 64, 0) };
    for (int column = 1; column <= 5; ++column) {
        const QVariant background = list->ListView1->model()->index(0, column).data(Qt::BackgroundRole);
        // An unflagged cell is expected in the cyan of a ticked row. The row was ticked on
        // purpose, so the test also shows that the flag colour wins over the tick colour.
        const QColor expected = flagged.contains(column) ? colours.at(column - 1) : QColor(0, 255, 255);
        QCOMPARE(background.value<QColor>(), expected);
    }
}

void WorkflowListTest::invertedTicksCountTheOthers()
{
    for (int id = 1; id <= 10; ++id)
        addRepair(id, 0);
    auto list = shownList();
    QCOMPARE(list->ListView1->count(), 10);
    // Three of the ten rows, among them the first and the last.
    for (int row : { 0, 4, 9 })
        list->ListView1->setTicked(row, true);
    QCOMPARE(list->StatusBar1->panelText(4), u"已勾选：3"_s);
    list->invertTicksAction->trigger();
    // Inverting leaves 10 - 3 = 7 ticks, and both the counter and the status bar must follow.
    QCOMPARE(list->TickedCount, 7);
    QCOMPARE(list->StatusBar1->panelText(4), u"已勾选：7"_s);
    // Reading the list again drops the ticks, so the count goes back to 0.
    list->refreshAction->trigger();
    QCOMPARE(list->StatusBar1->panelText(4), u"已勾选：0"_s);
}

void WorkflowListTest::quickSearchTakesQuotesAndShowAllWaits()
{
    // Bills 1 and 3 both contain O'Neil, but bill 3 is in state 1. A search that finds bill 1
    // alone has applied the text and the state together.
    addRepair(1, 0, u", adr"_s, { u"O'Neil 路"_s });
    addRepair(2, 0, u", adr"_s, { u"人民路"_s });
    addRepair(3, 1, u", adr"_s, { u"O'Neil 街"_s });
    auto list = shownList();
    list->ComboBox1->setCurrentIndex(8); // 按地址查询
    list->Edit1->setText(u"O'Neil"_s);
    list->SpeedButton3->click();
    QCOMPARE(ClientFixture::listed(*list->ListView1, u"billcode"_s), QStringList { u"WX0001"_s });
    // The quote inside the text is doubled in the condition, and the state clause is appended
    // behind it, which keeps the search within dispatch.
    QCOMPARE(list->WhereText, u" a.adr like '%O''Neil%' and a.billstate=0"_s);
    // 显示全部 with a text: 查询 does nothing; choosing it lists the whole state at once.
    list->ComboBox1->setCurrentIndex(25);
    // The search button must ignore this mode although a text is entered, so the one bill from the
    // address search is still listed.
    list->SpeedButton3->click();
    QCOMPARE(list->ListView1->count(), 1);
    // setCurrentIndex does not emit activated, which stands for a choice made by the user, so the
    // test emits it itself.
    Q_EMIT list->ComboBox1->activated(25);
    QCOMPARE(list->ListView1->count(), 2);
    // An empty text finds every bill in dispatch whatever the mode.
    list->ComboBox1->setCurrentIndex(24);
    list->Edit1->clear();
    list->SpeedButton3->click();
    QCOMPARE(list->WhereText, u" 1=1 and a.billstate=0"_s);
    QCOMPARE(list->ListView1->count(), 2);
    // 模糊查询 looks in every field at once.
    list->Edit1->setText(u"人民"_s);
    // The mode at index 24 is still selected from the step above; just the text is new. It matches
    // the address of bill 2.
    list->SpeedButton3->click();
    QCOMPARE(ClientFixture::listed(*list->ListView1, u"billcode"_s), QStringList { u"WX0002"_s });
    // 按技术员查询 looks in the bill's technicians.
    ClientFixture::exec(
        *m_server, u"INSERT INTO ir_techniciandetail (techniciandetailid, repairid, technicianid) VALUES (1, 1, 20)"_s);
    // Bill 1 has technician 20, named 张三, so a part of the name is enough to find it.
    list->ComboBox1->setCurrentIndex(23);
    list->Edit1->setText(u"张"_s);
    list->SpeedButton3->click();
    QCOMPARE(ClientFixture::listed(*list->ListView1, u"billcode"_s), QStringList { u"WX0001"_s });
}

void WorkflowListTest::advancedQueryIsLockedToDispatch()
{
    // Bills 1 and 3 carry the same remark, and 3 is outside dispatch. It would turn up in the
    // result if the state criterion could be dropped.
    addRepair(1, 0, u", remark"_s, { u"它's"_s });
    addRepair(2, 0);
    addRepair(3, 1, u", remark"_s, { u"它's"_s });
    auto list = shownList();
    ModalAnswers answers;
    answers.add([](QWidget *window) {
        auto *dialog = qobject_cast<TForm_RP_GroupCondition *>(window);
        QVERIFY(dialog);
        // The state criterion is on and cannot be switched off, so an operator cannot search
        // beyond this list's own state.
        QVERIFY(dialog->criterion(u"CheckBox4"_s)->isChecked() && !dialog->criterion(u"CheckBox4"_s)->isEnabled());
        QCOMPARE(dialog->findChild<QComboBox *>(u"BoxBillState"_s)->currentText(), u"调度"_s);
        // This criterion is switched off so that the remark is the sole condition beside the
        // state, which keeps the expected text below short.
        dialog->criterion(u"CheckBox1"_s)->setChecked(false);
        dialog->criterion(u"CheckBox8"_s)->setChecked(true);
        dialog->findChild<QLineEdit *>(u"Edit6"_s)->setText(u"它's"_s);
        dialog->findChild<QPushButton *>(u"BitBtn1"_s)->click();
    });
    list->SpeedButton4->click();
    QTRY_VERIFY(answers.allAnswered());
    // The condition starts with 1=1 so that each criterion can be appended with and. The quote in
    // the remark is doubled, as in the quick search.
    QCOMPARE(list->WhereText, u"1=1 and (a.billstate=0) and (a.remark like '%它''s%')"_s);
    QCOMPARE(ClientFixture::listed(*list->ListView1, u"billcode"_s), QStringList { u"WX0001"_s });
    // A cancelled query changes nothing.
    answers.add([](QWidget *window) { window->findChild<QPushButton *>(u"BitBtn2"_s)->click(); });
    list->SpeedButton4->click();
    QTRY_VERIFY(answers.allAnswered());
    // The single hit of the previous query is still listed, so cancelling neither widened nor
    // emptied the result.
    QCOMPARE(list->ListView1->count(), 1);
}

void WorkflowListTest::qualityCheckRemarkLength_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << 0 << u"质检建议不能为空！"_s;
    // 500 is the longest text accepted and 501 the first refused, so the two rows pin the limit
    // from both sides.
    QTest::newRow("500 characters") << 500 << QString();
    QTest::newRow("501 characters") << 501 << u"质检建议太长，请重新输入！"_s;
}

void WorkflowListTest::qualityCheckRemarkLength()
{
    QFETCH(int, length);
    QFETCH(QString, message);
    TForm_RP_QC_Edit1 dialog;
    dialog.show();
    dialog.Edit1->setText(QString(length, u'检'));
    ModalAnswers answers;
    // An answer is queued just when a message is expected, and the full list of messages is
    // compared afterwards.
    if (!message.isEmpty())
        answers.answerMessage();
    dialog.BitBtn1->click();
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.messages(), message.isEmpty() ? QStringList() : QStringList { message });
    QCOMPARE(dialog.Accepted, message.isEmpty());
}

// Each check puts its entry (verdict, remark, operator and time) before the earlier ones and sets the flag; quotes
// stay as typed; the rows are read again, so the flag colour follows.
void WorkflowListTest::qualityCheckPutsTheNewestEntryFirst()
{
    addRepair(7, 0, u", startdate"_s, { repairTimeAgo(0) });
    auto list = shownList();
    // Runs one quality check through the menu item. It makes its own ModalAnswers for each call,
    // so windows left over from the first check cannot be counted in the second.
    const auto check = [&](const QString &remark, bool passed) {
        ModalAnswers answers;
        answers.add([remark, passed](QWidget *window) {
            auto *dialog = qobject_cast<TForm_RP_QC_Edit1 *>(window);
            QVERIFY(dialog);
            dialog->Edit1->setText(remark);
            (passed ? dialog->RadioButton1 : dialog->RadioButton2)->setChecked(true);
            dialog->BitBtn1->click();
        });
        list->N8->trigger();
        QTRY_VERIFY(answers.allAnswered());
        QVERIFY2(answers.unexpected().isEmpty(), qPrintable(answers.unexpected().join(u", "_s)));
    };
    check(u"外观'完好"_s, true);
    const DataSet first = stored(u"SELECT qced, qcremark FROM rp_repair WHERE repairid = 7"_s);
    QCOMPARE(first.value(0, 0).toInt(), 1);
    // The entry ends with operator and time in brackets. The time is not known in advance, so just
    // the beginning and the closing bracket are compared, and the whole text is kept for the
    // second check.
    const QString entry = first.value(0, 1).toString();
    QVERIFY2(entry.startsWith(u"【质检通过】外观'完好(张三 "_s) && entry.endsWith(u')'), qPrintable(entry));
    QVERIFY(listFlagOn(list->ListView1->rows()->value(0, u"qced"_s)));
    // A failed check after a passed one has to take the flag back to 0, and the list must lose its
    // mark too.
    check(u"漏水"_s, false);
    const DataSet second = stored(u"SELECT qced, qcremark FROM rp_repair WHERE repairid = 7"_s);
    QCOMPARE(second.value(0, 0).toInt(), 0);
    const QString both = second.value(0, 1).toString();
    // The new entry comes first, then a line break, then the complete earlier text. Nothing of the
    // history may be changed or dropped.
    QVERIFY2(both.startsWith(u"【质检未通过】漏水(张三 "_s) && both.endsWith(u"\r\n"_s + entry), qPrintable(both));
    QVERIFY(!listFlagOn(list->ListView1->rows()->value(0, u"qced"_s)));
    QCOMPARE(list->ListView1->count(), 1);
}

void WorkflowListTest::stateMovesRemoveTheBillsThatSucceeded_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("question");
    QTest::addColumn<int>("movedTo"); // -1: deleted
    QTest::addColumn<QString>("refusal");
    // The bill moved on meanwhile: the server names its state as the reason.
    const QString moved = u"单据状态不符，不能执行此操作！"_s;
    // The two operations share one test: a move ends in state 1, a deletion in no row at all, and
    // both meet the same refusal for a bill whose state has changed.
    QTest::newRow("转入结算") << u"BitBtn2"_s << u"是否确定转入结算？"_s << 1 << moved;
    QTest::newRow("删除") << u"BitBtn3"_s << u"是否确定删除？"_s << -1 << moved;
}

// Three of five bills ticked, one of them moved on meanwhile: two requests succeed and their rows go, the third
// bill is listed with the server's refusal and stays ticked; each move is in the bill's log. A completion time
// is kept, and set to now where there is none.
void WorkflowListTest::stateMovesRemoveTheBillsThatSucceeded()
{
    QFETCH(QString, button);
    QFETCH(QString, question);
    QFETCH(int, movedTo);
    QFETCH(QString, refusal);
    for (int id = 1; id <= 5; ++id)
        addRepair(id, 0);
    // Bill 4 already has a completion time and bill 2 has none, which covers both halves of the
    // rule about enddate in one run.
    ClientFixture::exec(*m_server, u"UPDATE rp_repair SET enddate = '2026-01-02 03:04:05' WHERE repairid = 4"_s);
    auto list = shownList();
    QCOMPARE(ClientFixture::listed(*list->ListView1, u"billcode"_s).first(), u"WX0005"_s);
    for (int row : { 1, 2, 3 }) // WX0004, WX0003, WX0002
        list->ListView1->setTicked(row, true);
    // Changed behind the list's back after it was read. The list still shows WX0003 as in dispatch
    // and sends the request, and it is the server that refuses it.
    ClientFixture::exec(*m_server, u"UPDATE rp_repair SET billstate = 1 WHERE repairid = 3"_s);
    ModalAnswers answers;
    answers.answerMessage(QMessageBox::Yes);
    QString failures;
    // The second window of the operation lists the bills that failed. Its text is copied out
    // before it closes, as the dialog is out of reach after that.
    answers.add([&failures](QWidget *window) {
        auto *shown = qobject_cast<TForm_AA_ShowBillInfo *>(window);
        QVERIFY(shown);
        failures = shown->Memo1->toPlainText();
        shown->accept();
    });
    list->findChild<QToolButton *>(button)->click();
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.messages(), QStringList { question });
    // The two successful bills are not mentioned; a failed one is given by its code and the
    // server's reason.
    QCOMPARE(failures.trimmed(), u"WX0003："_s + refusal); // one line
    QCOMPARE(ClientFixture::listed(*list->ListView1, u"billcode"_s),
        (QStringList { u"WX0005"_s, u"WX0003"_s, u"WX0001"_s }));
    // WX0003 has moved up from row 2 to row 1, because WX0004 above it is gone. The tick has to
    // move along with the bill.
    QVERIFY(list->ListView1->ticked(1));
    QCOMPARE(list->TickedCount, 1);
    QCOMPARE(list->StatusBar1->panelText(4), u"已勾选：1"_s);
    // Sorted by key, so in the move case index 1 is bill 2 and index 3 is bill 4.
    const DataSet left = stored(u"SELECT repairid, billstate, enddate FROM rp_repair ORDER BY repairid"_s);
    QCOMPARE(left.rowCount(), movedTo < 0 ? 3 : 5);
    if (movedTo >= 0) {
        QCOMPARE(left.value(1, 1).toInt(), movedTo);
        QCOMPARE(left.value(3, 1).toInt(), movedTo);
        // The first 19 characters are the date and time to the second, and they must still be the
        // value set at the start of the test.
        QCOMPARE(left.value(3, 2).toString().left(19), u"2026-01-02 03:04:05"_s);
        // Bill 2 had no completion time, so the move must have filled it in.
        QVERIFY(!left.value(1, 2).toString().isEmpty());
        QCOMPARE(
            stored(u"SELECT count(*) FROM xt_log WHERE logflag = 11 AND billid IN (2, 4)"_s).value(0, 0).toInt(), 2);
    }
    // With nothing ticked the selected row alone is the target.
    list->clearTicksAction->trigger();
    // Row 0 is WX0005. It is the one that goes, while WX0003, ticked until a moment ago, stays
    // because its tick was cleared.
    list->ListView1->setCurrentRow(0);
    answers.answerMessage(QMessageBox::Yes);
    list->findChild<QToolButton *>(button)->click();
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(ClientFixture::listed(*list->ListView1, u"billcode"_s), (QStringList { u"WX0003"_s, u"WX0001"_s }));
}

void WorkflowListTest::batchDispatchRefusesIncompleteLines_data()
{
    QTest::addColumn<int>("billType");
    QTest::addColumn<bool>("technician");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("message");
    // The technician is checked before the parts: this case lacks the waste store as well, and the
    // message is still the one about the technician.
    QTest::newRow("no technician") << 0 << false << 1 << u"技术员不能为空，请新增！"_s;
    QTest::newRow("in-warranty part without waste store")
        << 1 << true << 1 << u"使用配件中入废品仓库不能为空，请添加！"_s;
    QTest::newRow("before-sale repair part without waste store")
        << 2 << true << 1 << u"使用配件中入废品仓库不能为空，请添加！"_s;
    // The same bill type and the same part as in the second case, but mode 0. That alone lifts the
    // demand for a waste store.
    QTest::newRow("installation part needs no waste store") << 1 << true << 0 << QString();
}

// A refused save sends nothing and keeps the dialog open.
void WorkflowListTest::batchDispatchRefusesIncompleteLines()
{
    QFETCH(int, billType);
    QFETCH(bool, technician);
    QFETCH(int, mode);
    QFETCH(QString, message);
    // The bill type is stored before the list is read, since the dialog takes the type from the
    // list's bill when it decides the charge class and the checks.
    addRepair(1, 0, u", billtype"_s, { billType });
    auto list = shownList();
    TForm_IR_Dispatch dialog(list.get());
    dialog.Mode = mode;
    dialog.BillList = list.get();
    dialog.show();
    QVERIFY(!dialog.BillDateTime->text().isEmpty());
    // The 0 adds the person to the technicians; 3, used in other tests, adds to the work log.
    if (technician)
        dialog.addStaff(0, { PickedStaff { 20, u"001"_s, u"张三"_s } });
    // The part comes with a store it is taken from, but with none for the replaced part, which is
    // what the refusals are about.
    dialog.addPart(
        { { u"goodsid"_s, 1 }, { u"storeid"_s, 5 }, { u"store"_s, u"总仓"_s }, { u"qty"_s, 2 }, { u"price"_s, 35 } });
    // The accepted case stops before saving and checks the line itself: charge class 1 from bill
    // type 1, and an amount of 2 x 35 = 70.
    if (message.isEmpty()) {
        QCOMPARE(dialog.DBGridEh3->rows()->value(0, u"chargeflag"_s).toInt(), 1);
        QCOMPARE(amountOf(dialog.DBGridEh3->rows()->value(0, u"amt"_s)), Money::fromInt(70));
        return;
    }
    ModalAnswers answers;
    answers.answerMessage();
    dialog.ToolButton1->click();
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.messages(), QStringList { message });
    QVERIFY(!dialog.Saved);
    // Counting stored technicians shows that the refusal came before the first request, not
    // halfway through the lines.
    QCOMPARE(stored(u"SELECT count(*) FROM ir_techniciandetail"_s).value(0, 0).toInt(), 0);
}

// Two of three bills ticked: both get the technician and the work-log line, and one dispatch time; the rows are
// read again, so their 待派工 flag goes.
void WorkflowListTest::batchDispatchAddsTheSameLinesToEveryBill()
{
    for (int id = 1; id <= 3; ++id)
        addRepair(id, 0);
    auto list = shownList();
    // The newest bill is on top, so rows 0 and 2 are WX0003 and WX0001. WX0002 between them stays
    // unticked and serves as the control.
    list->ListView1->setTicked(0, true);
    list->ListView1->setTicked(2, true);
    QString dispatchTime;
    ModalAnswers answers;
    answers.add([&dispatchTime](QWidget *window) {
        auto *dialog = qobject_cast<TForm_IR_Dispatch *>(window);
        QVERIFY(dialog);
        dialog->addStaff(0, { PickedStaff { 20, u"001"_s, u"张三"_s } });
        // The same person a second time: the technicians' list must still hold one line, or each
        // bill would get the technician twice.
        dialog->addStaff(0, { PickedStaff { 20, u"001"_s, u"张三"_s } });
        dialog->addStaff(3, { PickedStaff { 20, u"001"_s, u"张三"_s } });
        QCOMPARE(dialog->DBGridEh6->count(), 1);
        dialog->BillDateTime->setText(u"2026-03-04 05:06:07"_s);
        // The time is read back from the field, so the comparisons below use exactly what the
        // dialog was showing when it was saved.
        dispatchTime = dialog->BillDateTime->text();
        dialog->ToolButton1->click();
    });
    list->BitBtn4->click();
    QTRY_VERIFY(answers.allAnswered());
    QVERIFY2(answers.unexpected().isEmpty(), qPrintable(answers.unexpected().join(u", "_s)));
    const DataSet lines = stored(u"SELECT repairid, technicianid FROM ir_techniciandetail ORDER BY repairid"_s);
    // Two bills with one technician line each. Bill 2 must not appear among them.
    QCOMPARE(lines.rowCount(), 2);
    QCOMPARE(lines.value(0, 0).toInt(), 1);
    QCOMPARE(lines.value(1, 0).toInt(), 3);
    QCOMPARE(stored(u"SELECT count(*) FROM ir_worklogdetail WHERE staffid = 20"_s).value(0, 0).toInt(), 2);
    const DataSet starts = stored(u"SELECT startdate FROM rp_repair ORDER BY repairid"_s);
    QCOMPARE(starts.value(0, 0).toString().left(19), dispatchTime);
    // The unticked bill has no dispatch time, whether the server returns that as null or as an
    // empty text.
    QVERIFY(starts.value(1, 0).isNull() || starts.value(1, 0).toString().isEmpty());
    QCOMPARE(starts.value(2, 0).toString().left(19), dispatchTime);
    // The list itself must show the new time without a refresh by the test. sourceRow turns the
    // displayed row into the data row that rowText expects.
    QCOMPARE(list->rowText(list->ListView1->sourceRow(0), u"startdate"_s).left(19), dispatchTime);
    QCOMPARE(list->rowText(list->ListView1->sourceRow(2), u"startdate"_s).left(19), dispatchTime);
    QVERIFY(list->rowText(list->ListView1->sourceRow(1), u"startdate"_s).isEmpty());
}

void WorkflowListTest::batchDispatchLinesFromThePickers_data()
{
    QTest::addColumn<int>("billType");
    QTest::addColumn<int>("chargeClass");
    QTest::addColumn<QStringList>("servicePrices"); // XM50, XM51
    QTest::addColumn<QString>("partPrice");
    // Type 0 charges the customer, so the lines take 100 and 80 and the part 12.5, the customer's
    // prices from addCatalogue.
    QTest::newRow("保外 bill") << 0 << 0 << QStringList { u"100"_s, u"80"_s } << u"12.5"_s;
    // Services take the maker's amounts, 60 and 45. The part is expected at 0 although its maker
    // price is 8, because a new part on a repair is not charged to the maker.
    QTest::newRow("售前 bill charges the maker") << 2 << 1 << QStringList { u"60"_s, u"45"_s } << u"0"_s;
    QTest::newRow("免费 bill charges nobody") << 3 << 2 << QStringList { u"0"_s, u"0"_s } << u"0"_s;
}

// New lines take the charge class of the first bill's type (a repair's 售前 the maker's, 免费 nobody's) and the
// master price of that class, in every picker run; an item picked again stays one line, a part's quantity adds up.
void WorkflowListTest::batchDispatchLinesFromThePickers()
{
    QFETCH(int, billType);
    QFETCH(int, chargeClass);
    QFETCH(QStringList, servicePrices);
    QFETCH(QString, partPrice);
    // The catalogue is replaced before the list and the dialog are opened, so the pickers and the
    // price lookups see the same items.
    addCatalogue();
    addRepair(1, 0, u", billtype"_s, { billType });
    auto list = shownList();
    auto dialog = dispatchOver(list.get(), 1);
    ModalAnswers answers;
    dialog->PageControl1->setCurrentIndex(1);
    // Queued ahead of the click that opens the picker; the helper ticks the given codes there.
    tickCodes(answers, { u"XM50"_s });
    dialog->ToolButton7->click();
    QTRY_VERIFY(answers.allAnswered());
    // XM50 is ticked again together with XM51. The result must be two lines, not three, and the
    // first one keeps its price.
    tickCodes(answers, { u"XM50"_s, u"XM51"_s });
    dialog->ToolButton7->click();
    QTRY_VERIFY(answers.allAnswered());
    dialog->PageControl1->setCurrentIndex(2);
    // The same part is picked twice. It stays one line and its quantity grows from 1 to 2, unlike
    // a service, which is simply not added again.
    for (int run = 0; run < 2; ++run) {
        pickFirstGoods(answers);
        dialog->ToolButton7->click();
        QTRY_VERIFY(answers.allAnswered());
    }
    QCOMPARE(answers.unexpected(), QStringList());
    ListView *services = dialog->DBGridEh2;
    QCOMPARE(ClientFixture::listed(*services, u"by_serviceno"_s), (QStringList { u"XM50"_s, u"XM51"_s }));
    for (int row = 0; row < 2; ++row) {
        QCOMPARE(services->rows()->value(row, u"chargeflag"_s).toInt(), chargeClass);
        QCOMPARE(
            services->rows()->value(row, u"by_chargeflag"_s).toString(), WorkOrderLineGrids::chargeName(chargeClass));
        QCOMPARE(amountIn(services, row, u"oldamt"_s), *Money::parse(servicePrices.at(row)));
        QCOMPARE(amountIn(services, row, u"newamt"_s), *Money::parse(servicePrices.at(row)));
    }
    ListView *parts = dialog->DBGridEh3;
    QCOMPARE(parts->count(), 1);
    QCOMPARE(parts->rows()->value(0, u"chargeflag"_s).toInt(), chargeClass);
    QCOMPARE(amountIn(parts, 0, u"qty"_s), Money::fromInt(2));
    QCOMPARE(amountIn(parts, 0, u"oldprice"_s), *Money::parse(partPrice));
    // The amount has to follow the summed quantity: at 12.5 it is 12.5 x 2 = 25.
    QCOMPARE(amountIn(parts, 0, u"amt"_s), *Money::parse(partPrice) * Money::fromInt(2));
}

void WorkflowListTest::batchDispatchChargeClassRefreshesThePrice_data()
{
    QTest::addColumn<bool>("part");
    QTest::addColumn<int>("chargeClass");
    QTest::addColumn<bool>("masterGone");
    QTest::addColumn<QString>("listPrice");
    QTest::addColumn<QString>("actualPrice");
    // The discount of 0.5 is kept, so the list price of 60 gives an actual price of 30. The other
    // rows are worked out the same way, such as 12.5 x 0.5 = 6.25.
    QTest::newRow("service to 保内: the maker's amount") << false << 1 << false << u"60"_s << u"30"_s;
    QTest::newRow("service to 免费: nothing") << false << 2 << false << u"0"_s << u"0"_s;
    QTest::newRow("service whose master is gone keeps its price") << false << 1 << true << u"100"_s << u"50"_s;
    // Here the maker's price of 8 is used. This differs from a new part of class 1, which
    // batchDispatchLinesFromThePickers expects at 0.
    QTest::newRow("part to 保内: the maker's price") << true << 1 << false << u"8"_s << u"4"_s;
    QTest::newRow("part whose master is gone keeps its price") << true << 1 << true << u"12.5"_s << u"6.25"_s;
}

// The charge class button re-reads the item's master price for the new class and keeps the discount; when the
// price cannot be read the class changes all the same and the prices stay.
void WorkflowListTest::batchDispatchChargeClassRefreshesThePrice()
{
    QFETCH(bool, part);
    QFETCH(int, chargeClass);
    QFETCH(bool, masterGone);
    QFETCH(QString, listPrice);
    QFETCH(QString, actualPrice);
    addCatalogue();
    addRepair(1, 0);
    auto list = shownList();
    auto dialog = dispatchOver(list.get(), 1);
    ListView *lines = part ? dialog->DBGridEh3 : dialog->DBGridEh2;
    if (part)
        dialog->addPart({ { u"goodsid"_s, 55 }, { u"storeid"_s, 60 }, { u"store"_s, u"总仓"_s },
            { u"tablecode"_s, u"PJ55"_s }, { u"name"_s, u"压缩机"_s }, { u"qty"_s, 2 }, { u"price"_s, u"12.5"_s } });
    else
        dialog->addService(50, u"XM50"_s, u"上门检测"_s, u"100"_s);
    // The discount is entered while the line still has its first class, so the test can see
    // whether the change of class preserves it.
    ClientFixture::enterCell(*lines, 0, columnOf(lines, u"disc"_s), u"0.5"_s);
    // The item is deleted after the line was made, so the line is intact and just the new price
    // lookup fails.
    if (masterGone)
        ClientFixture::exec(*m_server, part ? u"DELETE FROM aa_goods"_s : u"DELETE FROM aa_service"_s);
    ModalAnswers answers;
    chooseChargeClass(answers, chargeClass);
    // Calls the cell's button handler directly; the route by mouse and by keyboard is covered in
    // batchDispatchCellButtonsReachTheBills.
    dialog->EditButtonClick(lines, 0, columnOf(lines, u"by_chargeflag"_s));
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.unexpected(), QStringList());
    QCOMPARE(lines->rows()->value(0, u"chargeflag"_s).toInt(), chargeClass);
    // The number and its displayed name are separate columns and have to change together, even
    // when the price could not be read.
    QCOMPARE(lines->rows()->value(0, u"by_chargeflag"_s).toString(), WorkOrderLineGrids::chargeName(chargeClass));
    QCOMPARE(amountIn(lines, 0, part ? u"oldprice"_s : u"oldamt"_s), *Money::parse(listPrice));
    QCOMPARE(amountIn(lines, 0, u"disc"_s), *Money::parse(u"0.5"));
    QCOMPARE(amountIn(lines, 0, part ? u"newprice"_s : u"newamt"_s), *Money::parse(actualPrice));
    // A part has a line amount as well, which must be recalculated from the quantity of 2, for
    // example 4 x 2 = 8.
    if (part)
        QCOMPARE(amountIn(lines, 0, u"amt"_s), *Money::parse(actualPrice) * Money::fromInt(2));
}

// The stores of a part come from the store picker (any store, or a waste store), 外购 turns over on a double
// click and takes a typed cost, the work log's date and times from the date-time picker; all of it reaches the bill.
void WorkflowListTest::batchDispatchCellButtonsReachTheBills()
{
    addCatalogue();
    // Bill type 1 makes new lines in-warranty, so the part needs a waste store before the dialog
    // can be saved. The test supplies it further down.
    addRepair(1, 0, u", billtype"_s, { 1 });
    auto list = shownList();
    auto dialog = dispatchOver(list.get(), 1);
    dialog->addStaff(0, { PickedStaff { 20, u"001"_s, u"张三"_s } });
    dialog->addStaff(3, { PickedStaff { 20, u"001"_s, u"张三"_s } });
    dialog->addPart({ { u"goodsid"_s, 55 }, { u"storeid"_s, 60 }, { u"store"_s, u"总仓"_s },
        { u"tablecode"_s, u"PJ55"_s }, { u"name"_s, u"压缩机"_s }, { u"qty"_s, 1 }, { u"price"_s, u"12.5"_s } });
    ListView *parts = dialog->DBGridEh3;
    QCOMPARE(parts->rows()->value(0, u"by_chargeflag"_s).toString(), u"保内"_s);
    QCOMPARE(amountIn(parts, 0, u"oldprice"_s), Money()); // a repair's maker pays no part
    // Handles the store picker. It first checks which stores were asked for, 0 for any store and 1
    // for waste stores, and then chooses by name, so the order of the list does not matter.
    const auto chooseStore = [](ModalAnswers &answers, int kind, const QString &name) {
        answers.add([kind, name](QWidget *shown) {
            auto *picker = qobject_cast<TForm_AA_Store_Select2 *>(shown);
            QVERIFY(picker);
            QCOMPARE(picker->StoreKind, kind);
            picker->ListView1->setCurrentRow(int(ClientFixture::listed(*picker->ListView1).indexOf(name)));
            picker->ChooseSelected();
        });
    };
    // The date is the same for each call and just the time differs, which lets the checks below
    // tell which call filled which cell.
    const auto pickMoment = [](ModalAnswers &answers, QTime time) {
        answers.add([time](QWidget *shown) {
            auto *picker = qobject_cast<TForm_XT_DateTime_Select1 *>(shown);
            QVERIFY(picker);
            picker->DateTimePicker1->setDate(QDate(2026, 11, 30));
            picker->DateTimePicker2->setTime(time);
            picker->b->click();
        });
    };
    ModalAnswers answers;
    // The button of the current 出良品仓库 cell, clicked.
    dialog->PageControl1->setCurrentIndex(2);
    // The click position comes from visualRect, which needs the grid of this tab to be on screen.
    QTRY_VERIFY(parts->isVisible());
    const QModelIndex store = parts->model()->index(0, columnOf(parts, u"by_goodstore"_s));
    // The button belongs to the current cell, so the cell has to be made current before its button
    // can be clicked.
    parts->setCurrentIndex(store);
    chooseStore(answers, 0, u"分仓"_s);
    QTest::mouseClick(
        parts->viewport(), Qt::LeftButton, {}, WorkOrderLineGrids::buttonArea(parts->visualRect(store)).center());
    QTRY_VERIFY(answers.allAnswered());
    // Ctrl+Enter on the current 入废品仓库 cell.
    parts->setCurrentIndex(parts->model()->index(0, columnOf(parts, u"by_wastestore"_s)));
    chooseStore(answers, 1, u"废品仓"_s);
    QTest::keyClick(parts, Qt::Key_Return, Qt::ControlModifier);
    QTRY_VERIFY(answers.allAnswered());
    // This column opens no window, so no answer is queued; the mark simply turns over.
    dialog->EditButtonClick(parts, 0, columnOf(parts, u"by_outbuy"_s));
    QCOMPARE(parts->rows()->value(0, u"by_outbuy"_s).toString(), u"√"_s);
    // The cost is typed after 外购 is on, and it must arrive in costprice next to outbuy = 1.
    ClientFixture::enterCell(*parts, 0, columnOf(parts, u"costprice"_s), u"5"_s);
    ListView *workLog = dialog->DBGridEh7;
    pickMoment(answers, QTime(17, 0));
    dialog->EditButtonClick(workLog, 0, columnOf(workLog, u"billdate"_s));
    pickMoment(answers, QTime(8, 5));
    dialog->EditButtonClick(workLog, 0, columnOf(workLog, u"by_starttime"_s));
    // Escape leaves the picker without a choice. The end time has to stay empty in the grid and is
    // stored as null.
    answers.add([](QWidget *shown) { QTest::keyClick(shown, Qt::Key_Escape); });
    dialog->EditButtonClick(workLog, 0, columnOf(workLog, u"by_endtime"_s));
    QTRY_VERIFY(answers.allAnswered());
    // The picker returns a date with a time, but this cell keeps just the date and drops 17:00.
    QCOMPARE(workLog->rows()->value(0, u"billdate"_s).toString(), u"2026-11-30"_s);
    // The start time is shown without its date. When stored, it is a full time stamp on the day
    // picked, 2026-11-30 08:05:00.
    QCOMPARE(workLog->rows()->value(0, u"by_starttime"_s).toString(), u"08:05"_s);
    QCOMPARE(workLog->rows()->value(0, u"by_endtime"_s).toString(), QString());
    // F4 drops the dispatch time's picker down.
    pickMoment(answers, QTime(9, 30));
    // Opens the picker from the keyboard; the time chosen there later becomes the bill's
    // startdate.
    QTest::keyClick(dialog->BillDateTime, Qt::Key_F4);
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(dialog->BillDateTime->text(), u"2026-11-30 09:30:00"_s);
    dialog->ToolButton1->click();
    QCOMPARE(answers.unexpected(), QStringList());
    QVERIFY(dialog->Saved);
    const DataSet line = stored(u"SELECT goodstoreid, wastestoreid, outbuy, costprice, chargeflag, qty "
                                "FROM ir_goodsdetail WHERE repairid = 1"_s);
    QCOMPARE(line.rowCount(), 1);
    // 62 is 分仓, picked with the mouse in place of the 60 the part came with, and 61 below is the
    // waste store picked with the keyboard.
    QCOMPARE(line.value(0, 0).toInt(), 62);
    QCOMPARE(line.value(0, 1).toInt(), 61);
    QCOMPARE(line.value(0, 2).toInt(), 1);
    QCOMPARE(amountOf(line.value(0, 3)), Money::fromInt(5));
    QCOMPARE(line.value(0, 4).toInt(), 1);
    const DataSet log = stored(u"SELECT billdate, starttime, endtime FROM ir_worklogdetail WHERE repairid = 1"_s);
    QCOMPARE(log.value(0, 0).toString().left(10), u"2026-11-30"_s);
    // Depending on how the value is delivered, date and time are separated by a T or a blank, so
    // the separator is made uniform before comparing.
    QCOMPARE(log.value(0, 1).toString().left(19).replace(u'T', u' '), u"2026-11-30 08:05:00"_s);
    QVERIFY(log.value(0, 2).isNull());
    QCOMPARE(stored(u"SELECT startdate FROM rp_repair WHERE repairid = 1"_s)
                 .value(0, 0)
                 .toString()
                 .left(19)
                 .replace(u'T', u' '),
        u"2026-11-30 09:30:00"_s);
}

void WorkflowListTest::batchDispatchPriceLock_data()
{
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("group");
    QTest::addColumn<bool>("pricesOpen");
    // Each opens 维修调度.
    QTest::newRow("restricted to reading prices") << QStringList { u"2401902"_s, u"1500102"_s } << QString() << false;
    QTest::newRow("without the restriction") << QStringList { u"1500104"_s } << QString() << true;
    // The same codes as in the first row; the group's name alone opens the prices again.
    QTest::newRow("administrators' group with the restriction")
        << QStringList { u"2401902"_s, u"1500102"_s } << u"系统管理员组"_s << true;
}

// An operator restricted by 2401902, outside a group of 系统管理员, cannot type the prices, discounts and amounts of
// services and parts; the pickers still bring their amounts.
void WorkflowListTest::batchDispatchPriceLock()
{
    QFETCH(QStringList, codes);
    QFETCH(QString, group);
    QFETCH(bool, pricesOpen);
    // The rights have to be in place before the clerk logs in below. Group 90 can be reused for
    // each row because init removes it.
    ClientFixture::grant(*m_server, 90, 21, codes);
    if (!group.isEmpty())
        ClientFixture::exec(*m_server, u"UPDATE xt_authority SET name = ? WHERE authorityid = 90"_s, { group });
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(21, u"pw21"_s));
    // Opened without a list and with no mode set, since the test is about which columns can be
    // edited and nothing is saved.
    TForm_IR_Dispatch dialog;
    dialog.show();
    for (const QString &field : { u"oldamt"_s, u"disc"_s, u"newamt"_s })
        QCOMPARE(editable(dialog.DBGridEh2, field), pricesOpen);
    for (const QString &field : { u"oldprice"_s, u"disc"_s, u"newprice"_s })
        QCOMPARE(editable(dialog.DBGridEh3, field), pricesOpen);
    // Quantity, cost and remark stay open in each case, so the restriction must not lock the whole
    // grid.
    for (const QString &field : { u"qty"_s, u"costprice"_s, u"remark"_s })
        QVERIFY(editable(dialog.DBGridEh3, field));
    // The lock concerns typing. A line added by code, as the pickers do it, still arrives with its
    // amount of 100.
    dialog.addService(50, u"XM50"_s, u"上门检测"_s, u"100"_s);
    QCOMPARE(dialog.DBGridEh2->count(), 1);
    QCOMPARE(amountIn(dialog.DBGridEh2, 0, u"newamt"_s), Money::fromInt(100));
}

void WorkflowListTest::refusedRightsShowTheirText()
{
    addRepair(1, 0);
    // The clerk may open the list and holds no further right, so each of the four actions below
    // must be refused on its own.
    ClientFixture::grant(*m_server, 30, 21, { u"1500102"_s });
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(21, u"pw21"_s));
    auto list = shownList();
    list->ListView1->setCurrentRow(0);
    ModalAnswers answers;
    // One answer per action. A missing answer or a missing message would show up in the wait or in
    // the comparison below.
    for (int i = 0; i < 4; ++i)
        answers.answerMessage();
    list->BitBtn2->click();
    list->BitBtn3->click();
    list->N8->trigger();
    list->SpeedButton1->click();
    QTRY_VERIFY(answers.allAnswered());
    // The refusals share this beginning and differ in the name of the right. They are compared in
    // the order of the clicks.
    const QString head = u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->维修调度中添加【"_s;
    QCOMPARE(answers.messages(),
        (QStringList { head + u"转入结算】权限！"_s, head + u"删除】权限！"_s, head + u"质检处理】权限！"_s,
            head + u"打印】权限！"_s }));
    // The bill is still there and still in state 0, so neither the move nor the deletion got
    // through.
    QCOMPARE(stored(u"SELECT billstate FROM rp_repair"_s).value(0, 0).toInt(), 0);
}

void WorkflowListTest::shortMessagesAreAboutTheSelectedBill_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("target");
    QTest::newRow("发送短信 to the customer") << u"N10"_s << 0;
    QTest::newRow("短信派工 to the technicians") << u"N11"_s << 1;
}

// Both items sit after 质检处理 in the pop-up menu, need no right of their own and name the selected repair bill.
void WorkflowListTest::shortMessagesAreAboutTheSelectedBill()
{
    QFETCH(QString, item);
    QFETCH(int, target);
    addRepair(5, 0);
    addRepair(6, 0);
    ClientFixture::grant(*m_server, 31 + target, 21, { u"1500102"_s }); // a group of its own per case
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(21, u"pw21"_s));
    auto list = shownList();
    QStringList menu;
    for (const QAction *action : list->AutoResfreshPop1->actions())
        menu.append(action->objectName());
    // Checks the neighbourhood of N8 and not the whole menu: the two message items have to follow
    // it directly, ahead of N4 and N9.
    QCOMPARE(menu.mid(menu.indexOf(u"N8"_s), 5), (QStringList { u"N8"_s, u"N10"_s, u"N11"_s, u"N4"_s, u"N9"_s }));
    // The row is looked up by key, so the test does not rely on the sort order. Bill 5 is there to
    // make a wrong selection visible.
    list->ListView1->setCurrentRow(int(ClientFixture::listed(*list->ListView1, u"repairid"_s).indexOf(u"6"_s)));
    StandInForms later;
    // Registers a dialog under the name the menu items open, one that keeps the parameters it was
    // given. It must exist before the action is triggered.
    later.addDialog(u"TForm_OA_Sms_Send3"_s);
    ModalAnswers answers;
    answers.add([&](QWidget *shown) {
        auto *sms = dynamic_cast<StandInDialog *>(shown);
        QVERIFY(sms);
        // Target 0 is the customer and 1 the technicians; bill kind and key must be the same for
        // both, as they come from the selected bill.
        QCOMPARE(sms->parameters.target, target);
        QCOMPARE(sms->parameters.billKind, 1);
        QCOMPARE(sms->parameters.billId, 6);
        sms->reject();
    });
    list->findChild<QAction *>(item)->trigger();
    QTRY_VERIFY(answers.allAnswered());
    QVERIFY2(answers.unexpected().isEmpty(), qPrintable(answers.unexpected().join(u", "_s)));
}

void WorkflowListTest::editButtonAndDoubleClickOpenTheSelectedBill()
{
    addRepair(3, 0);
    addRepair(4, 0);
    auto list = shownList();
    QStringList opened;
    ModalAnswers answers;
    for (int i = 0; i < 2; ++i) {
        answers.add([&opened](QWidget *shown) {
            auto *editor = qobject_cast<TForm_RP_Edit1 *>(shown);
            // If another window opens, its object name is recorded instead, so the failed
            // comparison tells what was shown.
            opened.append(editor ? editor->Edit1->text() : shown->objectName());
            static_cast<QDialog *>(shown)->reject();
        });
    }
    // Selects a bill by its code, going through sourceRow because the displayed order need not be
    // the order of the data.
    const auto select = [&list](const QString &code) {
        for (int row = 0; row < list->ListView1->count(); ++row) {
            if (list->ListView1->rows()->value(list->ListView1->sourceRow(row), u"billcode"_s).toString() == code)
                list->ListView1->setCurrentRow(row);
        }
    };
    select(u"WX0004"_s);
    QVERIFY(list->BitBtn1->isEnabled());
    list->BitBtn1->click();
    select(u"WX0003"_s);
    const QModelIndex cell = list->ListView1->currentIndex();
    // The middle of the current cell in viewport coordinates, which is why the mouse events go to
    // the viewport and not to the list.
    const QPoint at = list->ListView1->visualRect(cell).center();
    QTest::mouseClick(list->ListView1->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->ListView1->viewport(), Qt::LeftButton, {}, at);
    QTRY_VERIFY2(answers.allAnswered(), qPrintable(opened.join(u',')));
    QCOMPARE(opened, (QStringList { u"WX0004"_s, u"WX0003"_s }));
}

void WorkflowListTest::printsSendTheirArguments()
{
    addRepair(12, 0);
    addRepair(15, 0);
    addRepair(16, 0);
    auto list = shownList();
    // The bills are listed as 16, 15, 12. Bill 12 is ticked before 15, yet the prints follow the
    // list's order, 15 first.
    list->ListView1->setTicked(2, true); // 12
    list->ListView1->setTicked(1, true); // 15
    // Kind 0 to 3 gives the codes 500 to 503. The first three print once per ticked bill, by key
    // or, for 501, by bill code with key 0. The last makes one print for both bills and joins
    // their keys in a condition, so seven calls are noted in all.
    for (int kind = 0; kind < 4; ++kind)
        list->print(kind);
    QCOMPARE(list->prints,
        (QStringList { u"15||500"_s, u"12||500"_s, u"0|WX0015|501"_s, u"0|WX0012|501"_s, u"15||502"_s, u"12||502"_s,
            u"0|repairid=15 or repairid=12|503"_s }));
    // Without ticks the current row alone is printed. The notes of the first round are cleared so
    // that the comparison covers just the new call.
    list->clearTicksAction->trigger();
    list->prints.clear();
    list->ListView1->setCurrentRow(2);
    list->print(3);
    QCOMPARE(list->prints, QStringList { u"0|repairid=12|503"_s });
}

void WorkflowListTest::everyControlIsNamedAndFitsTheScreen()
{
    // Forty bills fill the list, dispatched 0 to 3 days ago with a limit of 2, so some rows are
    // overdue and some are not.
    for (int id = 1; id <= 40; ++id)
        addRepair(id, 0, u", adr, startdate, timelimit"_s,
            { u"长沙市人民路%1号"_s.arg(id), repairTimeAgo(id % 4), QVariant::fromValue(Money::fromInt(2)) });
    auto list = shownList();
    // Gives the list 1346 by 648, which leaves part of a 1366 by 768 screen to the window around
    // it.
    list->resize(1366 - 20, 768 - 120);
    QVERIFY(QTest::qWaitForWindowExposed(list.get()));
    QVERIFY2(ClientFixture::unnamedControls(list.get()).isEmpty(),
        qPrintable(ClientFixture::unnamedControls(list.get()).join(u", "_s)));
    // The smallest size the layout accepts must fit the screen too, or the list could not be shown
    // whole.
    QVERIFY(list->minimumSizeHint().width() <= 1366 && list->minimumSizeHint().height() <= 768);
    TForm_RP_GroupCondition query(list.get());
    query.show();
    QVERIFY(QTest::qWaitForWindowExposed(&query));
    QVERIFY2(ClientFixture::unnamedControls(&query).isEmpty(),
        qPrintable(ClientFixture::unnamedControls(&query).join(u", "_s)));
    QVERIFY(query.frameGeometry().width() <= 1366 && query.frameGeometry().height() <= 768);
    TForm_RP_QC_Edit1 check(list.get());
    QVERIFY2(ClientFixture::unnamedControls(&check).isEmpty(),
        qPrintable(ClientFixture::unnamedControls(&check).join(u", "_s)));
    // The batch dispatch with a line on every tab: named, on the screen, no smaller than it opens.
    auto dispatch = dispatchOver(list.get(), 1);
    QVERIFY(QTest::qWaitForWindowExposed(dispatch.get()));
    dispatch->addStaff(0, { PickedStaff { 20, u"001"_s, u"张三"_s }, PickedStaff { 21, u"002"_s, u"李四"_s } });
    dispatch->addStaff(3, { PickedStaff { 20, u"001"_s, u"张三"_s }, PickedStaff { 21, u"002"_s, u"李四"_s } });
    dispatch->addService(50, u"XM50"_s, u"上门检测"_s, u"100"_s);
    dispatch->addService(51, u"XM51"_s, u"加氟"_s, u"80"_s);
    // Two different goods keys, so two lines result; the same key twice would have been added up
    // to one.
    for (const int goods : { 55, 56 })
        dispatch->addPart({ { u"goodsid"_s, goods }, { u"storeid"_s, 60 }, { u"store"_s, u"总仓"_s },
            { u"tablecode"_s, u"PJ%1"_s.arg(goods) }, { u"name"_s, u"压缩机"_s }, { u"goodsmodal"_s, u"YS-1"_s },
            { u"goodsunit"_s, u"个"_s }, { u"qty"_s, 2 }, { u"price"_s, u"12.5"_s } });
    // The check is repeated with each tab in front, so that a control without a name is found on
    // whichever tab it sits.
    for (int tab = 0; tab < dispatch->PageControl1->count(); ++tab) {
        dispatch->PageControl1->setCurrentIndex(tab);
        QCOMPARE(ClientFixture::unnamedControls(dispatch.get()), QStringList());
    }
    QVERIFY(dispatch->frameGeometry().width() <= 1366 && dispatch->frameGeometry().height() <= 768);
    // Asks for less than the dialog allows. It must hold at least 827 by 473, so its controls
    // cannot be squeezed together.
    dispatch->resize(400, 300);
    QVERIFY(dispatch->width() >= 827 && dispatch->height() >= 473);
    dispatch->hide();
    const QString target = qEnvironmentVariable("VELTRA_SCREENSHOT");
    // Without the variable the test ends here; what follows produces pictures and checks just that
    // they could be saved.
    if (target.isEmpty())
        return;
    // The query window is hidden and shown again so that the windows are pictured one at a time.
    query.hide();
    list->ListView1->setTicked(1, true);
    // Gives pending repaints time to finish before the picture is taken.
    QTest::qWait(300);
    // The name is derived from the variable: a target of shot.png becomes shot-rpcontrol.png here,
    // and the other two pictures get their own endings. A target without .png would make all three
    // write to the same name.
    QVERIFY(list->grab().save(QString(target).replace(u".png"_s, u"-rpcontrol.png"_s)));
    query.show();
    QTest::qWait(300);
    QVERIFY(query.grab().save(QString(target).replace(u".png"_s, u"-rpquery.png"_s)));
    query.hide();
    dispatch->show();
    dispatch->PageControl1->setCurrentIndex(2);
    // Makes a cell of the parts grid current, so the picture shows the grid with a selected cell.
    dispatch->DBGridEh3->setCurrentIndex(dispatch->DBGridEh3->model()->index(0, 0));
    QTest::qWait(300);
    QVERIFY(dispatch->grab().save(QString(target).replace(u".png"_s, u"-dispatch.png"_s)));
}

// The include that follows is required because the Q_OBJECT class is declared in this source file
// and not in a header.
VELTRA_TEST_CLASS(WorkflowListTest)
#include "tst_workflow.moc"
