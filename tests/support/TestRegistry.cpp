#include "TestRegistry.h"

#include <QCoreApplication>
#include <QList>
#include <QTest>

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
}

bool TestRegistry::add(const char *className, Factory factory)
{
    entries().append({ className, std::move(factory) });
    return true;
}

int TestRegistry::runAll(int argc, char **argv)
{
    const QByteArray only = qgetenv("VELTRA_TEST_CLASS");
    int failures = 0;
    for (const Entry &entry : entries()) {
        if (!only.isEmpty() && only != entry.name)
            continue;
        std::unique_ptr<QObject> test(entry.factory());
        failures += QTest::qExec(test.get(), argc, argv);
    }
    return failures;
}
