// 销售查询 against a real server: today's bills, the search modes and periods, the running row number over the pages,
// batch 审核, 反审核 and 删除 over ticked bills of mixed states, printing by bill type and the printed picture, and
// 修改提成奖惩 of audited bills only; the advanced query's where text and the bills it lists.

#include "ClientFixture.h"
#include "ModalAnswers.h"
#include "RightsVocabulary.h"
#include "TestRegistry.h"
#include "core/ClientSession.h"
#include "kit/DataSetModel.h"
#include "kit/ListView.h"
#include "kit/PanelStatusBar.h"
#include "sales/SalesForms.h"
#include "sales/Ss_sale1.h"
#include "sales/Ss_sale_query1.h"
#include "templates/ConditionDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int queryAdministrator = 40;
constexpr int queryClerk = 41;
constexpr int queryCustomer = 8201;
constexpr int queryGoods = 8201;

// The list with its prints noted instead of sent to the print library; each print counts as the library's does.
class PrintingSaleQuery : public TForm_SS_Sale_Query1
{
public:
    PrintingSaleQuery(const ServerProcess &server) : m_server(server) { }
    QList<std::pair<int, int>> printed;
    std::unique_ptr<ConditionDialog> conditions() { return std::unique_ptr<ConditionDialog>(makeConditionDialog()); }

protected:
    void runPrint(int billId, const QString &, int printCode) override
    {
        printed.append({ billId, printCode });
        ClientFixture::exec(m_server, u"UPDATE ss_sale SET printqty = printqty + 1 WHERE saleid = ?"_s, { billId });
    }

private:
    const ServerProcess &m_server;
};

QString queryToday()
{
    return QDate::currentDate().toString(u"yyyy-MM-dd"_s);
}
} // namespace

class SalesQueryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void opensOnTodaysBills();
    void searchModes_data();
    void searchModes();
    void rowNumberRunsOverThePages();
    void auditAndUnauditTakeTheirStateOnly();
    void deleteTakesRowsOffAndLowersTheTicks();
    void printsByTypeAndShowsPrintedBills();
    void commissionsOfAuditedBillsOnly();
    void editedBillIsReadAgain();
    void advancedQueryText_data();
    void advancedQueryText();
    void advancedQueryListsTheBillsOfItsLines();
    void advancedQueryLooksUpOncePerDialog();

private:
    // Bill saleid 1..count, XS0001.., today but the last, every third audited, the odd ones returns; bill 2 has a goods
    // line.
    void addBills(int count);
    std::unique_ptr<PrintingSaleQuery> list();
    int row(const PrintingSaleQuery &form, const QString &code) const { return form.ListView1->rowOf(0, code); }
    int state(int saleId)
    {
        return ClientFixture::stored(*m_server, u"SELECT billstate FROM ss_sale WHERE saleid = ?"_s, { saleId })
            .value(0, 0)
            .toInt();
    }

    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

void SalesQueryTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addAdministratorAndClerk(*m_server, queryAdministrator, queryClerk);
    // The clerk opens 销售查询 (its 浏览) and holds none of its other rights.
    ClientFixture::grant(*m_server, 41, queryClerk, { u"0300402"_s });
    ClientFixture::exec(*m_server,
        u"INSERT INTO aa_company (companyid, tablecode, name, linkman, customer) VALUES (?, 'KH8201', '王先生', "
        "'王先生', 1)"_s,
        { queryCustomer });
    ClientFixture::exec(*m_server,
        u"INSERT INTO aa_goods (goodsid, tablecode, name, goodsmodal) VALUES (?, 'G8201', '洗衣机', "
        "'XQB-1')"_s,
        { queryGoods });
}

void SalesQueryTest::init()
{
    for (const QString &table : { u"ss_saledetail"_s, u"ss_sale"_s })
        ClientFixture::exec(*m_server, u"DELETE FROM "_s + table);
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(queryAdministrator, u"pw40"_s));
}

