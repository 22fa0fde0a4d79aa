// The telephone part against a real server: the simulated device and its socket commands, the poll's call rows and
// desks for each kind of call and device, the recordings' files, the rights on the call log, and the dialogs
// 来电设置 and 来电处理.

#include "ClientFixture.h"
#include "ModalAnswers.h"
#include "TestRegistry.h"
#include "core/ClientSession.h"
#include "core/LocalFiles.h"
#include "core/ServerMethodsClient.h"
#include "office/OfficeForms.h"
#include "office/telephony/CallPoll.h"
#include "office/telephony/CallTypeBox.h"
#include "office/telephony/Oa_telconfig.h"
#include "office/telephony/Oa_teledit1.h"
#include "office/telephony/PhoneDevice.h"
#include "office/telephony/PhoneSettings.h"
#include "office/telephony/SimPhoneDevice.h"
#include "office/telephony/TelephonyForms.h"
#include "shell/Main.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocalSocket>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// Joins root and date with no separator between them, so a root ending in '/' gives a subfolder,
// while one without gives a longer last name, as in "/rec2012年/08月/30日" for "/rec".
QString dayFolder(const QString &root)
{
    return root + QDate::currentDate().toString(u"yyyy年/MM月/dd日"_s);
}
} // namespace

// Each poll test follows one path: useDevice builds a simulated device and a CallPoll on it, the
// test changes line states on the device, and tick() drives the poll by hand instead of by a
// timer. Results are read from two sides: the desks caught by the openDesk hook and the call rows
// fetched straight from the server. Server, accounts and call types are set up once and shared, so
// init() empties the call log before every test function and every data row. The settings and
// handling dialogs are tested without a poll.
class TelephonyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void simulatorKeepsItsPromises();
    void simulatorTakesSocketCommands();
    void factoryChoosesTheDriver();
    void answeredIncomingCallGetsItsRecording();
    void numberAtOffHookMakesOneRow();
    void outgoingCallIsWrittenAtHangUp();
    void displayBoxWritesARowPerNumber();
    void failuresEndTheTick();
    void recordingLimitStopsOnlyTheRecording();
    void cleanedNumbersDecideTheRow_data();
    void cleanedNumbersDecideTheRow();
    void lateAnswerLeavesTheOldCall();
    void monitorNumberIsReadAndEmptied_data();
    void monitorNumberIsReadAndEmptied();
    void recordingsGoToDayFolders();
    void serverDownStillOpensTheDesk();
    void callLogRights();
    void mainWindowOpensTheDeviceAndPolls();
    void settingsRoundTrip();
    void settingsFolderPicker_data();
    void settingsFolderPicker();
    void settingsSaveNeedsItsRight();
    void handlingBuildsTheSetText_data();
    void handlingBuildsTheSetText();

private:
    // A desk the poll opened.
    struct Desk
    {
        QString caption;
        QString number;
        // Stays 0 when the desk opened without a stored row, as serverDownStillOpensTheDesk
        // expects; a real row has an id above 0.
        int rowId = 0;
    };

    // A simulated device of `type` (0 recording box, 1 display box, 2 custom monitor) on two lines, recording under a
    // fresh folder, numbers losing `head` leading characters.
    void useDevice(int type, int head = 0);
    // Returns just the desks opened by these ticks, not those of earlier calls in the same test.
    QList<Desk> tick(int times = 1);
    // Ordered by key, so row 0 is the oldest call of the test. It asks the server process rather
    // than the session's proxy, and so still works when a test has removed that proxy.
    DataSet rows()
    {
        return ClientFixture::stored(*m_server,
            u"SELECT telno, tellineno, billtype, recordfile, opid, billstate FROM oa_teldetail ORDER BY teldetailid"_s);
    }

    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
    // Declared before m_poll, which is built on a reference to it: members are destroyed in
    // reverse order, so the poll goes first.
    std::unique_ptr<SimPhoneDevice> m_device;
    std::unique_ptr<CallPoll> m_poll;
    std::unique_ptr<QTemporaryDir> m_records;
    QList<Desk> m_desks;
};

void TelephonyTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    // Operator 20 is the one init() logs in, which is why the stored calls carry opid 20; 21 plays
    // the other operator in callLogRights.
    ClientFixture::addAdministratorAndClerk(*m_server, 20, 21);
    ClientFixture::addOperator(*m_server, 22, u"王五"_s);
    // Two tests depend on exactly these rights: operator 22 may delete a call row in
    // callLogRights, yet his save is refused in settingsSaveNeedsItsRight.
    ClientFixture::grant(*m_server, 30, 22, { u"2100205"_s, u"2100102"_s });
    // handlingBuildsTheSetText relies on both rows: type 7 must be offered and appear as
    // teltypeid=7, while type 8, with useflag 1, must stay out of the list.
    ClientFixture::exec(*m_server,
        u"INSERT INTO aa_teltype (teltypeid, name, namecode, useflag) VALUES "
        "(7, '报修', 'BX', 0), (8, '停用', 'TY', 1)"_s);
    registerOfficeForms();
}

