// 项目目录 (the paged category list) over 10,000 and then 1,000,000 service items, driven against a real server:
// how long the form takes to open with its first page, each paging button from the click to the drawn rows, and a
// keyword search on the name; and the client's resident memory after each size. Prints the figures; asserts
// nothing. Runs on the backend CTest's variables choose (VELTRA_TEST_BACKEND, VELTRA_TEST_PG_SERVER).
//   pagedbench [rows]      (default 1000000)

#include "BenchSupport.h"
#include "ClientFixture.h"
#include "Database.h"
#include "FormBench.h"
#include "basedata/Aa_service.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {

// Items 1..count (codes XM1…, names 项目1…) in ten categories.
void fillServices(const ServerProcess &server, int count)
{
    Database set;
    set.open(server.sampleAccountSet());
    set.exec(u"DELETE FROM aa_service"_s);
    set.exec(u"DELETE FROM aa_servicetype"_s);
    Transaction transaction(set);
    for (int type = 1; type <= 10; ++type) {
        set.exec(u"INSERT INTO aa_servicetype (servicetypeid, name, levelcode) VALUES (?, ?, ?)"_s,
            { type, u"类别%1"_s.arg(type), u"%1"_s.arg(type, 3, 10, QChar(u'0')) });
    }
    set.exec(u"INSERT INTO aa_service (serviceid, tablecode, name, namecode, servicetypeid, days, useflag) "
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
             "SELECT i, 'XM' || i, '项目' || i, 'xm' || i, 1 + i % 10, i % 365, 0 FROM n"_s,
        { count });
    transaction.commit();
    // As the autovacuum daemon does after so many new rows.
    if (set.dialect() == SqlDialect::PostgreSQL)
        set.exec(u"ANALYZE aa_service"_s);
}

// The client's resident memory in MiB (VmRSS).
double residentMiB()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

void run(const ServerProcess &server, int rows)
{
    report(u"client resident memory before %1 rows: %2 MiB"_s.arg(rows).arg(residentMiB(), 0, 'f', 1));
    fillAndReport(u"%1 service items"_s.arg(rows), [&] { fillServices(server, rows); });
    QElapsedTimer made;
    made.start();
    TForm_AA_Service form;
    openAndWalkPages(form, { 1000, 700 }, made);
    form.Edit1->setText(u"项目%1"_s.arg(rows / 2));
    measurePage(u"查询 by name"_s, form, [&] { form.SpeedButton3->click(); });
    measurePage(u"下一页 of the search"_s, form, [&] { form.SpBtNext->click(); });
    report(u"client resident memory: %1 MiB"_s.arg(residentMiB(), 0, 'f', 1));
}
}

int main(int argc, char **argv)
{
    return runFormBench(argc, argv, run);
}
