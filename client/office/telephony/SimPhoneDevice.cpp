/*
 * Simulates telephone lines in memory: test calls or socket commands change a Channel, and the
 * PhoneDevice queries read it back. Numbers, digits, skips, limits and armed failures are used up
 * by the query that reports them, while the handset and recording states last until changed.
 * Queries on a channel give −1 when it lies outside the line count or a failure is armed for the
 * operation. Nothing is pushed to the caller, which has to ask again to see a change.
 */
#include "SimPhoneDevice.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStringList>

#include <algorithm>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {
// A WAV file of no samples: the RIFF header of 8 kHz mono 16-bit PCM.
bool writeSilentWav(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    constexpr quint32 rate = 8000;
    constexpr quint16 channels = 1;
    constexpr quint16 bits = 16;
    out.writeRawData("RIFF", 4);
    // RIFF counts the bytes after this field: 4 for "WAVE", 8 + 16 for the format chunk and 8 for
    // the empty data chunk's header, 36 in a file of 44.
    out << quint32(36);
    out.writeRawData("WAVEfmt ", 8);
    // Format chunk of 16 bytes, type 1 (PCM). The byte rate is 8000 * 1 * 16 / 8 = 16000 and a
    // sample frame takes 2 bytes.
    out << quint32(16) << quint16(1) << channels << rate << quint32(rate * channels * bits / 8)
        << quint16(channels * bits / 8) << bits;
    out.writeRawData("data", 4);
    out << quint32(0);
    return out.status() == QDataStream::Ok;
}

// Same order as Operation: command() casts the index found here to the enum, so "open" must stay 0
// and "stop" 8.
const QStringList &operationNames()
{
    static const QStringList names = { u"open"_s, u"count"_s, u"skip"_s, u"state"_s, u"record"_s, u"caller"_s,
        u"digits"_s, u"recstate"_s, u"stop"_s };
    return names;
}
} // namespace

SimPhoneDevice::SimPhoneDevice(QObject *parent) : QObject(parent) { }

SimPhoneDevice::~SimPhoneDevice() = default;

// Reads and clears the armed flag in one go, so a failure hits one call. The queries test the
// channel first, and a call on a bad channel therefore leaves the failure armed.
bool SimPhoneDevice::fails(Operation operation)
{
    bool &failing = m_failing[std::size_t(operation)];
    return std::exchange(failing, false);
}

// Bounded by the lines in use, not by the array: with 4 lines, channels 0 to 3 exist and 4 gives
// null.
SimPhoneDevice::Channel *SimPhoneDevice::at(int channel)
{
    return channel >= 0 && channel < m_lines ? &m_channels[std::size_t(channel)] : nullptr;
}

bool SimPhoneDevice::open()
{
    if (fails(Operation::Open))
        return false;
    ++m_openCount;
    return true;
}

void SimPhoneDevice::setLineCount(int lines)
{
    // Keeps at() inside m_channels; 0 becomes 1 and 20 becomes 16. Channels beyond a lowered count
    // keep their state.
    m_lines = std::clamp(lines, 1, maxChannels);
}

int SimPhoneDevice::channelCount()
{
    return fails(Operation::ChannelCount) ? -1 : m_lines;
}

int SimPhoneDevice::skipIdle(int channel)
{
    Channel *line = at(channel);
    if (!line || fails(Operation::SkipIdle))
        return -1;
    return std::exchange(line->skip, false) ? 1 : 0;
}

int SimPhoneDevice::lineState(int channel)
{
    const Channel *line = at(channel);
    if (!line || fails(Operation::LineState))
        return -1;
    return line->offHook ? 1 : 0;
}

int SimPhoneDevice::startRecording(int channel, const QString &path)
{
    Channel *line = at(channel);
    // The order matters: the file is created, or an existing one emptied, only after the other
    // checks pass, and the channel counts as recording only once the header is written.
    if (!line || fails(Operation::StartRecording) || path.isEmpty() || !QFileInfo(path).dir().exists()
        || !writeSilentWav(path))
        return -1;
    line->recording = true;
    return 0;
}

int SimPhoneDevice::callerNumber(int channel, QString &number)
{
    Channel *line = at(channel);
    if (!line || fails(Operation::CallerNumber))
        return -1;
    if (line->number.isEmpty())
        return 0;
    // Hands the number over once; the next query returns 0 and leaves the caller's string alone.
    // What exceeds phoneNumberLength is dropped, not kept for later.
    number = std::exchange(line->number, QString()).left(phoneNumberLength);
    return 1;
}

