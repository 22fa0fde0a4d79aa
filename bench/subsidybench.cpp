// 引用销售单 of 对帐开单 (the sales with open subsidy) over 10,000 and then 1,000,000 audited 家电下乡 sales, one in a
// hundred returned (every other one of those wholly) and one in fifty claimed in part, driven headless against a real
// server on the backend the environment chooses (VELTRA_TEST_BACKEND): the time from each action to the drawn rows
// for opening and for keyword searches, with how the backend runs the opening's page and count; then a
// reconciliation of 50 sales saved by 保存新增 and one saved and audited by 审核, each clicked in many rounds and
// then sent as the form sends it, timed from the click and from the request to the reply (median and 90 %). Prints
// the figures; asserts nothing.
//   subsidybench [rows]      (default 1000000)

#include "AccountSchema.h"
#include "BenchSupport.h"
#include "ClientFixture.h"
#include "Database.h"
#include "FormBench.h"
#include "ModalAnswers.h"
#include "SqlFragmentTranslator.h"
#include "WireRequests.h"
#include "core/ClientSession.h"
#include "core/ServerMethodsClient.h"
#include "money/Ss_checkaccount.h"
#include "money/Ss_sale_select2.h"
#include "templates/WorkOrderLookup.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int firstId = 100001;
// The sales the bills below claim, untouched by the fill's returns and claims.
constexpr int cleanSales = 5000;
constexpr int rounds = 40;

