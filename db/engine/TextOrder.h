#pragma once

#include <QString>

// How texts are ordered and matched, where the renderer's statements and the schema's objects must agree: the
// name of the function that computes a text's pinyin sort key on both backends, and the folded text that
// PostgreSQL's trigram indexes hold and the renderer's "like" compares.
namespace TextOrder {
inline QString sortKeyFunction()
{
    return QStringLiteral("pinyin_sortkey");
}

// Case and width folded, as SQL Server's Chinese collation compared texts.
inline QString postgresLikeText(const QString &expression)
{
    return QStringLiteral("lower(normalize(%1, NFKC))").arg(expression);
}

// A searched column's postings: every unigram and bigram of its folded text, so that a search by a part of one or two
// characters reads an index too, and grams of the runs of ASCII digits and letters (codes, phone numbers), whose
// every digit is common. On SQLite a table "<table>_<column>_grams" (gram, id, sortkey) that triggers keep through
// the function search_grams (a JSON array of the grams; of such runs the trigrams and grams of four); on PostgreSQL
// a GIN index of that name over search_grams (an array; of such runs the grams of four, beside pg_trgm's trigrams),
// which search_pattern_grams of a pattern is compared with.
inline QString searchPostings(const QString &table, const QString &column)
{
    return QStringLiteral("%1_%2_grams").arg(table, column);
}

// The column whose sort key a table's postings hold beside each key (where it is ordered), so that a search reads a
// page in that order, or in the key's, from the postings of one gram alone.
inline QString searchPostingsOrder()
{
    return QStringLiteral("name");
}

// On PostgreSQL, the postings of a searched column of a table whose column TextOrder::searchPostingsOrder() is
// searched, as a table (gram, id, sortkey) that a trigger keeps beside the column's index, each posting with the sort
// key of that column: of the ordered column its grams of one or two characters, of the others the trigrams and grams
// of four of their runs of digits and letters. A search reads a page in name or key order from one gram's postings.
inline QString orderedSearchPostings(const QString &table, const QString &column)
{
    return QStringLiteral("%1_%2_postings").arg(table, column);
}

// The counts of a table's rows by each text of three characters that each searched column holds, folded as a like
// compares it (colname, gram, rowcount), kept through every write: a like "%x%" of such a text x holds on every row
// where its count is the count of the table's rows.
inline QString trigramCounts(const QString &table)
{
    return table + QStringLiteral("_trigramcounts");
}

inline QString searchGramsFunction()
{
    return QStringLiteral("search_grams");
}

inline QString patternGramsFunction()
{
    return QStringLiteral("search_pattern_grams");
}
}
