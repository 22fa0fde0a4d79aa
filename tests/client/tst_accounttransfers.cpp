// 账户转账开单, its editor and 账户转账查询 against a real server: a transfer saved and audited moves the money
// between the two accounts, the checks come before anything is sent, the amount box's leave rule, the head the save
// sends and the changes the editor sends, and the list's searches.

#include "ClientFixture.h"
#include "ModalAnswers.h"
#include "TestRegistry.h"
#include "WireRequests.h"
#include "core/Aa_one_select1.h"
#include "core/ClientSession.h"
#include "core/LookupHost.h"
#include "core/ServerMethodsClient.h"
#include "kit/DataSetModel.h"
#include "kit/ListView.h"
#include "money/Ac_bankmove.h"
#include "money/Ac_bankmove_query1.h"
#include "money/Ac_chargeaccount_query1.h"
#include "money/MoneyForms.h"
#include "shell/FormRegistry.h"
#include "templates/WorkOrderLookup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// The logins in init() and in the last test spell these numbers out in their passwords, so a
// change here has to be followed there.
constexpr int transferAdministrator = 70;
constexpr int transferClerk = 71;
// In saved() accountA always pays and accountB always receives, so an audited transfer of 500
// leaves A at -500 and B at 500.
constexpr int accountA = 9701;
constexpr int accountB = 9702;
// The same number as accountA is no clash, since it is the key of another table.
constexpr int department = 9701;

// The list with its prints noted instead of sent to the print library.
class PrintingTransferQuery : public TForm_AC_Bankmove_Query1
{
public:
    // Bill id and print code of each print, in the order the list asked for them.
    QList<std::pair<int, int>> printed;

protected:
    void runPrint(int billId, const QString &, int printCode) override { printed.append({ billId, printCode }); }
};
} // namespace

// Runs every test against one server process, started once in initTestCase() together with the
// staff, accounts and department. init() then empties the transfer journal, zeroes the accounts
// and logs the administrator in before each test and each data row. Tests may therefore count rows
// and compare balances as absolute numbers. Most of them make their transfers through saved(),
// which drives the real form, and then check the result in the database through number() and
// balance().
class AccountTransfersClientTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void transferSavesAuditsAndMovesMoney();
    void headSendsItsFields();
    void oneListServesBothAccountBoxes();
    void checksComeInOrderWithTheirFocus_data();
    void checksComeInOrderWithTheirFocus();
    void amountLeaveRule_data();
    void amountLeaveRule();
    void editorSendsWhatChanged();
    void editorAuditsAloneAndKeepsTheDay();
    void editorShowsAReportsTransferReadOnly();
    void listSearches();
    void listActsOnEachTickedTransfer();
    void thisMonthOfEveryYear();
    void balancesSortAndGuardTheExport();

private:
    // Prints asked for by the form are noted in `printed` when it is given. The caller declares
    // that list ahead of the form, so that it is destroyed after it.
    std::unique_ptr<TForm_AC_Bankmove> shown(QList<std::pair<int, int>> *printed = nullptr)
    {
        return ClientFixture::shownForm<TForm_AC_Bankmove>(printed);
    }
    // A transfer of `amount` from A to B saved by the form (audited with `audit`); its key.
    int saved(const QString &amount, bool audit);
    Money balance(int account)
    {
        return ClientFixture::storedAmount(
            *m_server, u"SELECT amount FROM v_aa_chargeaccount WHERE chargeaccountid = ?"_s, { account });
    }
    // The first column of the first row. A NULL turns into 0, as max() gives on an empty journal,
    // which is why callers check that an id is greater than 0.
    int number(const QString &sql, const QVariantList &bindings = {})
    {
        return ClientFixture::stored(*m_server, sql, bindings).value(0, 0).toInt();
    }

    // Declared ahead of m_client, so that the client fixture, which is handed a plain pointer to
    // the server, is destroyed first.
    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

void AccountTransfersClientTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addAdministratorAndClerk(*m_server, transferAdministrator, transferClerk);
    ClientFixture::exec(*m_server,
        u"INSERT INTO aa_chargeaccount (chargeaccountid, name, typeflag) VALUES (?, '现金柜', 0), (?, '工商银行', 1)"_s,
        { accountA, accountB });
    ClientFixture::exec(
        *m_server, u"INSERT INTO aa_department (departmentid, name) VALUES (?, '财务部')"_s, { department });
    // The read-only test opens the editor by its class name through FormRegistry, so the money
    // forms have to be registered before any test runs.
    registerMoneyForms();
}

void AccountTransfersClientTest::init()
{
    // Transfers left by the test before would spoil the row counts, the balances and the lists of
    // today's transfers.
    ClientFixture::exec(*m_server, u"DELETE FROM ac_bankmove"_s);
    // The journal is emptied: so is what the accounts hold.
    ClientFixture::exec(*m_server, u"UPDATE aa_chargeaccount SET amount = 0"_s);
    m_client.reset(m_server.get());
    // A fresh login each time also undoes a change of operator, such as the clerk's login in the
    // export test.
    QVERIFY(ClientFixture::connectAndLogIn(transferAdministrator, u"pw70"_s));
}

// Fills a new form with the two accounts and the amount, then presses BitBtn2 to save and audit or
// BitBtn1 to save alone. Voucher, department and purpose stay untouched, so a test that needs them
// sets them in the table afterwards.
int AccountTransfersClientTest::saved(const QString &amount, bool audit)
{
    auto form = shown();
    form->Lookups->set(HeadLookup::OutChargeAccount, accountA, u"现金柜"_s);
    form->Lookups->set(HeadLookup::InChargeAccount, accountB, u"工商银行"_s);
    form->Edit4->setText(amount);
    // The answer is queued before the click, because the click does not return until the message
    // box has been closed.
    ModalAnswers answers;
    answers.answerMessage();
    (audit ? form->BitBtn2 : form->BitBtn1)->click();
    // The newest transfer is taken to be the one with the highest key. The message is not checked
    // here: after a refused save this would give the key of an earlier transfer, or 0 when there
    // is none.
    return number(u"SELECT max(bankmoveid) FROM ac_bankmove"_s);
}

// 500 from A to B: pending after 保存新增 with print 404, moved by the audit; 审核 saves and audits at once.
void AccountTransfersClientTest::transferSavesAuditsAndMovesMoney()
{
    QList<std::pair<int, int>> printed;
    auto form = shown(&printed);
    QCOMPARE(form->windowTitle(), u"账户转账开单"_s);
    QVERIFY(!form->Edit1->text().isEmpty());
    QCOMPARE(form->Edit4->text(), u"0"_s);
    form->Lookups->set(HeadLookup::OutChargeAccount, accountA, u"现金柜"_s);
    form->Lookups->set(HeadLookup::InChargeAccount, accountB, u"工商银行"_s);
    form->Edit4->setText(u"500"_s);
    form->CheckBox1->setChecked(true);
    ModalAnswers answers;
    answers.answerMessage();
    form->BitBtn1->click();
    QCOMPARE(answers.messages(), QStringList { u"保存成功！"_s });
    // No condition is needed, as init() emptied the journal and this is its only row.
    const int id = number(u"SELECT bankmoveid FROM ac_bankmove"_s);
    QVERIFY(id > 0);
    QCOMPARE(number(u"SELECT billstate FROM ac_bankmove WHERE bankmoveid = ?"_s, { id }), 0);
    QCOMPARE(printed, (QList<std::pair<int, int>> { { id, 404 } }));
    // After a save the form is ready for the next transfer: no paying account, and the amount back
    // at 0.
    QCOMPARE(form->OutChargeAccountId(), 0);
    QCOMPARE(form->Edit4->text(), u"0"_s);
    // A pending transfer moves nothing, so the balance is still 0 although 500 has been saved.
    QCOMPARE(balance(accountA), Money());

    // The first transfer stays pending beside this one. Account A must therefore end at -500;
    // -1000 would mean that the pending one had been counted as well.
    const int audited = saved(u"500"_s, true);
    QCOMPARE(number(u"SELECT billstate FROM ac_bankmove WHERE bankmoveid = ?"_s, { audited }), 1);
    QCOMPARE(balance(accountA), Money::fromInt(-500));
    QCOMPARE(balance(accountB), Money::fromInt(500));
    // Takes the audit back by calling the server directly, without a form. An empty message means
    // success, and both balances return to 0.
    const Reply unaudited = Session().ServerProxy->AA_NoPassDelBill({ 3, 0, 4, audited, transferAdministrator });
    QCOMPARE(unaudited.message, QString());
    QCOMPARE(balance(accountA), Money());
    QCOMPARE(balance(accountB), Money());
}

