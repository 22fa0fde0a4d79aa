#include "TestBackend.h"
#include "TestRegistry.h"

#include <QCoreApplication>

#include <cstdio>

// CTest reports an executable that ends with this code as skipped, not as passed.
constexpr int skippedExitCode = 77;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString reason;
    if (!TestBackend::available(&reason)) {
        std::fprintf(stderr, "skipped: %s\n", qPrintable(reason));
        return skippedExitCode;
    }
    return TestRegistry::runAll(argc, argv) == 0 ? 0 : 1;
}
