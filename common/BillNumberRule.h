#pragma once

#include <QDate>
#include <QString>

// One numbering rule of xt_billconfig, read the way the settings form stores it.
struct BillNumberRule
{
    QString billMark;
    QString codeType; // 年, 年月, 月年, 年月日, 月日年 or 自定义 (no date part)
    QString separator;
    QString startNo; // the first serial, whose length is the serial's width
    bool dateSeparator = false;

    // A code type or start number the settings form would not store becomes 自定义 or "0001", as the form
    // makes it, so that the numbers issued match the example the form shows.
    static BillNumberRule normalised(const QString &billMark, const QString &codeType, const QString &separator,
        const QString &startNo, bool dateSeparator);

    QString datePart(QDate date) const;
    // The period the date falls in; serials start again in every new period. Empty when the rule has no date part.
    QString period(QDate date) const;
    int firstSerial() const;
    // Mark, department mark, separator, date part, separator and the serial padded to the start number's width;
    // without a date part: mark, department mark, separator and serial. A serial never gets cut to the width.
    QString number(QDate date, int serial, const QString &departmentMark = QString()) const;
};