// Nothing optional filled: the five fields; the voucher, department and purpose follow in their places.
void AccountTransfersClientTest::headSendsItsFields()
{
    auto form = shown();
    const int operatorId = Session().CurrentStaffId;
    // A fixed operator makes the expected `opid` a plain 5.
    Session().CurrentStaffId = 5;
    form->DateTimePicker1->setDate(QDate(2012, 8, 30));
    form->Lookups->set(HeadLookup::OutChargeAccount, accountA, u"现金柜"_s);
    form->Lookups->set(HeadLookup::InChargeAccount, accountB, u"工商银行"_s);
    form->Edit4->setText(u"500"_s);
    // Read twice from the same form, here with the required boxes alone and below with the
    // optional ones filled too, so the second result shows exactly what those add.
    const auto [fields, values] = form->headColumns();
    form->Edit9->setText(u"PZ-1"_s);
    form->Lookups->set(HeadLookup::Department, department, u"财务部"_s);
    form->Edit2->setText(u"备用金"_s);
    const auto [allFields, allValues] = form->headColumns();
    // Put back before the first comparison, because a failing QCOMPARE leaves the function at once
    // and would skip the restoring.
    Session().CurrentStaffId = operatorId;
    QCOMPARE(fields, u"billdate,opid,outchargeaccountid,inchargeaccountid,amt"_s);
    // Dates and texts are quoted while keys and amounts are bare, here
    // '2012-08-30',5,9701,9702,500. The values must stand in the same order as the fields.
    QCOMPARE(values, u"'2012-08-30',5,%1,%2,500"_s.arg(accountA).arg(accountB));
    QCOMPARE(allFields, u"billdate,opid,outchargeaccountid,inchargeaccountid,amt,docno,departmentid,remark"_s);
    QCOMPARE(allValues, u"'2012-08-30',5,%1,%2,500,'PZ-1',%3,'备用金'"_s.arg(accountA).arg(accountB).arg(department));
}

// Opened from 付款账户 a click fills only it; typed into from 收款账户 the list is loaded again and a click fills only
// that box.
void AccountTransfersClientTest::oneListServesBothAccountBoxes()
{
    auto form = shown();
    // Both account boxes share this one list object, so a click has to be credited to the box that
    // opened it last.
    TForm_AA_One_Select1 *list = form->Lookups->oneColumn();
    // Finds the row by its account name and sends a real mouse click to the middle of its first
    // cell, so the grid's own click handling is part of the test.
    const auto clickOn = [list](const QString &name) {
        QTableView *grid = list->DBGridEh1;
        int row = -1;
        for (int r = 0; r < list->ClientDataSet1().rowCount(); ++r) {
            if (list->ClientDataSet1().value(r, u"name"_s).toString() == name)
                row = r;
        }
        // A failure here leaves only the lambda. It is still recorded, but the test itself runs on
        // to its next check.
        QVERIFY(row >= 0);
        QTest::mouseClick(
            grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, 0)).center());
    };
    form->BoxOutChargeaccount->setFocus();
    form->BoxOutChargeaccount->dropDown();
    QVERIFY(list->isVisible());
    clickOn(u"现金柜"_s);
    QCOMPARE(form->OutChargeAccountId(), accountA);
    QCOMPARE(form->InChargeAccountId(), 0);
    form->BoxInChargeaccount->setFocus();
    ClientFixture::typeText(form->BoxInChargeaccount, u"工商"_s);
    // Polled, since the list need not be open yet when the typing returns.
    QTRY_VERIFY(list->isVisible());
    // Of the two accounts only 工商银行 contains the typed text, which shows that the rows were loaded
    // anew and not kept from the first opening.
    QCOMPARE(list->ClientDataSet1().rowCount(), 1);
    clickOn(u"工商银行"_s);
    QCOMPARE(form->InChargeAccountId(), accountB);
    // The paying account must keep both its key and its shown name after the second click.
    QCOMPARE(form->OutChargeAccountId(), accountA);
    QCOMPARE(form->BoxOutChargeaccount->currentText(), u"现金柜"_s);
}

