/*
 * Gives SQLite connections a case-insensitive like, gram extraction for text search and exact
 * arithmetic on amounts, and offers the matching pattern helpers to C++ callers. For text,
 * patternPoints() separates wildcards from literals, foldedPattern() folds the literals, and
 * matchFolded() compares them with a folded value; the gram functions use the same folding, so
 * grams of patterns and of values can be compared. Amounts travel between the SQL functions as
 * integer units: to_money makes them, money_text prints them, and the arithmetic refuses anything
 * else. installSqlite() has to run on a connection before its SQL can use these functions.
 */
#include "SqlFragmentFunctions.h"

#include "Money.h"
#include "SqliteExtensions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QList>
#include <QSqlDriver>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

namespace {
// Compatibility forms are unified before case is folded, so a full-width "Ａ" ends up as "a". The
// length can change: the ligature "ﬁ" becomes the two characters "fi". Positions therefore refer
// to the folded text, not to the original.
QList<uint> folded(const QString &text)
{
    return text.normalized(QString::NormalizationForm_KC).toCaseFolded().toUcs4();
}

// A pattern's wildcards among its code points, beyond every character: "%" and "_".
constexpr uint anyRun = 0x110000;
constexpr uint anyOne = 0x110001;

bool isWildcard(uint c)
{
    return c == anyRun || c == anyOne;
}

// The code points of a pattern as written, its wildcards as anyRun and anyOne, and "[%]", "[_]" and "[[]" as the
// character they stand for.
QList<uint> patternPoints(const QString &pattern)
{
    const QList<uint> written = pattern.toUcs4();
    QList<uint> points;
    points.reserve(written.size());
    for (qsizetype i = 0; i < written.size(); ++i) {
        const uint c = written[i];
        // A bracketed wildcard is one literal: "50[%]%" gives 5, 0, a literal percent sign and
        // anyRun. Other brackets, as in "[a]", remain three ordinary characters.
        if (c == u'[' && i + 2 < written.size() && written[i + 2] == u']'
            && (written[i + 1] == u'%' || written[i + 1] == u'_' || written[i + 1] == u'[')) {
            points.append(written[i + 1]);
            i += 2;
        } else {
            points.append(c == u'%' ? anyRun : c == u'_' ? anyOne : c);
        }
    }
    return points;
}

QString textOf(const QList<uint> &points)
{
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()), points.size());
}

// A pattern folded as values are (folded()), run of characters by run, its wildcards kept.
QList<uint> foldedPattern(const QString &pattern)
{
    const QList<uint> points = patternPoints(pattern);
    QList<uint> result;
    result.reserve(points.size());
    qsizetype start = 0;
    // The markers are no characters and cannot pass through a QString, so only the runs between
    // them are folded. The loop goes one step past the end to flush the last run. Wildcards were
    // recognised before folding, so a full-width percent sign folds to "%" and still counts as a
    // literal.
    for (qsizetype i = 0; i <= points.size(); ++i) {
        if (i < points.size() && !isWildcard(points[i]))
            continue;
        if (i > start)
            result.append(folded(textOf(points.mid(start, i - start))));
        if (i < points.size())
            result.append(points[i]);
        start = i + 1;
    }
    return result;
}

// anyRun any run of characters, anyOne one character; every other code point itself.
bool matchFolded(const QList<uint> &value, const QList<uint> &pattern)
{
    qsizetype v = 0;
    qsizetype p = 0;
    qsizetype starPattern = -1;
    qsizetype starValue = 0;
    // Greedy matching that goes back only to the latest anyRun: on a mismatch that wildcard
    // swallows one more character and the rest is tried again. For value "abcb" and pattern "%b",
    // the first b matches at index 1 but leaves "cb" over; the wildcard then grows until the b at
    // index 3 ends both sides. Earlier wildcards need no second try, because their shortest match
    // leaves the most text to the later ones.
    while (v < value.size()) {
        if (p < pattern.size() && pattern[p] != anyRun && (pattern[p] == anyOne || pattern[p] == value[v])) {
            ++v;
            ++p;
        } else if (p < pattern.size() && pattern[p] == anyRun) {
            starPattern = p++;
            starValue = v;
        } else if (starPattern >= 0) {
            p = starPattern + 1;
            v = ++starValue;
        } else {
            return false;
        }
    }
    // Trailing anyRun may match nothing, so "ab" satisfies "ab%". Anything else left in the
    // pattern means the value was too short.
    while (p < pattern.size() && pattern[p] == anyRun)
        ++p;
    return p == pattern.size();
}

