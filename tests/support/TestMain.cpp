#include "TestBackend.h"
#include "TestRegistry.h"

#ifdef VELTRA_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

#include <cstdio>

// CTest reports an executable that ends with this code as skipped, not as passed.
constexpr int skippedExitCode = 77;

int main(int argc, char **argv)
{
    TestApplication app(argc, argv);
    QString reason;
    if (!TestBackend::available(&reason)) {
        std::fprintf(stderr, "skipped: %s\n", qPrintable(reason));
        return skippedExitCode;
    }
    return TestRegistry::runAll(argc, argv) == 0 ? 0 : 1;
}
