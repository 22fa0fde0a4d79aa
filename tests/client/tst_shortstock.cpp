// 缺件申请开单, its editor, 缺件申请查询 and 引用缺件申请单 against a real server: requests saved and audited with
// their lines, what the heads and lines send, the checks before anything is sent, a new type that empties the lines,
// the editor's changes, the list's batches, search and prints, and the open lines the picker hands to a purchase order.

#include "ClientFixture.h"
#include "ModalAnswers.h"
#include "TestRegistry.h"
#include "WireRequests.h"
#include "core/ClientSession.h"
#include "core/LookupHost.h"
#include "core/Picking.h"
#include "core/Xt_myhint.h"
#include "goods/GoodsForms.h"
#include "kit/DataSetModel.h"
#include "kit/ListView.h"
#include "kit/PanelStatusBar.h"
#include "shell/FormRegistry.h"
#include "shell/Main.h"
#include "stock/St_shortstock.h"
#include "stock/St_shortstock_query1.h"
#include "stock/St_shortstock_select1.h"
#include "stock/StockForms.h"
#include "templates/WorkOrderLookup.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// The logins further down spell the passwords as literals that end in these ids, so an id changed
// here has to be changed there as well. The clerk's id and the clerk's group share the number 63,
// and grant() takes both.
constexpr int requestAdministrator = 62;
constexpr int requestClerk = 63;
constexpr int requestClerkGroup = 63;
// The goods ids are repeated as text elsewhere: initTestCase() stores the codes G8601 and G8602,
// pickedGoods() builds the same codes from the id, and headSendsItsFieldsAndLinesTheirs() expects
// a values text that begins with 8601. Change them together.
constexpr int compressor = 8601; // G8601 压缩机
constexpr int capacitor = 8602; // G8602 电容
// Equal to the compressor's id without clashing, because one is a key of aa_department and the
// other a key of aa_goods.
constexpr int requestDepartment = 8601;

// Goods as the goods picker hands them back: (goods, quantity), at a price the request does not keep.
PickedRows pickedGoods(const QList<std::pair<int, QString>> &goods)
{
    // The quantity text is parsed and dereferenced at once, so callers must pass a well-formed
    // decimal such as "1.5" or "-3". Price 9 and the remark 不取 are bait: the tests expect neither
    // of them on a request's line.
    PickedRows rows;
    for (const auto &[id, qty] : goods) {
        // Two goods are known here. An id other than the compressor's is named 电容, so a third kind
        // of goods needs its own name first.
        rows << QVariantMap { { u"goodsid"_s, id }, { u"tablecode"_s, u"G%1"_s.arg(id) },
            { u"name"_s, id == compressor ? u"压缩机"_s : u"电容"_s }, { u"goodsunit"_s, u"个"_s },
            { u"qty"_s, QVariant::fromValue(*Money::parse(qty)) },
            { u"price"_s, QVariant::fromValue(Money::fromInt(9)) }, { u"remark"_s, u"不取"_s } };
    }
    return rows;
}

// The list with its prints counted as the print library's request counts them, instead of printed.
class PrintingShortageQuery : public TForm_ST_Shortstock_Query1
{
public:
    // Keeps a reference to the server, not a copy, so the server process has to outlive the list.
    explicit PrintingShortageQuery(const ServerProcess &server) : m_server(server) { }
    QList<std::pair<int, int>> printed;

protected:
    void runPrint(int billId, const QString &, int printCode) override
    {
        // The pair is recorded in the order the list prints, which is how the test knows that the
        // audited request came second. The update then raises printqty in the database, so a
        // printed request carries a count of at least 1.
        printed.append({ billId, printCode });
        ClientFixture::exec(
            m_server, u"UPDATE st_shortstock SET printqty = printqty + 1 WHERE shortstockid = ?"_s, { billId });
    }

private:
    const ServerProcess &m_server;
};
} // namespace

// Qt Test runs the private slots in the order they are declared: initTestCase() once, then init()
// before each test function and before each row of its _data function. Requests therefore never
// carry over from one row to the next, while goods, department, rights and the picker set up in
// initTestCase() are shared by the whole class.
class ShortstockClientTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void requestSavesOrAuditsAndStartsAgain_data();
    void requestSavesOrAuditsAndStartsAgain();
    void headSendsItsFieldsAndLinesTheirs();
    void checksComeInOrder_data();
    void checksComeInOrder();
    void pickedGoodsJoinTheirLineAndAnotherTypeEmptiesTheLines();
    void printBoxNeedsItsRightAndImportsAreInert();
    void editorSendsWhatChanged();
    void listAuditsPendingRequestsAndPrints();
    void listSearchesByModeAndPeriod();
    void pickerOffersOpenLinesOfAuditedRequests();
    void pickerPagesAndTicks();
    void menuOpensTheForms();

