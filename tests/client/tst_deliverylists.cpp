// The delivery lists against a real server: 配送调度, 配送结算, 配送审核 and 配送查询 on the work-order list
// template, each listing its state; their state operations with the failure list, the shop and logistics
// settlements and the settlement-info dialog, return visits, commission lines, prints, rights and the advanced
// query.

#include "ClientFixture.h"
#include "ModalAnswers.h"
#include "TestRegistry.h"
#include "core/Aa_showbillinfo.h"
#include "core/LookupFrame.h"
#include "core/LookupHost.h"
#include "delivery/Ex_charge.h"
#include "delivery/Ex_charge_edit1.h"
#include "delivery/Ex_control.h"
#include "delivery/Ex_detail1.h"
#include "delivery/Ex_finish.h"
#include "delivery/Ex_groupcondition.h"
#include "delivery/Ex_query1.h"
#include "kit/DataSetModel.h"
#include "kit/PanelStatusBar.h"

#include <QAction>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// These company keys are inserted by initTestCase and written by addBill into every bill as
// chargeshopid and deliveryid. settlementInfoDialog_data repeats them as the literals 12 and 13,
// so change them together.
constexpr int shop = 12; // settles deliveries
constexpr int carrier = 13;

// A delivery list with its prints noted instead of sent to the print library.
template<class List> class Noted : public List
{
public:
    // Each entry is bill key|text|print code, in the order the list asked for its sheets. An empty
    // text leaves two bars side by side, as in "3||700".
    QStringList prints;

protected:
    void runPrint(int billId, const QString &text, int printCode) override
    {
        prints.append(u"%1|%2|%3"_s.arg(billId).arg(text).arg(printCode));
    }
};

// Wraps an amount as Money in a QVariant for binding to a statement. The parsed result is
// dereferenced without a check, so the text has to be a well-formed amount; the callers pass
// literals such as "12.5" and "-2".
QVariant deliveryListMoney(const char *text)
{
    return QVariant::fromValue(*Money::parse(QString::fromLatin1(text)));
}

// Pads the key with zeros to four decimal digits, so 6 becomes PS0006. addBill stores the same
// text as billcode, which lets the tests write their expected lists from keys alone.
QString code(int id)
{
    return u"PS%1"_s.arg(id, 4, 10, QChar(u'0'));
}

// Presses a list's button or menu item by its name; of two items of one name (the paged list's own 反选 and 导出Excel
// are N13 and N8) the list's own, made last.
void press(QWidget &list, const QString &control)
{
    // Tool buttons are tried before actions, so callers can pass the name of either kind without
    // knowing which one the form uses.
    if (auto *button = list.findChild<QToolButton *>(control)) {
        button->click();
        return;
    }
    const QList<QAction *> items = list.findChildren<QAction *>(control);
    // QVERIFY returns from this helper alone. With an unknown name the test is marked failed, but
    // the caller runs on to its own wait for the queued answers.
    QVERIFY(!items.isEmpty());
    items.last()->trigger();
}

// Builds the list for a form title. A title that matches none of the three comparisons ends as the
// query list, so a misspelt one gives no error here. Just 配送调度 and 配送查询 are wrapped in Noted, and
// printsFollowTheBillType depends on that for its casts.
std::unique_ptr<DeliveryList> listOf(const QString &form)
{
    if (form == u"配送调度"_s)
        return std::make_unique<Noted<TForm_EX_Control>>();
    if (form == u"配送结算"_s)
        return std::make_unique<TForm_EX_Charge>();
    if (form == u"配送审核"_s)
        return std::make_unique<TForm_EX_Finish>();
    return std::make_unique<Noted<TForm_EX_Query1>>();
}
} // namespace

// All tests share one server process, started once with its companies, staff and rights. Before
// each test and each data row, init empties the delivery tables and logs in as user 20 again, so
// the tests can reuse small fixed bill keys. A typical test writes bills by SQL, opens a list,
// queues answers for the coming modal windows, presses a control, and then compares both the list
// and the stored rows.
class DeliveryListsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void eachListShowsItsState_data();
    void eachListShowsItsState();
    void stateOperationsActOnTheChosenBills_data();
    void stateOperationsActOnTheChosenBills();
    void settlementsAndReversalsStayListed_data();
    void settlementsAndReversalsStayListed();
    void settlementInfoDialog_data();
    void settlementInfoDialog();
    void settlementInfoChangesEveryChosenBill();
    void visitsAreListedAndDeleted();
    void auditListShowsTheCommissionLines();
    void viewerShowsTheBillAndItsParts();
    void printsFollowTheBillType_data();
    void printsFollowTheBillType();
    void queryListPeriods_data();
    void queryListPeriods();
    void searchByDeliveryStaffAndAdvancedQuery();
    void refusedRightsShowTheirText_data();
    void refusedRightsShowTheirText();
    void everyControlIsNamedAndFitsTheScreen();

private:
    // A delivery in a state, its other columns as given, registered today unless given; its key.
    int addBill(int id, int state, const QString &columns = {}, const QVariantList &values = {});
    // Reads the stored rows by SQL, so a test can compare them with what the list on screen shows;
    // the two may differ after a change made behind the list.
    DataSet stored(const QString &sql, const QVariantList &bindings = {})
    {
        return ClientFixture::stored(*m_server, sql, bindings);
    }
    // Gives -1 when the bill no longer exists, the same value the data table uses as the expected
    // state after a deletion.
    int stateOf(int id)
    {
        const DataSet row = stored(u"SELECT billstate FROM ex_express WHERE expressid = ?"_s, { id });
        return row.rowCount() == 0 ? -1 : row.value(0, 0).toInt();
    }

    // Declared before m_client, so it is destroyed after it: the client holds a plain pointer to
    // this server.
    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

void DeliveryListsTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addAdministratorAndClerk(*m_server, 20, 21);
    // Company 81 is the customer of every bill, 12 and 14 carry the shop flag and 13 the express
    // flag. The dialog tests rely on these flags: 百货 is found as a shop but refused as a logistics
    // company.
    ClientFixture::exec(*m_server,
        u"INSERT INTO aa_company (companyid, tablecode, name, customer, shop, express, echargeflag1) VALUES "
        "(81, 'KH81', '王先生', 1, 0, 0, 0), (?, 'SC12', '百货商场', 0, 1, 0, 1), (?, 'WL13', '快运物流', 0, 0, 1, 0), "
        "(14, 'SC14', '家电商场', 0, 1, 0, 1)"_s,
        { shop, carrier });
    // Staff member 71 serves as delivery man, visitor and receiver of commission lines in the
    // tests, so the name 周师傅 is expected in several tabs.
    ClientFixture::exec(*m_server,
        u"INSERT INTO aa_staff (staffid, tablecode, name, useflag) VALUES (71, 'P71', "
        "'周师傅', 0)"_s);
    // These are the rights that let clerk 21 open the lists. refusedRightsShowTheirText needs them
    // to be enough for browsing but not for any action, so adding an action's right here would
    // break its row.
    ClientFixture::grant(*m_server, 30, 21, { u"0500102"_s, u"0600102"_s, u"0700102"_s, u"0800102"_s });
}

void DeliveryListsTest::init()
{
    // The tests reuse the keys 1 to 6, so bills left by an earlier row would turn up among the
    // listed codes. aa_company and aa_staff are not in this set because initTestCase fills them
    // just once.
    for (const QString &table : { u"ex_expressmans"_s, u"ex_expressdetail"_s, u"ex_express"_s, u"vi_visit"_s,
             u"ac_dispatchdetail"_s, u"aa_stafflvcfg"_s, u"xt_log"_s })
        ClientFixture::exec(*m_server, u"DELETE FROM "_s + table);
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(20, u"pw20"_s));
}

// The extra columns are spliced into the statement as they stand, so the text must begin with a
// comma, as in ", remark", and values must hold one entry per name in the same order. A column
// that the statement already names, such as billdate, cannot be passed this way; tests change
// those with an UPDATE afterwards.
int DeliveryListsTest::addBill(int id, int state, const QString &columns, const QVariantList &values)
{
    // Builds one placeholder for each extra value: two values give ", ?, ?", none leaves the
    // statement with its fixed columns.
    QString marks;
    for (qsizetype i = 0; i < values.size(); ++i)
        marks += u", ?"_s;
    const QString today = QDateTime::currentDateTime().toString(u"yyyy-MM-dd hh:mm:ss"_s);
    // billtype 0 and customer 81 are literals; the nine fixed bindings follow the order of the
    // remaining columns, and the extra values come last to match the appended placeholders. Each
    // bill thus starts with 12.5 for the shop and 8 for the carrier, amounts that later tests
    // compare against.
    ClientFixture::exec(*m_server,
        u"INSERT INTO ex_express (expressid, billcode, billdate, billstate, billtype, customerid, linkman, "
        "chargeshopid, shopamt, deliveryid, deliveryamt%1) VALUES (?, ?, ?, ?, 0, 81, ?, ?, ?, ?, ?%2)"_s.arg(
            columns, marks),
        QVariantList { id, code(id), today, state, u"联系人%1"_s.arg(id), shop, deliveryListMoney("12.5"), carrier,
            deliveryListMoney("8") }
            + values);
    return id;
}

void DeliveryListsTest::eachListShowsItsState_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QStringList>("listed");
    // Bill 6 is dated 2020 and still stands first, so the order does not follow billdate.
    QTest::newRow("配送调度") << u"配送调度"_s << QStringList { code(6), code(5), code(1) };
    QTest::newRow("配送结算") << u"配送结算"_s << QStringList { code(2) };
    QTest::newRow("配送审核") << u"配送审核"_s << QStringList { code(3) };
    // Bill 6 is absent here because of its 2020 date, while bills 1 to 5 appear whatever their
    // state.
    QTest::newRow("配送查询: today's bills of every state")
        << u"配送查询"_s << QStringList { code(5), code(4), code(3), code(2), code(1) };
}

// Each list opens on its own state, newest first; the query list on today's bills; every row carries its lines.
void DeliveryListsTest::eachListShowsItsState()
{
    QFETCH(QString, form);
    QFETCH(QStringList, listed);
    // Bills 1 to 4 get the states 0 to 3 and bill 5 gets 0 again, so each state has a bill and
    // 配送调度 has more than one to put in order.
    for (int id = 1; id <= 5; ++id)
        addBill(id, id == 5 ? 0 : id - 1);
    addBill(6, 0);
    ClientFixture::exec(*m_server, u"UPDATE ex_express SET billdate = '2020-01-01 08:00:00' WHERE expressid = 6"_s);
    ClientFixture::exec(
        *m_server, u"INSERT INTO ex_expressmans (expressmansid, expressid, staffid) VALUES (1, 5, 71)"_s);
    auto list = listOf(form);
    list->show();
    QCOMPARE(ClientFixture::listed(*list->ListView1, u"billcode"_s), listed);
    QCOMPARE(list->ComboBox1->count(), 24);
    if (form == u"配送调度"_s) {
        // Row 0 is bill 6, so row 1 is bill 5, the one bill that was given a delivery man.
        list->ListView1->setCurrentRow(1);
        list->PageControl1->setCurrentIndex(1);
        QCOMPARE(
            ClientFixture::listed(*list->tabList(u"ListView6"_s), u"by_expressmans"_s), QStringList { u"周师傅"_s });
        QCOMPARE(list->tabList(u"ListView6"_s)->model()->columnCount(), 2);
    }
}

