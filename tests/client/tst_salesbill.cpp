// 销售开单 and its editor against a real server: a bill of goods lines and promotion items saved or saved and audited
// in one request with the server's totals, the print after it, the head's customer, department and salesman rules,
// the prices of a line, the whole-bill discount, the price sets, the minimum discount, the checks before anything is
// sent and what the head sends; the editor's saved changes, its view mode and a bill it cannot read.

#include "ClientFixture.h"
#include "ModalAnswers.h"
#include "TestRegistry.h"
#include "commission/Aa_discaccredit.h"
#include "commission/CommissionForms.h"
#include "core/ClientSession.h"
#include "core/LookupHost.h"
#include "kit/DataSetModel.h"
#include "kit/DateBox.h"
#include "kit/ListView.h"
#include "sales/SalesForms.h"
#include "sales/Ss_sale1.h"
#include "shell/Main.h"
#include "templates/WorkOrderLookup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
struct SalePrint
{
    int billId = 0;
    int code = 0;
};

constexpr int saleAdministrator = 30;
constexpr int saleClerk = 31;
constexpr int saleCustomer = 8101;
constexpr int salePlainCustomer = 8102; // no saleDepartment, no salesman
constexpr int saleStore = 8101;
constexpr int salePromotion = 8101;
constexpr int saleWasher = 8101; // 参考售价 100, 批发价1 80
constexpr int saleFridge = 8102; // no 批发价1
constexpr int saleDepartment = 8101;
constexpr int saleChargeType = 8101;

// Picked goods as the goods picker hands them back.
PickedRows pickedGoods(const QList<std::tuple<int, QString, bool>> &goods)
{
    PickedRows rows;
    for (const auto &[id, qty, gift] : goods) {
        rows << QVariantMap { { u"goodsid"_s, id }, { u"storeid"_s, saleStore }, { u"store"_s, u"门店仓"_s },
            { u"tablecode"_s, u"G%1"_s.arg(id) }, { u"name"_s, id == saleWasher ? u"洗衣机"_s : u"冰箱"_s },
            { u"qty"_s, QVariant::fromValue(*Money::parse(qty)) },
            { u"price"_s, QVariant::fromValue(Money::fromInt(id == saleWasher ? 100 : 50)) },
            { u"qift"_s, gift ? 1 : 0 } };
    }
    return rows;
}

QString lineAmount(const DataSetModel *rows, int row, const QString &field)
{
    return amountOf(rows->value(row, field)).toString();
}

int saleColumn(const ListView *grid, const QString &field)
{
    return int(grid->rows()->columns().indexOf(field));
}
} // namespace

class SalesBillTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void savesGoodsAndPromotionsWithTheServersTotals_data();
    void savesGoodsAndPromotionsWithTheServersTotals();
    void customerBringsDepartmentAndSalesman();
    void temporaryCustomerAndBillTypeChange();
    void linePrices_data();
    void linePrices();
    void wholeBillDiscountRewritesTheLines();
    void priceSetsRepriceTheLines();
    void latestPurchasePriceRepricesBoughtGoodsOnly();
    void minimumDiscountHoldsUntilAuthorised();
    void discountAuthorisationTakesTheFirstLimit();
    void checksComeInOrderWithTheirFocus_data();
    void checksComeInOrderWithTheirFocus();
    void headSendsNumbersAsTheyRead_data();
    void headSendsNumbersAsTheyRead();
    void editorSavesChangesAndShowsBills();
    void editorOfABillThatCannotBeRead();
    void menuOpensTheFormsAndEscapeClosesIt();
    void deletingAllLinesTakesTheGoodsLines();
    void closingWithInputAsks_data();
    void closingWithInputAsks();

private:
    std::unique_ptr<TForm_SS_Sale1> entry(QList<SalePrint> *printed = nullptr);
    // A form with a customer, a salesman and the given goods lines.
    std::unique_ptr<TForm_SS_Sale1> withLines(const QList<std::tuple<int, QString, bool>> &goods);
    DataSet stored(const QString &sql, const QVariantList &bindings = {})
    {
        return ClientFixture::stored(*m_server, sql, bindings);
    }

    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

void SalesBillTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addAdministratorAndClerk(*m_server, saleAdministrator, saleClerk);
    const auto exec = [this](const QString &sql, const QVariantList &bindings = {}) {
        ClientFixture::exec(*m_server, sql, bindings);
    };
    exec(u"INSERT INTO aa_department (departmentid, name, useflag) VALUES (?, '零售部', 0)"_s, { saleDepartment });
    exec(u"UPDATE aa_staff SET departmentid = ?, salesman = 1 WHERE staffid = ?"_s,
        { saleDepartment, saleAdministrator });
    // The customer's department is its salesman's.
    exec(u"INSERT INTO aa_company (companyid, tablecode, name, linkman, phone, adr, customer, salesmanid) "
         "VALUES (?, 'KH8101', '王先生', '王先生', '13900001111', '长沙路1号', 1, ?)"_s,
        { saleCustomer, saleAdministrator });
    exec(u"INSERT INTO aa_company (companyid, tablecode, name, customer) VALUES (?, 'KH8102', '李女士', 1)"_s,
        { salePlainCustomer });
    exec(u"INSERT INTO aa_store (storeid, name, typeflag1, typeflag2) VALUES (?, '门店仓', 0, 0)"_s, { saleStore });
    exec(u"INSERT INTO aa_disc (discid, name) VALUES (?, '以旧换新抵扣')"_s, { salePromotion });
    exec(u"INSERT INTO aa_chargetype (chargetypeid, name) VALUES (?, '现金')"_s, { saleChargeType });
    exec(u"INSERT INTO aa_goods (goodsid, tablecode, name, sprice, lprice1) VALUES (?, 'G8101', '洗衣机', ?, ?)"_s,
        { saleWasher, QVariant::fromValue(Money::fromInt(100)), QVariant::fromValue(Money::fromInt(80)) });
    exec(u"INSERT INTO aa_goods (goodsid, tablecode, name, sprice) VALUES (?, 'G8102', '冰箱', ?)"_s,
        { saleFridge, QVariant::fromValue(Money::fromInt(50)) });
}

void SalesBillTest::init()
{
    for (const QString &table : { u"ss_discdetail"_s, u"ss_saledetail"_s, u"ss_sale"_s })
        ClientFixture::exec(*m_server, u"DELETE FROM "_s + table);
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(saleAdministrator, u"pw30"_s));
}

std::unique_ptr<TForm_SS_Sale1> SalesBillTest::entry(QList<SalePrint> *printed)
{
    return ClientFixture::shownForm<TForm_SS_Sale1>(printed);
}

std::unique_ptr<TForm_SS_Sale1> SalesBillTest::withLines(const QList<std::tuple<int, QString, bool>> &goods)
{
    auto form = entry();
    form->Lookups->set(HeadLookup::Customer, saleCustomer, u"王先生"_s);
    form->Lookups->set(HeadLookup::Salesman, saleAdministrator, u"张三"_s);
    form->AddGoods(pickedGoods(goods));
    return form;
}

void SalesBillTest::savesGoodsAndPromotionsWithTheServersTotals_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("billType");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("printCode");
    QTest::newRow("保存新增 of an issue") << u"BitBtn1"_s << 0 << u"保存成功！"_s << 0 << 201;
    QTest::newRow("审核 of a return") << u"BitBtn2"_s << 1 << u"审核成功！"_s << 1 << 202;
}

// Two goods lines, one a gift, and a promotion of 150: one bill of the sales numbering, pending or audited, its lines
// in both tables, the totals the server made of them, the print of its kind, and a new bill begun.
void SalesBillTest::savesGoodsAndPromotionsWithTheServersTotals()
{
    QFETCH(QString, button);
    QFETCH(int, billType);
    QFETCH(QString, message);
    QFETCH(int, state);
    QFETCH(int, printCode);
    QList<SalePrint> printed;
    auto form = entry(&printed);
    form->BoxBillType->setCurrentIndex(billType);
    form->Lookups->set(HeadLookup::Customer, saleCustomer, u"王先生"_s);
    form->Lookups->set(HeadLookup::Salesman, saleAdministrator, u"张三"_s);
    form->AddGoods(pickedGoods({ { saleWasher, u"10"_s, false }, { saleFridge, u"1"_s, true } }));
    form->AddPromotions({ { { u"discid"_s, salePromotion }, { u"name"_s, u"以旧换新抵扣"_s } } });
    ClientFixture::enterCell(*form->DBGridEh6, 0, 1, u"150"_s);
    form->Edit7->setText(u"王'先生"_s);
    form->CheckBox1->setChecked(true);
    QCOMPARE(form->PayableAmount.toString(), u"850"_s);

    ModalAnswers answers;
    answers.answerMessage();
    form->findChild<QPushButton *>(button)->click();
    QCOMPARE(answers.messages(), QStringList { message });

    const DataSet bills = stored(u"SELECT saleid, billcode, billstate, billtype, linkman, totalqty, totalamt, "
                                 "discamt, factamt, customerid, disc FROM ss_sale"_s);
    QCOMPARE(bills.rowCount(), 1);
    const int id = bills.value(0, u"saleid"_s).toInt();
    QVERIFY(bills.value(0, u"billcode"_s).toString().startsWith(u"XS"_s));
    QCOMPARE(bills.value(0, u"billstate"_s).toInt(), state);
    QCOMPARE(bills.value(0, u"billtype"_s).toInt(), billType);
    QCOMPARE(bills.value(0, u"linkman"_s).toString(), u"王'先生"_s);
    QCOMPARE(bills.value(0, u"customerid"_s).toInt(), saleCustomer);
    QCOMPARE(amountOf(bills.value(0, u"totalqty"_s)).toString(), u"11"_s);
    QCOMPARE(amountOf(bills.value(0, u"totalamt"_s)).toString(), u"1000"_s);
    QCOMPARE(amountOf(bills.value(0, u"discamt"_s)).toString(), u"150"_s);
    QCOMPARE(amountOf(bills.value(0, u"factamt"_s)).toString(), u"850"_s);
    // 整单折扣 left at "1" is not sent: the bill keeps no whole-bill discount, 1.
    QCOMPARE(amountOf(bills.value(0, u"disc"_s)).toString(), u"1"_s);
    QCOMPARE(
        stored(u"SELECT count(*) FROM ss_saledetail WHERE saleid = ? AND qift = 1"_s, { id }).value(0, 0).toInt(), 1);
    QCOMPARE(stored(u"SELECT count(*) FROM ss_saledetail WHERE saleid = ?"_s, { id }).value(0, 0).toInt(), 2);
    QCOMPARE(stored(u"SELECT discid FROM ss_discdetail WHERE saleid = ?"_s, { id }).value(0, 0).toInt(), salePromotion);
    QCOMPARE(printed.size(), 1);
    QCOMPARE(printed.at(0).billId, id);
    QCOMPARE(printed.at(0).code, printCode);
    QCOMPARE(form->DBGridEh2->rows()->rowCount(), 0);
    QCOMPARE(form->DBGridEh6->rows()->rowCount(), 0);
    QCOMPARE(form->BillId, 0);
}