private:
    // With a list passed in, the prints the form asks for are recorded there as (bill, print code)
    // pairs, which the print checks compare. The list must live as long as the form.
    template<typename Form> std::unique_ptr<Form> shown(QList<std::pair<int, int>> *printed = nullptr)
    {
        return ClientFixture::shownForm<Form>(printed);
    }
    // A request of 2 compressors, saved (audited when asked); its key.
    int savedRequest(bool audited);
    // Reads the first column of the first row as an integer, so the query has to select a single
    // number such as count(*) or max(). Decimal quantities go through storedAmount() instead,
    // which keeps their fraction.
    int number(const QString &sql, const QVariantList &bindings = {})
    {
        return ClientFixture::stored(*m_server, sql, bindings).value(0, 0).toInt();
    }
    // `count` open lines of one audited request, the newest first in the picker.
    void openLines(int count);

    // Declared before m_client so that it is destroyed after it: the client is handed a plain
    // pointer to this server by reset().
    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

void ShortstockClientTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addAdministratorAndClerk(*m_server, requestAdministrator, requestClerk);
    // The capacitor's price of 2.5 is read again in pickerOffersOpenLinesOfAuditedRequests(),
    // where it is value 14 of the picked line.
    ClientFixture::exec(*m_server,
        u"INSERT INTO aa_goods (goodsid, tablecode, name, pprice) VALUES (?, 'G8601', '压缩机', ?), "
        "(?, 'G8602', '电容', ?)"_s,
        { compressor, QVariant::fromValue(Money::fromInt(300)), capacitor,
            QVariant::fromValue(*Money::parse(u"2.5"_s)) });
    ClientFixture::exec(
        *m_server, u"INSERT INTO aa_department (departmentid, name) VALUES (?, '安装部')"_s, { requestDepartment });
    // 1901306 is missing from this list, and printBoxNeedsItsRightAndImportsAreInert() depends on
    // that. Adding it would switch the clerk's print box on.
    ClientFixture::grant(
        *m_server, requestClerkGroup, requestClerk, { u"1901302"_s, u"1901303"_s, u"1901307"_s, u"1901402"_s });
    // Pages of 20 rows, which the server reads from the account set's settings.
    ClientFixture::exec(*m_server, u"UPDATE xt_accountset SET cfgvalues = '20' WHERE cfgkey = 'pagesize'"_s);
    registerStockForms();
    // Stands in for the goods picker and hands over the same two goods at each call: 2 compressors
    // and 1.5 capacitors. It answers only when the form asks for the price 成本单价; otherwise it
    // returns nothing, as a cancelled picker would, so a test that gets its lines through SpBtAdd
    // also proves which price was asked for.
    setPicker(PickerKind::Goods, [](QWidget *, const PickerOptions &options) -> std::optional<PickedRows> {
        if (options.priceName != u"成本单价"_s)
            return std::nullopt;
        return pickedGoods({ { compressor, u"2"_s }, { capacitor, u"1.5"_s } });
    });
}

void ShortstockClientTest::init()
{
    // Lines are deleted before their heads, so at no moment does a line exist without its request.
    ClientFixture::exec(*m_server, u"DELETE FROM st_shortstockdetail"_s);
    ClientFixture::exec(*m_server, u"DELETE FROM st_shortstock"_s);
    // Starts the client afresh against the running server, which drops the login of the test
    // before. A test that needs the clerk repeats reset() and logs in again.
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(requestAdministrator, u"pw62"_s));
}

// Goes through the real form instead of inserting rows, so the request gets its number, date and
// operator the way a user's request does. The goods are added directly, without the picker. The
// highest key in the table is returned, which is the new request because it is the latest one.
int ShortstockClientTest::savedRequest(bool audited)
{
    auto form = shown<TForm_ST_Shortstock>();
    form->AddGoods(pickedGoods({ { compressor, u"2"_s } }));
    // The answer is queued before the click, because the message appears while the click is still
    // being handled and would otherwise wait for a user.
    ModalAnswers answers;
    answers.answerMessage();
    (audited ? form->BitBtn2 : form->BitBtn1)->click();
    return number(u"SELECT max(shortstockid) FROM st_shortstock"_s);
}

void ShortstockClientTest::requestSavesOrAuditsAndStartsAgain_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("print");
    // The first column is the object name of the button, looked up with findChild(); state is the
    // billstate expected afterwards, 0 for a saved request and 1 for an audited one.
    QTest::newRow("保存新增 with the print box") << u"BitBtn1"_s << u"保存成功！"_s << 0 << true;
    QTest::newRow("审核 without it") << u"BitBtn2"_s << u"审核成功！"_s << 1 << false;
}

