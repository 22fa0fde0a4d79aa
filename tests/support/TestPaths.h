#pragma once

#include <QString>

// Folders of this build and of its sources that tests and benchmarks read. They are compiled into one file alone, so
// that every other test object is the same in any clone of the sources and a compiler cache keyed on it hits.
// Each gives `path` below its folder, or the folder itself where `path` is empty.
namespace TestPaths {
QString source(const QString &path = {});
QString testData(const QString &path = {});
QString serverBinary(const QString &path = {});
QString testBinary(const QString &path = {});
QString clientBinary(const QString &path = {});
QString printLayouts(const QString &path = {});
}