// A customer taken from the lookup brings its department and salesman, a customer without them empties both; the
// customer picker's customer leaves them where it has none; the salesmen offered keep to the department.
void SalesBillTest::customerBringsDepartmentAndSalesman()
{
    auto form = entry();
    form->Lookups->set(HeadLookup::Department, saleDepartment, u"零售部"_s);
    form->Lookups->set(HeadLookup::Salesman, saleAdministrator, u"张三"_s);
    ClientFixture::typeText(form->BoxCustomer, u"李女士"_s);
    QTest::keyClick(form->BoxCustomer, Qt::Key_Return);
    QCOMPARE(form->CustomerId(), salePlainCustomer);
    QCOMPARE(form->DepartmentId(), 0);
    QCOMPARE(form->SalesmanId(), 0);
    QCOMPARE(form->BoxSalesman->currentText(), QString());

    form->SetTemporaryCustomer(true);
    ClientFixture::typeText(form->BoxCustomer, u"KH8101"_s);
    QTest::keyClick(form->BoxCustomer, Qt::Key_Return);
    QCOMPARE(form->CustomerId(), saleCustomer);
    QCOMPARE(form->DepartmentId(), saleDepartment);
    QCOMPARE(form->SalesmanId(), saleAdministrator);
    QCOMPARE(form->Edit8->text(), u"13900001111"_s);
}

// 临时客户 is customer 1 with no contact; another bill type empties both grids.
void SalesBillTest::temporaryCustomerAndBillTypeChange()
{
    auto form = withLines({ { saleWasher, u"1"_s, false } });
    form->AddPromotions({ { { u"discid"_s, salePromotion }, { u"name"_s, u"以旧换新抵扣"_s } } });
    form->Edit7->setText(u"王先生"_s);
    form->RadioButton2->click();
    QCOMPARE(form->CustomerId(), 1);
    QCOMPARE(form->BoxCustomer->currentText(), u"临时客户"_s);
    QVERIFY(!form->BoxCustomer->isEnabled());
    QCOMPARE(form->Edit7->text(), QString());
    QCOMPARE(form->Edit6->text(), u"0"_s);

    form->BoxBillType->setCurrentIndex(1);
    Q_EMIT form->BoxBillType->activated(1);
    QCOMPARE(form->DBGridEh2->rows()->rowCount(), 0);
    QCOMPARE(form->DBGridEh6->rows()->rowCount(), 0);
    QCOMPARE(form->TotalAmount.toString(), u"0"_s);
}