// 安装缺件 with two goods picked under 成本单价 (新增): one request coded by the request numbering, its lines with
// nothing quoted, print 310 when ticked, then a new request: a new number, today, 安装缺件, an empty head, no lines.
void ShortstockClientTest::requestSavesOrAuditsAndStartsAgain()
{
    QFETCH(QString, button);
    QFETCH(QString, message);
    QFETCH(int, state);
    QFETCH(bool, print);
    QList<std::pair<int, int>> printed;
    auto form = shown<TForm_ST_Shortstock>(&printed);
    QCOMPARE(form->windowTitle(), u"缺件申请开单"_s);
    QCOMPARE(form->BoxBillType->currentText(), u"安装缺件"_s);
    // The number shown before saving is kept for two checks: the stored billcode must equal it,
    // and the form must show a different one once it has started again.
    const QString firstNumber = form->Edit1->text();
    QVERIFY(!firstNumber.isEmpty());
    // A date other than today makes the later check meaningful: the form has to return to today by
    // itself after saving.
    form->DateTimePicker1->setDate(QDate(2026, 3, 1));
    form->Lookups->set(HeadLookup::Department, requestDepartment, u"安装部"_s);
    form->Edit2->setText(u"客户等件"_s);
    form->SpBtAdd->click();
    // Row 1, column 5 is the remark of the capacitor line. The compressor line is left alone and
    // must be stored with an empty remark, which shows that the picker's 不取 was dropped.
    ClientFixture::enterCell(*form->DBGridEh2, 1, 5, u"急"_s);
    form->CheckBox1->setChecked(print);
    ModalAnswers answers;
    answers.answerMessage();
    form->findChild<QPushButton *>(button)->click();
    QCOMPARE(answers.messages(), QStringList { message });
    const DataSet bill = ClientFixture::stored(*m_server,
        u"SELECT shortstockid, billtype, billstate, departmentid, billcode, remark, billdate FROM st_shortstock"_s);
    QCOMPARE(bill.rowCount(), 1);
    QCOMPARE(bill.value(0, 1).toInt(), 0);
    QCOMPARE(bill.value(0, 2).toInt(), state);
    QCOMPARE(bill.value(0, 3).toInt(), requestDepartment);
    QCOMPARE(bill.value(0, 4).toString(), firstNumber);
    QCOMPARE(bill.value(0, 5).toString(), u"客户等件"_s);
    // Only the first ten characters are compared, so a time of day stored behind the date does not
    // matter.
    QCOMPARE(bill.value(0, 6).toString().left(10), u"2026-03-01"_s);
    const int id = bill.value(0, 0).toInt();
    const DataSet lines = ClientFixture::stored(*m_server,
        u"SELECT goodsid, remark FROM st_shortstockdetail WHERE shortstockid = ? ORDER BY shortstockdetailid"_s,
        { id });
    QCOMPARE(lines.rowCount(), 2);
    QCOMPARE(lines.value(0, 0).toInt(), compressor);
    QCOMPARE(lines.value(0, 1).toString(), QString());
    QCOMPARE(lines.value(1, 1).toString(), u"急"_s);
    QCOMPARE(ClientFixture::storedAmount(*m_server,
                 u"SELECT qty FROM st_shortstockdetail WHERE shortstockid = ? AND goodsid = ?"_s, { id, capacitor })
                 .toString(),
        u"1.5"_s);
    // A new line starts with referqty 0, the part of its quantity already taken by other bills.
    // The sum over both lines covers them in one check.
    QCOMPARE(ClientFixture::storedAmount(
                 *m_server, u"SELECT sum(referqty) FROM st_shortstockdetail WHERE shortstockid = ?"_s, { id })
                 .toString(),
        u"0"_s);
    // The print is expected with the key of the request just stored, not with the emptied form's
    // key, so the form has to keep the key until printing is done.
    const QList<std::pair<int, int>> expected
        = print ? QList<std::pair<int, int>> { { id, 310 } } : QList<std::pair<int, int>> {};
    QCOMPARE(printed, expected);

    QVERIFY(!form->Edit1->text().isEmpty());
    QVERIFY(form->Edit1->text() != firstNumber);
    QCOMPARE(form->DateTimePicker1->date(), QDate::currentDate());
    QCOMPARE(form->BoxBillType->currentIndex(), 0);
    QCOMPARE(form->DepartmentId(), 0);
    QCOMPARE(form->BoxDepartment->currentText(), QString());
    QCOMPARE(form->Edit2->text(), QString());
    QCOMPARE(form->DBGridEh2->rows()->rowCount(), 0);
}