// The states run 0 for 配送调度, 1 for 配送结算, 2 for 配送审核 and 3 once audited. "from" must be a state the
// form lists, or the bills would not be there to tick; 转入结算, for example, takes a bill from 0 to
// 1.
void DeliveryListsTest::stateOperationsActOnTheChosenBills_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to"); // -1: deleted
    QTest::addColumn<QString>("question");
    QTest::newRow("转入结算") << u"配送调度"_s << u"BitBtn2"_s << 0 << 1 << u"是否确定转入结算？"_s;
    QTest::newRow("删除") << u"配送调度"_s << u"BitBtn3"_s << 0 << -1 << u"是否确定删除？"_s;
    QTest::newRow("转入审核") << u"配送结算"_s << u"BitBtn4"_s << 1 << 2 << u"是否确定转入审核？"_s;
    QTest::newRow("返回调度") << u"配送结算"_s << u"N4"_s << 1 << 0 << u"是否确定返回调度？"_s;
    QTest::newRow("审核通过") << u"配送审核"_s << u"BitBtn1"_s << 2 << 3 << u"是否确定审核通过？"_s;
    QTest::newRow("返回结算") << u"配送审核"_s << u"N5"_s << 2 << 1 << u"是否确定返回结算？"_s;
    QTest::newRow("反审核 keeps the rows") << u"配送查询"_s << u"N8"_s << 3 << 2 << u"是否确定反审核？"_s;
}

// Two of three bills ticked, one of them moved on meanwhile: one request succeeds, the other bill is listed with
// the server's refusal and stays ticked. A list of one state drops the bill that moved; the query list keeps it
// and shows its new state.
void DeliveryListsTest::stateOperationsActOnTheChosenBills()
{
    QFETCH(QString, form);
    QFETCH(QString, control);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, question);
    for (int id = 1; id <= 3; ++id)
        addBill(id, from);
    auto list = listOf(form);
    list->show();
    QCOMPARE(ClientFixture::listed(*list->ListView1, u"billcode"_s), (QStringList { code(3), code(2), code(1) }));
    // Newest first puts bill 3 in row 0 and bill 2 in row 1; bill 1 stays unticked to prove that
    // the operation leaves it alone.
    list->ListView1->setTicked(0, true);
    list->ListView1->setTicked(1, true);
    // State 9 is none of the states 0 to 3 that the operations start from, so bill 2 is refused in
    // every data row. The change is made behind the open list, which still holds the old state.
    ClientFixture::exec(*m_server, u"UPDATE ex_express SET billstate = 9 WHERE expressid = 2"_s);
    ModalAnswers answers;
    // The answers are queued before the press and in the order the windows appear: first the
    // question, then the failure list. The modal windows open while the operation is under way,
    // too late for the test to add an answer.
    answers.answerMessage(QMessageBox::Yes);
    QString failures;
    answers.add([&failures](QWidget *window) {
        auto *shown = qobject_cast<TForm_AA_ShowBillInfo *>(window);
        QVERIFY(shown);
        failures = shown->Memo1->toPlainText();
        shown->accept();
    });
    press(*list, control);
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.messages(), QStringList { question });
    // The text has to start with "PS0002：" and contain no inner line break, which proves that one
    // bill failed and bill 3 is not reported with it.
    QVERIFY2(failures.startsWith(code(2) + u"："_s) && failures.trimmed().count(u'\n') == 0, qPrintable(failures));
    QCOMPARE(stateOf(3), to);
    QCOMPARE(stateOf(1), from);
    const bool keeps = form == u"配送查询"_s;
    // Bill 2 stays in a one-state list although its stored state is now 9: a refused bill is
    // neither removed nor read again into another state.
    QCOMPARE(ClientFixture::listed(*list->ListView1, u"billcode"_s),
        (keeps ? QStringList { code(3), code(2), code(1) } : QStringList { code(2), code(1) }));
    // The query list keeps the ticks of both bills, 3 and 2. In the other lists the tick of bill 3
    // goes with its row, leaving one.
    QCOMPARE(list->TickedCount, keeps ? 2 : 1);
    if (keeps)
        QCOMPARE(list->ListView1->rows()->value(0, u"billstate"_s).toInt(), to);
}

void DeliveryListsTest::settlementsAndReversalsStayListed_data()
{
    QTest::addColumn<QString>("settle");
    QTest::addColumn<QString>("reverse");
    QTest::addColumn<QString>("flag");
    // The column of ListView1 whose background shows the flag; the cell is tested by colour, not
    // by text.
    QTest::addColumn<int>("column");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("商场结算, 商场反结算")
        << u"BitBtn2"_s << u"N14"_s << u"shopchargeflag"_s << 2 << QColor(0xAA, 0xAA, 0x00);
    QTest::newRow("物流结算, 物流反结算")
        << u"BitBtn3"_s << u"N15"_s << u"deliverychargeflag"_s << 3 << QColor(0x00, 0x9B, 0x9B);
}

