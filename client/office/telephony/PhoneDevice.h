#pragma once

#include <QString>

#include <memory>

// A caller-ID or call-recording box as the telephone poll drives it: ten operations, all called from the window
// thread. A channel is the 0-based line number; −1 from any operation but open() and setLineCount() is a failure.
// No hardware driver is built into the program: `[Device] Driver` of config.ini picks "sim" (SimPhoneDevice, for
// tests and demonstrations) or "none" (a device that is never ready).
class PhoneDevice
{
public:
    virtual ~PhoneDevice() = default;

    // Whether the device is ready; opening an open device again changes nothing.
    virtual bool open() = 0;
    // The number of lines in use (the settings' line choice + 1).
    virtual void setLineCount(int lines) = 0;
    virtual int channelCount() = 0;
    // Non-zero: leave this idle channel alone for this tick.
    virtual int skipIdle(int channel) = 0;
    // 1 in use (off hook), 0 idle; other values count as "not changed".
    virtual int lineState(int channel) = 0;
    // Starts recording the channel into a WAV file at `path`.
    virtual int startRecording(int channel, const QString &path) = 0;
    // 0 nothing new; above 0 `number` holds the caller's number (at most 15 characters), given once.
    virtual int callerNumber(int channel, QString &number) = 0;
    // 0 nothing new; above 0 `digits` holds the digits dialled since the last call.
    virtual int dialledDigits(int channel, QString &digits) = 0;
    // 0: the recording is to be stopped now.
    virtual int recordingState(int channel) = 0;
    virtual int stopRecording(int channel) = 0;
};

// The most characters a box reports of one number (its 16-byte buffer with the terminating zero).
inline constexpr int phoneNumberLength = 15;

// The device of a driver name: "sim" a simulated device listening for commands on the local socket
// `simSocketName()`, anything else ("none") a device that is never ready.
std::unique_ptr<PhoneDevice> makePhoneDevice(const QString &driver);
// `[Device] Driver` of config.ini; "none" when missing.
QString configuredPhoneDriver();
QString simSocketName();
