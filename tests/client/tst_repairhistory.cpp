// 引用历史维修 and 引用历史安装 against a real server: the history pickers open empty, find earlier work orders of
// every state by a keyword or the advanced query within the operator's data scope, page, tick and hand back the
// bills chosen, and show a bill on a double click.

#include "ClientFixture.h"
#include "ModalAnswers.h"
#include "TestRegistry.h"
#include "core/ClientSession.h"
#include "install/InstallForms.h"
#include "kit/DataSetModel.h"
#include "kit/ListView.h"
#include "kit/PanelStatusBar.h"
#include "repair/Is_select1.h"
#include "repair/RepairForms.h"
#include "repair/Rp_select1.h"
#include "templates/BillViewer.h"
#include "templates/ConditionDialog.h"
#include "workorders/WorkOrderForms.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// A shown picker of repairs (kind 1) or installations (kind 0), not modal, so that the windows it opens are the
// modal ones.
std::unique_ptr<BillHistoryPicker> picker(int kind)
{
    std::unique_ptr<BillHistoryPicker> form;
    if (kind == 0)
        form = std::make_unique<TForm_IS_Select1>();
    else
        form = std::make_unique<TForm_RP_Select1>();
    form->setWindowModality(Qt::NonModal);
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get()))
        qWarning("the picker was not shown");
    return form;
}

// Types a keyword and presses Enter, as the operator does.
void search(BillHistoryPicker &form, const QString &keyword)
{
    form.Edit1->setText(keyword);
    QTest::keyClick(form.Edit1, Qt::Key_Return);
}

QStringList historyCodes(const BillHistoryPicker &form)
{
    return ClientFixture::listed(*form.ListView1, u"billcode"_s);
}

QList<bool> historyPagingButtons(const BillHistoryPicker &form)
{
    return { form.SpBtFirst->isEnabled(), form.SpBtPrior->isEnabled(), form.SpBtNext->isEnabled(),
        form.SpBtLast->isEnabled(), form.SpBtAll->isEnabled() };
}

// Runs the advanced query, answering its dialog: with a bill code it asks for that code alone, without one it is
// cancelled.
void advancedQuery(BillHistoryPicker &form, const QString &billCode)
{
    ModalAnswers answers;
    answers.add([billCode](QWidget *shown) {
        auto *dialog = qobject_cast<ConditionDialog *>(shown);
        QVERIFY(dialog);
        if (billCode.isEmpty()) {
            dialog->findChild<QAbstractButton *>(u"BitBtn2"_s)->click();
            return;
        }
        dialog->criterion(u"CheckBox1"_s)->setChecked(false);
        dialog->criterion(u"CheckBox3"_s)->setChecked(true);
        dialog->findChild<QLineEdit *>(u"Edit2"_s)->setText(billCode);
        dialog->findChild<QAbstractButton *>(u"BitBtn1"_s)->click();
    });
    form.ToolButton3->click();
    QVERIFY(answers.allAnswered());
    QVERIFY2(answers.unexpected().isEmpty(), qPrintable(answers.unexpected().join(u'|')));
}
}

class RepairHistoryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void opensEmptyAndHandsBackNothing_data();
    void opensEmptyAndHandsBackNothing();
    void keywordSearch_data();
    void keywordSearch();
    void advancedQueryReplacesTheKeyword();
    void listsOnlyTheOperatorsOwnBills_data();
    void listsOnlyTheOperatorsOwnBills();
    void pagesThroughManyBills();
    void ticksAndTheBillsHandedBack_data();
    void ticksAndTheBillsHandedBack();
    void doubleClickShowsTheBill_data();
    void doubleClickShowsTheBill();
    void everyControlIsNamedAndFitsTheScreen();

private:
    void exec(const QString &sql, const QVariantList &bindings = {}) { ClientFixture::exec(*m_server, sql, bindings); }

    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
    int m_batch = 0; // bills of the remark 批量: two pages and five more
};

void RepairHistoryTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addAdministratorAndClerk(*m_server, 20, 21);
    // The clerk sees his own bills as salesman only.
    ClientFixture::grant(*m_server, 5, 21, { u"2400102"_s });
    exec(u"INSERT INTO aa_company (companyid, tablecode, name, customer) VALUES (81, 'KH81', '长沙电器', 1), "
         "(82, 'KH82', '株洲商行', 1)"_s);
    exec(u"INSERT INTO aa_brand (brandid, name, namecode, useflag) VALUES (83, '美的', 'MD', 0)"_s);
    exec(u"INSERT INTO aa_goodstype (goodstypeid, tablecode, name, levelcode, parentid, useflag) VALUES "
         "(84, 'LB84', '洗衣机', '84', -1, 0)"_s);
    const QString columns = u" (%1, billcode, billdate, billstate, customerid, linkman, phone, adr, brandid, "
                            "goodstypeid, goodsmodal, sn1, sn2, remark, salesmanid) VALUES "_s;
    exec(u"INSERT INTO rp_repair"_s + columns.arg(u"repairid"_s)
        + u"(101, 'WX-0001', '2026-01-05 08:00:00', 3, 81, '王五', '0731-8888', '人民路1号', 83, 84, 'XQB-70', "
          "'SNA1', NULL, NULL, 21), "
          "(102, 'WX-0002', '2026-01-06 08:00:00', 0, 82, 'O''Brien', '139-0000', '解放路2号', NULL, NULL, "
          "'KFR-26', NULL, 'SNB2', NULL, 20), "
          "(103, 'WX-0003', '2026-01-07 08:00:00', 1, 81, '赵六', '0731-7777', NULL, NULL, NULL, NULL, NULL, "
          "NULL, '外机异响', 21)"_s);
    exec(u"INSERT INTO is_install"_s + columns.arg(u"installid"_s)
        + u"(201, 'AZ-0001', '2026-01-05 08:00:00', 0, 82, 'D''Arcy', '0731-8888', '韶山路5号', 83, 84, 'XQB-80', "
          "NULL, NULL, NULL, 20), "
          "(202, 'AZ-0002', '2026-01-06 08:00:00', 3, 81, '钱七', '0731-6666', NULL, NULL, NULL, NULL, NULL, NULL, "
          "NULL, 21)"_s);
    m_batch = 2 * Session().PageSize + 5;
    exec(u"INSERT INTO rp_repair (repairid, billcode, billdate, billstate, remark, salesmanid) "
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
         "SELECT 1000 + i, 'PL' || i, '2026-02-01 08:00:00', 3, '批量', 20 FROM n"_s,
        { m_batch });
}

void RepairHistoryTest::init()
{
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(20, u"pw20"_s));
    QCOMPARE(Session().PageSize * 2 + 5, m_batch);
}

void RepairHistoryTest::opensEmptyAndHandsBackNothing_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("repairs") << 1;
    QTest::newRow("installations") << 0;
}

// The picker opens with no rows and nothing ticked; 确定 at once hands back nothing.
void RepairHistoryTest::opensEmptyAndHandsBackNothing()
{
    QFETCH(int, kind);
    auto form = picker(kind);
    QCOMPARE(form->windowTitle(), kind == 0 ? u"引用历史安装"_s : u"引用历史维修"_s);
    QCOMPARE(form->ListView1->count(), 0);
    QCOMPARE(form->CheckedCount(), 0);
    QCOMPARE(form->StatusBar1->panelText(4), u"已勾选：0"_s);
    QCOMPARE(historyPagingButtons(*form), (QList<bool> { false, false, false, false, false }));
    QVERIFY(ClientFixture::holdsFocus(form->Edit1));
    form->ToolButton1->click();
    QVERIFY(!form->Confirmed);
    QCOMPARE(form->chosenBillIds(), QList<int>());
}

