/*
 * Reads a data set's wire text straight into a DataSet in one pass, without building a JSON
 * document first. dataSetFromText() walks the fields and then the rows with a SetTextReader, a
 * cursor over the bytes, and readValue() picks the reading by the field's type. Only the compact
 * layout of DataSet::toJsonText() is understood: no spaces, fields before rows. An empty result
 * therefore means that the text was not read here, which need not mean that it is invalid JSON.
 */
#include "DataSetText.h"

#include <QUtf8StringView>

#include <charconv>
#include <limits>

namespace {
// The text of UTF-8 bytes, a byte order mark at their start kept as the character it is (the decoder drops one).
QString utf8Text(QByteArrayView bytes)
{
    static constexpr QByteArrayView mark("\xEF\xBB\xBF");
    QString text;
    // QString::fromUtf8() drops one leading mark, so all marks at the start are taken off and
    // added by hand; with two of them both survive.
    while (bytes.startsWith(mark)) {
        text += QChar(0xFEFF);
        bytes = bytes.sliced(mark.size());
    }
    return text.isEmpty() ? QString::fromUtf8(bytes) : text + QString::fromUtf8(bytes);
}

// The cursor runs from m_at to m_end over bytes it does not own, so they must outlive the reader.
// take() moves it only on a match, and number() returns to its start on failure; string() and
// decimal() can stop halfway, after which the caller has to give up.
class SetTextReader
{
public:
    explicit SetTextReader(QByteArrayView text) : m_at(text.data()), m_end(text.data() + text.size()) { }

    bool take(char c)
    {
        if (m_at == m_end || *m_at != c)
            return false;
        ++m_at;
        return true;
    }
    bool take(const char *literal)
    {
        const qsizetype size = qsizetype(std::char_traits<char>::length(literal));
        // Checking the remaining length first keeps the comparison within the bytes.
        if (m_end - m_at < size || std::char_traits<char>::compare(m_at, literal, size_t(size)) != 0)
            return false;
        m_at += size;
        return true;
    }
    bool atEnd() const { return m_at == m_end; }

    // A JSON string at the cursor as text; nothing for one that is not valid JSON (or not valid UTF-8).
    std::optional<QString> string()
    {
        if (!take('"'))
            return std::nullopt;
        QString text;
        const char *chunk = m_at;
        bool plain = true; // no escape so far: the text is one run of bytes
        bool ascii = true;
        // Text is gathered in runs between escapes: for "ab\ncd" the run ab is added, then the
        // line break from escape(), then cd. Quote and backslash can be looked for byte by byte,
        // since the bytes of a multi-byte UTF-8 character are all 0x80 or above.
        for (;;) {
            if (m_at == m_end)
                return std::nullopt;
            const auto byte = static_cast<unsigned char>(*m_at);
            if (byte == '"' || byte == '\\') {
                const QByteArrayView run(chunk, m_at - chunk);
                // Checked before converting, because fromUtf8() would replace bad bytes instead of
                // reporting them.
                if (!ascii && !QUtf8StringView(run).isValidUtf8())
                    return std::nullopt;
                if (plain && byte == '"') {
                    ++m_at;
                    return ascii ? QString::fromLatin1(run) : utf8Text(run);
                }
                text += ascii ? QString::fromLatin1(run) : utf8Text(run);
                plain = false;
                ascii = true;
                ++m_at;
                if (byte == '"')
                    return text;
                if (!escape(text))
                    return std::nullopt;
                chunk = m_at;
                continue;
            }
            // JSON allows these control characters in a string only as escapes.
            if (byte < 0x20)
                return std::nullopt;
            if (byte >= 0x80)
                ascii = false;
            ++m_at;
        }
    }

    // The bytes of a JSON number at the cursor; empty for none.
    QByteArrayView number()
    {
        const char *start = m_at;
        take('-');
        const char *digits = m_at;
        while (m_at != m_end && *m_at >= '0' && *m_at <= '9')
            ++m_at;
        // JSON wants at least one digit and no leading zero: 0 and 0.5 pass, 07 and a lone minus
        // do not.
        if (m_at == digits || (*digits == '0' && m_at - digits > 1))
            return rewind(start);
        if (take('.') && !someDigits())
            return rewind(start);
        if (m_at != m_end && (*m_at == 'e' || *m_at == 'E')) {
            ++m_at;
            if (!take('+'))
                take('-');
            if (!someDigits())
                return rewind(start);
        }
        return QByteArrayView(start, m_at - start);
    }