void AccountTransfersClientTest::checksComeInOrderWithTheirFocus_data()
{
    QTest::addColumn<int>("out");
    QTest::addColumn<int>("in");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<int>("voucherLength");
    QTest::addColumn<int>("purposeLength");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus"); // empty: the bill is saved
    // Each refused row also breaks the rules checked after its own. This one lacks both accounts
    // and has a zero amount, a voucher of 51 and a purpose of 101 characters, yet only the first
    // message may appear. That is how the order of the checks is proved; a new check needs its row
    // at the matching place.
    QTest::newRow("no paying account") << 0 << 0 << u"0"_s << 51 << 101 << u"付款账户不能为空，请重新选择！"_s
                                       << u"BoxOutChargeaccount"_s;
    QTest::newRow("no receiving account")
        << accountA << 0 << u"0"_s << 51 << 101 << u"收款账户不能为空，请重新选择！"_s << u"BoxInChargeaccount"_s;
    QTest::newRow("same account") << accountA << accountA << u"0"_s << 51 << 101
                                  << u"付款账户与收款账户不能相同，请重新选择！"_s << u"BoxOutChargeaccount"_s;
    QTest::newRow("zero amount") << accountA << accountB << u"0"_s << 51 << 101 << u"转账金额必须大于0！"_s
                                 << u"Edit4"_s;
    QTest::newRow("voucher of 51") << accountA << accountB << u"1"_s << 51 << 101 << u"凭证号码太长！"_s << u"Edit9"_s;
    QTest::newRow("purpose of 101") << accountA << accountB << u"1"_s << 50 << 101 << u"用途内容太长！"_s << u"Edit2"_s;
    // The longest lengths still accepted, one below the two refused rows above.
    QTest::newRow("50 and 100 are saved")
        << accountA << accountB << u"1"_s << 50 << 100 << u"保存成功！"_s << QString();
}

void AccountTransfersClientTest::checksComeInOrderWithTheirFocus()
{
    QFETCH(int, out);
    QFETCH(int, in);
    QFETCH(QString, amount);
    QFETCH(int, voucherLength);
    QFETCH(int, purposeLength);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    auto form = shown();
    // Key 0 with an empty name stands for a box without an account.
    form->Lookups->set(HeadLookup::OutChargeAccount, out, out ? u"甲"_s : QString());
    form->Lookups->set(HeadLookup::InChargeAccount, in, in ? u"乙"_s : QString());
    form->Edit4->setText(amount);
    // Chinese characters show that the limit counts characters and not bytes: 50 of them take 150
    // bytes in UTF-8 and must still be accepted.
    form->Edit9->setText(QString(voucherLength, u'号'));
    form->Edit2->setText(QString(purposeLength, u'用'));
    ModalAnswers answers;
    answers.answerMessage();
    form->BitBtn1->click();
    QCOMPARE(answers.messages(), QStringList { message });
    // A refused transfer must leave no row behind, so the journal holds one row only in the case
    // that saves.
    QCOMPARE(number(u"SELECT count(*) FROM ac_bankmove"_s), focus.isEmpty() ? 1 : 0);
    if (!focus.isEmpty())
        QVERIFY(ClientFixture::holdsFocus(form->findChild<QWidget *>(focus)));
}

