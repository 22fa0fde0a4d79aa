// 序列号录入, its editor and the pickers it uses against a real server: numbers typed or scanned into a 入库 bill
// and audited are offered by the serial-number picker and taken out by a 出库 bill; the input box's rules; both
// lists saved as one table; the editor's changes; the menu.

#include "ClientFixture.h"
#include "ModalAnswers.h"
#include "TestRegistry.h"
#include "WireRequests.h"
#include "core/ClientSession.h"
#include "core/Picking.h"
#include "kit/DataSetModel.h"
#include "kit/ListView.h"
#include "kit/TreeView.h"
#include "shell/FormRegistry.h"
#include "stock/St_inout_select1.h"
#include "stock/St_sn.h"
#include "stock/St_sn_query1.h"
#include "stock/St_sn_select1.h"
#include "stock/St_sn_state1.h"
#include "stock/StockForms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// init() logs in as the administrator before each test; the clerk is used at the end of the state
// view test, where 导出 has to be refused.
constexpr int serialAdministrator = 70;
constexpr int serialClerk = 71;
constexpr int serialGoods = 8701; // XY-87 洗衣机
// initTestCase() stores both lines with quantity 2, the quantity pickedLine() hands over, so what
// the forms show agrees with the server.
constexpr int inLine = 870101; // of an audited 入库 bill
constexpr int outLine = 870201; // of an audited 出库 bill

// The referenced line as the in/out line picker hands it over.
QVariantMap pickedLine(int line)
{
    // Each value is a string, even ids and quantities. Any id other than inLine gets the code
    // CK-87, so a test that needs a third line overwrites the fields itself, as
    // editorSendsWhatChanged() does. by_referbilltype is "0" for the 出库 line too.
    return { { u"billcode"_s, line == inLine ? u"RK-87"_s : u"CK-87"_s }, { u"inoutdetailid"_s, QString::number(line) },
        { u"goodsid"_s, QString::number(serialGoods) }, { u"by_goodsno"_s, u"XY-87"_s },
        { u"by_goodsname"_s, u"洗衣机"_s }, { u"by_goodsmodal"_s, u"XQB80"_s }, { u"by_goodsunit"_s, u"台"_s },
        { u"qty"_s, u"2"_s }, { u"remark"_s, u"整机"_s }, { u"by_referbilltype"_s, u"0"_s } };
}

// What the test pickers hand back and what they were asked. The pickers read these at the moment
// of the call, so a test may change them between two clicks; init() resets them, otherwise one
// test's choice would leak into the next.
int pickedLineId = inLine;
// Both pickers append here, so an index counts the calls of both kinds in order: line, line,
// number gives the number picker index 2.
QList<PickerOptions> askedPickers;
PickedRows pickedNumbers;

// Puts functions that answer at once in place of the modal pickers, so a click on SpeedButton2 or
// SpeedButton1 comes back with rows and opens no window. init() calls this before each test
// because pickersAndFormsAreInstalled() removes them.
void installTestPickers()
{
    setPicker(PickerKind::InoutLines, [](QWidget *, const PickerOptions &options) -> std::optional<PickedRows> {
        askedPickers << options;
        return PickedRows { pickedLine(pickedLineId) };
    });
    setPicker(PickerKind::SerialNumbers, [](QWidget *, const PickerOptions &options) -> std::optional<PickedRows> {
        askedPickers << options;
        return pickedNumbers;
    });
}

// The sn column in row order, so a comparison checks the order of the list as well as its content.
QStringList numbersOf(const ListView *list)
{
    QStringList numbers;
    for (int row = 0; row < list->rows()->rowCount(); ++row)
        numbers << list->rows()->value(row, u"sn"_s).toString();
    return numbers;
}
} // namespace

// All tests share one server process and its goods, store and in/out bills; only the serial bills
// are cleared between tests. A test that changes or adds any other row has to put it back itself.
// Qt Test calls init() before every test function and every data row.
class SerialNumbersTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void numbersComeInAndAreTakenOut();
    void inputBoxRules_data();
    void inputBoxRules();
    void stockNumbersAreTakenOncePerList();
    void typeChangeEmptiesTheReferenceAndBothLists();
    void saveChecksAndOneTable();
    void editorSendsWhatChanged();
    void queryListFindsNumbersOfOneList();
    void stateViewListsEveryNumberAndItsWay();
    void pickersAndFormsAreInstalled();

