#pragma once

// Searches of bills by their lines against a directory (a goods name, a store): the renderer writes them as the bills
// whose key is among the bill keys of the lines of the directory keys the test finds, and marks in the statement
// where those keys and those lines stand; so too the keys of a name a view shows of a joined row (a partner's). Before
// the statement runs, `resolve` reads the directory keys (few, from the directory's search postings or trigram index)
// and writes them into it as numbers, so that each backend plans the lines by the keys themselves: PostgreSQL from its
// statistics of the lines' column, SQLite by the number of lines found, reading the lines first where they are few and
// the bills in their order where they are many, each bill's lines looked up by the bill. A statement run without it is
// the same search, the keys read where they stand.

#include "Database.h"

#include <QLatin1StringView>
#include <QString>

struct RenderedSql;

namespace LineSearches {
// Before the bill's key of a line search: SQLite reads the bills in their order where it becomes "+".
inline constexpr QLatin1StringView drive { "/*drive*/" };
// Around the select of the lines' bill keys, and around the select of the directory keys inside it.
inline constexpr QLatin1StringView linesBegin { "/*lines*/" };
inline constexpr QLatin1StringView keysBegin { "/*keys*/" };
// Around the select of directory keys in "ARRAY(...)" (PostgreSQL), which become "ARRAY[...]".
inline constexpr QLatin1StringView arrayBegin { "/*array*/" };
inline constexpr QLatin1StringView regionEnd { "/*end*/" };
// Around a test of the line's bill against the bill outside, inside the select of the lines' bill keys, written as a
// comment: where SQLite reads the bills in their order it becomes the test, by which each bill's lines are looked up
// by the bill instead of all lines of the keys being read first.
inline constexpr QLatin1StringView byBillBegin { "/*bybill " };
inline constexpr QLatin1StringView byBillEnd { " */" };
// In "(<key> + 0)", PostgreSQL's order of a page of keys a keyword finds: where every key region was written into the
// statement, the page is ordered by the key itself.
inline constexpr QLatin1StringView keyOrder { "/*keyorder*/" };

// The most directory keys written into a statement; more are read where they stand.
constexpr int mostKeys = 500;
// From this many lines on, SQLite reads the bills in their order and looks each one's lines up.
constexpr int manyLines = 2000;

// The text without the marks (a comment of a bill test with its text).
QString unmarked(QString text);
// Reads the marked keys and writes them into the statement, drops the marks; a statement without marks is left.
void resolve(Database &db, RenderedSql &statement);
} // namespace LineSearches
