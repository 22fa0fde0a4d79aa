// 对帐开单, its sales picker, its editor and 对帐查询 against a real server: the picker offers the open subsidy of
// one kind, picked sales become lines capped at what is open, the kind keeps the partners and empties the lines, the
// checks come in order before anything is sent, the head the save sends and the changes the editor sends, and the
// list lists the bills with their lines.

#include "ClientFixture.h"
#include "ModalAnswers.h"
#include "TestRegistry.h"
#include "core/Aa_two_select1.h"
#include "core/ClientSession.h"
#include "core/LookupHost.h"
#include "kit/DataSetModel.h"
#include "kit/DateBox.h"
#include "kit/ListView.h"
#include "money/MoneyForms.h"
#include "money/Ss_checkaccount.h"
#include "money/Ss_checkaccount_query1.h"
#include "money/Ss_sale_select2.h"
#include "shell/FormRegistry.h"
#include "shell/Main.h"
#include "templates/WorkOrderLookup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace Subsidy {

namespace {
constexpr int subsidyAdministrator = 97;
constexpr int subsidyClerk = 98;
constexpr int customer = 9711;
constexpr int countrysideOffice = 9721;
constexpr int tradeInOffice = 9722;
constexpr int cashMethod = 971;
constexpr int openSale = 9731; // 家电下乡, 200 sold, 50 returned
constexpr int otherSale = 9732; // 家电下乡, 80 sold
constexpr int tradeInSale = 9733; // 以旧换新, 100 sold
constexpr int claimedSale = 9734; // 家电下乡, claimed in full
} // namespace

class SubsidyClientTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void pickerOffersOpenSubsidyOfTheKind();
    void pickedSalesBecomeCappedLines();
    void kindEmptiesLinesAndNarrowsPartners();
    void checksComeInOrder_data();
    void checksComeInOrder();
    void headSendsItsFields();
    void saveAuditAndList();
    void editorSendsWhatChanged();
    void businessDetailShowsTheBillReadOnly();
    void menuOpensTheForms();
    void everyControlIsNamedAndFits();

private:
    std::unique_ptr<TForm_SS_Checkaccount> entry(QList<std::pair<int, int>> *printed = nullptr)
    {
        return ClientFixture::shownForm<TForm_SS_Checkaccount>(printed);
    }
    // The sales as the picker hands them back, by key.
    static PickedRows picked(const QList<std::tuple<int, QString, QString>> &sales)
    {
        PickedRows rows;
        for (const auto &[id, sold, back] : sales)
            rows.append({ { u"saleid"_s, id }, { u"billcode"_s, u"XS-%1"_s.arg(id) },
                { u"by_shouldsubsidy"_s, QVariant::fromValue(*Money::parse(sold)) },
                { u"by_baksubsidy"_s, QVariant::fromValue(*Money::parse(back)) }, { u"by_customer"_s, u"王五"_s } });
        return rows;
    }
    // A pending bill of the open sale, saved by the form; its key.
    int savedBill();
    int number(const QString &sql, const QVariantList &bindings = {})
    {
        return ClientFixture::stored(*m_server, sql, bindings).value(0, 0).toInt();
    }
    QStringList amounts(const ListView *grid)
    {
        QStringList texts;
        for (int row = 0; row < grid->rows()->rowCount(); ++row)
            texts << amountOf(grid->rows()->value(row, u"amt"_s)).toString();
        return texts;
    }

    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

void SubsidyClientTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    registerMoneyForms();
    ClientFixture::addAdministratorAndClerk(*m_server, subsidyAdministrator, subsidyClerk);
    ClientFixture::exec(*m_server,
        u"INSERT INTO aa_company (companyid, tablecode, name, customer, countryside, oldchangenew) VALUES "
        "(?, 'KH9711', '王五', 1, 0, 0), (?, 'DW9721', '县商务局', 0, 1, 0), (?, 'DW9722', '市财政局', 0, 0, 1)"_s,
        { customer, countrysideOffice, tradeInOffice });
    ClientFixture::exec(*m_server,
        u"INSERT INTO aa_chargeaccount (chargeaccountid, name, typeflag) VALUES (?, '现金箱', 0)"_s, { cashMethod });
    ClientFixture::exec(*m_server,
        u"INSERT INTO aa_chargetype (chargetypeid, name, chargeaccountid, autoflag) VALUES (?, '现金', ?, 1)"_s,
        { cashMethod, cashMethod });
    // Audited sales as the sales audit leaves them: their subsidy summed on the head, their claims in checkamt.
    for (const auto &[sale, saleType, subsidy, claimed] : { std::tuple { openSale, 1, 200, 50 },
             { otherSale, 1, 80, 0 }, { tradeInSale, 2, 100, 0 }, { claimedSale, 1, 60, 60 } }) {
        ClientFixture::exec(*m_server,
            u"INSERT INTO ss_sale (saleid, billcode, billdate, billstate, billtype, saletype, customerid, linkman, "
            "subsidyamt, checkamt) VALUES (?, ?, '2026-12-10', 1, 0, ?, ?, '王''五', ?, ?)"_s,
            { sale, u"XS-%1"_s.arg(sale), saleType, customer, QVariant::fromValue(Money::fromInt(subsidy)),
                QVariant::fromValue(Money::fromInt(claimed)) });
        ClientFixture::exec(*m_server,
            u"INSERT INTO ss_saledetail (saledetailid, saleid, qty, subsidy) VALUES (?, ?, 1, ?)"_s,
            { sale, sale, QVariant::fromValue(Money::fromInt(subsidy)) });
    }
}

void SubsidyClientTest::init()
{
    ClientFixture::exec(*m_server, u"DELETE FROM ss_checkaccountdetail"_s);
    ClientFixture::exec(*m_server, u"DELETE FROM ss_checkaccount"_s);
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(subsidyAdministrator, u"pw97"_s));
}

int SubsidyClientTest::savedBill()
{
    auto form = entry();
    form->Lookups->set(HeadLookup::Partner, countrysideOffice, u"县商务局"_s);
    form->AddSales(picked({ { openSale, u"200"_s, u"50"_s } }));
    ModalAnswers answers;
    answers.answerMessage();
    form->BitBtn1->click();
    return number(u"SELECT max(checkaccountid) FROM ss_checkaccount"_s);
}

// The sales of the kind with subsidy left (a claim counts as returned); a keyword with a quote finds its sale; 全部
// lists all at once without paging; 确定 without ticks takes the selected row.
void SubsidyClientTest::pickerOffersOpenSubsidyOfTheKind()
{
    TForm_SS_Sale_Select2 picker;
    picker.PickMode = 0;
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    QCOMPARE(picker.windowTitle(), u"引用销售单"_s);
    QCOMPARE(ClientFixture::listed(*picker.ListView1, u"billcode"_s),
        (QStringList { u"XS-%1"_s.arg(otherSale), u"XS-%1"_s.arg(openSale) }));
    picker.Edit1->setText(u"王'五"_s);
    picker.SpeedButton3Click();
    QVERIFY(picker.WhereText.contains(u"王''五"_s));
    QCOMPARE(picker.ListView1->count(), 2);
    picker.SpBtAllClick();
    QCOMPARE(picker.PagingMode, 0);
    for (const QToolButton *button : { picker.SpBtFirst, picker.SpBtPrior, picker.SpBtNext, picker.SpBtLast })
        QVERIFY(!button->isEnabled());
    picker.ListView1->setCurrentRow(1);
    picker.ToolButton1Click();
    const PickedRows chosen = picker.chosenValues();
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen.first().value(u"saleid"_s).toInt(), openSale);
    QCOMPARE(amountOf(chosen.first().value(u"by_baksubsidy"_s)), Money::fromInt(50));

    TForm_SS_Sale_Select2 tradeIn;
    tradeIn.PickMode = 1;
    tradeIn.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tradeIn));
    QCOMPARE(ClientFixture::listed(*tradeIn.ListView1, u"billcode"_s), QStringList { u"XS-%1"_s.arg(tradeInSale) });
}