// 维修缺件 of 2 March 2026 by staff 5 for salesman 7 of department 2: the salesman before the department, each left
// out when none is chosen, the remark's quote doubled; a line sends its goods, its quantity as typed and a typed
// remark, never a price, a quoted quantity or what it shows.
void ShortstockClientTest::headSendsItsFieldsAndLinesTheirs()
{
    auto form = shown<TForm_ST_Shortstock>();
    // The operator is replaced in the session shared by the whole program, so the real one is
    // remembered here and put back below.
    const int operatorId = Session().CurrentStaffId;
    Session().CurrentStaffId = 5;
    form->DateTimePicker1->setDate(QDate(2026, 3, 2));
    form->BoxBillType->setCurrentIndex(1);
    // Taken before a salesman, department or remark is entered, so it shows the shortest head:
    // date, operator and type. The second call, after all three are set, shows what they add and
    // in which order.
    const auto [bare, bareValues] = form->headColumns();
    form->Lookups->set(HeadLookup::Salesman, 7, u"王五"_s);
    form->Lookups->set(HeadLookup::Department, 2, u"维修部"_s);
    form->Edit2->setText(u"O'Neil"_s);
    const auto [fields, values] = form->headColumns();
    const BillMaster master = form->master(1, QString());
    // Restored before the first comparison on purpose of order: a failing QCOMPARE leaves the
    // function at once, and staff 5 would then stay logged in the session.
    Session().CurrentStaffId = operatorId;
    QCOMPARE(bare, u"billdate,opid,billtype"_s);
    QCOMPARE(bareValues, u"'2026-03-02',5,1"_s);
    QCOMPARE(fields, u"billdate,opid,billtype,salesmanid,departmentid,remark"_s);
    QCOMPARE(values, u"'2026-03-02',5,1,7,2,'O''Neil'"_s);
    // Action 1 with bill key 0 marks a new request; the editor's test expects action 0 for a
    // change. The pass flag is the argument given to master(), 1 when auditing.
    QCOMPARE(master.module, 2);
    QCOMPARE(master.flag, 7);
    QCOMPARE(master.action, 1);
    QCOMPARE(master.billId, 0);
    QCOMPARE(master.keyField, u"shortstockid"_s);
    QCOMPARE(master.passFlag, 1);
    QCOMPARE(master.detailTables, 1);

    // A negative quantity travels unchanged, because the form does not judge quantities itself.
    // Refusing them is left to the server, as the last row of checksComeInOrder_data() shows with
    // 0.
    form->AddGoods(pickedGoods({ { compressor, u"-3"_s } }));
    ClientFixture::enterCell(*form->DBGridEh2, 0, 5, u"换'新"_s);
    const DetailChangeSet lines = form->lineChanges();
    QCOMPARE(lines.tables.size(), 1);
    QCOMPARE(lines.tables.at(0).inserts.size(), 1);
    QCOMPARE(lines.tables.at(0).inserts.at(0).fields, u"goodsid,qty,remark"_s);
    QCOMPARE(lines.tables.at(0).inserts.at(0).values, u"8601,-3,'换''新'"_s);
}

void ShortstockClientTest::checksComeInOrder_data()
{
    QTest::addColumn<int>("remarkLength");
    QTest::addColumn<bool>("lines");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus"); // empty: the request is saved
    // This row breaks two rules at once, a remark of 101 and no lines, and expects only the
    // remark's message. That fixes the order of the checks; the next row, with 100, gets past the
    // first and stops at the second.
    QTest::newRow("remark of 101") << 101 << false << u"备注内容太长！"_s << u"Edit2"_s;
    QTest::newRow("no lines") << 100 << false << u"明细不能为空，请新增！"_s << u"DBGridEh2"_s;
    QTest::newRow("remark of 100 is saved") << 100 << true << u"保存成功！"_s << QString();
    // Length 0 doubles as the switch for a quantity of 0 in the test body. The form lets it
    // through, so the message and the focus on Edit2 follow from the server's refusal.
    QTest::newRow("a quantity the server refuses") << 0 << true << u"数量必须大于零！"_s << u"Edit2"_s;
}

// What is refused keeps the request as entered; a refused request is sent again as new.
void ShortstockClientTest::checksComeInOrder()
{
    QFETCH(int, remarkLength);
    QFETCH(bool, lines);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    auto form = shown<TForm_ST_Shortstock>();
    // The length counts characters, not bytes: 100 times 备 is within the limit although it takes
    // 300 bytes in UTF-8.
    form->Edit2->setText(QString(remarkLength, u'备'));
    if (lines)
        form->AddGoods(pickedGoods({ { capacitor, remarkLength == 0 ? u"0"_s : u"1"_s } }));
    ModalAnswers answers;
    answers.answerMessage();
    form->BitBtn1->click();
    QCOMPARE(answers.messages(), QStringList { message });
    // An empty focus column means success, so exactly one request is stored then and none in the
    // other rows.
    QCOMPARE(number(u"SELECT count(*) FROM st_shortstock"_s), focus.isEmpty() ? 1 : 0);
    if (focus.isEmpty())
        return;
    QVERIFY(ClientFixture::holdsFocus(form->findChild<QWidget *>(focus)));
    QCOMPARE(form->DBGridEh2->rows()->rowCount(), lines ? 1 : 0);
    // After a refusal the form must still describe a new request, action 1 and key 0. Were it to
    // keep a key from the failed attempt, the next press would try to change a request that does
    // not exist.
    QCOMPARE(form->master(0, QString()).action, 1);
    QCOMPARE(form->BillId, 0);
}

// Goods already on a line add the picked quantity, the same goods twice in one pick make one line; lines come only
// from the picker; another type empties the lines and keeps the head.
void ShortstockClientTest::pickedGoodsJoinTheirLineAndAnotherTypeEmptiesTheLines()
{
    auto form = shown<TForm_ST_Shortstock>();
    form->AddGoods(pickedGoods({ { compressor, u"1"_s }, { compressor, u"2"_s } }));
    form->SpBtAdd->click();
    QCOMPARE(form->DBGridEh2->rows()->rowCount(), 2);
    QCOMPARE(amountOf(form->DBGridEh2->rows()->value(0, u"qty"_s)).toString(), u"5"_s);
    QCOMPARE(form->DBGridEh2->rows()->value(1, u"by_goodsname"_s).toString(), u"电容"_s);
    QCOMPARE(form->DBGridEh2->rows()->value(1, u"remark"_s).toString(), QString());
    form->DBGridEh2->setFocus();
    // The current row is the last one, where Down has no row to move to. Neither that nor Insert
    // may append an empty line.
    form->DBGridEh2->setCurrentRow(1);
    QTest::keyClick(form->DBGridEh2, Qt::Key_Down);
    QTest::keyClick(form->DBGridEh2, Qt::Key_Insert);
    QCOMPARE(form->DBGridEh2->rows()->rowCount(), 2);

    form->DateTimePicker1->setDate(QDate(2026, 2, 3));
    form->Lookups->set(HeadLookup::Department, requestDepartment, u"安装部"_s);
    form->Edit2->setText(u"留"_s);
    // The head fields are filled before the type changes, so the checks below can tell the emptied
    // lines from the kept head.
    form->BoxBillType->setCurrentIndex(2);
    QCOMPARE(form->DBGridEh2->rows()->rowCount(), 0);
    QCOMPARE(form->DateTimePicker1->date(), QDate(2026, 2, 3));
    QCOMPARE(form->DepartmentId(), requestDepartment);
    QCOMPARE(form->Edit2->text(), u"留"_s);
    QCOMPARE(form->BoxBillType->currentData().toInt(), 2);
}

