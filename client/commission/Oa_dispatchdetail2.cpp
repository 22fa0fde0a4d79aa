/*
 * Shows the commission lines picked out by the opener's Where text in a modal window with two
 * buttons. The condition methods return Where unchanged, and fetchRows() adds the totals row to
 * what the base form fetches, so Where has to be complete before the window is shown.
 */
#include "commission/Oa_dispatchdetail2.h"

#include "commission/CommissionLines.h"
#include "core/SharedFunctions.h"
#include "kit/ListView.h"
#include "templates/PagedCategoryList.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
PagedDeclaration detailDeclaration()
{
    // Starting from the shared declaration keeps the view, key and grid name, and with them the
    // column layout. Clearing treeTable drops the staff tree, since the opener has already chosen
    // the member.
    PagedDeclaration declaration = commissionLinesDeclaration();
    declaration.objectName = u"Form_OA_Dispatchdetail2"_s;
    declaration.caption = u"提成奖惩明细"_s;
    declaration.treeTable.clear();
    declaration.allRows = true;
    declaration.rowPanels = true;
    return declaration;
}
} // namespace

TForm_OA_Dispatchdetail2::TForm_OA_Dispatchdetail2(QWidget *owner) : PagedCategoryForm(detailDeclaration(), owner)
{
    setWindowFlags(Qt::Dialog);
    setWindowModality(Qt::ApplicationModal);
    Label4->hide();
    Edit1->hide();
    SpeedButton3->hide();
    SpeedButton1 = addSearchButton(u"单据"_s, u"SpeedButton1"_s);
    SpeedButton2 = addSearchButton(u"导出"_s, u"SpeedButton2"_s);
    // No pop-up menu: the buttons are the list's commands.
    ListView1->setContextMenuPolicy(Qt::NoContextMenu);
    ListView1->setToolTip({});
    // Hiding the menu is not enough: an action added to a widget keeps its shortcut working there,
    // so the menu's actions are removed from the form as well.
    for (QAction *action : AutoResfreshPop1->actions())
        removeAction(action);
    ListView1->setTickable(false);
    colourLineKinds(ListView1);
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm_OA_Dispatchdetail2::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { ExportListView(ListView1); });
    connect(ListView1, &QAbstractItemView::doubleClicked, this, &TForm_OA_Dispatchdetail2::SpeedButton1Click);
}

void TForm_OA_Dispatchdetail2::SpeedButton1Click()
{
    showLineBusiness(this, ListView1);
}

std::optional<DataSet> TForm_OA_Dispatchdetail2::fetchRows(
    int pagingMode, int page, const QString &where, const std::optional<PageBound> &)
{
    // No bound is passed on; the declaration asks for all rows at once.
    std::optional<DataSet> rows = PagedCategoryForm::fetchRows(pagingMode, page, where, std::nullopt);
    // A failed query leaves the list empty, without a totals row.
    if (!rows)
        return DataSet();
    appendTotalsRow(*rows, ColumnSlots);
    return rows;
}
