/*
 * Answers the time from one process-wide function pointer if it is set and yields a value,
 * otherwise from the system clock.
 */
#include "DatabaseClock.h"

#include <atomic>

namespace {
std::atomic<std::optional<QDateTime> (*)()> clockSource { nullptr };
}

std::optional<QDateTime> DatabaseClock::setTime()
{
    // Loaded once, so the pointer tested is the one called.
    const auto source = clockSource.load();
    return source ? source() : std::nullopt;
}

QDateTime DatabaseClock::now()
{
    return setTime().value_or(QDateTime::currentDateTime());
}

QDate DatabaseClock::today()
{
    return now().date();
}

void DatabaseClock::setSource(std::optional<QDateTime> (*source)())
{
    clockSource = source;
}
