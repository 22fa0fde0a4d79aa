/*
 * Enters and edits transfers of goods from one store to another. Two declarations, one for the
 * bill and one for its head, configure StoreBillForm; the class adds how picked rows become lines,
 * how an edit changes the amount, and which store fields and checks the head has. The lines live
 * in the rows of DBGridEh2, where amt is derived from qty and price and has to be stored again
 * after a pick as well as after a typed quantity.
 */
#include "stock/St_allot.h"

#include "core/LookupHost.h"
#include "kit/DataSetModel.h"
#include "kit/EditableCellPainter.h"
#include "templates/WorkOrderLookup.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Positions in allotColumns, counted from 0: 数量 is the fifth column, so 4. The painter and
// cellEdited go by these numbers, so a column moved there needs its number changed here.
enum AllotColumn { AllotQtyColumn = 4, AllotRemarkColumn = 5 };

bool allotChangeable(int column)
{
    return column == AllotQtyColumn || column == AllotRemarkColumn;
}

// The grid shows no price and no amount; both are saved with the line.
QList<ListColumn> allotColumns()
{
    return { { u"编号"_s, u"by_goodsno"_s, 100 }, { u"名称"_s, u"by_goodsname"_s, 120 },
        { u"规格型号"_s, u"by_goodsmodal"_s, 120 }, { u"单位"_s, u"by_goodsunit"_s, 40 },
        ListColumn::number(u"数量"_s, u"qty"_s, 55, true),
        ListColumn::edited(u"备注"_s, u"remark"_s, 150, ListColumn::Editor::Text) };
}

// emptyAllotLines is handed over as a function, not as a finished data set. AddQuantity makes a
// goods picked twice one line with the summed quantity.
BillEntryDeclaration allotDeclaration()
{
    return { .objectName = u"Form_ST_Allot"_s,
        .editObjectName = u"Form_ST_Allot_Edit1"_s,
        .caption = u"调拨开单"_s,
        .module = 2,
        .flag = 1,
        .keyField = u"allotid"_s,
        .headView = u"v_st_allot"_s,
        .numberKind = 20,
        .rightsRow = u"19005"_s,
        .grids = { { u"DBGridEh2"_s, u"调拨明细"_s, u"v_st_allotdetail"_s, u"allotdetailid"_s, u"goodsid"_s,
            allotColumns(), emptyAllotLines } },
        .merge = MergeRule::AddQuantity };
}

StoreBillHead allotHead()
{
    return { .billTypes = { u"调拨良品"_s, u"调拨废品"_s },
        .outLookup = HeadLookup::TransferOutStore,
        .outCaption = u"调出仓库"_s,
        .inLookup = HeadLookup::TransferInStore,
        .inCaption = u"调入仓库"_s,
        .noStoreYet = u"请先选择调出仓库！"_s };
}
} // namespace

DataSet emptyAllotLines()
{
    using enum DataSet::FieldType;
    // The names have to match the fields that allotColumns shows and those that AddGoods and
    // cellEdited write, price and amt among them.
    DataSet rows;
    for (const auto &[name, type] : std::initializer_list<std::pair<const char16_t *, DataSet::FieldType>> {
             { u"allotdetailid", Int }, { u"allotid", Int }, { u"goodsid", Int }, { u"qty", Decimal },
             { u"price", Decimal }, { u"amt", Decimal }, { u"remark", Text }, { u"by_goodsno", Text },
             { u"by_goodsname", Text }, { u"by_goodsmodal", Text }, { u"by_goodsunit", Text } })
        rows.addField(QString::fromUtf16(name), type);
    return rows;
}

TForm_ST_Allot::TForm_ST_Allot(QWidget *owner) : TForm_ST_Allot(owner, Mode::Entry) { }

TForm_ST_Allot::TForm_ST_Allot(QWidget *owner, Mode mode) : StoreBillForm(owner, allotDeclaration(), mode, allotHead())
{
    // The base constructor has already made DBGridEh2 at this point. The second predicate is the
    // exact complement of the first, so each column falls under one of the two.
    DBGridEh2->setCellPainter(
        new EditableCellPainter(DBGridEh2, allotChangeable, [](int column) { return !allotChangeable(column); }));
}

void TForm_ST_Allot::AddGoods(const PickedRows &chosen)
{
    // Named so that it lives until the loop has finished; an unnamed temporary would be destroyed
    // at the end of this statement.
    const LineAppend appending(this);
    DataSetModel *rows = DBGridEh2->rows();
    for (const QVariantMap &picked : chosen) {
        const Money qty = amountOf(picked.value(u"qty"_s));
        const Money price = amountOf(picked.value(u"price"_s));
        const int row = mergeLine(0,
            { { u"goodsid"_s, picked.value(u"goodsid"_s) }, { u"by_goodsno"_s, picked.value(u"tablecode"_s) },
                { u"by_goodsname"_s, picked.value(u"name"_s) }, { u"by_goodsmodal"_s, picked.value(u"goodsmodal"_s) },
                { u"by_goodsunit"_s, picked.value(u"goodsunit"_s) }, { u"qty"_s, QVariant::fromValue(qty) },
                { u"price"_s, QVariant::fromValue(price) }, { u"amt"_s, QVariant::fromValue(qty * price) },
                { u"remark"_s, picked.value(u"remark"_s) } },
            u"goodsid"_s);
        // mergeLine may have returned an existing line, whose amount no longer fits its raised
        // quantity. A line of 2 at 10 that is picked again with 3 at 12 becomes 5 at 10, so the
        // amount has to be 50, not the 36 of the pick.
        rows->storeEdit(row, u"amt"_s,
            QVariant::fromValue(amountOf(rows->value(row, u"qty"_s)) * amountOf(rows->value(row, u"price"_s))));
    }
}

// A line's amount is its quantity times the cost price it was picked at.
void TForm_ST_Allot::cellEdited(int gridIndex, int row, int column)
{
    if (column == AllotQtyColumn) {
        DataSetModel *rows = DBGridEh2->rows();
        rows->storeEdit(row, u"amt"_s,
            QVariant::fromValue(amountOf(rows->value(row, u"qty"_s)) * amountOf(rows->value(row, u"price"_s))));
    }
    // Runs for every column and after amt is stored, so the base never works on an outdated
    // amount.
    BillEntryForm::cellEdited(gridIndex, row, column);
}

QList<BillHeadField> TForm_ST_Allot::headFields() const
{
    // The ids are copied here and captured by value, so the fields keep the stores chosen at this
    // call even if a box changes before they are read.
    const int out = OutStoreId();
    const int in = InStoreId();
    using enum HeadValue;
    return leadingHeadFields()
        + QList<BillHeadField> { { u"outstoreid"_s, Id, [out] { return QVariant(out); } },
              { u"instoreid"_s, Id, [in] { return QVariant(in); } } }
    + trailingHeadFields();
}

// The two stores are not compared here: the audit refuses a transfer within one warehouse.
QList<BillCheck> TForm_ST_Allot::checks() const
{
    return { storeCheck(BoxOutStore, u"调出仓库不能为空，请重新选择！"_s),
        storeCheck(BoxInStore, u"调入仓库不能为空，请重新选择！"_s), remarkCheck(), linesCheck() };
}