private:
    std::unique_ptr<TForm_ST_SN> shown()
    {
        auto form = std::make_unique<TForm_ST_SN>();
        // The unique_ptr owns the form. If closing deleted it as well, it would be destroyed
        // twice.
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        form->show();
        // Only a warning, because QVERIFY returns without a value and so can't stand in a function
        // that returns the form.
        if (!QTest::qWaitForWindowExposed(form.get()))
            qWarning("the form was not shown");
        return form;
    }
    // Types a number into the input box and presses Enter, as a scanner does; the messages shown.
    static QStringList typed(TForm_ST_SN &form, const QString &text)
    {
        // The answer is queued before the key press because a message box would block inside
        // keyClick(). It stays unused when the number is accepted, and the returned list is then
        // empty.
        ModalAnswers answers;
        answers.answerMessage();
        form.Edit6->setText(text);
        QTest::keyClick(form.Edit6, Qt::Key_Return);
        return answers.messages();
    }
    // A 入库 bill of the given numbers in list 1, audited from the entry form; its key.
    int auditedInBill(const QStringList &numbers);
    // First cell of the result as an int; a NULL, such as max() over an empty table, becomes 0.
    int number(const QString &sql, const QVariantList &bindings = {})
    {
        return ClientFixture::stored(*m_server, sql, bindings).value(0, 0).toInt();
    }

    // Declared before m_client so that it is destroyed after it: members go in reverse order, and
    // the client side is taken down while the server still exists.
    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

void SerialNumbersTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    registerSerialGridDefaults();
    ClientFixture::addAdministratorAndClerk(*m_server, serialAdministrator, serialClerk);
    const auto exec = [this](const QString &sql, const QVariantList &bindings = {}) {
        ClientFixture::exec(*m_server, sql, bindings);
    };
    exec(u"INSERT INTO aa_store (storeid, name, typeflag1, typeflag2) VALUES (8701, '序列号仓', 0, 0)"_s);
    exec(u"INSERT INTO aa_goods (goodsid, tablecode, name, goodsmodal) VALUES (?, 'XY-87', '洗衣机', 'XQB80')"_s,
        { serialGoods });
    // The audited in/out bills whose lines the serial bills name; their stock is no concern of the serial bills.
    exec(u"INSERT INTO st_inout (inoutid, billcode, billdate, billstate, opid, billtype) VALUES "
         "(8701, 'RK-87', '2026-12-01', 1, 1, 0), (8702, 'CK-87', '2026-12-02', 1, 1, 1)"_s);
    // One line for each bill: 870101 under RK-87 and 870201 under CK-87, both of 2 pieces of the
    // same goods. Tests reach them through pickedLine().
    exec(u"INSERT INTO st_inoutdetail (inoutdetailid, inoutid, storeid, goodsid, qty, price, amt) VALUES "
         "(?, 8701, 8701, ?, 2, 10, 20), (?, 8702, 8701, ?, 2, 10, 20)"_s,
        { inLine, serialGoods, outLine, serialGoods });
}

void SerialNumbersTest::init()
{
    // The lines go before their heads, so no line is ever left pointing to a deleted bill.
    for (const QString &table : { u"st_sndetail"_s, u"st_sn"_s })
        ClientFixture::exec(*m_server, u"DELETE FROM "_s + table);
    // The client is reset before the login so that each test begins with a fresh session; the
    // state view test repeats this pair of calls to change the user.
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(serialAdministrator, u"pw70"_s));
    installTestPickers();
    askedPickers.clear();
    pickedLineId = inLine;
    pickedNumbers.clear();
}

// Works through the form rather than by SQL, so the numbers pass the same checks as a user's. A
// failed audit only warns, since a helper with a return value can't use QCOMPARE; the caller's own
// checks then fail.
int SerialNumbersTest::auditedInBill(const QStringList &numbers)
{
    auto form = shown();
    pickedLineId = inLine;
    form->SpeedButton2->click();
    for (const QString &text : numbers)
        typed(*form, text);
    ModalAnswers answers;
    answers.answerMessage();
    form->BitBtn2->click();
    if (answers.messages() != QStringList { u"审核成功！"_s })
        qWarning() << answers.messages();
    // The newest bill is taken to be the one with the highest key. Call this before inserting
    // bills with fixed keys such as 8790, or one of those could be returned instead.
    return number(u"SELECT max(snid) FROM st_sn"_s);
}

