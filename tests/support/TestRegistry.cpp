#include "TestRegistry.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QList>
#include <QTest>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

namespace {
struct Entry
{
    const char *name;
    TestRegistry::Factory factory;
};

QList<Entry> &entries()
{
    static QList<Entry> list;
    return list;
}

// An exception that escapes a test names itself and ends the program at once: an abort would run Qt Test's crash
// handler, which can keep raising the signal and write its line without end.
[[noreturn]] void endOnEscapedException()
{
    try {
        if (std::exception_ptr escaped = std::current_exception())
            std::rethrow_exception(escaped);
        std::fputs("terminate called without an exception\n", stderr);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "an exception escaped the test: %s\n", error.what());
    } catch (...) {
        std::fputs("an exception of unknown type escaped the test\n", stderr);
    }
    std::fflush(stderr);
    std::_Exit(134);
}

// The processor time of this program and of its children that ended (the servers a test stopped), in milliseconds.
qint64 processorMs()
{
    qint64 total = 0;
    for (const int who : { RUSAGE_SELF, RUSAGE_CHILDREN }) {
        rusage usage {};
        getrusage(who, &usage);
        total += (qint64(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1000
            + (qint64(usage.ru_utime.tv_usec) + usage.ru_stime.tv_usec) / 1000;
    }
    return total;
}
}

bool TestRegistry::add(const char *className, Factory factory)
{
    entries().append({ className, std::move(factory) });
    return true;
}

int TestRegistry::runAll(int argc, char **argv)
{
    const QByteArray only = qgetenv("VELTRA_TEST_CLASS");
    // "k/n": the k-th of n parts (from 1) of the classes in name order.
    const QList<QByteArray> shard = qgetenv("VELTRA_TEST_SHARD").split('/');
    const int part = shard.size() == 2 ? shard.at(0).toInt() : 0;
    const int parts = shard.size() == 2 ? shard.at(1).toInt() : 0;
    if (!qEnvironmentVariableIsEmpty("VELTRA_TEST_SHARD") && (parts < 1 || part < 1 || part > parts)) {
        qCritical("VELTRA_TEST_SHARD must be k/n with 1 <= k <= n");
        return 1;
    }
    std::set_terminate(endOnEscapedException);
    QList<Entry> ordered = entries();
    std::sort(
        ordered.begin(), ordered.end(), [](const Entry &a, const Entry &b) { return qstrcmp(a.name, b.name) < 0; });
    int failures = 0;
    for (qsizetype index = 0; index < ordered.size(); ++index) {
        const Entry &entry = ordered.at(index);
        if (!only.isEmpty() && only != entry.name)
            continue;
        if (parts > 0 && index % parts != part - 1)
            continue;
        const qint64 startedMs = QDateTime::currentMSecsSinceEpoch();
        const qint64 startedCpuMs = processorMs();
        std::unique_ptr<QObject> test(entry.factory());
        failures += QTest::qExec(test.get(), argc, argv);
        test.reset();
        // VELTRA_TEST_TIMES set: a line per class with its wall and processor time, to see where a run's time goes.
        if (!qEnvironmentVariableIsEmpty("VELTRA_TEST_TIMES")) {
            const qint64 endedMs = QDateTime::currentMSecsSinceEpoch();
            std::fprintf(stderr, "class-time %s wall %lld ms, processor %lld ms, from %lld to %lld\n", entry.name,
                endedMs - startedMs, processorMs() - startedCpuMs, startedMs, endedMs);
        }
    }
    return failures;
}
