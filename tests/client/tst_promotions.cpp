// Promotion visits and staff commission lines against a real server: 促销拜访 with its periods, batch 反结束 and
// 删除 and refused rights; the visit editor's set lists, checks and stepping; 员工提成奖惩 with its totals row and
// its manual lines.

#include "ClientFixture.h"
#include "ModalAnswers.h"
#include "TestRegistry.h"
#include "commission/CommissionForms.h"
#include "commission/Oa_dispatchdetail.h"
#include "core/Aa_showbillinfo.h"
#include "core/ClientRequests.h"
#include "kit/DataSetModel.h"
#include "kit/DateBox.h"
#include "kit/ListView.h"
#include "office/OfficeForms.h"
#include "office/Pt_promotion_edit1.h"
#include "office/Pt_promotion_query1.h"
#include "shell/Xt_accountsettings.h"
#include "templates/WorkOrderLookup.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// Fixed ids of the master data made in initTestCase. There are two departments so that the visitor
// of the second differs from the operator in both department and person.
constexpr int operatorDepartment = 61;
constexpr int otherDepartment = 62;
constexpr int promotionVisitor = 63;
constexpr int promotionCustomer = 64;

// A date counted from today in the form the database stores: day(0) is today, day(-1) yesterday.
// The tests use it because the periods depend on the current date.
QString day(int fromToday)
{
    return QDate::currentDate().addDays(fromToday).toString(u"yyyy-MM-dd"_s);
}

// Returns a sorted copy, for comparisons where the order of the list does not matter.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}
} // namespace

class PromotionsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void settingsAfterLoginMakeTheVisitsDue();
    void periodsListTheirVisits_data();
    void periodsListTheirVisits();
    void deleteKeepsEndedVisitsAndReverseReopensThem();
    void refusalsAndNothingChosen_data();
    void refusalsAndNothingChosen();
    void editorSendsWhatChanged_data();
    void editorSendsWhatChanged();
    void editorChecksBeforeSending_data();
    void editorChecksBeforeSending();
    void editorStepsAndShowsEndedVisits();
    void commissionListTotalsAndManualLines();
    void everyControlIsNamedAndFitsTheScreen();

private:
    // A visit planned `planned` days from today, open (0) or ended (1), visited `visited` days from today (none when
    // empty).
    void addVisit(int id, int planned, int state, const QString &visited = {});
    // Switches the list to its last period, 全部业务, so that ended visits are listed too.
    void showAll(TForm_PT_Promotion_Query1 &list);
    std::unique_ptr<TForm_PT_Promotion_Edit1> shownEditor(int row = 0);
    // Presses a button answering every message with `answer`; the messages shown.
    static QStringList press(QPushButton *button, QMessageBox::StandardButton answer = QMessageBox::No);
    DataSet stored(const QString &sql, const QVariantList &bindings = {})
    {
        return ClientFixture::stored(*m_server, sql, bindings);
    }
    // The stored state of a visit, 0 open or 1 ended, and -1 when the row is gone, which is how
    // the tests recognise a deleted visit.
    int stateOf(int id)
    {
        const DataSet row = stored(u"SELECT billstate FROM pt_promotion WHERE promotionid = ?"_s, { id });
        return row.rowCount() == 0 ? -1 : row.value(0, 0).toInt();
    }

    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
    // The list the editor steps through. The editor holds a plain pointer to it, so it is owned
    // here and must outlive the editor; the next call of shownEditor replaces it.
    std::unique_ptr<ListView> m_caller;
};