void SalesBillTest::linePrices_data()
{
    QTest::addColumn<QString>("oldPrice"); // typed first when not empty
    QTest::addColumn<QString>("field"); // then this field, or the gift ticked ("qift") once or twice
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("disc");
    QTest::addColumn<QString>("newPrice");
    QTest::addColumn<QString>("amount"); // of 2 pieces
    QTest::newRow("折扣 0.9 of 100") << QString() << u"disc"_s << u"0.9"_s << u"0.9"_s << u"90"_s << u"180"_s;
    QTest::newRow("业务单价 85 of 100") << QString() << u"newprice"_s << u"85"_s << u"0.85"_s << u"85"_s << u"170"_s;
    QTest::newRow("业务单价 33.33 of 100")
        << QString() << u"newprice"_s << u"33.33"_s << u"0.3333"_s << u"33.33"_s << u"66.66"_s;
    QTest::newRow("业务单价 of 原始单价 0") << u"0"_s << u"newprice"_s << u"50"_s << u"0"_s << u"50"_s << u"100"_s;
    QTest::newRow("原始单价 120") << QString() << u"oldprice"_s << u"120"_s << u"1"_s << u"120"_s << u"240"_s;
    QTest::newRow("gift on") << QString() << u"qift"_s << u"1"_s << u"0"_s << u"0"_s << u"0"_s;
    QTest::newRow("gift off again") << QString() << u"qift"_s << u"2"_s << u"1"_s << u"100"_s << u"200"_s;
}

// A line of 2 at 100 with the whole-bill discount 1: what a change of one price makes of the others.
void SalesBillTest::linePrices()
{
    QFETCH(QString, oldPrice);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, disc);
    QFETCH(QString, newPrice);
    QFETCH(QString, amount);
    auto form = withLines({ { saleWasher, u"2"_s, false } });
    ListView *grid = form->DBGridEh2;
    if (!oldPrice.isEmpty())
        ClientFixture::enterCell(*grid, 0, saleColumn(grid, u"oldprice"_s), oldPrice);
    if (field == u"qift") {
        for (int click = 0; click < value.toInt(); ++click)
            Q_EMIT grid->cellDoubleClicked(0, saleColumn(grid, u"qift"_s));
    } else {
        ClientFixture::enterCell(*grid, 0, saleColumn(grid, field), value);
    }
    const DataSetModel *rows = grid->rows();
    QCOMPARE(::lineAmount(rows, 0, u"disc"_s), disc);
    QCOMPARE(::lineAmount(rows, 0, u"newprice"_s), newPrice);
    QCOMPARE(::lineAmount(rows, 0, u"amt"_s), amount);
    QCOMPARE(form->TotalAmount.toString(), amount);
}

// 整单折扣 0.9 gives every line but the gift 0.9; a text that is no discount puts "1" back at once.
void SalesBillTest::wholeBillDiscountRewritesTheLines()
{
    auto form = withLines({ { saleWasher, u"1"_s, false }, { saleFridge, u"1"_s, true } });
    form->Edit5->setText(u"0.9"_s);
    form->ApplyWholeBillDiscount();
    const DataSetModel *rows = form->DBGridEh2->rows();
    QCOMPARE(lineAmount(rows, 0, u"disc"_s), u"0.9"_s);
    QCOMPARE(lineAmount(rows, 0, u"newprice"_s), u"90"_s);
    QCOMPARE(lineAmount(rows, 1, u"disc"_s), u"0"_s);
    QCOMPARE(lineAmount(rows, 1, u"amt"_s), u"0"_s);
    form->AddGoods(pickedGoods({ { saleFridge, u"1"_s, false } }));
    QCOMPARE(lineAmount(rows, 1, u"qty"_s), u"2"_s); // the same goods: one line

    form->Edit5->clear();
    Q_EMIT form->Edit5->textEdited(QString());
    QCOMPARE(form->Edit5->text(), u"1"_s);
    form->Edit5->setText(u"-2"_s);
    Q_EMIT form->Edit5->textEdited(u"-2"_s);
    QCOMPARE(form->Edit5->text(), u"1"_s);
}

// Without price names of his own the operator is offered 17, 参考售价 first and 成本单价 last; another one re-prices
// every line from its goods' price of that name.
void SalesBillTest::priceSetsRepriceTheLines()
{
    auto form = withLines({ { saleWasher, u"1"_s, false }, { saleFridge, u"1"_s, false } });
    QCOMPARE(form->BoxPriceset->count(), 17);
    QCOMPARE(form->BoxPriceset->itemText(0), u"参考售价"_s);
    QCOMPARE(form->BoxPriceset->itemText(16), u"成本单价"_s);
    form->ChoosePriceSet(u"批发价1"_s);
    const DataSetModel *rows = form->DBGridEh2->rows();
    QCOMPARE(lineAmount(rows, 0, u"oldprice"_s), u"80"_s);
    QCOMPARE(lineAmount(rows, 0, u"amt"_s), u"80"_s);
    QCOMPARE(lineAmount(rows, 1, u"oldprice"_s), u"0"_s);
    QCOMPARE(form->TotalAmount.toString(), u"80"_s);
}

