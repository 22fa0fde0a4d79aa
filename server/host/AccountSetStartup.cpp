#include "AccountSetStartup.h"

#include "Database.h"
#include "ErrorLog.h"
#include "RequestArray.h"
#include "ServerState.h"
#include "StoredProc.h"

#include <QDir>
#include <QFileInfo>

namespace {
// Runs one procedure of the system database in a transaction of its own; logs a failure.
bool runSystemProcedure(Database &system, const QString &name, int logCode)
{
    try {
        Transaction transaction(system);
        StoredProc proc(system);
        proc.prepare(name, false);
        proc.execute();
        transaction.commit();
        return true;
    } catch (const std::exception &e) {
        WriteErrorLog(ErrorLogLine::plain(logCode, QString::fromUtf8(e.what())));
        return false;
    }
}
}

void AccountSetStartup::CreateFirstAccountSet(Database &system)
{
    const ConnectionSettings settings = system.settings();
    try {
        Transaction transaction(system);
        StoredProc proc(system);
        proc.prepare(QStringLiteral("xt_createdb"));
        proc.addText(QStringLiteral("@strFilePath"), ServerState::instance().homeDir + u'/', 200);
        proc.addText(QStringLiteral("@strDBName"), QStringLiteral("Sample"), 200);
        proc.addText(QStringLiteral("@strZTName"), QStringLiteral("试用帐套"), 50);
        proc.addText(QStringLiteral("@strSrvName"), settings.server, 50);
        proc.addText(QStringLiteral("@strUser"), settings.user, 50);
        proc.addText(QStringLiteral("@strPWD"), settings.password, 50);
        proc.addText(QStringLiteral("@strResult"), QString(), 200, ParamDirection::InputOutput);
        proc.execute();
        // A refusal is neither logged nor shown; start-up goes on without a sample set.
        if (proc.returnValue() == 0)
            transaction.commit();
    } catch (const std::exception &e) {
        WriteErrorLog(ErrorLogLine::plain(20003, QString::fromUtf8(e.what())));
    }
}

QString AccountSetStartup::findUpdateDatabase(const QString &homeDir, const QString &programDir)
{
    for (const QString &folder : { homeDir, programDir }) {
        const QString path = QDir(folder).filePath(QStringLiteral("updatedb.db"));
        if (QFileInfo::exists(path))
            return path;
    }
    return QString();
}

void AccountSetStartup::UpgradeAccountSets(Database &system, const QString &updateDbPath)
{
    const int target = ServerState::instance().dbSchemaVersion;
    const DataSet sets = system.select(QStringLiteral(
        "select sysinfoid,srvpwd,srvuser,databasename,srvname,versionno,accountname from xt_sysinfo where useflag=0 "
        "order by sysinfoid"));

    Database scripts;
    if (!updateDbPath.isEmpty()) {
        ConnectionSettings local;
        local.dialect = SqlDialect::SQLite;
        local.server = QFileInfo(updateDbPath).absolutePath();
        local.database = QFileInfo(updateDbPath).completeBaseName();
        scripts.open(local);
    }
    auto scriptsOf = [&](bool structure, int version) {
        if (!scripts.isOpen())
            return DataSet();
        return scripts.select(QStringLiteral("select recid,content from pro where flag=? and versionno=? and "
                                             "(dialect is null or dialect='' or dialect=?) order by recid"),
            { structure ? 1 : 0, version, dialectName(system.dialect()) });
    };

    bool upgradedAny = false;
    for (int row = 0; row < sets.rowCount(); ++row) {
        const QString accountName = sets.value(row, QStringLiteral("accountname")).toString();
        Database set;
        int from = 0;
        try {
            set.openExisting(ConnectionSettings::forAccountSet(system.settings(),
                sets.value(row, QStringLiteral("srvname")).toString(),
                sets.value(row, QStringLiteral("srvuser")).toString(),
                sets.value(row, QStringLiteral("srvpwd")).toString(),
                sets.value(row, QStringLiteral("databasename")).toString()));
            const DataSet version = set.select(
                QStringLiteral("select accountsetid,cfgvalues from xt_accountset where cfgkey='versionno'"));
            if (version.isEmpty() || !RequestReader::parseInteger(version.value(0, 1).toString().trimmed(), &from))
                continue;
        } catch (const DatabaseError &) {
            continue; // an unreachable set is skipped without a log line
        }
        if (from >= target)
            continue;

        // Structure and data scripts and both stamps form one unit: a failure anywhere leaves the
        // set exactly as it was, never half upgraded.
        bool structurePhase = true;
        QString recid;
        try {
            Transaction setTransaction(set);
            Transaction systemTransaction(system);
            for (const bool structure : { true, false }) {
                structurePhase = structure;
                for (int version = from + 1; version <= target; ++version) {
                    const DataSet rows = scriptsOf(structure, version);
                    for (int i = 0; i < rows.rowCount(); ++i) {
                        recid = rows.value(i, 0).toString();
                        const QString content = rows.value(i, 1).toString();
                        if (!content.trimmed().isEmpty())
                            set.execScript(content);
                    }
                }
            }
            set.exec(QStringLiteral("update xt_accountset set cfgvalues=? where cfgkey='versionno'"),
                { QString::number(target) });
            system.exec(QStringLiteral("update xt_sysinfo set versionno=? where sysinfoid=?"),
                { target, sets.value(row, QStringLiteral("sysinfoid")) });
            setTransaction.commit();
            systemTransaction.commit();
            upgradedAny = true;
        } catch (const std::exception &e) {
            const QString extra = structurePhase
                ? QStringLiteral("\t定位：%1\t帐套名称：%2\t版本号：%3").arg(recid, accountName).arg(from)
                : QStringLiteral("\t定位：%1\t帐套名称：%2\t数据库版本：%3")
                      .arg(recid, accountName, sets.value(row, QStringLiteral("versionno")).toString());
            WriteErrorLog(ErrorLogLine::plain(structurePhase ? 30001 : 30002, QString::fromUtf8(e.what()), extra));
        }
    }
    if (upgradedAny)
        RefreshAllViews(system);
}

bool AccountSetStartup::RefreshAllViews(Database &system)
{
    return runSystemProcedure(system, QStringLiteral("xt_refreshallview"), 20005);
}

void AccountSetStartup::InitUserStates(Database &system)
{
    runSystemProcedure(system, QStringLiteral("xt_inituser"), 20004);
}

void AccountSetStartup::LoadCompanyInfo(Database &system)
{
    const DataSet rows
        = system.select(QStringLiteral("select username,adr,zip,phone,fax from xt_userinfo order by userinfoid desc"));
    ServerState::Company company;
    if (!rows.isEmpty()) {
        company.name = rows.value(0, 0).toString();
        company.address = rows.value(0, 1).toString();
        company.zip = rows.value(0, 2).toString();
        company.phone = rows.value(0, 3).toString();
        company.fax = rows.value(0, 4).toString();
    }
    ServerState::instance().setCompany(company);
}
