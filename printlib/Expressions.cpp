/*
 * Turns the bracketed expressions in a report object's text into printed text. expandText cuts the
 * text at its brackets, hands the inside of a pair to evaluate, and passes the value with the
 * object's format to formatValue. evaluate tells what an expression is by its shape and reads rows
 * through the Scope, whose data pointer must be set before a field is looked up. Values travel as
 * QVariant, decimals among them as Money, and an expression that cannot be resolved becomes an
 * empty value that prints as nothing instead of raising an error.
 */
#include "Expressions.h"

#include "AmtToCN.h"
#include "Money.h"

#include <QDateTime>

using namespace Qt::Literals::StringLiterals;

namespace Inkvell {
namespace {
// dataSet is a zero-based index, -1 for an unknown name; field stays empty when the text names a
// data set alone.
struct FieldRef
{
    int dataSet = -1;
    QString field;
};

// frxDBDataset1."field", with or without the quotes.
FieldRef fieldRef(QStringView text)
{
    const qsizetype dot = text.indexOf(u'.');
    FieldRef ref;
    // Without a dot the whole text is taken as a data set name, which is what lets
    // COUNT(frxDBDataset2) work.
    if (dot < 0) {
        ref.dataSet = dataSetIndex(text.trimmed());
        return ref;
    }
    ref.dataSet = dataSetIndex(text.left(dot).trimmed());
    QStringView field = text.mid(dot + 1).trimmed();
    if (field.size() >= 2 && field.startsWith(u'"') && field.endsWith(u'"'))
        field = field.mid(1, field.size() - 2);
    ref.field = field.toString();
    return ref;
}

// The caller must have ruled out a dataSet of -1, because it indexes the arrays directly. A
// current row outside the set, as with a set that has no rows, gives an empty value.
QVariant fieldValue(const FieldRef &ref, const Scope &scope)
{
    const DataSet &data = (*scope.data)[ref.dataSet];
    const int row = scope.current[ref.dataSet];
    if (row < 0 || row >= data.rowCount())
        return QVariant();
    return data.value(row, ref.field);
}

double toDouble(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<Money>() ? value.value<Money>().toDouble() : value.toDouble();
}

QVariant sum(const FieldRef &ref, const Scope &scope)
{
    const DataSet &data = (*scope.data)[ref.dataSet];
    const int field = data.fieldIndex(ref.field);
    if (field < 0)
        return QVariant();
    // A Decimal column is totalled in Money, so the sum does not pass through double; other
    // columns are added as doubles.
    if (data.fields()[field].type == DataSet::FieldType::Decimal) {
        Money total;
        for (const int row : scope.totalled[ref.dataSet])
            total += data.value(row, field).value<Money>();
        return QVariant::fromValue(total);
    }
    double total = 0;
    for (const int row : scope.totalled[ref.dataSet])
        total += toDouble(data.value(row, field));
    return total;
}

QVariant keyword(QStringView name, const Scope &scope)
{
    if (name.compare(u"Page#"_s, Qt::CaseInsensitive) == 0 || name.compare(u"Page"_s, Qt::CaseInsensitive) == 0)
        return scope.page;
    // The mark is neither a number nor a date, so formatNumber and formatDate hand it on
    // unchanged.
    if (name.compare(u"TotalPages#"_s, Qt::CaseInsensitive) == 0
        || name.compare(u"TotalPages"_s, Qt::CaseInsensitive) == 0)
        return QString(QChar(totalPagesMark));
    if (name.compare(u"Line#"_s, Qt::CaseInsensitive) == 0 || name.compare(u"Line"_s, Qt::CaseInsensitive) == 0)
        return scope.line;
    if (name.compare(u"Date"_s, Qt::CaseInsensitive) == 0)
        return QDate::currentDate();
    if (name.compare(u"Time"_s, Qt::CaseInsensitive) == 0)
        return QTime::currentTime().toString(u"hh:mm:ss"_s);
    return QVariant();
}

QVariant call(QStringView function, QStringView argument, const Scope &scope)
{
    // Handled before the argument is read as a field, because the argument is an expression of its
    // own: AmtToCN(SUM(frxDBDataset1."amount")) first evaluates the SUM.
    if (function.compare(u"AmtToCN"_s, Qt::CaseInsensitive) == 0)
        return AmtToCN(toDouble(evaluate(argument, scope)));
    const FieldRef ref = fieldRef(argument);
    if (ref.dataSet < 0)
        return QVariant();
    if (function.compare(u"SUM"_s, Qt::CaseInsensitive) == 0)
        return sum(ref, scope);
    if (function.compare(u"COUNT"_s, Qt::CaseInsensitive) == 0)
        return int(scope.totalled[ref.dataSet].size());
    return QVariant();
}

QString plainNumber(const QVariant &value, int decimals)
{
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>().toString(decimals);
    return QString::number(value.toDouble(), 'f', decimals);
}

QString grouped(const QString &number)
{
    const qsizetype point = number.indexOf(u'.');
    const qsizetype end = point < 0 ? number.size() : point;
    const qsizetype start = number.startsWith(u'-') ? 1 : 0;
    QString text = number;
    // Works from the right so that the positions still to come do not shift: "1234567.5" gets a
    // comma at 4, then at 1, giving "1,234,567.5". The start of 1 for a negative number keeps
    // "-123456" from becoming "-,123,456".
    for (qsizetype i = end - 3; i > start; i -= 3)
        text.insert(i, u',');
    return text;
}

// Decimals as the pattern's "0"s after the point (always shown) and "#"s (shown when not zero).
QString trimmedDecimals(QString text, int kept)
{
    const qsizetype point = text.indexOf(u'.');
    if (point < 0)
        return text;
    // With kept 0, "2.50" becomes "2.5" and "2.00" shrinks to "2.", whose bare point is then
    // dropped.
    while (text.size() - point - 1 > kept && text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

QString formatNumber(const QVariant &value, const QString &pattern)
{
    bool ok = value.metaType() == QMetaType::fromType<Money>();
    if (!ok)
        value.toDouble(&ok);
    if (!ok)
        return value.toString();
    // Of the integer part of the pattern just the comma matters. For "#,##0.0#" the decimals are
    // "0#", so 1234.5 is written with two places as "1234.50", trimmed to one required place as
    // "1234.5" and grouped to "1,234.5".
    const qsizetype point = pattern.indexOf(u'.');
    const QStringView decimals = point < 0 ? QStringView() : QStringView(pattern).mid(point + 1);
    const QString text = trimmedDecimals(plainNumber(value, int(decimals.size())), int(decimals.count(u'0')));
    return pattern.contains(u',') ? grouped(text) : text;
}

QString formatDate(const QVariant &value, const QString &pattern)
{
    // Text that Qt does not convert by itself is tried by its first 19 characters, which cuts off
    // fractions of a second, then by its first 10 as a bare date. What still fails is printed as
    // it came.
    QDateTime moment = value.toDateTime();
    if (!moment.isValid())
        moment = QDateTime::fromString(value.toString().left(19), u"yyyy-MM-dd hh:mm:ss"_s);
    if (!moment.isValid())
        moment = QDateTime(QDate::fromString(value.toString().left(10), u"yyyy-MM-dd"_s), QTime());
    return moment.isValid() ? moment.toString(pattern) : value.toString();
}

QString plainText(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>().toString();
    if (value.metaType() == QMetaType::fromType<QDate>())
        return value.toDate().toString(u"yyyy-MM-dd"_s);
    // Fifteen significant digits hide the binary tail of a double: 0.1 + 0.2 prints as 0.3.
    if (value.metaType() == QMetaType::fromType<double>())
        return QString::number(value.toDouble(), 'g', 15);
    return value.toString();
}
}

int dataSetIndex(QStringView name)
{
    static const QString prefix = u"frxDBDataset"_s;
    if (name.size() != prefix.size() + 1 || !name.startsWith(prefix, Qt::CaseInsensitive))
        return -1;
    // Exactly one character follows the prefix, so "frxDBDataset3" gives 2; a character that is
    // not a digit falls outside the range and gives -1.
    const int number = name.back().unicode() - u'0';
    return number >= 1 && number <= dataSetCount ? number - 1 : -1;
}

QVariant evaluate(QStringView expression, const Scope &scope)
{
    // The shape is tested in a fixed order: call, quoted literal, number, field, keyword. There is
    // no arithmetic, so "Page+1" reaches keyword and comes back empty.
    const QStringView text = expression.trimmed();
    const qsizetype open = text.indexOf(u'(');
    if (open > 0 && text.endsWith(u')'))
        return call(text.left(open).trimmed(), text.mid(open + 1, text.size() - open - 2), scope);
    if (text.size() >= 2 && text.startsWith(u'\'') && text.endsWith(u'\''))
        return text.mid(1, text.size() - 2).toString();
    bool isNumber = false;
    const double number = text.toDouble(&isNumber);
    if (isNumber)
        return number;
    const FieldRef ref = fieldRef(text);
    if (ref.dataSet >= 0 && !ref.field.isEmpty())
        return fieldValue(ref, scope);
    return keyword(text, scope);
}

QString formatValue(const QVariant &value, const QString &format)
{
    if (format.startsWith(u"number:"))
        return formatNumber(value, format.mid(7));
    if (format.startsWith(u"date:"))
        return formatDate(value, format.mid(5));
    return plainText(value);
}

QString expandText(const QString &text, const QString &format, const Scope &scope)
{
    QString result;
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype open = text.indexOf(u'[', from);
        const qsizetype close = open < 0 ? -1 : text.indexOf(u']', open);
        // An opening bracket without a closing one is ordinary text, and the rest is copied as it
        // stands.
        if (close < 0) {
            result += QStringView(text).mid(from);
            break;
        }
        result += QStringView(text).mid(from, open - from);
        result += formatValue(evaluate(QStringView(text).mid(open + 1, close - open - 1), scope), format);
        from = close + 1;
    }
    return result;
}

}
