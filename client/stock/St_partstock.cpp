/*
 * Lists the stock of one store at a time on top of the shared stock view. The chosen store lives
 * in SelectedStoreId, and both fetchRows and fetchCounts send their condition through inStore, so
 * the rows and the page counts cover the same store whatever search or category is in force.
 * Choosing a store or a search mode starts again at the first page.
 */
#include "stock/St_partstock.h"

#include "EnterKeyFocus.h"
#include "FormParts.h"
#include "core/ClientRequests.h"
#include "kit/ListView.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

namespace {
StockViewDeclaration partStock()
{
    return { .list = { .objectName = u"Form_ST_PartStock"_s,
                 .caption = u"分仓库存"_s,
                 .view = u"v_st_partstock a"_s,
                 .keyField = u"partstoreid"_s,
                 .hiddenFields = { u"partstoreid"_s, u"goodsid"_s },
                 .orderBy = u"partstoreid asc"_s,
                 .gridName = u"分仓库存"_s,
                 .treeTable = u"aa_goodstype"_s,
                 .treeKey = u"goodstypeid"_s,
                 .rightsRow = u"19002"_s },
        .searched = { u"by_goodsno"_s, u"providerno"_s, u"by_goodsname"_s, u"by_namecode"_s, u"producingarea"_s,
            u"by_goodsmodal"_s, u"by_goodsunit"_s, u"by_unitcode"_s, u"by_goodsbrand"_s, u"by_brandcode"_s },
        .zeroCondition = u"a.stock<>0"_s,
        .pictureRight = u"1900204"_s,
        .exportRight = u"1900209"_s };
}
} // namespace

TForm_ST_PartStock::TForm_ST_PartStock(QWidget *owner)
    : StockViewList(partStock(), owner), ComboBox2(named(new QComboBox(this), u"ComboBox2"_s))
{
    ComboBox2->setAccessibleName(u"仓库"_s);
    ComboBox2->setMaxVisibleItems(20);
    searchBar()->insertWidget(0, ComboBox2);
    loadStores();
    N1 = addOwnAction("N1", u"查看图片"_s);
    N2 = addOwnAction("N2", u"占用库存明细"_s);
    connect(N1, &QAction::triggered, this, &TForm_ST_PartStock::showPictures);
    connect(N2, &QAction::triggered, this, [this] {
        // No selected goods gives 0 and opens nothing. Goods 12 in store 3 asks for "a.goodsid=12
        // and a.storeid=3".
        if (const int goods = selectedGoods())
            showOccupiedStock(this, u"a.goodsid=%1 and a.storeid=%2"_s.arg(goods).arg(SelectedStoreId));
    });
    // activated fires on the user's choice only, so filling the box in loadStores starts no load.
    connect(ComboBox2, &QComboBox::activated, this, &TForm_ST_PartStock::storeChosen);
    // Enter in the stores goes to the search modes (and on to the search text).
    moveFocusOnEnter(ComboBox2, ComboBox1 ? static_cast<QWidget *>(ComboBox1) : Edit1);
    // Drops the connections already made from this signal to the form, so that a new mode runs
    // searchModeChanged alone.
    disconnect(ComboBox1, &QComboBox::activated, this, nullptr);
    connect(ComboBox1, &QComboBox::activated, this, &TForm_ST_PartStock::searchModeChanged);
}

void TForm_ST_PartStock::loadStores()
{
    // If the query fails the box stays empty, its index is -1 and SelectedStoreId becomes 0, as an
    // invalid value converts to 0.
    const std::optional<DataSet> stores
        = QueryTable(0, u"aa_store"_s, u"name,storeid"_s, u"name asc"_s, 1, u"useflag=0"_s);
    ComboBox2->clear();
    for (int row = 0; stores && row < stores->rowCount(); ++row)
        ComboBox2->addItem(stores->value(row, u"name"_s).toString(), stores->value(row, u"storeid"_s));
    ComboBox2->setCurrentIndex(ComboBox2->count() > 0 ? 0 : -1);
    SelectedStoreId = ComboBox2->currentData().toInt();
}

// Another store drops the search and the category: its goods from the first page.
void TForm_ST_PartStock::storeChosen()
{
    SelectedStoreId = ComboBox2->currentData().toInt();
    loadFirstPage(shownCondition());
    if (ComboBox1)
        ComboBox1->setFocus();
}

void TForm_ST_PartStock::searchModeChanged()
{
    // "1=1" is true for any row: it gives the category and zero-stock helpers a condition to
    // extend while the typed text is left out.
    loadFirstPage(withoutZeroStock(inSelectedCategory(u"1=1"_s)));
    Edit1->setFocus();
}

QString TForm_ST_PartStock::inStore(const QString &where) const
{
    // The text before the "and" must not be empty, and an "or" in it needs its own brackets. With
    // store 3, "1=1" becomes "1=1 and storeid=3".
    return where + u" and storeid="_s + QString::number(SelectedStoreId);
}

std::optional<DataSet> TForm_ST_PartStock::fetchRows(
    int pagingMode, int page, const QString &where, const std::optional<PageBound> &bound)
{
    return StockViewList::fetchRows(pagingMode, page, inStore(where), bound);
}

std::optional<PageCounts> TForm_ST_PartStock::fetchCounts(int page, const QString &where)
{
    return StockViewList::fetchCounts(page, inStore(where));
}