QString argumentText(sqlite3_value *value)
{
    // The text has to be fetched before the byte count: this call may convert the value to UTF-8,
    // and the count then refers to that form.
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    return QString::fromUtf8(text, sqlite3_value_bytes(value));
}

void deletePattern(void *pattern)
{
    delete static_cast<QList<uint> *>(pattern);
}

void ilike(sqlite3_context *context, int, sqlite3_value **arguments)
{
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL || sqlite3_value_type(arguments[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // The pattern is usually one bound value for the whole statement: fold it once.
    auto *pattern = static_cast<QList<uint> *>(sqlite3_get_auxdata(context, 1));
    if (!pattern) {
        // release() hands the list to SQLite, which frees it through deletePattern. From then on
        // the pointer may be used only if SQLite still returns it, which the comparison below
        // establishes.
        auto owned = std::make_unique<QList<uint>>(foldedPattern(argumentText(arguments[1])));
        pattern = owned.get();
        sqlite3_set_auxdata(context, 1, owned.release(), deletePattern);
        // SQLite may drop the cache at once (and has then deleted it): fold again for this row.
        if (sqlite3_get_auxdata(context, 1) != pattern) {
            sqlite3_result_int(
                context, matchFolded(folded(argumentText(arguments[0])), foldedPattern(argumentText(arguments[1]))));
            return;
        }
    }
    sqlite3_result_int(context, matchFolded(folded(argumentText(arguments[0])), *pattern));
}

QString codePoints(const QList<uint> &text, qsizetype from, qsizetype length)
{
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(text.constData() + from), length);
}

// The grams of the texts posted last on this thread: a message queued for many numbers posts the same parts again
// and again, each of whose grams is worked out once.
struct PostedGrams
{
    QByteArray text;
    QByteArray json;
};
constexpr qsizetype postedTextsKept = 16;
constexpr qsizetype longestKeptText = 4096;

void searchGramsFunction(sqlite3_context *context, int, sqlite3_value **arguments)
{
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // Being per thread, the kept texts need no lock, and they serve whatever connections that
    // thread uses.
    thread_local QList<PostedGrams> posted;
    thread_local qsizetype oldest = 0;
    const auto *utf8 = reinterpret_cast<const char *>(sqlite3_value_text(arguments[0]));
    const QByteArrayView text(utf8, sqlite3_value_bytes(arguments[0]));
    for (const PostedGrams &known : std::as_const(posted)) {
        if (known.text == text) {
            sqlite3_result_text(context, known.json.constData(), int(known.json.size()), SQLITE_TRANSIENT);
            return;
        }
    }
    const QByteArray json
        = QJsonDocument(QJsonArray::fromStringList(SqlFragmentFunctions::searchGrams(QString::fromUtf8(text))))
              .toJson(QJsonDocument::Compact);
    sqlite3_result_text(context, json.constData(), int(json.size()), SQLITE_TRANSIENT);
    // The result is already set, so a long text is answered normally and merely not kept. The
    // limit counts UTF-8 bytes, not characters.
    if (text.size() > longestKeptText)
        return;
    if (posted.size() < postedTextsKept) {
        posted.append({ text.toByteArray(), json });
    } else {
        // Once all slots are filled they are overwritten in turn: the 17th text replaces slot 0,
        // the 18th slot 1. A hit does not renew an entry.
        posted[oldest] = { text.toByteArray(), json };
        oldest = (oldest + 1) % postedTextsKept;
    }
}

void textTrigramsFunction(sqlite3_context *context, int, sqlite3_value **arguments)
{
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const QByteArray json
        = QJsonDocument(QJsonArray::fromStringList(SqlFragmentFunctions::textTrigrams(argumentText(arguments[0]))))
              .toJson(QJsonDocument::Compact);
    sqlite3_result_text(context, json.constData(), int(json.size()), SQLITE_TRANSIENT);
}

// ---- amounts as units ----

bool isNull(sqlite3_value *value)
{
    return sqlite3_value_type(value) == SQLITE_NULL;
}

// The units of an argument that must hold an amount already; reports the failure on the context otherwise.
std::optional<Money> unitsArgument(sqlite3_context *context, sqlite3_value *value)
{
    // Only the storage class can be checked: 2.5 or '2.5' is refused, but a plain integer is taken
    // as a count of units. Whole numbers therefore have to pass through to_money first.
    if (sqlite3_value_type(value) != SQLITE_INTEGER) {
        sqlite3_result_error(context, "an amount is not an exact number", -1);
        return std::nullopt;
    }
    return Money::fromUnits(sqlite3_value_int64(value));
}

void resultMoney(sqlite3_context *context, std::optional<Money> money, const char *failure)
{
    if (money)
        sqlite3_result_int64(context, money->units());
    else
        sqlite3_result_error(context, failure, -1);
}

void toMoney(sqlite3_context *context, int, sqlite3_value **arguments)
{
    sqlite3_value *value = arguments[0];
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        sqlite3_result_null(context);
        return;
    // An integer here is a whole number and not yet units, so applying to_money to its own result
    // would scale it twice.
    case SQLITE_INTEGER: {
        qint64 units = 0;
        if (__builtin_mul_overflow(sqlite3_value_int64(value), Money::scale, &units))
            sqlite3_result_error(context, "number out of range for an amount", -1);
        else
            sqlite3_result_int64(context, units);
        return;
    }
    case SQLITE_FLOAT: {
        const double number = sqlite3_value_double(value);
        // Inside the range of the units; NaN fails the comparison as well.
        if (!(std::abs(number) < 9.2e14)) {
            sqlite3_result_error(context, "number out of range for an amount", -1);
            return;
        }
        sqlite3_result_int64(context, Money::fromDouble(number).units());
        return;
    }
    default: {
        // Text and blobs arrive here. A failure quotes at most 40 characters of the input, which
        // keeps the message short.
        const QString text = argumentText(value);
        const std::optional<Money> money = Money::parse(text);
        if (!money) {
            const QByteArray message = QStringLiteral("\"%1\" is not a number").arg(text.left(40)).toUtf8();
            sqlite3_result_error(context, message.constData(), int(message.size()));
            return;
        }
        sqlite3_result_int64(context, money->units());
    }
    }
}

