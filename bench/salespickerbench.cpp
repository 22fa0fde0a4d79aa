// 引用销售单 (the sales line picker) over 10,000 and then 1,000,000 lines of audited sales bills, driven headless
// against a real server on the backend the environment chooses (VELTRA_TEST_BACKEND): the time from each action to
// the drawn rows for opening with the first page and for keyword searches that find one bill, a customer's bills, a
// goods item's lines, nothing, a ninth of the customers' lines and every line, with the next page of the last two;
// at 1,000,000 lines, how the backend reads the page and the count of each search and of the installation's picker,
// which opens again once only the oldest lines are left to install. Prints the figures; asserts nothing.
//   salespickerbench [rows]      (default 1000000)

#include "BenchSupport.h"
#include "ClientFixture.h"
#include "Database.h"
#include "FormBench.h"
#include "sales/Ss_sale_select1.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int firstId = 100001;

// Lines 1..count of audited issues of ten lines each (codes XS…, contacts, phones and addresses by bill), for 10,000
// customers (客户…) and 1,000 goods (商品…, models M…), all left to be returned, issued, and every other one to be
// installed. PostgreSQL fills the bills and lines without what keeps other rows by them, made again once.
void fillSalesLines(const ServerProcess &server, int count)
{
    Database set;
    set.open(server.sampleAccountSet());
    if (set.dialect() == SqlDialect::SQLite)
        set.exec(u"PRAGMA cache_size = -2000000"_s);
    for (const QString &table : { u"ss_saledetail"_s, u"ss_sale"_s })
        set.exec(u"DELETE FROM "_s + table);
    for (const auto &[table, key] : { std::pair { u"aa_goods"_s, u"goodsid"_s }, { u"aa_company"_s, u"companyid"_s },
             { u"aa_store"_s, u"storeid"_s } })
        set.exec(u"DELETE FROM %1 WHERE %2 >= ?"_s.arg(table, key), { firstId });
    Transaction transaction(set);
    const bool bulk = set.dialect() == SqlDialect::PostgreSQL;
    if (bulk)
        dropKeptUpkeep(set, { u"ss_sale"_s, u"ss_saledetail"_s });
    const auto numbers = [](int upTo) {
        return u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "_s.arg(upTo);
    };
    set.exec(u"INSERT INTO aa_store (storeid, name, typeflag1, typeflag2) VALUES (?, '门店仓', 0, 0)"_s, { firstId });
    set.exec(u"INSERT INTO aa_company (companyid, tablecode, name, customer, useflag) "_s + numbers(10000)
            + u"SELECT ? + i - 1, 'KH' || i, '客户' || i, 1, 0 FROM n"_s,
        { firstId });
    set.exec(u"INSERT INTO aa_goods (goodsid, tablecode, name, goodsmodal, goodsflag, useflag) "_s + numbers(1000)
            + u"SELECT ? + i - 1, 'G' || i, '商品' || i, 'M' || i, 1, 0 FROM n"_s,
        { firstId });
    set.exec(u"INSERT INTO ss_sale (saleid, billcode, billdate, billstate, billtype, customerid, linkman, phone, adr, "
             "salesmanid) "_s
            + numbers((count + 9) / 10)
            + u"SELECT i, 'XS' || i, '2026-11-01', 1, 0, ? + i % 10000, '联系人' || i, '139' || i, '地址' || i, ? "
              "FROM n"_s,
        { firstId, formBenchAdministrator });
    set.exec(u"INSERT INTO ss_saledetail (saledetailid, saleid, goodsid, storeid, qty, outinqty, install, remark) "_s
            + numbers(count) + u"SELECT i, 1 + (i - 1) / 10, ? + i % 1000, ?, "_s + amountLiteral(set, 1) + u", "_s
            + amountLiteral(set, 1) + u", i % 2, '备注' || i FROM n"_s,
        { firstId, firstId });
    if (bulk) {
        remakeRowUpkeep(set);
        refillKeptColumns(set, u"ss_sale"_s, { u"returnsubsidy"_s });
        refillKeptColumns(set, u"ss_saledetail"_s, { u"installbills"_s, u"goodsflag"_s });
    }
    transaction.commit();
    if (set.dialect() == SqlDialect::PostgreSQL) {
        for (const QString &table : { u"ss_sale"_s, u"ss_saledetail"_s })
            set.exec(u"VACUUM ANALYZE "_s + table);
    }
    settleLog(set);
}