// 最新进价 is the goods' latest audited receipt price (a later receipt wins, a pending one and a return count not):
// the washer takes it with its own discount; the fridge, never bought, keeps its price.
void SalesBillTest::latestPurchasePriceRepricesBoughtGoodsOnly()
{
    const auto exec = [this](const QString &sql, const QVariantList &bindings = {}) {
        ClientFixture::exec(*m_server, sql, bindings);
    };
    exec(u"INSERT INTO pp_purchase (purchaseid, billcode, billdate, empdate, billstate, billtype) VALUES "
         "(8111, 'CG-8111', '2026-10-01', '2026-10-01 09:00:00', 1, 0), "
         "(8112, 'CG-8112', '2026-11-01', '2026-11-01 09:00:00', 1, 0), "
         "(8113, 'CG-8113', '2026-12-01', '2026-12-01 09:00:00', 0, 0), "
         "(8114, 'CT-8114', '2026-12-02', '2026-12-02 09:00:00', 1, 1)"_s);
    for (const auto &[line, price] : { std::pair { 8111, 60 }, { 8112, 66 }, { 8113, 99 }, { 8114, 55 } }) {
        exec(u"INSERT INTO pp_purchasedetail (purchasedetailid, purchaseid, goodsid, storeid, qty, newprice) VALUES "
             "(?, ?, ?, ?, ?, ?)"_s,
            { line, line, saleWasher, saleStore, QVariant::fromValue(Money::fromInt(1)),
                QVariant::fromValue(Money::fromInt(price)) });
    }
    auto form = withLines({ { saleWasher, u"2"_s, false }, { saleFridge, u"1"_s, false } });
    const DataSetModel *rows = form->DBGridEh2->rows();
    ClientFixture::enterCell(*form->DBGridEh2, 0, saleColumn(form->DBGridEh2, u"disc"_s), u"0.5"_s);
    form->ChoosePriceSet(u"最新进价"_s);
    exec(u"DELETE FROM pp_purchasedetail WHERE purchaseid BETWEEN 8111 AND 8114"_s);
    exec(u"DELETE FROM pp_purchase WHERE purchaseid BETWEEN 8111 AND 8114"_s);
    QCOMPARE(lineAmount(rows, 0, u"oldprice"_s), u"66"_s);
    QCOMPARE(lineAmount(rows, 0, u"newprice"_s), u"33"_s);
    QCOMPARE(lineAmount(rows, 0, u"amt"_s), u"66"_s);
    QCOMPARE(lineAmount(rows, 1, u"oldprice"_s), u"50"_s);
    QCOMPARE(form->TotalAmount.toString(), u"116"_s);
}

// An operator under the minimum discount (2702202, no administrator) with limit 0.8 cannot post 0.7 until an
// authoriser's lower limit holds.
void SalesBillTest::minimumDiscountHoldsUntilAuthorised()
{
    ClientFixture::grant(*m_server, 8101, saleClerk, { u"2702202"_s, u"0300302"_s });
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(saleClerk, u"pw31"_s));
    auto form = withLines({ { saleWasher, u"1"_s, false } });
    form->DiscountLimit = *Money::parse(u"0.8");
    ListView *grid = form->DBGridEh2;
    ModalAnswers answers;
    answers.answerMessage();
    ClientFixture::enterCell(*grid, 0, saleColumn(grid, u"disc"_s), u"0.7"_s);
    QCOMPARE(answers.messages(), QStringList { u"客户折扣低于最低折扣，请重新输入！"_s });
    QCOMPARE(lineAmount(grid->rows(), 0, u"disc"_s), u"1"_s);

    form->DiscountLimit = *Money::parse(u"0.6");
    form->DiscountAuthoriserId = saleAdministrator;
    ClientFixture::enterCell(*grid, 0, saleColumn(grid, u"disc"_s), u"0.7"_s);
    QCOMPARE(lineAmount(grid->rows(), 0, u"newprice"_s), u"70"_s);
}

