#pragma once

// The schema upgrade scripts of updatedb.db: table pro with recid, content, flag (1 structure, 0 data),
// versionno and dialect ("sqlite", "pgsql" or empty for both).

#include "Database.h"

#include <QList>
#include <QString>

class UpgradeScripts
{
public:
    struct Script
    {
        QString recid;
        QString content;
    };

    // An empty path means there are no scripts.
    explicit UpgradeScripts(const QString &path);

    // The scripts of one phase and version for a backend, in the order of their recid.
    QList<Script> scripts(bool structure, int version, SqlDialect dialect);

private:
    Database m_db;
};
