#pragma once

#include <QSize>
#include <QString>

#include <QList>

#include <functional>

class BillPicker;
class Database;
class ListView;
class PagedListForm;
class QElapsedTimer;
class ListView;
class QWidget;
class ReportWindow;
class ServerProcess;

// The staff id of the administrator the form benches log in as.
constexpr int formBenchAdministrator = 20;

// The frame of a benchmark that drives a client form against a real server: an offscreen display unless one is
// set, the server started, an administrator logged in, then `run` at 10,000 rows and at the size the first argument
// gives (default 1,000,000). The process's exit code.
int runFormBench(int argc, char **argv, const std::function<void(ServerProcess &server, int rows)> &run);

// Fills the rows of one size and reports what it made and how long that took: "--- <what> (made in N s)".
void fillAndReport(const QString &what, const std::function<void()> &fill);

// Times one step on a paged list as the operator sees it (the rows drawn, the events handled) and reports it with the
// page and the rows shown.
void measurePage(const QString &what, PagedListForm &form, const std::function<void()> &step);

// Returns once the window system has exposed the shown top-level `window` and its exposure is drawn (a newly mapped
// window is exposed a moment after show(): until then its first full drawing is still to come).
void waitUntilExposed(QWidget &window);

// Times five runs of a step on a shown list, each until its rows are drawn; the median in milliseconds.
double medianOfDrawnRuns(ListView &list, const std::function<void()> &step);
// Shows `window` at 1200 x 700, runs `step` five times as the operator sees it (each time until `list` has drawn its
// rows) and reports "<what>: median M ms over 5 runs, N rows shown (goal G ms: …)".
void timeWindowStep(
    const QString &what, QWidget &window, ListView &list, const std::function<void()> &step, double goalMs);

// Runs a request `times` times and reports "<what>: median M ms, slowest S ms over N <runs>"; a refusal (a non-empty
// text from `request`) is reported instead and ends the runs.
void timeRequests(const QString &what, const QString &runs, int times, const std::function<QString()> &request);

// The date of row i of a bound count of rows as SQL of the set's dialect: the last `perDay` rows today, the
// `perDay` before them a day earlier, and so on.
QString daysBackFromToday(const Database &set, int perDay);

// Times the search of each keyword on a bill line picker and the next page of what it finds ("keyword K (what)",
// "下一页 of K"); the condition of each search under "keyword K", for reportPickerSearch().
QList<std::pair<QString, QString>> measureKeywordSearches(
    BillPicker &picker, const QStringList &keywords, const QString &what);

// Reports how the server reads the first page and the count of a bill line picker's search (its view and fields, the
// condition it sent, in the order of its key), as they run in the database alone (reportPageAndCount).
void reportPickerSearch(
    const ServerProcess &server, const QString &what, const BillPicker &picker, const QString &condition);

// Shows a paged list at `size` and reports how long its first page took since `made` (started before the form was
// made), then times 下一页 twice, 尾页, 上一页 and 首页.
void openAndWalkPages(PagedListForm &form, QSize size, const QElapsedTimer &made);

// A step of a report window bench: the window of `form` (a drill-down list given `handOver` as its WhereText before it
// is shown), its run as the operator makes it, and the time it is held to.
struct ReportBenchStep
{
    const char *what;
    const char *form;
    const char *handOver;
    std::function<void(ReportWindow &window)> run;
    double goalMs;
};
// Shows each step's window, runs the step five times to its drawn rows and reports the median against the goal.
void timeReportSteps(const QList<ReportBenchStep> &steps);
// 查询 of a month report over the 13 months from December 2025 to December 2026.
void queryThirteenMonths(ReportWindow &window);