// Makes the master data once for the whole class: departments, staff, the customer and the visit
// type. The tests rely on it being unchanged, as init does not build it again.
void PromotionsTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addAdministratorAndClerk(*m_server, 20, 21);
    const auto exec = [this](const QString &sql, const QVariantList &bindings = {}) {
        ClientFixture::exec(*m_server, sql, bindings);
    };
    exec(u"INSERT INTO aa_department (departmentid, name, namecode, useflag) VALUES (?, '市场部', 'SCB', 0), "
         "(?, '客服部', 'KFB', 0)"_s,
        { operatorDepartment, otherDepartment });
    // The operator gets a department and the visit flag here. The editor tests expect exactly this
    // department and person for a visit that has neither.
    exec(u"UPDATE aa_staff SET departmentid = ?, visit = 1 WHERE staffid = 20"_s, { operatorDepartment });
    // A second person with the visit flag, in the other department, for the test that hands a
    // visit over.
    exec(u"INSERT INTO aa_staff (staffid, tablecode, name, departmentid, visit, useflag) VALUES "
         "(?, 'P63', '钱拜访', ?, 1, 0)"_s,
        { promotionVisitor, otherDepartment });
    exec(u"INSERT INTO aa_company (companyid, tablecode, name, customer, linkman, phone, adr) VALUES "
         "(?, 'KH64', '孙女士', 1, '孙女士', '13900006464', '湘江路6号')"_s,
        { promotionCustomer });
    exec(u"INSERT INTO aa_promotiontype (promotiontypeid, name, namecode, useflag) VALUES (1, '上门', 'SM', 0)"_s);
    // The clerk may browse both lists and do nothing else.
    ClientFixture::grant(*m_server, 30, 21, { u"2101802"_s, u"2101502"_s });
    registerOfficeForms();
    registerCommissionForms();
}

// Runs before each test and each data row. The tables cleared are those with visits, commission
// lines and logs, along with aa_stafflvcfg, while the master data stays. Then operator 20 is
// logged in afresh.
void PromotionsTest::init()
{
    for (const QString &table : { u"pt_promotion"_s, u"ac_dispatchdetail"_s, u"aa_stafflvcfg"_s, u"xt_log"_s })
        ClientFixture::exec(*m_server, u"DELETE FROM "_s + table);
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(20, u"pw20"_s));
}

// The bill code follows from the id, so visit 3 is CX-3. The visit date is passed as text made by
// day(), and empty text is stored as null. Department and visitor are left out on purpose: the
// editor has to fall back on the operator's.
void PromotionsTest::addVisit(int id, int planned, int state, const QString &visited)
{
    ClientFixture::exec(*m_server,
        u"INSERT INTO pt_promotion (promotionid, billcode, billtype, billstate, billdate, customerid, linkman, phone, "
        "enddate) VALUES (?, ?, 0, ?, ?, ?, '孙女士', '13900006464', ?)"_s,
        { id, u"CX-%1"_s.arg(id), state, day(planned), promotionCustomer,
            visited.isEmpty() ? QVariant() : QVariant(visited) });
}

// The period's handler is called explicitly after the index is set, as the other tests here do
// too.
void PromotionsTest::showAll(TForm_PT_Promotion_Query1 &list)
{
    list.show();
    list.ComboBox2->setCurrentIndex(list.ComboBox2->count() - 1);
    list.ComboBox2Change();
}

// Builds the calling list from the stored visits and opens the editor on the given row. The visits
// are sorted by id, so row 0 is the lowest id and stepping forward goes to higher ones.
std::unique_ptr<TForm_PT_Promotion_Edit1> PromotionsTest::shownEditor(int row)
{
    m_caller = std::make_unique<ListView>();
    m_caller->setColumns({ { u"单据编号"_s, u"billcode"_s, 100 } });
    const std::optional<DataSet> rows
        = queryRows({ 0, u"v_pt_promotion a"_s, u"promotionid,billcode"_s, u"promotionid asc"_s, 1, u"1=1"_s });
    // A failed read gives a warning and an empty list. QVERIFY cannot be used here, since it
    // returns without a value and this method returns an editor.
    if (!rows)
        qWarning("the visits were not read");
    m_caller->setRows(rows.value_or(DataSet()));
    m_caller->setCurrentRow(row);
    auto editor = std::make_unique<TForm_PT_Promotion_Edit1>();
    // Set before show(), so that the editor has a current row to load its visit from.
    editor->CallerList = m_caller.get();
    editor->show();
    if (!QTest::qWaitForWindowExposed(editor.get()))
        qWarning("the editor was not shown");
    return editor;
}

