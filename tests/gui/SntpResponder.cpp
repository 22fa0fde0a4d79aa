/*
 * Answers SNTP requests over UDP on the loopback address, on a port the system picks. The
 * constructor binds the socket and reads the port back before it starts the thread, so port() is
 * valid once the object exists. The thread reads the wanted answer from atomics that the test's
 * thread sets.
 */
#include "SntpResponder.h"

#include <QtEndian>

#include <cstring>
#include <ctime>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
void writeTimestamp(unsigned char *at, qint64 offsetSeconds)
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    // NTP counts seconds from 1900 and Unix from 1970; the constant is the distance between them.
    const quint32 seconds = quint32(qint64(now.tv_sec) + offsetSeconds + 2208988800LL);
    // Scales nanoseconds to units of 1/2^32 second: 500000000 becomes 2147483648, half the range.
    const quint32 fraction = quint32((quint64(now.tv_nsec) << 32) / 1000000000ULL);
    qToBigEndian(seconds, at);
    qToBigEndian(fraction, at + 4);
}
}

SntpResponder::SntpResponder()
{
    m_socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length);
    m_port = ntohs(address.sin_port);
    // Wakes recvfrom after 100 ms without a packet, so that run() sees m_stop and the destructor's
    // join returns.
    const timeval wait { 0, 100000 };
    ::setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    m_thread = std::thread([this] { run(); });
}

SntpResponder::~SntpResponder()
{
    m_stop = true;
    m_thread.join();
    ::close(m_socket);
}

void SntpResponder::run()
{
    while (!m_stop) {
        unsigned char packet[48];
        sockaddr_in client {};
        socklen_t length = sizeof client;
        const ssize_t size
            = ::recvfrom(m_socket, packet, sizeof packet, 0, reinterpret_cast<sockaddr *>(&client), &length);
        if (size < 48)
            continue;
        ++m_requests;
        const Answer answer = m_answer;
        if (answer == Answer::Silence)
            continue;
        unsigned char reply[48] = {};
        reply[0] = 0x24; // no leap warning, version 4, server
        reply[1] = answer == Answer::KissOfDeath ? 0 : 2;
        // The client's transmit time comes back as the origin time, by which it matches the reply.
        std::memcpy(reply + 24, packet + 40, 8);
        if (answer == Answer::ForeignOrigin)
            reply[31] ^= 0xff;
        writeTimestamp(reply + 32, m_offsetSeconds);
        writeTimestamp(reply + 40, m_offsetSeconds);
        ::sendto(m_socket, reply, sizeof reply, 0, reinterpret_cast<sockaddr *>(&client), length);
    }
}