void moneyText(sqlite3_context *context, int, sqlite3_value **arguments)
{
    if (isNull(arguments[0])) {
        sqlite3_result_null(context);
        return;
    }
    if (const std::optional<Money> money = unitsArgument(context, arguments[0])) {
        // A null second argument reads as 0 here, whereas money_round returns null for it.
        const QByteArray text = money->toString(sqlite3_value_int(arguments[1])).toUtf8();
        sqlite3_result_text(context, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
}

// The two amounts of an operation; nothing when there are none, with the result already set (null for a null
// argument, the failure for one that is no amount).
std::optional<std::pair<Money, Money>> twoAmounts(sqlite3_context *context, sqlite3_value **arguments)
{
    // Null is tested before the type, so null beside something that is no amount gives null and
    // not an error.
    if (isNull(arguments[0]) || isNull(arguments[1])) {
        sqlite3_result_null(context);
        return std::nullopt;
    }
    const std::optional<Money> a = unitsArgument(context, arguments[0]);
    // The second argument is examined only if the first was accepted, so at most one error is
    // reported.
    const std::optional<Money> b = a ? unitsArgument(context, arguments[1]) : std::nullopt;
    if (!b)
        return std::nullopt;
    return std::pair(*a, *b);
}

void moneyMultiply(sqlite3_context *context, int, sqlite3_value **arguments)
{
    // A plain "*" on two counts of units would carry the scale twice, hence the detour through
    // Money. An empty result from it becomes the SQL error.
    if (const auto amounts = twoAmounts(context, arguments))
        resultMoney(context, amounts->first.multipliedBy(amounts->second), "amount out of range");
}

void moneyDivide(sqlite3_context *context, int, sqlite3_value **arguments)
{
    const auto amounts = twoAmounts(context, arguments);
    if (!amounts)
        return;
    // As SQLite's own "/": division by zero is null.
    if (amounts->second.units() == 0)
        sqlite3_result_null(context);
    else
        resultMoney(context, amounts->first.dividedBy(amounts->second), "amount out of range");
}

void moneyRound(sqlite3_context *context, int, sqlite3_value **arguments)
{
    if (isNull(arguments[0]) || isNull(arguments[1])) {
        sqlite3_result_null(context);
        return;
    }
    if (const std::optional<Money> money = unitsArgument(context, arguments[0]))
        sqlite3_result_int64(context, money->rounded(sqlite3_value_int(arguments[1])).units());
}

// SQLite hands out this memory zeroed and no constructor runs, so all zeros has to remain a valid
// starting state.
struct AverageState
{
    qint64 sum;
    qint64 count;
    bool failed;
};

void averageStep(sqlite3_context *context, int, sqlite3_value **arguments)
{
    auto *state = static_cast<AverageState *>(sqlite3_aggregate_context(context, sizeof(AverageState)));
    // Nulls are neither added nor counted: 2, null and 4 average to 3. The state is null when
    // SQLite could not allocate it.
    if (!state || state->failed || isNull(arguments[0]))
        return;
    const std::optional<Money> money = unitsArgument(context, arguments[0]);
    // unitsArgument() has already reported an argument that is no amount, so only the overflow of
    // the sum is reported here. The flag makes the remaining steps and the final call leave that
    // error alone.
    if (!money || __builtin_add_overflow(state->sum, money->units(), &state->sum)) {
        if (money)
            sqlite3_result_error(context, "amount out of range", -1);
        state->failed = true;
        return;
    }
    ++state->count;
}

void averageFinal(sqlite3_context *context)
{
    // Size 0 allocates nothing, so the state is null when no step ran, and an empty group averages
    // to null.
    auto *state = static_cast<AverageState *>(sqlite3_aggregate_context(context, 0));
    if (state && state->failed)
        return;
    if (!state || state->count == 0) {
        sqlite3_result_null(context);
        return;
    }
    // The count is turned into an amount first, so both sides of the division carry the same
    // scale.
    resultMoney(context, Money::fromUnits(state->sum).dividedBy(Money::fromInt(state->count)), "amount out of range");
}
} // namespace

bool SqlFragmentFunctions::likeMatches(const QString &value, const QString &pattern)
{
    return matchFolded(folded(value), foldedPattern(pattern));
}

namespace {
// Whether a character folds into one of `specials`, as PostgreSQL folds a like's sides (NFKC, then lower case).
bool foldsInto(uint c, QStringView specials)
{
    const QString one = QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1);
    // For example, the full-width "％" becomes "%" here and would act as a wildcard once folded.
    const QString compatible = one.normalized(QString::NormalizationForm_KC);
    return std::any_of(compatible.cbegin(), compatible.cend(), [&](QChar folded) { return specials.contains(folded); });
}

// The pattern with each character that stands for itself written by `literal`, each wildcard as itself.
QString rewritten(const QString &pattern, const std::function<QString(uint)> &literal)
{
    QString result;
    for (const uint c : patternPoints(pattern)) {
        if (c == anyRun)
            result += u'%';
        else if (c == anyOne)
            result += u'_';
        else
            result += literal(c);
    }
    return result;
}
}

