#pragma once

// The declarations the account-set schema is made of: tables with their typed columns and indexes,
// and views with their columns. AccountSchema derives the DDL for both backends and the catalog of
// the fragment translator from them.

#include <vector>

namespace SchemaDeclaration {

// How a column is stored. Keys are plain integers drawn with xt_getnewkey (no identity columns, so rows copied
// between account sets keep their keys); flags are 0/1 small integers; dates and times are text that sorts;
// amounts are exact with four decimals, on SQLite as integer units of 10^-4 (Database::sqliteAmountType): an
// amount's DEFAULT other than 0, and a view's SQL that computes amounts beyond sums and differences, must
// count in those units there.
enum class Kind { Key, Integer, Flag, Amount, Float, Text, Date, DateTime, Blob };

struct Column
{
    const char *name;
    Kind kind;
    const char *constraint = nullptr; // written after the type: NOT NULL, DEFAULT, REFERENCES
};

struct Index
{
    const char *columns; // comma-separated
    bool unique = false;
};

struct Table
{
    const char *name;
    std::vector<Column> columns; // a Key column, when there is one, comes first
    std::vector<Index> indexes = {};
    const char *primaryKey = nullptr; // for tables keyed by other columns than a Key column
};

// A view lists its columns so that the catalog and the database agree: they become the view's column list.
struct View
{
    const char *name;
    std::vector<Column> columns;
    const char *select;
};

// Every table and view of an account set at the current version (AccountTables.cpp).
std::vector<Table> accountTables();
std::vector<View> accountViews();

} // namespace SchemaDeclaration
