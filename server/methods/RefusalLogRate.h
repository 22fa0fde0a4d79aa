#pragma once

#include <QHash>
#include <QMutex>
#include <QString>

#include <atomic>
#include <chrono>

// How many lines of refused requests (fragments the translator refuses) a client may add to the error log: a burst,
// then one line per interval, counted per connection and per operator of an account set. A refusal beyond either
// is answered as always but not logged; what the error log's day keeps for other errors is ErrorLog's.
class RefusalLogRate
{
public:
    using Clock = std::chrono::steady_clock;

    static constexpr int defaultBurst = 20;
    static constexpr auto interval = std::chrono::seconds(6);

    // One bucket of lines (of a connection, or of an operator).
    class Bucket
    {
    public:
        bool take(Clock::time_point now, int burst);

    private:
        double m_lines = -1; // below zero: not used yet, full
        Clock::time_point m_refilled;
    };

    static RefusalLogRate &global();
    // The burst (config.ini [Server] ErrorLogRefusalBurst), set once at start-up.
    void setBurst(int lines) { m_burst = lines; }
    // Takes a line from the connection's bucket and from the operator's (`operatorKey`, empty for none).
    bool admits(Bucket &connection, const QString &operatorKey);

private:
    std::atomic<int> m_burst = defaultBurst;
    QMutex m_mutex;
    QHash<QString, Bucket> m_operators;
};
