/*
 * Keeps one table for the whole process of failed and running password checks by key, and turns it
 * into waiting times. A ThrottledAttempt takes its turn from the table when constructed and must
 * give it back through finish(), which its destructor does if nobody else has. GuessCounter adds a
 * wait per connection to the one kept per address. Nothing sleeps here: a wait leaves as a
 * RetryLater holding the time to ask again.
 */
#include "LoginThrottle.h"

#include "Database.h"
#include "ServerMethods.h"

#include <algorithm>

using namespace std::chrono_literals;

namespace {
constexpr auto firstDelay = 250ms;
constexpr auto longestDelay = 10s;
// Failures this long ago are forgotten.
constexpr auto quietPeriod = 15min;
// How soon an attempt asks again while another attempt for its slowed staff id runs.
constexpr auto turnPoll = 50ms;
// Staff ids remembered at once; a flood of made-up ids cannot grow the table further.
constexpr qsizetype maxEntries = 10000;
}

LoginThrottle &LoginThrottle::global()
{
    static LoginThrottle throttle;
    return throttle;
}

// Failures 1 to 6 give 250 ms, 500 ms, 1 s, 2 s, 4 s and 8 s; the seventh would give 16 s and is
// cut to 10 s.
LoginThrottle::Clock::duration LoginThrottle::delayAfter(int failures)
{
    if (failures <= 0)
        return Clock::duration::zero();
    // The limit keeps the shift from overflowing after very many failures; 16 doublings already
    // lie far beyond the longest delay.
    const int doublings = std::min(failures - 1, 16);
    return std::min<Clock::duration>(firstDelay * (1LL << doublings), longestDelay);
}

std::optional<LoginThrottle::Clock::time_point> LoginThrottle::tryBegin(const QString &key, int freeFailures)
{
    const QMutexLocker locker(&m_mutex);
    const Clock::time_point now = Clock::now();
    auto it = m_entries.find(key);
    // An entry with a running attempt is kept however old it is, since that attempt's finish()
    // must find its count.
    if (it != m_entries.end() && it->running == 0 && now - it->lastFailure > quietPeriod) {
        m_entries.erase(it);
        it = m_entries.end();
    }
    if (it == m_entries.end()) {
        if (m_entries.size() >= maxEntries)
            makeRoom(now);
        it = m_entries.insert(key, Entry());
    }
    if (it->failures > freeFailures) {
        if (it->running > 0)
            return now + turnPoll;
        if (now < it->notBefore)
            return it->notBefore;
    }
    // Tested and counted under one lock, so two connections cannot both take a slowed key's single
    // turn.
    ++it->running;
    return std::nullopt;
}

void LoginThrottle::finish(const QString &key, Outcome outcome, int freeFailures)
{
    const QMutexLocker locker(&m_mutex);
    const auto it = m_entries.find(key);
    if (it == m_entries.end())
        return;
    --it->running;
    switch (outcome) {
    case Outcome::Accepted:
        it->failures = 0;
        it->notBefore = Clock::time_point();
        break;
    case Outcome::Refused: {
        const Clock::time_point now = Clock::now();
        ++it->failures;
        it->lastFailure = now;
        // With 5 free failures, the fifth still gives a wait of zero and the sixth gives 250 ms.
        it->notBefore = now + delayAfter(it->failures - freeFailures);
        break;
    }
    case Outcome::Undecided:
        break;
    }
    // Keys without failures leave the table at once, so ordinary logins do not fill it.
    if (it->running == 0 && it->failures == 0)
        m_entries.erase(it);
}

// The caller already holds the mutex, which must not be locked again here.
void LoginThrottle::makeRoom(Clock::time_point now)
{
    m_entries.removeIf([now](const auto &entry) {
        return entry.value().running == 0 && now - entry.value().lastFailure > quietPeriod;
    });
    while (m_entries.size() >= maxEntries) {
        // The staff id whose last failure lies furthest back goes first.
        auto oldest = m_entries.end();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->running == 0 && (oldest == m_entries.end() || it->lastFailure < oldest->lastFailure))
                oldest = it;
        }
        // Only running attempts are left, and their entries may not be removed.
        if (oldest == m_entries.end())
            return;
        m_entries.erase(oldest);
    }
}

ThrottledAttempt::ThrottledAttempt(const Database &db, int staffId, Use use)
    : m_key(db.settings().describe() + u'#' + QString::number(staffId))
{
    if (use == Use::Authorisation) {
        m_alsoWaitsFor = m_key;
        m_key += QStringLiteral("#authorisation");
    }
    begin();
}

ThrottledAttempt::ThrottledAttempt(const QString &address)
    : m_key(QStringLiteral("client password from ") + address), m_freeFailures(GuessCounter::closingAfter)
{
    begin();
}

void ThrottledAttempt::begin()
{
    LoginThrottle &throttle = LoginThrottle::global();
    if (!m_alsoWaitsFor.isEmpty()) {
        if (const auto notBefore = throttle.tryBegin(m_alsoWaitsFor))
            throw RetryLater(*notBefore);
    }
    if (const auto notBefore = throttle.tryBegin(m_key, m_freeFailures)) {
        // The destructor does not run for an object whose constructor throws, so the first turn
        // must be given back here or its key would count as running forever.
        if (!m_alsoWaitsFor.isEmpty())
            throttle.finish(m_alsoWaitsFor, LoginThrottle::Outcome::Undecided);
        throw RetryLater(*notBefore);
    }
}

ThrottledAttempt::~ThrottledAttempt()
{
    if (!m_finished)
        finish(LoginThrottle::Outcome::Undecided);
}

void ThrottledAttempt::finish(LoginThrottle::Outcome outcome)
{
    m_finished = true;
    LoginThrottle::global().finish(m_key, outcome, m_freeFailures);
    // The staff member's own key is only released; the outcome was counted under the authorisation
    // key.
    if (!m_alsoWaitsFor.isEmpty())
        LoginThrottle::global().finish(m_alsoWaitsFor, LoginThrottle::Outcome::Undecided);
}

ThrottledAttempt GuessCounter::awaitTurn() const
{
    // Checked before a turn is taken, so there is none to give back when this throws.
    if (m_wrong > 0 && LoginThrottle::Clock::now() < m_notBefore)
        throw RetryLater(m_notBefore);
    return ThrottledAttempt(m_address);
}

bool GuessCounter::count(bool right, ThrottledAttempt &turn)
{
    turn.finish(right ? LoginThrottle::Outcome::Accepted : LoginThrottle::Outcome::Refused);
    if (right) {
        // m_notBefore may keep its old value, as it is read only while m_wrong is above zero.
        m_wrong = 0;
        return false;
    }
    ++m_wrong;
    m_notBefore = LoginThrottle::Clock::now() + LoginThrottle::delayAfter(m_wrong);
    return m_wrong >= closingAfter;
}