int SimPhoneDevice::dialledDigits(int channel, QString &digits)
{
    Channel *line = at(channel);
    if (!line || fails(Operation::DialledDigits))
        return -1;
    if (line->digits.isEmpty())
        return 0;
    digits = std::exchange(line->digits, QString()).left(phoneNumberLength);
    return 1;
}

int SimPhoneDevice::recordingState(int channel)
{
    Channel *line = at(channel);
    if (!line || fails(Operation::RecordingState))
        return -1;
    // 0 asks the caller to stop, once; 1 means carry on, also when nothing is being recorded. The
    // recording flag stays set until stopRecording().
    return std::exchange(line->limitReached, false) ? 0 : 1;
}

int SimPhoneDevice::stopRecording(int channel)
{
    Channel *line = at(channel);
    if (!line || fails(Operation::StopRecording))
        return -1;
    line->recording = false;
    return 0;
}

void SimPhoneDevice::ring(int channel, const QString &number)
{
    if (Channel *line = at(channel))
        line->number = number;
}

void SimPhoneDevice::ringWithLateNumber(int channel, const QString &number)
{
    if (Channel *line = at(channel))
        line->lateNumber = number;
}

void SimPhoneDevice::answer(int channel)
{
    if (Channel *line = at(channel)) {
        line->offHook = true;
        // Moves the withheld number to where callerNumber() looks, replacing one not yet fetched.
        if (!line->lateNumber.isEmpty())
            line->number = std::exchange(line->lateNumber, QString());
    }
}

void SimPhoneDevice::hangUp(int channel)
{
    if (Channel *line = at(channel))
        line->offHook = false;
}

void SimPhoneDevice::dial(int channel, const QString &digits)
{
    if (Channel *line = at(channel)) {
        line->offHook = true;
        // Digits pile up until dialledDigits() fetches them: "12" and then "34" are reported as
        // "1234". Unlike answer(), dialling does not release a late number.
        line->digits += digits;
    }
}

void SimPhoneDevice::failOnce(Operation operation)
{
    m_failing[std::size_t(operation)] = true;
}

void SimPhoneDevice::skipOnce(int channel)
{
    if (Channel *line = at(channel))
        line->skip = true;
}

void SimPhoneDevice::reachRecordingLimit(int channel)
{
    if (Channel *line = at(channel))
        line->limitReached = true;
}

bool SimPhoneDevice::isRecording(int channel) const
{
    // Checks against the array size rather than the line count, so a recording stays visible after
    // the count is lowered.
    return channel >= 0 && channel < maxChannels && m_channels[std::size_t(channel)].recording;
}

bool SimPhoneDevice::command(const QString &line)
{
    const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
    // Handled before the channel is parsed, because the second word here is an operation name.
    if (words.size() == 2 && words.at(0) == u"fail"_s) {
        const qsizetype operation = operationNames().indexOf(words.at(1));
        if (operation < 0)
            return false;
        failOnce(Operation(operation));
        return true;
    }
    bool ok = false;
    // value(1) yields an empty string when the word is missing, which fails to parse; past the
    // check below there are at least two words.
    const int channel = words.value(1).toInt(&ok);
    if (!ok || !at(channel))
        return false;
    const QString &verb = words.at(0);
    if (words.size() == 3) {
        if (verb == u"ring"_s)
            ring(channel, words.at(2));
        else if (verb == u"late"_s)
            ringWithLateNumber(channel, words.at(2));
        else if (verb == u"dial"_s)
            dial(channel, words.at(2));
        else
            return false;
        return true;
    }
    if (words.size() != 2)
        return false;
    if (verb == u"answer"_s)
        answer(channel);
    else if (verb == u"hangup"_s)
        hangUp(channel);
    else if (verb == u"skip"_s)
        skipOnce(channel);
    else if (verb == u"limit"_s)
        reachRecordingLimit(channel);
    else
        return false;
    return true;
}

bool SimPhoneDevice::listen(const QString &name)
{
    if (!m_server) {
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, &SimPhoneDevice::readCommands);
    }
    if (m_server->isListening())
        return true;
    // On Unix a socket file left by a crashed process would make listen() fail. A device already
    // listening returns above and keeps its first name.
    QLocalServer::removeServer(name);
    return m_server->listen(name);
}

void SimPhoneDevice::readCommands()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // Takes complete lines only; a half-received command stays buffered until its line end
            // arrives. The sender gets no reply, even for a line that command() rejects.
            while (socket->canReadLine())
                command(QString::fromUtf8(socket->readLine()).trimmed());
        });
    }
}
