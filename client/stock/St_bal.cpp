/*
 * Records the count of one store against its book quantities. A newly picked goods starts with its
 * count equal to the book, so its difference is zero until the operator types another count.
 * countDifference derives the difference and its value from the line itself and is called after a
 * pick and after a typed count, which keeps both paths alike. The store is handled as the out
 * store of StoreBillForm, with no in store, and is saved as storeid.
 */
#include "stock/St_bal.h"

#include "core/LookupHost.h"
#include "kit/DataSetModel.h"
#include "kit/EditableCellPainter.h"
#include "templates/WorkOrderLookup.h"

#include <QComboBox>

using namespace Qt::Literals::StringLiterals;

namespace {
// Positions in balColumns, counted from 0. The book quantity at 4 and the difference at 6 are left
// out because they are not typed.
enum BalColumn { BalCountColumn = 5, BalRemarkColumn = 7 };

bool balChangeable(int column)
{
    return column == BalCountColumn || column == BalRemarkColumn;
}

QList<ListColumn> balColumns()
{
    return { { u"编号"_s, u"by_goodsno"_s, 100 }, { u"名称"_s, u"by_goodsname"_s, 120 },
        { u"规格型号"_s, u"by_goodsmodal"_s, 120 }, { u"单位"_s, u"by_goodsunit"_s, 40 },
        ListColumn::number(u"帐面数量"_s, u"accqty"_s, 80), ListColumn::number(u"盘点数量"_s, u"qty"_s, 80, true),
        ListColumn::number(u"盈亏数量"_s, u"plqty"_s, 80),
        ListColumn::edited(u"备注"_s, u"remark"_s, 150, ListColumn::Editor::Text) };
}

BillEntryDeclaration balDeclaration()
{
    return { .objectName = u"Form_ST_Bal"_s,
        .editObjectName = u"Form_ST_Bal_Edit1"_s,
        .caption = u"盘点开单"_s,
        .module = 2,
        .flag = 2,
        .keyField = u"balid"_s,
        .headView = u"v_st_bal"_s,
        .numberKind = 23,
        .rightsRow = u"19007"_s,
        .grids = { { u"DBGridEh2"_s, u"盘点明细"_s, u"v_st_baldetail"_s, u"baldetailid"_s, u"goodsid"_s, balColumns(),
            emptyBalLines } },
        .merge = MergeRule::KeepFirst };
}

StoreBillHead balHead()
{
    // A stock-taking moves nothing between stores, so the second lookup is nullopt and its caption
    // empty.
    return { .billTypes = { u"盘点良品"_s, u"盘点废品"_s },
        .outLookup = HeadLookup::CountedStore,
        .outCaption = u"盘点仓库"_s,
        .inLookup = std::nullopt,
        .inCaption = {},
        .noStoreYet = u"请先选择盘点仓库！"_s };
}
} // namespace

DataSet emptyBalLines()
{
    using enum DataSet::FieldType;
    // price and plamt have no column in the grid, but countDifference reads the one and writes the
    // other, so both must be fields here.
    DataSet rows;
    for (const auto &[name, type] :
        std::initializer_list<std::pair<const char16_t *, DataSet::FieldType>> { { u"baldetailid", Int },
            { u"balid", Int }, { u"goodsid", Int }, { u"accqty", Decimal }, { u"qty", Decimal }, { u"plqty", Decimal },
            { u"price", Decimal }, { u"plamt", Decimal }, { u"remark", Text }, { u"by_goodsno", Text },
            { u"by_goodsname", Text }, { u"by_goodsmodal", Text }, { u"by_goodsunit", Text } })
        rows.addField(QString::fromUtf16(name), type);
    return rows;
}

TForm_ST_Bal::TForm_ST_Bal(QWidget *owner) : TForm_ST_Bal(owner, Mode::Entry) { }

TForm_ST_Bal::TForm_ST_Bal(QWidget *owner, Mode mode) : StoreBillForm(owner, balDeclaration(), mode, balHead())
{
    DBGridEh2->setCellPainter(
        new EditableCellPainter(DBGridEh2, balChangeable, [](int column) { return !balChangeable(column); }));
    // A stored stock-taking keeps its store.
    BoxOutStore->setEnabled(mode == Mode::Entry);
}

void TForm_ST_Bal::AddGoods(const PickedRows &chosen)
{
    const LineAppend appending(this);
    DataSetModel *rows = DBGridEh2->rows();
    for (const QVariantMap &picked : chosen) {
        const QVariant stock = QVariant::fromValue(amountOf(picked.value(u"stock"_s)));
        // plqty and plamt are not given here; countDifference fills them once the count is
        // settled.
        const int row = mergeLine(0,
            { { u"goodsid"_s, picked.value(u"goodsid"_s) }, { u"by_goodsno"_s, picked.value(u"tablecode"_s) },
                { u"by_goodsname"_s, picked.value(u"name"_s) }, { u"by_goodsmodal"_s, picked.value(u"goodsmodal"_s) },
                { u"by_goodsunit"_s, picked.value(u"goodsunit"_s) }, { u"accqty"_s, stock }, { u"qty"_s, stock },
                { u"price"_s, QVariant::fromValue(amountOf(picked.value(u"price"_s))) },
                { u"remark"_s, picked.value(u"remark"_s) } },
            u"goodsid"_s);
        // With KeepFirst a goods already on a line keeps its values in the merge, so its count is
        // set to the picked stock here. A line with book 10 and count 8 that is picked again at
        // stock 12 keeps book 10, gets count 12 and shows a difference of 2.
        rows->setLoggedValues(row, { { u"qty"_s, stock } });
        // Has to follow the new count, because it reads qty back from the row.
        countDifference(row);
    }
}

// The difference is the count less the book, valued at the line's cost price.
void TForm_ST_Bal::countDifference(int row)
{
    DataSetModel *rows = DBGridEh2->rows();
    // A shortage comes out negative: book 10, count 8 and price 5 give a plqty of -2 and a plamt
    // of -10.
    const Money difference = amountOf(rows->value(row, u"qty"_s)) - amountOf(rows->value(row, u"accqty"_s));
    rows->storeEdit(row, u"plqty"_s, QVariant::fromValue(difference));
    rows->storeEdit(row, u"plamt"_s, QVariant::fromValue(difference * amountOf(rows->value(row, u"price"_s))));
}

void TForm_ST_Bal::cellEdited(int gridIndex, int row, int column)
{
    if (column == BalCountColumn)
        countDifference(row);
    BillEntryForm::cellEdited(gridIndex, row, column);
}

void TForm_ST_Bal::billTypeChosen()
{
    StoreBillForm::billTypeChosen();
    // The lines carry book quantities of the store that was just forgotten, so they cannot stay
    // under the new type.
    clearLines();
}

QList<BillHeadField> TForm_ST_Bal::headFields() const
{
    const int store = OutStoreId();
    // The final false sets storeid apart from ids that may change later: a stored stock-taking
    // keeps its store, just as its box is disabled outside Entry mode.
    return leadingHeadFields()
        + QList<BillHeadField> { { u"storeid"_s, HeadValue::Id, [store] { return QVariant(store); }, {}, false } }
    + trailingHeadFields();
}

QList<BillCheck> TForm_ST_Bal::checks() const
{
    return { storeCheck(BoxOutStore, u"盘点仓库不能为空，请重新选择！"_s), remarkCheck(), linesCheck() };
}