// Three picked with one already on the bill add two lines of the open subsidy; a typed claim above it is lowered,
// one below it (even below 0) stays; the totals follow.
void SubsidyClientTest::pickedSalesBecomeCappedLines()
{
    auto form = entry();
    form->AddSales(picked({ { openSale, u"200"_s, u"50"_s } }));
    form->AddSales(
        picked({ { openSale, u"200"_s, u"50"_s }, { otherSale, u"80"_s, u"0"_s }, { tradeInSale, u"100"_s, u"0"_s } }));
    QCOMPARE(form->DBGridEh2->rows()->rowCount(), 3);
    QCOMPARE(amounts(form->DBGridEh2), (QStringList { u"150"_s, u"80"_s, u"100"_s }));
    const int amountColumn = 1;
    ClientFixture::enterCell(*form->DBGridEh2, 0, amountColumn, u"180"_s);
    ClientFixture::enterCell(*form->DBGridEh2, 1, amountColumn, u"-20"_s);
    ClientFixture::enterCell(*form->DBGridEh2, 2, amountColumn, u"100"_s);
    QCOMPARE(amounts(form->DBGridEh2), (QStringList { u"150"_s, u"-20"_s, u"100"_s }));
    QCOMPARE(form->LB_Amt->text(), u"对帐金额：230"_s);
    QCOMPARE(form->LB_Subsidy->text(), u"补贴金额：330"_s);
    QCOMPARE(form->DBGridEh2->rows()->columnDeclarations().value(6).editable(), false);
}

// 以旧换新 keeps the chosen partner, empties the lines and lists partners with oldchangenew = 1, ten at most.
void SubsidyClientTest::kindEmptiesLinesAndNarrowsPartners()
{
    auto form = entry();
    form->Lookups->set(HeadLookup::Partner, countrysideOffice, u"县商务局"_s);
    form->AddSales(picked({ { openSale, u"200"_s, u"50"_s } }));
    form->BoxBillType->setCurrentIndex(1);
    Q_EMIT form->BoxBillType->activated(1);
    QCOMPARE(form->DBGridEh2->rows()->rowCount(), 0);
    QCOMPARE(form->CompanyId(), countrysideOffice);
    QCOMPARE((QStringList { form->LB_Amt->text(), form->LB_Subsidy->text() }),
        (QStringList { u"对帐金额：0"_s, u"补贴金额：0"_s }));
    form->Lookups->set(HeadLookup::Partner, 0, QString());
    form->BoxProvider->setFocus();
    form->BoxProvider->dropDown();
    TForm_AA_Two_Select1 *list = form->Lookups->twoColumns();
    QTRY_VERIFY(list->isVisible());
    QStringList names;
    for (int row = 0; row < list->ClientDataSet1().rowCount(); ++row)
        names << list->ClientDataSet1().value(row, u"name"_s).toString();
    QCOMPARE(names, QStringList { u"市财政局"_s });
}

void SubsidyClientTest::checksComeInOrder_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus"); // empty: the bill is saved
    QTest::newRow("no partner") << u"partner"_s << u"对帐单位不能为空，请重新选择！"_s << u"BoxProvider"_s;
    QTest::newRow("own number of 51") << u"myno"_s << u"自编号太长！"_s << u"Edit5"_s;
    QTest::newRow("remark of 101") << u"remark"_s << u"备注内容太长！"_s << u"Edit2"_s;
    QTest::newRow("a cent above the total")
        << u"cash 150.01"_s << u"本次现结金额(150.01)大于应结金额(150)！"_s << u"Edit3"_s;
    QTest::newRow("cash without a way") << u"no way"_s << u"结算方式不能为空！"_s << u"BoxChargetype"_s;
    QTest::newRow("cash without a date") << u"no date"_s << u"结算日期不能为空！"_s << u"MaskEdit1"_s;
    QTest::newRow("invoice number of 51, nothing paid") << u"invoice"_s << u"发票号码太长！"_s << u"Edit4"_s;
    QTest::newRow("no lines") << u"lines"_s << u"明细不能为空，请新增！"_s << u"DBGridEh2"_s;
    QTest::newRow("cash equal to the total") << u"cash 150"_s << u"保存成功！"_s << QString();
}

