// What the bill entry template gives the entry forms of sales and purchases against a real server: the buttons of
// the line cells (a store, the price history, the sales line's salesman) and what they write into the line, the real
// price history of the bill's kind, the barcode frame, the manufacturer list that finds nothing, and the controls'
// names and the windows' sizes.

#include "ClientFixture.h"
#include "ModalAnswers.h"
#include "TestRegistry.h"
#include "core/Aa_barcode_input.h"
#include "core/Aa_two_select1.h"
#include "core/ClientSession.h"
#include "core/LookupHost.h"
#include "core/Picking.h"
#include "core/StaffPicking.h"
#include "kit/CellButtons.h"
#include "kit/DataSetModel.h"
#include "kit/ListView.h"
#include "purchase/Pp_order.h"
#include "purchase/Pp_purchase.h"
#include "sales/Ss_order1.h"
#include "sales/Ss_sale1.h"
#include "stores/Aa_price_select2.h"
#include "stores/StoreForms.h"
#include "templates/WorkOrderLookup.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

// Its own namespace: the suite builds its test files together.
namespace BillEntryLines {

namespace {
constexpr int administrator = 60;
constexpr int clerk = 61;
constexpr int customer = 8901;
constexpr int maker = 8902;
constexpr int mainStore = 8901;
constexpr int sideStore = 8902;
constexpr int washer = 8901;
constexpr int lockedGroup = 8901;

// The price history's last call, as the stand-in picker saw it.
PickerOptions historyAsked;

std::optional<PickedRows> standInStore(QWidget *, const PickerOptions &)
{
    return PickedRows { { { u"storeid"_s, sideStore }, { u"name"_s, u"二号仓"_s } } };
}

std::optional<PickedRows> standInHistory(QWidget *, const PickerOptions &options)
{
    historyAsked = options;
    return PickedRows { { { u"price"_s, QVariant::fromValue(Money::fromInt(88)) } } };
}

std::optional<QList<PickedStaff>> standInStaff(QWidget *, int)
{
    return QList<PickedStaff> { { clerk, u"Y61"_s, u"李四"_s } };
}

// Two washers of 100 as the goods picker hands them back.
PickedRows twoWashers()
{
    return { { { u"goodsid"_s, washer }, { u"storeid"_s, mainStore }, { u"store"_s, u"总仓"_s },
        { u"tablecode"_s, u"G8901"_s }, { u"name"_s, u"洗衣机"_s },
        { u"qty"_s, QVariant::fromValue(Money::fromInt(2)) },
        { u"price"_s, QVariant::fromValue(Money::fromInt(100)) } } };
}

// A line's value as the grid holds it: amounts as numbers, the rest as text.
QString lineValue(const ListView *grid, const QString &field)
{
    const QVariant value = grid->rows()->value(0, field);
    return value.userType() == qMetaTypeId<Money>() ? amountOf(value).toString() : value.toString();
}

// Presses the button of the first line's cell as the operator does: the cell current, then Ctrl+Enter, a click on
// the button, or a double click on the cell (as the grid reports it).
void pressCellButton(ListView *grid, const QString &field, const QString &how = u"Ctrl+Enter"_s)
{
    const QModelIndex cell = grid->model()->index(0, int(grid->rows()->columns().indexOf(field)));
    grid->setCurrentIndex(cell);
    if (how == u"click")
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellButtons::area(grid->visualRect(cell)).center());
    else if (how == u"double click")
        Q_EMIT grid->cellDoubleClicked(0, cell.column());
    else
        QTest::keyClick(grid, Qt::Key_Return, Qt::ControlModifier);
}
} // namespace

class BillEntryLinesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void lineButtonsFillTheLine_data();
    void lineButtonsFillTheLine();
    void buttonsLeaveABillThatIsOnlyShown();
    void priceHistoryOffersTheLastPricesOfTheBillsKind_data();
    void priceHistoryOffersTheLastPricesOfTheBillsKind();
    void barcodeFrame_data();
    void barcodeFrame();
    void manufacturerListThatFindsNothingClosesSilently_data();
    void manufacturerListThatFindsNothingClosesSilently();
    void everyControlIsNamedAndFits();

private:
    // A new entry form of `caption` with its partner and salesman chosen and a line of two washers at 100.
    std::unique_ptr<BillEntryForm> withLine(const QString &caption);

    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

void BillEntryLinesTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addAdministratorAndClerk(*m_server, administrator, clerk);
    const auto exec = [this](const QString &sql, const QVariantList &bindings = {}) {
        ClientFixture::exec(*m_server, sql, bindings);
    };
    exec(u"INSERT INTO aa_company (companyid, tablecode, name, customer) VALUES (?, 'KH8901', '王先生', 1)"_s,
        { customer });
    exec(u"INSERT INTO aa_company (companyid, tablecode, name, provider) VALUES (?, 'CS8902', '美的厂', 1)"_s,
        { maker });
    exec(u"INSERT INTO aa_store (storeid, name, typeflag1, typeflag2) VALUES (?, '总仓', 0, 0), (?, '二号仓', 0, 0)"_s,
        { mainStore, sideStore });
    exec(u"INSERT INTO aa_goods (goodsid, tablecode, name, sprice, pprice) VALUES (?, 'G8901', '洗衣机', ?, ?)"_s,
        { washer, QVariant::fromValue(Money::fromInt(100)), QVariant::fromValue(Money::fromInt(100)) });
}

void BillEntryLinesTest::init()
{
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(administrator, u"pw60"_s));
    historyAsked = {};
}

void BillEntryLinesTest::cleanup()
{
    for (PickerKind kind : { PickerKind::Store, PickerKind::PriceHistory })
        setPicker(kind, nullptr);
    setStaffPicker(nullptr);
    Session().ShowBarcode = false;
}

std::unique_ptr<BillEntryForm> BillEntryLinesTest::withLine(const QString &caption)
{
    if (caption == u"销售开单" || caption == u"销售订单") {
        std::unique_ptr<SalesEntryForm> form;
        if (caption == u"销售开单")
            form = ClientFixture::shownForm<TForm_SS_Sale1>();
        else
            form = ClientFixture::shownForm<TForm_SS_Order>();
        form->Lookups->set(HeadLookup::Customer, customer, u"王先生"_s);
        form->Lookups->set(HeadLookup::Salesman, administrator, u"张三"_s);
        if (auto *sale = qobject_cast<TForm_SS_Sale1 *>(form.get()))
            sale->AddGoods(twoWashers());
        else
            static_cast<TForm_SS_Order *>(form.get())->AddGoods(twoWashers());
        return form;
    }
    std::unique_ptr<PurchaseEntryForm> form;
    if (caption == u"采购订单")
        form = ClientFixture::shownForm<TForm_PP_Order>();
    else
        form = ClientFixture::shownForm<TForm_PP_Purchase>();
    form->Lookups->set(HeadLookup::Provider, maker, u"美的厂"_s);
    form->AddGoods(twoWashers());
    return form;
}

void BillEntryLinesTest::lineButtonsFillTheLine_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("press");
    QTest::addColumn<bool>("pricesLocked");
    QTest::addColumn<QVariantMap>("line");
    // The price history's bill kind and partner; -1: it is not asked.
    QTest::addColumn<int>("historyKind");
    QTest::addColumn<int>("historyPartner");
    const QVariantMap repriced { { u"oldprice"_s, u"88"_s }, { u"newprice"_s, u"88"_s }, { u"amt"_s, u"176"_s } };
    const QVariantMap otherStore { { u"storeid"_s, u"8902"_s }, { u"by_goodsstore"_s, u"二号仓"_s },
        { u"oldprice"_s, u"100"_s }, { u"amt"_s, u"200"_s } };
    const QVariantMap unchanged { { u"oldprice"_s, u"100"_s }, { u"newprice"_s, u"100"_s }, { u"amt"_s, u"200"_s } };
    const QString keys = u"Ctrl+Enter"_s;
    QTest::newRow("销售开单 仓库, clicked")
        << u"销售开单"_s << u"by_goodsstore"_s << u"click"_s << false << otherStore << -1 << 0;
    QTest::newRow("销售开单 原始单价") << u"销售开单"_s << u"oldprice"_s << keys << false << repriced << 3 << customer;
    QTest::newRow("销售开单 业务员") << u"销售开单"_s << u"by_salesman"_s << keys << false
                                     << QVariantMap { { u"salesmanid"_s, u"61"_s }, { u"by_salesman"_s, u"李四"_s },
                                            { u"amt"_s, u"200"_s } }
                                     << -1 << 0;
    QTest::newRow("销售开单 原始单价 of an operator who may not type prices")
        << u"销售开单"_s << u"oldprice"_s << keys << true << unchanged << 3 << customer;
    QTest::newRow("销售订单 原始单价") << u"销售订单"_s << u"oldprice"_s << keys << false << repriced << 2 << customer;
    QTest::newRow("采购订单 原始单价") << u"采购订单"_s << u"oldprice"_s << keys << false << repriced << 0 << maker;
    QTest::newRow("采购开单 原始单价") << u"采购开单"_s << u"oldprice"_s << keys << false << repriced << 1 << maker;
    QTest::newRow("采购开单 原始单价, double-clicked: typed, no history")
        << u"采购开单"_s << u"oldprice"_s << u"double click"_s << false << unchanged << -1 << 0;
    QTest::newRow("采购开单 仓库, double-clicked")
        << u"采购开单"_s << u"by_goodsstore"_s << u"double click"_s << false << otherStore << -1 << 0;
}

