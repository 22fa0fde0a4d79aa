#pragma once

#include "BenchSupport.h"
#include "FormBench.h"
#include "kit/ListView.h"
#include "shell/FormRegistry.h"
#include "templates/ReportWindow.h"

#include <QApplication>
#include <QElapsedTimer>

#include <functional>
#include <memory>

// Times `run` on a shown report window five times, each up to its drawn rows, and reports the median with the rows
// shown against the time the step is held to.
inline void timeReportRuns(const QString &what, ReportWindow &window, const std::function<void()> &run, double goalMs)
{
    QList<double> times;
    for (int repeat = 0; repeat < 5; ++repeat) {
        QElapsedTimer timer;
        timer.start();
        run();
        window.ListView1->viewport()->repaint(); // the rows are drawn before the time is taken
        QApplication::processEvents();
        times << timer.nsecsElapsed() / 1e6;
    }
    const double median = percentileOf(times, 50);
    report(QStringLiteral("%1: median %2 ms over 5 runs, %3 rows shown (goal %4 ms: %5)")
               .arg(what)
               .arg(median, 0, 'f', 1)
               .arg(window.ListView1->count())
               .arg(goalMs)
               .arg(median <= goalMs ? QStringLiteral("within goal") : QStringLiteral("ABOVE GOAL")));
}

// A report window of the form registry shown at 1200 x 700 and exposed; a drill-down list is handed its WhereText
// (`handOver`, none for a menu report) first.
inline std::unique_ptr<ReportWindow> shownReportWindow(const char *form, const char *handOver)
{
    std::unique_ptr<ReportWindow> window(
        qobject_cast<ReportWindow *>(FormRegistry::makeForm(QString::fromLatin1(form), nullptr)));
    if (handOver)
        window->WhereText = QString::fromUtf8(handOver);
    window->resize(1200, 700);
    window->show();
    waitUntilExposed(*window);
    return window;
}