// A clerk without 1901306 finds the print box off and prints nothing; 从盘点机导入 and 从Excel导入 are offered and add
// nothing.
void ShortstockClientTest::printBoxNeedsItsRightAndImportsAreInert()
{
    // init() has logged the administrator in, so the client is reset before the clerk can log in.
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(requestClerk, u"pw63"_s));
    QList<std::pair<int, int>> printed;
    auto form = shown<TForm_ST_Shortstock>(&printed);
    QVERIFY(!form->CheckBox1->isChecked());
    QVERIFY(!form->CheckBox1->isEnabled());
    QCOMPARE(form->N5->text(), u"从盘点机导入"_s);
    QCOMPARE(form->Excel1->text(), u"从Excel导入"_s);
    QVERIFY(form->PopupMenu2->actions().contains(form->N5));
    form->N5->trigger();
    form->Excel1->trigger();
    QCOMPARE(form->DBGridEh2->rows()->rowCount(), 0);
    // The request is given a line and audited successfully, so the empty print list comes from the
    // missing right and not from a failed save.
    form->AddGoods(pickedGoods({ { compressor, u"1"_s } }));
    ModalAnswers answers;
    answers.answerMessage();
    form->BitBtn2->click();
    QCOMPARE(answers.messages(), QStringList { u"审核成功！"_s });
    QVERIFY(printed.isEmpty());
}

// The editor keeps the type and never sends it; a cleared department is sent as null; 保存 without a change sends
// nothing and still closes saved; 审核 without a change audits; an audited request opens without 保存 and 审核.
void ShortstockClientTest::editorSendsWhatChanged()
{
    const int id = savedRequest(false);
    // Type and department are written straight to the table, which gives the editor a stored type
    // other than the default 安装缺件 and a department that can be cleared later.
    ClientFixture::exec(*m_server, u"UPDATE st_shortstock SET departmentid = ?, billtype = 1 WHERE shortstockid = ?"_s,
        { requestDepartment, id });
    // These log entries are counted before the editor is used and again after 保存 without a change.
    // An equal count is the evidence that nothing was sent.
    const int logged = number(u"SELECT count(*) FROM xt_log WHERE billid = ? AND logflag = 18"_s, { id });
    {
        // Each editor lives in its own block, so it is gone before the next one opens and reads
        // the request again. BillId is set before show(), after which the stored type and line are
        // there to check.
        TForm_ST_Shortstock_Edit1 editor;
        editor.BillId = id;
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QCOMPARE(editor.windowTitle(), u"修改单据"_s);
        QVERIFY(!editor.BoxBillType->isEnabled());
        QCOMPARE(editor.BoxBillType->currentText(), u"维修缺件"_s);
        QCOMPARE(editor.DBGridEh2->rows()->rowCount(), 1);
        QCOMPARE(editor.changedHead(), QString());
        // Moves the disabled box from code. On the form for new requests the same step empties the
        // lines; here they stay and the head still counts as unchanged.
        editor.BoxBillType->setCurrentIndex(2);
        QCOMPARE(editor.DBGridEh2->rows()->rowCount(), 1);
        QCOMPARE(editor.changedHead(), QString());
        editor.BitBtn1->click();
        QCOMPARE(editor.Saved, 1);
    }
    QCOMPARE(number(u"SELECT count(*) FROM xt_log WHERE billid = ? AND logflag = 18"_s, { id }), logged);
    {
        TForm_ST_Shortstock_Edit1 editor;
        editor.BillId = id;
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        editor.Lookups->set(HeadLookup::Department, 0, QString());
        editor.Edit2->setText(u"改'过"_s);
        QCOMPARE(editor.changedHead(), u"departmentid=null,remark='改''过'"_s);
        // The remark goes back to its stored value, empty, so of the two changes checked above
        // only the cleared department remains to be sent. One compressor joins the stored 2, which
        // gives the 3 expected below.
        editor.Edit2->setText(QString());
        editor.AddGoods(pickedGoods({ { compressor, u"1"_s } }));
        editor.BitBtn1->click();
        QCOMPARE(editor.Saved, 1);
    }
    QCOMPARE(number(u"SELECT count(*) FROM st_shortstock WHERE shortstockid = ? AND departmentid IS NULL AND "
                    "billtype = 1"_s,
                 { id }),
        1);
    QCOMPARE(
        ClientFixture::storedAmount(*m_server, u"SELECT qty FROM st_shortstockdetail WHERE shortstockid = ?"_s, { id })
            .toString(),
        u"3"_s);
    {
        TForm_ST_Shortstock_Edit1 editor;
        editor.BillId = id;
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        // Here the change set is empty, yet the master still goes out as a change, action 0, with
        // pass flag 1. That is what lets an unchanged request be audited from the editor.
        const BillMaster master = editor.master(1, editor.changedHead());
        QCOMPARE(master.action, 0);
        QCOMPARE(master.passFlag, 1);
        editor.BitBtn2->click();
        QCOMPARE(editor.Saved, 1);
    }
    QCOMPARE(number(u"SELECT billstate FROM st_shortstock WHERE shortstockid = ?"_s, { id }), 1);
    TForm_ST_Shortstock_Edit1 audited;
    audited.BillId = id;
    audited.show();
    QVERIFY(QTest::qWaitForWindowExposed(&audited));
    QVERIFY(!audited.BitBtn1->isEnabled());
    QVERIFY(!audited.BitBtn2->isEnabled());
}