void TelephonyTest::init()
{
    ClientFixture::exec(*m_server, u"DELETE FROM oa_teldetail"_s);
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(20, u"pw20"_s));
    m_desks.clear();
}

// The session must be filled before CallPoll::open() runs, and the device must exist before the
// poll that refers to it. Tests that need another root or clock change them afterwards, before the
// tick concerned.
void TelephonyTest::useDevice(int type, int head)
{
    m_records = std::make_unique<QTemporaryDir>();
    ClientSession &session = Session();
    session.PhoneDeviceEnabled = true;
    session.PhoneDeviceType = type;
    session.PhoneLineCount = 1;
    // The trailing separator matters because the day folder is appended to the root as it stands.
    session.RecordingRootDir = m_records->path() + u'/';
    session.CallerNumberStripDigits = head;
    m_device = std::make_unique<SimPhoneDevice>();
    m_poll = std::make_unique<CallPoll>(*m_device);
    // Replaces the opening of a real desk window with a record of what would have been opened.
    m_poll->openDesk = [this](const QString &caption, const QString &number, int rowId) {
        m_desks.append({ caption, number, rowId });
    };
    // Type 2 is expected to return false, since its number comes from the ini file and not from a
    // device; ticks still work after that.
    QCOMPARE(m_poll->open(), type == 0 || type == 1);
}

QList<TelephonyTest::Desk> TelephonyTest::tick(int times)
{
    // Remembering the old size lets mid() cut off the desks of earlier ticks.
    const qsizetype before = m_desks.size();
    for (int i = 0; i < times; ++i)
        m_poll->tick();
    return m_desks.mid(before);
}

void TelephonyTest::simulatorKeepsItsPromises()
{
    SimPhoneDevice device;
    QVERIFY(device.open());
    // Changing the line count is followed by a second open(), which must succeed on a device that
    // is already open.
    device.setLineCount(2);
    QVERIFY(device.open());
    QCOMPARE(device.channelCount(), 2);
    // The 19 digits given here come back as the first 15, so the simulator cuts long numbers.
    device.ring(1, u"0218877665544332211"_s);
    QString number;
    QCOMPARE(device.callerNumber(1, number), 1);
    QCOMPARE(number, u"021887766554433"_s);
    // Reading a number consumes it: 1 means a number was delivered, 0 that none is waiting.
    // Without this the poll would see the same call on every tick.
    QCOMPARE(device.callerNumber(1, number), 0);
    // With two lines the valid indexes are 0 and 1, so 2 is an error and not merely an idle line.
    QCOMPARE(device.callerNumber(2, number), -1);

    // A planned failure hits one call only; the next call gives the true state again.
    device.failOnce(SimPhoneDevice::Operation::LineState);
    QCOMPARE(device.lineState(0), -1);
    QCOMPARE(device.lineState(0), 0);
    device.skipOnce(0);
    QCOMPARE(device.skipIdle(0), 1);
    QCOMPARE(device.skipIdle(0), 0);

    QTemporaryDir folder;
    const QString file = folder.path() + u"/0.wav"_s;
    // The simulator does not create folders, so whoever chooses the path has to create the day
    // folder first.
    QCOMPARE(device.startRecording(0, folder.path() + u"/missing/0.wav"_s), -1);
    QCOMPARE(device.startRecording(0, file), 0);
    QVERIFY(device.isRecording(0));
    QFile wav(file);
    QVERIFY(wav.open(QIODevice::ReadOnly));
    const QByteArray header = wav.readAll();
    // Nothing but the 44-byte WAV header has been written at this point. In that layout the
    // channel count is at offset 22, the sample rate at 24 and the bits per sample at 34.
    QCOMPARE(header.size(), 44);
    QVERIFY(header.startsWith("RIFF") && header.mid(8, 4) == "WAVE");
    QDataStream in(header.mid(22));
    // QDataStream reads big-endian by default, which would turn the stored channel count 1 into
    // 256.
    in.setByteOrder(QDataStream::LittleEndian);
    quint16 channels = 0;
    quint32 rate = 0;
    in >> channels >> rate;
    QCOMPARE(channels, quint16(1));
    QCOMPARE(rate, quint32(8000));
    // Only the low byte of the 16-bit field is compared, which is enough for the value 16.
    QCOMPARE(quint8(header.at(34)), quint8(16));
    // The limit shows up as one reading of 0, after which the state is 1 again. The recording
    // still has to be stopped explicitly.
    device.reachRecordingLimit(0);
    QCOMPARE(device.recordingState(0), 0);
    QCOMPARE(device.recordingState(0), 1);
    QCOMPARE(device.stopRecording(0), 0);
    QVERIFY(!device.isRecording(0));
}