// The installation registration's picker (lines to install) opened with its first page (`what` the lines there
// are); its condition.
QString openInstallation(const QString &what)
{
    QElapsedTimer made;
    made.start();
    TForm_SS_Sale_Select1 installation;
    installation.PickMode = 3;
    installation.resize(1000, 700);
    installation.show();
    waitUntilExposed(installation);
    report(u"引用销售出库单 of 安装登记 (mode 3) opened with the first page%1: %2 ms (%3 rows shown)"_s.arg(what)
               .arg(made.nsecsElapsed() / 1e6, 0, 'f', 1)
               .arg(installation.ListView1->count()));
    return installation.WhereText;
}

// The installation registration's picker opened, and the repair registration's (lines installed by no one), which
// opens empty, at its first search, empty.
QString openInstallationAndRepair()
{
    const QString installing = openInstallation(QString());
    TForm_SS_Sale_Select1 repair;
    repair.PickMode = 4;
    repair.resize(1000, 700);
    repair.show();
    waitUntilExposed(repair);
    measurePage(
        u"引用历史销售 of 维修登记 (mode 4): its first search, empty"_s, repair, [&] { repair.SpeedButton3->click(); });
    return installing;
}

// Only the oldest lines left to install (the others installed by no one): the first page is found far from the newest
// lines. Its condition.
QString openInstallationAmongOldLines(const ServerProcess &server)
{
    {
        // PostgreSQL writes the lines as the fill does, without what keeps other rows by them, made again once: a
        // statement that writes half the lines would leave a change of the counts for each line until the next bill
        // saved folds them in.
        Database set;
        set.open(server.sampleAccountSet());
        const bool bulk = set.dialect() == SqlDialect::PostgreSQL;
        Transaction transaction(set);
        if (bulk)
            dropKeptUpkeep(set, { u"ss_sale"_s, u"ss_saledetail"_s });
        timedExec(set, "lines but the oldest 1,000 installed by no one",
            u"UPDATE ss_saledetail SET install = 0 WHERE install = 1 AND saledetailid > 1000"_s);
        if (bulk) {
            remakeRowUpkeep(set);
            refillKeptColumns(set, u"ss_sale"_s, { u"returnsubsidy"_s });
            refillKeptColumns(set, u"ss_saledetail"_s, { u"installbills"_s, u"goodsflag"_s });
        }
        transaction.commit();
        if (bulk)
            set.exec(u"VACUUM ANALYZE ss_saledetail"_s);
    }
    return openInstallation(u" among the oldest 1,000 lines"_s);
}

void run(ServerProcess &server, int rows)
{
    fillAndReport(u"%1 sales lines"_s.arg(rows), [&] { fillSalesLines(server, rows); });
    QElapsedTimer made;
    made.start();
    TForm_SS_Sale_Select1 form;
    form.resize(1000, 700);
    form.show();
    waitUntilExposed(form);
    report(u"opened with the first page: %1 ms (%2 rows shown)"_s.arg(made.nsecsElapsed() / 1e6, 0, 'f', 1)
               .arg(form.ListView1->count()));
    const QList<std::pair<QString, QString>> searches { { u"one bill's code"_s, u"XS%1"_s.arg(rows / 20) },
        { u"a customer's name"_s, u"客户4321"_s }, { u"a goods item's name"_s, u"商品777"_s },
        { u"nothing found"_s, u"无此单据"_s } };
    QList<std::pair<QString, QString>> searched; // each search's condition, its plans reported after the timings
    for (const auto &[what, keyword] : searches) {
        form.Edit1->setText(keyword);
        measurePage(u"查询 by "_s + what, form, [&] { form.SpeedButton3->click(); });
        searched.append({ u"查询 by "_s + what, form.WhereText });
    }
    // Then each search that finds many lines with its next page: the customers 客户1, 客户10… (a ninth of them) and
    // every line.
    for (const auto &[what, keyword] : QList<std::pair<QString, QString>> {
             { u"a ninth of the customers (客户1)"_s, u"客户1"_s }, { u"every line (empty keyword)"_s, QString() } }) {
        form.Edit1->setText(keyword);
        measurePage(u"查询 by "_s + what, form, [&] { form.SpeedButton3->click(); });
        searched.append({ u"查询 by "_s + what, form.WhereText });
        measurePage(u"下一页 of "_s + what, form, [&] { form.SpBtNext->click(); });
    }
    searched.append({ u"引用销售出库单 of 安装登记 (mode 3)"_s, openInstallationAndRepair() });
    if (rows >= 1000000) {
        for (const auto &[what, condition] : searched)
            reportPickerSearch(server, what, form, condition);
        reportPickerSearch(server, u"引用销售出库单 of 安装登记 (mode 3) among the oldest 1,000 lines"_s, form,
            openInstallationAmongOldLines(server));
    }
}
}

int main(int argc, char **argv)
{
    return runFormBench(argc, argv, run);
}