// Two pending requests and one audited one ticked: 审核 sends two audits while the bar runs to 3; 打印 prints each with
// 310, the audited one then shows as printed and the pending one keeps its bell.
void ShortstockClientTest::listAuditsPendingRequestsAndPrints()
{
    // The audited request is made first and so has the lowest key. The list shows the newest on
    // top, which puts it in row 2, below the two pending ones.
    const int audited = savedRequest(true);
    savedRequest(false);
    savedRequest(false);
    // Made before the list because its audit run reports progress to the shared
    // Form_Importprocess, whose bar is read below.
    CreateSharedWindows();
    PrintingShortageQuery list(*m_server);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QCOMPARE(list.ListView1->count(), 3);
    QCOMPARE(list.tabList(u"ListView2"_s)->count(), 1);
    for (int row = 0; row < 3; ++row)
        list.ListView1->setTicked(row, true);
    const int before = number(u"SELECT count(*) FROM xt_log WHERE logflag = 18"_s);
    QCOMPARE(ClientFixture::answeringYes([&] { list.actionButton(u"BitBtn1"_s)->click(); }),
        QStringList { u"是否确定审核？"_s });
    QCOMPARE(number(u"SELECT count(*) FROM st_shortstock WHERE billstate = 1"_s), 3);
    // Three rows were ticked but only two audits are logged: the request that was already audited
    // is passed over. The bar still runs to 3, since it counts ticked rows and not requests sent.
    QCOMPARE(number(u"SELECT count(*) FROM xt_log WHERE logflag = 18"_s), before + 2);
    QCOMPARE(Form_Importprocess->ProgressBar1->maximum(), 3);
    QCOMPARE(Form_Importprocess->ProgressBar1->value(), 3);

    // Returns the other two requests to pending with no prints, so one pending and one audited
    // request can be printed side by side. The list is read again before ticking because it still
    // shows the old states.
    ClientFixture::exec(
        *m_server, u"UPDATE st_shortstock SET billstate = 0, printqty = 0 WHERE shortstockid <> ?"_s, { audited });
    list.LoadPage();
    list.ListView1->setTicked(0, true);
    list.ListView1->setTicked(2, true);
    list.SpeedButton1->click();
    QCOMPARE(list.printed.size(), 2);
    QCOMPARE(list.printed.at(1), std::pair(audited, 310));
    // sourceRow() turns a row of the view into a row of the data, which is what statePicture()
    // expects. Both requests have been printed by now, but the pending state outweighs the print
    // count: row 0 keeps picture 0, row 2 gets 1.
    QCOMPARE(list.statePicture(list.ListView1->sourceRow(2)), 1);
    QCOMPARE(list.statePicture(list.ListView1->sourceRow(0)), 0);
}

// 12 modes with 按申请人查询; 显示全部 with a text does nothing; 本月业务 takes this month of every year.
void ShortstockClientTest::listSearchesByModeAndPeriod()
{
    const int id = savedRequest(false);
    // Same month, one year back: outside the period the list opens with, inside a filter that
    // compares months alone. On 29 February addYears(-1) gives 28 February, so the month holds
    // there too.
    ClientFixture::exec(*m_server, u"UPDATE st_shortstock SET billdate = ?, salesmanid = ? WHERE shortstockid = ?"_s,
        { QDate::currentDate().addYears(-1).toString(u"yyyy-MM-dd"_s), requestAdministrator, id });
    TForm_ST_Shortstock_Query1 list;
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QCOMPARE(list.ComboBox1->count(), 12);
    QCOMPARE(list.ComboBox1->itemText(4), u"按申请人查询"_s);
    QCOMPARE(list.ListView1->count(), 0);
    list.ComboBox2->setCurrentIndex(1);
    list.ComboBox2Change();
    QCOMPARE(list.WhereText, u"Month(billdate)=Month(getdate())"_s);
    QCOMPARE(list.ListView1->count(), 1);
    list.ComboBox1->setCurrentIndex(11);
    list.Edit1->setText(u"x"_s);
    list.ComboBox2->setCurrentIndex(4);
    // Taken after the period was changed, so the comparison below sees nothing but the effect of
    // quickSearch().
    const QString shown = list.WhereText;
    list.quickSearch();
    QCOMPARE(list.WhereText, shown);
    list.ComboBox1->setCurrentIndex(4);
    list.Edit1->setText(u"张'"_s);
    list.quickSearch();
    QVERIFY2(list.WhereText.contains(u"a.by_salesman like '%张''%'"_s), qPrintable(list.WhereText));
    QCOMPARE(list.ListView1->count(), 0);
    // Matches through the lines: 压缩 is part of the compressor's goods name and appears nowhere on
    // the head.
    list.ComboBox1->setCurrentIndex(9);
    list.Edit1->setText(u"压缩"_s);
    list.quickSearch();
    QCOMPARE(list.ListView1->count(), 1);
}

