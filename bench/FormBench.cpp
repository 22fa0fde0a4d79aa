#include "FormBench.h"

#include "BenchSupport.h"
#include "ClientFixture.h"

#include <QApplication>

using namespace Qt::Literals::StringLiterals;

int runFormBench(int argc, char **argv, const std::function<void(ServerProcess &server, int rows)> &run)
{
    constexpr int administrator = 20;
    if (!qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;
    ServerProcess server;
    if (!startServer(server))
        return 1;
    ClientFixture::addAdministratorAndClerk(server, administrator, 21);
    ClientFixture client;
    client.reset(&server);
    if (!ClientFixture::connectAndLogIn(administrator, u"pw%1"_s.arg(administrator))) {
        report(u"login refused"_s);
        return 1;
    }
    run(server, 10000);
    run(server, rows);
    return 0;
}
