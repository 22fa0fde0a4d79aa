#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

// SQL functions that translated fragments call on SQLite, registered on every connection.
//
// ilike(value, pattern): LIKE with "%" and "_", ignoring case and full/half width as SQL Server's Chinese
// collation did (SQLite's own LIKE folds ASCII letters only). As in SQL Server, "[%]", "[_]" and "[[]" stand for the
// character between the brackets (a typed search's "%", "_" and "["); other brackets are ordinary characters.
//
// search_grams(value): the grams of the folded value (searchGrams) as a JSON array, which the triggers of the search
// postings (TextOrder::searchPostings) store.
//
// text_trigrams(value): the texts of three characters the folded value holds (textTrigrams) as a JSON array, which
// the triggers of the kept counts of texts (TextOrder::trigramCounts) count.
//
// Amounts are integer units of 10^-4 on SQLite (Database::sqliteAmountType), and SQL has no exact operation for
// what the units need beyond + - and comparisons; these compute in Money, rounding half away from zero, and fail
// the statement on a value that is no exact amount or a result out of range:
//   to_money(x)            a number or a number's text as units
//   money_text(u, scale)   the decimal text of units with `scale` decimals ("12.5000")
//   money_mul(u, v)        product, money_div(u, v) quotient (null when v is 0)
//   money_round(u, d)      rounded to d decimals (d < 0: tens, hundreds...)
//   money_avg(u)           the average of the units of a group (an aggregate)
namespace SqlFragmentFunctions {
// Returns false when the connection is not an open SQLite connection.
bool installSqlite(const QSqlDatabase &db);

// The matching rule itself, for the function and its tests.
bool likeMatches(const QString &value, const QString &pattern);

// A pattern written for PostgreSQL's LIKE with its escape, a backslash, where both sides are folded
// (TextOrder::postgresLikeText) and the pattern as written would not do there (LIKE … ESCAPE ''): it holds a
// bracketed character or one that folds into "%" or "_". A character that stands for itself and folds into "%", "_"
// or a backslash is escaped. None where the pattern does as it is written.
std::optional<QString> postgresLikePattern(const QString &pattern);
// A pattern whose every character that stands for itself and folds into "%" or "_" is a "%": what
// search_pattern_grams, which knows no escape, takes the grams of (fewer than the pattern's; the like checks them).
QString postgresGramsPattern(const QString &pattern);
// The text x of a pattern "%x%" as written, its bracketed characters undone; empty for another pattern.
QString containedLiteral(const QString &pattern);

// The unigrams and bigrams of a value folded as ilike() compares it, and the trigrams and grams of four of its runs of
// ASCII digits and letters: the search postings of the value.
QStringList searchGrams(const QString &value);
// Each text of three characters that a value folded as ilike() compares it holds, once.
QStringList textTrigrams(const QString &value);
// The runs of literal characters of a folded pattern, between its "%" and "_" (a bracketed one among them).
QStringList literalRuns(const QString &pattern);
// The folded text that a pattern "%x%" finds wherever it stands, "x" without wildcards; empty for another pattern.
QString containedText(const QString &pattern);
// The most ASCII digits and letters that stand in a row in a folded pattern's literal runs.
qsizetype longestCodeRun(const QString &pattern);
// Grams that every value a pattern matches holds: the bigrams of its literal runs (grams of four where four ASCII
// digits or letters stand in a row, trigrams where three do), of a run of one character the character, leaving out a
// gram that one before holds; at most `limit`, spread over them. Empty for a pattern of wildcards only.
QStringList patternGrams(const QString &pattern, qsizetype limit);
// Of those grams the trigrams and grams of four alone (those of runs of three or more ASCII digits and letters), at
// most `limit`, spread over them.
QStringList codeGrams(const QString &pattern, qsizetype limit);
}
