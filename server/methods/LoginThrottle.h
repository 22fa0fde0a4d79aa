#pragma once

#include <QHash>
#include <QMutex>
#include <QString>

#include <chrono>
#include <optional>

class Database;

// Slows down password guessing without locking anyone out. After a wrong password for a staff id
// of an account set, the next attempt for that staff id must wait, twice as long after every
// further failure up to a cap; a right password, or a quiet period, forgets the failures. While a
// staff id has failures its attempts are tried one at a time, so parallel connections gain
// nothing; without failures (a shared account on many desks) they run side by side.
class LoginThrottle
{
public:
    using Clock = std::chrono::steady_clock;
    enum class Outcome { Accepted, Refused, Undecided };

    static LoginThrottle &global();

    // Nothing when the attempt may run now (it then counts as running until finish()); otherwise
    // the time to ask again.
    std::optional<Clock::time_point> tryBegin(const QString &key);
    void finish(const QString &key, Outcome outcome);

    // The wait before the next attempt after this many failures in a row.
    static Clock::duration delayAfter(int failures);

private:
    struct Entry
    {
        int failures = 0;
        Clock::time_point lastFailure;
        Clock::time_point notBefore;
        int running = 0;
    };
    void makeRoom(Clock::time_point now);

    QMutex m_mutex;
    QHash<QString, Entry> m_entries;
};

// The turn of one password check of a staff id of an account set (the login, a password change, a password
// check for another purpose): all of them count against one another. Raises RetryLater when the staff id must
// wait, and gives the turn back undecided when the attempt ends without an answer.
class ThrottledAttempt
{
public:
    ThrottledAttempt(const Database &db, int staffId);
    ~ThrottledAttempt();
    ThrottledAttempt(const ThrottledAttempt &) = delete;
    ThrottledAttempt &operator=(const ThrottledAttempt &) = delete;

    void finish(LoginThrottle::Outcome outcome);

private:
    QString m_key;
    bool m_finished = false;
};

// Wrong guesses on one connection at a password that belongs to no staff id (the client password): each makes the
// next guess wait as long as the login throttle makes a staff id wait, and after `closingAfter` of them the
// connection is closed. A right guess forgets them.
class GuessCounter
{
public:
    static constexpr int closingAfter = 5;

    // Raises RetryLater while the wait after the last wrong guess runs.
    void awaitTurn() const;
    // Counts a guess; true when the connection is to close after its answer.
    bool count(bool right);

private:
    int m_wrong = 0;
    LoginThrottle::Clock::time_point m_notBefore;
};