void TelephonyTest::simulatorTakesSocketCommands()
{
    SimPhoneDevice device;
    device.setLineCount(2);
    // The process id keeps test runs at the same time from sharing a socket name.
    const QString name = u"veltra-test-phone-%1"_s.arg(QCoreApplication::applicationPid());
    QVERIFY(device.listen(name));
    QLocalSocket socket;
    socket.connectToServer(name);
    QVERIFY(socket.waitForConnected(5000));
    // Four commands arrive in one write, so they must be split at the line ends. The unknown
    // "bogus" must not stop the "fail caller" behind it.
    socket.write("ring 0 02188776655\ndial 1 139\nbogus 1\nfail caller\n");
    QVERIFY(socket.waitForBytesWritten(5000));
    QString number;
    // The device handles the socket in this thread's event loop, so the test has to wait with
    // QTRY_COMPARE, which keeps events running.
    QTRY_COMPARE(device.lineState(1), 1);
    // The injected failure takes the first read but must not swallow the number, which the second
    // read still delivers.
    QCOMPARE(device.callerNumber(0, number), -1);
    QCOMPARE(device.callerNumber(0, number), 1);
    QCOMPARE(number, u"02188776655"_s);
    QCOMPARE(device.dialledDigits(1, number), 1);
    QCOMPARE(number, u"139"_s);
    QVERIFY(device.command(u"answer 0"_s));
    QCOMPARE(device.lineState(0), 1);
    QVERIFY(device.command(u"hangup 0"_s));
    QCOMPARE(device.lineState(0), 0);
    QVERIFY(!device.command(u"ring 5 123"_s));
    QVERIFY(!device.command(u"fail nothing"_s));
}

void TelephonyTest::factoryChoosesTheDriver()
{
    // Expects an ini file without a Device/Driver entry, for which "none" is the answer.
    QCOMPARE(configuredPhoneDriver(), u"none"_s);
    QVERIFY(!makePhoneDevice(u"none"_s)->open());
    QCOMPARE(makePhoneDevice(u"none"_s)->channelCount(), -1);
    // The temporary QSettings is destroyed at the end of the statement and writes the file then,
    // so the next line already reads "sim".
    QSettings(LocalFiles::configIniPath(), QSettings::IniFormat).setValue(u"Device/Driver"_s, u"sim"_s);
    QCOMPARE(configuredPhoneDriver(), u"sim"_s);
    const std::unique_ptr<PhoneDevice> device = makePhoneDevice(configuredPhoneDriver());
    QVERIFY(dynamic_cast<SimPhoneDevice *>(device.get()));
    QVERIFY(device->open());
}

// Follows one call through its three stages: ringing writes the row and opens the desk, answering
// adds the recording's path to that same row, and hanging up adds neither row nor desk.
void TelephonyTest::answeredIncomingCallGetsItsRecording()
{
    useDevice(0);
    m_device->ring(0, u"02188776655"_s);
    const QList<Desk> desks = tick();
    QCOMPARE(desks.size(), 1);
    QCOMPARE(desks.at(0).caption, u"来电受理--02188776655"_s);
    QVERIFY(desks.at(0).rowId > 0);
    DataSet stored = rows();
    QCOMPARE(stored.rowCount(), 1);
    QCOMPARE(stored.value(0, u"telno"_s).toString(), u"02188776655"_s);
    // Lines count from 0 on the device and from 1 in the table.
    QCOMPARE(stored.value(0, u"tellineno"_s).toInt(), 1);
    QCOMPARE(stored.value(0, u"billtype"_s).toInt(), 0);
    QCOMPARE(stored.value(0, u"recordfile"_s).toString(), QString());
    QCOMPARE(stored.value(0, u"opid"_s).toInt(), 20);
    QCOMPARE(stored.value(0, u"billstate"_s).toInt(), 0);
    // The view turns the codes into display text; a call without a type must still appear, with an
    // empty name.
    const DataSet named = ClientFixture::stored(
        *m_server, u"SELECT by_billstate, by_tellineno, by_billtype, by_teltype, by_op FROM v_oa_teldetail"_s);
    QCOMPARE(named.value(0, u"by_billstate"_s).toString(), u"未处理"_s);
    QCOMPARE(named.value(0, u"by_tellineno"_s).toString(), u"1"_s);
    QCOMPARE(named.value(0, u"by_billtype"_s).toString(), u"呼入"_s);
    QCOMPARE(named.value(0, u"by_teltype"_s).toString(), QString());
    QCOMPARE(named.value(0, u"by_op"_s).toString(), u"张三"_s);

    m_device->answer(0);
    tick();
    const QString path = dayFolder(Session().RecordingRootDir) + u"/0.wav"_s;
    QCOMPARE(rows().value(0, u"recordfile"_s).toString(), path);
    QVERIFY(QFile::exists(path));
    m_device->hangUp(0);
    // Two ticks, so that a second row written late, after the line was already seen idle, would be
    // noticed too.
    QVERIFY(tick(2).isEmpty());
    QCOMPARE(rows().rowCount(), 1);
    QVERIFY(!m_device->isRecording(0));
}

