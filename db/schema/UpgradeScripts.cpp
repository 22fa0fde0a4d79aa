/*
 * Opens a SQLite file of upgrade scripts once, on construction, and answers each later request
 * with a query on that connection.
 */
#include "UpgradeScripts.h"

#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

UpgradeScripts::UpgradeScripts(const QString &path)
{
    if (path.isEmpty())
        return;
    ConnectionSettings local;
    // The folder goes into server and the name without its last suffix into database:
    // /a/updatedb.db gives /a and updatedb.
    local.dialect = SqlDialect::SQLite;
    local.server = QFileInfo(path).absolutePath();
    local.database = QFileInfo(path).completeBaseName();
    m_db.open(local);
}

QList<UpgradeScripts::Script> UpgradeScripts::scripts(bool structure, int version, SqlDialect dialect)
{
    QList<Script> list;
    // An empty path and a failed open both end here, indistinguishable from a version without
    // scripts.
    if (!m_db.isOpen())
        return list;
    const DataSet rows = m_db.select(u"SELECT recid, content FROM pro WHERE flag = ? AND versionno = ? AND "
                                     "(dialect IS NULL OR dialect = '' OR dialect = ?) ORDER BY recid"_s,
        { structure ? 1 : 0, version, dialectName(dialect) });
    for (int i = 0; i < rows.rowCount(); ++i)
        list.append({ rows.value(i, 0).toString(), rows.value(i, 1).toString() });
    return list;
}
