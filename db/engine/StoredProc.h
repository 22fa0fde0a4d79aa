#pragma once

#include "DataSet.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

class Database;

// The stored procedures that remote methods call by name are C++ functions registered here under
// those names, with their parameters in order (@Return first where the caller creates it,
// @strMsg input-output). They run inside the caller's transaction and never begin or commit.
enum class ParamType { Integer, Text, Float };
enum class ParamDirection { Input, Output, InputOutput, ReturnValue };

struct ProcParam
{
    QString name;
    ParamType type = ParamType::Text;
    ParamDirection direction = ParamDirection::Input;
    int size = 0; // texts: the longest value accepted, in characters; 0 = unlimited
    QVariant value;
};

// What a procedure sees while it runs: its parameters by name, its outputs, its result rows.
class ProcContext
{
public:
    ProcContext(Database &db, QList<ProcParam> &params, DataSet &result) : m_db(db), m_params(params), m_result(result)
    {
    }

    Database &db() { return m_db; }
    bool has(const QString &name) const;
    QVariant value(const QString &name) const;
    QString text(const QString &name) const;
    int integer(const QString &name) const; // integer parameters and integer texts ("1") alike
    double number(const QString &name) const;

    void setOutput(const QString &name, const QVariant &value);
    void setReturn(int value);
    // A refusal the caller reports with the procedure's own message.
    void refuse(const QString &message, int code = 1);
    void setResult(DataSet rows) { m_result = std::move(rows); }

private:
    ProcParam *find(const QString &name);
    const ProcParam *find(const QString &name) const;

    Database &m_db;
    QList<ProcParam> &m_params;
    DataSet &m_result;
};

using ProcedureFunction = std::function<void(ProcContext &)>;

struct ProcedureDefinition
{
    QString name;
    QStringList parameters; // names in the order callers create them
    ProcedureFunction function;
};

class ProcedureRegistry
{
public:
    static ProcedureRegistry &global();

    // One name may be registered with several parameter lists (callers that create @Return and
    // callers that do not); a call is matched by name and the exact list of its parameter names.
    void add(ProcedureDefinition definition);
    const ProcedureDefinition *find(const QString &name, const QStringList &parameters) const;
    bool contains(const QString &name) const;

private:
    QMultiHash<QString, ProcedureDefinition> m_definitions;
};

// The session's procedure component: set the name, create the parameters in order, execute, then
// read @Return by position and the outputs by name. Throws DatabaseError for an unknown procedure,
// a parameter list that matches no registration or a text longer than its parameter's size.
class StoredProc
{
public:
    explicit StoredProc(Database &db, const ProcedureRegistry &registry = ProcedureRegistry::global())
        : m_db(db), m_registry(registry)
    {
    }

    void close();
    void setProcedureName(const QString &name);
    // Closes, clears the parameters and names the procedure; with @Return created first unless told otherwise.
    void prepare(const QString &name, bool withReturn = true);
    const QString &procedureName() const { return m_name; }

    void addReturn();
    void addInteger(const QString &name, int value, ParamDirection direction = ParamDirection::Input);
    void addText(const QString &name, const QString &value, int size, ParamDirection direction = ParamDirection::Input);
    void addFloat(const QString &name, double value, ParamDirection direction = ParamDirection::Input);

    void execute();

    bool hasParameter(const QString &name) const;
    int returnValue() const;
    QString outputText(const QString &name) const; // a null reads as the empty text
    int outputInteger(const QString &name) const;
    double outputFloat(const QString &name) const;
    const DataSet &resultSet() const { return m_result; }

private:
    const ProcParam *find(const QString &name) const;

    Database &m_db;
    const ProcedureRegistry &m_registry;
    QString m_name;
    QList<ProcParam> m_params;
    DataSet m_result;
};
