#pragma once

#include <QSet>
#include <QString>

// On whose behalf a procedure or a translated fragment runs: the server itself (start-up,
// administration) or the operator logged in on a client session. Access rules of the schema are
// decided against it; the server passes every rule.
struct Caller
{
    enum class Kind { Server, Operator };

    Kind kind = Kind::Server;
    int operatorId = 0;
    bool administrator = false;
    // The rights codes the operator's groups grant (empty for administrators, who hold every right).
    QSet<QString> rights;

    static Caller server() { return {}; }
    static Caller operatorOf(int staffId, bool administrator, QSet<QString> rights = {})
    {
        return { Kind::Operator, staffId, administrator, std::move(rights) };
    }

    bool isServer() const { return kind == Kind::Server; }
    bool holds(const QString &right) const { return isServer() || administrator || rights.contains(right); }
};