// A 入库 bill of two numbers, one in each list, audited: both in stock and offered by the picker of their list only;
// a 出库 bill takes the first out and the state view shows it gone.
void SerialNumbersTest::numbersComeInAndAreTakenOut()
{
    auto form = shown();
    QCOMPARE(form->windowTitle(), u"序列号录入"_s);
    QVERIFY(!form->CheckBox1->isVisible());
    QVERIFY(!form->Edit1->text().isEmpty());
    form->SpeedButton2->click();
    // The line picker is asked with the bill type: 0 for the 入库 bill the form opens with, 1 after
    // the box is changed to 出库 below.
    QCOMPARE(askedPickers.value(0).mode, 0);
    QCOMPARE(form->Edit8->text(), u"RK-87"_s);
    QCOMPARE(form->Edit4->text(), u"洗衣机"_s);
    QCOMPARE(form->Edit9->text(), u"2"_s);
    QCOMPARE(form->Edit2->text(), u"整机"_s);
    // The focus has to land in the number box, so that a scanner can go on at once without a
    // click.
    QVERIFY(ClientFixture::holdsFocus(form->Edit6));
    QCOMPARE(typed(*form, u"NW-0001"_s), QStringList());
    // The open tab decides which list a typed number goes to, so the second number lands in list
    // 2.
    form->PageControl1->setCurrentIndex(1);
    QCOMPARE(typed(*form, u"NW-0001-W"_s), QStringList());
    QCOMPARE(form->LB_Qty1->text(), u"序列号1数量：1"_s);
    QCOMPARE(form->LB_Qty2->text(), u"序列号2数量：1"_s);
    ModalAnswers answers;
    answers.answerMessage();
    form->BitBtn2->click();
    QCOMPARE(answers.messages(), QStringList { u"审核成功！"_s });
    // After an audit the form is emptied and stays open for the next bill; the 出库 bill below is
    // entered in this same form.
    QCOMPARE(form->DBGridEh2->rows()->rowCount(), 0);
    QCOMPARE(form->Edit8->text(), QString());

    TForm_ST_SN_Select1 picker;
    // The list and the goods are set before show(), since the picker fills itself from them when
    // it opens. TypeFlag 1 is the second list, so NW-0001 of list 1 must not appear.
    picker.TypeFlag = 1;
    picker.GoodsId = serialGoods;
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    QCOMPARE(picker.windowTitle(), u"引用序列号"_s);
    QCOMPARE(picker.ListView1->count(), 1);
    // Column -1 gives the number itself and column 0 the key of its stored line, which the 出库 bill
    // needs to name its source.
    QCOMPARE(picker.pickedValue(0, -1), u"NW-0001-W"_s);
    const int source = picker.pickedValue(0, 0).toInt();
    QVERIFY(source > 0);
    picker.close();

    form->BoxBillType->setCurrentIndex(1);
    pickedLineId = outLine;
    form->SpeedButton2->click();
    QCOMPARE(askedPickers.value(1).mode, 1);
    form->PageControl1->setCurrentIndex(1);
    // The test picker hands over the key read from the real picker, so the server finds the stored
    // 入库 line that this number came from.
    pickedNumbers = { { { u"sn"_s, u"NW-0001-W"_s }, { u"sndetailid"_s, QString::number(source) } } };
    form->SpeedButton1->click();
    QCOMPARE(askedPickers.value(2).mode, 1);
    QCOMPARE(askedPickers.value(2).goodsId, serialGoods);
    QCOMPARE(numbersOf(form->DBGridEh3), QStringList { u"NW-0001-W"_s });
    answers.answerMessage();
    form->BitBtn2->click();
    // The messages add up over the life of answers, so the second audit shows as a second entry.
    QCOMPARE(answers.messages(), (QStringList { u"审核成功！"_s, u"审核成功！"_s }));
    // The view is asked for the 入库 line's key, not for the new 出库 line: it is the stock line whose
    // state turns to 1 once it has gone out.
    QCOMPARE(number(u"SELECT billstate FROM v_st_sndetail_state1 WHERE sndetailid = ?"_s, { source }), 1);
    TForm_ST_SN_Select1 emptied;
    emptied.TypeFlag = 1;
    emptied.GoodsId = serialGoods;
    emptied.show();
    QVERIFY(QTest::qWaitForWindowExposed(&emptied));
    QCOMPARE(emptied.ListView1->count(), 0);
}

