/*
 * Builds the list form's buttons and menu entries and carries out their commands on the chosen
 * rows. Commands pass their checks first, then a request goes to the server, and when it succeeds
 * the row in the model is changed to match. The per-record workers deleteRow and updateRow return
 * an empty text for success or a failure line; runOverChosenRows gathers these and
 * showBatchFailures shows them. Two settings alter the flow: a declaration without ticks works on
 * the current row, and m_unsummed makes fetchRows close its pages with totals and pageKeyField
 * give up the key.
 */
#include "templates/PagedCategoryList.h"

#include "FormParts.h"
#include "MessageBoxes.h"
#include "MessageError.h"
#include "WireRequests.h"
#include "core/Aa_showbillinfo.h"
#include "core/Aa_tree.h"
#include "core/Aa_updateflag1.h"
#include "core/Aa_updateflag2.h"
#include "core/BatchRows.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/ServerMethodsClient.h"
#include "core/SharedForms.h"
#include "core/SharedFunctions.h"
#include "kit/PanelStatusBar.h"
#include "templates/ListLook.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

PagedCategoryList::PagedCategoryList(PagedDeclaration declaration, QWidget *owner)
    : PagedCategoryForm(std::move(declaration), owner)
{
    SpBtAdd = toolButton(u"新增"_s, this, u"SpBtAdd"_s);
    SpBtEdit = toolButton(u"修改"_s, this, u"SpBtEdit"_s);
    SpBtDelete = toolButton(u"删除"_s, this, u"SpBtDelete"_s);
    // The new buttons take the position SpBtClose had in the search bar, so the close button ends
    // up behind them.
    searchBar()->insertLayout(searchBar()->indexOf(SpBtClose), controlRow({ SpBtAdd, SpBtEdit, SpBtDelete }));
    for (QToolButton *button : { SpBtAdd, SpBtEdit, SpBtDelete })
        button->setAutoRaise(true); // as the kit's 退出
    // The parameter hides the accessor of the same name and has been moved from by now, hence the
    // `this->`. Without a move caption N10 stays null.
    if (!this->declaration().moveCaption.isEmpty()) {
        N10 = addOwnAction("N10", this->declaration().moveCaption);
        connect(N10, &QAction::triggered, this, &PagedCategoryList::N10Click);
    }
    if (!this->declaration().ticks)
        withoutTicks();
    AutoResfreshPop1->addSeparator();
    N7 = named(AutoResfreshPop1->addAction(u"表格列配置"_s, this, &PagedCategoryList::N7Click), u"N7"_s);
    // Mode 0 opens the editor for a new record, mode 1 for an existing one; the double click below
    // takes the same path as 修改.
    connect(SpBtAdd, &QToolButton::clicked, this, [this] { openEditor(0); });
    connect(SpBtEdit, &QToolButton::clicked, this, [this] { openEditor(1); });
    connect(SpBtDelete, &QToolButton::clicked, this, &PagedCategoryList::SpBtDeleteClick);
    connect(ListView1, &QAbstractItemView::doubleClicked, this, [this] { openEditor(1); });
}

// Works through the layout slots rather than the fields, so a field without a slot keeps the
// invalid QVariant it starts with. For three rows with amounts 10, 20 and 5, a right-aligned
// amount column ends with 35, or with the text "0" when it is in `unsummed`, and a left-aligned
// name column with "-".
void appendTotalsRow(DataSet &rows, const ColumnLayout &slots, const QStringList &unsummed)
{
    if (rows.isEmpty())
        return;
    QVariantList totals(rows.fields().size());
    for (const ColumnLayoutRow &slot : slots) {
        const int field = rows.fieldIndex(slot.colname);
        // A layout may name a column these rows do not carry; it is passed over.
        if (field < 0)
            continue;
        if (!slot.rightAligned()) {
            totals[field] = u"-"_s;
        } else if (unsummed.contains(slot.colname)) {
            totals[field] = u"0"_s;
        } else {
            Money sum;
            for (int row = 0; row < rows.rowCount(); ++row)
                sum += amountOf(rows.value(row, field));
            totals[field] = QVariant::fromValue(sum);
        }
    }
    // Appended after the loops, so the totals row never enters its own sums.
    rows.appendRow(std::move(totals));
}

// Only stores the setting, which the next fetchRows applies, so call it before the first page is
// read. An empty list still turns the totals on, because the optional then holds a value.
void PagedCategoryList::showTotalsRow(const QStringList &unsummed)
{
    m_unsummed = unsummed;
}

