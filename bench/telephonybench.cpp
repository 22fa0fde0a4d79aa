// The telephone poll against a real server on a simulated box: the window thread's time of one tick over 16 idle
// channels (goal: under 1 ms), and the time from a ring to its call row on the server (goal: under 50 ms). Prints the
// figures; asserts nothing. Runs on the backend CTest's variables choose (VELTRA_TEST_BACKEND, VELTRA_TEST_PG_SERVER).
//   telephonybench [size]      (each run: 10,000 idle ticks and size / 100 rings, at most 1,000)

#include "BenchSupport.h"
#include "ClientFixture.h"
#include "FormBench.h"
#include "core/ClientSession.h"
#include "office/telephony/CallPoll.h"
#include "office/telephony/SimPhoneDevice.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {
void run(ServerProcess &server, int rows)
{
    const int rings = std::clamp(rows / 100, 1, 1000);
    QTemporaryDir records;
    ClientSession &session = Session();
    session.PhoneDeviceEnabled = true;
    session.PhoneDeviceType = 1; // a display box writes a row at every ring
    session.PhoneLineCount = 15; // 16 channels
    session.RecordingRootDir = records.path() + u'/';
    SimPhoneDevice device;
    CallPoll poll(device);
    poll.open();
    device.setLineCount(16);
    int desks = 0;
    poll.openDesk = [&desks](const QString &, const QString &, int) { ++desks; };

    QList<double> idle;
    for (int i = 0; i < 10000; ++i) {
        QElapsedTimer timer;
        timer.start();
        poll.tick();
        idle.append(double(timer.nsecsElapsed()) / 1e6);
    }
    report(u"tick over 16 idle channels: median %1 ms, 99% %2 ms"_s.arg(percentileOf(idle, 50), 0, 'f', 4)
               .arg(percentileOf(idle, 99), 0, 'f', 4));

    ClientFixture::exec(server, u"DELETE FROM oa_teldetail"_s);
    QList<double> ringToRow;
    for (int i = 0; i < rings; ++i) {
        QElapsedTimer timer;
        timer.start();
        device.ring(i % 16, u"0218877%1"_s.arg(i % 10000, 4, 10, QChar(u'0')));
        poll.tick();
        ringToRow.append(double(timer.nsecsElapsed()) / 1e6);
    }
    const int stored = ClientFixture::stored(server, u"SELECT COUNT(*) FROM oa_teldetail"_s).value(0, 0).toInt();
    report(u"ring to its row (%1 rings, %2 rows, %3 desks): median %4 ms, 99% %5 ms"_s.arg(rings)
               .arg(stored)
               .arg(desks)
               .arg(percentileOf(ringToRow, 50), 0, 'f', 2)
               .arg(percentileOf(ringToRow, 99), 0, 'f', 2));
}
} // namespace

int main(int argc, char **argv)
{
    return runFormBench(argc, argv, run);
}