// The number is not readable while the line rings, so the first tick finds nothing to log. After
// the answer one tick must both write the row and attach the recording, and the hang-up must not
// log the call again as an outgoing one.
void TelephonyTest::numberAtOffHookMakesOneRow()
{
    useDevice(0);
    m_device->ringWithLateNumber(1, u"13912345678"_s);
    QVERIFY(tick().isEmpty());
    m_device->answer(1);
    QCOMPARE(tick().size(), 1);
    m_device->hangUp(1);
    QVERIFY(tick(2).isEmpty());
    const DataSet stored = rows();
    QCOMPARE(stored.rowCount(), 1);
    QCOMPARE(stored.value(0, u"tellineno"_s).toInt(), 2);
    QCOMPARE(stored.value(0, u"recordfile"_s).toString(), dayFolder(Session().RecordingRootDir) + u"/0.wav"_s);
}

// An outgoing number grows digit by digit, so it is complete only at hang-up: "139" and then
// "12345678" are collected over two ticks into 13912345678. Until then there is no row and no
// desk.
void TelephonyTest::outgoingCallIsWrittenAtHangUp()
{
    useDevice(0);
    m_device->dial(0, u"139"_s);
    QVERIFY(tick().isEmpty());
    m_device->dial(0, u"12345678"_s);
    QVERIFY(tick().isEmpty());
    QCOMPARE(rows().rowCount(), 0);
    m_device->hangUp(0);
    const QList<Desk> desks = tick();
    QCOMPARE(desks.size(), 1);
    QCOMPARE(desks.at(0).caption, u"来电受理--13912345678"_s);
    const DataSet stored = rows();
    QCOMPARE(stored.rowCount(), 1);
    QCOMPARE(stored.value(0, u"telno"_s).toString(), u"13912345678"_s);
    QCOMPARE(stored.value(0, u"billtype"_s).toInt(), 1);
    QCOMPARE(stored.value(0, u"recordfile"_s).toString(), dayFolder(Session().RecordingRootDir) + u"/0.wav"_s);
    // The collected digits must be cleared, or the next call on this line would begin with them.
    QVERIFY(m_poll->channel(0).CallerNumber.isEmpty());
}

// This device type reports numbers only. A repeated number on the same line is a new call with its
// own row, and neither a recording path nor a day folder may result.
void TelephonyTest::displayBoxWritesARowPerNumber()
{
    useDevice(1);
    m_device->ring(0, u"02188776655"_s);
    m_device->ring(1, u"13900001111"_s);
    QCOMPARE(tick().size(), 2);
    m_device->ring(0, u"02188776655"_s);
    QCOMPARE(tick().size(), 1);
    const DataSet stored = rows();
    QCOMPARE(stored.rowCount(), 3);
    for (int row = 0; row < 3; ++row)
        QCOMPARE(stored.value(row, u"recordfile"_s).toString(), QString());
    QCOMPARE(stored.value(1, u"tellineno"_s).toInt(), 2);
    QVERIFY(!QDir(dayFolder(Session().RecordingRootDir)).exists());
}

void TelephonyTest::failuresEndTheTick()
{
    useDevice(0);
    m_device->answer(0);
    m_device->ring(1, u"02188776655"_s);
    m_device->failOnce(SimPhoneDevice::Operation::StartRecording);
    QVERIFY(tick().isEmpty());
    // File name and Busy must be set only after a successful start; otherwise the next tick would
    // take the line as already recording and never retry.
    QVERIFY(m_poll->channel(0).RecordingFile.isEmpty());
    QVERIFY(!m_poll->channel(0).Busy);
    QCOMPARE(tick().size(), 1);
    QVERIFY(m_poll->channel(0).Busy);
    // Still 0.wav, as the failed start left no file behind to take that name.
    QCOMPARE(m_poll->channel(0).RecordingFile, dayFolder(Session().RecordingRootDir) + u"/0.wav"_s);
    // A failing idle check ends the tick like any other failure.
    m_device->ring(1, u"02188776655"_s);
    m_device->hangUp(0);
    m_device->failOnce(SimPhoneDevice::Operation::SkipIdle);
    tick();
    QCOMPARE(rows().rowCount(), 1);
    QCOMPARE(tick().size(), 1);
}