void SerialNumbersTest::inputBoxRules_data()
{
    QTest::addColumn<int>("billType");
    QTest::addColumn<bool>("line");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("list1"); // after "abc-1" was typed into list 2
    QTest::addColumn<QString>("leftInBox");
    const QStringList none;
    QTest::newRow("出库 takes no typed number")
        << 1 << true << 0 << u"X1"_s << QStringList { u"请直接选择出库序列号！"_s } << none << u"X1"_s;
    QTest::newRow("no line yet") << 0 << false << 0 << u"X1"_s << QStringList { u"请先选择引用单据！"_s } << none
                                 << u"X1"_s;
    // 98 nines and 3 blanks make 101 characters. Trimmed they would be 98 and fit, so this row
    // proves that the length is checked before the blanks are dropped. A refused text stays in the
    // box.
    QTest::newRow("101 characters with trailing blanks")
        << 0 << true << 0 << QString(98, u'9') + u"   "_s << QStringList { u"序列号太长，请重新填写！"_s } << none
        << QString(98, u'9') + u"   "_s;
    // The longest text accepted; the box is emptied after it, as after every accepted number.
    QTest::newRow("100 characters") << 0 << true << 0 << QString(100, u'9') << none
                                    << QStringList { QString(100, u'9') } << QString();
    // " ABC-1 " is trimmed and matches the "abc-1" already in list 2. The message names the list
    // being typed into, 序列号1, and not the one that holds the number.
    QTest::newRow("the other list's number, case aside")
        << 0 << true << 0 << u" ABC-1 "_s << QStringList { u"序列号1：ABC-1，重复！\r\n"_s } << none << u" ABC-1 "_s;
    // Control characters such as a tab or U+0001 at the ends are dropped along with the blanks.
    QTest::newRow("blanks around are dropped")
        << 0 << true << 0 << u"\t K-9 \u0001"_s << none << QStringList { u"K-9"_s } << QString();
    // No message and no row, but the box is emptied.
    QTest::newRow("blank input is ignored") << 0 << true << 0 << u"   "_s << none << none << QString();
    QTest::newRow("list 2 refuses its own number")
        << 0 << true << 1 << u"abc-1"_s << QStringList { u"序列号2：abc-1，重复！\r\n"_s } << none << u"abc-1"_s;
}

void SerialNumbersTest::inputBoxRules()
{
    QFETCH(int, billType);
    QFETCH(bool, line);
    QFETCH(int, tab);
    QFETCH(QString, text);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, list1);
    QFETCH(QString, leftInBox);
    auto form = shown();
    // The type is set before the line is taken, because changing it empties the reference.
    form->BoxBillType->setCurrentIndex(billType);
    if (line) {
        form->TakeLine(pickedLine(inLine));
        form->PageControl1->setCurrentIndex(1);
        // A 出库 bill refuses typed numbers, so list 2 can only be given its "abc-1" on a 入库 bill.
        if (billType == 0)
            QCOMPARE(typed(*form, u"abc-1"_s), QStringList());
    }
    // Taking the line and filling list 2 left the second tab open, so the tab of the row is chosen
    // only now.
    form->PageControl1->setCurrentIndex(tab);
    QCOMPARE(typed(*form, text), messages);
    QCOMPARE(numbersOf(form->DBGridEh2), list1);
    QCOMPARE(form->Edit6->text(), leftInBox);
}

// 引用出库序列号 on a 入库 bill opens no picker; on a 出库 bill a number picked twice into one list is there once, and
// with nothing ticked the selected row alone comes back from the picker.
void SerialNumbersTest::stockNumbersAreTakenOncePerList()
{
    auto form = shown();
    ModalAnswers answers;
    // One answer for each of the two refusals: the first click finds no line, the second finds a
    // line on a 入库 bill.
    answers.answerMessage();
    answers.answerMessage();
    form->SpeedButton1->click();
    form->TakeLine(pickedLine(inLine));
    form->SpeedButton1->click();
    QCOMPARE(answers.messages(), (QStringList { u"请先选择引用单据！"_s, u"请直接在序列号输入框中输入或扫描！"_s }));
    QVERIFY(askedPickers.isEmpty());
    // The change of type drops the 入库 line just taken, so a line has to be taken again before
    // numbers can be picked.
    form->BoxBillType->setCurrentIndex(1);
    form->TakeLine(pickedLine(outLine));
    pickedNumbers = { { { u"sn"_s, u"S-1"_s }, { u"sndetailid"_s, u"11"_s } },
        { { u"sn"_s, u"S-2"_s }, { u"sndetailid"_s, u"12"_s } } };
    form->SpeedButton1->click();
    // S-1 comes a second time while the list holds S-1 and S-2; it is skipped without a message
    // and the order stays.
    pickedNumbers = { { { u"sn"_s, u"S-1"_s }, { u"sndetailid"_s, u"11"_s } } };
    form->SpeedButton1->click();
    QCOMPARE(numbersOf(form->DBGridEh2), (QStringList { u"S-1"_s, u"S-2"_s }));
    QCOMPARE(form->DBGridEh2->rows()->value(0, u"referbilltype"_s).toInt(), 1);
    form->PageControl1->setCurrentIndex(1);
    // The same S-1 is accepted into list 2 although list 1 holds it. Picked numbers are compared
    // within their own list, whereas typed ones are compared with both.
    form->SpeedButton1->click();
    QCOMPARE(numbersOf(form->DBGridEh3), QStringList { u"S-1"_s });
    QCOMPARE(form->DBGridEh3->rows()->value(0, u"typeflag"_s).toInt(), 1);
}