// The answer is queued before the click. The wait afterwards keeps the event loop running for up
// to two seconds, so a message that comes after click() has returned is caught as well. If none
// comes, the text "no message" makes the caller's comparison fail readably.
QStringList PromotionsTest::press(QPushButton *button, QMessageBox::StandardButton answer)
{
    ModalAnswers answers;
    answers.answerMessage(answer);
    button->click();
    if (!QTest::qWaitFor([&answers] { return answers.allAnswered(); }, 2000))
        return { u"no message"_s };
    return answers.messages();
}

// Reading the account set's settings after a login makes the visits due since run_pt_date, once a day.
void PromotionsTest::settingsAfterLoginMakeTheVisitsDue()
{
    // A visit is due every day from yesterday on, so yesterday and today give the two visits
    // expected below. The last run three days ago adds none, as those days lie before the start.
    ClientFixture::exec(*m_server,
        u"UPDATE aa_company SET pt_flag = 1, pt_type = 0, pt_start1 = ?, pt_days = 1 WHERE companyid = ?"_s,
        { day(-1), promotionCustomer });
    ClientFixture::exec(
        *m_server, u"UPDATE xt_accountset SET cfgvalues = ? WHERE cfgkey = 'run_pt_date'"_s, { day(-3) });
    LoadAccountSettings(nullptr);
    // The customer is shared by all tests, so the flag is taken back right away. It happens before
    // the first comparison because a failing one would leave the function and let the flag stand
    // for later tests.
    ClientFixture::exec(*m_server, u"UPDATE aa_company SET pt_flag = 0 WHERE companyid = ?"_s, { promotionCustomer });
    QCOMPARE(
        stored(u"SELECT cfgvalues FROM xt_accountset WHERE cfgkey = 'run_pt_date'"_s).value(0, 0).toString(), day(0));
    QCOMPARE(stored(u"SELECT billdate FROM pt_promotion ORDER BY billdate"_s).rowCount(), 2);
    LoadAccountSettings(nullptr);
    QCOMPARE(stored(u"SELECT count(*) FROM pt_promotion"_s).value(0, 0).toInt(), 2);
}

void PromotionsTest::periodsListTheirVisits_data()
{
    QTest::addColumn<int>("period");
    QTest::addColumn<QStringList>("codes");
    // 1 today open, 2 today ended, 3 yesterday open, 4 yesterday ended, 5 a year ago open.
    const bool yesterdayThisMonth = QDate::currentDate().addDays(-1).month() == QDate::currentDate().month();
    // Visit 5 belongs to the month although it is a year old, since the period goes by the month
    // and not by the year. On the first of a month yesterday falls into the month before, and CX-3
    // and CX-4 are then left out.
    QStringList month { u"CX-1"_s, u"CX-2"_s, u"CX-5"_s };
    if (yesterdayThisMonth)
        month << u"CX-3"_s << u"CX-4"_s;
    // The number is the index of the period in ComboBox2.
    QTest::newRow("今日业务") << 0 << QStringList { u"CX-1"_s, u"CX-2"_s };
    QTest::newRow("本月业务, of every year") << 1 << month;
    QTest::newRow("待结束业务") << 2 << QStringList { u"CX-1"_s, u"CX-3"_s, u"CX-5"_s };
    QTest::newRow("已结束业务") << 3 << QStringList { u"CX-2"_s, u"CX-4"_s };
    // Overdue means still open and planned before today. CX-1 is open but due today, so it is
    // pending and not overdue.
    QTest::newRow("已超期业务") << 4 << QStringList { u"CX-3"_s, u"CX-5"_s };
    QTest::newRow("全部业务") << 5 << QStringList { u"CX-1"_s, u"CX-2"_s, u"CX-3"_s, u"CX-4"_s, u"CX-5"_s };
}

