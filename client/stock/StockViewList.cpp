/*
 * Turns the paged category list into a read-only view of goods and stock. The declaration's field
 * names become search conditions before the base class is built, and the condition overrides then
 * add the zero-stock test according to the session's setting. Page and count requests go on to the
 * base class under a wait window. Pictures and export each ask for their own right first.
 */
#include "stock/StockViewList.h"

#include "EnterKeyFocus.h"
#include "core/Aa_picconfig.h"
#include "core/ClientSession.h"
#include "core/SharedFunctions.h"
#include "core/Xt_myhint.h"
#include "kit/ListView.h"
#include "stock/St_usestockdetail1.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
QList<SearchMode> stockSearchModes(const StockSearchFields &a)
{
    // Each piece starts with a space, which either() relies on: mid(1) cuts it off behind the
    // opening bracket. For name and namecode the result is " (a.name like '%%1%' or a.namecode
    // like '%%1%')".
    const auto like = [](const QString &field) { return u" a."_s + field + u" like '%%1%'"_s; };
    const auto either = [&](const QString &one, const QString &other) {
        return u" ("_s + like(one).mid(1) + u" or"_s + like(other) + u')';
    };
    // Conditions that contain "or" are kept in brackets, because withoutZeroStock may append an
    // "and" to them. As "and" binds tighter, an open "x or y and z" would apply the stock test to
    // y alone.
    return { { u"按编号查询"_s, like(a.code) }, { u"按原厂编号查询"_s, like(a.providerCode) },
        { u"按名称查询"_s, either(a.name, a.nameCode) }, { u"按产地查询"_s, like(a.area) },
        { u"按规格查询"_s, like(a.model) }, { u"按单位查询"_s, either(a.unit, a.unitCode) },
        { u"按品牌查询"_s, either(a.brand, a.brandCode) }, { u"按条码查询"_s, like(u"barcode"_s) + u' ' },
        { u"按备注查询"_s, like(u"remark"_s) + u' ' },
        // A model's spell code is the model itself: models are written in letters and digits.
        { u"按名称规格查询"_s, u" a."_s + a.nameCode + u"+a."_s + a.model + u" like '%%1%' "_s },
        // The fuzzy search passes the manufacturer's code and the unit code by.
        { u"模糊查询"_s,
            u" ("_s + like(a.code).mid(1) + u" or "_s + either(a.name, a.nameCode) + u" or"_s + like(a.area) + u" or"_s
                + like(a.model) + u"  or"_s + like(a.unit) + u" or"_s + like(a.brandCode) + u" or"_s + like(a.brand)
                + u" or"_s + like(u"barcode"_s) + u" or"_s + like(u"remark"_s) + u')' },
        { u"显示全部"_s, {} } };
}

PagedDeclaration withSearches(const StockViewDeclaration &declaration)
{
    // Works on a copy, as the declaration is const. This runs while the base class is being
    // initialised, so it must not depend on members of StockViewList.
    PagedDeclaration list = declaration.list;
    list.searchModes = stockSearchModes(declaration.searched);
    list.ticks = false;
    return list;
}
} // namespace

StockViewList::StockViewList(const StockViewDeclaration &declaration, QWidget *owner)
    : PagedCategoryList(withSearches(declaration), owner),
      m_zeroCondition(declaration.zeroCondition),
      m_pictureRight(declaration.pictureRight),
      m_exportRight(declaration.exportRight)
{
    for (QToolButton *button : { SpBtAdd, SpBtEdit, SpBtDelete })
        button->hide();
    PagedCategoryList::N4->setVisible(false);
    // Removes the double-click handling the base class set up. A derived view that wants its own
    // has to connect it after this constructor has run.
    disconnect(ListView1, &QAbstractItemView::doubleClicked, this, nullptr);
    showTotalsRow(declaration.unsummed);
    SortDirection = 0;
    // ComboBox1 can be null, so the Enter key is linked only when the box exists.
    if (ComboBox1)
        moveFocusOnEnter(ComboBox1, Edit1);
}

std::optional<DataSet> StockViewList::fetchRows(
    int pagingMode, int page, const QString &where, const std::optional<PageBound> &bound)
{
    // The wait window stays up as long as this object lives, which is until the base class has
    // returned its rows.
    const WaitWindowShown waiting;
    return PagedCategoryList::fetchRows(pagingMode, page, where, bound);
}

std::optional<PageCounts> StockViewList::fetchCounts(int page, const QString &where)
{
    const WaitWindowShown waiting;
    return PagedCategoryList::fetchCounts(page, where);
}

int StockViewList::selectedGoods() const
{
    const int row = ListView1->currentSourceRow();
    // 0 stands for "no goods": it is returned without a selected row, and toInt() also gives 0 for
    // an empty goodsid.
    return row < 0 ? 0 : ListView1->rows()->value(row, u"goodsid"_s).toInt();
}

void StockViewList::showPictures()
{
    const int goods = selectedGoods();
    // The selection is tested first, so the right is not asked for when there is nothing to show.
    if (goods != 0 && requireRight(this, m_pictureRight))
        ShowPictures(2, goods);
}

QString StockViewList::withoutZeroStock(const QString &where) const
{
    // The text is joined without brackets, so `where` must be a single term or carry its own. For
    // example "1=1" becomes "1=1 and " followed by the zero-stock condition.
    return Session().HideZeroStock ? where + u" and "_s + m_zeroCondition : where;
}

QString StockViewList::nodeCondition(const CategoryNode &node) const
{
    // The like pattern is open at its end, so a category also takes in the categories below it:
    // level code 01 matches 01 and 0102 but not 02.
    return withoutZeroStock(node.all ? u"1=1"_s : u" (levelcode like '"_s + QuoteSql(node.levelCode) + u"%')"_s);
}

QString StockViewList::searchCondition(const QString &text) const
{
    return withoutZeroStock(PagedCategoryList::searchCondition(text));
}

QString StockViewList::shownCondition() const
{
    return Session().HideZeroStock ? m_zeroCondition : u"1=1"_s;
}

void StockViewList::exportList()
{
    if (requireRight(this, m_exportRight))
        ExportListView(ListView1);
}

void showOccupiedStock(QWidget *owner, const QString &condition)
{
    // The condition has to be in place before exec(), which does not return until the dialog is
    // closed.
    TForm_ST_UseStockDetail1 detail(owner);
    detail.DrillCondition = condition;
    detail.exec();
}
