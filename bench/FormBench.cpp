/*
 * Drives real client windows against a started server and times what an operator would wait for.
 * runFormBench() sets up the application, server and login, then hands over to a bench's own
 * function, which fills rows and calls the timing helpers. A timed window step ends after a forced
 * repaint and a pass of the event loop, so drawing is part of its time. Windows timed for opening
 * or against a goal are first shown and waited for. A picker's search can then be run again in the
 * database alone, to tell the database's share from the rest.
 */
#include "FormBench.h"

#include "BenchSupport.h"
#include "ClientFixture.h"
#include "Database.h"

#include "AccountSchema.h"
#include "SqlFragmentTranslator.h"
#include "core/ClientSession.h"
#include "kit/ListView.h"
#include "kit/PagedListForm.h"
#include "shell/FormRegistry.h"
#include "templates/BillPicker.h"
#include "templates/ReportWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QTimer>
#include <QWindow>

#include <QElapsedTimer>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

int runFormBench(int argc, char **argv, const std::function<void(ServerProcess &server, int rows)> &run)
{
    // Has to come before the QApplication is made, as its constructor loads the platform plugin.
    if (!qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;
    // Locals are destroyed in reverse order: the client before the server it points to, and both
    // before the application. Keep the declarations in this order.
    ServerProcess server;
    if (!startServer(server))
        return 1;
    ClientFixture::addAdministratorAndClerk(server, formBenchAdministrator, 21);
    ClientFixture client;
    client.reset(&server);
    if (!ClientFixture::connectAndLogIn(formBenchAdministrator, u"pw%1"_s.arg(formBenchAdministrator))) {
        report(u"login refused"_s);
        return 1;
    }
    // A failure ends the bench as its end does: the server stops and its databases are dropped.
    try {
        // The small size comes first and on the same server, so `run` must cope at the second size
        // with the rows it left from the first.
        run(server, 10000);
        run(server, rows);
    } catch (const std::exception &e) {
        report(u"stopped: %1"_s.arg(QString::fromUtf8(e.what())));
        return 1;
    }
    return 0;
}

void timeRequests(const QString &what, const QString &runs, int times, const std::function<QString()> &request)
{
    QList<double> elapsed;
    for (int run = 0; run < times; ++run) {
        QElapsedTimer timer;
        timer.start();
        const QString refusal = request();
        elapsed << timer.nsecsElapsed() / 1e6;
        // A refusal drops the times gathered so far: a median that mixed in refused requests would
        // say nothing about served ones.
        if (!refusal.isEmpty()) {
            report(u"%1 refused: %2"_s.arg(what, refusal));
            return;
        }
    }
    // `times` must be at least 1 for there to be a median. It is taken at index size / 2 of the
    // sorted times: index 2 of 5, and index 2 of 4, the upper of the middle two.
    std::sort(elapsed.begin(), elapsed.end());
    report(u"%1: median %2 ms, slowest %3 ms over %4 %5"_s.arg(what)
               .arg(elapsed.at(elapsed.size() / 2), 0, 'f', 1)
               .arg(elapsed.constLast(), 0, 'f', 1)
               .arg(elapsed.size())
               .arg(runs));
}

QString daysBackFromToday(const Database &set, int perDay)
{
    // The one bound value is the count of rows, and `i` must be a column running up to it. With
    // 2500 rows and 1000 a day, row 1501 gives 999 / 1000 = 0 days back, row 1500 gives 1 and row
    // 1 gives 2. The cast makes the bound value an integer, so that the division drops its
    // remainder.
    return set.dialect() == SqlDialect::PostgreSQL
        ? u"to_char(current_date - ((CAST(? AS integer) - i) / %1), 'YYYY-MM-DD')"_s.arg(perDay)
        : u"date('now', 'localtime', '-' || ((CAST(? AS integer) - i) / %1) || ' days')"_s.arg(perDay);
}

void fillAndReport(const QString &what, const std::function<void()> &fill)
{
    QElapsedTimer filling;
    filling.start();
    fill();
    report(u"--- %1 (made in %2 s)"_s.arg(what).arg(filling.elapsed() / 1000.0, 0, 'f', 1));
}

void measurePage(const QString &what, PagedListForm &form, const std::function<void()> &step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    form.ListView1->viewport()->repaint(); // the rows are drawn before the time is taken
    QApplication::processEvents();
    report(u"%1: %2 ms (page %3, %4 rows shown)"_s.arg(what)
               .arg(timer.nsecsElapsed() / 1e6, 0, 'f', 1)
               .arg(form.CurrentPage)
               .arg(form.ListView1->count()));
}

QList<std::pair<QString, QString>> measureKeywordSearches(
    BillPicker &picker, const QStringList &keywords, const QString &what)
{
    QList<std::pair<QString, QString>> searched;
    for (const QString &keyword : keywords) {
        measurePage(u"keyword %1 (%2)"_s.arg(keyword, what), picker, [&] {
            picker.Edit1->setText(keyword);
            picker.SpeedButton3Click();
        });
        // Read between the search and the step to the next page, so it is the condition as the
        // search itself left it.
        searched.append({ u"keyword "_s + keyword, picker.WhereText });
        measurePage(u"下一页 of %1"_s.arg(keyword), picker, [&] { picker.SpBtNextClick(); });
    }
    return searched;
}

void reportPickerSearch(
    const ServerProcess &server, const QString &what, const BillPicker &picker, const QString &condition)
{
    // A connection of the bench's own to the server's account set, so that neither the server nor
    // the network is in these times.
    Database set;
    set.open(server.sampleAccountSet());
    const SqlFragmentTranslator translator(AccountSchema::catalog(), set.dialect(), Caller::server());
    const QString &view = picker.declaration().view;
    const QString &key = picker.declaration().keyField;
    // Without a boundary key the seek starts at the beginning of the order, which is the first
    // page. The page size is that of the client's session, so the page read here is as long as the
    // one the picker shows.
    reportPageAndCount(set, what,
        translator.page(view, picker.FieldList, condition, key + u" desc"_s, Session().PageSize,
            PageSeek { .keyColumn = key, .backward = false, .boundKey = std::nullopt }),
        translator.count(view, condition));
}

void waitUntilExposed(QWidget &window)
{
    // The timer wakes the wait when no event comes.
    QTimer wake;
    wake.start(20);
    // After 5 s the wait ends without an error, so a window that is never exposed delays the bench
    // but does not hang it.
    const QDeadlineTimer deadline(5000);
    // windowHandle() is null until the native window exists, hence the test before isExposed().
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

double medianOfDrawnRuns(ListView &list, const std::function<void()> &step)
{
    QList<double> times;
    // The same step runs five times on the same window, so it must do the same work when repeated.
    for (int repeat = 0; repeat < 5; ++repeat) {
        QElapsedTimer timer;
        timer.start();
        step();
        list.viewport()->repaint(); // the rows are drawn before the time is taken
        QApplication::processEvents();
        times << timer.nsecsElapsed() / 1e6;
    }
    return percentileOf(times, 50);
}

void timeWindowStep(
    const QString &what, QWidget &window, ListView &list, const std::function<void()> &step, double goalMs)
{
    window.resize(1200, 700);
    window.show();
    // Without this wait the first full drawing of the window would fall into the first timed run.
    waitUntilExposed(window);
    const double median = medianOfDrawnRuns(list, step);
    // A median equal to the goal still counts as within it.
    report(u"%1: median %2 ms over 5 runs, %3 rows shown (goal %4 ms: %5)"_s.arg(what)
               .arg(median, 0, 'f', 1)
               .arg(list.count())
               .arg(goalMs)
               .arg(median <= goalMs ? u"within goal"_s : u"ABOVE GOAL"_s));
}

void openAndWalkPages(PagedListForm &form, QSize size, const QElapsedTimer &made)
{
    form.resize(size);
    form.show();
    waitUntilExposed(form);
    form.ListView1->viewport()->repaint();
    QApplication::processEvents();
    // `made` was started before the form was constructed, so this covers making it, loading the
    // first page and drawing it.
    report(u"open with the first page: %1 ms"_s.arg(made.elapsed()));
    measurePage(u"下一页"_s, form, [&] { form.SpBtNext->click(); });
    measurePage(u"下一页"_s, form, [&] { form.SpBtNext->click(); });
    // Jumping to the end first makes the 上一页 after it start from the last page, so stepping back
    // is timed far from the start of the list.
    measurePage(u"尾页"_s, form, [&] { form.SpBtLast->click(); });
    measurePage(u"上一页"_s, form, [&] { form.SpBtPrior->click(); });
    measurePage(u"首页"_s, form, [&] { form.SpBtFirst->click(); });
}

void timeReportSteps(const QList<ReportBenchStep> &steps)
{
    for (const ReportBenchStep &step : steps) {
        // Made without a parent, so the pointer owns the window and closes it before the next
        // step's window is made. Each name must belong to a form that is a ReportWindow.
        std::unique_ptr<QWidget> form(FormRegistry::makeForm(QString::fromLatin1(step.form), nullptr));
        auto *window = qobject_cast<ReportWindow *>(form.get());
        // Null for a window that needs no condition. It is set before timeWindowStep() shows the
        // window, so the condition is already there when the window first appears.
        if (step.handOver)
            window->WhereText = QString::fromUtf8(step.handOver);
        timeWindowStep(
            QString::fromUtf8(step.what), *window, *window->ListView1, [&] { step.run(*window); }, step.goalMs);
    }
}

// December 2025 to December 2026 with both ends counted makes 13 months, so the query crosses a
// year's end. Unless a combo box is editable, setCurrentText() picks just an entry its list
// already has, so the year lists need 2025 and 2026.
void queryThirteenMonths(ReportWindow &window)
{
    window.ComboBox1->setCurrentText(u"2025"_s);
    window.ComboBox2->setCurrentText(u"12"_s);
    window.ComboBox3->setCurrentText(u"2026"_s);
    window.ComboBox4->setCurrentText(u"12"_s);
    window.SpeedButton3->click();
}