// The list opens on today's open visits (red, with the pending picture); each period lists its own.
void PromotionsTest::periodsListTheirVisits()
{
    QFETCH(int, period);
    QFETCH(QStringList, codes);
    addVisit(1, 0, 0);
    addVisit(2, 0, 1, day(0));
    addVisit(3, -1, 0);
    addVisit(4, -1, 1, day(-1));
    // Inserted directly because addVisit counts in days, and a year back is 365 or 366 of them.
    ClientFixture::exec(*m_server,
        u"INSERT INTO pt_promotion (promotionid, billcode, billtype, billstate, billdate, customerid) "
        "VALUES (5, 'CX-5', 0, 0, ?, ?)"_s,
        { QDate::currentDate().addYears(-1).toString(u"yyyy-MM-dd"_s), promotionCustomer });
    TForm_PT_Promotion_Query1 list;
    list.show();
    // The list opens with the open visits alone, though the period already reads 今日业务. Once the
    // period's handler has run, the same period lists the ended CX-2 as well, which is what the
    // first data row expects.
    QCOMPARE(ClientFixture::listed(*list.ListView1, u"billcode"_s), QStringList { u"CX-1"_s });
    QCOMPARE(list.ListView1->model()->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    QCOMPARE(list.ComboBox2->currentText(), u"今日业务"_s);
    list.ComboBox2->setCurrentIndex(period);
    list.ComboBox2Change();
    QCOMPARE(sorted(ClientFixture::listed(*list.ListView1, u"billcode"_s)), sorted(codes));
    // A search with no text lists the whole period; one by customer keeps to it.
    list.ComboBox1->setCurrentIndex(2);
    list.Edit1->setText(u"孙"_s);
    list.SpeedButton3Click();
    QCOMPARE(sorted(ClientFixture::listed(*list.ListView1, u"billcode"_s)), sorted(codes));
    // The customer of all these visits is 孙女士, so this search finds nothing in any period.
    list.Edit1->setText(u"钱"_s);
    list.SpeedButton3Click();
    QCOMPARE(list.ListView1->count(), 0);
}

// 删除 of two ticked visits removes the open one and keeps the ended one ticked with its failure line; 反结束 opens
// it again.
void PromotionsTest::deleteKeepsEndedVisitsAndReverseReopensThem()
{
    addVisit(1, 0, 0);
    addVisit(2, 0, 1, day(0));
    TForm_PT_Promotion_Query1 list;
    // The list as it opens would leave out the ended visit, and there would be no second row to
    // tick.
    showAll(list);
    QCOMPARE(ClientFixture::listed(*list.ListView1, u"billcode"_s), (QStringList { u"CX-1"_s, u"CX-2"_s }));
    list.ListView1->setTicked(0, true);
    list.ListView1->setTicked(1, true);
    const QStringList failures = ClientFixture::batchFailures([&list] { list.BitBtn3->click(); });
    QCOMPARE(failures, QStringList { u"CX-2：促销拜访已结束，不能删除！"_s });
    // The open visit is deleted even though the other one of the same batch is refused.
    QCOMPARE(stateOf(1), -1);
    QCOMPARE(ClientFixture::listed(*list.ListView1, u"billcode"_s), QStringList { u"CX-2"_s });
    // The refused visit is still ticked, so 反结束 below works on it without another tick.
    QCOMPARE(list.TickedCount, 1);
    QCOMPARE(ClientFixture::answeringYes([&list] { list.BitBtn2->click(); }), QStringList { u"是否确定反结束？"_s });
    QCOMPARE(stateOf(2), 0);
    // Reopening writes exactly one log row for the visit.
    QCOMPARE(stored(u"SELECT count(*) FROM xt_log WHERE billid = 2 AND logflag = 32"_s).value(0, 0).toInt(), 1);
}

// The control is a tool button or a menu item by name. The second column says whether there is a
// visit in the list, the third which messages must appear; an empty list stands for silence.
void PromotionsTest::refusalsAndNothingChosen_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("rows");
    QTest::addColumn<QStringList>("messages");
    // The common beginning of the refusals; each row adds the right that is missing.
    const QString refused
        = u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->办公OA->促销拜访中添加"_s;
    QTest::newRow("修改单据, as the operators know it") << u"N8"_s << true << QStringList { refused + u"【修改限！"_s };
    QTest::newRow("结束") << u"BitBtn1"_s << true << QStringList { refused + u"【审核】权限！"_s };
    QTest::newRow("反结束") << u"BitBtn2"_s << true << QStringList { refused + u"【反审核】权限！"_s };
    // The right is checked before the rows are looked at, so an empty list still brings the
    // refusal.
    QTest::newRow("删除 without rows: the right alone")
        << u"BitBtn3"_s << false << QStringList { refused + u"【删除】权限！"_s };
    QTest::newRow("发送短信") << u"N7"_s << true << QStringList { refused + u"【导出】权限！"_s };
    // Here the order is the other way round: without a row the command ends before any right is
    // asked for.
    QTest::newRow("发送短信 without rows: nothing at all") << u"N7"_s << false << QStringList();
}

