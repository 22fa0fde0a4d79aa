#pragma once

#include <QString>

// Starting the server with the desktop session: an XDG autostart entry "veltrahub.desktop" in the
// user's autostart folder ($XDG_CONFIG_HOME/autostart) that runs this program on this home.
namespace Autostart {
QString entryPath();
bool isEnabled();
// False when the entry cannot be written or removed.
bool enable(const QString &program, const QString &homeDir);
bool disable();
}