void SerialNumbersTest::typeChangeEmptiesTheReferenceAndBothLists()
{
    auto form = shown();
    form->TakeLine(pickedLine(inLine));
    typed(*form, u"T-1"_s);
    form->PageControl1->setCurrentIndex(1);
    typed(*form, u"T-2"_s);
    form->Edit2->setText(u"留着"_s);
    // Another line keeps the lists and takes its remark.
    form->TakeLine(pickedLine(inLine));
    QCOMPARE(form->DBGridEh3->rows()->rowCount(), 1);
    QCOMPARE(form->Edit2->text(), u"整机"_s);
    form->Edit2->setText(u"留着"_s);
    form->BoxBillType->setCurrentIndex(1);
    QCOMPARE(form->ReferBillId, 0);
    QCOMPARE(form->Edit8->text(), QString());
    QCOMPARE(form->Edit9->text(), u"0"_s);
    // Neither count can be negative, so a sum of 0 means both lists are empty.
    QCOMPARE(form->DBGridEh2->rows()->rowCount() + form->DBGridEh3->rows()->rowCount(), 0);
    // The remark outlives a change of type, unlike the reference, the quantity and the lists.
    QCOMPARE(form->Edit2->text(), u"留着"_s);
}

// Nothing saves without a line or without numbers; a saved bill holds both lists in one table, list 1 first, and
// its head as the form sends it.
void SerialNumbersTest::saveChecksAndOneTable()
{
    auto form = shown();
    ModalAnswers answers;
    answers.answerMessage();
    answers.answerMessage();
    form->BitBtn1->click();
    form->TakeLine(pickedLine(inLine));
    form->BitBtn1->click();
    QCOMPARE(answers.messages(), (QStringList { u"请先选择引用单据！"_s, u"序列号不能为空，请新增！"_s }));
    QCOMPARE(number(u"SELECT count(*) FROM st_sn"_s), 0);
    // List 2 is filled first on purpose: the stored order checked below must come from the lists
    // and not from the order of typing.
    form->PageControl1->setCurrentIndex(1);
    typed(*form, u"B-2"_s);
    form->PageControl1->setCurrentIndex(0);
    typed(*form, u"A-1"_s);
    const int operatorId = Session().CurrentStaffId;
    // A staff id unlike the logged-in one shows that opid is read from the session when the head
    // is built. It is put back before the comparisons, because a failing QCOMPARE leaves the
    // function at once, and before the save, which would otherwise send 5.
    Session().CurrentStaffId = 5;
    form->DateTimePicker1->setDate(QDate(2026, 12, 18));
    const auto [fields, values] = form->headColumns();
    Session().CurrentStaffId = operatorId;
    QCOMPARE(fields, u"billdate,qty,opid,referbilltype,referbillid,goodsid,referbillcode,billtype,remark"_s);
    // Fields and values pair up by position: qty 2, opid 5, referbilltype 0, referbillid 870101,
    // goodsid 8701. Numbers go unquoted, texts and the date in quotes.
    QCOMPARE(values, u"'2026-12-18',2,5,0,%1,%2,'RK-87',0,'整机'"_s.arg(inLine).arg(serialGoods));
    // Asking for the changes must not mark the numbers as saved, since the click on BitBtn1 below
    // still has to write both.
    const DetailChangeSet lines = form->lineChanges();
    QCOMPARE(lines.tables.size(), 1);
    answers.answerMessage();
    form->BitBtn1->click();
    // Index 2, because the two refusals at the top are entries 0 and 1.
    QCOMPARE(answers.messages().value(2), u"保存成功！"_s);
    // Ordered by key, which is the order of insertion: A-1 of list 1 comes first although B-2 was
    // typed first.
    const DataSet rows = ClientFixture::stored(
        *m_server, u"SELECT sn, typeflag, referbilltype FROM st_sndetail ORDER BY sndetailid"_s);
    QCOMPARE(rows.rowCount(), 2);
    QCOMPARE(rows.value(0, 0).toString(), u"A-1"_s);
    QCOMPARE(rows.value(0, 1).toInt(), 0);
    QCOMPARE(rows.value(1, 0).toString(), u"B-2"_s);
    QCOMPARE(rows.value(1, 1).toInt(), 1);
    // Saving leaves the bill unaudited; state 1 comes only with BitBtn2.
    QCOMPARE(number(u"SELECT billstate FROM st_sn"_s), 0);
}