void PromotionsTest::refusalsAndNothingChosen()
{
    QFETCH(QString, control);
    QFETCH(bool, rows);
    QFETCH(QStringList, messages);
    if (rows)
        addVisit(1, 0, 0);
    // init has logged in the administrator. The refusals need the clerk, who may just browse, so
    // the client is reset and logs in as 21.
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(21, u"pw21"_s));
    TForm_PT_Promotion_Query1 list;
    list.show();
    QCOMPARE(list.ListView1->count(), rows ? 1 : 0);
    ModalAnswers answers;
    // An answer is queued only where a message is expected. In the silent case a message would end
    // up among the unexpected ones.
    if (!messages.isEmpty())
        answers.answerMessage();
    // actionButton gives null for a name that is not a button, and the name is then looked up
    // among the menu items.
    if (QToolButton *button = list.actionButton(control))
        button->click();
    else
        list.actionItem(control)->trigger();
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.messages(), messages);
    QCOMPARE(answers.unexpected(), QStringList());
    // Whatever was refused must have left the visit open; -1 is the case where none was added.
    QCOMPARE(stateOf(1), rows ? 0 : -1);
}

// The expected set list is compared letter by letter. A visited day of 1 can stand for no date
// because the stored dates used here are today or earlier.
void PromotionsTest::editorSendsWhatChanged_data()
{
    QTest::addColumn<int>("visitedDay"); // of the stored visit date; 1: none
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("setList");
    QTest::newRow("nothing changed") << -2 << QString() << QString();
    QTest::newRow("a stored date blanked") << -2 << u"blank"_s << u"enddate=null"_s;
    QTest::newRow("today's stored date blanked") << 0 << u"blank"_s << u"enddate=null"_s;
    QTest::newRow("a date given") << 1 << u"date"_s << u"enddate='%1'"_s.arg(day(-1));
    // In the set list each quote is doubled and the line break becomes \r\n. The stored text,
    // checked at the end of the test, has single quotes again and keeps the \r\n.
    QTest::newRow("content with a quote and a line") << -2 << u"content"_s << u"content='送''样品''\r\n再访'"_s;
    // Two changed fields stand in one set list, separated by a comma, with the department before
    // the visitor.
    QTest::newRow("a visitor of another department")
        << -2 << u"visitor"_s << u"departmentid=%1,salesmanid=%2"_s.arg(otherDepartment).arg(promotionVisitor);
}