void SubsidyClientTest::checksComeInOrder()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    auto form = entry();
    form->Lookups->set(HeadLookup::Partner, kind == u"partner" ? 0 : countrysideOffice, u"县商务局"_s);
    if (kind != u"lines")
        form->AddSales(picked({ { openSale, u"200"_s, u"50"_s } }));
    form->Edit5->setText(QString(kind == u"myno" ? 51 : 50, u'号'));
    form->Edit2->setText(QString(kind == u"remark" ? 101 : 100, u'备'));
    form->Edit4->setText(QString(kind == u"invoice" ? 51 : 50, u'9'));
    if (kind.startsWith(u"cash"_s) || kind == u"no way" || kind == u"no date") {
        form->Edit3->setText(kind.startsWith(u"cash"_s) ? kind.mid(5) : u"100"_s);
        if (kind != u"no way")
            form->Lookups->set(HeadLookup::ChargeType, cashMethod, u"现金"_s);
        if (kind != u"no date")
            form->MaskEdit1->setDate(QDate(2026, 12, 12));
    }
    ModalAnswers answers;
    answers.answerMessage();
    form->BitBtn1->click();
    QCOMPARE(answers.messages(), QStringList { message });
    QCOMPARE(number(u"SELECT count(*) FROM ss_checkaccount"_s), focus.isEmpty() ? 1 : 0);
    if (!focus.isEmpty())
        QVERIFY(ClientFixture::holdsFocus(form->findChild<QWidget *>(focus)));
}

// A 以旧换新 bill with nothing else filled sends five fields; cash goes with its way and date, zero cash not at all;
// 本次现结 that is no number or below 0 reads 0 when left.
void SubsidyClientTest::headSendsItsFields()
{
    auto form = entry();
    const int operatorId = Session().CurrentStaffId;
    Session().CurrentStaffId = 5;
    form->BoxBillType->setCurrentIndex(1);
    Q_EMIT form->BoxBillType->activated(1);
    form->DateTimePicker1->setDate(QDate(2012, 8, 30));
    form->Lookups->set(HeadLookup::Partner, tradeInOffice, u"市财政局"_s);
    form->AddSales(picked({ { openSale, u"150"_s, u"0"_s }, { otherSale, u"150"_s, u"0"_s } }));
    const auto [fields, values] = form->headColumns();
    form->Edit3->setText(u"12.50"_s);
    form->Lookups->set(HeadLookup::ChargeType, cashMethod, u"现金"_s);
    form->MaskEdit1->setDate(QDate(2012, 9, 1));
    const auto [paidFields, paidValues] = form->headColumns();
    Session().CurrentStaffId = operatorId;
    QCOMPARE(fields, u"billtype,billdate,opid,companyid,totalamt"_s);
    QCOMPARE(values, u"1,'2012-08-30',5,%1,300"_s.arg(tradeInOffice));
    QCOMPARE(paidFields, u"billtype,billdate,opid,companyid,payamt,totalamt,chargetypeid,chargedate"_s);
    QCOMPARE(paidValues, u"1,'2012-08-30',5,%1,12.5,300,%2,'2012-09-01'"_s.arg(tradeInOffice).arg(cashMethod));

    for (const QString &typed : { u"abc"_s, u"-5"_s }) {
        form->Edit3->setFocus();
        QVERIFY(ClientFixture::holdsFocus(form->Edit3));
        form->Edit3->setText(typed);
        form->Edit4->setFocus();
        QCOMPARE(form->Edit3->text(), u"0"_s);
    }
}

