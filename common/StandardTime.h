#pragma once

#include <QString>

#include <optional>

// The time synchronisation: the standard time from an SNTP server, and the computer's clock set
// from it.
namespace StandardTime {
// How far the clock of this computer is behind the server's time (negative: ahead), in
// nanoseconds, from one SNTP exchange with `server` (host[:port], port 123 when none is given).
// Nothing when no valid answer arrives within `timeoutMs`: an answer that does not echo the
// request's time, from a server that is not synchronised, or a refusal ("kiss of death").
std::optional<qint64> clockOffset(const QString &server, int timeoutMs);
// Moves the clock by `offsetNs`. False when the system refuses: setting the clock needs the
// privilege to do so (CAP_SYS_TIME), which a normal user does not have.
bool setClock(qint64 offsetNs);
}

// Sets the clock from the time server; true when it was set.
bool SyncStandardTime(const QString &server, int timeoutMs = 10000);
