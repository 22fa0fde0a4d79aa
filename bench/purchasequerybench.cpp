// 采购查询 (the bill query list template) over purchase bills of five lines each, a thousand of them today's, driven
// against a real server: the form opening on today's bills, each paging button from the click to the drawn rows,
// the period 全部业务, a goods-name search over every line (one line in twenty of goods 9901) and 高级查询 of a goods
// name without dates; then the save of an edit of a bill of 50 lines (every quantity changed, with the totals), timed
// from the request to the reply. Prints the figures; asserts nothing.
// Runs on the backend CTest's variables choose (VELTRA_TEST_BACKEND, VELTRA_TEST_PG_SERVER).
//   purchasequerybench [bills]      (default 1000000)

#include "BenchSupport.h"
#include "ClientFixture.h"
#include "Database.h"
#include "FormBench.h"
#include "ModalAnswers.h"
#include "WireRequests.h"
#include "core/ClientSession.h"
#include "core/ServerMethodsClient.h"
#include "kit/DataSetModel.h"
#include "kit/ListView.h"
#include "purchase/Pp_purchase.h"
#include "purchase/Pp_purchase_query1.h"
#include "templates/ConditionDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int benchProvider = 9901;
constexpr int benchStore = 9901;
constexpr int benchGoods = 9901; // 9901 .. 9920
constexpr int todaysBills = 1000;
constexpr int linesPerBill = 5;
constexpr int editedBill = 99000001; // a bill of its own, outside 1..count
constexpr int editedLines = 50;

// Bills 1..count (codes CG…), a thousand a day back from today, every tenth pending, every fifth a return, of the
// manufacturer; five lines each of one piece at 100.
void fillPurchases(const ServerProcess &server, int count)
{
    Database set;
    set.open(server.sampleAccountSet());
    set.exec(u"DELETE FROM pp_purchasedetail"_s);
    set.exec(u"DELETE FROM pp_purchase"_s);
    Transaction transaction(set);
    const QString day = daysBackFromToday(set, todaysBills);
    const QVariant one = QVariant::fromValue(Money::fromInt(1));
    const QVariant hundred = QVariant::fromValue(Money::fromInt(100));
    set.exec(u"INSERT INTO pp_purchase (purchaseid, billcode, billdate, billstate, billtype, providerid, printqty) "
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
             "SELECT i, 'CG' || i, "_s
            + day + u", CASE WHEN i % 10 = 0 THEN 0 ELSE 1 END, CASE WHEN i % 5 = 0 THEN 1 ELSE 0 END, ?, 0 FROM n"_s,
        { count, count, benchProvider });
    set.exec(u"INSERT INTO pp_purchasedetail (purchasedetailid, purchaseid, goodsid, storeid, qty, oldprice, disc, "
             "newprice, amt, pull) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
             "SELECT i, (i + 4) / 5, ? + i % 20, ?, ?, ?, ?, ?, ?, 0 FROM n"_s,
        { count * linesPerBill, benchGoods, benchStore, one, hundred, one, hundred, hundred });
    set.exec(u"INSERT INTO pp_purchase (purchaseid, billcode, billdate, billstate, billtype, providerid, printqty) "
             "VALUES (?, 'CG-EDIT', '2026-01-01', 0, 0, ?, 0)"_s,
        { editedBill, benchProvider });
    set.exec(u"INSERT INTO pp_purchasedetail (purchasedetailid, purchaseid, goodsid, storeid, qty, oldprice, disc, "
             "newprice, amt, pull) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
             "SELECT ? + i, ?, ? + i % 20, ?, ?, ?, ?, ?, ?, 0 FROM n"_s,
        { editedLines, count * linesPerBill, editedBill, benchGoods, benchStore, one, hundred, one, hundred, hundred });
    transaction.commit();
    if (set.dialect() == SqlDialect::PostgreSQL) {
        set.exec(u"VACUUM ANALYZE pp_purchase"_s);
        set.exec(u"VACUUM ANALYZE pp_purchasedetail"_s);
    }
}

void fillDirectories(const ServerProcess &server)
{
    Database set;
    set.open(server.sampleAccountSet());
    set.exec(u"INSERT INTO aa_company (companyid, tablecode, name, provider) VALUES (?, 'CS9901', '长虹电器', 1)"_s,
        { benchProvider });
    fillStoreAndGoods(set, benchStore, benchGoods, 20);
}

void walkQuery(int rows)
{
    QElapsedTimer made;
    made.start();
    TForm_PP_Purchase_Query1 form;
    openAndWalkPages(form, { 1300, 700 }, made);
    measurePage(u"全部业务"_s, form, [&] {
        form.ComboBox2->setCurrentIndex(4);
        form.ComboBox2Change();
    });
    measurePage(u"下一页 of 全部业务"_s, form, [&] { form.SpBtNextClick(); });
    measurePage(u"按产品名称查询 压测产品9901 over %1 lines"_s.arg(rows * linesPerBill), form, [&] {
        form.ComboBox1->setCurrentIndex(form.ComboBox1->findText(u"按产品名称查询"_s));
        form.Edit1->setText(u"压测产品9901"_s);
        form.quickSearch();
    });
    measurePage(u"高级查询 of 压测产品9901 over %1 lines"_s.arg(rows * linesPerBill), form, [&] {
        ModalAnswers answers;
        answers.add([](QWidget *shown) {
            auto *dialog = qobject_cast<ConditionDialog *>(shown);
            dialog->criterion(u"CheckBox1"_s)->setChecked(false);
            dialog->criterion(u"CheckBox13"_s)->setChecked(true);
            dialog->findChild<QLineEdit *>(u"Edit8"_s)->setText(u"压测产品9901"_s);
            dialog->findChild<QPushButton *>(u"BitBtn1"_s)->click();
        });
        form.SpeedButton4Click();
    });
}

// The edit of the bill of 50 lines as its editor sends it: every line's quantity changed, and the totals.
std::pair<BillMaster, DetailChangeSet> editOf50Lines()
{
    TForm_PP_Purchase_Edit1 editor;
    editor.BillId = editedBill;
    editor.show();
    waitUntilExposed(editor);
    DataSetModel *lines = editor.DBGridEh2->rows();
    for (int row = 0; row < lines->rowCount(); ++row) {
        lines->setLoggedValues(row,
            { { u"qty"_s, QVariant::fromValue(Money::fromInt(2)) },
                { u"amt"_s, QVariant::fromValue(Money::fromInt(200)) } });
    }
    editor.UpdateTotals();
    return { editor.master(0, editor.changedHead()), editor.lineChanges() };
}

void timeEditSave()
{
    const auto [master, details] = editOf50Lines();
    timeRequests(u"保存 of an edit of %1 lines"_s.arg(editedLines), u"saves"_s, 50,
        [&] { return Session().ServerProxy->AA_EditBill(master, details).message; });
}

void run(const ServerProcess &server, int rows)
{
    static bool directories = false;
    if (!directories) {
        fillDirectories(server);
        directories = true;
    }
    fillAndReport(
        u"%1 purchase bills of %2 lines, %3 of today"_s.arg(rows).arg(linesPerBill).arg(qMin(rows, todaysBills)),
        [&] { fillPurchases(server, rows); });
    walkQuery(rows);
    timeEditSave();
}
}

int main(int argc, char **argv)
{
    return runFormBench(argc, argv, run);
}
