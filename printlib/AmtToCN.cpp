#include "AmtToCN.h"

#include <QList>

using namespace Qt::Literals::StringLiterals;

namespace {
const char16_t digitWords[] = u"零壹贰叁肆伍陆柒捌玖";

// The word of a digit's place, counted from the right from 1 (the yuan).
QString placeWord(qsizetype place)
{
    static const QStringList words = { u"圆"_s, u"拾"_s, u"佰"_s, u"仟"_s, u"万"_s, u"拾"_s, u"佰"_s, u"仟"_s, u"亿"_s,
        u"拾"_s, u"佰"_s, u"仟"_s, u"万亿"_s, u"拾"_s, u"佰"_s, u"仟"_s, u"亿亿"_s };
    return words.value(place - 1);
}

QString digitWord(int digit)
{
    return QString(QChar(digitWords[digit]));
}

struct Digits
{
    bool negative = false;
    QList<int> integer;
    QList<int> fraction;
};

enum class State { Start, AfterMinus, LeadingZero, Integer, AfterPoint, Fraction };

// Reads the amount's plain text: an optional minus, one leading zero or an integer, an optional point with at least
// one digit after it. Anything else (an exponent, a second zero in front) is refused.
bool readDigits(const QString &text, Digits &digits)
{
    State state = State::Start;
    for (const QChar c : text) {
        const bool isDigit = c >= u'0' && c <= u'9';
        const int digit = c.unicode() - u'0';
        if (c == u'-' && state == State::Start) {
            digits.negative = true;
            state = State::AfterMinus;
        } else if (c == u'.' && (state == State::LeadingZero || state == State::Integer)) {
            state = State::AfterPoint;
        } else if (isDigit && (state == State::Start || state == State::AfterMinus)) {
            digits.integer.append(digit);
            state = digit == 0 ? State::LeadingZero : State::Integer;
        } else if (isDigit && state == State::Integer) {
            digits.integer.append(digit);
        } else if (isDigit && (state == State::AfterPoint || state == State::Fraction)) {
            digits.fraction.append(digit);
            state = State::Fraction;
        } else {
            return false;
        }
    }
    return state == State::LeadingZero || state == State::Integer || state == State::Fraction;
}

QString integerWords(const QList<int> &digits, bool whole)
{
    const qsizetype count = digits.size();
    QString words;
    bool pendingZero = false;
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype place = count - i;
        const bool groupEnd = (place - 1) % 4 == 0;
        if (digits[i] == 0 && !groupEnd) {
            pendingZero = true;
        } else if (digits[i] == 0) {
            if (count > 1)
                words += placeWord(place);
            else if (whole)
                words += u"零圆"_s;
            pendingZero = false;
        } else {
            if (pendingZero)
                words += digitWord(0);
            pendingZero = false;
            words += digitWord(digits[i]) + placeWord(place);
        }
    }
    return words;
}

QString fractionWords(int jiao, int fen, bool zeroYuan)
{
    QString words;
    if (jiao != 0)
        words += digitWord(jiao) + u"角"_s;
    else if (!zeroYuan)
        words += digitWord(0);
    if (fen != 0)
        words += digitWord(fen) + u"分"_s;
    return words;
}
}

QString AmtToCN(double dAmt)
{
    Digits digits;
    if (dAmt == 0)
        dAmt = 0; // a negative zero is no negative amount
    // General format, 15 significant digits: plain notation only while the integer part has at most 15 digits.
    if (!readDigits(QString::number(dAmt, 'g', 15), digits))
        return QString();
    const int jiao = digits.fraction.value(0);
    const int fen = digits.fraction.value(1);
    const bool whole = jiao == 0 && fen == 0;
    const bool zeroYuan = digits.integer.size() == 1 && digits.integer[0] == 0;
    QString words = digits.negative ? u"负"_s : QString();
    words += integerWords(digits.integer, whole);
    words += whole ? u"整"_s : fractionWords(jiao, fen, zeroYuan);
    return words;
}
