/*
 * Shows the points ledger of one customer on the paged list form. The base form drives the paging
 * and calls back for rows, counts, the where text and the page size, which are answered here from
 * one view. FieldList, filled by LoadColumns, decides which columns are queried, so it must be
 * current before a page is loaded. CustomerId has to be set before exec, because every condition
 * is built from it. A stored adjustment sends the list back to page 1.
 */
#include "customers/Aa_integralnorm_query1.h"

#include "FormParts.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/SharedForms.h"
#include "core/SharedFunctions.h"
#include "customers/Aa_integralnorm_edit1.h"
#include "kit/PanelStatusBar.h"
#include "templates/ListLook.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
const QString ledgerView = u"v_ss_integraldetail"_s;
const QString newestFirst = u"integraldetailid desc"_s;
const QString gridName = u"积分明细"_s;
}

TForm_AA_Integralnorm_Query1::TForm_AA_Integralnorm_Query1(QWidget *owner)
    : PagedListForm(owner), SpBtAdd(toolButton(u"调整积分"_s, this, u"SpBtAdd"_s))
{
    setObjectName(u"Form_AA_Integralnorm_Query1"_s);
    setWindowTitle(u"积分明细"_s);
    setWindowFlags(Qt::Dialog);
    setWindowModality(Qt::ApplicationModal);
    // A resize cannot go below the minimum, so 827 by 466 becomes 835 by 500.
    setMinimumSize(835, 500);
    resize(827, 466);
    SortDirection = 0; // the first click sorts text from A and numbers from the largest
    Edit1->hide();
    SpeedButton3->hide();
    SpBtAdd->setAccessibleName(u"调整积分"_s);
    searchBar()->insertWidget(0, SpBtAdd);
    ListView1->setTickable(false);
    ListView1->setAccessibleName(u"积分明细"_s);
    StatusBar1->findChild<QWidget *>(u"Panel4"_s)->hide();
    // The rows cannot be ticked in this list, so the three tick actions would have nothing to work
    // on.
    for (QAction *action : { tickAllAction, clearTicksAction, invertTicksAction })
        AutoResfreshPop1->removeAction(action);
    // Export goes in front of refresh, then a separator between the two; the column setup follows
    // at the end behind its own separator.
    AutoResfreshPop1->insertAction(refreshAction, exportAction);
    AutoResfreshPop1->insertSeparator(refreshAction);
    AutoResfreshPop1->addSeparator();
    N2 = named(AutoResfreshPop1->addAction(u"表格列配置"_s, this, &TForm_AA_Integralnorm_Query1::N2Click), u"N2"_s);
    paintTemplateRows(ListView1);
    // The colour is looked up by source row, not by the row on screen, so it stays with its entry
    // after sorting. A qty of -5 turns the row green; 0 and above keep the normal colour.
    ListView1->sorter()->setRowTextColour([this](int, int sourceRow) -> QVariant {
        const bool belowZero = amountOf(ListView1->rows()->value(sourceRow, u"qty"_s)).units() < 0;
        return belowZero ? QVariant(QColor(0, 128, 0)) : QVariant();
    });
    LoadColumns();
    connect(SpBtAdd, &QToolButton::clicked, this, &TForm_AA_Integralnorm_Query1::SpBtAddClick);
}

void TForm_AA_Integralnorm_Query1::LoadColumns()
{
    // Runs in the constructor and again after a change of the column setup, and replaces FieldList
    // each time.
    FieldList = loadGridColumns(ListView1, gridName, { u"qty"_s }, ColumnSlots);
}

std::optional<DataSet> TForm_AA_Integralnorm_Query1::fetchRows(
    int pagingMode, int page, const QString &where, const std::optional<PageBound> &)
{
    return queryRows({ pagingMode, ledgerView, FieldList, newestFirst, page, where });
}

std::optional<PageCounts> TForm_AA_Integralnorm_Query1::fetchCounts(int page, const QString &where)
{
    // Counts use the fixed mode 2 and all columns, whatever mode the rows were fetched with, but
    // the same view and where text, so that both describe the same entries.
    return queryCounts({ 2, ledgerView, u"*"_s, newestFirst, page, where });
}

QString TForm_AA_Integralnorm_Query1::searchCondition(const QString &) const
{
    // The search text is ignored, as the search box is hidden; a search gives the same rows as the
    // plain list.
    return shownCondition();
}

QString TForm_AA_Integralnorm_Query1::shownCondition() const
{
    // For CustomerId 57 this is customerid=57. It is built anew on each call, so it follows the
    // field.
    return u"customerid="_s + QString::number(CustomerId);
}

int TForm_AA_Integralnorm_Query1::pageSizeOfList() const
{
    return Session().PageSize;
}

void TForm_AA_Integralnorm_Query1::ListView1ColumnClick(int column)
{
    SortColumn = column;
    sortTemplateColumn(ListView1, column, SortDirection);
}

void TForm_AA_Integralnorm_Query1::exportList()
{
    if (requireRight(this, u"0101306"_s))
        ExportListView(ListView1);
}

void TForm_AA_Integralnorm_Query1::N2Click()
{
    // A cancelled setup changes nothing. Otherwise the columns come first, because LoadPage
    // queries with the new FieldList.
    if (!ConfigGridColumns(gridName))
        return;
    LoadColumns();
    LoadPage();
}

void TForm_AA_Integralnorm_Query1::SpBtAddClick()
{
    TForm_AA_Integralnorm_Edit1 dialog(this);
    dialog.CustomerId = CustomerId;
    dialog.exec();
    // Tests the dialog's own mark instead of the result of exec; without a stored adjustment the
    // current page stays.
    if (dialog.Accepted != 1)
        return;
    // The ledger is sorted by integraldetailid downwards, so the latest entry is found on page 1.
    // Page, mode and where text must be set before LoadPage uses them.
    CurrentPage = 1;
    PagingMode = 1;
    WhereText = shownCondition();
    rowsChanged();
    LoadPage();
}