void AccountTransfersClientTest::amountLeaveRule_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no number") << u"abc"_s << u"0"_s;
    QTest::newRow("negative") << u"-5"_s << u"0"_s;
    QTest::newRow("trailing zeros stay") << u"100.50"_s << u"100.50"_s;
}

void AccountTransfersClientTest::amountLeaveRule()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    auto form = shown();
    form->Edit4->setFocus();
    // The rule runs when the box loses the focus, so the box must really hold it first. Setting
    // the text alone would not show the rule, and moving on to Edit9 is what triggers it.
    QVERIFY(ClientFixture::holdsFocus(form->Edit4));
    form->Edit4->setText(typed);
    form->Edit9->setFocus();
    QCOMPARE(form->Edit4->text(), expected);
}

// The editor sends only what changed; an audited transfer, or one shown read-only, cannot be saved.
void AccountTransfersClientTest::editorSendsWhatChanged()
{
    const int id = saved(u"80"_s, false);
    QVERIFY(id > 0);
    // saved() fills neither field, so both are written straight into the table: the department to
    // be cleared below, the salesman to show that the editor loads him.
    ClientFixture::exec(*m_server, u"UPDATE ac_bankmove SET departmentid = ?, salesmanid = ? WHERE bankmoveid = ?"_s,
        { department, transferAdministrator, id });
    {
        // The block ends this editor before the same transfer is opened again as an audited one.
        TForm_AC_Bankmove_Edit1 editor;
        editor.BillId = id;
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QCOMPARE(editor.windowTitle(), u"修改单据"_s);
        QCOMPARE(editor.InChargeAccountId(), accountB);
        // Nothing may count as changed right after loading; otherwise merely opening a transfer
        // and saving it would send an update.
        QCOMPARE(editor.changedHead(), QString());
        editor.Lookups->set(HeadLookup::InChargeAccount, accountA, u"现金柜"_s);
        QCOMPARE(editor.changedHead(), u"inchargeaccountid=%1"_s.arg(accountA));
        // Going back to the loaded account takes it out of the changes again, so the comparison is
        // with the loaded value and not with a record of the boxes touched.
        editor.Lookups->set(HeadLookup::InChargeAccount, accountB, u"工商银行"_s);
        editor.Lookups->set(HeadLookup::Department, 0, QString());
        // A cleared department has to be sent as null. Leaving it out would mean unchanged, and
        // the old department would stay.
        QCOMPARE(editor.changedHead(), u"departmentid=null"_s);
        QCOMPARE(editor.SalesmanId(), transferAdministrator);
        ModalAnswers answers;
        answers.answerMessage();
        editor.BitBtn1->click();
        QCOMPARE(editor.Saved, 1);
    }
    // Counts 1 only if the null reached the table.
    QCOMPARE(number(u"SELECT count(*) FROM ac_bankmove WHERE bankmoveid = ? AND departmentid IS NULL"_s, { id }), 1);
    // Set directly in the table, as only the state matters for the disabled buttons; no money is
    // moved by this.
    ClientFixture::exec(*m_server, u"UPDATE ac_bankmove SET billstate = 1 WHERE bankmoveid = ?"_s, { id });
    TForm_AC_Bankmove_Edit1 audited;
    audited.BillId = id;
    audited.show();
    QVERIFY(QTest::qWaitForWindowExposed(&audited));
    QVERIFY(!audited.BitBtn1->isEnabled());
    QVERIFY(!audited.BitBtn2->isEnabled());
}