// Settling marks the chosen bills (the flag's cell coloured) and leaves them listed and ticked; a bill settled
// already is refused in the failure list; the reversal clears the mark again.
void DeliveryListsTest::settlementsAndReversalsStayListed()
{
    QFETCH(QString, settle);
    QFETCH(QString, reverse);
    QFETCH(QString, flag);
    QFETCH(int, column);
    QFETCH(QColor, colour);
    for (int id = 1; id <= 3; ++id)
        addBill(id, 1);
    // Bill 2 is settled in advance, so settling all three has two bills succeed and one refused.
    ClientFixture::exec(*m_server, u"UPDATE ex_express SET %1 = 1 WHERE expressid = 2"_s.arg(flag));
    auto list = std::make_unique<TForm_EX_Charge>();
    list->show();
    for (int row = 0; row < 3; ++row)
        list->ListView1->setTicked(row, true);
    ModalAnswers answers;
    answers.answerMessage(QMessageBox::Yes);
    QString failures;
    answers.add([&failures](QWidget *window) {
        failures = qobject_cast<TForm_AA_ShowBillInfo *>(window)->Memo1->toPlainText();
        qobject_cast<QDialog *>(window)->accept();
    });
    // Both settlements are tool buttons, while the reversals are menu items and go through press
    // further down.
    list->findChild<QToolButton *>(settle)->click();
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.messages(), QStringList { u"是否确定结算？"_s });
    QVERIFY2(failures.startsWith(code(2) + u"："_s), qPrintable(failures));
    const DataSet flags = stored(u"SELECT %1 FROM ex_express ORDER BY expressid"_s.arg(flag));
    // All three flags read 1: bills 3 and 1 through this settlement, bill 2 because the refusal
    // left its earlier mark in place.
    for (int row = 0; row < 3; ++row)
        QCOMPARE(flags.value(row, 0).toInt(), 1);
    QCOMPARE(list->ListView1->count(), 3);
    QCOMPARE(list->TickedCount, 3);
    QCOMPARE(list->ListView1->model()->index(0, column).data(Qt::BackgroundRole).value<QColor>(), colour);

    // Unticks bills 2 and 1, so the reversal applies to bill 3 in row 0 alone.
    list->ListView1->setTicked(1, false);
    list->ListView1->setTicked(2, false);
    // Just the question is queued this time, since bill 3 is settled and its reversal should
    // produce no failure list.
    answers.answerMessage(QMessageBox::Yes);
    press(*list, reverse);
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.messages().last(), u"是否确定反结算？"_s);
    QCOMPARE(stored(u"SELECT %1 FROM ex_express WHERE expressid = 3"_s.arg(flag)).value(0, 0).toInt(), 0);
    // Bill 1 was settled above and was unticked before the reversal, so its mark must survive.
    QCOMPARE(stored(u"SELECT %1 FROM ex_express WHERE expressid = 1"_s.arg(flag)).value(0, 0).toInt(), 1);
}

// Mode 0 edits the shop side and answers with chargeshopid and shopamt; mode 1 edits the logistics
// side and answers with deliveryid. An unticked part is left out of the answer altogether, so the
// caller leaves that column unchanged. An empty list of values stands for a refused dialog.
void DeliveryListsTest::settlementInfoDialog_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("typed"); // picked from the list; empty: nothing picked
    QTest::addColumn<bool>("party");
    QTest::addColumn<bool>("amount");
    QTest::addColumn<QString>("amountText");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QList<ColumnValue>>("values");
    const QList<ColumnValue> none;
    // Typing 百货 finds 百货商场, key 12. The text "12.50" has to compare equal to the amount 12.5.
    QTest::newRow("both ticked") << 0 << u"百货"_s << true << true << u"12.50"_s << QString()
                                 << QList { ColumnValue::integer(u"chargeshopid"_s, 12),
                                        ColumnValue::money(u"shopamt"_s, *Money::parse(u"12.5")) };
    // With the party ticked but nothing picked the dialog refuses, even though the amount is
    // ticked as well.
    QTest::newRow("untouched") << 0 << QString() << true << true << u"0"_s << u"结算对象不能为空！"_s << none;
    QTest::newRow("nothing ticked") << 0 << QString() << false << false << u"0"_s
                                    << u"结算对象和结算金额必须勾选任一项！"_s << none;
    QTest::newRow("amount alone") << 0 << QString() << false << true << u"100"_s << QString()
                                  << QList { ColumnValue::money(u"shopamt"_s, Money::fromInt(100)) };
    // A negative amount is not refused: -5 is answered as 0, and so are the letters in the next
    // row.
    QTest::newRow("negative amount is 0") << 0 << QString() << false << true << u"-5"_s << QString()
                                          << QList { ColumnValue::money(u"shopamt"_s, Money()) };
    QTest::newRow("letters are 0") << 0 << QString() << false << true << u"abc"_s << QString()
                                   << QList { ColumnValue::money(u"shopamt"_s, Money()) };
    QTest::newRow("logistics company alone") << 1 << u"快运"_s << true << false << u"0"_s << QString()
                                             << QList { ColumnValue::integer(u"deliveryid"_s, 13) };
    // Company 12 exists but has no express flag, so the lookup for mode 1 does not find it. The
    // message comes from the pick itself, before any confirmation.
    QTest::newRow("a shop is no logistics company")
        << 1 << u"百货"_s << true << true << u"0"_s << u"该厂商名称不存在，请重新选择！"_s << none;
}

// The dialog's answer as the settlement list reads it, and its refusals.
void DeliveryListsTest::settlementInfoDialog()
{
    QFETCH(int, mode);
    QFETCH(QString, typed);
    QFETCH(bool, party);
    QFETCH(bool, amount);
    QFETCH(QString, amountText);
    QFETCH(QString, message);
    QFETCH(QList<ColumnValue>, values);
    TForm_EX_Charge_Edit1 dialog(nullptr, mode);
    dialog.show();
    // Key presses need an exposed window, otherwise the typing below might not reach the lookup
    // box.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    ModalAnswers answers;
    if (!message.isEmpty())
        answers.answerMessage();
    if (!typed.isEmpty()) {
        dialog.BoxProvider->setFocus();
        ClientFixture::typeText(dialog.BoxProvider->lineEdit(), typed);
        // Return makes the lookup take its match; the typed text alone would not be a picked
        // company.
        QTest::keyClick(dialog.BoxProvider->lineEdit(), Qt::Key_Return);
    }
    // Both boxes are set explicitly after the pick, so the result does not depend on how the
    // dialog ticks them when it opens.
    dialog.CheckBox1->setChecked(party);
    dialog.CheckBox2->setChecked(amount);
    dialog.Edit1->setText(amountText);
    // In that row the message already appeared on Return. The confirming button is left alone,
    // since a click could bring a second message that has no queued answer.
    if (message != u"该厂商名称不存在，请重新选择！"_s)
        dialog.BitBtn2->click();
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.messages(), message.isEmpty() ? QStringList() : QStringList { message });
    // A refusal must leave both the accepted mark at 0 and the values empty, so a caller that
    // tests either one sends nothing.
    QCOMPARE(dialog.Accepted, values.isEmpty() ? 0 : 1);
    QCOMPARE(dialog.Values(), values);
}