// The button of a cell opens its picker and the line takes what was picked, posted: a new 原始单价 gives 业务单价
// and 金额, the totals follow. The price history is asked for the bill's kind, its partner and the line's goods.
void BillEntryLinesTest::lineButtonsFillTheLine()
{
    QFETCH(QString, form);
    QFETCH(QString, field);
    QFETCH(QString, press);
    QFETCH(bool, pricesLocked);
    QFETCH(QVariantMap, line);
    QFETCH(int, historyKind);
    QFETCH(int, historyPartner);
    if (pricesLocked) {
        ClientFixture::grant(*m_server, lockedGroup, clerk, { u"2402002"_s, u"0300302"_s });
        m_client.reset(m_server.get());
        QVERIFY(ClientFixture::connectAndLogIn(clerk, u"pw61"_s));
    }
    setPicker(PickerKind::Store, &standInStore);
    setPicker(PickerKind::PriceHistory, &standInHistory);
    setStaffPicker(&standInStaff);
    historyAsked.mode = -1;
    const std::unique_ptr<BillEntryForm> entry = withLine(form);
    ListView *grid = entry->grid(0);
    pressCellButton(grid, field, press);
    for (auto it = line.cbegin(); it != line.cend(); ++it)
        QCOMPARE(lineValue(grid, it.key()), it.value().toString());
    QCOMPARE(historyAsked.mode, historyKind);
    QCOMPARE(historyAsked.partnerId, historyPartner);
    if (historyKind >= 0)
        QCOMPARE(historyAsked.goodsId, washer);
    const QString amount = u"总金额："_s + line.value(u"amt"_s).toString();
    const QList<QLabel *> labels = entry->findChildren<QLabel *>();
    QVERIFY(std::any_of(labels.cbegin(), labels.cend(), [&amount](const QLabel *label) {
        return label->text().startsWith(amount) || label->text().contains(amount + u' ');
    }));
}

// A bill shown in view mode keeps its lines: its buttons open nothing.
void BillEntryLinesTest::buttonsLeaveABillThatIsOnlyShown()
{
    const std::unique_ptr<BillEntryForm> entry = withLine(u"采购开单"_s);
    auto *receipt = static_cast<TForm_PP_Purchase *>(entry.get());
    receipt->DBGridEh2->rows()->setLoggedValues(0, { { u"storeid"_s, mainStore } });
    ModalAnswers answers;
    answers.answerMessage();
    QVERIFY(receipt->SaveBill(0));
    const int bill = receipt->BillId;
    QVERIFY(bill > 0);

    setPicker(PickerKind::Store, &standInStore);
    setPicker(PickerKind::PriceHistory, &standInHistory);
    historyAsked.mode = -1;
    TForm_PP_Purchase_Edit1 shown;
    shown.BillId = bill;
    shown.ViewOnly = 1;
    shown.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shown));
    for (const QString &field : { u"oldprice"_s, u"by_goodsstore"_s })
        pressCellButton(shown.DBGridEh2, field);
    QCOMPARE(historyAsked.mode, -1);
    QCOMPARE(lineValue(shown.DBGridEh2, u"storeid"_s), QString::number(mainStore));
    QCOMPARE(lineValue(shown.DBGridEh2, u"oldprice"_s), u"100"_s);
    ClientFixture::exec(*m_server, u"DELETE FROM pp_purchasedetail WHERE purchaseid = ?"_s, { bill });
    ClientFixture::exec(*m_server, u"DELETE FROM pp_purchase WHERE purchaseid = ?"_s, { bill });
}