void RepairHistoryTest::keywordSearch_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QStringList>("found"); // newest first

    QTest::newRow("customer name") << 1 << u"株洲"_s << QStringList { u"WX-0002"_s };
    QTest::newRow("customer code") << 1 << u"KH81"_s << QStringList { u"WX-0003"_s, u"WX-0001"_s };
    QTest::newRow("phone") << 1 << u"0731-8888"_s << QStringList { u"WX-0001"_s };
    QTest::newRow("part of a phone") << 1 << u"0731"_s << QStringList { u"WX-0003"_s, u"WX-0001"_s };
    QTest::newRow("bill code") << 1 << u"WX-0002"_s << QStringList { u"WX-0002"_s };
    QTest::newRow("brand spell code") << 1 << u"MD"_s << QStringList { u"WX-0001"_s };
    QTest::newRow("brand name") << 1 << u"美的"_s << QStringList { u"WX-0001"_s };
    QTest::newRow("category code") << 1 << u"LB84"_s << QStringList { u"WX-0001"_s };
    QTest::newRow("category name") << 1 << u"洗衣"_s << QStringList { u"WX-0001"_s };
    QTest::newRow("first serial number") << 1 << u"SNA"_s << QStringList { u"WX-0001"_s };
    QTest::newRow("model") << 1 << u"KFR-26"_s << QStringList { u"WX-0002"_s };
    QTest::newRow("second serial number") << 1 << u"SNB2"_s << QStringList { u"WX-0002"_s };
    QTest::newRow("remark") << 1 << u"异响"_s << QStringList { u"WX-0003"_s };
    QTest::newRow("quote in the keyword") << 1 << u"O'Brien"_s << QStringList { u"WX-0002"_s };
    QTest::newRow("quote that ends the text") << 1 << u"' or '1'='1"_s << QStringList();
    QTest::newRow("nothing found") << 1 << u"没有这张单"_s << QStringList();
    // % and _ are the characters typed, not wildcards: no bill holds them.
    QTest::newRow("percent sign") << 1 << u"%"_s << QStringList();
    QTest::newRow("percent sign inside") << 1 << u"WX%0002"_s << QStringList();
    QTest::newRow("underscore") << 1 << u"_"_s << QStringList();
    QTest::newRow("underscore for a character") << 1 << u"0731_8888"_s << QStringList();
    QTest::newRow("brand name with a percent sign") << 1 << u"美%"_s << QStringList();
    QTest::newRow("installations by phone") << 0 << u"0731-8888"_s << QStringList { u"AZ-0001"_s };
    QTest::newRow("installations, quote in the keyword") << 0 << u"D'Arcy"_s << QStringList { u"AZ-0001"_s };
    QTest::newRow("installations by customer") << 0 << u"长沙"_s << QStringList { u"AZ-0002"_s };
    QTest::newRow("installations by brand") << 0 << u"美的"_s << QStringList { u"AZ-0001"_s };
    QTest::newRow("installations by category code") << 0 << u"LB84"_s << QStringList { u"AZ-0001"_s };
    QTest::newRow("installations by model") << 0 << u"XQB-80"_s << QStringList { u"AZ-0001"_s };
}

// A keyword finds the bills of every state in which any searched field holds it, newest first; the focus stays in
// the keyword box with the caret at the end.
void RepairHistoryTest::keywordSearch()
{
    QFETCH(int, kind);
    QFETCH(QString, keyword);
    QFETCH(QStringList, found);
    auto form = picker(kind);
    search(*form, keyword);
    QCOMPARE(historyCodes(*form), found);
    QCOMPARE(form->StatusBar1->panelText(0), u"总记录：%1"_s.arg(found.size()));
    QCOMPARE(form->StatusBar1->panelText(3), u"当前行：%1"_s.arg(found.isEmpty() ? 0 : 1));
    QVERIFY(ClientFixture::holdsFocus(form->Edit1));
    QCOMPARE(form->Edit1->cursorPosition(), int(keyword.size()));
}

// The advanced query's text replaces the keyword's, a cancelled one changes nothing, and a keyword after it drops
// it again.
void RepairHistoryTest::advancedQueryReplacesTheKeyword()
{
    registerWorkOrderForms();
    auto form = picker(1);
    search(*form, u"批量"_s);
    QCOMPARE(form->ListView1->count(), Session().PageSize);
    advancedQuery(*form, u"WX-0002"_s);
    QCOMPARE(historyCodes(*form), QStringList { u"WX-0002"_s });
    advancedQuery(*form, QString());
    QCOMPARE(historyCodes(*form), QStringList { u"WX-0002"_s });
    search(*form, u"WX-0001"_s);
    QCOMPARE(historyCodes(*form), QStringList { u"WX-0001"_s });
}