std::optional<QString> SqlFragmentFunctions::postgresLikePattern(const QString &pattern)
{
    const QList<uint> points = patternPoints(pattern);
    // Equal sizes mean no bracketed literal was shortened, as "[%]" would be from three characters
    // to one. The second test finds literals that would turn into wildcards when folded. If
    // neither occurs, an empty result tells the caller to use the pattern unchanged.
    const bool asWritten = points.size() == pattern.toUcs4().size()
        && std::none_of(points.begin(), points.end(), [](uint c) { return !isWildcard(c) && foldsInto(c, u"%_"); });
    if (asWritten)
        return std::nullopt;
    // "50[%]" becomes "50\%". The backslash is put before the character as written, so a
    // full-width "％" is still escaped after PostgreSQL has folded it.
    return rewritten(pattern, [](uint c) {
        const QString itself = QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1);
        return foldsInto(c, u"%_\\") ? u'\\' + itself : itself;
    });
}

QString SqlFragmentFunctions::postgresGramsPattern(const QString &pattern)
{
    // Such literals are widened to "%" instead of being escaped: "50[%]off" becomes "50%off",
    // which also matches "50xoff". The result can narrow a search but cannot decide a match.
    return rewritten(pattern, [](uint c) {
        return foldsInto(c, u"%_") ? QStringLiteral("%") : QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1);
    });
}

