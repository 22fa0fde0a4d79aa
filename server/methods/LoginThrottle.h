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
    // the time to ask again. The first `freeFailures` failures of a key make nobody wait.
    std::optional<Clock::time_point> tryBegin(const QString &key, int freeFailures = 0);
    void finish(const QString &key, Outcome outcome, int freeFailures = 0);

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

// The turn of one password check of a staff id of an account set. The staff member's own checks (his login, his
// password change) count against one another; the checks of his password by other operators (a discount
// authorisation) wait for those too, but their failures count apart, so that guesses there never hold up his logins.
// Raises RetryLater when the staff id must wait, and gives the turn back undecided when the attempt ends without an
// answer.
class ThrottledAttempt
{
public:
    enum class Use { OwnLogin, Authorisation };
    ThrottledAttempt(const Database &db, int staffId, Use use = Use::OwnLogin);
    // The turn of a guess at the client password from an address (GuessCounter).
    explicit ThrottledAttempt(const QString &address);
    ~ThrottledAttempt();
    ThrottledAttempt(const ThrottledAttempt &) = delete;
    ThrottledAttempt &operator=(const ThrottledAttempt &) = delete;

    void finish(LoginThrottle::Outcome outcome);

private:
    // Takes the turn, or raises RetryLater.
    void begin();

    QString m_key; // where the attempt's outcome counts
    QString m_alsoWaitsFor; // a key whose failures the attempt waits for as well; empty for none
    int m_freeFailures = 0;
    bool m_finished = false;
};

// Wrong guesses at a password that belongs to no staff id (the client password), on one connection and from one
// address: each makes the next guess of the connection wait as long as the login throttle makes a staff id wait,
// and after `closingAfter` of them the connection is closed; beyond as many wrong guesses in a row from one address,
// whatever its connections, its guesses wait their turn the same way. A right guess forgets them.
class GuessCounter
{
public:
    static constexpr int closingAfter = 5;

    // The address the guesses come from, set by the connection.
    void setAddress(const QString &address) { m_address = address; }
    // Raises RetryLater while the wait after the last wrong guess of the connection, or of its address, runs;
    // otherwise the guess's turn, to be counted.
    ThrottledAttempt awaitTurn() const;
    // Counts a guess; true when the connection is to close after its answer.
    bool count(bool right, ThrottledAttempt &turn);

private:
    QString m_address;
    int m_wrong = 0;
    LoginThrottle::Clock::time_point m_notBefore;
};
