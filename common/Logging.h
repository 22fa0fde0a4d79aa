#pragma once

#include <QLoggingCategory>

// One logging category per module. The server's error log (ErrorLog.h) is separate: it is part of the
// system's behaviour; these are diagnostics for whoever runs a program.
Q_DECLARE_LOGGING_CATEGORY(lcDb) // veltra.db
Q_DECLARE_LOGGING_CATEGORY(lcServer) // veltra.server

namespace Logging {
// Writes informational messages to standard output and warnings and errors to standard error, as plain
// lines, for programs run from a terminal or a service manager.
void installConsoleHandler();
}
