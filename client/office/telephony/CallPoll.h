#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <array>
#include <functional>

class PhoneDevice;

// What the poll keeps of one channel between ticks.
struct PhoneChannel
{
    QString RecordingFile; // the file being recorded; empty when none
    QString CallerNumber; // an incoming caller's cleaned number, or the digits dialled so far
    QString Direction; // "呼入", "呼出" or empty
    int CallRecordId = 0; // the incoming call's log row until its recording is attached to it
    bool Busy = false; // in a call being recorded (recording box)
    QDateTime NumberAt; // when the incoming caller's number came
};

// The telephone poll: each tick() asks the device (or, for the custom type, config.ini's [TelMonitor] TelNUM) for new
// calls, writes one oa_teldetail row per call as the logged-in operator and opens one call desk per call. The
// settings are the session's (readDeviceConfig()). Server failures are swallowed: the desk then gets row id 0.
class CallPoll
{
public:
    static constexpr int channelTableSize = 16;
    // How long after its number an incoming call may be answered and still get the recording.
    static constexpr int answerWindowSeconds = 60;

    explicit CallPoll(PhoneDevice &device);

    // Opens the device with the session's line choice; whether it reported ready. The custom type opens nothing.
    bool open();
    void tick();
    const PhoneChannel &channel(int index) const { return m_channels.at(std::size_t(index)); }

    // Opens the call desk of a call: its caption, the number and the log row (0 when it was not written).
    std::function<void(const QString &caption, const QString &number, int rowId)> openDesk;
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };

private:
    void pollRecordingBox();
    void pollDisplayBox();
    void pollMonitor();
    // The idle part of a recording box's channel; false when the tick ends.
    bool pollIdle(int index);
    // The part of a channel in a call; false when the tick ends.
    bool pollBusy(int index);
    // The caller number of a channel, when the box has one; false when the tick ends.
    bool readCallerNumber(int index);
    void openCallRecord(int index);
    void closeCallRecord(int index);
    void clearTexts(int index);
    int insertCallRow(const QString &number, int line, int billType, const QString &recording);

    PhoneDevice &m_device;
    std::array<PhoneChannel, channelTableSize> m_channels;
};

// A box's number as log rows keep it: its leading run of digits less the first `stripDigits` characters.
QString CleanPhoneNumber(const QString &text, int stripDigits);
// The next free recording file of the day under the session's root folder, creating the day folder.
QString RecordingFilePath(const QDate &day);
// Whether a custom monitor's number may be logged: digits, "+", "-" and blanks, at most 20 characters.
bool isMonitorNumber(const QString &text);
