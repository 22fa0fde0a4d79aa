#include "AccountSetStartup.h"

#include "AccountSchema.h"
#include "Database.h"
#include "ErrorLog.h"
#include "Logging.h"
#include "ServerState.h"
#include "UpgradeScripts.h"
#include "system/SystemProcedures.h"
#include "system/SystemStore.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace {
// Runs one procedure of the system database in a transaction of its own; logs a failure.
template<typename Decl> bool runSystemProcedure(Database &system, int logCode)
{
    try {
        Transaction transaction(system);
        Proc::run<Decl>(system, Caller::server(), {});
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
        const auto outcome = Proc::run<Procedures::xt_createdb>(system, Caller::server(),
            { ServerState::instance().homeDir + u'/', u"Sample"_s, u"试用帐套"_s, settings.server, settings.user,
                settings.password, QString() });
        // A refusal is neither logged nor shown; start-up goes on without a sample set.
        if (!outcome.refused())
            transaction.commit();
    } catch (const std::exception &e) {
        WriteErrorLog(ErrorLogLine::plain(20003, QString::fromUtf8(e.what())));
    }
}

QString AccountSetStartup::findUpdateDatabase(const QString &homeDir, const QString &programDir)
{
    for (const QString &folder : { homeDir, programDir }) {
        const QString path = QDir(folder).filePath(u"updatedb.db"_s);
        if (QFileInfo::exists(path))
            return path;
    }
    return QString();
}

void AccountSetStartup::UpgradeAccountSets(Database &system, const QString &updateDbPath)
{
    const int target = ServerState::instance().dbSchemaVersion;
    UpgradeScripts scripts(updateDbPath);

    bool upgradedAny = false;
    for (const AccountSetEntry &entry : SystemStore::enabledAccountSets(system)) {
        Database set;
        std::optional<int> from;
        try {
            set.openExisting(entry.connection(system.settings()));
            from = SystemStore::versionNo(set);
        } catch (const DatabaseError &) {
            continue; // an unreachable set is skipped without a log line
        }
        if (!from || *from >= target)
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
                for (int version = *from + 1; version <= target; ++version) {
                    for (const UpgradeScripts::Script &script : scripts.scripts(structure, version, system.dialect())) {
                        recid = script.recid;
                        if (!script.content.trimmed().isEmpty())
                            set.execScript(script.content);
                    }
                }
            }
            AccountSchema::forgetDefinitions(set);
            SystemStore::setVersionNo(set, target);
            SystemStore::setVersionNo(system, entry.sysinfoid, target);
            setTransaction.commit();
            systemTransaction.commit();
            upgradedAny = true;
        } catch (const std::exception &e) {
            const QList<ErrorLogLine::Field> fields = { { u"定位"_s, recid }, { u"帐套名称"_s, entry.accountName },
                structurePhase ? ErrorLogLine::Field { u"版本号"_s, QString::number(*from) }
                               : ErrorLogLine::Field { u"数据库版本"_s, QString::number(entry.versionNo) } };
            WriteErrorLog(ErrorLogLine::plain(structurePhase ? 30001 : 30002, QString::fromUtf8(e.what()), fields));
        }
    }
    // Before the views are refreshed, so that they find the tables and columns this build declares.
    EvolveAccountSets(system);
    if (upgradedAny)
        RefreshAllViews(system);
}

void AccountSetStartup::EvolveAccountSets(Database &system)
{
    const int target = ServerState::instance().dbSchemaVersion;
    for (const AccountSetEntry &entry : SystemStore::enabledAccountSets(system)) {
        Database set;
        try {
            set.openExisting(entry.connection(system.settings()));
            // An older set failed its upgrade and must meet its scripts as they expect it; a newer one belongs to a
            // later build's declarations.
            if (SystemStore::versionNo(set) != target)
                continue;
        } catch (const DatabaseError &) {
            continue; // unreachable: skipped as by the upgrade
        }
        try {
            Transaction transaction(set);
            const QStringList changes = AccountSchema::evolve(set);
            transaction.commit();
            for (const QString &change : changes)
                qCInfo(lcServer).noquote() << u"帐套【%1】结构更新：%2"_s.arg(entry.accountName, change);
        } catch (const std::exception &e) {
            const QString message = QString::fromUtf8(e.what());
            WriteErrorLog(ErrorLogLine::plain(30003, message, { { u"帐套名称"_s, entry.accountName } }));
            qCWarning(lcServer).noquote() << u"帐套【%1】结构未更新：%2"_s.arg(entry.accountName, message);
        }
    }
}

bool AccountSetStartup::RefreshAllViews(Database &system)
{
    return runSystemProcedure<Procedures::xt_refreshallview>(system, 20005);
}

void AccountSetStartup::InitUserStates(Database &system)
{
    runSystemProcedure<Procedures::xt_inituser>(system, 20004);
}

void AccountSetStartup::LoadCompanyInfo(Database &system)
{
    ServerState::instance().setCompany(SystemStore::company(system));
}