// 审核 of an unchanged transfer sends no change and passes it (action 0, no set list, pass flag 1), and the money
// moves; a stored date of today at another time is no change of the date, another day is.
void AccountTransfersClientTest::editorAuditsAloneAndKeepsTheDay()
{
    const int id = saved(u"80"_s, false);
    const QString today = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
    // The date box sets a day only, so the stored 08:30:00 is a part of the value that the editor
    // cannot show and must not lose.
    ClientFixture::exec(
        *m_server, u"UPDATE ac_bankmove SET billdate = ? WHERE bankmoveid = ?"_s, { today + u" 08:30:00"_s, id });
    TForm_AC_Bankmove_Edit1 editor;
    editor.BillId = id;
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QCOMPARE(editor.changedHead(), QString());
    // One day back proves that a real change is noticed. Today is then restored, so that the audit
    // below starts from an unchanged head.
    editor.DateTimePicker1->setDate(QDate::currentDate().addDays(-1));
    QCOMPARE(editor.changedHead(), u"billdate='%1'"_s.arg(QDate::currentDate().addDays(-1).toString(u"yyyy-MM-dd"_s)));
    editor.DateTimePicker1->setDate(QDate::currentDate());
    // Looks at the request the audit would build before the button sends one for real.
    const BillMaster audit = editor.master(1, editor.changedHead());
    QCOMPARE(audit.action, 0);
    QCOMPARE(audit.values, QString());
    QCOMPARE(audit.passFlag, 1);
    ModalAnswers answers;
    answers.answerMessage();
    editor.BitBtn2->click();
    QCOMPARE(number(u"SELECT billstate FROM ac_bankmove WHERE bankmoveid = ?"_s, { id }), 1);
    // The time of day has survived, which shows that the audit did not write the date back.
    QCOMPARE(ClientFixture::stored(*m_server, u"SELECT billdate FROM ac_bankmove WHERE bankmoveid = ?"_s, { id })
                 .value(0, 0)
                 .toString(),
        today + u" 08:30:00"_s);
    QCOMPARE(balance(accountA), Money::fromInt(-80));
    QCOMPARE(balance(accountB), Money::fromInt(80));
}

// Opened from the money reports (a movement's bill, read-only) the editor is captioned "单据明细" and neither saves
// nor audits, pending as the transfer is.
void AccountTransfersClientTest::editorShowsAReportsTransferReadOnly()
{
    const int id = saved(u"15"_s, false);
    QString caption;
    // Starts as true so that the last check fails if the handler never gets to run.
    bool saves = true;
    ModalAnswers answers;
    // Queued ahead of execForm(), which blocks while the editor is open. The handler reads the
    // state into the locals and closes the window, and only then does the call return.
    answers.add([&](QWidget *window) {
        auto *editor = qobject_cast<TForm_AC_Bankmove_Edit1 *>(window);
        QVERIFY(editor);
        caption = editor->windowTitle();
        saves = editor->BitBtn1->isEnabled() || editor->BitBtn2->isEnabled();
        editor->close();
    });
    FormRegistry::execForm(u"TForm_AC_Bankmove_Edit1"_s, nullptr, { .billId = id, .viewOnly = 1 });
    QVERIFY(answers.allAnswered());
    QCOMPARE(caption, u"单据明细"_s);
    QVERIFY(!saves);
}

// Today's transfers; 按转账金额查询 takes numbers only, 按付款账户查询 the paying account only.
void AccountTransfersClientTest::listSearches()
{
    saved(u"500"_s, false);
    saved(u"20"_s, false);
    TForm_AC_Bankmove_Query1 list;
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QCOMPARE(list.windowTitle(), u"账户转账查询"_s);
    QCOMPARE(list.ComboBox1->count(), 11);
    QCOMPARE(list.ListView1->count(), 2);
    // Entry 2 searches by amount and entry 3, used further down, by paying account. The tests rely
    // on the order of the entries.
    list.ComboBox1->setCurrentIndex(2);
    list.Edit1->setText(u"500"_s);
    list.quickSearch();
    // The bill code is given out on saving, so the expected one is looked up by its amount.
    const QString code500 = ClientFixture::stored(
        *m_server, u"SELECT billcode FROM ac_bankmove WHERE amt = ?"_s, { QVariant::fromValue(Money::fromInt(500)) })
                                .value(0, 0)
                                .toString();
    QCOMPARE(ClientFixture::listed(*list.ListView1, u"billcode"_s), QStringList { code500 });
    ModalAnswers answers;
    answers.answerMessage();
    list.Edit1->setText(u"abc"_s);
    list.quickSearch();
    QCOMPARE(answers.messages(), QStringList { u"转账金额应为数字，请重新输入！"_s });
    // A refused search leaves the list as it was, with the one transfer of 500 still showing.
    QCOMPARE(list.ListView1->count(), 1);
    list.ComboBox1->setCurrentIndex(3);
    // 工商银行 is the receiving account of both transfers, so finding nothing proves that the
    // receiving side is not searched. 现金, a part of the paying account's name, then finds both.
    list.Edit1->setText(u"工商"_s);
    list.quickSearch();
    QCOMPARE(list.ListView1->count(), 0);
    list.Edit1->setText(u"现金"_s);
    list.quickSearch();
    QCOMPARE(list.ListView1->count(), 2);
}