// The dialog's change goes to the two ticked bills and only to them, and their rows are read again.
void DeliveryListsTest::settlementInfoChangesEveryChosenBill()
{
    for (int id = 1; id <= 3; ++id)
        addBill(id, 1);
    auto list = std::make_unique<TForm_EX_Charge>();
    list->show();
    // Rows 1 and 2 are bills 2 and 1, because the newest bill stands first; bill 3 is left
    // unticked.
    list->ListView1->setTicked(1, true);
    list->ListView1->setTicked(2, true);
    ModalAnswers answers;
    answers.add([](QWidget *window) {
        auto *dialog = qobject_cast<TForm_EX_Charge_Edit1 *>(window);
        QVERIFY(dialog);
        // With the party unticked, the amount is the one column sent.
        dialog->CheckBox1->setChecked(false);
        dialog->Edit1->setText(u"30.5"_s);
        dialog->BitBtn2->click();
    });
    list->N12->trigger();
    QTRY_VERIFY(answers.allAnswered());
    const DataSet amounts = stored(u"SELECT shopamt, chargeshopid FROM ex_express ORDER BY expressid"_s);
    // This result is sorted by key upwards, the reverse of the list: row 0 is bill 1 and row 2 is
    // bill 3, which keeps the 12.5 from addBill.
    QCOMPARE(amountOf(amounts.value(0, 0)).toString(), u"30.5"_s);
    QCOMPARE(amountOf(amounts.value(1, 0)).toString(), u"30.5"_s);
    QCOMPARE(amountOf(amounts.value(2, 0)).toString(), u"12.5"_s);
    // The shop is unchanged because its box was unticked, so no empty party was written over it.
    QCOMPARE(amounts.value(0, 1).toInt(), shop);
    // Shown row 2 is bill 1. sourceRow turns the shown position into the row of the data set,
    // which need not be the same number.
    QCOMPARE(
        amountOf(list->ListView1->rows()->value(list->ListView1->sourceRow(2), u"shopamt"_s)).toString(), u"30.5"_s);
    // Cancelled: nothing is sent.
    answers.add([](QWidget *window) { window->findChild<QPushButton *>(u"BitBtn3"_s)->click(); });
    list->N13->trigger();
    QTRY_VERIFY(answers.allAnswered());
    // All three bills still name the carrier, so closing the logistics dialog by BitBtn3 changed
    // no delivery company.
    QCOMPARE(stored(u"SELECT count(*) FROM ex_express WHERE deliveryid = ?"_s, { carrier }).value(0, 0).toInt(), 3);
}

// The visit tab lists the bill's return visits with their visitors; 删除回访单 deletes the chosen one after asking.
void DeliveryListsTest::visitsAreListedAndDeleted()
{
    // The bill starts with visited at 1, matching the visits inserted next.
    addBill(1, 1, u", visited"_s, { 1 });
    // Visit 53 refers to the same number 1 but has billtype 1, so it belongs to another kind of
    // bill. It must not be listed, and it has to survive the deletion.
    ClientFixture::exec(*m_server,
        u"INSERT INTO vi_visit (visitid, billcode, billdate, billtype, referbillid, content, visitmanid) "
        "VALUES (51, 'HF-1', '2026-12-01', 0, 1, '满意', 71), (52, 'HF-2', '2026-12-02', 0, 1, "
        "'送货准时', NULL), (53, 'HF-3', '2026-12-02', 1, 1, '安装的', NULL)"_s);
    auto list = std::make_unique<TForm_EX_Charge>();
    list->show();
    // The settlement list opens on the visit tab, so the visits are expected without choosing the
    // tab first.
    QCOMPARE(list->PageControl1->currentIndex(), 2);
    ListView *visits = list->tabList(u"ListView3"_s);
    QCOMPARE(ClientFixture::listed(*visits, u"billcode"_s), (QStringList { u"HF-1"_s, u"HF-2"_s }));
    // A visit without a visitor stays in the list with an empty name; a join that dropped such
    // rows would lose HF-2.
    QCOMPARE(ClientFixture::listed(*visits, u"by_visitman"_s), (QStringList { u"周师傅"_s, QString() }));
    visits->setCurrentRow(1);
    ModalAnswers answers;
    answers.answerMessage(QMessageBox::Yes);
    list->MenuItem2->trigger();
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.messages(), QStringList { u"是否确定删除回访单？"_s });
    QCOMPARE(ClientFixture::listed(*visits, u"billcode"_s), QStringList { u"HF-1"_s });
    // Visits 51 and 53 remain: the deletion took HF-2 and nothing else.
    QCOMPARE(stored(u"SELECT visitid FROM vi_visit ORDER BY visitid"_s).rowCount(), 2);
    // One visit of the bill is left, so it still counts as visited.
    QCOMPARE(stored(u"SELECT visited FROM ex_express WHERE expressid = 1"_s).value(0, 0).toInt(), 1);
}