void ShortstockClientTest::openLines(int count)
{
    ClientFixture::exec(*m_server,
        u"INSERT INTO st_shortstock (shortstockid, billcode, billdate, billstate, billtype, opid, salesmanid) "
        "VALUES (9001, 'QJ9001', '2026-12-01', 1, 0, ?, ?), (9002, 'QJ9002', '2026-12-01', 0, 0, ?, ?)"_s,
        { requestAdministrator, requestAdministrator, requestAdministrator, requestAdministrator });
    const auto amount = [](int whole) { return QVariant::fromValue(Money::fromInt(whole)); };
    for (int line = 1; line <= count; ++line) {
        ClientFixture::exec(*m_server,
            u"INSERT INTO st_shortstockdetail (shortstockdetailid, shortstockid, goodsid, qty, referqty, remark) "
            "VALUES (?, 9001, ?, ?, ?, ?)"_s,
            { 90000 + line, line % 2 == 0 ? compressor : capacitor, amount(5), amount(line == 2 ? 5 : 3),
                u"L%1"_s.arg(line) });
    }
    // Nothing of this line is quoted, so only the pending state of its request keeps it out. Its
    // key is the highest, which would put it on top if the picker let it in. The loop's keys must
    // stay below it.
    ClientFixture::exec(*m_server,
        u"INSERT INTO st_shortstockdetail (shortstockdetailid, shortstockid, goodsid, qty, referqty) "
        "VALUES (99999, 9002, ?, ?, 0)"_s,
        { compressor, amount(5) });
}

// Lines of the audited request only, 5/5 never, 5/3 with its 17 values in their order; the first row selected at
// opening and taken alone by 确定, as the purchase order reads it through the picker kind; a quote doubled in every
// like condition.
void ShortstockClientTest::pickerOffersOpenLinesOfAuditedRequests()
{
    openLines(3);
    TForm_ST_Shortstock_Select1 picker;
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    QCOMPARE(picker.windowTitle(), u"引用缺件申请单"_s);
    QCOMPARE(picker.WhereText, u"qty>referqty"_s);
    QCOMPARE(picker.ListView1->count(), 2);
    QCOMPARE(picker.pickedValue(0, 0), u"90003"_s);
    QCOMPARE(picker.pickedValue(1, 0), u"90001"_s);
    QCOMPARE(picker.ListView1->currentIndex().row(), 0);
    QCOMPARE(picker.CheckedCount(), 0);
    const QVariantMap values = picker.pickedValues(0);
    QCOMPARE(values.keys().size(), 17);
    // Index -1 is the first of the 17 values, the bill code, so the indexes used here run one
    // behind the position in that order.
    QCOMPARE(picker.pickedValue(0, -1), u"QJ9001"_s);
    QCOMPARE(picker.pickedValue(0, 3), QString::number(requestAdministrator));
    QCOMPARE(picker.pickedValue(0, 6), u"G8602"_s);
    QCOMPARE(picker.pickedValue(0, 12), u"5"_s);
    QCOMPARE(picker.pickedValue(0, 13), u"3"_s);
    QCOMPARE(picker.pickedValue(0, 14), u"2.5"_s);
    QCOMPARE(picker.pickedValue(0, 15), u"L3"_s);
    picker.Edit1->setText(u"O'K"_s);
    QTest::keyClick(picker.Edit1, Qt::Key_Return);
    // Seven columns are searched for the same text, each with the quote doubled. The opening
    // parenthesis checked next keeps the alternatives together, so a match in one of them cannot
    // bypass the open-quantity condition.
    QCOMPARE(picker.WhereText.count(u"'%O''K%'"_s), 7);
    QVERIFY(picker.WhereText.startsWith(u"qty>referqty and (a.billcode like"_s));
    QCOMPARE(picker.ListView1->count(), 0);
    picker.close();

    // Static because the lambda below captures nothing and can still write to it.
    static int seen = 0;
    // pick() blocks until the picker is closed, so this step is scheduled first and runs inside
    // the picker's own event loop. It looks the picker up among the visible top-level windows,
    // notes its rows and presses 确定 without ticking.
    QTimer::singleShot(0, [] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            auto *shown = qobject_cast<TForm_ST_Shortstock_Select1 *>(window);
            if (!shown || !shown->isVisible())
                continue;
            seen = shown->ListView1->count();
            shown->ToolButton1->click();
        }
    });
    const std::optional<PickedRows> taken = pick(PickerKind::ShortageLines, nullptr);
    QCOMPARE(seen, 2);
    QVERIFY(taken);
    QCOMPARE(taken->size(), 1);
    const double open = taken->at(0).value(u"qty"_s).toDouble() - taken->at(0).value(u"referqty"_s).toDouble();
    QCOMPARE(open, 2.0);
    QCOMPARE(taken->at(0).value(u"shortstockdetailid"_s).toString(), u"90003"_s);
}

