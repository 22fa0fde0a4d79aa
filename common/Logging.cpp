/*
 * Defines the logging categories and a Qt message handler that splits output between stdout and
 * stderr by severity.
 */
#include "Logging.h"

#include <QByteArray>
#include <QString>

#include <cstdio>

Q_LOGGING_CATEGORY(lcDb, "veltra.db")
Q_LOGGING_CATEGORY(lcServer, "veltra.server")

namespace {
void consoleHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    const bool informational = type == QtInfoMsg || type == QtDebugMsg;
    FILE *stream = informational ? stdout : stderr;
    const QByteArray line = message.toLocal8Bit();
    std::fwrite(line.constData(), 1, size_t(line.size()), stream);
    std::fputc('\n', stream);
    // Flushed after each line, since a piped or redirected stdout would otherwise hold lines back
    // in its buffer.
    std::fflush(stream);
}
}

void Logging::installConsoleHandler()
{
    qInstallMessageHandler(consoleHandler);
}