void DeliveryListsTest::auditListShowsTheCommissionLines()
{
    addBill(1, 2);
    ClientFixture::exec(*m_server,
        u"INSERT INTO ac_dispatchdetail (dispatchdetailid, billtype, referbilltype, referbillid, staffid, amt, "
        "remark) VALUES (1, 0, 3, 1, 71, ?, '提成'), (2, 1, 3, 1, 71, ?, '罚款'), (3, 0, 2, 1, 71, ?, '维修的')"_s,
        { deliveryListMoney("5"), deliveryListMoney("-2"), deliveryListMoney("9") });
    auto list = std::make_unique<TForm_EX_Finish>();
    list->show();
    QCOMPARE(ClientFixture::listed(*list->tabList(u"ListView4"_s), u"remark"_s), QStringList { u"提成"_s });
    list->PageControl1->setCurrentIndex(1);
    QCOMPARE(ClientFixture::listed(*list->tabList(u"ListView5"_s), u"remark"_s), QStringList { u"罚款"_s });
}

// 配送明细: the head when shown, each detail tab when chosen, read again every time.
void DeliveryListsTest::viewerShowsTheBillAndItsParts()
{
    // The state is 3 and the date is today, so the query list shows the bill when it opens.
    addBill(1, 3, u", remark, shopchargeflag"_s, { u"轻放"_s, 1 });
    ClientFixture::exec(
        *m_server, u"INSERT INTO ex_expressmans (expressmansid, expressid, staffid) VALUES (1, 1, 71)"_s);
    ClientFixture::exec(*m_server,
        u"INSERT INTO ac_dispatchdetail (dispatchdetailid, billtype, referbilltype, referbillid, staffid, amt, "
        "remark) VALUES (1, 0, 3, 1, 71, ?, '提成'), (2, 1, 3, 1, 71, ?, '罚款')"_s,
        { deliveryListMoney("5"), deliveryListMoney("-2") });
    ClientFixture::exec(*m_server,
        u"INSERT INTO vi_visit (visitid, billcode, billdate, billtype, referbillid, visitmanid) "
        "VALUES (61, 'HF-6', '2026-12-03', 0, 1, 71)"_s);
    auto list = std::make_unique<Noted<TForm_EX_Query1>>();
    list->show();
    list->ListView1->setCurrentRow(0);
    ModalAnswers answers;
    // The callback runs while the viewer is open and uses m_server to change data underneath it,
    // hence the captured this.
    answers.add([this](QWidget *window) {
        auto *viewer = qobject_cast<TForm_EX_Detail1 *>(window);
        QVERIFY(viewer);
        QCOMPARE(viewer->BillId, 1);
        QCOMPARE(viewer->headBox(u"billcode"_s)->text(), code(1));
        QCOMPARE(viewer->headBox(u"remark"_s)->text(), u"轻放"_s);
        QCOMPARE(viewer->headBox(u"shopamt"_s)->text(), u"12.5"_s);
        // A flag column is shown as a check box named after the column, unlike the text boxes
        // reached through headBox.
        QVERIFY(viewer->findChild<QCheckBox *>(u"shopchargeflag"_s)->isChecked());
        viewer->PageControl1->setCurrentIndex(2);
        QCOMPARE(ClientFixture::listed(*viewer->tabList(2), u"by_expressmans"_s), QStringList { u"周师傅"_s });
        viewer->PageControl1->setCurrentIndex(3);
        QCOMPARE(ClientFixture::listed(*viewer->tabList(3), u"by_visitman"_s), QStringList { u"周师傅"_s });
        viewer->PageControl1->setCurrentIndex(5);
        QCOMPARE(ClientFixture::listed(*viewer->tabList(5), u"remark"_s), QStringList { u"罚款"_s });
        // The line is deleted while its tab is already filled. Going to another tab and back must
        // show zero rows; a tab that kept its first result would still show 罚款.
        ClientFixture::exec(*m_server, u"DELETE FROM ac_dispatchdetail WHERE dispatchdetailid = 2"_s);
        viewer->PageControl1->setCurrentIndex(0);
        viewer->PageControl1->setCurrentIndex(5);
        QCOMPARE(viewer->tabList(5)->count(), 0);
        QCOMPARE(ClientFixture::unnamedControls(viewer), QStringList());
        // Closes the viewer, which would otherwise stay open as a modal window after the checks.
        viewer->reject();
    });
    list->N10->trigger();
    QTRY_VERIFY(answers.allAnswered());
}

void DeliveryListsTest::printsFollowTheBillType_data()
{
    QTest::addColumn<QString>("form");
    QTest::newRow("配送调度") << u"配送调度"_s;
    QTest::newRow("配送查询") << u"配送查询"_s;
}

// Two 送货 bills and one 拉货 bill ticked: three sheets in list order, 700, 700 and 701; nothing is asked.
void DeliveryListsTest::printsFollowTheBillType()
{
    QFETCH(QString, form);
    addBill(1, 0);
    addBill(2, 0);
    addBill(3, 0);
    // addBill writes billtype 0, so bill 1 is made the odd one afterwards. Being the oldest, it is
    // printed last.
    ClientFixture::exec(*m_server, u"UPDATE ex_express SET billtype = 1 WHERE expressid = 1"_s);
    auto list = listOf(form);
    list->show();
    for (int row = 0; row < 3; ++row)
        list->ListView1->setTicked(row, true);
    list->SpeedButton1->click();
    // The casts hold because listOf wraps exactly these two forms in Noted; another form in the
    // data table would need the same wrapping there first.
    const QStringList prints = form == u"配送调度"_s ? static_cast<Noted<TForm_EX_Control> *>(list.get())->prints
                                                     : static_cast<Noted<TForm_EX_Query1> *>(list.get())->prints;
    QCOMPARE(prints, (QStringList { u"3||700"_s, u"2||700"_s, u"1||701"_s }));
}