// The editor loads each list apart; a number deleted and typed again is one delete and one insert; an unchanged bill
// audits with action 0; a quantity of 2.00 is the loaded 2; another line sends its id, never its code.
void SerialNumbersTest::editorSendsWhatChanged()
{
    {
        auto form = shown();
        form->TakeLine(pickedLine(inLine));
        typed(*form, u"E-1"_s);
        form->PageControl1->setCurrentIndex(1);
        typed(*form, u"E-2"_s);
        ModalAnswers answers;
        answers.answerMessage();
        form->BitBtn1->click();
    }
    const int billId = number(u"SELECT max(snid) FROM st_sn"_s);
    TForm_ST_SN_Edit1 editor;
    // Has to be set before show(), because the editor loads the bill when it is shown.
    editor.BillId = billId;
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QCOMPARE(editor.windowTitle(), u"修改单据"_s);
    QVERIFY(!editor.BoxBillType->isEnabled());
    QCOMPARE(numbersOf(editor.DBGridEh2), QStringList { u"E-1"_s });
    QCOMPARE(numbersOf(editor.DBGridEh3), QStringList { u"E-2"_s });
    QCOMPARE(editor.changedHead(), QString());
    const BillMaster unchanged = editor.master(1, editor.changedHead());
    QCOMPARE(unchanged.action, 0);
    QCOMPARE(unchanged.passFlag, 1);
    // Quantities are compared as numbers: "2.00" against the loaded 2 is no change, where a
    // comparison of texts would send one.
    editor.Edit9->setText(u"2.00"_s);
    QCOMPARE(editor.changedHead(), QString());

    editor.DBGridEh2->setCurrentRow(0);
    QCOMPARE(
        ClientFixture::answeringYes([&] { editor.SpeedButton3->click(); }), QStringList { u"是否确定删除数据？"_s });
    editor.PageControl1->setCurrentIndex(0);
    // E-1 may be typed again because the deleted row no longer counts as a duplicate.
    QCOMPARE(typed(editor, u"E-1"_s), QStringList());
    const DetailChangeSet changes = editor.lineChanges();
    QCOMPARE(changes.tables.size(), 1);
    // The stored row is deleted and a new one inserted; the two aren't merged into no change,
    // although the number is the same.
    QCOMPARE(changes.tables.first().deletes.size(), 1);
    QCOMPARE(changes.tables.first().inserts.size(), 1);

    // The line the editor changes to has to exist on the server. It belongs to the same bill as
    // inLine but has quantity 3.
    ClientFixture::exec(*m_server,
        u"INSERT INTO st_inoutdetail (inoutdetailid, inoutid, storeid, goodsid, qty, price, amt) VALUES "
        "(870102, 8701, 8701, ?, 3, 10, 30)"_s,
        { serialGoods });
    QVariantMap other = pickedLine(inLine);
    other[u"inoutdetailid"_s] = u"870102"_s;
    // A code that doesn't match the stored bill, so that it would show if the form sent it.
    other[u"billcode"_s] = u"另一张"_s;
    other[u"qty"_s] = u"3"_s;
    editor.TakeLine(other);
    // Only what differs is listed: 870101 became 870102 and 2 became 3. Goods and remark are the
    // same on both lines and stay out.
    QCOMPARE(editor.changedHead(), u"referbillid=870102,qty=3"_s);
    editor.BitBtn1->click();
    QCOMPARE(editor.Saved, 1);
    QCOMPARE(ClientFixture::stored(*m_server, u"SELECT referbillcode FROM st_sn WHERE snid = ?"_s, { billId })
                 .value(0, 0)
                 .toString(),
        u"RK-87"_s);
    // Still two lines: E-2 untouched, and E-1 deleted and inserted anew.
    QCOMPARE(number(u"SELECT count(*) FROM st_sndetail WHERE snid = ?"_s, { billId }), 2);
    // init() clears only the serial bills, so the extra in/out line has to go here. The serial
    // bill that names it is deleted first.
    ClientFixture::exec(*m_server, u"DELETE FROM st_sndetail"_s);
    ClientFixture::exec(*m_server, u"DELETE FROM st_sn"_s);
    ClientFixture::exec(*m_server, u"DELETE FROM st_inoutdetail WHERE inoutdetailid = 870102"_s);
}

