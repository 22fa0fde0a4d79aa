/*
 * Turns config.ini of the home folder into one ServerSettings value. load() starts from the
 * defaults of the struct's members and overwrites them key by key. The numbers pass through
 * positive(), which hands the default back for a value it cannot use, so a bad entry costs that
 * one setting and not the start. No state is kept between calls: the caller gets a value of its
 * own.
 */
#include "ServerSettings.h"

#include <QDir>
#include <QSettings>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {
// Gives the fallback when the key is missing, is not a whole number or lies below the lowest
// allowed value, which is 1, or 0 with zeroAllowed. MaxConnections=0 therefore yields the default
// 1000, while WorkerThreads=0 is kept as 0. T is deduced from the fallback, so the type of the
// member decides the type returned.
template<typename T> T positive(const QSettings &config, const QString &key, T fallback, bool zeroAllowed = false)
{
    bool ok = false;
    const qlonglong value = config.value(key).toLongLong(&ok);
    if (!ok || value < (zeroAllowed ? 0 : 1))
        return fallback;
    return T(value);
}
}

ServerSettings ServerSettings::load(const QString &homeDir)
{
    const QSettings config(QDir(homeDir).filePath(u"config.ini"_s), QSettings::IniFormat);
    ServerSettings settings;
    settings.maxConnections = positive(config, u"Server/MaxConnections"_s, settings.maxConnections);
    settings.maxAnonymousConnections
        = positive(config, u"Server/MaxAnonymousConnections"_s, settings.maxAnonymousConnections);
    settings.maxFrameBytes = positive(config, u"Server/MaxRequestBytes"_s, settings.maxFrameBytes);
    settings.maxRequestBytesInFlight
        = positive(config, u"Server/MaxRequestBytesInFlight"_s, settings.maxRequestBytesInFlight);
    settings.anonymousTimeoutSeconds = positive(config, u"Server/AnonymousTimeout"_s, settings.anonymousTimeoutSeconds);
    settings.maxAwaitingLoginConnections
        = positive(config, u"Server/MaxAwaitingLoginConnections"_s, settings.maxAwaitingLoginConnections);
    settings.loginTimeoutSeconds = positive(config, u"Server/LoginTimeout"_s, settings.loginTimeoutSeconds);
    settings.idleTimeoutSeconds = positive(config, u"Server/IdleTimeout"_s, settings.idleTimeoutSeconds);
    settings.maxSessionsPerOperator
        = positive(config, u"Server/MaxSessionsPerOperator"_s, settings.maxSessionsPerOperator);
    settings.maxSessionsPerAddress
        = positive(config, u"Server/MaxSessionsPerAddress"_s, settings.maxSessionsPerAddress);
    // Zero is let through for the keys where it has a meaning of its own; here it holds no places
    // back for administrators.
    settings.administratorConnections
        = positive(config, u"Server/AdministratorConnections"_s, settings.administratorConnections, true);
    settings.partialFrameTimeoutSeconds
        = positive(config, u"Server/PartialRequestTimeout"_s, settings.partialFrameTimeoutSeconds);
    settings.statementTimeoutSeconds
        = positive(config, u"Server/StatementTimeout"_s, settings.statementTimeoutSeconds, true);
    settings.workerThreads = positive(config, u"Server/WorkerThreads"_s, settings.workerThreads, true);
    settings.workersPerOperator = positive(config, u"Server/WorkersPerOperator"_s, settings.workersPerOperator, true);
    settings.maxFileBytes = positive(config, u"Server/MaxFileBytes"_s, settings.maxFileBytes);
    settings.maxBillLines = positive(config, u"Server/MaxBillLines"_s, settings.maxBillLines, true);
    settings.maxSettingsRows = positive(config, u"Server/MaxSettingsRows"_s, settings.maxSettingsRows);
    settings.maxCallRows = positive(config, u"Server/MaxCallRows"_s, settings.maxCallRows);
    settings.errorLogDayBytes = positive(config, u"Server/ErrorLogDayBytes"_s, settings.errorLogDayBytes);
    settings.errorLogRefusalBurst = positive(config, u"Server/ErrorLogRefusalBurst"_s, settings.errorLogRefusalBurst);
    // A percentage, so the top is capped too: 150 becomes 100, while 0 or less falls back to the
    // default.
    settings.errorLogOperatorShare
        = std::min(100, positive(config, u"Server/ErrorLogOperatorShare"_s, settings.errorLogOperatorShare));
    // The presence of the key decides here, not its content; TimeServer and SmsGateway below keep
    // their defaults when their entry is blank.
    if (config.contains(u"Server/InitialAdminPassword"_s))
        settings.initialAdministratorPassword = config.value(u"Server/InitialAdminPassword"_s).toString();
    settings.sampleBusiness = config.value(u"Server/SampleBusiness"_s, false).toBool();
    // A missing key gives an empty string, which is a meaningful value for this setting and the
    // next, so neither needs a fallback.
    settings.webSite = config.value(u"Other/WebSite"_s).toString();
    settings.updateHost = config.value(u"Other/UpdateHost"_s).toString().trimmed();
    if (const QString timeServer = config.value(u"Other/TimeServer"_s).toString().trimmed(); !timeServer.isEmpty())
        settings.timeServer = timeServer;
    if (const QString gateway = config.value(u"Server/SmsGateway"_s).toString().trimmed(); !gateway.isEmpty())
        settings.smsGateway = gateway;
    return settings;
}
