// 收付款查询 over receipts and payments, a thousand of them today's, and 未结应收应付查询 over partners holding fifty
// open items each, driven against a real server: the receipt and payment list opening on today's bills with its
// page sums, each paging button and 全部业务, from the click to the drawn rows; the outstanding list's partners read
// and drawn, and one partner's items. Prints the figures; asserts nothing.
// Runs on the backend CTest's variables choose (VELTRA_TEST_BACKEND, VELTRA_TEST_PG_SERVER).
//   chargequerybench [bills]      (default 1000000; partners: bills / 50)

#include "BenchSupport.h"
#include "ClientFixture.h"
#include "Database.h"
#include "FormBench.h"
#include "Money.h"
#include "kit/ListView.h"
#include "money/Ac_charge_query1.h"
#include "money/Ac_counteract_query1.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int todaysBills = 1000;
constexpr int itemsPerPartner = 50;
constexpr int firstPartner = 100001;

QString numbers()
{
    return u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "_s;
}

// Bills 1..count (codes SK…), a thousand a day back from today, receipts and payments in turn, every tenth pending;
// partners (count / 50, customers and manufacturers in turn) with fifty open items each, half receivable, half
// payable, and their totals.
void fillMoney(const ServerProcess &server, int count)
{
    Database set;
    set.open(server.sampleAccountSet());
    for (const QString &table : { u"ac_chargedetail"_s, u"ac_charge"_s, u"ac_counteract"_s })
        set.exec(u"DELETE FROM "_s + table);
    set.exec(u"DELETE FROM aa_company WHERE companyid >= ?"_s, { firstPartner });
    Transaction transaction(set);
    const int partners = qMax(1, count / itemsPerPartner);
    const QVariant ten = QVariant::fromValue(Money::fromInt(10));
    set.exec(u"INSERT INTO aa_company (companyid, tablecode, name, customer, provider, ar, ap, balance) "_s + numbers()
            + u"SELECT ? + i, 'WL' || i, '往来单位' || i, i % 2, 1 - i % 2, ?, ?, 0 FROM n"_s,
        { partners, firstPartner - 1, QVariant::fromValue(Money::fromInt(250)),
            QVariant::fromValue(Money::fromInt(250)) });
    set.exec(u"INSERT INTO ac_charge (chargeid, billcode, billdate, billstate, billtype, chargetype, companyid, "
             "aramt, factaramt, apamt, factapamt) "_s
            + numbers() + u"SELECT i, 'SK' || i, "_s + daysBackFromToday(set, todaysBills)
            + u", CASE WHEN i % 10 = 0 THEN 0 ELSE 1 END, i % 2, 1 + 2 * (i % 2), ? + i % ?, ?, ?, ?, ? FROM n"_s,
        { count, count, firstPartner, partners, ten, ten, ten, ten });
    set.exec(u"INSERT INTO ac_counteract (counteractid, companyid, billtype, chargetype, referbillid, billcode, "
             "billdate, opid, totalamt, referamt) "_s
            + numbers()
            + u"SELECT i, ? + (i - 1) / ?, i % 2, 2 + 99 * (i % 2), i, 'XS' || i, '2026-12-01', 0, ?, 0 FROM n"_s,
        { partners * itemsPerPartner, firstPartner, itemsPerPartner, ten });
    transaction.commit();
    if (set.dialect() == SqlDialect::PostgreSQL) {
        for (const QString &table : { u"ac_charge"_s, u"ac_counteract"_s, u"aa_company"_s })
            set.exec(u"VACUUM ANALYZE "_s + table);
    }
}

void walkCharges()
{
    QElapsedTimer made;
    made.start();
    TForm_AC_Charge_Query1 form;
    openAndWalkPages(form, { 1300, 700 }, made);
    measurePage(u"全部业务"_s, form, [&] {
        form.ComboBox2->setCurrentIndex(4);
        form.ComboBox2Change();
    });
    report(form.Panel5Sums->text());
}

// The partners from the request to the drawn rows, then one partner's items.
void walkOutstanding()
{
    QElapsedTimer timer;
    timer.start();
    TForm_AC_Counteract_Query1 form;
    form.resize(1300, 700);
    form.show();
    waitUntilExposed(form);
    QApplication::processEvents();
    report(u"未结应收应付查询 opened: %1 partners drawn in %2 ms"_s.arg(form.ListView1->count())
               .arg(timer.nsecsElapsed() / 1e6, 0, 'f', 1));
    QList<double> times;
    for (int row = 1; row <= 20 && row < form.ListView1->count(); ++row) {
        timer.restart();
        form.ListView1->setCurrentRow(row);
        QApplication::processEvents();
        times << timer.nsecsElapsed() / 1e6;
    }
    std::sort(times.begin(), times.end());
    if (!times.isEmpty()) {
        report(u"one partner's %1 items: median %2 ms, slowest %3 ms over %4 partners"_s.arg(form.ListView2->count())
                   .arg(times.at(times.size() / 2), 0, 'f', 1)
                   .arg(times.constLast(), 0, 'f', 1)
                   .arg(times.size()));
    }
}

void run(const ServerProcess &server, int rows)
{
    fillAndReport(u"%1 receipts and payments, %2 partners with %3 open items"_s.arg(rows)
                      .arg(qMax(1, rows / itemsPerPartner))
                      .arg(qMax(1, rows / itemsPerPartner) * itemsPerPartner),
        [&] { fillMoney(server, rows); });
    walkCharges();
    walkOutstanding();
}
}

int main(int argc, char **argv)
{
    return runFormBench(argc, argv, run);
}
