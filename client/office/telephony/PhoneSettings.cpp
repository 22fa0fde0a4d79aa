/*
 * Copies the five [Device] settings between config.ini and the session. A missing key reads as
 * off, 0 or an empty path, and a number that cannot be parsed also becomes 0. Writing stores
 * whatever the session holds at that moment, so read first, or the session's initial values
 * replace the ones in the file.
 */
#include "PhoneSettings.h"

#include "core/ClientSession.h"
#include "core/LocalFiles.h"

#include <QSettings>

using namespace Qt::Literals::StringLiterals;

void readDeviceConfig()
{
    const QSettings config(LocalFiles::configIniPath(), QSettings::IniFormat);
    ClientSession &session = Session();
    session.PhoneDeviceEnabled = config.value(u"Device/Start"_s, false).toBool();
    session.PhoneDeviceType = config.value(u"Device/Type"_s, 0).toInt();
    session.PhoneLineCount = config.value(u"Device/Line"_s, 0).toInt();
    session.RecordingRootDir = config.value(u"Device/Path"_s).toString();
    session.CallerNumberStripDigits = config.value(u"Device/Head"_s, 0).toInt();
}

void writeDeviceConfig()
{
    QSettings config(LocalFiles::configIniPath(), QSettings::IniFormat);
    const ClientSession &session = Session();
    config.setValue(u"Device/Start"_s, session.PhoneDeviceEnabled);
    config.setValue(u"Device/Type"_s, session.PhoneDeviceType);
    config.setValue(u"Device/Line"_s, session.PhoneLineCount);
    config.setValue(u"Device/Path"_s, session.RecordingRootDir);
    config.setValue(u"Device/Head"_s, session.CallerNumberStripDigits);
}