void SalesQueryTest::addBills(int count)
{
    for (int id = 1; id <= count; ++id) {
        ClientFixture::exec(*m_server,
            u"INSERT INTO ss_sale (saleid, billcode, billdate, billstate, billtype, customerid, linkman, phone) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, '0571-8888')"_s,
            { id, u"XS%1"_s.arg(id, 4, 10, QChar(u'0')), queryToday(), id % 3 == 0 ? 1 : 0, id % 2, queryCustomer,
                id == 2 ? u"李'四"_s : u"王先生"_s });
    }
    ClientFixture::exec(*m_server,
        u"INSERT INTO ss_saledetail (saledetailid, saleid, goodsid, qty) VALUES (8201, 2, ?, 1)"_s, { queryGoods });
    ClientFixture::exec(*m_server, u"UPDATE ss_sale SET billdate = '2020-01-01' WHERE saleid = ?"_s, { count });
}

std::unique_ptr<PrintingSaleQuery> SalesQueryTest::list()
{
    auto form = std::make_unique<PrintingSaleQuery>(*m_server);
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get()))
        qWarning("the sales query was not shown");
    return form;
}

// Opening lists today's bills, newest first, with 21 search modes and the five periods.
void SalesQueryTest::opensOnTodaysBills()
{
    addBills(5);
    auto form = list();
    QCOMPARE(form->ListView1->count(), 4);
    QCOMPARE(form->ListView1->text(0, 0), u"XS0004"_s);
    QCOMPARE(form->ComboBox1->count(), 21);
    QCOMPARE(form->ComboBox1->itemText(20), u"显示全部"_s);
    QCOMPARE(form->ComboBox2->currentText(), u"今日业务"_s);
    form->ComboBox2->setCurrentIndex(4);
    form->ComboBox2Change();
    QCOMPARE(form->ListView1->count(), 5);
    // 本月业务 compares the month number alone.
    QCOMPARE(form->declaration().periods.at(1).condition, u"Month(billdate)=Month(getdate())"_s);
}

void SalesQueryTest::searchModes_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("bill code") << u"按单据编号查询"_s << u"0003"_s << QStringList { u"XS0003"_s };
    QTest::newRow("customer by its code")
        << u"按客户名称查询"_s << u"KH8201"_s << QStringList { u"XS0004"_s, u"XS0003"_s, u"XS0002"_s, u"XS0001"_s };
    QTest::newRow("contact with a quote") << u"按联系人查询"_s << u"李'四"_s << QStringList { u"XS0002"_s };
    QTest::newRow("goods of a line") << u"按产品名称查询"_s << u"洗衣"_s << QStringList { u"XS0002"_s };
    QTest::newRow("model of a line") << u"按规格型号查询"_s << u"XQB"_s << QStringList { u"XS0002"_s };
    QTest::newRow("显示全部 with a text does nothing")
        << u"显示全部"_s << u"XS0003"_s << QStringList { u"XS0004"_s, u"XS0003"_s, u"XS0002"_s, u"XS0001"_s };
}

// A search within today's bills (the period stays).
void SalesQueryTest::searchModes()
{
    QFETCH(QString, mode);
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    addBills(5);
    auto form = list();
    form->ComboBox1->setCurrentIndex(form->ComboBox1->findText(mode));
    form->Edit1->setText(text);
    form->quickSearch();
    QCOMPARE(ClientFixture::listed(*form->ListView1, u"billcode"_s), found);
}

// Row 3 of page 3 of pages of 30 (the account set's page size) is the 63rd bill.
void SalesQueryTest::rowNumberRunsOverThePages()
{
    addBills(91);
    auto form = list();
    QCOMPARE(form->PageCount, 3);
    form->SpBtNextClick();
    form->SpBtNextClick();
    QCOMPARE(form->CurrentPage, 3);
    form->ListView1->setCurrentRow(2);
    QCOMPARE(form->StatusBar1->panelText(3), u"当前行：63"_s);
}

