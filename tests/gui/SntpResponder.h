#pragma once

#include <atomic>
#include <thread>

// An SNTP server on 127.0.0.1 for the time synchronisation, answering on a thread of its own
// (the client waits blocking on the test's thread).
class SntpResponder
{
public:
    enum class Answer {
        Time, // the time of this machine moved by the offset
        ForeignOrigin, // an answer that does not echo the request's time
        KissOfDeath, // stratum 0: the server refuses
        Silence, // no answer at all
    };

    SntpResponder();
    ~SntpResponder();

    int port() const { return m_port; }
    void setAnswer(Answer answer, qint64 offsetSeconds = 0)
    {
        m_answer = answer;
        m_offsetSeconds = offsetSeconds;
    }
    int requests() const { return m_requests; }

private:
    void run();

    int m_socket = -1;
    int m_port = 0;
    std::atomic<Answer> m_answer { Answer::Time };
    std::atomic<qint64> m_offsetSeconds { 0 };
    std::atomic<int> m_requests { 0 };
    std::atomic<bool> m_stop { false };
    std::thread m_thread;
};