void TelephonyTest::recordingLimitStopsOnlyTheRecording()
{
    useDevice(0);
    m_device->dial(0, u"110"_s);
    tick();
    QVERIFY(m_device->isRecording(0));
    m_device->reachRecordingLimit(0);
    tick();
    QVERIFY(!m_device->isRecording(0));
    // Busy follows the call and not the recording. If the limit cleared it, the hang-up would go
    // unnoticed and the outgoing row for 110 would never be written.
    QVERIFY(m_poll->channel(0).Busy);
    m_device->hangUp(0);
    QCOMPARE(tick().size(), 1);
    QCOMPARE(rows().value(0, u"telno"_s).toString(), u"110"_s);
}

// An empty expected number means that nothing usable is left. "021-88" ends at the dash and gives
// "021", or "21" with one leading character removed; "021" with three removed leaves nothing.
void TelephonyTest::cleanedNumbersDecideTheRow_data()
{
    QTest::addColumn<QString>("reported");
    QTest::addColumn<int>("head");
    QTest::addColumn<QString>("stored");
    QTest::newRow("digits before a dash") << u"021-88"_s << 0 << u"021"_s;
    QTest::newRow("head 1") << u"021-88"_s << 1 << u"21"_s;
    QTest::newRow("letter first") << u"A021"_s << 0 << QString();
    QTest::newRow("not longer than head") << u"021"_s << 3 << QString();
    // A negative count removes nothing.
    QTest::newRow("negative head") << u"123"_s << -1 << u"123"_s;
}

void TelephonyTest::cleanedNumbersDecideTheRow()
{
    QFETCH(QString, reported);
    QFETCH(int, head);
    QFETCH(QString, stored);
    QCOMPARE(CleanPhoneNumber(reported, head), stored);
    // The same input now passes through the whole poll, with the count taken from the session: an
    // empty cleaned number must produce neither desk nor row.
    useDevice(0, head);
    m_device->ring(0, reported);
    const QList<Desk> desks = tick();
    QCOMPARE(desks.size(), stored.isEmpty() ? 0 : 1);
    QCOMPARE(rows().rowCount(), stored.isEmpty() ? 0 : 1);
    if (!stored.isEmpty())
        QCOMPARE(rows().value(0, u"telno"_s).toString(), stored);
}

void TelephonyTest::lateAnswerLeavesTheOldCall()
{
    useDevice(0);
    QDateTime now = QDateTime::currentDateTime();
    // The hook refers to a local variable, so this poll must not tick after the test returns; the
    // next useDevice() replaces it.
    m_poll->clock = [&now] { return now; };
    m_device->ring(0, u"02188776655"_s);
    tick();
    // One second past the window is the first whole second at which the off-hook no longer belongs
    // to the ringing call.
    now = now.addSecs(CallPoll::answerWindowSeconds + 1);
    m_device->dial(0, u"120"_s);
    tick();
    m_device->hangUp(0);
    QCOMPARE(tick().size(), 1);
    const DataSet stored = rows();
    // The old row stays without a recording, and the late off-hook becomes a call of its own, with
    // its own number and file.
    QCOMPARE(stored.rowCount(), 2);
    QCOMPARE(stored.value(0, u"recordfile"_s).toString(), QString());
    QCOMPARE(stored.value(1, u"telno"_s).toString(), u"120"_s);
    QCOMPARE(stored.value(1, u"recordfile"_s).toString(), dayFolder(Session().RecordingRootDir) + u"/0.wav"_s);
}

// The limit is 20 characters, inclusive. Plus, dash and blank are accepted, a quote is not.
void TelephonyTest::monitorNumberIsReadAndEmptied_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("logged");
    QTest::newRow("digits") << u"02188776655"_s << true;
    QTest::newRow("plus, dash and blank") << u"+86 21-88776655"_s << true;
    QTest::newRow("20 characters") << u"12345678901234567890"_s << true;
    QTest::newRow("21 characters") << u"123456789012345678901"_s << false;
    QTest::newRow("a quote") << u"021'88"_s << false;
}