// Only what changed is sent; a visit without department and visitor shows the operator's and saves them.
void PromotionsTest::editorSendsWhatChanged()
{
    QFETCH(int, visitedDay);
    QFETCH(QString, change);
    QFETCH(QString, setList);
    addVisit(1, 0, 0, visitedDay == 1 ? QString() : day(visitedDay));
    // With the operator's own department and person stored, the values the editor would fill in
    // are no change. Otherwise they would stand in every set list and hide what the row is about.
    ClientFixture::exec(*m_server, u"UPDATE pt_promotion SET departmentid = ?, salesmanid = 20 WHERE promotionid = 1"_s,
        { operatorDepartment });
    auto editor = shownEditor();
    QCOMPARE(editor->Edit1->text(), u"孙女士"_s);
    QCOMPARE(editor->Edit6->text(), u"CX-1"_s);
    QCOMPARE(editor->MaskEdit1->hasDate(), visitedDay != 1);
    if (change == u"blank"_s)
        editor->MaskEdit1->clear();
    if (change == u"date"_s)
        editor->MaskEdit1->setValueOrNull(QDate::currentDate().addDays(-1).startOfDay());
    if (change == u"content"_s)
        editor->Memo1->setPlainText(u"送'样品'\n再访"_s);
    if (change == u"visitor"_s) {
        // The id is what gets saved; the name is passed along for display.
        editor->Lookups->set(HeadLookup::Department, otherDepartment, u"客服部"_s);
        editor->Lookups->set(HeadLookup::PromotionVisitor, promotionVisitor, u"钱拜访"_s);
    }
    // Checked before saving, while the editor still compares with the values it loaded.
    QCOMPARE(editor->setList(), setList);
    // The answer No keeps the editor on this visit. The message is the same when nothing was
    // changed.
    QCOMPARE(press(editor->BitBtn1), QStringList { u"本单修改完成，是否继续修改下一单？"_s });
    QVERIFY(editor->Saved);
    if (change == u"blank"_s)
        QVERIFY(stored(u"SELECT enddate FROM pt_promotion"_s).value(0, 0).isNull());
    if (change == u"content"_s)
        QCOMPARE(stored(u"SELECT content FROM pt_promotion"_s).value(0, 0).toString(), u"送'样品'\r\n再访"_s);
}

// The dated column says whether the visit has a visit date, the two numbers are the lengths of
// content and remark, and the state is the one stored afterwards. A refused visit must still be
// open.
void PromotionsTest::editorChecksBeforeSending_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("dated");
    QTest::addColumn<int>("content");
    QTest::addColumn<int>("remark");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("state");
    QTest::newRow("结束 without a visit date") << u"end"_s << false << 0 << 0 << u"拜访日期不能为空！"_s << 0;
    // Ending needs a visit date but no change: the state goes to 1 although no field was touched.
    QTest::newRow("结束 without a change")
        << u"end"_s << true << 0 << 0 << u"本单拜访完成，是否继续拜访下一单？"_s << 1;
    // The date that 结束 insists on is not needed for saving.
    QTest::newRow("保存 without a visit date")
        << u"save"_s << false << 0 << 0 << u"本单修改完成，是否继续修改下一单？"_s << 0;
    QTest::newRow("content of 501") << u"save"_s << true << 501 << 0 << u"拜访内容太长！"_s << 0;
    // The content has 500 characters here, the most that is allowed, so the complaint can come
    // from the remark alone.
    QTest::newRow("remark of 501") << u"save"_s << true << 500 << 501 << u"备注内容太长！"_s << 0;
    // The upper bound itself passes in both fields, and the server takes it.
    QTest::newRow("content and remark of 500")
        << u"end"_s << true << 500 << 500 << u"本单拜访完成，是否继续拜访下一单？"_s << 1;
}

void PromotionsTest::editorChecksBeforeSending()
{
    QFETCH(QString, button);
    QFETCH(bool, dated);
    QFETCH(int, content);
    QFETCH(int, remark);
    QFETCH(QString, message);
    QFETCH(int, state);
    addVisit(1, 0, 0, dated ? day(-1) : QString());
    auto editor = shownEditor();
    // No department and no visitor stored: the operator's.
    QCOMPARE(editor->Lookups->id(HeadLookup::PromotionVisitor), 20);
    QCOMPARE(editor->Lookups->id(HeadLookup::Department), operatorDepartment);
    // Each of these characters takes three bytes in UTF-8, so 500 of them are 1500 bytes. The
    // limit therefore counts characters, not bytes.
    if (content > 0)
        editor->Memo1->setPlainText(QString(content, u'谈'));
    if (remark > 0)
        editor->Memo2->setPlainText(QString(remark, u'注'));
    QCOMPARE(press(button == u"end"_s ? editor->BitBtn3 : editor->BitBtn1), QStringList { message });
    QCOMPARE(stateOf(1), state);
    // Both success messages start with 本单 and the refusals do not, so the message decides whether
    // the visit should count as saved.
    const bool saved = message.startsWith(u"本单"_s);
    QCOMPARE(editor->Saved, saved);
    if (saved) {
        // The visit was stored without department and visitor. After saving it has the operator's,
        // though nobody chose them in the editor.
        const DataSet row = stored(u"SELECT departmentid, salesmanid FROM pt_promotion"_s);
        QCOMPARE(row.value(0, 0).toInt(), operatorDepartment);
        QCOMPARE(row.value(0, 1).toInt(), 20);
    }
}