// 审核 takes each of three ticked pending transfers (the money moves three times), 打印 prints each as 404; a
// transfer gone before 删除 reaches it is named with its code and stays ticked while the others go.
void AccountTransfersClientTest::listActsOnEachTickedTransfer()
{
    const QList<int> ids { saved(u"10"_s, false), saved(u"20"_s, false), saved(u"30"_s, false) };
    PrintingTransferQuery list;
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QCOMPARE(list.ListView1->count(), 3);
    list.tickAllAction->trigger();
    {
        ModalAnswers asked;
        // One question covers the whole batch: a single Yes is queued, and exactly one message may
        // have been shown for three transfers.
        asked.answerMessage(QMessageBox::Yes);
        list.actionButton(u"BitBtn1"_s)->click();
        QCOMPARE(asked.messages().size(), 1);
    }
    QCOMPARE(number(u"SELECT count(*) FROM ac_bankmove WHERE billstate = 1"_s), 3);
    // 10 + 20 + 30 = 60, so a transfer skipped or audited twice would show in the balance.
    QCOMPARE(balance(accountA), Money::fromInt(-60));
    QCOMPARE(balance(accountB), Money::fromInt(60));
    list.tickAllAction->trigger();
    list.SpeedButton1->click();
    QList<std::pair<int, int>> printed = list.printed;
    // Sorted by bill id, because the order of the rows in the list is not what is tested; the ids
    // were saved in rising order.
    std::sort(printed.begin(), printed.end());
    QCOMPARE(printed, (QList<std::pair<int, int>> { { ids.at(0), 404 }, { ids.at(1), 404 }, { ids.at(2), 404 } }));

    list.tickAllAction->trigger();
    {
        ModalAnswers asked;
        asked.answerMessage(QMessageBox::Yes);
        list.actionButton(u"BitBtn2"_s)->click();
        QCOMPARE(asked.messages().size(), 1);
    }
    // This button takes the audits back: the balance goes from -60 to 0, and the three transfers
    // are pending again for the deletion.
    QCOMPARE(balance(accountA), Money());
    // The code has to be read before the row is deleted, as the failure text is compared with it
    // afterwards.
    const QString gone
        = ClientFixture::stored(*m_server, u"SELECT billcode FROM ac_bankmove WHERE bankmoveid = ?"_s, { ids.at(1) })
              .value(0, 0)
              .toString();
    // Deleted behind the list's back, so the list still shows and ticks three transfers while the
    // table holds two.
    ClientFixture::exec(*m_server, u"DELETE FROM ac_bankmove WHERE bankmoveid = ?"_s, { ids.at(1) });
    list.tickAllAction->trigger();
    const QStringList failures = ClientFixture::batchFailures([&] { list.actionButton(u"BitBtn3"_s)->click(); });
    QCOMPARE(failures.size(), 1);
    QVERIFY2(failures.value(0).startsWith(gone + u"："_s), qPrintable(failures.value(0)));
    // The two deleted transfers have left the list, and the one that failed remains although its
    // row no longer exists.
    QCOMPARE(list.ListView1->count(), 1);
    QCOMPARE(ClientFixture::listed(*list.ListView1, u"billcode"_s), QStringList { gone });
    QVERIFY(list.ListView1->ticked(0));
    // Two rows went through the list and one through the statement above.
    QCOMPARE(number(u"SELECT count(*) FROM ac_bankmove"_s), 0);
}