QString SqlFragmentFunctions::containedLiteral(const QString &pattern)
{
    const QList<uint> points = patternPoints(pattern);
    qsizetype first = 0;
    qsizetype last = points.size();
    while (first < last && points[first] == anyRun)
        ++first;
    while (last > first && points[last - 1] == anyRun)
        --last;
    // Only a literal with anyRun on both sides qualifies: "%50[%]%" gives "50%", while "50%",
    // "%a_b%" and a bare "%%" give an empty string. The literal is returned unfolded.
    if (first == 0 || last == points.size() || std::any_of(points.begin() + first, points.begin() + last, isWildcard))
        return {};
    return textOf(points.mid(first, last - first));
}

namespace {
// Expects folded text: capitals and full-width digits count only because folding has already
// turned them into these ranges.
bool isCodeCharacter(uint c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z');
}

// Codes and phone numbers share their digits and letters: of three of them in a row a gram of its own, and of four
// another (every trigram of a telephone number is common, the last four digits a clerk types name a few rows).
constexpr qsizetype shortestCodeGram = 3;
constexpr qsizetype longestCodeGram = 4;

bool startsCodeGram(const QList<uint> &text, qsizetype i, qsizetype length)
{
    if (i + length > text.size())
        return false;
    return std::all_of(text.begin() + i, text.begin() + i + length, isCodeCharacter);
}

// The length of the longest gram posted from position i of a folded text: a code gram where digits and letters stand
// in a row, else the bigram (the unigram at the text's end).
qsizetype longestGramAt(const QList<uint> &text, qsizetype i)
{
    // In "1234-5", position 0 gives 4, position 1 gives 3 ("234"), position 2 gives 2 ("34") and
    // position 5 gives 1.
    for (qsizetype length = longestCodeGram; length >= shortestCodeGram; --length) {
        if (startsCodeGram(text, i, length))
            return length;
    }
    return std::min<qsizetype>(2, text.size() - i);
}
}

qsizetype SqlFragmentFunctions::longestCodeRun(const QString &pattern)
{
    qsizetype longest = 0;
    for (const QString &run : literalRuns(pattern)) {
        qsizetype length = 0;
        for (const uint c : run.toUcs4()) {
            // Any other character starts the count again, and so does a wildcard, since it ends
            // the run: "%AB12-345%" gives 4.
            length = isCodeCharacter(c) ? length + 1 : 0;
            longest = std::max(longest, length);
        }
    }
    return longest;
}

QStringList SqlFragmentFunctions::searchGrams(const QString &value)
{
    // "A123" is folded to "a123" and posts a, a1, a12, a123, 1, 12, 123, 2, 23 and 3.
    // patternGrams() may produce only grams of these kinds, or a lookup would miss rows that
    // match.
    const QList<uint> text = folded(value);
    QStringList grams;
    for (qsizetype i = 0; i < text.size(); ++i) {
        grams.append(codePoints(text, i, 1));
        if (i + 1 < text.size())
            grams.append(codePoints(text, i, 2));
        for (qsizetype length = shortestCodeGram; length <= longestCodeGram; ++length) {
            if (startsCodeGram(text, i, length))
                grams.append(codePoints(text, i, length));
        }
    }
    grams.removeDuplicates();
    return grams;
}

QStringList SqlFragmentFunctions::textTrigrams(const QString &value)
{
    const QList<uint> text = folded(value);
    QStringList trigrams;
    for (qsizetype i = 0; i + 3 <= text.size(); ++i)
        trigrams.append(codePoints(text, i, 3));
    trigrams.removeDuplicates();
    return trigrams;
}