    // A decimal's wire text, a JSON string of an optional minus, digits and exactly `scale` decimals, as an amount;
    // nothing for any other string (and for more digits than certainly fit, which the document reader judges).
    std::optional<Money> decimal(int scale)
    {
        if (!take('"'))
            return std::nullopt;
        const bool negative = take('-');
        std::int64_t whole = 0;
        int wholeDigits = 0;
        while (m_at != m_end && *m_at >= '0' && *m_at <= '9') {
            whole = whole * 10 + (*m_at++ - '0');
            // With four decimals, 14 whole digits stay below 10^18 units, within 64 bits, so
            // neither the sums here nor the product below can overflow.
            if (++wholeDigits > 14)
                return std::nullopt;
        }
        if (wholeDigits == 0)
            return std::nullopt;
        std::int64_t fraction = 0;
        if (scale > 0) {
            if (!take('.'))
                return std::nullopt;
            for (int i = 0; i < scale; ++i) {
                if (m_at == m_end || *m_at < '0' || *m_at > '9')
                    return std::nullopt;
                fraction = fraction * 10 + (*m_at++ - '0');
            }
        }
        // Brings the fraction to Money's full number of decimals: -12.50 at scale 2 gives 12 and
        // 50, then 5000, and with four decimals -125000 units.
        for (int i = scale; i < Money::decimals; ++i)
            fraction *= 10;
        // A further digit stands where the quote is due, so too many decimals are refused here.
        if (!take('"'))
            return std::nullopt;
        const std::int64_t units = whole * Money::scale + fraction;
        return Money::fromUnits(negative ? -units : units);
    }

private:
    QByteArrayView rewind(const char *to)
    {
        m_at = to;
        return {};
    }
    bool someDigits()
    {
        const char *from = m_at;
        while (m_at != m_end && *m_at >= '0' && *m_at <= '9')
            ++m_at;
        return m_at != from;
    }
    int hexUnit()
    {
        if (m_end - m_at < 4)
            return -1;
        int unit = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = *m_at++;
            const int digit = c >= '0' && c <= '9' ? c - '0'
                : c >= 'a' && c <= 'f'             ? c - 'a' + 10
                : c >= 'A' && c <= 'F'             ? c - 'A' + 10
                                                   : -1;
            if (digit < 0)
                return -1;
            // Each digit shifts the earlier ones by four bits: 00e9 gives 14 * 16 + 9 = 233.
            unit = unit * 16 + digit;
        }
        return unit;
    }
    bool escape(QString &text)
    {
        if (m_at == m_end)
            return false;
        switch (*m_at++) {
        case '"':
            text += u'"';
            return true;
        case '\\':
            text += u'\\';
            return true;
        case '/':
            text += u'/';
            return true;
        case 'b':
            text += u'\b';
            return true;
        case 'f':
            text += u'\f';
            return true;
        case 'n':
            text += u'\n';
            return true;
        case 'r':
            text += u'\r';
            return true;
        case 't':
            text += u'\t';
            return true;
        case 'u': {
            const int unit = hexUnit();
            if (unit < 0)
                return false;
            // One escape is one UTF-16 unit; a character beyond 0xFFFF comes as two escapes, whose
            // units end up side by side in the string.
            text += QChar(char16_t(unit));
            return true;
        }
        default:
            return false;
        }
    }

    const char *m_at;
    const char *m_end;
};