void DeliveryListsTest::queryListPeriods_data()
{
    QTest::addColumn<QString>("period");
    QTest::addColumn<QStringList>("listed");
    // Bill 1 has state 0, bill 2 state 1 and a 2020 date, bill 3 state 3. 今日业务 therefore drops
    // bill 2 by its date, and 处理中业务 drops bill 3 by its state but keeps the old bill 2.
    QTest::newRow("今日业务") << u"今日业务"_s << QStringList { code(3), code(1) };
    QTest::newRow("处理中业务") << u"处理中业务"_s << QStringList { code(2), code(1) };
    QTest::newRow("已结束业务") << u"已结束业务"_s << QStringList { code(3) };
    QTest::newRow("全部业务") << u"全部业务"_s << QStringList { code(3), code(2), code(1) };
}

// A period replaces any search; 显示全部 lists the period's bills; an empty search text lists the whole period.
void DeliveryListsTest::queryListPeriods()
{
    QFETCH(QString, period);
    QFETCH(QStringList, listed);
    addBill(1, 0);
    addBill(2, 1);
    addBill(3, 3);
    ClientFixture::exec(*m_server, u"UPDATE ex_express SET billdate = '2020-01-01 08:00:00' WHERE expressid = 2"_s);
    Noted<TForm_EX_Query1> list;
    list.show();
    QCOMPARE(list.ComboBox2->currentText(), u"今日业务"_s);
    list.ComboBox2->setCurrentText(period);
    // Setting the text from code does not emit QComboBox::activated, the signal of a user's pick,
    // so the handler is run directly.
    list.ComboBox2Change();
    QCOMPARE(ClientFixture::listed(*list.ListView1, u"billcode"_s), listed);
    list.ComboBox1->setCurrentIndex(3);
    list.Edit1->setText(code(1));
    list.SpeedButton3->click();
    // A search stays within the chosen period. Under 已结束业务 the search for PS0001 finds nothing,
    // although the bill exists.
    QCOMPARE(ClientFixture::listed(*list.ListView1, u"billcode"_s),
        listed.contains(code(1)) ? QStringList { code(1) } : QStringList());
    list.Edit1->clear();
    list.SpeedButton3->click();
    QCOMPARE(ClientFixture::listed(*list.ListView1, u"billcode"_s), listed);
}

// 按配送员查询 finds a bill by a delivery man's name; the advanced query's line criteria test the product lines.
void DeliveryListsTest::searchByDeliveryStaffAndAdvancedQuery()
{
    addBill(1, 0);
    // The apostrophe in the remark tests that the advanced query quotes typed text correctly.
    addBill(2, 0, u", remark"_s, { u"它's"_s });
    ClientFixture::exec(
        *m_server, u"INSERT INTO ex_expressmans (expressmansid, expressid, staffid) VALUES (1, 1, 71)"_s);
    // Bill 2 gets a line with outinflag 1 and bill 1 a line with 0, so a criterion on the product
    // lines can tell them apart.
    ClientFixture::exec(*m_server,
        u"INSERT INTO ex_expressdetail (expressdetailid, expressid, qty, outinflag) VALUES "
        "(1, 2, 1, 1), (2, 1, 1, 0)"_s);
    Noted<TForm_EX_Control> list;
    list.show();
    list.ComboBox1->setCurrentIndex(22);
    // One character is enough: the search matches part of the name 周师傅.
    list.Edit1->setText(u"周"_s);
    list.SpeedButton3->click();
    QCOMPARE(ClientFixture::listed(*list.ListView1, u"billcode"_s), QStringList { code(1) });

    ModalAnswers answers;
    answers.add([](QWidget *window) {
        auto *dialog = qobject_cast<TForm_EX_GroupCondition *>(window);
        QVERIFY(dialog);
        // Two criteria are already ticked when the dialog opens, and the first cannot be unticked
        // by the operator.
        QVERIFY(dialog->criterion(u"CheckBox4"_s)->isChecked() && !dialog->criterion(u"CheckBox4"_s)->isEnabled());
        QVERIFY(dialog->criterion(u"CheckBox26"_s)->isChecked());
        // The remark is the one criterion the test adds; the dates, the state and the line
        // condition in the text below come from the dialog's own settings.
        dialog->criterion(u"CheckBox8"_s)->setChecked(true);
        dialog->findChild<QLineEdit *>(u"Edit6"_s)->setText(u"它's"_s);
        dialog->findChild<QPushButton *>(u"BitBtn1"_s)->click();
    });
    list.SpeedButton4->click();
    QTRY_VERIFY(answers.allAnswered());
    const QString today = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
    // The dialog's default period runs from the first of the month to today; on the first day both
    // ends are the same date.
    const QString first = QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1).toString(u"yyyy-MM-dd"_s);
    // The whole condition is compared as text, so the order of its parts and its spacing matter as
    // well. The typed 它's must arrive as 它''s, since a single apostrophe would end the SQL string
    // early.
    QCOMPARE(list.WhereText,
        u"1=1 and (convert(nvarchar,a.billdate,23)>='%1' and convert(nvarchar,a.billdate,23)<='%2') and "
        "(a.billstate=0) and (a.remark like '%它''s%') and exists(select 1 from ex_expressdetail x left join "
        "aa_goods y on x.goodsid=y.goodsid where a.expressid=x.expressid and ( x.outinflag=1 ))"_s.arg(first, today));
    // Bill 2 has no delivery man, so finding it also shows that the advanced query replaced the
    // earlier search for 周.
    QCOMPARE(ClientFixture::listed(*list.ListView1, u"billcode"_s), QStringList { code(2) });
}

