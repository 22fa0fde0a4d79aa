// Receipts over 1,000,000 open items (100 partners of 10,000 receivable items each), driven against a real server:
// 选择单据 (the open-item picker of 收款开单) reading and drawing one partner's 10,000 items, and 审核 of a new receipt
// of 20 lines from 收款开单 (each line settling one item in full), saved and audited in one request and timed from the
// request to the reply. Prints the figures; asserts nothing. Runs on the backend CTest's variables choose
// (VELTRA_TEST_BACKEND, VELTRA_TEST_PG_SERVER).
//   receiptbench [items]      (default 1000000; partners of 10,000 items each)

#include "AccountSchema.h"
#include "BenchSupport.h"
#include "ClientFixture.h"
#include "Database.h"
#include "FormBench.h"
#include "Money.h"
#include "SqlFragmentTranslator.h"
#include "WireRequests.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/Picking.h"
#include "core/ServerMethodsClient.h"
#include "kit/ListView.h"
#include "money/Ac_charge.h"
#include "money/Ac_counteract_select1.h"
#include "templates/WorkOrderLookup.h"

#include <QApplication>
#include <QElapsedTimer>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int itemsPerPartner = 10000;
constexpr int firstPartner = 96001;
constexpr int benchAccount = 9601;
constexpr int receiptLines = 20;
constexpr int receipts = 30;

// Items 1..count, receivable 10 each, of partners firstPartner.. in turn by blocks of 10,000, and their totals.
void fillItems(const ServerProcess &server, int count)
{
    Database set;
    set.open(server.sampleAccountSet());
    for (const QString &table : { u"ac_chargedetail"_s, u"ac_charge"_s, u"ac_counteract"_s })
        set.exec(u"DELETE FROM "_s + table);
    set.exec(u"DELETE FROM aa_company WHERE companyid >= ?"_s, { firstPartner });
    const int partners = qMax(1, count / itemsPerPartner);
    const QString numbers = u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "_s;
    Transaction transaction(set);
    const QVariant owed = QVariant::fromValue(Money::fromInt(10 * qMin(count, itemsPerPartner)));
    set.exec(u"INSERT INTO aa_company (companyid, tablecode, name, customer, ar, balance) "_s + numbers
            + u"SELECT ? + i, 'SK' || i, '收款单位' || i, 1, ?, ? FROM n"_s,
        { partners, firstPartner - 1, owed, owed });
    set.exec(u"INSERT INTO ac_counteract (counteractid, companyid, billtype, chargetype, referbillid, billcode, "
             "billdate, opid, totalamt, referamt) "_s
            + numbers + u"SELECT i, ? + (i - 1) / ?, 0, 2, i, 'XS' || i, '2026-12-01', 1, ?, ? FROM n"_s,
        { count, firstPartner, itemsPerPartner, QVariant::fromValue(Money::fromInt(10)),
            QVariant::fromValue(Money()) });
    transaction.commit();
    if (set.dialect() == SqlDialect::PostgreSQL) {
        set.exec(u"VACUUM ANALYZE ac_counteract"_s);
        set.exec(u"VACUUM ANALYZE aa_company"_s);
    }
    settleLog(set);
}

void fillDirectories(const ServerProcess &server)
{
    Database set;
    set.open(server.sampleAccountSet());
    set.exec(u"INSERT INTO aa_chargeaccount (chargeaccountid, name, typeflag) VALUES (?, '压测现金', 0)"_s,
        { benchAccount });
}

void timePicker(const ServerProcess &server)
{
    TForm_AC_Counteract_Select1 picker;
    picker.CompanyId = firstPartner;
    picker.BillType = 0;
    timeWindowStep(
        u"选择单据 of a partner's %1 open items"_s.arg(itemsPerPartner), picker, *picker.ListView1,
        [&] { picker.LoadList(); }, 100);
    // Of that, the request alone: the items read and sent by the server.
    timeRequests(u"  of which the request for the items"_s, u"requests"_s, 5, [] {
        const std::optional<DataSet> items
            = QueryTable(0, u"v_ac_counteract a"_s, TForm_AC_Counteract_Select1::itemFields(), u"counteractid asc"_s, 1,
                u"companyid=%1 and billtype=0"_s.arg(firstPartner));
        return items ? QString() : u"no rows"_s;
    });
    Database set;
    set.open(server.sampleAccountSet());
    const SqlFragmentTranslator translator(AccountSchema::catalog(), set.dialect(), Caller::server());
    reportPlan(set, u"the items' statement"_s,
        translator.select(u"v_ac_counteract a"_s, TForm_AC_Counteract_Select1::itemFields(),
            u"companyid=%1 and billtype=0"_s.arg(firstPartner), u"counteractid asc"_s));
}

// 审核 of receipt `n` of 20 lines as 收款开单 sends it: items 20n+1 .. 20n+20 of the second partner, each in full.
std::pair<BillMaster, DetailChangeSet> receiptOf20Lines(int n)
{
    const int partner = firstPartner + 1;
    const int first = itemsPerPartner + receiptLines * n + 1;
    const std::optional<DataSet> items = QueryTable(0, u"v_ac_counteract"_s, u"*"_s, u"counteractid asc"_s, 1,
        u"counteractid>=%1 and counteractid<%2"_s.arg(first).arg(first + receiptLines));
    PickedRows chosen;
    for (int row = 0; items && row < items->rowCount(); ++row)
        chosen << allFields(*items, row);
    TForm_AC_Charge form(nullptr, 0);
    form.show();
    waitUntilExposed(form);
    form.Lookups->set(HeadLookup::Partner, partner, u"收款单位2"_s);
    form.AddItems(chosen);
    form.AutoAllocate();
    form.Lookups->set(HeadLookup::ChargeAccount, benchAccount, u"压测现金"_s);
    return { form.master(1, QString()), form.lineChanges() };
}

void timeReceipts()
{
    QList<std::pair<BillMaster, DetailChangeSet>> requests;
    for (int n = 0; n < receipts; ++n)
        requests << receiptOf20Lines(n);
    int next = 0;
    timeRequests(u"审核 of a new receipt of %1 lines (goal 20 ms)"_s.arg(receiptLines), u"audits"_s, receipts, [&] {
        const auto &[master, details] = requests.at(next++);
        return Session().ServerProxy->AA_EditBill(master, details).message;
    });
}

void run(const ServerProcess &server, int count)
{
    static bool directories = false;
    if (!directories) {
        fillDirectories(server);
        directories = true;
    }
    fillAndReport(u"%1 open items of %2 partners"_s.arg(count).arg(qMax(1, count / itemsPerPartner)),
        [&] { fillItems(server, count); });
    timePicker(server);
    if (count >= 2 * itemsPerPartner)
        timeReceipts();
}
}

int main(int argc, char **argv)
{
    return runFormBench(argc, argv, run);
}
