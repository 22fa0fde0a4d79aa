/*
 * Turns the polled state of a telephone device into logged calls and open call desks. open()
 * prepares the device, then tick() picks one of three paths by the session's device type: a
 * recording box with an idle and a busy part per channel, a display box that only yields numbers,
 * or a number left in config.ini. What a call has shown so far stays in m_channels between ticks.
 * A device read that gives -1 ends the tick, so later channels wait for the next one.
 */
#include "CallPoll.h"

#include "PhoneDevice.h"
#include "core/ClientSession.h"
#include "core/LocalFiles.h"
#include "core/ServerMethodsClient.h"
#include "core/SharedFunctions.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {
const QString incoming = u"呼入"_s;
const QString outgoing = u"呼出"_s;
const QString deskCaption = u"来电受理"_s;
constexpr int monitorNumberLength = 20;

enum DeviceType { RecordingBox = 0, DisplayBox = 1 };
} // namespace

// With 1 digit to strip, "07551234#5" first loses everything from "#" on and then the leading 0,
// leaving "7551234". A negative count strips nothing, and one beyond the run of digits leaves an
// empty text.
QString CleanPhoneNumber(const QString &text, int stripDigits)
{
    qsizetype digits = 0;
    while (digits < text.size() && text.at(digits) >= u'0' && text.at(digits) <= u'9')
        ++digits;
    return text.left(digits).mid(std::max(stripDigits, 0));
}

// A configured root is joined to the day folder as it stands, so it has to end in a slash:
// "D:/rec/" gives names such as "D:/rec/2024年/03月/05日/0.wav".
QString RecordingFilePath(const QDate &day)
{
    const ClientSession &session = Session();
    const QString root = session.RecordingRootDir.isEmpty() ? session.ExeDir + u'/' : session.RecordingRootDir;
    const QString folder = root + day.toString(u"yyyy年/MM月/dd日"_s);
    QDir().mkpath(folder);
    // Takes the lowest unused number, so gaps are filled: with 0.wav and 2.wav present it returns
    // 1.wav. The name is not reserved until something creates the file.
    for (int n = 0;; ++n) {
        const QString candidate = folder + u'/' + QString::number(n) + u".wav"_s;
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

bool isMonitorNumber(const QString &text)
{
    return text.size() <= monitorNumberLength && std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u' ';
    });
}

CallPoll::CallPoll(PhoneDevice &device) : m_device(device) { }

bool CallPoll::open()
{
    ClientSession &session = Session();
    if (!session.PhoneDeviceEnabled
        || (session.PhoneDeviceType != RecordingBox && session.PhoneDeviceType != DisplayBox))
        return false;
    if (!m_device.open())
        return false;
    // PhoneLineCount is a zero-based choice: 0 asks for one line, 1 for two.
    m_device.setLineCount(session.PhoneLineCount + 1);
    session.PhoneChannelCount = m_device.channelCount();
    for (int index = 0; index < std::min(session.PhoneChannelCount, channelTableSize); ++index)
        m_channels[std::size_t(index)].Busy = false;
    return true;
}

void CallPoll::tick()
{
    switch (Session().PhoneDeviceType) {
    case RecordingBox:
        pollRecordingBox();
        break;
    case DisplayBox:
        pollDisplayBox();
        break;
    default:
        pollMonitor();
    }
}

void CallPoll::pollMonitor()
{
    QSettings config(LocalFiles::configIniPath(), QSettings::IniFormat);
    const QString number = config.value(u"TelMonitor/TelNUM"_s).toString();
    // Emptied and synced before the number is used, or the next tick would log the same call
    // again; a number that fails the check below is dropped as well.
    config.setValue(u"TelMonitor/TelNUM"_s, QString());
    config.sync();
    if (number.isEmpty() || !isMonitorNumber(number))
        return;
    const int id = insertCallRow(number, 0, 0, QString());
    if (openDesk)
        openDesk(deskCaption, number, id);
}

void CallPoll::pollDisplayBox()
{
    const int count = m_device.channelCount();
    Session().PhoneChannelCount = count;
    for (int index = 0; index < std::min(count, channelTableSize); ++index) {
        if (!readCallerNumber(index))
            return;
    }
}

void CallPoll::pollRecordingBox()
{
    const int count = m_device.channelCount();
    Session().PhoneChannelCount = count;
    for (int index = 0; index < std::min(count, channelTableSize); ++index) {
        PhoneChannel &line = m_channels[std::size_t(index)];
        if (!line.Busy) {
            const int skip = m_device.skipIdle(index);
            if (skip == -1 || (skip == 0 && !pollIdle(index)))
                return;
        }
        // Busy is tested again instead of using an else, so a channel that pollIdle() has just put
        // in a call gets its busy part in the same tick.
        if (line.Busy && !pollBusy(index))
            return;
    }
}

