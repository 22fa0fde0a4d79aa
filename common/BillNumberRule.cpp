/*
 * Builds bill numbers from a configured rule and tells which period a date belongs to for serial
 * counting. normalised first reduces the stored settings to values the other methods know;
 * datePart, period and number then branch on the code type or measure the start number. Nothing
 * here keeps a counter, so the caller supplies the serial.
 */
#include "BillNumberRule.h"

#include <QStringList>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {
const QStringList &codeTypes()
{
    static const QStringList types { QStringLiteral("年"), QStringLiteral("年月"), QStringLiteral("月年"),
        QStringLiteral("年月日"), QStringLiteral("月日年"), QStringLiteral("自定义") };
    return types;
}

const QStringList &startNumbers()
{
    static const QStringList numbers { QStringLiteral("01"), QStringLiteral("001"), QStringLiteral("0001"),
        QStringLiteral("00001"), QStringLiteral("000001"), QStringLiteral("0000001"), QStringLiteral("00000001") };
    return numbers;
}

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString fourDigits(int value)
{
    return QStringLiteral("%1").arg(value, 4, 10, QLatin1Char('0'));
}

}

BillNumberRule BillNumberRule::normalised(const QString &billMark, const QString &codeType, const QString &separator,
    const QString &startNo, bool dateSeparator)
{
    BillNumberRule rule;
    rule.billMark = billMark.trimmed();
    // An unknown code type would match no branch of datePart or period, so it becomes the type
    // without a date part.
    rule.codeType = codeTypes().contains(codeType.trimmed()) ? codeType.trimmed() : QStringLiteral("自定义");
    rule.separator = separator.trimmed();
    rule.startNo = startNumbers().contains(startNo.trimmed()) ? startNo.trimmed() : QStringLiteral("0001");
    rule.dateSeparator = dateSeparator;
    return rule;
}

QString BillNumberRule::datePart(QDate date) const
{
    const QString year = fourDigits(date.year());
    const QString month = twoDigits(date.month());
    const QString day = twoDigits(date.day());
    // Affects just the joints inside the date; number puts the separator around the date part
    // regardless.
    const QString between = dateSeparator ? separator : QString();
    if (codeType == u"年")
        return year;
    if (codeType == u"年月")
        return year + between + month;
    if (codeType == u"月年")
        return month + between + year;
    if (codeType == u"年月日")
        return year + between + month + between + day;
    if (codeType == u"月日年")
        return month + between + day + between + year;
    return {};
}

QString BillNumberRule::period(QDate date) const
{
    // Year stands first whatever order datePart prints, so 年月 and 月年 share the period 2000-03.
    if (codeType == u"年")
        return date.toString(QStringLiteral("yyyy"));
    if (codeType == u"年月" || codeType == u"月年")
        return date.toString(QStringLiteral("yyyy-MM"));
    if (codeType == u"年月日" || codeType == u"月日年")
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    return {};
}

int BillNumberRule::firstSerial() const
{
    // Leading zeros are read as decimal, so "0001" gives 1; an empty or zero start number also
    // gives 1.
    return std::max(1, startNo.toInt());
}

QString BillNumberRule::number(QDate date, int serial, const QString &departmentMark) const
{
    // With start number "0001", serial 12 becomes 0012 and 12345 stays whole.
    const QString serialText = QString::number(serial).rightJustified(startNo.size(), QLatin1Char('0'));
    const QString dateText = datePart(date);
    QString result = billMark + departmentMark + separator;
    // Skipping an empty date part avoids a doubled separator: AZ-0012, not AZ--0012.
    if (!dateText.isEmpty())
        result += dateText + separator;
    return result + serialText;
}
