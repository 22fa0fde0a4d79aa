#pragma once

#include <QDateTime>

#include <optional>

// The database's clock: what getdate() in a client's fragment and the reminders' "today" stand at. It is the
// server's clock; a test server may set it to a time of its choice, which then stands still.
namespace DatabaseClock {
QDateTime now();
QDate today();
// The time a test server set; nothing while the server's clock runs.
std::optional<QDateTime> setTime();
// Test servers only: where the set time comes from (nothing from it: the server's clock).
void setSource(std::optional<QDateTime> (*source)());
}
