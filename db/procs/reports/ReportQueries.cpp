/*
 * Keeps queries in a hash under section and number packed into one key, and runs the one a request
 * names. The constructor and put fill the hash; rights and run read it under the mutex.
 */
#include "ReportQueries.h"

#include <QtGlobal>

using namespace Qt::Literals::StringLiterals;

namespace Reports {

template<typename Section, typename Request>
DispatchTable<Section, Request>::DispatchTable(const char *what, const QList<Line> &lines) : m_what(what)
{
    for (const Line &line : lines) {
        if (m_lines.contains(key(line.section, line.number)))
            qFatal("%s %d-%d is listed twice", what, int(line.section), line.number);
        m_lines.insert(key(line.section, line.number), line);
    }
}

template<typename Section, typename Request> void DispatchTable<Section, Request>::put(const Line &line)
{
    const QMutexLocker locker(&m_mutex);
    m_lines.insert(key(line.section, line.number), line);
}

template<typename Section, typename Request>
QStringList DispatchTable<Section, Request>::rights(Section section, int number) const
{
    const QMutexLocker locker(&m_mutex);
    return m_lines.value(key(section, number)).rights;
}

template<typename Section, typename Request>
DataSet DispatchTable<Section, Request>::run(Section section, int number, const QString &procedure, Database &db,
    const Caller &caller, const Request &request) const
{
    Query query;
    {
        const QMutexLocker locker(&m_mutex);
        // Copied out so that the lock is released before the query runs, and a long report holds
        // up no other lookup. An unlisted number yields an empty query.
        query = m_lines.value(key(section, number)).query;
    }
    if (!query)
        throw DatabaseError(u"%1 没有%2 %3"_s.arg(procedure, QString::fromUtf8(m_what)).arg(number));
    return query(db, caller, request);
}

// The members are defined in this file only, so other files link against these two instantiations.
template class DispatchTable<PrintModule, PrintRequest>;
template class DispatchTable<ReportGroup, ReportRequest>;

}