// 审核 of ticked bills audits the pending ones and passes over the audited ones without a failure; with nothing
// ticked, an audited selected bill asks nothing. 反审核 takes the audited ones only.
void SalesQueryTest::auditAndUnauditTakeTheirStateOnly()
{
    addBills(5);
    auto form = list();
    form->ListView1->setCurrentRow(row(*form, u"XS0003"_s));
    {
        ModalAnswers none;
        form->actionButton(u"BitBtn1"_s)->click();
        QCOMPARE(none.messages(), QStringList());
        QCOMPARE(none.unexpected(), QStringList());
    }
    for (const QString &code : { u"XS0001"_s, u"XS0003"_s, u"XS0004"_s })
        form->ListView1->setTicked(row(*form, code), true);
    const QStringList asked = ClientFixture::answeringYes([&] { form->actionButton(u"BitBtn1"_s)->click(); });
    QCOMPARE(asked, QStringList { u"是否确定审核？"_s });
    QCOMPARE(state(1), 1);
    QCOMPARE(state(4), 1);
    QCOMPARE(state(2), 0);
    QCOMPARE(
        form->ListView1->rows()->value(form->ListView1->sourceRow(row(*form, u"XS0001"_s)), u"billstate"_s).toInt(), 1);

    form->ListView1->rows()->setAllTicks(DataSetModel::TickChange::Clear);
    form->ListView1->setTicked(row(*form, u"XS0001"_s), true);
    form->ListView1->setTicked(row(*form, u"XS0002"_s), true);
    ClientFixture::answeringYes([&] { form->actionButton(u"BitBtn2"_s)->click(); });
    QCOMPARE(state(1), 0);
    QCOMPARE(state(2), 0);
}

// 删除 of ticked bills takes the deleted ones off the list and out of 已勾选; an audited one stays ticked.
void SalesQueryTest::deleteTakesRowsOffAndLowersTheTicks()
{
    addBills(5);
    auto form = list();
    for (const QString &code : { u"XS0001"_s, u"XS0002"_s, u"XS0003"_s })
        form->ListView1->setTicked(row(*form, code), true);
    QCOMPARE(form->TickedCount, 3);
    ClientFixture::answeringYes([&] { form->actionButton(u"BitBtn3"_s)->click(); });
    QCOMPARE(ClientFixture::listed(*form->ListView1, u"billcode"_s), (QStringList { u"XS0004"_s, u"XS0003"_s }));
    QCOMPARE(form->TickedCount, 1);
    QCOMPARE(form->StatusBar1->panelText(4), u"已勾选：1"_s);
    QCOMPARE(ClientFixture::stored(*m_server, u"SELECT count(*) FROM ss_sale"_s).value(0, 0).toInt(), 3);
}

// 打印 needs no right: an issue prints 201, a return 202; an audited bill shows the printed picture after its
// re-read, a pending one its pending picture.
void SalesQueryTest::printsByTypeAndShowsPrintedBills()
{
    addBills(5);
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(queryClerk, u"pw41"_s));
    auto form = list();
    const int audited = form->ListView1->sourceRow(row(*form, u"XS0003"_s));
    QCOMPARE(form->statePicture(audited), -1);
    form->ListView1->setTicked(row(*form, u"XS0003"_s), true);
    form->ListView1->setTicked(row(*form, u"XS0004"_s), true);
    form->SpeedButton1->click();
    QCOMPARE(form->printed, (QList<std::pair<int, int>> { { 4, 201 }, { 3, 202 } }));
    QCOMPARE(form->statePicture(form->ListView1->sourceRow(row(*form, u"XS0003"_s))), 1);
    QCOMPARE(form->statePicture(form->ListView1->sourceRow(row(*form, u"XS0004"_s))), 0);
}

// 修改提成奖惩 does nothing on a pending bill and asks for the list's 审核 right on an audited one.
void SalesQueryTest::commissionsOfAuditedBillsOnly()
{
    addBills(5);
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(queryClerk, u"pw41"_s));
    auto form = list();
    ModalAnswers answers;
    form->ListView1->setCurrentRow(row(*form, u"XS0004"_s));
    form->actionButton(u"BitBtn4"_s)->click();
    QCOMPARE(answers.unexpected(), QStringList());
    answers.answerMessage();
    form->ListView1->setCurrentRow(row(*form, u"XS0003"_s));
    form->actionButton(u"BitBtn4"_s)->click();
    QCOMPARE(answers.messages(), QStringList { RightsVocabulary::refusal(u"0300407"_s) });
}

