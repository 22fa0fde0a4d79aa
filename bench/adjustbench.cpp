// 调价查询 over 1,000,000 cost-adjustment lines, driven against a real server: the list opening on today's bills and
// walking its pages, and a search by goods name through the lines, each from the request to the drawn rows; then a
// cost adjustment of 50 lines from 调价开单 saved, and saved bills audited, with 1,000,000 ledger rows in the set,
// timed from the request to the reply. Prints the figures; asserts nothing. Runs on the backend CTest's variables
// choose (VELTRA_TEST_BACKEND, VELTRA_TEST_PG_SERVER).
//   adjustbench [rows]      (default 1000000)

#include "BenchSupport.h"
#include "ClientFixture.h"
#include "Database.h"
#include "FormBench.h"
#include "WireRequests.h"
#include "core/ClientSession.h"
#include "core/CollectDelta.h"
#include "core/ServerMethodsClient.h"
#include "kit/DataSetModel.h"
#include "stock/St_adjust.h"
#include "stock/St_adjust_query1.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int adjustStore = 9961;
constexpr int adjustGoods = 9961; // 9961 .. 10010
constexpr int linesPerBill = 10;

// Bills of ten lines each, all of today, pending and audited in turn; as many ledger rows, stock-ins of the bench
// goods.
void fillRows(const ServerProcess &server, int lines)
{
    Database set;
    set.open(server.sampleAccountSet());
    for (const QString &table : { u"st_adjustdetail"_s, u"st_adjust"_s, u"st_stockflow"_s })
        set.exec(u"DELETE FROM "_s + table);
    Transaction transaction(set);
    const QString numbers = u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "_s;
    const QString today = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
    set.exec(u"INSERT INTO st_adjust (adjustid, billcode, billdate, billstate, disc, opid) "_s + numbers
            + u"SELECT i, 'TJ' || i, ?, i % 2, "_s + amountLiteral(set, 1) + u", ? FROM n"_s,
        { lines / linesPerBill, today, formBenchAdministrator });
    set.exec(u"INSERT INTO st_adjustdetail (adjustdetailid, adjustid, goodsid, accqty, oldprice, disc, newprice, "
             "plamt) "_s
            + numbers
            + u"SELECT i, (i + %1) / %2, ? + i % 50, %3, %4, %3, %4, 0 FROM n"_s.arg(linesPerBill - 1)
                  .arg(linesPerBill)
                  .arg(amountLiteral(set, 1), amountLiteral(set, 10)),
        { lines, adjustGoods });
    set.exec(u"INSERT INTO st_stockflow (stockflowid, inoutflag, billtype, typeflag1, storeid, goodsid, qty, price, "
             "amt, costbefore, costafter, billdate, referbilltype, referbillid) "_s
            + numbers
            + u"SELECT i, 0, '其它入库', 0, ?, ? + i % 50, %1, %2, %2, %2, %2, ?, 1, 0 FROM n"_s.arg(
                amountLiteral(set, 1), amountLiteral(set, 10)),
        { lines, adjustStore, adjustGoods, today });
    transaction.commit();
    if (set.dialect() == SqlDialect::PostgreSQL) {
        for (const QString &table : { u"st_adjust"_s, u"st_adjustdetail"_s, u"st_stockflow"_s })
            set.exec(u"VACUUM ANALYZE "_s + table);
    }
}

// The bench goods in stock at cost 10.
void fillDirectories(const ServerProcess &server)
{
    Database set;
    set.open(server.sampleAccountSet());
    fillStoreAndGoods(set, adjustStore, adjustGoods, 50);
    for (int goods = adjustGoods; goods < adjustGoods + 50; ++goods) {
        set.exec(u"INSERT INTO aa_partstore (partstoreid, goodsid, storeid, stock) VALUES (?, ?, ?, ?)"_s,
            { goods, goods, adjustStore, QVariant::fromValue(Money::fromInt(1000000)) });
        set.exec(u"UPDATE aa_goods SET costprice = ? WHERE goodsid = ?"_s,
            { QVariant::fromValue(Money::fromInt(10)), goods });
    }
}

void walkList(int lines)
{
    QElapsedTimer made;
    made.start();
    TForm_ST_Adjust_Query1 list;
    openAndWalkPages(list, { 1300, 700 }, made);
    measurePage(u"goods name search over %1 lines"_s.arg(lines), list, [&] {
        list.ComboBox1->setCurrentIndex(list.ComboBox1->findText(u"按产品名称查询"_s));
        list.Edit1->setText(u"压测产品9999"_s);
        list.quickSearch();
    });
}

// The head and lines of an adjustment of the 50 bench goods at the ratio 1.01, as 调价开单 sends them.
std::pair<BillMaster, DetailChangeSet> adjustmentOf50Lines()
{
    TForm_ST_Adjust form;
    form.show();
    waitUntilExposed(form);
    form.Edit8->setText(u"1.01"_s);
    PickedRows goods;
    for (int id = adjustGoods; id < adjustGoods + 50; ++id) {
        goods << QVariantMap { { u"goodsid"_s, id }, { u"stock"_s, QVariant::fromValue(Money::fromInt(1000000)) },
            { u"price"_s, QVariant::fromValue(Money::fromInt(10)) } };
    }
    form.AddGoods(goods);
    BillMaster master = form.master(0, QString());
    DetailChangeSet details = form.lineChanges();
    return { master, details };
}

void timeSavesAndAudits()
{
    const auto [master, details] = adjustmentOf50Lines();
    QList<int> saved;
    timeRequests(u"保存新增 of 50 lines"_s, u"bills"_s, 50, [&, &master = master, &details = details] {
        const KeyReply reply = Session().ServerProxy->AA_EditBill(master, details);
        if (reply.succeeded())
            saved << reply.key;
        return reply.succeeded() ? QString() : reply.message;
    });
    int next = 0;
    timeRequests(u"审核 of a saved bill of 50 lines"_s, u"bills"_s, int(saved.size()), [&] {
        BillMaster audit;
        audit.module = 2;
        audit.flag = 5;
        audit.action = 0;
        audit.billId = saved.at(next++);
        audit.keyField = u"adjustid"_s;
        audit.operatorId = Session().CurrentStaffId;
        audit.passFlag = 1;
        const KeyReply reply = Session().ServerProxy->AA_EditBill(audit, DetailChangeSet());
        return reply.succeeded() ? QString() : reply.message;
    });
}

void run(const ServerProcess &server, int rows)
{
    static bool directories = false;
    if (!directories) {
        fillDirectories(server);
        directories = true;
    }
    fillAndReport(u"%1 adjustment lines and ledger rows"_s.arg(rows), [&] { fillRows(server, rows); });
    walkList(rows);
    timeSavesAndAudits();
}
} // namespace

int main(int argc, char **argv)
{
    return runFormBench(argc, argv, run);
}
