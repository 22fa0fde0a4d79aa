#pragma once

#include <QtGlobal>

// The statements the fragment translator renders for reads (select, count) are kept for the whole process: the
// same fragments, backend and caller give the same statement, so a list page that clients ask for again and again
// is parsed, checked and rendered once. The translation depends on nothing else (the catalog is the build's own),
// so a kept statement never outlives what it was made from; a caller whose rights changed is another caller, and
// refused fragments are never kept. Bounded in entries and bytes, the least recently used given up first.
namespace SqlFragmentCache {
constexpr int maxEntries = 2048;
constexpr qint64 maxBytes = 8 * 1024 * 1024;

struct Usage
{
    int entries = 0;
    qint64 bytes = 0;
};
Usage usage();
}