bool CallPoll::pollIdle(int index)
{
    PhoneChannel &line = m_channels[std::size_t(index)];
    const int state = m_device.lineState(index);
    if (state == -1)
        return false;
    if (state == 1) {
        // An unanswered call whose number came long ago keeps no recording: the new call gets it.
        if (!line.CallerNumber.isEmpty() && line.Direction == incoming
            && line.NumberAt.secsTo(clock()) > answerWindowSeconds)
            clearTexts(index);
        line.RecordingFile = RecordingFilePath(clock().date());
        if (m_device.startRecording(index, line.RecordingFile) == -1) {
            line.RecordingFile.clear();
            return false;
        }
        line.Busy = true;
    }
    // Does nothing until the channel has both a row and a recording. A number that came while
    // ringing gets its file here at pickup; one read below in the pickup tick is inserted with the
    // file already set.
    closeCallRecord(index);
    return readCallerNumber(index);
}

bool CallPoll::readCallerNumber(int index)
{
    PhoneChannel &line = m_channels[std::size_t(index)];
    QString buffer;
    const int result = m_device.callerNumber(index, buffer);
    if (result == -1)
        return false;
    if (result != 0) {
        line.CallerNumber = CleanPhoneNumber(buffer, Session().CallerNumberStripDigits);
        line.Direction = incoming;
        line.NumberAt = clock();
        openCallRecord(index);
    }
    return true;
}

bool CallPoll::pollBusy(int index)
{
    PhoneChannel &line = m_channels[std::size_t(index)];
    QString digits;
    const int dialled = m_device.dialledDigits(index, digits);
    if (dialled == -1)
        return false;
    if (dialled != 0) {
        line.Direction = outgoing;
        // Digits come in over several ticks: "13" and then "8" make "138".
        line.CallerNumber += digits;
    }
    const int recording = m_device.recordingState(index);
    if (recording == -1)
        return false;
    if (recording == 0)
        m_device.stopRecording(index);
    const int state = m_device.lineState(index);
    if (state == -1)
        return false;
    if (state == 0) {
        // On failure Busy stays set, so the hang-up is handled again at the next tick.
        if (m_device.stopRecording(index) == -1)
            return false;
        line.Busy = false;
        // An incoming call's row was written when its number came; only an outgoing one is written now.
        if (line.Direction == incoming)
            clearTexts(index);
        else
            openCallRecord(index);
    }
    return true;
}

// The row is written first because the desk is handed its id. An incoming call keeps that id so
// closeCallRecord() can add the recording later; an outgoing one is written at hang-up with its
// recording, so its texts are cleared at once.
void CallPoll::openCallRecord(int index)
{
    PhoneChannel &line = m_channels[std::size_t(index)];
    if (line.CallerNumber.isEmpty())
        return;
    const int billType = line.Direction == incoming ? 0 : 1;
    const int id = insertCallRow(line.CallerNumber, index + 1, billType, line.RecordingFile);
    if (openDesk)
        openDesk(deskCaption + u"--"_s + line.CallerNumber, line.CallerNumber, id);
    if (line.Direction == incoming)
        line.CallRecordId = id;
    else
        clearTexts(index);
}

void CallPoll::closeCallRecord(int index)
{
    PhoneChannel &line = m_channels[std::size_t(index)];
    if (line.CallRecordId == 0 || line.RecordingFile.isEmpty())
        return;
    const QString row = u"teldetailid="_s + QString::number(line.CallRecordId);
    const RowUpdateRequest request { u"oa_teldetail"_s,
        { u"recordfile='"_s + QuoteSql(line.RecordingFile) + u'\'', row, u"teldetailid=0"_s,
            row + u" and opid="_s + QString::number(Session().CurrentStaffId) } };
    try {
        if (TServerMethods1Client *proxy = Session().ServerProxy)
            proxy->AA_Update1(request);
    } catch (const std::exception &) {
        // The poll goes on; the call keeps its row without the recording.
    }
    // Cleared even if the update failed, so it is tried once per call. With the number gone,
    // openCallRecord() writes no second row at hang-up unless digits were dialled meanwhile.
    clearTexts(index);
}

void CallPoll::clearTexts(int index)
{
    PhoneChannel &line = m_channels[std::size_t(index)];
    line.CallerNumber.clear();
    line.RecordingFile.clear();
    line.Direction.clear();
    line.CallRecordId = 0;
}

// The values must keep the order of the column list below. A missing proxy, a refused insert and
// an exception all give 0, which closeCallRecord() reads as no row.
int CallPoll::insertCallRow(const QString &number, int line, int billType, const QString &recording)
{
    const QString values = u'\'' + clock().toString(u"yyyy-MM-dd hh:mm:ss"_s) + u"','"_s + QuoteSql(number) + u"',"_s
        + QString::number(line) + u',' + QString::number(billType) + u",'"_s + QuoteSql(recording) + u"',"_s
        + QString::number(Session().CurrentStaffId);
    const RowInsertRequest request { u"oa_teldetail"_s,
        { u"billdate,telno,tellineno,billtype,recordfile,opid"_s, values, u"teldetailid=0"_s, QString(),
            u"teldetailid"_s },
        std::nullopt };
    try {
        if (TServerMethods1Client *proxy = Session().ServerProxy) {
            const KeyReply reply = proxy->AA_Insert1(request);
            return reply.succeeded() ? reply.key : 0;
        }
    } catch (const std::exception &) {
        // The desk still opens, with no row.
    }
    return 0;
}