// One value of `field` at the cursor, as DataSet::fromJson reads it; false where that reader would refuse it or the
// value is one to leave to it.
bool readValue(SetTextReader &reader, const DataSet::Field &field, QVariant &value)
{
    // Tried before the type is looked at, as null is allowed in a field of whatever type.
    if (reader.take("null")) {
        value = QVariant();
        return true;
    }
    switch (field.type) {
    case DataSet::FieldType::Int:
    case DataSet::FieldType::Float: {
        const QByteArrayView text = reader.number();
        double number = 0;
        if (text.isEmpty()
            || std::from_chars(text.data(), text.data() + text.size(), number).ptr != text.data() + text.size())
            return false;
        if (field.type == DataSet::FieldType::Float) {
            value = QVariant(number);
            return true;
        }
        // Converting a double outside the range of qint64 is undefined, so the limit lies a little
        // under 2^63, about 9.22e18.
        if (!(number > -9.2e18 && number < 9.2e18))
            return false;
        // A fraction is cut off, as in DataSet::fromJson(): 2.7 becomes 2.
        value = QVariant(qint64(number));
        return true;
    }
    case DataSet::FieldType::Decimal: {
        const std::optional<Money> amount = reader.decimal(field.scale);
        if (!amount)
            return false;
        value = QVariant::fromValue(*amount);
        return true;
    }
    case DataSet::FieldType::Text:
    case DataSet::FieldType::DateTime: {
        std::optional<QString> text = reader.string();
        if (!text)
            return false;
        value = QVariant(std::move(*text));
        return true;
    }
    case DataSet::FieldType::Blob: {
        const std::optional<QString> text = reader.string();
        if (!text)
            return false;
        value = QVariant(QByteArray::fromBase64(text->toLatin1()));
        return true;
    }
    }
    return false;
}
}

std::optional<DataSet> dataSetFromText(QByteArrayView text)
{
    SetTextReader reader(text);
    if (!reader.take("{\"fields\":["))
        return std::nullopt;
    DataSet result;
    if (!reader.take(']')) {
        do {
            // Its name, type and (a decimal's) scale, in the order the server writes them or in any other.
            std::optional<QString> name;
            std::optional<QString> type;
            std::optional<QByteArrayView> scaleText;
            if (!reader.take('{'))
                return std::nullopt;
            // Each key is accepted once: when its value is already there, the test fails and a
            // repeated key ends in the refusal, like an unknown one.
            do {
                if (!name && reader.take("\"name\":")) {
                    if (!(name = reader.string()))
                        return std::nullopt;
                } else if (!type && reader.take("\"type\":")) {
                    if (!(type = reader.string()))
                        return std::nullopt;
                } else if (!scaleText && reader.take("\"scale\":")) {
                    scaleText = reader.number();
                } else {
                    return std::nullopt;
                }
            } while (reader.take(','));
            DataSet::FieldType kind;
            if (!reader.take('}') || !name || !type || !DataSet::typeFromName(*type, &kind))
                return std::nullopt;
            int scale = Money::decimals;
            if (kind == DataSet::FieldType::Decimal) {
                // The scale has to be a single digit from 0 to Money::decimals, so 2.0 is not
                // taken here. A scale given for another type is read and dropped.
                if (!scaleText || scaleText->size() != 1 || scaleText->at(0) < '0'
                    || scaleText->at(0) > '0' + Money::decimals)
                    return std::nullopt;
                scale = scaleText->at(0) - '0';
            }
            result.addField(*name, kind, scale);
        } while (reader.take(','));
        if (!reader.take(']'))
            return std::nullopt;
    }
    if (!reader.take(",\"rows\":["))
        return std::nullopt;
    const QList<DataSet::Field> fields = result.fields();
    const qsizetype width = fields.size();
    if (!reader.take(']')) {
        do {
            if (!reader.take('['))
                return std::nullopt;
            QVariantList values(width);
            // Exactly one value per field: a shorter row fails at the comma and a longer one at
            // the closing bracket.
            for (qsizetype i = 0; i < width; ++i) {
                if ((i > 0 && !reader.take(',')) || !readValue(reader, fields.at(i), values[i]))
                    return std::nullopt;
            }
            if (!reader.take(']'))
                return std::nullopt;
            result.appendRow(std::move(values));
        } while (reader.take(','));
        if (!reader.take(']'))
            return std::nullopt;
    }
    // Nothing may follow the object, not even a line break.
    if (!reader.take('}') || !reader.atEnd())
        return std::nullopt;
    return result;
}
