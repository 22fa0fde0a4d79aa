#pragma once

#include <QObject>

#include <functional>

// Several Qt Test classes share one executable per source folder. Each test file registers
// its class with VELTRA_TEST_CLASS; the shared main runs them one after the other.
// VELTRA_TEST_CLASS=<name> in the environment runs only that class, VELTRA_TEST_SHARD=<k>/<n> the k-th of n parts
// of them (every n-th class in name order, from the k-th); further command-line
// arguments (test function names, -v2, ...) are handed to QTest as usual.
namespace TestRegistry {
using Factory = std::function<QObject *()>;
bool add(const char *className, Factory factory);
int runAll(int argc, char **argv);
}

#define VELTRA_TEST_CLASS(ClassName)                                                                                   \
    static const bool ClassName##Registered = TestRegistry::add(#ClassName, [] { return new ClassName; });