// Yes steps to the next visit; on the last one the form stays on the visit just ended, which it then shows ended;
// an ended visit cannot be saved or ended.
void PromotionsTest::editorStepsAndShowsEndedVisits()
{
    // The ended visit stands between two open ones, so stepping from 1 to 3 has to pass it.
    addVisit(1, 0, 0, day(0));
    addVisit(2, 0, 1, day(0));
    addVisit(3, 0, 0, day(0));
    auto editor = shownEditor();
    QVERIFY(editor->BitBtn1->isEnabled());
    // Yes goes to the very next row. The ended CX-2 is not skipped but shown with both buttons
    // disabled.
    QCOMPARE(press(editor->BitBtn3, QMessageBox::Yes), QStringList { u"本单拜访完成，是否继续拜访下一单？"_s });
    QCOMPARE(editor->Edit6->text(), u"CX-2"_s);
    // The calling list moves along with the editor.
    QCOMPARE(m_caller->currentSourceRow(), 1);
    QVERIFY(!editor->BitBtn1->isEnabled() && !editor->BitBtn3->isEnabled());
    editor->SpeedButton2->click();
    QCOMPARE(editor->Edit6->text(), u"CX-3"_s);
    // CX-3 is the last row, so Yes has nowhere to go. The editor has to show the new state of the
    // same visit instead, with the button disabled.
    QCOMPARE(press(editor->BitBtn3, QMessageBox::Yes), QStringList { u"本单拜访完成，是否继续拜访下一单？"_s });
    QCOMPARE(editor->Edit6->text(), u"CX-3"_s);
    QVERIFY(!editor->BitBtn3->isEnabled());
    QCOMPARE(stateOf(1), 1);
    QCOMPARE(stateOf(3), 1);
    // Two steps back lead from CX-3 over CX-2 to CX-1; a third one below must stay on the first
    // visit.
    editor->SpeedButton1->click();
    editor->SpeedButton1->click();
    QCOMPARE(editor->Edit6->text(), u"CX-1"_s);
    editor->SpeedButton1->click();
    QCOMPARE(editor->Edit6->text(), u"CX-1"_s);
}