QStringList SqlFragmentFunctions::literalRuns(const QString &pattern)
{
    // Adjacent wildcards leave no empty run between them: "%Ab_c%%" gives "ab" and "c".
    const QList<uint> text = foldedPattern(pattern);
    QStringList runs;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isWildcard(text[i]))
            continue;
        if (i > start)
            runs.append(codePoints(text, start, i - start));
        start = i + 1;
    }
    return runs;
}

QString SqlFragmentFunctions::containedText(const QString &pattern)
{
    const QString contained = containedLiteral(pattern);
    return contained.isEmpty() ? QString() : textOf(folded(contained));
}

namespace {
// At most `limit` of `grams`, spread over them from the first to the last.
QStringList spreadGrams(const QStringList &grams, qsizetype limit)
{
    if (grams.size() <= limit)
        return grams;
    QStringList spread;
    // Ten grams with a limit of 4 give indexes 0, 3, 6 and 9, so both ends are kept. A limit of 1
    // is handled apart because it would divide by zero.
    for (qsizetype i = 0; i < limit; ++i)
        spread.append(grams.at(limit == 1 ? 0 : i * (grams.size() - 1) / (limit - 1)));
    return spread;
}
}

QStringList SqlFragmentFunctions::patternGrams(const QString &pattern, qsizetype limit)
{
    QStringList grams;
    for (const QString &run : literalRuns(pattern)) {
        const QList<uint> points = run.toUcs4();
        // The loop below needs two characters, so a run of one contributes its single character
        // here.
        if (points.size() == 1)
            grams.append(run);
        // From each position the longest gram the value holds there, unless a gram before already holds it.
        qsizetype held = 0; // the end of the grams taken so far
        // For "12345", position 0 takes "1234" and position 1 takes "2345"; "345" and "45" end no
        // further than 5 and are skipped, because any value holding "2345" holds them too. The
        // last position is left out for the same reason.
        for (qsizetype i = 0; i + 1 < points.size(); ++i) {
            const qsizetype length = longestGramAt(points, i);
            if (i + length > held) {
                grams.append(codePoints(points, i, length));
                held = i + length;
            }
        }
    }
    grams.removeDuplicates();
    return spreadGrams(grams, limit);
}

QStringList SqlFragmentFunctions::codeGrams(const QString &pattern, qsizetype limit)
{
    QStringList grams = patternGrams(pattern, std::numeric_limits<qsizetype>::max());
    // Only code grams reach this length. It is counted in code points, because a character outside
    // the basic plane takes two QChars. The limit is applied after this filter, otherwise the
    // spread could drop code grams in favour of bigrams.
    grams.removeIf([](const QString &gram) { return gram.toUcs4().size() < shortestCodeGram; });
    return spreadGrams(grams, limit);
}

bool SqlFragmentFunctions::installSqlite(const QSqlDatabase &db)
{
    // SQLite keeps functions per connection, so each newly opened one has to be passed through
    // here.
    sqlite3 *connection = SqliteExtensions::nativeHandle(db);
    if (!connection)
        return false;
    struct Function
    {
        const char *name;
        int arguments;
        void (*call)(sqlite3_context *, int, sqlite3_value **);
    };
    const Function functions[] = {
        { "ilike", 2, ilike },
        { "search_grams", 1, searchGramsFunction },
        { "text_trigrams", 1, textTrigramsFunction },
        { "to_money", 1, toMoney },
        { "money_text", 2, moneyText },
        { "money_mul", 2, moneyMultiply },
        { "money_div", 2, moneyDivide },
        { "money_round", 2, moneyRound },
    };
    // Deterministic promises the same result for the same arguments, which lets SQLite reuse
    // results and accept the functions in indexes. The kept patterns and grams save work without
    // changing a result.
    constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    for (const Function &function : functions) {
        if (sqlite3_create_function_v2(
                connection, function.name, function.arguments, flags, nullptr, function.call, nullptr, nullptr, nullptr)
            != SQLITE_OK)
            return false;
    }
    // An aggregate is registered with a step and a final callback in place of the plain one, so it
    // does not fit the table above.
    return sqlite3_create_function_v2(
               connection, "money_avg", 1, flags, nullptr, nullptr, averageStep, averageFinal, nullptr)
        == SQLITE_OK;
}