// 修改单据 opens the selected bill in its editor; once saved, its row and lines are read again.
void SalesQueryTest::editedBillIsReadAgain()
{
    registerSalesForms();
    addBills(5);
    ClientFixture::exec(*m_server, u"DELETE FROM aa_store WHERE storeid IN (8201, 8202)"_s);
    ClientFixture::exec(*m_server, u"INSERT INTO aa_store (storeid, name) VALUES (8201, '门店仓')"_s);
    ClientFixture::exec(*m_server, u"UPDATE ss_saledetail SET storeid = 8201, salesmanid = ? WHERE saleid = 2"_s,
        { queryAdministrator });
    auto form = list();
    form->ListView1->setCurrentRow(row(*form, u"XS0002"_s));
    ModalAnswers answers;
    answers.add([](QWidget *shown) {
        auto *editor = qobject_cast<TForm_SS_Sale1_Edit1 *>(shown);
        QVERIFY(editor);
        QCOMPARE(editor->windowTitle(), u"修改单据"_s);
        editor->Edit8->setText(u"0571-9999"_s);
        editor->BitBtn1->click();
    });
    form->editSelectedBill();
    QCOMPARE(answers.unexpected(), QStringList());
    const int sourceRow = form->ListView1->sourceRow(row(*form, u"XS0002"_s));
    QCOMPARE(form->ListView1->rows()->value(sourceRow, u"phone"_s).toString(), u"0571-9999"_s);
}

using Inputs = QList<std::pair<QString, QString>>;

void SalesQueryTest::advancedQueryText_data()
{
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<Inputs>("inputs");
    QTest::addColumn<QString>("condition");
    const QDate today = QDate::currentDate();
    QTest::newRow("nothing ticked") << QStringList() << Inputs() << u"1=1"_s;
    QTest::newRow("as opened") << QStringList { u"CheckBox1"_s } << Inputs()
                               << u"1=1 and (a.billdate>='%1' and a.billdate<='%2')"_s.arg(
                                      QDate(today.year(), today.month(), 1).toString(u"yyyy-MM-dd"_s), queryToday());
    QTest::newRow("ticked with nothing typed")
        << QStringList { u"CheckBox3"_s, u"CheckBox13"_s } << Inputs() << u"1=1"_s;
    QTest::newRow("需送货 and 赠品 in one exists test")
        << QStringList { u"CheckBox10"_s, u"CheckBox21"_s } << Inputs()
        << u"1=1 and exists(select 1 from ss_saledetail x left join aa_goods y on x.goodsid=y.goodsid where "
           "a.saleid=x.saleid and ( x.deliver=1 or x.qift=1 ))"_s;
    QTest::newRow("a quote in the customer's name")
        << QStringList { u"CheckBox7"_s } << Inputs { { u"Edit1"_s, u"王'"_s } }
        << u"1=1 and (a.by_customer like '%王''%' or a.by_customercode like '%王''%')"_s;
    QTest::newRow("head before lines, sale type by code")
        << QStringList { u"CheckBox12"_s, u"CheckBox17"_s } << Inputs { { u"Edit7"_s, u"G82"_s } }
        << u"1=1 and (a.saletype=2) and exists(select 1 from ss_saledetail x left join aa_goods y on "
           "x.goodsid=y.goodsid where a.saleid=x.saleid and ( y.tablecode like '%G82%' ))"_s;
}