// Today's lines (one with a time of day) with their totals row; 修改 and 删除 pass over a repair's line without a word;
// 业务明细 of a manual line says there is none and does nothing on the totals row; a manual line is deleted after the
// question.
void PromotionsTest::commissionListTotalsAndManualLines()
{
    // Turns plain text into an amount for binding. The parse result is used unchecked, so the text
    // has to be a valid number.
    const auto amount = [](const char *text) { return QVariant::fromValue(*Money::parse(QString::fromLatin1(text))); };
    ClientFixture::exec(*m_server,
        u"INSERT INTO ac_dispatchdetail (dispatchdetailid, billtype, referbilltype, referbillid, staffid, billdate, "
        "amt, remark) VALUES (1, 0, 2, 9, 20, ?, ?, '维修提成'), (2, 1, 20, 0, 20, ?, ?, '奖励'), "
        "(3, 1, 20, 0, 20, '2020-01-01', ?, '旧的')"_s,
        { day(0) + u" 18:30:00"_s, amount("12.5"), day(0), amount("-3"), amount("100") });
    TForm_OA_Dispatchdetail list;
    list.show();
    // Two lines of today and the totals row. The line of 18:30 counts, so the period covers the
    // whole day and not just midnight.
    QCOMPARE(list.ListView1->count(), 3);
    const DataSetModel *rows = list.ListView1->rows();
    // The totals row is the last source row: 12.5 and -3 make 9.5. Its staff column shows a dash.
    QCOMPARE(amountOf(rows->value(2, u"amt"_s)), *Money::parse(u"9.5"_s));
    QCOMPARE(rows->value(2, u"by_staff"_s).toString(), u"-"_s);
    QCOMPARE(rows->value(0, u"by_billtype"_s).toString(), u"提成"_s);
    QCOMPARE(rows->value(1, u"by_referbilltype"_s).toString(), u"手工录入"_s);

    // Chooses a line by its source row. The order on screen may differ from the source, so the
    // view rows are searched for the one that maps to it.
    const auto select = [&list](int sourceRow) {
        for (int viewRow = 0; viewRow < list.ListView1->count(); ++viewRow) {
            if (list.ListView1->sourceRow(viewRow) == sourceRow)
                list.ListView1->setCurrentRow(viewRow);
        }
    };
    {
        // No answer is queued, so any window opened by these commands would be recorded as
        // unexpected.
        ModalAnswers silent;
        // Row 0 is the repair's line and row 2 the totals row; neither may be changed or deleted
        // from here.
        select(0);
        list.N3->trigger();
        list.N4->trigger();
        select(2);
        list.N9->trigger();
        list.N4->trigger();
        QCOMPARE(silent.messages(), QStringList());
        QCOMPARE(silent.unexpected(), QStringList());
    }

    {
        ModalAnswers answers;
        answers.answerMessage();
        // The manual line has 0 as its referred bill, so there is no business document to open.
        select(1);
        list.N9->trigger();
        QTRY_VERIFY(answers.allAnswered());
        QCOMPARE(answers.messages(), QStringList { u"业务明细不存在！"_s });
    }
    select(1);
    QCOMPARE(ClientFixture::answeringYes([&list] { list.N4->trigger(); }), QStringList { u"是否确定删除数据？"_s });
    // The repair's line and the old manual line are left in the table.
    QCOMPARE(stored(u"SELECT dispatchdetailid FROM ac_dispatchdetail ORDER BY dispatchdetailid"_s).rowCount(), 2);
    // One line of today and the totals row.
    QCOMPARE(list.ListView1->count(), 2);

    // The staff member's node lists his lines of the period.
    list.DateTimePicker1->setDate(QDate(2020, 1, 1));
    // From 2020 on the old line is listed too: 12.5 and 100 make 112.5. The -3 is missing because
    // that line was deleted above.
    list.SpeedButton5->click();
    QCOMPARE(list.ListView1->count(), 3);
    QCOMPARE(amountOf(list.ListView1->rows()->value(2, u"amt"_s)), *Money::parse(u"112.5"_s));
}

// Checks the list, the editor and the commission list in the same way. The stored visit gives the
// editor something to show.
void PromotionsTest::everyControlIsNamedAndFitsTheScreen()
{
    addVisit(1, 0, 0);
    TForm_PT_Promotion_Query1 list;
    list.show();
    QCOMPARE(ClientFixture::unnamedControls(&list), QStringList());
    // The frame geometry includes the title bar and borders, so the whole window has to fit on a
    // screen of 1366 by 768.
    QVERIFY(list.frameGeometry().width() <= 1366 && list.frameGeometry().height() <= 768);
    auto editor = shownEditor();
    QCOMPARE(ClientFixture::unnamedControls(editor.get()), QStringList());
    QVERIFY(editor->frameGeometry().width() <= 1366 && editor->frameGeometry().height() <= 768);
    TForm_OA_Dispatchdetail lines;
    lines.show();
    QCOMPARE(ClientFixture::unnamedControls(&lines), QStringList());
    QVERIFY(lines.frameGeometry().width() <= 1366 && lines.frameGeometry().height() <= 768);
}

VELTRA_TEST_CLASS(PromotionsTest)
#include "tst_promotions.moc"
