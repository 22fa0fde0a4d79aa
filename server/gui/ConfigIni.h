#pragma once

#include <QString>

// The section [Other] of config.ini in the server's home that the main window and its dialogs
// read and write: "MinForm" (non-zero: start in the tray) and "Autoupdate" (the online-upgrade mode).
namespace ConfigIni {
// The value as an integer; 0 when it is missing or no integer.
int otherInteger(const QString &homeDir, const QString &key);
// False when config.ini cannot be written. The file stays readable by its owner only: it may hold
// the initial administrator password.
bool setOtherInteger(const QString &homeDir, const QString &key, int value);
}
