/*
 * Lists commission lines by business date and staff member, and lets the operator add, change and
 * delete the ones entered by hand. The condition methods lead to searchCategoryPart(), which joins
 * the period of the date boxes with the chosen tree node; fetchRows() runs the result through the
 * base form and adds the totals row. The edit commands start from selectedManualLine(), whose 0
 * means that there is nothing to act on.
 */
#include "commission/Oa_dispatchdetail.h"

#include "FormParts.h"
#include "MessageBoxes.h"
#include "commission/Aa_dispatchdetail_edit1.h"
#include "commission/CommissionLines.h"
#include "core/BatchRows.h"
#include "core/ClientRequests.h"
#include "core/SharedForms.h"
#include "core/SharedFunctions.h"
#include "kit/DataSetModel.h"
#include "kit/TreeView.h"
#include "shell/FormRegistry.h"
#include "templates/PagedCategoryList.h"

#include <QAction>
#include <QCloseEvent>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// The referbilltype of a line entered by hand; it is compared with the stored value and also
// handed to the editor, so both sides must agree.
constexpr int manualLine = 20;
} // namespace

TForm_OA_Dispatchdetail::TForm_OA_Dispatchdetail(QWidget *owner)
    : CommissionPeriodList(commissionLinesDeclaration(), FirstPeriod::Today, owner)
{
    // Adds a command to the form under its object name and connects it to the member function that
    // carries it out.
    const auto item = [this](const char *name, const QString &caption, void (TForm_OA_Dispatchdetail::*run)()) {
        QAction *action = addOwnAction(name, caption);
        connect(action, &QAction::triggered, this, run);
        return action;
    };
    N2 = item("N2", u"新增"_s, &TForm_OA_Dispatchdetail::N2Click);
    N3 = item("N3", u"修改"_s, &TForm_OA_Dispatchdetail::N3Click);
    N4 = item("N4", u"删除"_s, &TForm_OA_Dispatchdetail::N4Click);
    N9 = item("N9", u"业务明细"_s, &TForm_OA_Dispatchdetail::N9Click);
    connect(ListView1, &QAbstractItemView::doubleClicked, this, &TForm_OA_Dispatchdetail::N9Click);
    loadStaffTree();
    colourLineKinds(ListView1);
}

// Each member of staff in use as "name[code]", by name.
void TForm_OA_Dispatchdetail::loadStaffTree()
{
    DataSet nodes({ { u"staffid"_s, DataSet::FieldType::Int }, { u"name"_s, DataSet::FieldType::Text } });
    const std::optional<DataSet> staff
        = QueryTable(0, u"aa_staff"_s, u"name,staffid,tablecode"_s, u"name asc"_s, 1, u"useflag=0"_s);
    // The test of staff in the loop condition covers a failed query: the tree is then set with no
    // nodes.
    for (int row = 0; staff && row < staff->rowCount(); ++row)
        nodes.appendRow({ staff->value(row, u"staffid"_s),
            staff->value(row, u"name"_s).toString() + u'[' + staff->value(row, u"tablecode"_s).toString() + u']' });
    TreeView1->setRows(nodes);
}

QString TForm_OA_Dispatchdetail::shownCondition() const
{
    // Today is taken from the clock, not from the boxes; it equals the period that
    // FirstPeriod::Today gives them on the first show.
    return businessDays(QDate::currentDate(), QDate::currentDate());
}

QString TForm_OA_Dispatchdetail::searchCategoryPart(const std::optional<CategoryNode> &node) const
{
    // With the node of staff member 12 chosen, the period is followed by " and a.staffid=12";
    // without a node, or on the node for all, the period stands alone.
    QString where = businessDays(DateTimePicker1->date(), DateTimePicker2->date());
    if (node && !node->all)
        where += u" and a.staffid="_s + QString::number(node->id);
    return where;
}

QString TForm_OA_Dispatchdetail::nodeCondition(const CategoryNode &node) const
{
    return searchCategoryPart(node);
}

QString TForm_OA_Dispatchdetail::searchCondition(const QString &) const
{
    // The search text is ignored, as the search box is hidden; a search combines the dates with
    // the node selected at that moment.
    return searchCategoryPart(selectedNode());
}

std::optional<DataSet> TForm_OA_Dispatchdetail::fetchRows(
    int pagingMode, int page, const QString &where, const std::optional<PageBound> &bound)
{
    // The bound is dropped here, in step with pageKeyField() returning an empty name: pages of
    // this list are not fetched from a key onwards.
    std::optional<DataSet> rows = PagedCategoryForm::fetchRows(pagingMode, page, where, std::nullopt);
    Q_UNUSED(bound)
    if (rows)
        appendTotalsRow(*rows, ColumnSlots);
    return rows;
}

int TForm_OA_Dispatchdetail::selectedLine() const
{
    return selectedLineRow(ListView1);
}

int TForm_OA_Dispatchdetail::selectedManualLine() const
{
    const int row = selectedLine();
    // A missing referbilltype converts to 0 and so does not pass for a manual line.
    if (row < 0 || ListView1->rows()->value(row, u"referbilltype"_s).toInt() != manualLine)
        return 0;
    return ListView1->rows()->value(row, u"dispatchdetailid"_s).toInt();
}

// A lineId of 0 opens the editor for a new line, another value for the line with that key. The
// page is loaded again only after a save, so leaving the editor costs no query.
bool TForm_OA_Dispatchdetail::editLine(int lineId)
{
    TForm_AA_Dispatchdetail_Edit1 editor(this);
    editor.ReferBillType = manualLine;
    editor.ReferBillId = lineId;
    editor.exec();
    if (editor.Saved != 0)
        LoadPage();
    return editor.Saved != 0;
}

void TForm_OA_Dispatchdetail::N2Click()
{
    if (requireRight(this, u"2101503"_s))
        editLine(0);
}

void TForm_OA_Dispatchdetail::N3Click()
{
    // The line is checked before the right, so that a row which can't be changed is passed over
    // without a message about rights. The test for 0 also keeps editLine() from starting a new
    // line.
    const int line = selectedManualLine();
    if (line != 0 && requireRight(this, u"2101504"_s))
        editLine(line);
}

void TForm_OA_Dispatchdetail::N4Click()
{
    const int line = selectedManualLine();
    // The conditions run in this order so that the question appears only for a manual line and an
    // operator with the right.
    if (line == 0 || !requireRight(this, u"2101505"_s) || !MessageBoxes::question(this, u"是否确定删除数据？"_s))
        return;
    // The row index is read before the delete and used after it. The row leaves the list only when
    // deleteRowsShown() reports success, which spares a reload of the page.
    const int row = ListView1->currentSourceRow();
    if (deleteRowsShown(this, declaration().table, u"dispatchdetailid="_s + QString::number(line))) {
        ListView1->rows()->removeDataRow(row);
        rowsChanged();
    }
}

void TForm_OA_Dispatchdetail::N9Click()
{
    showLineBusiness(this, ListView1);
}

void TForm_OA_Dispatchdetail::exportList()
{
    if (requireRight(this, u"2101509"_s))
        ExportListView(ListView1);
}
