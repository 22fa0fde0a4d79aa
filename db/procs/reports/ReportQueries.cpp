#include "ReportQueries.h"

#include <QtGlobal>

using namespace Qt::Literals::StringLiterals;

namespace Reports {

template<typename Section, typename Request>
DispatchTable<Section, Request>::DispatchTable(const char *what, const QList<Line> &lines) : m_what(what)
{
    for (const Line &line : lines) {
        if (m_queries.contains(key(line.section, line.number)))
            qFatal("%s %d-%d is listed twice", what, int(line.section), line.number);
        m_queries.insert(key(line.section, line.number), line.query);
    }
}

template<typename Section, typename Request> void DispatchTable<Section, Request>::put(const Line &line)
{
    const QMutexLocker locker(&m_mutex);
    m_queries.insert(key(line.section, line.number), line.query);
}

template<typename Section, typename Request>
DataSet DispatchTable<Section, Request>::run(Section section, int number, const QString &procedure, Database &db,
    const Caller &caller, const Request &request) const
{
    Query query = nullptr;
    {
        const QMutexLocker locker(&m_mutex);
        query = m_queries.value(key(section, number));
    }
    if (!query)
        throw DatabaseError(u"%1 没有%2 %3"_s.arg(procedure, QString::fromUtf8(m_what)).arg(number));
    return query(db, caller, request);
}

template class DispatchTable<PrintModule, PrintRequest>;
template class DispatchTable<ReportGroup, ReportRequest>;

}
