#include "shell/ToolCommands.h"

#include "MessageBoxes.h"
#include "core/LocalFiles.h"
#include "shell/FormRegistry.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QHostInfo>
#include <QNetworkDatagram>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QUdpSocket>
#include <QtEndian>

#include <array>
#include <cmath>
#include <ctime>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int sntpPacketSize = 48;
// Seconds from 1900-01-01 (the time servers' epoch) to 1970-01-01.
constexpr qint64 ntpEpochOffset = 2208988800LL;
constexpr int timeServerTimeoutMs = 10000;

// A time as the 64-bit fixed-point number of the protocol: seconds since 1900 and their fraction.
quint64 toNtp(qint64 msecsSinceEpoch)
{
    const qint64 seconds = msecsSinceEpoch / 1000 + ntpEpochOffset;
    const quint64 fraction = (quint64(msecsSinceEpoch % 1000) << 32) / 1000;
    return (quint64(seconds) << 32) | fraction;
}

double fromNtpMs(quint64 value)
{
    const double seconds = double(value >> 32) - double(ntpEpochOffset);
    return seconds * 1000.0 + double(value & 0xffffffffULL) * 1000.0 / 4294967296.0;
}

quint64 readStamp(const QByteArray &packet, int offset)
{
    return qFromBigEndian<quint64>(packet.constData() + offset);
}
}

void ToolCommands::registerAll()
{
    if (!FormRegistry::hasCommand(u"StandardTime"_s))
        FormRegistry::addCommand(u"StandardTime"_s, synchroniseClock);
    if (!FormRegistry::hasCommand(u"Calculator"_s))
        FormRegistry::addCommand(u"Calculator"_s, startCalculator);
}

QString ToolCommands::timeServer()
{
    const QSettings config(LocalFiles::configIniPath(), QSettings::IniFormat);
    return config.value(u"Time/Server"_s, u"pool.ntp.org"_s).toString().trimmed();
}

quint16 ToolCommands::timeServerPort()
{
    const QSettings config(LocalFiles::configIniPath(), QSettings::IniFormat);
    bool ok = false;
    const uint port = config.value(u"Time/Port"_s, 123).toUInt(&ok);
    return ok && port > 0 && port <= 65535 ? quint16(port) : quint16(123);
}

std::optional<QDateTime> ToolCommands::askTimeServer(const QString &host, quint16 port, int timeoutMs)
{
    QHostAddress address(host);
    if (address.isNull()) {
        const QHostInfo info = QHostInfo::fromName(host);
        if (info.addresses().isEmpty())
            return std::nullopt;
        address = info.addresses().constFirst();
    }
    QUdpSocket socket;
    socket.connectToHost(address, port);
    if (!socket.waitForConnected(timeoutMs))
        return std::nullopt;
    // Version 4, client mode; the transmit time comes back as the reply's originate time.
    QByteArray request(sntpPacketSize, '\0');
    request[0] = char(0x23);
    const qint64 sent = QDateTime::currentMSecsSinceEpoch();
    const quint64 sentStamp = toNtp(sent);
    qToBigEndian(sentStamp, request.data() + 40);
    if (socket.write(request) != sntpPacketSize)
        return std::nullopt;
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (!socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
            return std::nullopt; // no answer in time
        // Readable without a datagram: the system's report that nothing listens on the port.
        if (!socket.hasPendingDatagrams())
            return std::nullopt;
        while (socket.hasPendingDatagrams()) {
            const QByteArray reply = socket.receiveDatagram().data();
            const qint64 received = QDateTime::currentMSecsSinceEpoch();
            if (reply.size() < sntpPacketSize)
                continue;
            const int mode = reply[0] & 0x07;
            const int stratum = quint8(reply[1]);
            // A server's answer to this request; stratum 0 is a refusal ("kiss of death"), not a time.
            if (mode != 4 || stratum == 0 || readStamp(reply, 24) != sentStamp)
                continue;
            const quint64 receiveStamp = readStamp(reply, 32);
            const quint64 transmitStamp = readStamp(reply, 40);
            if (receiveStamp == 0 || transmitStamp == 0)
                continue;
            const double offset
                = ((fromNtpMs(receiveStamp) - double(sent)) + (fromNtpMs(transmitStamp) - double(received))) / 2.0;
            return QDateTime::fromMSecsSinceEpoch(received + qint64(std::llround(offset)));
        }
    }
    return std::nullopt;
}

bool ToolCommands::setSystemClock(const QDateTime &time)
{
    const qint64 ms = time.toMSecsSinceEpoch();
    timespec value {};
    value.tv_sec = time_t(ms / 1000);
    value.tv_nsec = long(ms % 1000) * 1000000L;
    return clock_settime(CLOCK_REALTIME, &value) == 0;
}

void ToolCommands::synchroniseClock(QWidget *owner)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::optional<QDateTime> time = askTimeServer(timeServer(), timeServerPort(), timeServerTimeoutMs);
    const bool set = time && setSystemClock(*time);
    QApplication::restoreOverrideCursor();
    MessageBoxes::information(owner, set ? u"同步成功！"_s : u"同步失败！"_s);
}

QStringList ToolCommands::calculatorPrograms()
{
    return { u"gnome-calculator"_s, u"kcalc"_s, u"mate-calc"_s, u"galculator"_s, u"qalculate-gtk"_s, u"xcalc"_s };
}

void ToolCommands::startCalculator(QWidget *owner)
{
    for (const QString &program : calculatorPrograms()) {
        const QString path = QStandardPaths::findExecutable(program);
        if (!path.isEmpty() && QProcess::startDetached(path, {}))
            return;
    }
    MessageBoxes::information(owner, u"未找到计算器程序，请先安装一个计算器！"_s);
}