// 按序列号1查询 finds bills by their first list only; the second column is green for 入库 and purple for 出库;
// 本月业务 is the month of any year.
void SerialNumbersTest::queryListFindsNumbersOfOneList()
{
    const int inBill = auditedInBill({ u"Q-11"_s });
    const QString today = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
    // Inserted by SQL, with its only number Q-22 in the second list (typeflag 1). Entered through
    // the form, a 出库 bill could only take numbers that are in stock.
    ClientFixture::exec(*m_server,
        u"INSERT INTO st_sn (snid, billcode, billdate, billstate, opid, billtype, goodsid, referbillid) VALUES "
        "(8790, 'XL-90', ?, 0, 1, 1, ?, ?)"_s,
        { today, serialGoods, outLine });
    ClientFixture::exec(*m_server,
        u"INSERT INTO st_sndetail (sndetailid, snid, sn, typeflag, referbilltype, referbillid) VALUES "
        "(879001, 8790, 'Q-22', 1, 1, 0)"_s);
    // Both bills get the same date, so the date can't part them when the list opens.
    ClientFixture::exec(*m_server, u"UPDATE st_sn SET billdate = ? WHERE snid = ?"_s, { today, inBill });
    TForm_ST_SN_Query1 list;
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QCOMPARE(list.ComboBox1->count(), 15);
    QVERIFY(!list.SpeedButton1->isVisible());
    QCOMPARE(list.ListView1->count(), 2);
    const auto secondColumn
        = [&list](int row) { return list.ListView1->model()->index(row, 1).data(Qt::BackgroundRole).value<QColor>(); };
    // The 出库 bill XL-90 stands in row 0 and the audited 入库 bill in row 1.
    QCOMPARE(secondColumn(0), QColor(109, 73, 129));
    QCOMPARE(secondColumn(1), QColor(112, 175, 112));
    // Modes 12 and 13 search list 1 and list 2. Each number is tried in both, so a search that
    // ignored the list would find 1 where 0 is expected. The modes are positions in ComboBox1, so
    // a new entry before them shifts these numbers.
    for (const auto &[mode, text, found] : std::initializer_list<std::tuple<int, const char16_t *, int>> {
             { 12, u"Q-11", 1 }, { 12, u"Q-22", 0 }, { 13, u"Q-22", 1 }, { 13, u"Q-11", 0 } }) {
        list.ComboBox1->setCurrentIndex(mode);
        list.Edit1->setText(QString::fromUtf16(text));
        list.quickSearch();
        QCOMPARE(list.ListView1->count(), found);
    }
    QCOMPARE(list.ComboBox2->itemText(1), u"本月业务"_s);
}