// Pages of 20: row 2 of page 3 is 当前行 42; ticks go with the page; 反选 of 10 rows with 3 ticked leaves 7; 全部 lists
// every open line and ends paging.
void ShortstockClientTest::pickerPagesAndTicks()
{
    openLines(51); // line 2 is quoted in full: 50 open lines, the last page of 10
    const int pageSize = Session().PageSize;
    Session().PageSize = 20;
    TForm_ST_Shortstock_Select1 picker;
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    QCOMPARE(picker.PageCount, 3);
    picker.ListView1->setTicked(0, true);
    QCOMPARE(picker.CheckedCount(), 1);
    picker.SpBtNextClick();
    picker.SpBtNextClick();
    QCOMPARE(picker.CurrentPage, 3);
    QCOMPARE(picker.CheckedCount(), 0);
    // Row index 1 is the second row of page 3: two full pages of 20 before it plus 2 make 42.
    picker.ListView1->setCurrentRow(1);
    QCOMPARE(picker.CurrentRow, 42);
    QCOMPARE(picker.StatusBar1->findChild<QWidget *>(u"Panel3"_s)->property("text").toString(), u"当前行：42"_s);
    QCOMPARE(picker.ListView1->count(), 10);
    for (int row : { 0, 4, 9 })
        picker.ListView1->setTicked(row, true);
    picker.invertTicksAction->trigger();
    QCOMPARE(picker.CheckedCount(), 7);
    QCOMPARE(picker.StatusBar1->findChild<QWidget *>(u"Panel4"_s)->property("text").toString(), u"已勾选：7"_s);
    picker.ToolButton1->click();
    QCOMPARE(picker.chosenValues().size(), 7);

    // The first picker has been closed by its button, so a new one shows all lines at once, 50
    // rows instead of pages of 20, 20 and 10.
    TForm_ST_Shortstock_Select1 all;
    all.show();
    QVERIFY(QTest::qWaitForWindowExposed(&all));
    all.SpBtAllClick();
    QCOMPARE(all.ListView1->count(), 50);
    for (QToolButton *button : { all.SpBtFirst, all.SpBtPrior, all.SpBtNext, all.SpBtLast, all.SpBtAll })
        QVERIFY(!button->isEnabled());
    // The session is shared by the tests, so the page size found at the start is put back.
    Session().PageSize = pageSize;
}

void ShortstockClientTest::menuOpensTheForms()
{
    // The forms were registered in initTestCase() already; calling it again must leave all four
    // names in the registry.
    registerStockForms();
    for (const QString &name : { u"TForm_ST_Shortstock"_s, u"TForm_ST_Shortstock_Query1"_s,
             u"TForm_ST_Shortstock_Edit1"_s, u"TForm_ST_Shortstock_Select1"_s })
        QVERIFY2(FormRegistry::hasForm(name), qPrintable(name));
    // Drops the login made by init(), since the main window is opened for the administrator by the
    // fixture itself.
    m_client.reset(m_server.get());
    const std::unique_ptr<TForm_main> window = ClientFixture::openMainWindow(requestAdministrator);
    QVERIFY(window);
    QCOMPARE(ClientFixture::commandOpens(*window, u"N163"_s), u"Form_ST_Shortstock"_s);
    QCOMPARE(ClientFixture::commandOpens(*window, u"N166"_s), u"Form_ST_Shortstock_Query1"_s);
    installGoodsPickers();

    const int id = savedRequest(false);
    auto form = shown<TForm_ST_Shortstock>();
    TForm_ST_Shortstock_Edit1 editor;
    editor.BillId = id;
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    TForm_ST_Shortstock_Query1 list;
    list.show();
    TForm_ST_Shortstock_Select1 picker;
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    // The element type is spelled out because the four forms have different classes and the list
    // could not be deduced from their pointers. Each must have names on its controls and fit,
    // frame included, on a 1366 by 768 screen.
    for (QWidget *shown : std::initializer_list<QWidget *> { form.get(), &editor, &list, &picker }) {
        QCOMPARE(ClientFixture::unnamedControls(shown), QStringList());
        const QSize size = shown->frameGeometry().size();
        QVERIFY2(size.width() <= 1366 && size.height() <= 768, qPrintable(shown->objectName()));
    }
}

// The class with Q_OBJECT is defined in this source file, so the generated .moc has to be included
// below it.
VELTRA_TEST_CLASS(ShortstockClientTest)
#include "tst_shortstock.moc"
