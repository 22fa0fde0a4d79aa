#pragma once

// What an operator may do as the rights tables say: members of a rights group with sysflag 1 (the administrator
// group) administer the account set; the others hold the codes of their groups. Shared by the login, the
// per-call operator check and the generic row writes.

#include "Caller.h"
#include "DataSet.h"
#include "Database.h"

#include <QString>
#include <QStringList>

namespace OperatorRights {

// Staff members in an administrator group, disabled ones included. None means the account set has no
// administrator yet, and whoever logs in acts as one to appoint the first.
int administratorCount(Database &db);
bool isAdministrator(Database &db, int staffId);
// The names of the staff member's groups other than the administrator group, in key order.
QStringList groupsOf(Database &db, int staffId);
// The distinct rights codes of the staff member's groups, in code order.
QStringList codesOf(Database &db, int staffId);

// Where the rights of the set's operators stand: a number that moves with every write that may change them
// (SchemaDeclaration::RightsNotice), so that a session keeps what it read while the number stays. On SQLite the
// count the set's triggers keep; on PostgreSQL the notices this process has heard from the set, which costs no
// statement: the connection listens from its first use on.
quint64 version(Database &db);

// Keeps an account set administrable across one write of the generic row methods: the administrator group
// stays, and when an enabled administrator existed before the write, one still exists after it. Taken before
// the write on a table whose access declares it, asked after the write in the same transaction. A caller who
// does not administer the set leaves the administrators as they are: their staff rows and their membership.
class AdministratorGuard
{
public:
    AdministratorGuard(Database &db, const QString &table, const Caller &caller = Caller::server());
    // The refusal when the write cost the account set its administrator group or its last enabled
    // administrator, or changed an administrator for a caller who is none; empty otherwise.
    QString violation() const;

private:
    DataSet administrators() const;

    Database &m_db;
    bool m_active = false;
    bool m_keepsAdministrators = false;
    int m_groups = 0;
    int m_enabled = 0;
    DataSet m_administrators;
};

} // namespace OperatorRights