// At opening every number of both lists and states, although the box shows 序列号1; a customer by the initials of
// his name; 类型 of a first-list number in its colour; 导出Excel behind its right.
void SerialNumbersTest::stateViewListsEveryNumberAndItsWay()
{
    const int inBill = auditedInBill({ u"ST-1"_s });
    {
        auto form = shown();
        form->TakeLine(pickedLine(inLine));
        form->PageControl1->setCurrentIndex(1);
        typed(*form, u"ST-2"_s);
        ModalAnswers answers;
        answers.answerMessage();
        form->BitBtn2->click();
    }
    // ST-1 went out on a sale to 张小明 (ZXM).
    ClientFixture::exec(*m_server,
        u"INSERT INTO aa_company (companyid, tablecode, name, namecode, customer) VALUES (8790, 'KH87', '张小明', "
        "'ZXM', 1)"_s);
    ClientFixture::exec(*m_server,
        u"INSERT INTO ss_sale (saleid, billcode, billdate, billstate, opid, customerid, linkman, phone, invoiceno) "
        "VALUES (8790, 'XS-87', '2026-12-03', 1, 1, 8790, '张先生', '13900000087', 'FP-87')"_s);
    ClientFixture::exec(*m_server, u"UPDATE st_inout SET referbilltype = 2, referbillid = 8790 WHERE inoutid = 8702"_s);
    const int source = number(u"SELECT sndetailid FROM st_sndetail WHERE snid = ? AND sn = 'ST-1'"_s, { inBill });
    ClientFixture::exec(*m_server,
        u"INSERT INTO st_sn (snid, billcode, billdate, billstate, opid, billtype, goodsid, referbillid, "
        "referbillcode) VALUES (8791, 'XL-91', '2026-12-04', 1, 1, 1, ?, ?, 'CK-87')"_s,
        { serialGoods, outLine });
    // The outgoing line points back to the incoming one by its key in referbillid; that link is
    // what turns ST-1 to 离库.
    ClientFixture::exec(*m_server,
        u"INSERT INTO st_sndetail (sndetailid, snid, sn, typeflag, referbilltype, referbillid) VALUES "
        "(879101, 8791, 'ST-1', 0, 1, ?)"_s,
        { source });
    TForm_ST_SN_State1 view;
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.ComboBox2->currentText(), u"序列号1"_s);
    QCOMPARE(ClientFixture::listed(*view.ListView1, u"sn"_s), (QStringList { u"ST-1"_s, u"ST-2"_s }));
    QCOMPARE(ClientFixture::listed(*view.ListView1, u"by_state"_s), (QStringList { u"离库"_s, u"在库"_s }));
    QCOMPARE(ClientFixture::listed(*view.ListView1, u"by_outcustomer"_s), (QStringList { u"张小明"_s, QString() }));
    QCOMPARE(view.ListView1->model()->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    view.ListView1->setCurrentRow(0);
    QCOMPARE(view.ListView1->model()->index(0, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(183, 155, 198));
    view.ComboBox1->setCurrentIndex(3);
    view.ComboBox2->setCurrentIndex(2);
    // Small letters and only the beginning of ZXM: the initials are matched by part and regardless
    // of case.
    view.Edit1->setText(u"zx"_s);
    view.SpeedButton3Click();
    QCOMPARE(ClientFixture::listed(*view.ListView1, u"sn"_s), QStringList { u"ST-1"_s });
    // 在库 in the tree: the numbers in stock of both lists.
    view.TreeView1->selectKey(1);
    // Edit1 still holds "zx", yet ST-2, which has no customer, is listed: a click in the tree
    // doesn't apply the text of the box.
    view.TreeView1Click();
    QCOMPARE(ClientFixture::listed(*view.ListView1, u"sn"_s), QStringList { u"ST-2"_s });
    view.ComboBox1->setCurrentIndex(7);
    view.SpeedButton3Click();
    QCOMPARE(ClientFixture::listed(*view.ListView1, u"sn"_s), QStringList { u"ST-2"_s });
    view.close();

    // The user is changed only after the administrator's view is closed, so no open form is left
    // on the old session.
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(serialClerk, u"pw71"_s));
    TForm_ST_SN_State1 clerkView;
    clerkView.show();
    QVERIFY(QTest::qWaitForWindowExposed(&clerkView));
    ModalAnswers answers;
    answers.answerMessage();
    clerkView.exportAction->trigger();
    // The first 6 characters are the five of 操作被阻止 and the full-width exclamation mark.
    QCOMPARE(answers.messages().value(0).left(6), u"操作被阻止！"_s);
    QVERIFY(answers.messages().value(0).contains(u"序列号状态中添加【导出】权限"_s));
    // The bill 8702 is shared by all tests and init() doesn't touch it, so it is put back here.
    // The sale goes before the customer it names.
    ClientFixture::exec(*m_server, u"UPDATE st_inout SET referbilltype = 0, referbillid = 0 WHERE inoutid = 8702"_s);
    ClientFixture::exec(*m_server, u"DELETE FROM ss_sale WHERE saleid = 8790"_s);
    ClientFixture::exec(*m_server, u"DELETE FROM aa_company WHERE companyid = 8790"_s);
}

void SerialNumbersTest::pickersAndFormsAreInstalled()
{
    // Takes the test pickers out first; if one stayed, it would hand back a row and the checks on
    // pick() below would fail.
    setPicker(PickerKind::InoutLines, nullptr);
    setPicker(PickerKind::SerialNumbers, nullptr);
    registerStockForms();
    for (const QString &name :
        { u"TForm_ST_SN"_s, u"TForm_ST_SN_Edit1"_s, u"TForm_ST_SN_Query1"_s, u"TForm_ST_SN_State1"_s })
        QVERIFY2(FormRegistry::hasForm(name), qPrintable(name));
    // The installed pickers are the real ones: a picker shown and closed at once hands back nothing.
    ModalAnswers answers;
    QStringList captions;
    // One handler for each picker opened below. pick() blocks while its window is open, so the
    // handlers must be queued beforehand or the test would never go on.
    for (int shown = 0; shown < 2; ++shown) {
        answers.add([&captions](QWidget *window) {
            captions << window->windowTitle();
            window->close();
        });
    }
    QVERIFY(!pick(PickerKind::InoutLines, nullptr, { .mode = 0 }));
    QVERIFY(!pick(PickerKind::SerialNumbers, nullptr, { .mode = 1, .goodsId = serialGoods }));
    // The captions prove that two real windows opened, in this order; an empty result alone would
    // also come from a picker that does nothing.
    QCOMPARE(captions, (QStringList { u"引用出入库单"_s, u"引用序列号"_s }));
}

VELTRA_TEST_CLASS(SerialNumbersTest)
#include "tst_serialnumbers.moc"