// 折扣授权 gives the authoriser's first lowest discount as the limit (his second counts for orders only), and the
// bill's change log notes it.
void SalesBillTest::discountAuthorisationTakesTheFirstLimit()
{
    constexpr int authoriser = 32;
    ClientFixture::exec(*m_server, u"DELETE FROM aa_staff WHERE staffid = ?"_s, { authoriser });
    ClientFixture::addOperator(*m_server, authoriser, u"授权人"_s);
    ClientFixture::exec(
        *m_server, u"UPDATE aa_staff SET lowdisc1 = 0.6, lowdisc2 = 0.5 WHERE staffid = ?"_s, { authoriser });
    registerCommissionForms();
    auto form = withLines({ { saleWasher, u"1"_s, false } });
    ModalAnswers answers;
    answers.add([](QWidget *window) {
        auto *dialog = qobject_cast<TForm_AA_DiscAccredit *>(window);
        QVERIFY(dialog);
        dialog->ComboBox1->setCurrentIndex(dialog->ComboBox1->findData(authoriser));
        dialog->MaskEdit1->setText(u"pw32"_s);
        dialog->BitBtn1Click();
        if (dialog->isVisible())
            dialog->reject();
    });
    answers.answerMessage();
    form->SpeedButton2->click();
    QCOMPARE(answers.messages(), QStringList { u"您已被授权修改折扣！"_s });
    QCOMPARE(form->DiscountLimit.toString(), u"0.6"_s);
    QCOMPARE(form->DiscountAuthoriserId, authoriser);
    answers.answerMessage();
    form->BitBtn1->click();
    QCOMPARE(answers.messages().value(1), u"保存成功！"_s);
    QCOMPARE(stored(u"SELECT opcontent FROM v_aa_oplog WHERE billid = (SELECT saleid FROM ss_sale) AND logflag = 4"_s)
                 .value(0, 0)
                 .toString(),
        u"销售折扣授权"_s);
}

void SalesBillTest::checksComeInOrderWithTheirFocus_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    const QString fifty(50, u'长');
    const QString hundred(100, u'长');
    QTest::newRow("contact of 50 saves") << u"Edit7"_s << fifty << u"保存成功！"_s << QString();
    QTest::newRow("contact of 51") << u"Edit7"_s << fifty + u'长' << u"联系人太长！"_s << u"Edit7"_s;
    QTest::newRow("phone of 100 saves") << u"Edit8"_s << hundred << u"保存成功！"_s << QString();
    QTest::newRow("phone of 101") << u"Edit8"_s << hundred + u'1' << u"联系电话太长！"_s << u"Edit8"_s;
    QTest::newRow("address of 101") << u"Edit11"_s << hundred + u'路' << u"地址太长！"_s << u"Edit11"_s;
    QTest::newRow("own number of 51") << u"Edit9"_s << fifty + u'1' << u"自编号太长！"_s << u"Edit9"_s;
    QTest::newRow("remark of 101") << u"Edit2"_s << hundred + u'注' << u"备注内容太长！"_s << u"Edit2"_s;
    QTest::newRow("invoice number of 51") << u"Edit4"_s << fifty + u'1' << u"发票号码太长！"_s << u"Edit4"_s;
    QTest::newRow("paid more than payable")
        << u"Edit3"_s << u"900"_s << u"本次现结金额(900)大于应结金额(850)！"_s << u"Edit3"_s;
    QTest::newRow("paid what is payable") << u"Edit3"_s << u"850"_s << u"保存成功！"_s << QString();
    QTest::newRow("paid without a settlement date")
        << u"MaskEdit1"_s << u"blank"_s << u"结算日期不能为空！"_s << u"MaskEdit1"_s;
    QTest::newRow("no saleCustomer first")
        << u"BoxCustomer"_s << QString() << u"客户名称不能为空，请重新选择！"_s << u"BoxCustomer"_s;
}

// A bill of 1000 less a promotion of 150, paid 850 at once: the first check that fails says so and focuses its box,
// and nothing is sent; a text at its limit saves.
void SalesBillTest::checksComeInOrderWithTheirFocus()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    auto form = withLines({ { saleWasher, u"10"_s, false } });
    form->AddPromotions({ { { u"discid"_s, salePromotion }, { u"name"_s, u"以旧换新抵扣"_s } } });
    ClientFixture::enterCell(*form->DBGridEh6, 0, 1, u"150"_s);
    form->Edit3->setText(u"850"_s);
    form->Lookups->set(HeadLookup::ChargeType, saleChargeType, u"现金"_s);
    form->MaskEdit1->setDate(QDate::currentDate());
    if (box == u"BoxCustomer") {
        form->Lookups->set(HeadLookup::Customer, 0, QString());
        form->Edit7->setText(QString(51, u'长')); // checked after the saleCustomer
    } else if (box == u"MaskEdit1") {
        form->MaskEdit1->clear();
    } else {
        form->findChild<QLineEdit *>(box)->setText(text);
    }
    ModalAnswers answers;
    answers.answerMessage();
    form->BitBtn1->click();
    QCOMPARE(answers.messages(), QStringList { message });
    QCOMPARE(stored(u"SELECT count(*) FROM ss_sale"_s).value(0, 0).toInt(), focus.isEmpty() ? 1 : 0);
    if (!focus.isEmpty())
        QVERIFY(ClientFixture::holdsFocus(form->findChild<QWidget *>(focus)));
}

