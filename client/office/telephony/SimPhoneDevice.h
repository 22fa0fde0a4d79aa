#pragma once

#include "PhoneDevice.h"

#include <QObject>
#include <QString>

#include <array>

class QLocalServer;

// A telephone box in software: the calls come from the test API below or as text commands, one a line, on a
// local socket (listen()):
//   ring <channel> <number>     an incoming call rings and reports its number
//   late <channel> <number>     it rings, the number is reported only when the handset is lifted
//   answer <channel>            the handset is lifted
//   hangup <channel>            the call ends
//   dial <channel> <digits>     the handset is lifted (if it was not) and digits are dialled
//   fail <operation>            the next call of that operation returns −1 (open: not ready)
//   skip <channel>              the next idle check leaves the channel alone
//   limit <channel>             the recording reaches its limit: the next state query asks to stop it
// Starting a recording writes a silent WAV file (8 kHz, mono, 16-bit) at once; −1 when its folder is missing.
class SimPhoneDevice : public QObject, public PhoneDevice
{
    Q_OBJECT

public:
    enum class Operation {
        Open,
        ChannelCount,
        SkipIdle,
        LineState,
        StartRecording,
        CallerNumber,
        DialledDigits,
        RecordingState,
        StopRecording
    };

    explicit SimPhoneDevice(QObject *parent = nullptr);
    ~SimPhoneDevice() override;

    bool open() override;
    void setLineCount(int lines) override;
    int channelCount() override;
    int skipIdle(int channel) override;
    int lineState(int channel) override;
    int startRecording(int channel, const QString &path) override;
    int callerNumber(int channel, QString &number) override;
    int dialledDigits(int channel, QString &digits) override;
    int recordingState(int channel) override;
    int stopRecording(int channel) override;

    void ring(int channel, const QString &number);
    void ringWithLateNumber(int channel, const QString &number);
    void answer(int channel);
    void hangUp(int channel);
    void dial(int channel, const QString &digits);
    void failOnce(Operation operation);
    void skipOnce(int channel);
    void reachRecordingLimit(int channel);
    // One command line as above; false when it is not one.
    bool command(const QString &line);
    // Takes commands from the local socket of that name; false when it cannot listen.
    bool listen(const QString &name);

    bool isRecording(int channel) const;
    int openCount() const { return m_openCount; }

    static constexpr int maxChannels = 16;

private:
    struct Channel
    {
        bool offHook = false;
        QString number; // reported at the next query
        QString lateNumber; // reported once the handset is lifted
        QString digits;
        bool recording = false;
        bool limitReached = false;
        bool skip = false;
    };
    bool fails(Operation operation);
    Channel *at(int channel);
    void readCommands();

    std::array<Channel, maxChannels> m_channels;
    std::array<bool, 9> m_failing {}; // by Operation
    int m_lines = 1;
    int m_openCount = 0;
    QLocalServer *m_server = nullptr;
};
