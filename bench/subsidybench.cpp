// 引用销售单 of 对帐开单 (the sales with open subsidy) over 10,000 and then 1,000,000 audited 家电下乡 sales, driven
// headless against a real server on the backend the environment chooses (VELTRA_TEST_BACKEND): the time from each
// action to the drawn rows for opening and for keyword searches; then a reconciliation of 50 sales saved by 保存新增
// and one saved and audited by 审核. Prints the figures; asserts nothing.
//   subsidybench [rows]      (default 1000000)

#include "BenchSupport.h"
#include "ClientFixture.h"
#include "Database.h"
#include "FormBench.h"
#include "ModalAnswers.h"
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

// Audited 家电下乡 issues 1..count of subsidy 100 each (one line), for 10,000 customers, and one counterparty.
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
        const QList<std::pair<QString, QString>> searches { { u"one bill's code"_s, u"XS%1"_s.arg(rows / 2) },
            { u"a customer's name"_s, u"客户4321"_s }, { u"nothing found"_s, u"无此单据"_s },
            { u"every bill (empty keyword)"_s, QString() } };
        for (const auto &[what, keyword] : searches) {
            picker.Edit1->setText(keyword);
            measurePage(u"查询 by "_s + what, picker, [&] { picker.SpeedButton3->click(); });
        }
    }
    TForm_SS_Checkaccount form;
    form.show();
    waitUntilExposed(form);
    form.PrintVoucher = [](int, int, const QString &, int) {};
    for (const auto &[what, button, first] : { std::tuple { u"保存新增 of 50 lines"_s, form.BitBtn1, 1 },
             { u"审核 (saved and audited) of 50 lines"_s, form.BitBtn2, 51 } }) {
        fillBill(form, first);
        ModalAnswers answers;
        answers.answerMessage();
        QElapsedTimer timer;
        timer.start();
        button->click();
        report(u"%1: %2 ms (%3)"_s.arg(what)
                   .arg(timer.nsecsElapsed() / 1e6, 0, 'f', 1)
                   .arg(answers.messages().join(u' ')));
    }
}
} // namespace

int main(int argc, char **argv)
{
    return runFormBench(argc, argv, run);
}