void SalesBillTest::headSendsNumbersAsTheyRead_data()
{
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("paid");
    QTest::addColumn<QString>("fields"); // disc and payamt as the head names them
    QTest::addColumn<QString>("stored"); // payamt
    QTest::newRow("1 and 0 are left out") << u"1"_s << u"0"_s << QString() << u"0"_s;
    QTest::newRow("1.0 and 0.00 are sent") << u"1.0"_s << u"0.00"_s << u"disc,payamt"_s << u"0"_s;
    QTest::newRow("no number paid saves 0") << u"1"_s << u"abc"_s << QString() << u"0"_s;
    QTest::newRow("paid in part") << u"1"_s << u"20.5"_s << u"payamt"_s << u"20.5"_s;
}

// 整单折扣 of exactly "1" and 本次现结 of exactly "0" stay out of a new bill; any other number is sent as it reads, and
// a text that is no number is 0 once the box's rule ran, also when the save is pressed from the box.
void SalesBillTest::headSendsNumbersAsTheyRead()
{
    QFETCH(QString, discount);
    QFETCH(QString, paid);
    QFETCH(QString, fields);
    QFETCH(QString, stored);
    auto form = withLines({ { saleWasher, u"1"_s, false } });
    form->Lookups->set(HeadLookup::ChargeType, saleChargeType, u"现金"_s);
    form->MaskEdit1->setDate(QDate::currentDate());
    form->Edit5->setText(discount);
    form->Edit3->setText(paid);
    ModalAnswers answers;
    answers.answerMessage();
    form->BitBtn1->click();
    QCOMPARE(answers.messages(), QStringList { u"保存成功！"_s });
    QCOMPARE(ClientFixture::storedAmount(*m_server, u"SELECT payamt FROM ss_sale"_s).toString(), stored);
    form->Edit5->setText(discount);
    form->Edit3->setText(paid == u"abc" ? u"0"_s : paid);
    const QStringList sent = form->headColumns().first.split(u',');
    QStringList numbers;
    for (const QString &name : { u"disc"_s, u"payamt"_s }) {
        if (sent.contains(name))
            numbers << name;
    }
    QCOMPARE(numbers.join(u','), fields);
}

// The editor sends what changed and closes with Saved; view mode shows "单据明细" and saves nothing.
void SalesBillTest::editorSavesChangesAndShowsBills()
{
    auto form = withLines({ { saleWasher, u"1"_s, false } });
    ModalAnswers saving;
    saving.answerMessage();
    form->BitBtn1->click();
    const int id = stored(u"SELECT saleid FROM ss_sale"_s).value(0, 0).toInt();
    QVERIFY(id > 0);

    TForm_SS_Sale1_Edit1 editor;
    editor.BillId = id;
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QCOMPARE(editor.windowTitle(), u"修改单据"_s);
    QCOMPARE(editor.CustomerId(), saleCustomer);
    QCOMPARE(editor.DBGridEh2->rows()->rowCount(), 1);
    QCOMPARE(editor.changedHead(), QString());
    editor.Edit2->setText(u"改'过"_s);
    editor.Lookups->set(HeadLookup::Shop, 0, QString());
    ClientFixture::enterCell(*editor.DBGridEh2, 0, saleColumn(editor.DBGridEh2, u"qty"_s), u"3"_s);
    editor.BitBtn1->click();
    QCOMPARE(editor.Saved, 1);
    const DataSet head = stored(u"SELECT remark, shopid, totalqty FROM ss_sale WHERE saleid = ?"_s, { id });
    QCOMPARE(head.value(0, 0).toString(), u"改'过"_s);
    QVERIFY(head.value(0, 1).isNull());
    QCOMPARE(amountOf(head.value(0, 2)).toString(), u"3"_s);

    TForm_SS_Sale1_Edit1 viewer;
    viewer.BillId = id;
    viewer.ViewOnly = 1;
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QCOMPARE(viewer.windowTitle(), u"单据明细"_s);
    QVERIFY(!viewer.BitBtn1->isEnabled());
    QVERIFY(!viewer.BitBtn2->isEnabled());
}

void SalesBillTest::editorOfABillThatCannotBeRead()
{
    TForm_SS_Sale1_Edit1 editor;
    editor.BillId = 999999;
    ModalAnswers answers;
    answers.answerMessage();
    editor.show();
    QTRY_VERIFY(!editor.isVisible());
    QCOMPARE(answers.messages(), QStringList { u"该单据不存在或已被删除！"_s });
    QCOMPARE(editor.Saved, 0);
}

