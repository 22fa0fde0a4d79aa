// The operation log window with 8,000 entries, driven against a real server: how long 全部 (all rows), a sort by a
// column and 全选 (tick all) take. Prints the figures; asserts nothing. Headless unless a display is set;
// "--screenshot FILE" then saves the screen with the window on it.

#include "BenchSupport.h"
#include "ClientFixture.h"
#include "Database.h"
#include "core/ClientRequests.h"
#include "core/Xt_syslog.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int entryCount = 8000;
constexpr int administrator = 20;
constexpr int clerk = 21;

void fillLog(const ServerProcess &server)
{
    Database set;
    set.open(server.sampleAccountSet());
    set.exec(u"DELETE FROM xt_log"_s);
    Transaction transaction(set);
    for (int id = 1; id <= entryCount; ++id) {
        set.exec(u"INSERT INTO xt_log (logid, logflag, billid, billcode, opid, opdate, opcontent) "
                 "VALUES (?, 1, ?, ?, ?, ?, ?)"_s,
            { id, id, u"XS-%1"_s.arg(id, 5, 10, QChar(u'0')), id % 2 == 0 ? clerk : administrator,
                QDateTime(QDate(2026, 1, 1), QTime(8, 0)).addSecs(id * 37).toString(u"yyyy-MM-dd hh:mm:ss"_s),
                id % 3 == 0 ? u"【修改】系统设置"_s : u"【新增】销售单"_s });
    }
    transaction.commit();
}

template<typename Step> qint64 measure(const QString &what, TForm_XT_SysLog &form, Step step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    QApplication::processEvents(); // the list is drawn before the time is taken
    const qint64 elapsed = timer.elapsed();
    report(u"%1: %2 ms (%3 rows)"_s.arg(what).arg(elapsed).arg(form.ListView1->count()));
    return elapsed;
}
}

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const QString screenshot = arguments.value(arguments.indexOf(u"--screenshot"_s) + 1);
    ServerProcess server;
    if (!startServer(server))
        return 1;
    ClientFixture::addAdministratorAndClerk(server, administrator, clerk);
    fillLog(server);
    ClientFixture client;
    client.reset(&server);
    if (!ClientFixture::connectAndLogIn(administrator, u"pw%1"_s.arg(administrator))) {
        report(u"login refused"_s);
        return 1;
    }
    TForm_XT_SysLog form;
    form.resize(1000, 700);
    form.show();
    QApplication::processEvents();
    measure(u"全部 (first, the server's caches cold)"_s, form, [&] { form.SpBtAll->click(); });
    measure(u"全部"_s, form, [&] { form.SpBtAllClick(); });
    // The same in its two parts: the server's reply, and the list taking the rows.
    std::optional<DataSet> rows;
    measure(u"  of which the reply"_s, form, [&] {
        rows = queryRows({ 0, u"v_xt_log"_s, u"opdate,opcontent,billcode,by_op,logid"_s, u"logid desc"_s, 1, {} });
    });
    measure(u"  of which the list"_s, form, [&] { form.ListView1->setRows(std::move(*rows)); });
    measure(u"sort by 操作时间"_s, form, [&] { form.ListView1ColumnClick(1); });
    measure(u"sort by 操作员"_s, form, [&] { form.ListView1ColumnClick(0); });
    measure(u"全选"_s, form, [&] { form.N2->trigger(); });
    measure(u"反选"_s, form, [&] { form.N13->trigger(); });
    if (arguments.contains(u"--screenshot"_s)) {
        QTest::qWait(500);
        QApplication::primaryScreen()->grabWindow(0).save(screenshot);
    }
    return 0;
}