void DeliveryListsTest::refusedRightsShowTheirText_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("control");
    // The name of the right as the message prints it. It can differ from the label of the data
    // row: 查询打印 expects 打印.
    QTest::addColumn<QString>("item");
    QTest::newRow("修改单据") << u"配送调度"_s << u"BitBtn1"_s << u"修改单据"_s;
    QTest::newRow("转入结算") << u"配送调度"_s << u"BitBtn2"_s << u"转入结算"_s;
    QTest::newRow("删除") << u"配送调度"_s << u"BitBtn3"_s << u"删除"_s;
    QTest::newRow("打印") << u"配送调度"_s << u"SpeedButton1"_s << u"打印"_s;
    QTest::newRow("回访客户") << u"配送结算"_s << u"BitBtn1"_s << u"回访客户"_s;
    QTest::newRow("商场结算") << u"配送结算"_s << u"BitBtn2"_s << u"商场结算"_s;
    QTest::newRow("物流结算") << u"配送结算"_s << u"BitBtn3"_s << u"物流结算"_s;
    QTest::newRow("转入审核") << u"配送结算"_s << u"BitBtn4"_s << u"转入审核"_s;
    QTest::newRow("商场反结算") << u"配送结算"_s << u"N14"_s << u"商场反结算"_s;
    QTest::newRow("修改商场结算信息") << u"配送结算"_s << u"N12"_s << u"修改商场结算信息"_s;
    QTest::newRow("物流反结算") << u"配送结算"_s << u"N15"_s << u"物流反结算"_s;
    QTest::newRow("修改物流结算信息") << u"配送结算"_s << u"N13"_s << u"修改物流结算信息"_s;
    QTest::newRow("返回调度") << u"配送结算"_s << u"N4"_s << u"返回调度"_s;
    QTest::newRow("审核通过") << u"配送审核"_s << u"BitBtn1"_s << u"审核通过"_s;
    QTest::newRow("返回结算") << u"配送审核"_s << u"N5"_s << u"返回结算"_s;
    QTest::newRow("修改提成奖惩") << u"配送审核"_s << u"BitBtn3"_s << u"修改提成奖惩"_s;
    QTest::newRow("反审核") << u"配送查询"_s << u"N8"_s << u"反审核"_s;
    QTest::newRow("查询打印") << u"配送查询"_s << u"SpeedButton1"_s << u"打印"_s;
    QTest::newRow("导出") << u"配送查询"_s << u"Excel1"_s << u"导出"_s;
}

// An operator who may only browse is refused every action with the form's own text, and nothing changes.
void DeliveryListsTest::refusedRightsShowTheirText()
{
    QFETCH(QString, form);
    QFETCH(QString, control);
    QFETCH(QString, item);
    // The bill gets the state that the form lists, 3 for the query list, so that a row exists for
    // the action to be refused on.
    addBill(1, form == u"配送调度"_s ? 0 : form == u"配送结算"_s ? 1 : form == u"配送审核"_s ? 2 : 3);
    // init has already logged in user 20, so the client is started afresh before the clerk logs
    // in.
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(21, u"pw21"_s));
    auto list = listOf(form);
    list->show();
    list->ListView1->setCurrentRow(0);
    ModalAnswers answers;
    // One answer is queued because the refusal has to come first: no question and no edit window
    // may open before it.
    answers.answerMessage();
    press(*list, control);
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.messages(),
        QStringList {
            u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->%1中添加【%2】权限！"_s.arg(
                form, item) });
    QCOMPARE(stored(u"SELECT count(*) FROM ex_express WHERE billstate = ?"_s, { stateOf(1) }).value(0, 0).toInt(), 1);
}

void DeliveryListsTest::everyControlIsNamedAndFitsTheScreen()
{
    // Three cases for the appointment colours: bill 1 has its start and end in the past, bill 2
    // starts in 2099 and has no end, bill 3 has no appointment.
    addBill(1, 0, u", startordertime, endordertime"_s, { u"2026-01-01 09:00:00"_s, u"2026-01-01 12:00:00"_s });
    addBill(2, 0, u", startordertime"_s, { u"2099-01-01 09:00:00"_s });
    addBill(3, 0);
    for (const QString &form : { u"配送调度"_s, u"配送结算"_s, u"配送审核"_s, u"配送查询"_s }) {
        auto list = listOf(form);
        list->show();
        QCOMPARE(ClientFixture::unnamedControls(list.get()), QStringList());
        const QSize size = list->frameGeometry().size();
        // The outer frame is measured, title bar and borders included, against a screen of 1366 by
        // 768.
        QVERIFY2(size.width() <= 1366 && size.height() <= 768, qPrintable(form));
        if (form != u"配送调度"_s)
            continue;
        // Flags: a missed appointment colours both cells, an appointment to come only the first.
        const auto coloured = [&list](int row, int column) {
            return list->ListView1->model()->index(row, column).data(Qt::BackgroundRole).value<QColor>();
        };
        // Row 2 is bill 1 and row 1 is bill 2, as the newest stands first. Column 1 is coloured
        // for both appointments, column 2 just for the missed one.
        QCOMPARE(coloured(2, 1), QColor(0xF4, 0x4F, 0x64));
        QCOMPARE(coloured(2, 2), QColor(0xFF, 0xFF, 0x8E));
        QCOMPARE(coloured(1, 1), QColor(0xF4, 0x4F, 0x64));
        QVERIFY(coloured(1, 2) != QColor(0xFF, 0xFF, 0x8E));
        // Without this variable the test ends after the checks above; the picture is an extra for
        // whoever sets it to a file name.
        const QString target = qEnvironmentVariable("VELTRA_SCREENSHOT");
        if (target.isEmpty())
            continue;
        list->resize(1300, 700);
        // Gives the resized window time to repaint, otherwise the picture could show the old
        // layout.
        QTest::qWait(300);
        // Window 0 stands for the whole screen, so whatever lies over the list is in the picture
        // too. A target of shots.png is saved as shots-excontrol.png, which keeps it apart from a
        // picture saved under the plain name.
        QVERIFY(list->screen()->grabWindow(0).save(QString(target).replace(u".png"_s, u"-excontrol.png"_s)));
    }
}

VELTRA_TEST_CLASS(DeliveryListsTest)
#include "tst_deliverylists.moc"