void TelephonyTest::monitorNumberIsReadAndEmptied()
{
    QFETCH(QString, number);
    QFETCH(bool, logged);
    useDevice(2);
    QSettings(LocalFiles::configIniPath(), QSettings::IniFormat).setValue(u"TelMonitor/TelNUM"_s, number);
    const QList<Desk> desks = tick();
    // The entry is emptied for refused numbers as well, or the same bad value would be read again
    // on every tick.
    QCOMPARE(QSettings(LocalFiles::configIniPath(), QSettings::IniFormat).value(u"TelMonitor/TelNUM"_s).toString(),
        QString());
    QCOMPARE(desks.size(), logged ? 1 : 0);
    QCOMPARE(rows().rowCount(), logged ? 1 : 0);
    if (logged) {
        QCOMPARE(desks.at(0).caption, u"来电受理"_s);
        // Unlike device numbers, this one is stored unchanged: "+86 21-88776655" keeps its plus,
        // blank and dash.
        QCOMPARE(rows().value(0, u"telno"_s).toString(), number);
        // No line is involved, hence 0, which no device line can have because those start at 1.
        QCOMPARE(rows().value(0, u"tellineno"_s).toInt(), 0);
        QCOMPARE(rows().value(0, u"billtype"_s).toInt(), 0);
    }
    QVERIFY(tick().isEmpty());
}

void TelephonyTest::recordingsGoToDayFolders()
{
    useDevice(0);
    // A root with a quote, without a trailing separator: the day folders are joined to it as it stands.
    const QString root = m_records->path() + u"/O'Brien"_s;
    // Set after useDevice(), so the poll has to read the root when a recording starts and not keep
    // the one it was opened with. The quote must also survive the update of recordfile.
    Session().RecordingRootDir = root;
    m_device->ring(0, u"02188776655"_s);
    tick();
    m_device->answer(0);
    m_device->dial(1, u"139"_s);
    tick();
    QCOMPARE(rows().value(0, u"recordfile"_s).toString(), dayFolder(root) + u"/0.wav"_s);
    QCOMPARE(m_poll->channel(1).RecordingFile, dayFolder(root) + u"/1.wav"_s);
    Session().RecordingRootDir.clear();
    // With no root configured the program folder is used, with a separator added. Month and day
    // are padded to two digits, and asking for the path also creates the folder.
    QCOMPARE(RecordingFilePath(QDate(2012, 8, 30)), Session().ExeDir + u"/2012年/08月/30日/0.wav"_s);
    QVERIFY(QDir(Session().ExeDir + u"/2012年/08月/30日"_s).exists());
}

// Losing the server must cost only the log entry: the operator still gets the desk for the caller,
// marked by row id 0.
void TelephonyTest::serverDownStillOpensTheDesk()
{
    useDevice(0);
    Session().ServerProxy = nullptr;
    m_device->ring(0, u"02188776655"_s);
    const QList<Desk> desks = tick();
    QCOMPARE(desks.size(), 1);
    QCOMPARE(desks.at(0).rowId, 0);
    QCOMPARE(rows().rowCount(), 0);
}

void TelephonyTest::callLogRights()
{
    useDevice(0);
    m_device->ring(0, u"02188776655"_s);
    // value(0) yields a default Desk with rowId 0 if none opened, so the next check fails properly
    // instead of indexing an empty list.
    const int row = tick().value(0).rowId;
    QVERIFY(row > 0);
    const QString own = u"teldetailid="_s + QString::number(row);
    // Whether the server did it: a refusal comes as the reply's message or as the call's failure.
    const auto done = [](const std::function<QString(TServerMethods1Client &)> &call) {
        try {
            // An empty message means success.
            return call(*Session().ServerProxy).isEmpty();
        } catch (const std::exception &) {
            return false;
        }
    };
    const auto update = [&](const QString &set, const QString &condition) {
        return done([&](TServerMethods1Client &proxy) {
            return proxy.AA_Update1({ u"oa_teldetail"_s, { set, own, u"teldetailid=0"_s, condition } }).message;
        });
    };
    const auto remove = [&] {
        return done([&](TServerMethods1Client &proxy) { return proxy.AA_Delete1({ u"oa_teldetail"_s, own }).message; });
    };
    QVERIFY(ClientFixture::connectAndLogIn(21, u"pw21"_s));
    // Another operator handles the call but neither attaches a recording nor writes a row in another's name.
    QVERIFY(update(u"billstate=1,remark='已回电'"_s, own));
    QVERIFY(!update(u"recordfile='x.wav'"_s, own));
    // Naming the row's own operator in the condition must not get round the refusal.
    QVERIFY(!update(u"recordfile='x.wav'"_s, own + u" and opid=20"_s));
    // Operator 21 is logged in, so a row with opid 20 would be in another's name.
    QVERIFY(!done([](TServerMethods1Client &proxy) {
        return proxy
            .AA_Insert1({ u"oa_teldetail"_s,
                { u"telno,opid"_s, u"'110',20"_s, u"teldetailid=0"_s, QString(), u"teldetailid"_s }, std::nullopt })
            .message;
    }));
    QVERIFY(!remove());
    // Checks the table itself: the permitted update took effect and the refused ones left no
    // trace.
    QCOMPARE(rows().value(0, u"billstate"_s).toInt(), 1);
    QCOMPARE(rows().value(0, u"recordfile"_s).toString(), QString());
    QVERIFY(ClientFixture::connectAndLogIn(22, u"pw22"_s));
    QVERIFY(remove());
    QCOMPARE(rows().rowCount(), 0);
}

