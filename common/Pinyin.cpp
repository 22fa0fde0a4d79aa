/*
 * Gives characters numeric weights that order Chinese text by reading, and spells names by the
 * initials of those readings. A cursor decodes UTF-16 or UTF-8 into code points, and weight()
 * turns a code point into a 24-bit number. compareTexts() compares these numbers directly while
 * keyOf() writes them out as bytes, so a comparison and a byte-wise comparison of two sort keys
 * agree. A change to weight() therefore changes both, as well as weightBlocks(), and makes stored
 * keys stale. GetSpellCode() shares the cursor, the width folding and the reading ranks, but not
 * the weights.
 */
#include "Pinyin.h"

#include "PinyinTable.h"

#include <QChar>

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace {
// Each character weighs group << GroupShift | value; the groups order whole classes of characters.
enum Group : std::uint32_t { Other, Digit, Letter, ReadHan, UnreadHan };
// A code point is at most 0x10FFFF and needs 21 bits, so a value never spills into the group above
// it.
constexpr int GroupShift = 21;
constexpr char32_t Replacement = 0xFFFD;

constexpr std::uint32_t weightOf(Group group, char32_t value)
{
    // The letter a becomes 2 << 21 | 0x61 = 0x400061, above the digit 5 with 0x200035.
    return (std::uint32_t(group) << GroupShift) | value;
}

// Chinese input methods type full-width forms; they order and spell as their ASCII twins.
constexpr char32_t foldWidth(char32_t cp)
{
    // The full-width Ａ, U+FF21, becomes U+0041; the ideographic space U+3000 lies outside this
    // range and is handled apart.
    if (cp >= 0xFF01 && cp <= 0xFF5E)
        return cp - 0xFEE0;
    return cp == 0x3000 ? U' ' : cp;
}

// Two-stage look-up: the high bits pick a block of ranks, the low bits the place in it. 0 means no
// known reading, which callers test for.
std::uint16_t readingRank(char32_t cp)
{
    if (cp >= PinyinTable::codePointLimit)
        return 0;
    constexpr char32_t offsetMask = (1u << PinyinTable::blockShift) - 1;
    const char32_t block = PinyinTable::blockIndex[cp >> PinyinTable::blockShift];
    return PinyinTable::ranks[(block << PinyinTable::blockShift) | (cp & offsetMask)];
}

// Qt's own script data may predate the newest ideograph blocks, so the ranges are checked too.
bool isHan(char32_t cp)
{
    return (cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF)
        || (cp >= 0x20000 && cp <= 0x3FFFF) || QChar::script(cp) == QChar::Script_Han;
}

// Weight of one character after width folding. The tests run from the most specific to the most
// general, so their order decides the group; what no test claims lands in Other, whose weight is
// the bare code point.
std::uint32_t weight(char32_t cp)
{
    cp = foldWidth(cp);
    if (cp < 0x80) {
        if (cp >= '0' && cp <= '9')
            return weightOf(Digit, cp);
        // Upper case takes the lower-case weight, so A and a both weigh 0x400061 and compare
        // equal.
        if (cp >= 'A' && cp <= 'Z')
            return weightOf(Letter, cp + ('a' - 'A'));
        if (cp >= 'a' && cp <= 'z')
            return weightOf(Letter, cp);
        return weightOf(Other, cp);
    }
    // Must come before isHan(), which also holds for characters with a reading and would put them
    // among the unread ones.
    if (const std::uint16_t rank = readingRank(cp))
        return weightOf(ReadHan, rank);
    if (isHan(cp))
        return weightOf(UnreadHan, cp);
    if (QChar::isLetter(cp))
        return weightOf(Letter, QChar::toCaseFolded(cp));
    // Digits of other scripts keep their own code points and so follow the ASCII digits within the
    // group.
    if (QChar::isNumber(cp))
        return weightOf(Digit, cp);
    return weightOf(Other, cp);
}

// Walks a text it does not own, which must outlive the cursor. next() and skip() don't check the
// end, so callers test atEnd() first.
class Utf16Cursor
{
public:
    explicit Utf16Cursor(QStringView text) : m_pos(text.utf16()), m_end(m_pos + text.size()) { }
    bool atEnd() const { return m_pos == m_end; }
    std::u16string_view rest() const { return std::u16string_view(m_pos, std::size_t(m_end - m_pos)); }
    void skip(std::size_t units) { m_pos += units; }
    // A lone surrogate stands for itself.
    char32_t next()
    {
        const char16_t unit = *m_pos++;
        if (QChar::isHighSurrogate(unit) && m_pos != m_end && QChar::isLowSurrogate(*m_pos))
            return QChar::surrogateToUcs4(unit, *m_pos++);
        return unit;
    }

private:
    const char16_t *m_pos;
    const char16_t *m_end;
};

class Utf8Cursor
{
public:
    explicit Utf8Cursor(QByteArrayView text)
        : m_pos(reinterpret_cast<const unsigned char *>(text.data())), m_end(m_pos + text.size())
    {
    }
    bool atEnd() const { return m_pos == m_end; }
    char32_t next()
    {
        const unsigned char lead = *m_pos++;
        if (lead < 0x80)
            return lead;
        int trailing = 0;
        char32_t cp = 0;
        char32_t smallest = 0;
        // Lead bytes C0 and C1 are left out because they could only encode values below 0x80,
        // which take a single byte.
        if (lead >= 0xC2 && lead <= 0xDF) {
            trailing = 1, cp = lead & 0x1F, smallest = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            trailing = 2, cp = lead & 0x0F, smallest = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            trailing = 3, cp = lead & 0x07, smallest = 0x10000;
        } else {
            return Replacement;
        }
        // m_pos moves past the trailing bytes only once the whole sequence is valid. A broken one
        // costs just its lead byte: E4 41 gives U+FFFD and then A.
        const unsigned char *pos = m_pos;
        for (int i = 0; i < trailing; ++i, ++pos) {
            if (pos == m_end || (*pos & 0xC0) != 0x80)
                return Replacement;
            cp = (cp << 6) | (*pos & 0x3F);
        }
        // Refuses overlong forms, values beyond Unicode and encoded surrogates. E0 80 80 decodes
        // to 0, below 0x800, and so ends as three U+FFFD, one per byte.
        if (cp < smallest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return Replacement;
        m_pos = pos;
        return cp;
    }

private:
    const unsigned char *m_pos;
    const unsigned char *m_end;
};

// The first differing weight decides. Zero means equal in order, not identical: texts that differ
// only in ASCII case or width give 0.
template<typename Cursor> int compareTexts(Cursor a, Cursor b)
{
    while (!a.atEnd() && !b.atEnd()) {
        const char32_t cpA = a.next();
        const char32_t cpB = b.next();
        if (cpA == cpB)
            continue;
        const std::uint32_t weightA = weight(cpA);
        const std::uint32_t weightB = weight(cpB);
        if (weightA != weightB)
            return weightA < weightB ? -1 : 1;
    }
    // With no difference so far, the text that ended first sorts first: "ab" against "abc" gives 0
    // - 1 = -1.
    return int(!a.atEnd()) - int(!b.atEnd());
}

// Every weight fits three bytes, so fixed-width big-endian weights compare like the texts.
static_assert((UnreadHan + 1) << GroupShift <= 1u << 24);

// The high byte goes first, so that byte order is number order: 0x400061 is written as 40 00 61.
void writeWeight(char *out, std::uint32_t w)
{
    out[0] = char(w >> 16);
    out[1] = char(w >> 8);
    out[2] = char(w);
}

// A UTF-8 text has at most as many characters as bytes, a UTF-16 text as many as code units.
template<typename Cursor> QByteArray keyOf(Cursor cursor, qsizetype maxCharacters)
{
    QByteArray key(maxCharacters * 3, Qt::Uninitialized);
    char *out = key.data();
    while (!cursor.atEnd()) {
        writeWeight(out, weight(cursor.next()));
        out += 3;
    }
    // The buffer was sized for the worst case and is uninitialized past the last weight. A
    // surrogate pair counts as two units but writes one weight, leaving three bytes to cut.
    key.truncate(out - key.constData());
    return key;
}

// The longest listed word that the text starts with.
const PinyinTable::SpellingException *spellingExceptionAt(std::u16string_view text)
{
    // The binary search needs the exceptions sorted by their first UTF-16 unit. Both the text and
    // the listed words must be non-empty, as front() is read unchecked.
    const auto byFirstUnit
        = [](const PinyinTable::SpellingException &entry, char16_t unit) { return entry.word.front() < unit; };
    const PinyinTable::SpellingException *found = nullptr;
    for (auto it = std::lower_bound(std::begin(PinyinTable::spellingExceptions),
             std::end(PinyinTable::spellingExceptions), text.front(), byFirstUnit);
         it != std::end(PinyinTable::spellingExceptions) && it->word.front() == text.front(); ++it) {
        if (text.starts_with(it->word) && (!found || it->word.size() > found->word.size()))
            found = it;
    }
    return found;
}

// Takes a rank other than 0. With starts 1, 40, 90 and rank 57, upper_bound() stops at index 2,
// and 2 - 1 = 1 gives b. The index counts letters from a, so a letter that begins no reading needs
// its entry too.
char16_t initialOf(std::uint16_t rank)
{
    // Ranks follow the readings alphabetically, so the letter is the last one starting at or before it.
    const std::uint16_t *starts = std::begin(PinyinTable::initialStarts);
    return char16_t(u'a' + (std::upper_bound(starts, std::end(PinyinTable::initialStarts), rank) - starts - 1));
}
}

QByteArray Pinyin::sortKey(QStringView text)
{
    return keyOf(Utf16Cursor(text), text.size());
}

QByteArray Pinyin::sortKeyUtf8(QByteArrayView text)
{
    return keyOf(Utf8Cursor(text), text.size());
}

// Built on the first call by weighing each code point up to 0x10FFFF, then kept for the life of
// the program.
const QList<Pinyin::WeightBlock> &Pinyin::weightBlocks()
{
    static const QList<WeightBlock> blocks = [] {
        QList<WeightBlock> list;
        constexpr int blockSize = 256;
        for (int block = 0; block <= 0x10FFFF / blockSize; ++block) {
            QByteArray weights(blockSize * 3, Qt::Uninitialized);
            bool plain = true;
            for (int offset = 0; offset < blockSize; ++offset) {
                const char32_t cp = char32_t(block * blockSize + offset);
                const std::uint32_t w = weight(cp);
                // A block stays plain only while its weights equal the code points themselves.
                // Block 0 is listed because the digit 0 weighs 0x200030, not 0x30.
                plain = plain && w == cp;
                writeWeight(weights.data() + offset * 3, w);
            }
            if (!plain)
                list.append({ block, weights });
        }
        return list;
    }();
    return blocks;
}

int Pinyin::compare(QStringView a, QStringView b)
{
    return compareTexts(Utf16Cursor(a), Utf16Cursor(b));
}

int Pinyin::compareUtf8(QByteArrayView a, QByteArrayView b)
{
    return compareTexts(Utf8Cursor(a), Utf8Cursor(b));
}

QString GetSpellCode(QStringView text)
{
    QString code;
    code.reserve(text.size());
    Utf16Cursor cursor(text);
    while (!cursor.atEnd()) {
        // Listed words are tried at every position before the single character, since reading the
        // first character alone would already spell the word wrongly. They are matched against the
        // text as it stands, before width folding.
        if (const PinyinTable::SpellingException *word = spellingExceptionAt(cursor.rest())) {
            code.append(QLatin1StringView(word->initials.data(), qsizetype(word->initials.size())));
            cursor.skip(word->word.size());
            continue;
        }
        // "张3Ａ-" gives z from the reading, 3 as it is, a after folding and lowering, and nothing
        // for the dash: "z3a".
        const char32_t cp = foldWidth(cursor.next());
        if (const std::uint16_t rank = readingRank(cp))
            code.append(QChar(initialOf(rank)));
        else if ((cp >= 'a' && cp <= 'z') || (cp >= '0' && cp <= '9'))
            code.append(QChar(char16_t(cp)));
        else if (cp >= 'A' && cp <= 'Z')
            code.append(QChar(char16_t(cp + ('a' - 'A'))));
    }
    return code;
}