// Audited 家电下乡 issues 1..count of subsidy 100 each (one line), for 10,000 customers, and one counterparty; past
// the first `cleanSales`, which the bills below claim, every hundredth issue returned by an audited return (count + i /
// 100) of subsidy 30, or of all 100 where i is a multiple of 200, and every fiftieth else claimed 20 already.
// PostgreSQL fills the sales and their lines without what keeps other rows by them (a statement of a million lines
// would run each statement trigger over all of them), which is made again from the rows once.
void fillSubsidisedSales(const ServerProcess &server, int count)
{
    Database set;
    set.open(server.sampleAccountSet());
    if (set.dialect() == SqlDialect::SQLite)
        set.exec(u"PRAGMA cache_size = -2000000"_s);
    for (const QString &table : { u"ss_checkaccountdetail"_s, u"ss_checkaccount"_s, u"ac_chargedetail"_s,
             u"ac_charge"_s, u"ac_counteract"_s, u"ss_saledetail"_s, u"ss_sale"_s })
        set.exec(u"DELETE FROM "_s + table);
    set.exec(u"DELETE FROM aa_company WHERE companyid >= ?"_s, { firstId });
    Transaction transaction(set);
    const bool bulk = set.dialect() == SqlDialect::PostgreSQL;
    const QStringList sales { u"ss_sale"_s, u"ss_saledetail"_s };
    if (bulk)
        dropKeptUpkeep(set, sales);
    const auto numbers = [](int upTo) {
        return u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "_s.arg(upTo);
    };
    set.exec(u"INSERT INTO aa_company (companyid, tablecode, name, customer, countryside, useflag) "_s + numbers(10001)
            + u"SELECT ? + i - 1, 'KH' || i, '客户' || i, 1, CASE WHEN i = 10001 THEN 1 ELSE 0 END, 0 FROM n"_s,
        { firstId });
    set.exec(u"INSERT INTO ss_sale (saleid, billcode, billdate, billstate, billtype, saletype, customerid, linkman, "
             "phone, adr, subsidyamt) "_s
            + numbers(count)
            + u"SELECT i, 'XS' || i, '2026-11-01', 1, 0, 1, ? + i % 10000, '联系人' || i, '139' || i, "
              "'地址' || i, "_s
            + amountLiteral(set, 100) + u" FROM n"_s,
        { firstId });
    set.exec(u"INSERT INTO ss_saledetail (saledetailid, saleid, qty, subsidy) "_s + numbers(count) + u"SELECT i, i, "_s
        + amountLiteral(set, 1) + u", "_s + amountLiteral(set, 100) + u" FROM n"_s);
    set.exec(u"UPDATE ss_sale SET checkamt = "_s + amountLiteral(set, 20) + u" WHERE saleid % 50 = 25 AND saleid > ?"_s,
        { cleanSales });
    set.exec(u"INSERT INTO ss_sale (saleid, billcode, billdate, billstate, billtype, saletype, customerid) "_s
            + numbers(count / 100)
            + u"SELECT ? + i, 'TH' || i, '2026-11-02', 1, 1, 0, ? + i % 10000 FROM n WHERE i > ?"_s,
        { count, firstId, cleanSales / 100 });
    set.exec(u"INSERT INTO ss_saledetail (saledetailid, saleid, qty, subsidy, referbilltype, referbillid) "_s
            + numbers(count / 100) + u"SELECT ? + i, ? + i, "_s + amountLiteral(set, 1)
            + u", CASE WHEN i % 2 = 0 THEN "_s + amountLiteral(set, 100) + u" ELSE "_s + amountLiteral(set, 30)
            + u" END, 2, i * 100 FROM n WHERE i > ?"_s,
        { count, count, cleanSales / 100 });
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

// A bill of the 50 sales from `first` on, for the counterparty, as the picker hands them over.
void fillBill(TForm_SS_Checkaccount &form, int first)
{
    form.Lookups->set(HeadLookup::Partner, firstId + 10000, u"客户10001"_s);
    PickedRows sales;
    for (int sale = first; sale < first + 50; ++sale)
        sales.append({ { u"saleid"_s, sale }, { u"billcode"_s, u"XS%1"_s.arg(sale) },
            { u"by_shouldsubsidy"_s, QVariant::fromValue(Money::fromInt(100)) },
            { u"by_baksubsidy"_s, QVariant::fromValue(Money()) } });
    form.AddSales(sales);
}

// How the backend reads the first page and the count of the picker's opening and of its empty keyword, and how long
// each takes in the database alone.
void reportOpeningPlans(const ServerProcess &server, int pageSize)
{
    Database set;
    set.open(server.sampleAccountSet());
    const SqlFragmentTranslator translator(AccountSchema::catalog(), set.dialect(), Caller::server());
    const QString view = u"v_ss_sale_select2 a"_s;
    const QString open = u"by_shouldsubsidy>by_baksubsidy and saletype=1"_s;
    const QString everySale = open + u" and (a.billcode like '%%' or a.by_saletype like '%%')"_s;
    for (const auto &[what, condition] : { std::pair { u"the opening"_s, open }, { u"an empty keyword"_s, everySale } })
        reportPageAndCount(set, what,
            translator.page(view, u"*"_s, condition, u"saleid desc"_s, pageSize, { u"saleid"_s, false, std::nullopt }),
            translator.count(view, condition));
}

// What a plain insert of sale lines in one statement costs with every trigger in place, for a pending sale of 50
// lines and for one of 10,000, taken back after.
void timeLineInserts(const ServerProcess &server, int rows)
{
    Database set;
    set.open(server.sampleAccountSet());
    for (const int lines : { 50, 10000 }) {
        Transaction taken(set);
        set.exec(u"INSERT INTO ss_sale (saleid, billcode, billdate, billstate, billtype, saletype) VALUES (?, 'XS0', "
                 "'2026-11-03', 0, 0, 1)"_s,
            { 4 * rows });
        QElapsedTimer timer;
        timer.start();
        set.exec(u"INSERT INTO ss_saledetail (saledetailid, saleid, qty, subsidy) WITH RECURSIVE n(i) AS (SELECT 1 "
                 "UNION ALL SELECT i + 1 FROM n WHERE i < ?) SELECT ? + i, ?, "_s
                + amountLiteral(set, 1) + u", "_s + amountLiteral(set, 100) + u" FROM n"_s,
            { lines, 4 * rows, 4 * rows });
        report(u"one statement inserting %1 lines of a pending sale: %2 ms"_s.arg(lines).arg(
            timer.nsecsElapsed() / 1e6, 0, 'f', 1));
    }
}

void run(ServerProcess &server, int rows)
{
    fillAndReport(u"%1 subsidised sales"_s.arg(rows), [&] { fillSubsidisedSales(server, rows); });
    {
        QElapsedTimer made;
        made.start();
        TForm_SS_Sale_Select2 picker;
        picker.resize(1000, 700);
        picker.show();
        waitUntilExposed(picker);
        report(u"opened with the first page: %1 ms (%2 rows shown)"_s.arg(made.nsecsElapsed() / 1e6, 0, 'f', 1)
                   .arg(picker.ListView1->count()));
        const QList<std::pair<QString, QString>> searches { { u"one bill's code"_s, u"XS%1"_s.arg(rows / 2 + 1) },
            { u"a customer's name"_s, u"客户4321"_s }, { u"nothing found"_s, u"无此单据"_s },
            { u"every bill (empty keyword)"_s, QString() } };
        for (const auto &[what, keyword] : searches) {
            picker.Edit1->setText(keyword);
            measurePage(u"查询 by "_s + what, picker, [&] { picker.SpeedButton3->click(); });
        }
        reportOpeningPlans(server, picker.ListView1->count());
    }
    timeLineInserts(server, rows);
    TForm_SS_Checkaccount form;
    form.show();
    waitUntilExposed(form);
    form.PrintVoucher = [](int, int, const QString &, int) {};
    // 保存新增 again and again of the same 50 sales; each 审核 of 50 sales not claimed before.
    for (const auto &[what, button, first, step] : { std::tuple { u"保存新增 of 50 lines"_s, form.BitBtn1, 1, 0 },
             { u"审核 (saved and audited) of 50 lines"_s, form.BitBtn2, 2201, 50 } }) {
        QList<double> elapsed;
        QStringList messages;
        for (int round = 0; round < rounds; ++round) {
            fillBill(form, first + step * round);
            ModalAnswers answers;
            answers.answerMessage();
            QElapsedTimer timer;
            timer.start();
            button->click();
            elapsed << timer.nsecsElapsed() / 1e6;
            messages << answers.messages();
        }
        messages.removeDuplicates();
        report(u"%1 clicked: first %2 ms, median %3 ms, 90 % %4 ms over %5 rounds (%6)"_s.arg(what)
                   .arg(elapsed.constFirst(), 0, 'f', 1)
                   .arg(percentileOf(elapsed, 50), 0, 'f', 1)
                   .arg(percentileOf(elapsed, 90), 0, 'f', 1)
                   .arg(elapsed.size())
                   .arg(messages.join(u' ')));
    }
    // The same requests as the form sends them, each 审核 of 50 sales not claimed before.
    for (const int pass : { 0, 1 }) {
        QList<double> elapsed;
        QString refusal;
        for (int round = 0; round < rounds && refusal.isEmpty(); ++round) {
            TForm_SS_Checkaccount bill;
            fillBill(bill, 101 + 50 * (pass == 0 ? 0 : round));
            const BillMaster master = bill.master(pass, QString());
            const DetailChangeSet lines = bill.lineChanges();
            QElapsedTimer timer;
            timer.start();
            refusal = Session().ServerProxy->AA_EditBill(master, lines).message;
            elapsed << timer.nsecsElapsed() / 1e6;
        }
        report(u"%1 of 50 lines, request to reply: median %2 ms, 90 % %3 ms over %4 rounds%5"_s
                   .arg(pass == 0 ? u"保存新增"_s : u"审核 (saved and audited)"_s)
                   .arg(percentileOf(elapsed, 50), 0, 'f', 1)
                   .arg(percentileOf(elapsed, 90), 0, 'f', 1)
                   .arg(elapsed.size())
                   .arg(refusal.isEmpty() ? QString() : u" (refused: "_s + refusal + u')'));
    }
}
} // namespace

int main(int argc, char **argv)
{
    return runFormBench(argc, argv, run);
}
