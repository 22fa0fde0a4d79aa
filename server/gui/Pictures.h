#pragma once

#include <QIcon>
#include <QList>
#include <QPixmap>

// The pictures of the server's windows, drawn rather than shipped as files.
namespace Pictures {
// The banner across the top of the main window and of the About window.
QPixmap banner(const QSize &size);
// The seven frames of the tray icon while the service runs, shown one after the other.
QList<QIcon> runningFrames();
// The tray icon while the service is stopped.
QIcon stoppedIcon();
}
