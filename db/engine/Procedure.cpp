/*
 * Keeps the registered procedures under their lower-case names, finds them for calls by name and
 * reports mistakes in their declarations. One mutex guards the hash, held only during each insert
 * or lookup. The pointers handed out lead into the hash and are used after the lock is released.
 */
#include "Procedure.h"

#include <QMutex>
#include <QSet>

using namespace Qt::Literals::StringLiterals;

namespace Proc {

namespace {
QMutex &registryMutex()
{
    static QMutex mutex;
    return mutex;
}
}

Registry &Registry::global()
{
    static Registry registry;
    return registry;
}

void Registry::insert(ProcedureInfo info)
{
    const QMutexLocker locker(&registryMutex());
    // Taken before the move below empties the name.
    const QString key = info.name.toLower();
    // A multi-hash keeps both entries of a repeated name, which lets problems() report it.
    m_procedures.insert(key, std::move(info));
}

const ProcedureInfo *Registry::find(const QString &name) const
{
    const QMutexLocker locker(&registryMutex());
    const auto it = m_procedures.constFind(name.toLower());
    return it == m_procedures.constEnd() ? nullptr : &it.value();
}

QList<const ProcedureInfo *> Registry::all() const
{
    const QMutexLocker locker(&registryMutex());
    QList<const ProcedureInfo *> list;
    for (const ProcedureInfo &info : m_procedures)
        list.append(&info);
    // The hash's order is arbitrary; sorting gives callers a steady one.
    std::sort(
        list.begin(), list.end(), [](const ProcedureInfo *a, const ProcedureInfo *b) { return a->name < b->name; });
    return list;
}

QStringList Registry::problems() const
{
    QStringList found;
    // all() takes the mutex, which is not recursive, so this method must not hold it itself.
    const QList<const ProcedureInfo *> procedures = all();
    QSet<QString> names;
    for (const ProcedureInfo *info : procedures) {
        if (names.contains(info->name.toLower()))
            found.append(u"%1: registered twice"_s.arg(info->name));
        names.insert(info->name.toLower());
        QSet<QString> parameters;
        for (const ParamInfo &param : info->parameters) {
            const QString key = param.name.toLower();
            // The length test also catches a lone "@".
            if (!param.name.startsWith(u'@') || param.name.size() < 2)
                found.append(u"%1: parameter \"%2\" does not start with @"_s.arg(info->name, param.name));
            if (parameters.contains(key))
                found.append(u"%1: parameter %2 declared twice"_s.arg(info->name, param.name));
            parameters.insert(key);
            if (key == u"@return")
                found.append(u"%1: @Return is the declared return value, not a parameter"_s.arg(info->name));
            // An InOut text passes too, since Context::refuse can set it.
            if (key == u"@strmsg" && (param.kind != Kind::Text || param.direction == Direction::In))
                found.append(u"%1: @strMsg must be an output text"_s.arg(info->name));
        }
    }
    return found;
}

namespace detail {
void checkTextSize(const QString &procedure, const QString &parameter, const QString &value, int size)
{
    // With size 50, a text of 50 passes and one of 51 throws. QString counts UTF-16 units, so a
    // character beyond the basic plane counts as two.
    if (size > 0 && value.size() > size)
        throw DatabaseError(u"过程 %1 的参数 %2 超过 %3 个字符"_s.arg(procedure, parameter).arg(size));
}

void throwUnknown(const QString &name)
{
    throw DatabaseError(u"找不到存储过程 %1"_s.arg(name));
}

// runNamed calls this before it casts the stored body back to its typed pointer; calling through
// the wrong type would be undefined behaviour.
void throwShapeMismatch(const QString &name)
{
    throw DatabaseError(u"过程 %1 的参数与调用不符"_s.arg(name));
}
}

} // namespace Proc
