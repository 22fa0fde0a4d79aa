// 调拨查询 and 盘点查询 (the bill query list template) over 1,000,000 transfers and then 1,000,000 stock-takings, a
// thousand of each of today's, driven against a real server: each list opening on today's bills, each paging button
// from the click to the drawn rows, the period 全部业务 with its next and last pages, and a store search. One list's
// bills are in the set at a time. Prints the figures; asserts nothing. Runs on the backend CTest's variables choose
// (VELTRA_TEST_BACKEND, VELTRA_TEST_PG_SERVER).
//   storelistbench [rows]      (default 1000000)

#include "BenchSupport.h"
#include "ClientFixture.h"
#include "Database.h"
#include "FormBench.h"
#include "stock/St_storebill_query1.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int benchStore = 9931; // 9931 .. 9934: two good warehouses, then two waste ones
constexpr int benchGoods = 9931; // 9931 .. 9950
constexpr int todaysBills = 1000;

const QStringList storeBillTables
    = { u"st_allotdetail"_s, u"st_allot"_s, u"st_baldetail"_s, u"st_bal"_s, u"st_stockflow"_s };

void emptyStoreBills(Database &set)
{
    for (const QString &table : storeBillTables)
        set.exec(u"DELETE FROM "_s + table);
}

// Bills 1..count of `head` (codes `code`…), a thousand a day back from today, every tenth pending, the two types in
// turn, each with one line of a bench goods: the head's store columns and values, the line's columns and values after
// its goods.
void fillBills(const ServerProcess &server, int count, const QString &head, const QString &code,
    const QString &storeColumns, const QString &storeValues, const QString &lineColumns, const QString &lineValues)
{
    Database set;
    set.open(server.sampleAccountSet());
    emptyStoreBills(set);
    Transaction transaction(set);
    const QString day = set.dialect() == SqlDialect::PostgreSQL
        ? u"to_char(current_date - ((CAST(? AS integer) - i) / %1), 'YYYY-MM-DD')"_s.arg(todaysBills)
        : u"date('now', 'localtime', '-' || ((CAST(? AS integer) - i) / %1) || ' days')"_s.arg(todaysBills);
    const QString numbers = u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "_s;
    set.exec(u"INSERT INTO st_%1 (%1id, billcode, billdate, billstate, billtype, %2, opid) "_s.arg(head, storeColumns)
            + numbers + u"SELECT i, '%1' || i, "_s.arg(code) + day
            + u", CASE WHEN i % 10 = 0 THEN 0 ELSE 1 END, i % 2, %1, ? FROM n"_s.arg(storeValues),
        { count, count, formBenchAdministrator });
    set.exec(u"INSERT INTO st_%1detail (%1detailid, %1id, goodsid, %2) "_s.arg(head, lineColumns) + numbers
            + u"SELECT i, i, ? + i % 20, %1 FROM n"_s.arg(lineValues),
        { count, benchGoods });
    transaction.commit();
    if (set.dialect() == SqlDialect::PostgreSQL) {
        set.exec(u"VACUUM ANALYZE st_%1"_s.arg(head));
        set.exec(u"VACUUM ANALYZE st_%1detail"_s.arg(head));
    }
}

void fillDirectories(const ServerProcess &server)
{
    Database set;
    set.open(server.sampleAccountSet());
    set.exec(u"INSERT INTO aa_store (storeid, name, typeflag1, typeflag2) VALUES (?, '压测总仓', 0, 0), "
             "(?, '压测分仓', 0, 0), (?, '压测废品总仓', 1, 0), (?, '压测废品分仓', 1, 0)"_s,
        { benchStore, benchStore + 1, benchStore + 2, benchStore + 3 });
    for (int goods = benchGoods; goods < benchGoods + 20; ++goods)
        set.exec(
            u"INSERT INTO aa_goods (goodsid, tablecode, name) VALUES (?, ?, '螺丝')"_s, { goods, u"G%1"_s.arg(goods) });
}

// Opens the list, walks its pages, then 全部业务 (to its last page) and a search by the store of search mode `mode`.
void walkList(BillList &form, const QString &mode, int rows, const QElapsedTimer &made)
{
    openAndWalkPages(form, { 1300, 700 }, made);
    measurePage(u"全部业务"_s, form, [&] {
        form.ComboBox2->setCurrentIndex(4);
        form.ComboBox2Change();
    });
    measurePage(u"下一页 of 全部业务"_s, form, [&] { form.SpBtNextClick(); });
    measurePage(u"尾页 of 全部业务"_s, form, [&] { form.SpBtLastClick(); });
    measurePage(u"%1 分仓 over %2 bills"_s.arg(mode).arg(rows), form, [&] {
        form.ComboBox1->setCurrentIndex(form.ComboBox1->findText(mode));
        form.Edit1->setText(u"分仓"_s);
        form.quickSearch();
    });
}

void run(const ServerProcess &server, int rows)
{
    static bool directories = false;
    if (!directories) {
        fillDirectories(server);
        directories = true;
    }
    // Transfers between the two warehouses of their type.
    fillAndReport(u"%1 transfers, %2 of today"_s.arg(rows).arg(qMin(rows, todaysBills)), [&] {
        fillBills(server, rows, u"allot"_s, u"DB"_s, u"outstoreid, instoreid"_s,
            u"%1 + 2 * (i % 2), %2 + 2 * (i % 2)"_s.arg(benchStore).arg(benchStore + 1), u"qty, price, amt"_s,
            u"1, 10, 10"_s);
    });
    {
        QElapsedTimer made;
        made.start();
        TForm_ST_Allot_Query1 form;
        walkList(form, u"按调入仓库查询"_s, rows, made);
    }
    // Stock-takings of the second warehouse of their type.
    fillAndReport(u"%1 stock-takings, %2 of today"_s.arg(rows).arg(qMin(rows, todaysBills)), [&] {
        fillBills(server, rows, u"bal"_s, u"PD"_s, u"storeid"_s, u"%1 + 2 * (i % 2)"_s.arg(benchStore + 1),
            u"accqty, qty, plqty, price, plamt"_s, u"10, 9, -1, 10, -10"_s);
    });
    {
        QElapsedTimer made;
        made.start();
        TForm_ST_Bal_Query1 form;
        walkList(form, u"按盘点仓库查询"_s, rows, made);
    }
    Database set;
    set.open(server.sampleAccountSet());
    emptyStoreBills(set);
}
} // namespace

int main(int argc, char **argv)
{
    return runFormBench(argc, argv, run);
}