// 保存新增 says so, prints 203 and starts a new 家电下乡 bill; the list shows it with its lines and audits it, which
// claims the subsidy.
void SubsidyClientTest::saveAuditAndList()
{
    QList<std::pair<int, int>> printed;
    auto form = entry(&printed);
    QCOMPARE(form->windowTitle(), u"对帐开单"_s);
    form->Lookups->set(HeadLookup::Partner, countrysideOffice, u"县商务局"_s);
    form->AddSales(picked({ { openSale, u"200"_s, u"50"_s } }));
    form->CheckBox1->setChecked(true);
    {
        ModalAnswers answers;
        answers.answerMessage();
        form->BitBtn1->click();
        QCOMPARE(answers.messages(), QStringList { u"保存成功！"_s });
    }
    const int id = number(u"SELECT checkaccountid FROM ss_checkaccount"_s);
    QCOMPARE(printed, (QList<std::pair<int, int>> { { id, 203 } }));
    QCOMPARE(form->BoxBillType->currentIndex(), 0);
    QCOMPARE(form->CompanyId(), 0);
    QCOMPARE(form->DBGridEh2->rows()->rowCount(), 0);

    TForm_SS_Checkaccount_Query1 list;
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QCOMPARE(list.windowTitle(), u"对帐查询"_s);
    QCOMPARE(list.ComboBox1->count(), 13);
    QCOMPARE(list.ListView1->count(), 1);
    QCOMPARE(list.ListView1->rows()->value(list.ListView1->sourceRow(0), u"checkaccountid"_s).toInt(), id);
    list.ListView1->setCurrentRow(0);
    QCOMPARE(ClientFixture::answeringYes([&list] { list.actionButton(u"BitBtn1"_s)->click(); }),
        QStringList { u"是否确定审核？"_s });
    QCOMPARE(number(u"SELECT billstate FROM ss_checkaccount WHERE checkaccountid = ?"_s, { id }), 1);
    QCOMPARE(ClientFixture::storedAmount(*m_server, u"SELECT checkamt FROM ss_sale WHERE saleid = ?"_s, { openSale }),
        Money::fromInt(200));

    // 审核 saves and audits at once: the sale's subsidy is claimed.
    form->Lookups->set(HeadLookup::Partner, countrysideOffice, u"县商务局"_s);
    form->AddSales(picked({ { otherSale, u"80"_s, u"0"_s } }));
    ModalAnswers audited;
    audited.answerMessage();
    form->BitBtn2->click();
    QCOMPARE(audited.messages(), QStringList { u"审核成功！"_s });
    QCOMPARE(number(u"SELECT billstate FROM ss_checkaccount WHERE checkaccountid <> ?"_s, { id }), 1);
    QCOMPARE(ClientFixture::storedAmount(*m_server, u"SELECT checkamt FROM ss_sale WHERE saleid = ?"_s, { otherSale }),
        Money::fromInt(80));
    list.LoadPage();
    QCOMPARE(list.ListView1->count(), 2);
    // The other cases start from the sales as they were.
    for (const auto &[sale, claim] : { std::pair { openSale, 50 }, { otherSale, 0 } })
        ClientFixture::exec(*m_server, u"UPDATE ss_sale SET checkamt = ? WHERE saleid = ?"_s,
            { QVariant::fromValue(Money::fromInt(claim)), sale });
}