// The sums cover just the rows this call fetched, not the whole table. A failed read is passed on
// as nullopt without a totals row.
std::optional<DataSet> PagedCategoryList::fetchRows(
    int pagingMode, int page, const QString &where, const std::optional<PageBound> &bound)
{
    std::optional<DataSet> rows = PagedCategoryForm::fetchRows(pagingMode, page, where, bound);
    if (rows && m_unsummed)
        appendTotalsRow(*rows, ColumnSlots, *m_unsummed);
    return rows;
}

// Depends on the same member as fetchRows, so totals and paging by number switch on together.
QString PagedCategoryList::pageKeyField() const
{
    return m_unsummed ? QString() : PagedCategoryForm::pageKeyField();
}

void PagedCategoryList::withoutTicks()
{
    ListView1->setTickable(false);
    // The tick actions are hidden, not deleted, so their pointers remain valid.
    for (QAction *tick : { tickAllAction, clearTicksAction, invertTicksAction })
        tick->setVisible(false);
    // The panel is found by its object name, which must stay Panel4.
    StatusBar1->findChild<QWidget *>(u"Panel4"_s)->hide();
    N4 = addOwnAction("N4", u"全部删除"_s);
    connect(N4, &QAction::triggered, this, &PagedCategoryList::N4Click);
}

// The prefix match takes in the category and those below it: level code 01 gives '01%', which
// finds 01 and 0102 but not 0301.
QString PagedCategoryList::nodeCondition(const CategoryNode &node) const
{
    return node.all ? QString() : u" (levelcode like '"_s + QuoteSql(node.levelCode) + u"%')"_s;
}

// Without a category the result is a condition that holds for every row, where nodeCondition
// returns an empty text. Code 01 gives '%01%', which finds 0301 as well as 0102.
QString PagedCategoryList::searchCategoryPart(const std::optional<CategoryNode> &node) const
{
    if (!node || node->all)
        return u"1=1"_s;
    // The category's code anywhere in the level code, as the search has always matched.
    return u"(levelcode like '%"_s + QuoteSql(node->levelCode) + u"%')"_s;
}

// The server deletes first, with a condition such as "areaid=12", and the row leaves the list only
// after that succeeded. `viewRow` counts rows as displayed, while removeDataRow needs the model's
// own row, hence sourceRow().
QString PagedCategoryList::deleteRow(int viewRow)
{
    const QString failure = deleteOnServer(
        declaration().table, declaration().keyField + u'=' + QString::number(rowKey(viewRow)), rowCode(viewRow));
    if (failure.isEmpty()) {
        ListView1->rows()->removeDataRow(ListView1->sourceRow(viewRow));
        rowsChanged();
    }
    return failure;
}

void PagedCategoryList::SpBtDeleteClick()
{
    if (!declaration().ticks) {
        // This is a model row, negative when nothing is selected. The key below is read by the
        // view row instead, since rowKey() takes that numbering.
        const int row = ListView1->currentSourceRow();
        if (row < 0 || !requireRight(this, declaration().rightsCode(u"05"_s))
            || !MessageBoxes::question(this, u"是否确定删除数据？"_s))
            return;
        const QString own = declaration().keyField + u'=' + QString::number(rowKey(ListView1->currentIndex().row()));
        if (deleteRowsShown(this, declaration().table, own)) {
            ListView1->rows()->removeDataRow(row);
            rowsChanged();
        }
        return;
    }
    // The right is checked before the question, so an operator without it is not asked to confirm.
    // The right codes end in 05 for deleting, 04 for changing records and 06 for the export.
    if (!requireRight(this, declaration().rightsCode(u"05"_s)) || !hasChosenRows(*this)
        || !MessageBoxes::question(this, u"是否确定删除？"_s))
        return;
    // Rows deleted successfully have left the list by the time the failures are shown.
    const QString failures = runOverChosenRows(*this, true, [this](int row) { return deleteRow(row); });
    selectFirst();
    showBatchFailures(this, failures);
}

// Every record of the table, whatever the list shows; named as such, since the server refuses a delete without a
// condition.
void PagedCategoryList::N4Click()
{
    if (ListView1->count() == 0 || !requireRight(this, declaration().rightsCode(u"05"_s))
        || !MessageBoxes::question(this, u"是否确定删除所有数据？"_s))
        return;
    if (!deleteRowsShown(this, declaration().table, declaration().keyField + u" is not null"_s))
        return;
    // Removing from the end leaves the positions of the remaining rows unchanged; the count is
    // read again on each pass.
    while (ListView1->rows()->rowCount() > 0)
        ListView1->rows()->removeDataRow(ListView1->rows()->rowCount() - 1);
    rowsChanged();
    selectFirst();
}