// 本月业务 is the month of every year: this month's transfers of this year and of last year, not last month's.
void AccountTransfersClientTest::thisMonthOfEveryYear()
{
    const QDate today = QDate::currentDate();
    QStringList codes;
    // Run on 2024-03-15 this makes ZZ202403, ZZ202303 and ZZ202402, of which the first two must be
    // listed. Qt shortens a day the target month does not have, so 31 March less a month is still
    // in February and never slips back into March.
    for (const QDate &day : { today, today.addYears(-1), today.addMonths(-1) }) {
        const int id = saved(u"5"_s, false);
        // The form saves under today's date, so the day is moved in the table afterwards, together
        // with a code that tells the three apart.
        ClientFixture::exec(*m_server, u"UPDATE ac_bankmove SET billdate = ?, billcode = ? WHERE bankmoveid = ?"_s,
            { day.toString(u"yyyy-MM-dd"_s), u"ZZ"_s + day.toString(u"yyyyMM"_s), id });
        codes << u"ZZ"_s + day.toString(u"yyyyMM"_s);
    }
    TForm_AC_Bankmove_Query1 list;
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.ComboBox2->setCurrentIndex(1);
    list.ComboBox2Change();
    QStringList listed = ClientFixture::listed(*list.ListView1, u"billcode"_s);
    // Both sides are sorted, since only the selection is tested and not the order of the rows.
    listed.sort();
    QStringList expected { codes.at(0), codes.at(1) };
    expected.sort();
    QCOMPARE(listed, expected);
}

// Balances as the journal sums them; the first click on 余额 sorts from the smallest, the second from the largest;
// 导出Excel without its right is refused.
void AccountTransfersClientTest::balancesSortAndGuardTheExport()
{
    // Audited, because only then do the balances differ: -500 for 现金柜 and 500 for 工商银行. With a
    // pending transfer both would be 0 and the sorting would prove nothing.
    saved(u"500"_s, true);
    TForm_AC_Chargeaccount_Query1 balances;
    balances.show();
    QVERIFY(QTest::qWaitForWindowExposed(&balances));
    QCOMPARE(balances.windowTitle(), u"账户余额查询"_s);
    QVERIFY(balances.width() >= 430 && balances.height() >= 500);
    const QStringList accounts = ClientFixture::listed(*balances.ListView1);
    // Needed for the comparisons below: indexOf() gives -1 for a missing name, which would pass as
    // standing first.
    QVERIFY(accounts.contains(u"现金柜"_s) && accounts.contains(u"工商银行"_s));
    balances.ListView1ColumnClick(2);
    const QStringList ascending = ClientFixture::listed(*balances.ListView1);
    // Only the relative places of the two accounts are compared, so other accounts in the list
    // would not matter.
    QVERIFY(ascending.indexOf(u"现金柜"_s) < ascending.indexOf(u"工商银行"_s));
    balances.ListView1ColumnClick(2);
    const QStringList descending = ClientFixture::listed(*balances.ListView1);
    QVERIFY(descending.indexOf(u"工商银行"_s) < descending.indexOf(u"现金柜"_s));

    // The operator changes while the window stays open, so the refusal shows that the right is
    // tested for the current operator at the export and not once on opening.
    QVERIFY(ClientFixture::connectAndLogIn(transferClerk, u"pw71"_s));
    ModalAnswers answers;
    answers.answerMessage();
    balances.exportList();
    QCOMPARE(answers.messages(),
        QStringList {
            u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->账款管理->账户余额查询中添加【导出】权限！"_s });
}

VELTRA_TEST_CLASS(AccountTransfersClientTest)
#include "tst_accounttransfers.moc"
