/*
 * Answers rights questions by joining staff, memberships and groups in SQL, where a group's
 * sysflag of 1 marks administration and 0 an ordinary group. The guard records the administrator
 * state in its constructor and violation() reads it again to compare. The guarded write belongs
 * between the two, in the same transaction.
 */
#include "OperatorRights.h"

#include "AccountSchema.h"
#include "DatabaseNotices.h"

using namespace Qt::Literals::StringLiterals;

namespace {
QStringList firstColumn(const DataSet &rows)
{
    QStringList values;
    for (int i = 0; i < rows.rowCount(); ++i)
        values.append(rows.value(i, 0).toString());
    return values;
}

int groupCount(Database &db)
{
    return db.scalar(u"SELECT count(1) FROM xt_authority WHERE sysflag = 1"_s).toInt();
}

// DISTINCT counts people, not memberships: an administrator in two such groups counts once. Only
// staff with useflag 0 count.
int enabledCount(Database &db)
{
    return db
        .scalar(u"SELECT count(DISTINCT a.staffid) FROM aa_staff a JOIN aa_staffauthority b ON a.staffid = b.staffid "
                "JOIN xt_authority c ON b.authorityid = c.authorityid WHERE c.sysflag = 1 AND a.useflag = 0"_s)
        .toInt();
}
}

int OperatorRights::administratorCount(Database &db)
{
    return db
        .scalar(u"SELECT count(1) FROM aa_staff a JOIN aa_staffauthority b ON a.staffid = b.staffid "
                "JOIN xt_authority c ON b.authorityid = c.authorityid WHERE c.sysflag = 1"_s)
        .toInt();
}

bool OperatorRights::isAdministrator(Database &db, int staffId)
{
    return db.scalar(u"SELECT count(1) FROM xt_authority a JOIN aa_staffauthority b ON a.authorityid = b.authorityid "
                     "WHERE a.sysflag = 1 AND b.staffid = ?"_s,
                 { staffId })
               .toInt()
        > 0;
}

QStringList OperatorRights::groupsOf(Database &db, int staffId)
{
    return firstColumn(db.select(u"SELECT a.name FROM xt_authority a JOIN aa_staffauthority b ON a.authorityid = "
                                 "b.authorityid WHERE a.sysflag = 0 AND b.staffid = ? ORDER BY a.authorityid"_s,
        { staffId }));
}

QStringList OperatorRights::codesOf(Database &db, int staffId)
{
    // DISTINCT answers a code once even when several of the member's groups hold it.
    return firstColumn(db.select(u"SELECT DISTINCT a.tablecode FROM xt_authoritydetail a JOIN aa_staffauthority b ON "
                                 "a.authorityid = b.authorityid WHERE b.staffid = ? ORDER BY a.tablecode"_s,
        { staffId }));
}

quint64 OperatorRights::version(Database &db)
{
    if (db.dialect() == SqlDialect::PostgreSQL) {
        const QString channel = QLatin1String(AccountSchema::rightsChannel);
        DatabaseNotices::listen(db, channel);
        return DatabaseNotices::count(db, channel);
    }
    return db.scalar(u"SELECT stamp FROM xt_rightsstamp WHERE stampid = ?"_s, { 1 }).toULongLong();
}

OperatorRights::AdministratorGuard::AdministratorGuard(Database &db, const QString &table, const Caller &caller)
    : m_db(db)
{
    // A table that is not in the catalog, or does not declare keepsAdministrators, leaves the
    // guard inactive, and violation() then answers empty without a query.
    const RelationInfo *relation = AccountSchema::catalog().relation(table);
    m_active = relation && relation->access.keepsAdministrators;
    if (!m_active)
        return;
    // Two such writes at once must not each see the other's administrator still there. SQLite runs one write
    // transaction at a time; on PostgreSQL they queue on the administrator groups.
    if (db.dialect() == SqlDialect::PostgreSQL)
        db.exec(u"SELECT authorityid FROM xt_authority WHERE sysflag = 1 FOR UPDATE"_s);
    // Counted after the lock, not before: counts taken before a wait could be out of date once the
    // lock is granted.
    m_groups = groupCount(db);
    m_enabled = enabledCount(db);
    // The server and administrators may change administrators, so for them only the two counts are
    // compared and no rows are kept.
    m_keepsAdministrators = !caller.isServer() && !caller.administrator;
    if (m_keepsAdministrators)
        m_administrators = administrators();
}

DataSet OperatorRights::AdministratorGuard::administrators() const
{
    // Whole rows are read, so a change to any staff column shows. IN gives a member of two
    // administrator groups one row, and the fixed order keeps the two readings comparable.
    return m_db.select(u"SELECT a.* FROM aa_staff a WHERE a.staffid IN (SELECT b.staffid FROM aa_staffauthority b "
                       "JOIN xt_authority c ON b.authorityid = c.authorityid WHERE c.sysflag = 1) "
                       "ORDER BY a.staffid"_s);
}

QString OperatorRights::AdministratorGuard::violation() const
{
    if (!m_active)
        return QString();
    // Appointing an administrator is caught as well as editing or removing one, since each changes
    // the row set.
    if (m_keepsAdministrators && !administrators().sameRows(m_administrators))
        return u"只有系统管理员才能修改系统管理员的资料！"_s;
    if (groupCount(m_db) < m_groups)
        return u"系统管理员权限组不能删除！"_s;
    // Only the step from some to none is refused: 2 to 1 passes, 1 to 0 does not, and 0 to 0
    // passes so that a set without an enabled administrator can still be written.
    if (m_enabled > 0 && enabledCount(m_db) == 0)
        return u"最后一个系统管理员不能删除、停用或移出系统管理员组！"_s;
    return QString();
}