// Changes one record and returns an empty text or its failure line. Exceptions are caught here, so
// a failed request does not break off the batch that calls this.
QString PagedCategoryList::updateRow(int viewRow, const QString &setText)
{
    const QString own = declaration().keyField + u'=' + QString::number(rowKey(viewRow));
    // Built up front because a refused reply and an exception both report it.
    const QString failure = TForm_AA_ShowBillInfo::FailureLine(rowCode(viewRow), u"修改失败！"_s);
    try {
        // Thrown inside the try block, so a missing connection ends in the same failure line as a
        // failed request.
        if (!Session().ServerProxy)
            throw MessageError(u"no server connection"_s);
        const Reply reply = Session().ServerProxy->AA_Update1(
            RowUpdateRequest { declaration().table, { setText, own, declaration().keyField + u"=0"_s, own } });
        if (!reply.succeeded())
            return failure;
    } catch (const std::exception &) {
        return failure;
    }
    writeRecordRow(rowKey(viewRow), ListView1->sourceRow(viewRow));
    return {};
}

namespace {
// Extends a SET text that must not be empty, since the stamps begin with a comma: "areaid=7"
// becomes "areaid=7,updatetime='...',updateopid=3" for staff id 3. The time is this computer's
// clock.
QString withStamps(const QString &setText)
{
    return setText + u",updatetime='"_s + QDateTime::currentDateTime().toString(u"yyyy-MM-dd hh:mm:ss"_s)
        + u"',updateopid="_s + QString::number(Session().CurrentStaffId);
}
}

void PagedCategoryList::UpdateCategory(const QString &setText)
{
    // The stamps are made once before the loop, so the records of one batch share the same time.
    const QString set = declaration().stampsUpdates ? withStamps(setText) : setText;
    const QString failures = runOverChosenRows(*this, false, [&](int row) { return updateRow(row, set); });
    // The success message appears only when no record failed. Callers make sure beforehand that
    // rows are chosen.
    if (failures.isEmpty())
        InfoBox(u"修改成功！"_s);
    showBatchFailures(this, failures);
}

void PagedCategoryList::UpdateReference(const QString &field, int id)
{
    // For salesmanid, id 7 gives "salesmanid=7" and id 0 gives "salesmanid=null".
    UpdateCategory(field + u'=' + (id <= 0 ? u"null"_s : QString::number(id)));
}

void PagedCategoryList::updateSalesmen()
{
    if (ListView1->count() == 0 || !hasChosenRows(*this) || !requireRight(this, declaration().rightsCode(u"04"_s)))
        return;
    TForm_AA_UpdateFlag2 dialog(this);
    // The kind has to be set before exec() shows the dialog.
    dialog.AttributeKind = 3;
    dialog.exec();
    if (!dialog.Confirmed)
        return;
    UpdateReference(u"salesmanid"_s, dialog.chosenValue());
}

// The dialog supplies a finished SET text, so it goes straight to UpdateCategory, unlike the
// single id of updateSalesmen.
void PagedCategoryList::updateFlags(int tableKind)
{
    if (ListView1->count() == 0 || !hasChosenRows(*this) || !requireRight(this, declaration().rightsCode(u"04"_s)))
        return;
    TForm_AA_UpdateFlag1 dialog(this);
    dialog.TableKind = tableKind;
    dialog.exec();
    if (dialog.Confirmed)
        UpdateCategory(dialog.SetText);
}

void PagedCategoryList::N10Click()
{
    if (ListView1->count() == 0 || !hasChosenRows(*this) || !requireRight(this, declaration().rightsCode(u"04"_s)))
        return;
    TForm_AA_Tree chooser(this);
    chooser.PickMode = 1;
    chooser.TableName = declaration().treeTable;
    chooser.KeyField = declaration().treeKey;
    chooser.setWindowTitle(declaration().treeCaption);
    // The category tree serves only for choosing here, so its buttons for changing categories are
    // hidden and TBUpdate is shown.
    for (QToolButton *button : { chooser.TBAddSame, chooser.TBAddChild, chooser.TBEdit, chooser.TBDelete })
        button->hide();
    chooser.NDeleteAll->setVisible(false);
    chooser.TBUpdate->show();
    chooser.exec();
    if (!chooser.Chosen)
        return;
    // treeKey serves twice: as the key of the category tree and as the column written in the
    // list's own table, so both must use the same name.
    UpdateReference(declaration().treeKey, chooser.selectedKey());
}

void PagedCategoryList::N7Click()
{
    configureColumns();
}

void PagedCategoryList::exportList()
{
    if (requireRight(this, declaration().rightsCode(u"06"_s)))
        ExportListView(ListView1);
}

void PagedCategoryList::closeEvent(QCloseEvent *event)
{
    // ComboBox1 can be null, and then there is no search mode to remember. The mode is filed under
    // the form's caption.
    if (ComboBox1)
        RememberQuery(1, declaration().caption, ComboBox1->currentIndex());
    SyncMainTab(0, declaration().caption);
    PagedCategoryForm::closeEvent(event);
}
