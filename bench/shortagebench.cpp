// 引用缺件申请单 (the open lines of shortage requests) and 缺件申请查询 over 1,000,000 request lines (100,000 audited
// requests of ten lines, all of today), driven against a real server: the picker opening, a keyword search, keywords
// that many lines hold (a request code, goods codes) with their next pages, the empty keyword and its next page, and
// the list opening on today's requests with its paging, each from the request to the drawn rows. Prints the figures;
// asserts nothing. Runs on the backend CTest's variables choose (VELTRA_TEST_BACKEND, VELTRA_TEST_PG_SERVER).
//   shortagebench [rows]      (default 1000000)

#include "BenchSupport.h"
#include "Database.h"
#include "FormBench.h"
#include "ServerFixture.h"
#include "stock/St_shortstock_query1.h"
#include "stock/St_shortstock_select1.h"

#include <QDate>
#include <QElapsedTimer>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int benchGoods = 9801; // 9801 .. 9850
constexpr int linesPerRequest = 10;

void fillGoods(const ServerProcess &server)
{
    Database set;
    set.open(server.sampleAccountSet());
    for (int goods = benchGoods; goods < benchGoods + 50; ++goods) {
        set.exec(u"INSERT INTO aa_goods (goodsid, tablecode, name, goodsmodal) VALUES (?, ?, '配件', 'M')"_s,
            { goods, u"Q%1"_s.arg(goods) });
    }
}

// Requests 1..rows/10 (codes QJ…), audited, of today; line i of request i/10 asks for 5 and has 1 quoted.
void fillRequests(const ServerProcess &server, int rows)
{
    Database set;
    set.open(server.sampleAccountSet());
    for (const QString &table : { u"st_shortstockdetail"_s, u"st_shortstock"_s })
        set.exec(u"DELETE FROM "_s + table);
    Transaction transaction(set);
    const QString numbers = u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "_s;
    const QString today = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
    set.exec(u"INSERT INTO st_shortstock (shortstockid, billcode, billdate, billstate, billtype, opid) "_s + numbers
            + u"SELECT i, 'QJ' || i, ?, 1, i % 3, ? FROM n"_s,
        { rows / linesPerRequest, today, formBenchAdministrator });
    set.exec(u"INSERT INTO st_shortstockdetail (shortstockdetailid, shortstockid, goodsid, qty, referqty, remark) "_s
            + numbers
            + u"SELECT i, (i - 1) / ? + 1, ? + i % 50, %1, %2, 'L' || i FROM n"_s.arg(
                amountLiteral(set, 5), amountLiteral(set, 1)),
        { rows, linesPerRequest, benchGoods });
    transaction.commit();
    if (set.dialect() == SqlDialect::PostgreSQL) {
        set.exec(u"VACUUM ANALYZE st_shortstock"_s);
        set.exec(u"VACUUM ANALYZE st_shortstockdetail"_s);
    }
}

void walkPicker(const ServerProcess &server, int rows)
{
    report(u"引用缺件申请单"_s);
    QElapsedTimer made;
    made.start();
    TForm_ST_Shortstock_Select1 picker;
    openAndWalkPages(picker, { 1300, 700 }, made);
    measurePage(u"keyword search over %1 lines"_s.arg(rows), picker, [&] {
        picker.Edit1->setText(u"L99999"_s);
        picker.SpeedButton3Click();
    });
    // Keywords that many lines hold (the requests QJ1, QJ10…: a ninth of the lines; the goods Q9810 to Q9819: a fifth),
    // with their next pages.
    const QList<std::pair<QString, QString>> searched
        = measureKeywordSearches(picker, { u"QJ1"_s, u"Q981"_s }, u"many lines"_s);
    measurePage(u"empty keyword (every line)"_s, picker, [&] {
        picker.Edit1->clear();
        picker.SpeedButton3Click();
    });
    measurePage(u"下一页 of every line"_s, picker, [&] { picker.SpBtNextClick(); });
    if (rows >= 1000000) {
        for (const auto &[what, condition] : searched)
            reportPickerSearch(server, what, picker, condition);
    }
}

void walkList()
{
    report(u"缺件申请查询 (today's requests)"_s);
    QElapsedTimer made;
    made.start();
    TForm_ST_Shortstock_Query1 list;
    openAndWalkPages(list, { 1300, 700 }, made);
}

void run(const ServerProcess &server, int rows)
{
    static bool goods = false;
    if (!goods) {
        fillGoods(server);
        goods = true;
    }
    fillAndReport(u"%1 request lines"_s.arg(rows), [&] { fillRequests(server, rows); });
    walkPicker(server, rows);
    walkList();
}
} // namespace

int main(int argc, char **argv)
{
    return runFormBench(argc, argv, run);
}