// The menu items 销售开单 (N55) and 销售查询 (N57) open their windows; Esc closes the bill's window.
void SalesBillTest::menuOpensTheFormsAndEscapeClosesIt()
{
    registerSalesForms();
    m_client.reset(m_server.get());
    const std::unique_ptr<TForm_main> window = ClientFixture::openMainWindow(saleAdministrator);
    QVERIFY(window);
    QCOMPARE(ClientFixture::commandOpens(*window, u"N57"_s), u"Form_SS_Sale_Query1"_s);
    QCOMPARE(ClientFixture::commandOpens(*window, u"N55"_s), u"Form_SS_Sale1"_s);
    QMdiSubWindow *bill = window->MdiArea->activeSubWindow();
    QVERIFY(bill);
    const qsizetype open = window->MdiArea->subWindowList().size();
    QTest::keyClick(bill->widget(), Qt::Key_Escape);
    QTRY_COMPARE(window->MdiArea->subWindowList().size(), open - 1);
}

// 删除全部明细, asked first, deletes the goods lines also when opened over the promotion items, which stay.
void SalesBillTest::deletingAllLinesTakesTheGoodsLines()
{
    auto form = withLines({ { saleWasher, u"1"_s, false }, { saleFridge, u"1"_s, false } });
    form->AddPromotions({ { { u"discid"_s, salePromotion }, { u"name"_s, u"以旧换新抵扣"_s } } });
    form->PageControl1->setCurrentIndex(1);
    const QStringList asked = ClientFixture::answeringYes([&] { form->N13->trigger(); });
    QCOMPARE(asked, QStringList { u"是否确定删除所有数据？"_s });
    QCOMPARE(form->DBGridEh2->rows()->rowCount(), 0);
    QCOMPARE(form->DBGridEh6->rows()->rowCount(), 1);
    QCOMPARE(form->TotalAmount.toString(), u"0"_s);
}

void SalesBillTest::closingWithInputAsks_data()
{
    QTest::addColumn<bool>("editor");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("remark");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    const int none = QMessageBox::NoButton;
    QTest::newRow("new bill, nothing entered") << false << false << QString() << none << true;
    QTest::newRow("new bill, a remark, 否 keeps it")
        << false << false << u"送货上门"_s << int(QMessageBox::No) << false;
    QTest::newRow("new bill, goods lines, 是 throws them away")
        << false << true << QString() << int(QMessageBox::Yes) << true;
    QTest::newRow("editor, nothing changed") << true << false << QString() << none << true;
    QTest::newRow("editor, a remark, 否 keeps it") << true << false << u"改过"_s << int(QMessageBox::No) << false;
    QTest::newRow("editor, a remark saved") << true << true << u"改过"_s << none << true;
}

// Closing a bill's window with input not saved asks "是否放弃当前录入的内容？" (是/否, 否 by default) and keeps the
// window and its input unless the operator throws it away; a new bill with nothing entered, an editor with nothing
// changed and an editor just saved close without a word. For a new bill, "saved" stands for goods lines entered.
void SalesBillTest::closingWithInputAsks()
{
    QFETCH(bool, editor);
    QFETCH(bool, saved);
    QFETCH(QString, remark);
    QFETCH(int, answer);
    QFETCH(bool, closed);
    std::unique_ptr<TForm_SS_Sale1> form;
    if (editor) {
        auto bill = withLines({ { saleWasher, u"1"_s, false } });
        ModalAnswers saving;
        saving.answerMessage();
        bill->BitBtn1->click();
        QVERIFY(saving.allAnswered());
        auto edit = std::make_unique<TForm_SS_Sale1_Edit1>();
        edit->setAttribute(Qt::WA_DeleteOnClose, false);
        edit->BillId = stored(u"SELECT saleid FROM ss_sale"_s).value(0, 0).toInt();
        edit->show();
        QVERIFY(QTest::qWaitForWindowExposed(edit.get()));
        QCOMPARE(edit->DBGridEh2->rows()->rowCount(), 1);
        form = std::move(edit);
    } else {
        form = saved ? withLines({ { saleWasher, u"1"_s, false } }) : entry();
    }
    if (!remark.isEmpty()) {
        form->Edit2->setFocus();
        ClientFixture::typeText(form->Edit2, remark);
    }
    if (editor && saved) {
        ModalAnswers saving;
        form->BitBtn1->click();
        QCOMPARE(saving.unexpected(), QStringList());
    }
    ModalAnswers answers;
    if (answer != QMessageBox::NoButton)
        answers.answerMessage(QMessageBox::StandardButton(answer));
    form->close();
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.unexpected(), QStringList());
    if (answer != QMessageBox::NoButton) {
        QCOMPARE(answers.messages(), QStringList { u"是否放弃当前录入的内容？"_s });
        QCOMPARE(answers.offered().value(0), QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(answers.defaults().value(0), QMessageBox::No);
    }
    QCOMPARE(form->isVisible(), !closed);
    if (!closed)
        QCOMPARE(form->Edit2->text(), remark);
}

VELTRA_TEST_CLASS(SalesBillTest)
#include "tst_salesbill.moc"
