#pragma once

#include "BenchSupport.h"
#include "FormBench.h"
#include "kit/ListView.h"
#include "shell/FormRegistry.h"
#include "templates/ReportWindow.h"

#include <functional>
#include <memory>

// Times `run` on a shown report window five times, each up to its drawn rows, and reports the median with the rows
// shown against the time the step is held to.
inline void timeReportRuns(const QString &what, ReportWindow &window, const std::function<void()> &run, double goalMs)
{
    timeWindowStep(what, window, *window.ListView1, run, goalMs);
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