void RepairHistoryTest::listsOnlyTheOperatorsOwnBills_data()
{
    QTest::addColumn<int>("staff");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("administrator") << 20 << 1 << QStringList { u"WX-0003"_s, u"WX-0002"_s, u"WX-0001"_s };
    QTest::newRow("own repairs as salesman") << 21 << 1 << QStringList { u"WX-0003"_s, u"WX-0001"_s };
    QTest::newRow("own installations as salesman") << 21 << 0 << QStringList { u"AZ-0002"_s };
}

// An operator who holds 2400102 and is no administrator finds only the bills he is the salesman of, by a keyword
// and by the advanced query alike.
void RepairHistoryTest::listsOnlyTheOperatorsOwnBills()
{
    QFETCH(int, staff);
    QFETCH(int, kind);
    QFETCH(QStringList, found);
    registerWorkOrderForms();
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(staff, u"pw%1"_s.arg(staff)));
    auto form = picker(kind);
    search(*form, kind == 0 ? u"AZ-"_s : u"WX-"_s);
    QCOMPARE(historyCodes(*form), found);
    advancedQuery(*form, kind == 0 ? u"AZ-"_s : u"WX-"_s);
    QCOMPARE(historyCodes(*form), found);
}

// Pages of the account set's page size: the buttons follow the page, 上一页 on the first page loads nothing, the
// row number counts over the pages, 反选 ticks the others, a new page clears every tick, and 全部 lists every bill
// with all page buttons off.
void RepairHistoryTest::pagesThroughManyBills()
{
    const int pageSize = Session().PageSize;
    auto form = picker(1);
    search(*form, u"WX-"_s);
    QCOMPARE(historyPagingButtons(*form), (QList<bool> { false, false, false, false, false }));
    search(*form, u"批量"_s);
    QCOMPARE(form->StatusBar1->panelText(0), u"总记录：%1"_s.arg(m_batch));
    QCOMPARE(form->StatusBar1->panelText(1), u"总页数：3"_s);
    QCOMPARE(historyPagingButtons(*form), (QList<bool> { false, false, true, true, true }));
    form->SpBtPrior->click();
    QCOMPARE(form->CurrentPage, 1);
    QCOMPARE(historyCodes(*form).value(0), u"PL%1"_s.arg(m_batch));
    for (const int row : { 0, 4, 9 })
        form->ListView1->setTicked(row, true);
    form->invertTicksAction->trigger();
    QCOMPARE(form->CheckedCount(), pageSize - 3);
    QCOMPARE(form->StatusBar1->panelText(4), u"已勾选：%1"_s.arg(pageSize - 3));
    QVERIFY(!form->ListView1->ticked(4));
    form->SpBtNext->click();
    QCOMPARE(form->CheckedCount(), 0);
    QCOMPARE(form->StatusBar1->panelText(2), u"当前页：2"_s);
    QCOMPARE(historyCodes(*form).value(0), u"PL%1"_s.arg(m_batch - pageSize));
    form->ListView1->setCurrentRow(3);
    QCOMPARE(form->StatusBar1->panelText(3), u"当前行：%1"_s.arg(pageSize + 4));
    form->SpBtLast->click();
    QCOMPARE(historyCodes(*form), (QStringList { u"PL5"_s, u"PL4"_s, u"PL3"_s, u"PL2"_s, u"PL1"_s }));
    QCOMPARE(historyPagingButtons(*form).mid(0, 4), (QList<bool> { true, true, false, false }));
    form->SpBtNext->click();
    QCOMPARE(form->CurrentPage, 3);
    form->SpBtAll->click();
    QCOMPARE(form->ListView1->count(), m_batch);
    QCOMPARE(historyPagingButtons(*form), (QList<bool> { false, false, false, false, false }));
    form->ListView1->setCurrentRow(pageSize + 1);
    QCOMPARE(form->StatusBar1->panelText(3), u"当前行：%1"_s.arg(pageSize + 2));
}