// The ticked criteria as one where text: the head's joined with "and", the lines' with "or" in one exists test.
void SalesQueryTest::advancedQueryText()
{
    QFETCH(QStringList, ticked);
    QFETCH(Inputs, inputs);
    QFETCH(QString, condition);
    auto form = list();
    const std::unique_ptr<ConditionDialog> dialog = form->conditions();
    QVERIFY(dialog->criterion(u"CheckBox1"_s)->isChecked());
    dialog->criterion(u"CheckBox1"_s)->setChecked(false);
    for (const QString &box : ticked)
        dialog->criterion(box)->setChecked(true);
    for (const auto &[name, text] : inputs)
        dialog->findChild<QLineEdit *>(name)->setText(text);
    if (auto *saleType = dialog->findChild<QComboBox *>(u"BoxSaleType"_s); ticked.contains(u"CheckBox17"_s))
        saleType->setCurrentIndex(saleType->findText(u"以旧换新"_s));
    dialog->findChild<QPushButton *>(u"BitBtn1"_s)->click();
    QCOMPARE(dialog->ConditionText, condition);
}

// 业务员 finds a bill by its own salesman or a line's; a goods name and this month's dates list the bill of that
// line only.
void SalesQueryTest::advancedQueryListsTheBillsOfItsLines()
{
    addBills(5);
    ClientFixture::exec(*m_server, u"UPDATE aa_staff SET salesman = 1 WHERE staffid = ?"_s, { queryAdministrator });
    ClientFixture::exec(
        *m_server, u"UPDATE ss_saledetail SET salesmanid = ?, deliver = 1 WHERE saleid = 2"_s, { queryAdministrator });
    ClientFixture::exec(*m_server, u"UPDATE ss_sale SET salesmanid = ? WHERE saleid = 3"_s, { queryAdministrator });
    auto form = list();
    const auto query = [&form](const std::function<void(ConditionDialog *)> &fill) {
        ModalAnswers answers;
        answers.add([fill](QWidget *shown) {
            auto *dialog = qobject_cast<ConditionDialog *>(shown);
            QVERIFY(dialog);
            fill(dialog);
            dialog->findChild<QPushButton *>(u"BitBtn1"_s)->click();
        });
        form->SpeedButton4Click();
        return ClientFixture::listed(*form->ListView1, u"billcode"_s);
    };
    QCOMPARE(query([](ConditionDialog *dialog) {
        dialog->criterion(u"CheckBox13"_s)->setChecked(true);
        dialog->findChild<QLineEdit *>(u"Edit8"_s)->setText(u"洗衣"_s);
    }),
        QStringList { u"XS0002"_s });
    QCOMPARE(query([](ConditionDialog *dialog) {
        dialog->criterion(u"CheckBox1"_s)->setChecked(false);
        dialog->criterion(u"CheckBox14"_s)->setChecked(true);
        auto *salesman = dialog->findChild<QComboBox *>(u"BoxSalesman"_s);
        salesman->showPopup();
        salesman->hidePopup();
        salesman->setCurrentIndex(salesman->findData(queryAdministrator));
    }),
        (QStringList { u"XS0003"_s, u"XS0002"_s }));
}

// A lookup is read at its first drop-down only: a store added later is not offered in the same dialog.
void SalesQueryTest::advancedQueryLooksUpOncePerDialog()
{
    ClientFixture::exec(*m_server, u"DELETE FROM aa_store WHERE storeid IN (8201, 8202)"_s);
    ClientFixture::exec(*m_server, u"INSERT INTO aa_store (storeid, name) VALUES (8201, '门店仓')"_s);
    auto form = list();
    const std::unique_ptr<ConditionDialog> dialog = form->conditions();
    auto *stores = dialog->findChild<QComboBox *>(u"BoxStore"_s);
    stores->showPopup();
    stores->hidePopup();
    const int offered = stores->count();
    QVERIFY(stores->findData(8201) > 0);
    QCOMPARE(stores->itemText(0), QString());
    ClientFixture::exec(*m_server, u"INSERT INTO aa_store (storeid, name) VALUES (8202, '总仓')"_s);
    stores->showPopup();
    stores->hidePopup();
    QCOMPARE(stores->count(), offered);
}

VELTRA_TEST_CLASS(SalesQueryTest)
#include "tst_salesquery.moc"
