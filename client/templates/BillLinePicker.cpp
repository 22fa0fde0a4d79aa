#include "templates/BillLinePicker.h"

#include "core/ClientRequests.h"
#include "core/SharedFunctions.h"
#include "kit/DataSetModel.h"

#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

BillLinePicker::BillLinePicker(BillLineDeclaration declaration, QWidget *owner)
    : BillHistoryPicker(declaration.list, owner), m_lines(std::move(declaration))
{
    // A line picker has no advanced query and shows no bill.
    ToolButton3->hide();
}

PickedRows BillLinePicker::chosenLines() const
{
    PickedRows lines;
    if (!Confirmed)
        return lines;
    const auto take
        = [&](int viewRow) { lines << allFields(ListView1->rows()->dataSet(), ListView1->sourceRow(viewRow)); };
    if (CheckedCount() == 0) {
        if (const int current = ListView1->currentIndex().row(); current >= 0)
            take(current);
        return lines;
    }
    for (int row = 0; row < ListView1->count(); ++row) {
        if (ListView1->ticked(row))
            take(row);
    }
    return lines;
}

// Every field of the view: the opener reads more of a line than its columns show.
std::optional<DataSet> BillLinePicker::fetchRows(
    int pagingMode, int page, const QString &where, const std::optional<PageBound> &bound)
{
    const BillHistoryDeclaration &list = declaration();
    return queryRows({ pagingMode, list.view, u"*"_s, list.keyField + u" desc"_s, page, where, bound });
}

// The mode's search filter and the keyword in any of the declared fields; an empty keyword narrows nothing.
QString BillLinePicker::searchCondition(const QString &text) const
{
    const QString keyword = QuoteSql(text);
    QStringList tests;
    for (const QString &field : m_lines.keywordFields)
        tests << u"a."_s + field + u" like '%"_s + keyword + u"%'"_s;
    return mode().search + u" and ("_s + tests.join(u" or "_s) + u')';
}
