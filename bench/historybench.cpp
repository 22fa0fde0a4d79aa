// 引用历史维修 and 引用历史安装 (the history pickers, also those of 配送登记) over 1,000,000 repair orders and as many
// installation orders of 1,000 customers, 100 brands and 200 categories, driven against a real server: the keyword
// search by a whole phone number, by part of one, by a customer's name, by a bill code, by a brand's name, a brand's
// and a category's code, by a model and by a serial number, by a keyword every order holds and by one many old orders
// hold but none of the newest, each from 查询 to the drawn rows with the counts in the status bar, then 下一页 of the
// broad ones, and the plans and times of their pages and counts in the database alone. Prints the figures; asserts
// nothing. Runs on the backend CTest's variables choose (VELTRA_TEST_BACKEND, VELTRA_TEST_PG_SERVER).
//   historybench [rows]      (default 1000000)

#include "BenchSupport.h"
#include "ClientFixture.h"
#include "Database.h"
#include "FormBench.h"
#include "repair/Is_select1.h"
#include "repair/Rp_select1.h"

#include <QApplication>
#include <QLineEdit>
#include <QToolButton>

#include <tuple>

using namespace Qt::Literals::StringLiterals;

namespace {

// Orders 1..count of both kinds (repair codes WX…, installation codes AZ…, phones 139… of the order's number, serial
// numbers SN… of it), each of one of 1,000 customers (KH…, 客户…), of one of 100 brands (PP…, 品牌…), 200
// categories (LB…, 类别…) and 10,000 models (XH-…).
void fillOrders(const ServerProcess &server, int count)
{
    Database set;
    set.open(server.sampleAccountSet());
    set.exec(u"DELETE FROM rp_repair"_s);
    set.exec(u"DELETE FROM is_install"_s);
    set.exec(u"DELETE FROM aa_company WHERE companyid > 100000"_s);
    set.exec(u"DELETE FROM aa_brand WHERE brandid > 100000"_s);
    set.exec(u"DELETE FROM aa_goodstype WHERE goodstypeid > 100000"_s);
    Transaction transaction(set);
    set.exec(u"INSERT INTO aa_company (companyid, tablecode, name, customer) "
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
             "SELECT 100000 + i, 'KH' || i, '客户' || i, 1 FROM n"_s);
    set.exec(u"INSERT INTO aa_brand (brandid, name, namecode, useflag) "
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
             "SELECT 100000 + i, '品牌' || i, 'PP' || i, 1 FROM n"_s);
    set.exec(u"INSERT INTO aa_goodstype (goodstypeid, name, namecode, tablecode, levelcode, useflag) "
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
             "SELECT 100000 + i, '类别' || i, 'LBM' || i, 'LB' || i, 'Z' || (1000 + i), 1 FROM n"_s);
    for (const auto &[table, key, code] :
        { std::tuple(u"rp_repair"_s, u"repairid"_s, u"WX"_s), std::tuple(u"is_install"_s, u"installid"_s, u"AZ"_s) }) {
        set.exec(u"INSERT INTO %1 (%2, billcode, billdate, billstate, customerid, linkman, phone, adr, brandid, "
                 "goodstypeid, goodsmodal, sn1, sn2, timelimit) "
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                 "SELECT i, '%3' || i, '2026-01-01 08:00:00', 3, 100001 + i % 1000, '联系人' || i, "
                 "'139' || (10000000 + i), '人民路' || i || '号', 100001 + i % 100, 100001 + i % 200, "
                 "'XH-' || (10000 + i % 10000), 'SN' || (50000000 + i), 'SB' || (60000000 + i), 2 FROM n"_s.arg(
                     table, key, code),
            { count });
    }
    transaction.commit();
    // As the autovacuum leaves a table after many rows were added: its statistics read, its pages marked visible to
    // every reader, so that an index alone answers which orders hold a key.
    if (set.dialect() == SqlDialect::PostgreSQL)
        set.exec(u"VACUUM ANALYZE"_s);
    settleLog(set);
}

template<typename Picker> void searchFor(Picker &form, const QString &what, const QString &keyword)
{
    measurePage(u"%1 \"%2\" (%3)"_s.arg(what, keyword, u"查询"_s), form, [&] {
        form.Edit1->setText(keyword);
        form.SpeedButton3->click();
    });
}

template<typename Picker>
void searchEveryKind(const ServerProcess &server, const QString &caption, const QString &code, int rows)
{
    report(u"--- %1"_s.arg(caption));
    Picker form;
    form.resize(1200, 700);
    form.show();
    QApplication::processEvents();
    const int middle = rows / 2 + 7;
    searchFor(form, u"whole phone"_s, u"139%1"_s.arg(10000000 + middle));
    searchFor(form, u"whole phone, again"_s, u"139%1"_s.arg(10000000 + middle + 1));
    searchFor(form, u"part of a phone"_s, u"%1"_s.arg(10000000 + middle).right(5));
    searchFor(form, u"customer name"_s, u"客户77"_s);
    searchFor(form, u"bill code"_s, code + QString::number(middle));
    searchFor(form, u"bill code, again"_s, code + QString::number(middle + 1));
    searchFor(form, u"brand name"_s, u"品牌37"_s);
    searchFor(form, u"brand code"_s, u"PP37"_s);
    searchFor(form, u"category code"_s, u"LB123"_s);
    searchFor(form, u"model"_s, u"XH-14321"_s);
    searchFor(form, u"serial number"_s, u"SN%1"_s.arg(50000000 + middle));
    QList<std::pair<QString, QString>> broad;
    for (const auto &[what, keyword] :
        { std::pair(u"broad"_s, u"139"_s), std::pair(u"broad, every address"_s, u"人民路"_s),
            std::pair(u"many old orders, none of the newest"_s, u"联系人1"_s) }) {
        searchFor(form, what, keyword);
        broad.append({ keyword, form.WhereText });
        measurePage(u"下一页"_s, form, [&] { form.SpBtNext->click(); });
    }
    // How the database reads the first page and the count of each broad keyword.
    for (const auto &[keyword, condition] : std::as_const(broad))
        reportPickerSearch(server, u"\"%1\""_s.arg(keyword), form, condition);
}

void run(const ServerProcess &server, int rows)
{
    fillAndReport(
        u"%1 repair and %1 installation orders of 1000 customers"_s.arg(rows), [&] { fillOrders(server, rows); });
    searchEveryKind<TForm_RP_Select1>(server, u"引用历史维修"_s, u"WX"_s, rows);
    searchEveryKind<TForm_IS_Select1>(server, u"引用历史安装"_s, u"AZ"_s, rows);
}
}

int main(int argc, char **argv)
{
    return runFormBench(argc, argv, run);
}