void BillEntryLinesTest::priceHistoryOffersTheLastPricesOfTheBillsKind_data()
{
    QTest::addColumn<QString>("form");
    // The bill and line tables of the kind, their keys.
    QTest::addColumn<QStringList>("tables");
    QTest::addColumn<QString>("partnerField");
    QTest::newRow("采购开单: the last receipt lines")
        << u"采购开单"_s
        << QStringList { u"pp_purchase"_s, u"purchaseid"_s, u"pp_purchasedetail"_s, u"purchasedetailid"_s }
        << u"providerid"_s;
    QTest::newRow("销售开单: the last sales lines")
        << u"销售开单"_s << QStringList { u"ss_sale"_s, u"saleid"_s, u"ss_saledetail"_s, u"saledetailid"_s }
        << u"customerid"_s;
}

// The real 价格查询 of the line's goods: its second page lists the last lines of the bill's kind; the one taken gives
// the line its 原始单价.
void BillEntryLinesTest::priceHistoryOffersTheLastPricesOfTheBillsKind()
{
    QFETCH(QString, form);
    QFETCH(QStringList, tables);
    QFETCH(QString, partnerField);
    constexpr int lastBill = 8931;
    const QVariant price = QVariant::fromValue(Money::fromInt(77));
    ClientFixture::exec(*m_server,
        u"INSERT INTO %1 (%2, billcode, billdate, billstate, billtype, %3) VALUES (?, 'B8931', '2026-12-01', 1, 0, ?)"_s
            .arg(tables.at(0), tables.at(1), partnerField),
        { lastBill, partnerField == u"providerid" ? maker : customer });
    ClientFixture::exec(*m_server,
        u"INSERT INTO %1 (%2, %3, goodsid, storeid, qty, oldprice, disc, newprice) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s
            .arg(tables.at(2), tables.at(3), tables.at(1)),
        { lastBill, lastBill, washer, mainStore, QVariant::fromValue(Money::fromInt(1)), price,
            QVariant::fromValue(Money::fromInt(1)), price });
    installStorePickers();
    const std::unique_ptr<BillEntryForm> entry = withLine(form);
    ListView *grid = entry->grid(0);
    QStringList listed;
    ModalAnswers answers;
    answers.add([&listed](QWidget *window) {
        auto *history = qobject_cast<TForm_AA_Price_Select2 *>(window);
        QVERIFY(history);
        history->PageControl1->setCurrentIndex(1);
        for (int row = 0; row < history->ListView2->count(); ++row)
            listed << amountOf(history->ListView2->rows()->value(row, u"oldprice"_s)).toString();
        history->ListView2->setCurrentRow(0);
        history->ToolButton1->click();
    });
    pressCellButton(grid, u"oldprice"_s);
    QTRY_VERIFY(answers.allAnswered());
    ClientFixture::exec(*m_server, u"DELETE FROM %1 WHERE %2 = ?"_s.arg(tables.at(2), tables.at(1)), { lastBill });
    ClientFixture::exec(*m_server, u"DELETE FROM %1 WHERE %2 = ?"_s.arg(tables.at(0), tables.at(1)), { lastBill });
    QCOMPARE(listed.size(), 1);
    QCOMPARE(listed.constFirst(), u"77"_s);
    QCOMPARE(lineValue(grid, u"oldprice"_s), u"77"_s);
    QCOMPARE(lineValue(grid, u"newprice"_s), u"77"_s);
    QCOMPARE(lineValue(grid, u"amt"_s), u"154"_s);
}

void BillEntryLinesTest::barcodeFrame_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<bool>("showBarcode");
    // What leaving the quantity box with "abc" leaves there.
    QTest::addColumn<QString>("leftQuantity");
    QTest::newRow("销售开单, shown by the account set") << u"销售开单"_s << true << u"abc"_s;
    QTest::newRow("销售开单, hidden") << u"销售开单"_s << false << u"abc"_s;
    QTest::newRow("采购开单, shown by the account set") << u"采购开单"_s << true << u"1"_s;
    QTest::newRow("采购开单, hidden") << u"采购开单"_s << false << u"1"_s;
}

