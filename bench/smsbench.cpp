// Short messages against a real server: 1,000 recipients of a 700-character text (10,000 queue rows) queued in one
// request, then drained through the simulated gateway. Prints the figures; asserts nothing.

#include "BenchSupport.h"
#include "Database.h"
#include "RemoteConnection.h"
#include "ServerFixture.h"
#include "SimulatedSmsGateway.h"
#include "SmsQueue.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int recipientCount = 1000;
constexpr int textLength = 700;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ServerProcess server;
    if (!startServer(server))
        return 1;
    auto session = server.login();
    if (!session) {
        report(u"login refused"_s);
        return 1;
    }
    QStringList detail;
    for (int i = 0; i < recipientCount; ++i)
        detail << u"139%1"_s.arg(i, 8, 10, QChar(u'0')) << u"客户%1"_s.arg(i);
    const QStringList master
        = { u"0"_s, u"0"_s, QString::number(recipientCount), QString(textLength, u'短'), u"1"_s, u"0"_s };
    QElapsedTimer timer;
    timer.start();
    const QStringList reply
        = session->callArray(u"OA_Mysms"_s, { QJsonArray::fromStringList(master), QJsonArray::fromStringList(detail) });
    report(u"queue %1 recipients x %2 characters: %3 ms (reply \"%4\")"_s.arg(recipientCount)
               .arg(textLength)
               .arg(timer.elapsed())
               .arg(reply.value(0)));
    Database &set = server.sampleSet();
    SimulatedSmsGateway gateway;
    timer.restart();
    const int sent = SmsQueue::drain(set, gateway);
    report(u"drain %1 rows through the simulator: %2 ms"_s.arg(sent).arg(timer.elapsed()));
    return 0;
}
