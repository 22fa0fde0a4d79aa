#pragma once

// The queries behind the print and report procedures, chosen by the procedure's module or group and the
// kind or report number the client asks for. Each query lives in its own file in this folder and has one
// line (with its declaration beside it) in PrintQueryLines.cpp or ReportQueryLines.cpp.
//
// A query receives the request's values as they were sent, typed, never as statement text. A text that is a
// client's where fragment (a batch print's bill condition, a report's conditions) is rendered with
// SqlFragmentTranslator::condition() against the query's own table expression, never pasted.

#include "Caller.h"
#include "DataSet.h"
#include "Database.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>

namespace Reports {

// Element 0 of a print request: which module's print procedure serves the layout.
enum class PrintModule { Purchasing = 0, Sales, Stock, Accounts, Repair, Installation, Delivery, BasicData };

// Element 0 of a report request: which group's report procedure computes the report.
enum class ReportGroup {
    Purchasing = 0,
    Sales,
    Stock,
    Accounts,
    Turnover,
    Repair,
    Installation,
    Delivery,
    ReturnVisits,
    BasicData
};

// One data set of a printed layout. Basic-data layouts have no data-set number and no bill (both 0); only the
// repair, installation and basic-data modules carry a text (otherwise empty).
struct PrintRequest
{
    int kind = 0;
    int dataSet = 0; // 0 to 4
    int billId = 0;
    QString text;
    int operatorId = 0; // the session's operator
};

// One report. Sales report 23 takes four integers (`numbers`) in place of the options and texts.
struct ReportRequest
{
    int report = 0;
    int option1 = 0;
    int option2 = 0;
    QString period1; // a date, a period key or another value of the form, as sent
    QString period2;
    QString condition1; // where fragments of the form, as sent
    QString condition2;
    QList<int> numbers;
};

// The queries of one kind of request, by section (module or group) and number. Lookups are thread-safe.
template<typename Section, typename Request> class DispatchTable
{
public:
    using Query = std::function<DataSet(Database &db, const Caller &caller, const Request &request)>;
    struct Line
    {
        Section section;
        int number;
        Query query;
        // The rights that admit a caller, any one of them: the browse rights of the windows that send the request.
        // None: every operator (the rows are guarded by the rights of the rows read).
        QStringList rights = {};
    };

    // `what` names the requests in messages ("打印类型", "报表"). A number listed twice stops the program: one of
    // the two queries would never run.
    DispatchTable(const char *what, const QList<Line> &lines);

    // Puts a query in, in place of a line of the same section and number (test builds of the server put
    // queries of their own).
    void put(const Line &line);
    // Runs the section's query of the number; throws DatabaseError naming the procedure when there is none.
    DataSet run(Section section, int number, const QString &procedure, Database &db, const Caller &caller,
        const Request &request) const;
    // The rights of the section's line of the number; none when it has no line or the line names none.
    QStringList rights(Section section, int number) const;

private:
    static quint64 key(Section section, int number) { return (quint64(section) << 32) | quint32(number); }

    const char *m_what;
    mutable QMutex m_mutex;
    QHash<quint64, Line> m_lines;
};

using PrintQueries = DispatchTable<PrintModule, PrintRequest>;
using ReportQueries = DispatchTable<ReportGroup, ReportRequest>;

// The tables, built from their lines at first use.
PrintQueries &printQueries();
ReportQueries &reportQueries();

}