// A new bill shows the frame as the account set says, with quantity 1 and no barcode, just above where 条码扫描
// stands; 条码扫描 hides a shown frame and shows a hidden one with the focus in the barcode. Enter in the quantity
// goes to the barcode, and a barcode adds no line.
void BillEntryLinesTest::barcodeFrame()
{
    QFETCH(QString, form);
    QFETCH(bool, showBarcode);
    QFETCH(QString, leftQuantity);
    Session().ShowBarcode = showBarcode;
    const std::unique_ptr<BillEntryForm> entry = withLine(form);
    TForm_AA_Barcode_Input *frame = entry->BarcodeFrame;
    QVERIFY(frame);
    QCOMPARE(frame->isVisible(), showBarcode);
    QCOMPARE(frame->Edit_Qty->text(), u"1"_s);
    QCOMPARE(frame->Edit_Barcode->text(), QString());
    QVERIFY(!entry->SpdBarcode->isVisible());

    if (!showBarcode) {
        entry->SpdBarcode->click();
        QVERIFY(frame->isVisible());
        QTRY_VERIFY(ClientFixture::holdsFocus(frame->Edit_Barcode));
    }
    const QPoint button = entry->SpdBarcode->mapTo(entry.get(), QPoint(0, 0));
    QCOMPARE(frame->geometry().bottom() + 1, button.y());
    QCOMPARE(frame->x(), button.x());

    frame->Edit_Qty->setFocus();
    frame->Edit_Qty->setText(u"abc"_s);
    QTest::keyClick(frame->Edit_Qty, Qt::Key_Return);
    QTRY_VERIFY(ClientFixture::holdsFocus(frame->Edit_Barcode));
    QCOMPARE(frame->Edit_Qty->text(), leftQuantity);
    frame->Edit_Barcode->setText(u"6901234567892"_s);
    QTest::keyClick(frame->Edit_Barcode, Qt::Key_Return);
    QCOMPARE(entry->grid(0)->rows()->rowCount(), 1);

    entry->SpdBarcode->click();
    QVERIFY(!frame->isVisible());
    entry->NewBill();
    QCOMPARE(frame->isVisible(), showBarcode);
    QCOMPARE(frame->Edit_Barcode->text(), QString());
}

void BillEntryLinesTest::manufacturerListThatFindsNothingClosesSilently_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("next");
    QTest::newRow("采购订单") << u"采购订单"_s << u"MaskEdit1"_s;
    QTest::newRow("采购开单") << u"采购开单"_s << u"BoxInvoice"_s;
}

// Enter on a manufacturer list that found nothing closes it without a message and goes on; leaving the box with the
// name that names nobody then offers to add him.
void BillEntryLinesTest::manufacturerListThatFindsNothingClosesSilently()
{
    QFETCH(QString, form);
    QFETCH(QString, next);
    const std::unique_ptr<BillEntryForm> entry = form == u"采购订单"
        ? std::unique_ptr<BillEntryForm>(ClientFixture::shownForm<TForm_PP_Order>())
        : std::unique_ptr<BillEntryForm>(ClientFixture::shownForm<TForm_PP_Purchase>());
    auto *purchase = static_cast<PurchaseEntryForm *>(entry.get());
    purchase->BoxProvider->setFocus();
    ClientFixture::typeText(purchase->BoxProvider, u"无此厂商"_s);
    QTRY_VERIFY(purchase->Lookups->twoColumns()->isVisible());
    ModalAnswers answers;
    answers.answerMessage(QMessageBox::No);
    QTest::keyClick(purchase->BoxProvider, Qt::Key_Return);
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.messages(), QStringList { u"该厂商资料不存在，是否新增？"_s });
    QVERIFY(!purchase->Lookups->twoColumns()->isVisible());
    QTRY_VERIFY(ClientFixture::holdsFocus(entry->findChild<QWidget *>(next)));
    QCOMPARE(purchase->BoxProvider->currentText(), QString());
}

void BillEntryLinesTest::everyControlIsNamedAndFits()
{
    Session().ShowBarcode = true;
    TForm_SS_Sale1 sale;
    TForm_SS_Order order;
    TForm_PP_Order purchaseOrder;
    TForm_PP_Purchase receipt;
    for (QWidget *window : std::initializer_list<QWidget *> { &sale, &order, &purchaseOrder, &receipt }) {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(ClientFixture::unnamedControls(window), QStringList());
        const QSize size = window->frameGeometry().size();
        QVERIFY2(size.width() <= 1366 && size.height() <= 768, qPrintable(window->objectName()));
    }
}

VELTRA_TEST_CLASS(BillEntryLinesTest)

} // namespace BillEntryLines

#include "tst_billentrylines.moc"