// The stored total is not the lines': the label shows theirs and the save sends it; an untouched cash amount is not
// sent, a retyped one is; a blanked date is sent as null; a sale on the bill adds no line.
void SubsidyClientTest::editorSendsWhatChanged()
{
    const int id = savedBill();
    QVERIFY(id > 0);
    ClientFixture::exec(*m_server,
        u"UPDATE ss_checkaccount SET totalamt = ?, payamt = ?, chargetypeid = ?, chargedate = ? WHERE "
        "checkaccountid = ?"_s,
        { QVariant::fromValue(Money::fromInt(99)), QVariant::fromValue(*Money::parse(u"12.5"_s)), cashMethod,
            QDate::currentDate().toString(u"yyyy-MM-dd"_s), id });
    TForm_SS_Checkaccount_Edit1 editor;
    editor.BillId = id;
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QCOMPARE(editor.windowTitle(), u"修改单据"_s);
    QVERIFY(!editor.BoxBillType->isEnabled());
    QCOMPARE(editor.LB_Amt->text(), u"对帐金额：150"_s);
    QCOMPARE(editor.changedHead(), u"totalamt=150"_s);
    editor.Edit3->setText(u"12.50"_s);
    QCOMPARE(editor.changedHead(), u"payamt=12.5,totalamt=150"_s);
    editor.Edit3->setText(u"12.5"_s);
    editor.MaskEdit1->clear();
    QCOMPARE(editor.changedHead(), u"totalamt=150,chargedate=null"_s);
    editor.AddSales(picked({ { openSale, u"200"_s, u"50"_s } }));
    QCOMPARE(editor.DBGridEh2->rows()->rowCount(), 1);
    // Cash needs its date: without cash the blanked date is saved.
    editor.Edit3->setText(u"0"_s);
    ModalAnswers answers;
    editor.BitBtn1->click();
    QCOMPARE(answers.unexpected(), QStringList());
    QCOMPARE(editor.Saved, 1);
    QCOMPARE(
        number(u"SELECT count(*) FROM ss_checkaccount WHERE checkaccountid = ? AND chargedate IS NULL"_s, { id }), 1);
    QCOMPARE(ClientFixture::storedAmount(
                 *m_server, u"SELECT totalamt FROM ss_checkaccount WHERE checkaccountid = ?"_s, { id }),
        Money::fromInt(150));
}

// From the items' source viewer (kinds 3, 4 and 22) the bill shows as 单据明细 with nothing to save.
void SubsidyClientTest::businessDetailShowsTheBillReadOnly()
{
    const int id = savedBill();
    for (const int kind : { 3, 4, 22 }) {
        QString shown;
        ModalAnswers answers;
        answers.add([&shown](QWidget *window) {
            if (auto *editor = qobject_cast<TForm_SS_Checkaccount_Edit1 *>(window))
                shown
                    = u"%1 %2 %3"_s.arg(editor->windowTitle())
                          .arg(editor->BillId)
                          .arg(editor->BitBtn1->isEnabled() || editor->BitBtn2->isEnabled() ? u"saves"_s : u"views"_s);
            window->close();
        });
        FormRegistry::execForm(u"ShowBusinessDetail"_s, nullptr, { .billId = id, .billKind = kind });
        QCOMPARE(shown, u"单据明细 %1 views"_s.arg(id));
    }
}

// The menu items 对帐开单 (N239) and 对帐查询 (N290) open the entry form and the list.
void SubsidyClientTest::menuOpensTheForms()
{
    m_client.reset(m_server.get());
    const std::unique_ptr<TForm_main> window = ClientFixture::openMainWindow(subsidyAdministrator);
    QVERIFY(window);
    QCOMPARE(ClientFixture::commandOpens(*window, u"N239"_s), u"Form_SS_Checkaccount"_s);
    QCOMPARE(ClientFixture::commandOpens(*window, u"N290"_s), u"Form_SS_Checkaccount_Query1"_s);
}

// The entry form, the editor, the picker and the list name every control and fit a 1366 × 768 screen.
void SubsidyClientTest::everyControlIsNamedAndFits()
{
    auto form = entry();
    TForm_SS_Checkaccount_Edit1 editor;
    editor.BillId = savedBill();
    TForm_SS_Sale_Select2 picker;
    TForm_SS_Checkaccount_Query1 list;
    for (QWidget *window : std::initializer_list<QWidget *> { form.get(), &editor, &picker, &list }) {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(ClientFixture::unnamedControls(window), QStringList());
        const QSize size = window->frameGeometry().size();
        QVERIFY2(size.width() <= 1366 && size.height() <= 768, qPrintable(window->objectName()));
    }
}

VELTRA_TEST_CLASS(SubsidyClientTest)

} // namespace Subsidy

#include "tst_subsidy.moc"
