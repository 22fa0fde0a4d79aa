#pragma once

#include "ReportEngine.h"

#include <array>

namespace Inkvell {

// Stands for the total number of pages in a prepared text until the pages are painted.
inline constexpr char16_t totalPagesMark = u'\uE001';

// The rows an expression sees: the current row of each data set and the rows that totals run over.
struct Scope
{
    const DataSets *data = nullptr;
    std::array<int, dataSetCount> current {};
    std::array<QList<int>, dataSetCount> totalled;
    int page = 1;
    int line = 0;
};

// The value of one expression (the text between brackets); an unknown one gives an empty value.
QVariant evaluate(QStringView expression, const Scope &scope);
// A text with every [expression] replaced by its value, formatted as the object's format says.
QString expandText(const QString &text, const QString &format, const Scope &scope);
// The data set number (0 to 4) of a name "frxDBDataset1" to "frxDBDataset5", -1 for any other.
int dataSetIndex(QStringView name);

}
