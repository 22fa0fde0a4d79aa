/*
 * Lets callers run C++ functions the way they would call stored procedures. A caller fills a
 * parameter list in StoredProc, and execute() finds the function by its name and the exact order
 * of the parameter names. The function works through a ProcContext that refers to that same list
 * and result set, so what it writes is what the caller reads afterwards. prepare() has to come
 * before the parameters are added, because it clears the list.
 */
#include "StoredProc.h"

#include "Database.h"

namespace {
// Parameters are matched by name without regard to case, as the database did.
template<typename List> auto findParam(List &params, const QString &name) -> decltype(&params.first())
{
    for (auto &param : params) {
        if (param.name.compare(name, Qt::CaseInsensitive) == 0)
            return &param;
    }
    return nullptr;
}
}

ProcParam *ProcContext::find(const QString &name)
{
    return findParam(m_params, name);
}

const ProcParam *ProcContext::find(const QString &name) const
{
    // m_params is a reference, so this method's const does not reach the list; as_const keeps the
    // loop from detaching shared data.
    return findParam(std::as_const(m_params), name);
}

bool ProcContext::has(const QString &name) const
{
    return find(name) != nullptr;
}

QVariant ProcContext::value(const QString &name) const
{
    const ProcParam *param = find(name);
    if (!param)
        throw DatabaseError(QStringLiteral("过程参数 %1 未提供").arg(name));
    return param->value;
}

QString ProcContext::text(const QString &name) const
{
    return value(name).toString();
}

int ProcContext::integer(const QString &name) const
{
    const QVariant v = value(name);
    bool ok = false;
    // Texts are trimmed first, so " 12 " gives 12, while "1.5" throws. A null value fails to
    // convert as well but passes as 0.
    const int result = v.metaType().id() == QMetaType::QString ? v.toString().trimmed().toInt(&ok) : v.toInt(&ok);
    if (!ok && !v.isNull())
        throw DatabaseError(QStringLiteral("过程参数 %1 的值“%2”不是整数").arg(name, v.toString()));
    return result;
}

double ProcContext::number(const QString &name) const
{
    return value(name).toDouble();
}

void ProcContext::setOutput(const QString &name, const QVariant &value)
{
    ProcParam *param = find(name);
    if (!param || param->direction == ParamDirection::Input)
        throw DatabaseError(QStringLiteral("过程参数 %1 不是输出参数").arg(name));
    param->value = value;
}

void ProcContext::setReturn(int value)
{
    // Found by direction, not by name. Without a return parameter nothing happens, so one function
    // can serve callers with and without @Return.
    for (ProcParam &param : m_params) {
        if (param.direction == ParamDirection::ReturnValue) {
            param.value = value;
            return;
        }
    }
}

void ProcContext::refuse(const QString &message, int code)
{
    // A refusal is no exception: the procedure must still return by itself, and the message is
    // dropped when the caller passed no writable @strMsg.
    setReturn(code);
    if (ProcParam *msg = find(QStringLiteral("@strMsg")); msg && msg->direction != ParamDirection::Input)
        msg->value = message;
}

ProcedureRegistry &ProcedureRegistry::global()
{
    static ProcedureRegistry registry;
    return registry;
}

void ProcedureRegistry::add(ProcedureDefinition definition)
{
    // Taken before the call below, whose arguments may be evaluated in any order, so that the name
    // is not read after the move.
    const QString key = definition.name.toLower();
    m_definitions.insert(key, std::move(definition));
}

const ProcedureDefinition *ProcedureRegistry::find(const QString &name, const QStringList &parameters) const
{
    // Entries under one key lie next to each other, so the walk ends at the first other key.
    for (auto it = m_definitions.constFind(name.toLower());
         it != m_definitions.constEnd() && it.key() == name.toLower(); ++it) {
        const QStringList &expected = it.value().parameters;
        if (expected.size() != parameters.size())
            continue;
        bool same = true;
        for (qsizetype i = 0; i < expected.size() && same; ++i)
            same = expected.at(i).compare(parameters.at(i), Qt::CaseInsensitive) == 0;
        if (same)
            return &it.value();
    }
    return nullptr;
}

bool ProcedureRegistry::contains(const QString &name) const
{
    return m_definitions.contains(name.toLower());
}

void StoredProc::close()
{
    m_params.clear();
    m_result = DataSet();
}

void StoredProc::setProcedureName(const QString &name)
{
    m_name = name;
}

void StoredProc::prepare(const QString &name, bool withReturn)
{
    close();
    setProcedureName(name);
    if (withReturn)
        addReturn();
}

void StoredProc::addReturn()
{
    // Appended like the others, so it must be added first: returnValue() reads position 0. The
    // initial 0 stands when the procedure sets no return value.
    m_params.append({ QStringLiteral("@Return"), ParamType::Integer, ParamDirection::ReturnValue, 4, 0 });
}

void StoredProc::addInteger(const QString &name, int value, ParamDirection direction)
{
    m_params.append({ name, ParamType::Integer, direction, 4, value });
}

void StoredProc::addText(const QString &name, const QString &value, int size, ParamDirection direction)
{
    m_params.append({ name, ParamType::Text, direction, size, value });
}

void StoredProc::addFloat(const QString &name, double value, ParamDirection direction)
{
    m_params.append({ name, ParamType::Float, direction, 8, value });
}

void StoredProc::execute()
{
    QStringList names;
    for (const ProcParam &param : std::as_const(m_params)) {
        names.append(param.name);
        // Pure outputs carry no input to measure. With size 3, "abcd" throws here, before the
        // procedure is looked up.
        if (param.type == ParamType::Text && param.size > 0 && param.direction != ParamDirection::Output
            && param.value.toString().size() > param.size)
            throw DatabaseError(
                QStringLiteral("过程 %1 的参数 %2 超过 %3 个字符").arg(m_name, param.name).arg(param.size));
    }
    const ProcedureDefinition *definition = m_registry.find(m_name, names);
    if (!definition) {
        throw DatabaseError(m_registry.contains(m_name)
                ? QStringLiteral("过程 %1 的参数（%2）与定义不符").arg(m_name, names.join(u','))
                : QStringLiteral("找不到存储过程 %1").arg(m_name));
    }
    // Rows of an earlier run must not remain when this procedure sets no result.
    m_result = DataSet();
    ProcContext context(m_db, m_params, m_result);
    definition->function(context);
}

const ProcParam *StoredProc::find(const QString &name) const
{
    return findParam(m_params, name);
}

bool StoredProc::hasParameter(const QString &name) const
{
    return find(name) != nullptr;
}

int StoredProc::returnValue() const
{
    return m_params.isEmpty() ? 0 : m_params.first().value.toInt();
}

QString StoredProc::outputText(const QString &name) const
{
    const ProcParam *param = find(name);
    return param && !param->value.isNull() ? param->value.toString() : QString();
}

int StoredProc::outputInteger(const QString &name) const
{
    const ProcParam *param = find(name);
    // A missing parameter reads as 0, just like a real 0; hasParameter() tells them apart.
    return param ? param->value.toInt() : 0;
}

double StoredProc::outputFloat(const QString &name) const
{
    const ProcParam *param = find(name);
    return param ? param->value.toDouble() : 0.0;
}