void TelephonyTest::mainWindowOpensTheDeviceAndPolls()
{
    {
        // The braces end this object's life before the window opens, which writes the values to
        // the file the start-up reads.
        QSettings config(LocalFiles::configIniPath(), QSettings::IniFormat);
        config.setValue(u"Device/Driver"_s, u"sim"_s);
        config.setValue(u"Device/Start"_s, true);
        config.setValue(u"Device/Type"_s, 0);
    }
    const std::unique_ptr<TForm_main> window = ClientFixture::openMainWindow(20);
    QVERIFY(window);
    QVERIFY(window->statusPanel(1)->text().endsWith(u"录音盒就绪"_s));
    QVERIFY(window->TelTM.isActive());
    // Casting the pointer gives null for another driver, where casting the reference would throw.
    auto *device = dynamic_cast<SimPhoneDevice *>(&phoneDeviceOf(window.get()));
    QVERIFY(device);
    device->ring(0, u"02188776655"_s);
    // Shortens the wait; from here the window's own timer drives the poll while QTRY_COMPARE runs
    // events.
    window->TelTM.setInterval(10);
    QTRY_COMPARE(rows().rowCount(), 1);
    QTRY_VERIFY(window->findChild<QWidget *>(u"Form_OA_TelReg"_s));
    QCOMPARE(window->findChild<QWidget *>(u"Form_OA_TelReg"_s)->windowTitle(), u"来电受理--02188776655"_s);

    // A confirmed 来电设置 that turns the module off stops the poll.
    ModalAnswers answers;
    // The answer is queued before the command, since runCommand() does not return until the modal
    // dialog closes.
    answers.add([](QWidget *window) {
        auto *dialog = qobject_cast<TForm_OA_Telconfig *>(window);
        QVERIFY(dialog);
        dialog->CheckBox1->setChecked(false);
        dialog->BitBtn4->click();
    });
    window->runCommand(u"N245"_s);
    QVERIFY(answers.allAnswered());
    QVERIFY(!window->TelTM.isActive());
    QVERIFY(!Session().PhoneDeviceEnabled);
}

void TelephonyTest::settingsRoundTrip()
{
    auto dialog = ClientFixture::shownForm<TForm_OA_Telconfig>();
    QCOMPARE(dialog->ComboBox3->currentIndex(), 0);
    QCOMPARE(dialog->Edit1->text(), u"0"_s);
    QVERIFY(ClientFixture::unnamedControls(dialog.get()).isEmpty());
    dialog->ComboBox3->setCurrentIndex(1);
    dialog->ComboBox1->setCurrentIndex(1);
    dialog->Edit5->setText(u"/rec"_s);
    // Text that is no number is saved as 0, and the field itself is corrected to show it.
    dialog->Edit1->setText(u"abc"_s);
    dialog->CheckBox1->setChecked(true);
    dialog->BitBtn4Click();
    QVERIFY(dialog->OK);
    QCOMPARE(dialog->Edit1->text(), u"0"_s);
    // Overwriting the session values proves that readDeviceConfig() takes them from the file and
    // does not just find what the dialog left behind.
    Session().PhoneDeviceType = 0;
    Session().RecordingRootDir.clear();
    readDeviceConfig();
    QVERIFY(Session().PhoneDeviceEnabled);
    QCOMPARE(Session().PhoneDeviceType, 1);
    QCOMPARE(Session().PhoneLineCount, 1);
    QCOMPARE(Session().RecordingRootDir, u"/rec"_s);
    QCOMPARE(Session().CallerNumberStripDigits, 0);
    auto again = ClientFixture::shownForm<TForm_OA_Telconfig>();
    QCOMPARE(again->ComboBox3->currentIndex(), 1);
    QCOMPARE(again->ComboBox1->currentIndex(), 1);
    QCOMPARE(again->Edit5->text(), u"/rec"_s);
    QVERIFY(again->CheckBox1->isChecked());
}

