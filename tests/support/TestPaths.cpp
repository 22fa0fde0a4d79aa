/*
 * Joins folders fixed at compile time with a path the caller gives, without checking that the
 * result exists.
 */
#include "TestPaths.h"

namespace {
QString below(const char *folder, const QString &path)
{
    const QString base = QString::fromUtf8(folder);
    // With the folder /b/tests, "x" gives /b/tests/x and an empty path gives /b/tests, with no
    // slash at the end.
    return path.isEmpty() ? base : base + QLatin1Char('/') + path;
}
}

namespace TestPaths {
QString source(const QString &path)
{
    return below(VELTRA_SOURCE_DIR, path);
}

QString testData(const QString &path)
{
    return below(VELTRA_SOURCE_DIR "/tests/data", path);
}

QString serverBinary(const QString &path)
{
    return below(VELTRA_BINARY_DIR "/server", path);
}

QString testBinary(const QString &path)
{
    return below(VELTRA_BINARY_DIR "/tests", path);
}

QString clientBinary(const QString &path)
{
    return below(VELTRA_BINARY_DIR "/client", path);
}

QString printLayouts(const QString &path)
{
    return below(VELTRA_SOURCE_DIR "/data/print", path);
}
}
