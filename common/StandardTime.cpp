/*
 * Measures how far the local clock is from an SNTP server's and moves the clock by that amount.
 * clockOffset() sends one request over UDP, skips datagrams that don't answer it and works out the
 * offset from four times: two read here and two reported by the server. setClock() adds the offset
 * to the current time, and SyncStandardTime() runs the two in that order. Times are nanoseconds
 * since the Unix epoch in 64-bit integers; the timestamp helpers convert them to and from the
 * packet's form.
 */
#include "StandardTime.h"

#include "Logging.h"

#include <QDeadlineTimer>
#include <QHostInfo>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <ctime>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int packetSize = 48;
constexpr qint64 nanosPerSecond = 1000000000;
// Seconds from the start of the NTP era (1900) to the Unix epoch.
constexpr qint64 ntpToUnixSeconds = 2208988800LL;

// Reads the same clock that setClock() sets; a monotonic clock could not be compared with the
// server's time.
qint64 realtimeNs()
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return qint64(now.tv_sec) * nanosPerSecond + now.tv_nsec;
}

// Writes 32 bits of seconds and 32 bits of binary fraction, both big-endian. Half a second,
// 500000000 ns, becomes 0x80000000. The remainder is below 2^30, so the shift by 32 stays within
// 64 bits.
void writeTimestamp(char *at, qint64 unixNs)
{
    const qint64 seconds = unixNs / nanosPerSecond;
    const qint64 fraction = ((unixNs % nanosPerSecond) << 32) / nanosPerSecond;
    qToBigEndian<quint32>(quint32(seconds + ntpToUnixSeconds), at);
    qToBigEndian<quint32>(quint32(fraction), at + 4);
}

// The inverse of writeTimestamp(). Both directions cut off the remainder, so a time written and
// read back may differ by a nanosecond.
qint64 readTimestamp(const char *at)
{
    const quint32 seconds = qFromBigEndian<quint32>(at);
    const quint32 fraction = qFromBigEndian<quint32>(at + 4);
    // Seconds with the high bit clear belong to the era that began in 2036.
    const qint64 eraSeconds = (seconds & 0x80000000u) ? qint64(seconds) : qint64(seconds) + (1LL << 32);
    return (eraSeconds - ntpToUnixSeconds) * nanosPerSecond + ((qint64(fraction) * nanosPerSecond) >> 32);
}

// A literal address needs no lookup. For a name the lookup blocks, and the first address found is
// used.
std::optional<QHostAddress> resolve(const QString &host)
{
    QHostAddress address;
    if (address.setAddress(host))
        return address;
    const QHostInfo info = QHostInfo::fromName(host);
    if (info.addresses().isEmpty())
        return std::nullopt;
    return info.addresses().constFirst();
}
}

std::optional<qint64> StandardTime::clockOffset(const QString &server, int timeoutMs)
{
    QString host = server.trimmed();
    quint16 port = 123;
    // Only a single colon separates a port; an IPv6 address has several and is kept whole, with
    // port 123.
    if (const qsizetype colon = host.lastIndexOf(u':'); colon > 0 && host.count(u':') == 1) {
        bool ok = false;
        const uint value = host.mid(colon + 1).toUInt(&ok);
        if (!ok || value == 0 || value > 65535)
            return std::nullopt;
        port = quint16(value);
        host.truncate(colon);
    }
    // Starts before the name lookup, so the time the lookup takes is deducted from the wait for
    // the answer.
    const QDeadlineTimer deadline(timeoutMs);
    const std::optional<QHostAddress> address = resolve(host);
    if (!address)
        return std::nullopt;

    QUdpSocket socket;
    // Connecting a UDP socket sends nothing, but it limits reception to this peer and lets the
    // system report a closed port.
    socket.connectToHost(*address, port);
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return std::nullopt;
    QByteArray request(packetSize, '\0');
    request[0] = char(0x23); // no leap warning, version 4, client
    const qint64 sentAt = realtimeNs();
    // Bytes 40 to 47 are the transmit time, which a server copies into bytes 24 to 31 of its
    // answer; the check below compares the two.
    writeTimestamp(request.data() + 40, sentAt);
    if (socket.write(request) != packetSize)
        return std::nullopt;

    // A skipped datagram leads back here with only the remaining time. The lower bound of 0
    // matters because a negative timeout would wait without limit.
    while (socket.waitForReadyRead(int(qMax<qint64>(0, deadline.remainingTime())))) {
        // Readable without a datagram: the system's report that nothing listens on that port.
        if (!socket.hasPendingDatagrams())
            return std::nullopt;
        while (socket.hasPendingDatagrams()) {
            const QByteArray reply = socket.receiveDatagram().data();
            // Taken before the reply is examined, so that the checks don't count as network delay.
            const qint64 receivedAt = realtimeNs();
            if (reply.size() < packetSize)
                continue;
            // The first byte packs leap (2 bits), version (3) and mode (3): 0x24 gives leap 0,
            // version 4 and mode 4, a server's answer.
            const int leap = quint8(reply[0]) >> 6;
            const int version = (quint8(reply[0]) >> 3) & 7;
            const int mode = quint8(reply[0]) & 7;
            const int stratum = quint8(reply[1]);
            // Only the answer to this request counts: it carries the request's time as its origin.
            if (mode != 4 || version < 3 || leap == 3 || stratum == 0 || stratum > 15
                || std::memcmp(reply.constData() + 24, request.constData() + 40, 8) != 0)
                continue;
            // Zero seconds mean that the server gave no transmit time, and the formula below needs
            // one.
            if (qFromBigEndian<quint32>(reply.constData() + 40) == 0)
                continue;
            const qint64 serverReceived = readTimestamp(reply.constData() + 32);
            const qint64 serverSent = readTimestamp(reply.constData() + 40);
            // Averaging the two differences cancels the travel time if it is equal both ways. With
            // the clock 5 s behind, 20 ms each way and 10 ms in the server: sent 100.000, server
            // 105.020 and 105.030, received 100.050, so (5.020 + 4.980) / 2 = 5 s. Unequal ways
            // shift the result by half their difference.
            return ((serverReceived - sentAt) + (serverSent - receivedAt)) / 2;
        }
    }
    return std::nullopt;
}

// Reads the clock again instead of using a time from the exchange, so what has passed since the
// measurement is kept.
bool StandardTime::setClock(qint64 offsetNs)
{
    const qint64 target = realtimeNs() + offsetNs;
    timespec time {};
    time.tv_sec = time_t(target / nanosPerSecond);
    time.tv_nsec = long(target % nanosPerSecond);
    if (clock_settime(CLOCK_REALTIME, &time) == 0)
        return true;
    qCWarning(lcServer).noquote() << u"无法设置系统时钟：%1"_s.arg(QString::fromLocal8Bit(std::strerror(errno)));
    return false;
}

// clockOffset() logs nothing itself, so its failure is reported here; setClock() reports its own.
bool SyncStandardTime(const QString &server, int timeoutMs)
{
    const std::optional<qint64> offset = StandardTime::clockOffset(server, timeoutMs);
    if (!offset) {
        qCWarning(lcServer).noquote() << u"时间服务器 %1 没有给出有效的时间"_s.arg(server);
        return false;
    }
    return StandardTime::setClock(*offset);
}