void RepairHistoryTest::ticksAndTheBillsHandedBack_data()
{
    QTest::addColumn<QList<int>>("ticked"); // rows of the first page
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QList<int>>("handed");
    QTest::newRow("nothing ticked: the selected bill") << QList<int>() << 1 << u"ToolButton1"_s << QList<int> { 102 };
    QTest::newRow("ticked bills, whichever is selected")
        << QList<int> { 0, 2 } << 1 << u"ToolButton1"_s << QList<int> { 103, 101 };
    QTest::newRow("退出 hands back nothing") << QList<int> { 0 } << 0 << u"ToolButton4"_s << QList<int>();
}

// Ticks are counted in 已勾选; 确定 hands back the ticked bills in list order, or the selected one when none is
// ticked.
void RepairHistoryTest::ticksAndTheBillsHandedBack()
{
    QFETCH(QList<int>, ticked);
    QFETCH(int, selected);
    QFETCH(QString, button);
    QFETCH(QList<int>, handed);
    auto form = picker(1);
    search(*form, u"WX-"_s);
    for (const int row : ticked)
        form->ListView1->setTicked(row, true);
    form->ListView1->setCurrentRow(selected);
    QCOMPARE(form->CheckedCount(), int(ticked.size()));
    QCOMPARE(form->StatusBar1->panelText(4), u"已勾选：%1"_s.arg(ticked.size()));
    form->findChild<QToolButton *>(button)->click();
    QVERIFY(!form->isVisible());
    QCOMPARE(form->chosenBillIds(), handed);
}

void RepairHistoryTest::doubleClickShowsTheBill_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("viewer");
    QTest::addColumn<int>("billId");
    QTest::newRow("a repair") << 1 << u"Form_RP_Detail1"_s << 101;
    QTest::newRow("an installation") << 0 << u"Form_IS_Detail1"_s << 201;
}

// A double click on a row shows that bill read-only.
void RepairHistoryTest::doubleClickShowsTheBill()
{
    QFETCH(int, kind);
    QFETCH(QString, viewer);
    QFETCH(int, billId);
    registerRepairForms();
    registerInstallForms();
    auto form = picker(kind);
    search(*form, u"0731-8888"_s);
    QCOMPARE(form->ListView1->count(), 1);
    int shown = 0;
    ModalAnswers answers;
    answers.add([&shown, viewer](QWidget *window) {
        auto *bill = qobject_cast<BillViewer *>(window);
        QVERIFY2(bill, window->metaObject()->className());
        QCOMPARE(bill->objectName(), viewer);
        shown = bill->BillId;
        bill->reject();
    });
    Q_EMIT form->ListView1->doubleClicked(form->ListView1->model()->index(0, 1));
    QVERIFY(answers.allAnswered());
    QCOMPARE(shown, billId);
}

// Every control carries an accessible name and both pickers fit a screen of 1366 x 768; VELTRA_SCREENSHOT names a
// file to keep pictures of them in.
void RepairHistoryTest::everyControlIsNamedAndFitsTheScreen()
{
    for (const int kind : { 1, 0 }) {
        auto form = picker(kind);
        search(*form, kind == 0 ? u"AZ-"_s : u"WX-"_s);
        QCOMPARE(ClientFixture::unnamedControls(form.get()), QStringList());
        const QSize size = form->frameGeometry().size();
        QVERIFY2(
            size.width() <= 1366 && size.height() <= 768, qPrintable(u"%1x%2"_s.arg(size.width()).arg(size.height())));
        const QString target = qEnvironmentVariable("VELTRA_SCREENSHOT");
        if (target.isEmpty())
            continue;
        QTest::qWait(300);
        QVERIFY(form->screen()->grabWindow(0).save(QString(target).replace(u".png"_s, u"-history%1.png"_s.arg(kind))));
    }
}

VELTRA_TEST_CLASS(RepairHistoryTest)
#include "tst_repairhistory.moc"
