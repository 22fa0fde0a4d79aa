/*
 * Turns the paged category form into a modal picker that leaves its result in the list itself.
 * Confirming sets Chosen and closes the window; closing it another way leaves Chosen as it was.
 * The opener then reads the rows from the picker, which must still exist. chosenRows decides what
 * counts as chosen, and chosenKeys and chosenValues build on it.
 */
#include "templates/PagedPicker.h"

#include "FormParts.h"
#include "core/SharedFunctions.h"
#include "kit/PanelStatusBar.h"
#include "templates/ListLook.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

PagedPicker::PagedPicker(PagedDeclaration declaration, QWidget *owner)
    : PagedCategoryForm(std::move(declaration), owner)
{
    setWindowFlags(Qt::Dialog);
    setWindowModality(Qt::ApplicationModal);
    ToolButton7 = toolButton(u"新增"_s, this, u"ToolButton7"_s);
    ToolButton8 = toolButton(u"修改"_s, this, u"ToolButton8"_s);
    ToolButton1 = toolButton(u"确定"_s, this, u"ToolButton1"_s);
    ToolButton4 = toolButton(u"    退出    "_s, this, u"ToolButton4"_s);
    QHBoxLayout *tools = controlRow({ ToolButton7, ToolButton8, ToolButton1, ToolButton4 });
    tools->addStretch();
    // The cast is unchecked: the base form's layout must be a QVBoxLayout. Index 0 puts the tools
    // above everything else.
    static_cast<QVBoxLayout *>(layout())->insertLayout(0, tools);
    Edit1->setObjectName(u"Edit3"_s);
    SpBtClose->hide();
    // No pop-up menu, no ticked count: the ticks are the opener's to read.
    ListView1->setContextMenuPolicy(Qt::NoContextMenu);
    ListView1->setToolTip({});
    // Switching off the menu does not detach its actions from the form, so they are removed here
    // as well.
    for (QAction *action : AutoResfreshPop1->actions())
        removeAction(action);
    StatusBar1->findChild<QWidget *>(u"Panel4"_s)->hide();
    ListView1->setTickable(this->declaration().ticks);
    paintRows(false);
    connect(ToolButton7, &QToolButton::clicked, this, [this] { openEditor(0); });
    connect(ToolButton8, &QToolButton::clicked, this, [this] { openEditor(1); });
    connect(ToolButton1, &QToolButton::clicked, this, &PagedPicker::ToolButton1Click);
    connect(ToolButton4, &QToolButton::clicked, this, &QWidget::close);
    connect(ListView1, &QAbstractItemView::doubleClicked, this, &PagedPicker::ToolButton1Click);
}

int PagedPicker::exec()
{
    execModal();
    return Chosen;
}

void PagedPicker::ToolButton1Click()
{
    // With ticks, a list with rows is enough to confirm, even if none is ticked; chosenRows() may
    // then be empty although Chosen is 1. Without ticks a row must be selected.
    if (declaration().ticks ? ListView1->count() > 0 : ListView1->currentSourceRow() >= 0)
        Chosen = 1;
    close();
}

QList<int> PagedPicker::chosenRows() const
{
    QList<int> rows;
    for (int row = 0; row < ListView1->count(); ++row) {
        // Ticks on view rows 1 and 4 give {1, 4}; without ticks the result has at most one row.
        if (declaration().ticks ? ListView1->ticked(row) : ListView1->currentIndex().row() == row)
            rows.append(row);
    }
    return rows;
}

QList<int> PagedPicker::chosenKeys() const
{
    QList<int> keys;
    for (const int row : chosenRows())
        keys.append(rowKey(row));
    return keys;
}

QVariant PagedPicker::rowValue(int viewRow, const QString &field) const
{
    // Callers pass view rows, but the data is stored by model row, so the number is translated
    // first.
    return ListView1->rows()->value(ListView1->sourceRow(viewRow), field);
}

PickedRows PagedPicker::chosenValues() const
{
    PickedRows rows;
    for (const int row : chosenRows())
        rows.append(allFields(ListView1->rows()->dataSet(), ListView1->sourceRow(row)));
    return rows;
}

std::optional<PickedRows> PagedPicker::pickRows()
{
    // nullopt means the picker was not confirmed, which differs from a confirmed but empty list.
    return exec() == 1 ? std::optional(chosenValues()) : std::nullopt;
}

QString JoinChosenTexts(const PagedPicker &picker, const QString &field)
{
    return JoinChosenTexts(picker.chosenValues(), field);
}

QString PagedPicker::shownCondition() const
{
    return u"useflag=0"_s;
}

QString PagedPicker::nodeCondition(const CategoryNode &node) const
{
    // The node for all categories still needs the useflag test, so it never yields an empty
    // condition.
    return node.all ? u"useflag=0"_s : u"useflag=0 and (levelcode like '"_s + QuoteSql(node.levelCode) + u"%')"_s;
}

QString PagedPicker::searchCategoryPart(const std::optional<CategoryNode> &node) const
{
    if (!node || node->all)
        return u"useflag=0"_s;
    return u"(levelcode like '%"_s + QuoteSql(node->levelCode) + u"%' and useflag=0)"_s;
}
