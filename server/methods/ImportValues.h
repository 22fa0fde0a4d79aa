#pragma once

// How the cells of an imported spreadsheet row become values. Cells arrive as the texts the sheet shows; each
// field's kind converts its cell, and what does not convert becomes the field's empty value (0 or the empty text),
// never an error: the row goes on and its procedure decides.
//
// Dates follow the server's date settings: "-" between year, month and day, in that order ("2012-8-5" and
// "12-8-5" are read, "2012/8/5" is not), ":" between the parts of a time, which may end in AM or PM. Dates are
// written "yyyy-mm-dd", times "hh:mm:ss".

#include "Money.h"

#include <QString>
#include <QStringView>

namespace ImportValues {

enum class Kind {
    Text, // the cell as it is
    Flag, // an integer; any non-zero one sets the flag
    Integer,
    Number, // a decimal number, kept exactly to four decimals
    LooseDate, // a date, a time or both, written as what it held
    Day, // a date alone, written "yyyy-mm-dd"
    DayOfTime, // a date with or without a time, written as its day
    TimeStamp, // a date with or without a time, written "yyyy-mm-dd hh:mm:ss"
};

// An integer text: an optional sign and decimal digits within 32 bits, blanks before it allowed; otherwise 0.
int integer(QStringView cell);
// A decimal number ("1000.50", "-3", ".5", "1e3"), blanks around it allowed; otherwise, and beyond what an amount
// holds, 0.
Money number(QStringView cell);
// The text a date kind makes of a cell; empty when the cell is empty or does not read as that kind.
QString dateText(Kind kind, QStringView cell);

// A text cell without control characters (NUL, escapes and the like), which no field of a record holds; a text of
// several lines (`lines`) keeps its line breaks and tabs.
QString withoutControls(const QString &cell, bool lines);

// The first n characters (UTF-16 code units) of a text: all of it when it is no longer, none for n <= 0.
QString LeftText(const QString &text, int n);

} // namespace ImportValues
