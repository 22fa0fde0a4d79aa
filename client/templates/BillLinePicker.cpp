#include "templates/BillLinePicker.h"

#include "core/ClientRequests.h"
#include "core/SharedFunctions.h"
#include "kit/DataSetModel.h"

using namespace Qt::Literals::StringLiterals;

PickedRows BillLinePicker::chosenLines() const
{
    PickedRows lines;
    for (const int viewRow : chosenViewRows())
        lines << allFields(ListView1->rows()->dataSet(), ListView1->sourceRow(viewRow));
    return lines;
}

// Every field of the view: the opener reads more of a line than its columns show.
std::optional<DataSet> BillLinePicker::fetchRows(
    int pagingMode, int page, const QString &where, const std::optional<PageBound> &bound)
{
    const BillPickerDeclaration &list = declaration();
    return queryRows({ pagingMode, list.view, u"*"_s, list.keyField + u" desc"_s, page, where, bound });
}