// The limit of 100 applies to the picked path before the separator is added: 100 characters pass
// and become 101 in the field, while 101 are refused and the old path stays.
void TelephonyTest::settingsFolderPicker_data()
{
    QTest::addColumn<QString>("picked");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("path");
    QTest::newRow("empty") << QString() << u"路径不能为空，请重新选择！"_s << u"/old/"_s;
    QTest::newRow("101 characters") << u"/"_s + QString(100, u'a') << u"路径太长，请重新选择！"_s << u"/old/"_s;
    QTest::newRow("100 characters") << u"/"_s + QString(99, u'a') << QString() << u"/"_s + QString(99, u'a') + u'/';
}

void TelephonyTest::settingsFolderPicker()
{
    QFETCH(QString, picked);
    QFETCH(QString, message);
    auto dialog = ClientFixture::shownForm<TForm_OA_Telconfig>();
    dialog->Edit5->setText(u"/old/"_s);
    // Stands in for the system's folder dialog, which a test could not answer.
    dialog->browseFolder = [picked] { return std::optional<QString>(picked); };
    ModalAnswers answers;
    if (!message.isEmpty())
        answers.answerMessage();
    dialog->SpeedButton1Click();
    QCOMPARE(answers.messages(), message.isEmpty() ? QStringList() : QStringList { message });
    QTEST(dialog->Edit5->text(), "path");
    // No value means the user cancelled: no message and no change, unlike an empty path, which is
    // reported.
    dialog->browseFolder = [] { return std::optional<QString>(); };
    dialog->SpeedButton1Click();
    QTEST(dialog->Edit5->text(), "path");
}

void TelephonyTest::settingsSaveNeedsItsRight()
{
    QVERIFY(ClientFixture::connectAndLogIn(22, u"pw22"_s));
    auto dialog = ClientFixture::shownForm<TForm_OA_Telconfig>();
    dialog->CheckBox1->setChecked(true);
    ModalAnswers answers;
    answers.answerMessage();
    dialog->BitBtn4Click();
    QCOMPARE(answers.messages(),
        QStringList {
            u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->办公OA->来电设置中添加【修改】权限！"_s });
    QVERIFY(!dialog->OK);
    QVERIFY(dialog->isVisible());
    // Reading the file again shows that the refused save wrote nothing, in addition to leaving the
    // dialog open.
    readDeviceConfig();
    QVERIFY(!Session().PhoneDeviceEnabled);
}

// An empty expected text stands for a refused entry. Without a type the teltypeid part is left out
// altogether, and a quote is doubled for SQL. The limit of 500 counts the characters as typed,
// before quoting.
void TelephonyTest::handlingBuildsTheSetText_data()
{
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("setText");
    QTest::newRow("no type") << u"已回电"_s << QString() << u"billstate=1,remark='已回电'"_s;
    QTest::newRow("type and quote") << u"O'Neil"_s << u"报修"_s << u"billstate=1,remark='O''Neil',teltypeid=7"_s;
    QTest::newRow("500 characters") << QString(500, u'记') << QString()
                                    << u"billstate=1,remark='"_s + QString(500, u'记') + u'\'';
    QTest::newRow("501 characters") << QString(501, u'记') << QString() << QString();
}

void TelephonyTest::handlingBuildsTheSetText()
{
    QFETCH(QString, summary);
    QFETCH(QString, type);
    QFETCH(QString, setText);
    auto dialog = ClientFixture::shownForm<TForm_OA_TelEdit1>();
    // Only the blank entry exists at first; the types are loaded when the list is dropped down.
    QCOMPARE(dialog->ComboBox2->count(), 1);
    dialog->ComboBox2DropDown();
    QCOMPARE(dialog->ComboBox2->count(), 2);
    QCOMPARE(dialog->ComboBox2->currentText(), QString());
    dialog->ComboBox2->setCurrentIndex(dialog->ComboBox2->findText(type));
    // Dropping down again reloads the list, which must neither duplicate entries nor lose the
    // choice just made.
    dialog->ComboBox2DropDown();
    QCOMPARE(dialog->ComboBox2->currentText(), type);
    dialog->Memo1->setPlainText(summary);
    ModalAnswers answers;
    if (setText.isEmpty())
        answers.answerMessage();
    dialog->BitBtn1Click();
    QCOMPARE(dialog->OK, !setText.isEmpty());
    // After a refusal the text stays empty and OK stays false, so a caller has nothing to send.
    QCOMPARE(dialog->HandlingSetText, setText);
    if (setText.isEmpty())
        QCOMPARE(answers.messages(), QStringList { u"处理摘要太长，请重新输入！"_s });
}

VELTRA_TEST_CLASS(TelephonyTest)
#include "tst_telephony.moc"
