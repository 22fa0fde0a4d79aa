/*
 * The entry form for bills that write off goods from a waste store, with one head, one line grid
 * and totals below. Picked goods go through AddGoods, which merges them into the grid, computes
 * their amounts and then refreshes the totals; edited cells take the same path through cellEdited
 * and linesChanged. Lookups holds the ids chosen in the four head boxes, and checks and headFields
 * read them from there. clearHead and fillHead therefore have to set Lookups and not just the box
 * texts.
 */
#include "stock/St_wastemanage.h"

#include "FormParts.h"
#include "core/Aa_one_select1.h"
#include "core/Aa_two_select1.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/LookupHost.h"
#include "core/SharedFunctions.h"
#include "kit/DataSetModel.h"
#include "kit/EditableCellPainter.h"
#include "stock/St_storebill.h"
#include "stock/StockBillParts.h"
#include "templates/BillTitle.h"
#include "templates/RegistrationForm.h"
#include "templates/Rp_repair_edit_boxes.h"
#include "templates/WorkOrderLookup.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// These are positions in wasteColumns, counted from 0, and must move with it. The amount, column
// 6, is missing because it is computed and not typed.
enum WasteColumn { WasteQtyColumn = 4, WastePriceColumn = 5, WasteRemarkColumn = 7 };

QList<ListColumn> wasteColumns()
{
    return { { u"编号"_s, u"by_goodsno"_s, 100 }, { u"名称"_s, u"by_goodsname"_s, 120 },
        { u"规格型号"_s, u"by_goodsmodal"_s, 120 }, { u"单位"_s, u"by_goodsunit"_s, 40 },
        ListColumn::number(u"数量"_s, u"qty"_s, 55, true), ListColumn::number(u"单价"_s, u"price"_s, 60, true),
        ListColumn::number(u"金额"_s, u"amt"_s, 80),
        ListColumn::edited(u"备注"_s, u"remark"_s, 150, ListColumn::Editor::Text) };
}

BillEntryDeclaration wasteDeclaration()
{
    // numberKind is read back through declaration() when clearHead starts a new bill.
    return { .objectName = u"Form_ST_Wastemanage"_s,
        .editObjectName = u"Form_ST_Wastemanage_Edit1"_s,
        .caption = u"核销开单"_s,
        .module = 2,
        .flag = 6,
        .keyField = u"wastemanageid"_s,
        .headView = u"v_st_wastemanage"_s,
        .numberKind = 27,
        .rightsRow = u"19011"_s,
        .grids = { { u"DBGridEh2"_s, u"核销明细"_s, u"v_st_wastemanagedetail"_s, u"wastemanagedetailid"_s, u"goodsid"_s,
            wasteColumns(), emptyWastemanageLines } },
        .merge = MergeRule::TakeQuantity };
}

bool wasteChangeable(int column)
{
    // The painter takes this test and its negation, so a column added here changes sides in both.
    return column == WasteQtyColumn || column == WastePriceColumn || column == WasteRemarkColumn;
}
} // namespace

DataSet emptyWastemanageLines()
{
    return emptyGoodsLines(u"wastemanagedetailid"_s, u"wastemanageid"_s);
}

TForm_ST_Wastemanage::TForm_ST_Wastemanage(QWidget *owner) : TForm_ST_Wastemanage(owner, Mode::Entry) { }

TForm_ST_Wastemanage::TForm_ST_Wastemanage(QWidget *owner, Mode mode) : BillEntryForm(owner, wasteDeclaration(), mode)
{
    DBGridEh2 = grid(0);
    DBGridEh2->setCellPainter(
        new EditableCellPainter(DBGridEh2, wasteChangeable, [](int column) { return !wasteChangeable(column); }));
    const BillStamp stamp = billStamp(this);
    DateTimePicker1 = stamp.date;
    Edit1 = stamp.code;
    EditOP = stamp.op;
    formLayout()->addWidget(billTitleBar(this, u"核销开单"_s, stamp, {}, true));
    // headPanel() creates the boxes that the Lookups->add calls below receive, so it has to run
    // before them.
    formLayout()->addWidget(headPanel());
    formLayout()->addWidget(gridsArea(), 1);
    formLayout()->addWidget(totalsRow());
    formLayout()->addWidget(bottomBar({}));
    Lookups = new WorkOrderLookup(this);
    // Each box is registered with the one that follows it: provider, store, department, salesman,
    // remark. chainTabOrder in headPanel and the table in nextAfter repeat this order, so change
    // all three together.
    Lookups->add(HeadLookup::Provider, BoxProvider, { BoxOutStore });
    Lookups->add(HeadLookup::OutStore, BoxOutStore, { BoxDepartment });
    Lookups->add(HeadLookup::Department, BoxDepartment, { BoxSalesman });
    Lookups->add(HeadLookup::Salesman, BoxSalesman, { Edit2 });
    // Limits the store list to rows with typeflag1 1 and typeflag2 0; the text starts with "and"
    // because it extends a condition.
    Lookups->narrow(HeadLookup::OutStore, u" and typeflag1=1 and typeflag2=0"_s);
    PopupMenu2 = deleteAllMenu(this, &N4);
    // N4 is filled in by deleteAllMenu through its address, so it can be connected only after that
    // call.
    connect(N4, &QAction::triggered, this, &TForm_ST_Wastemanage::DeleteAllLines);
    popUpOver(DBGridEh2, PopupMenu2);
    connect(SpBtAdd, &QToolButton::clicked, this, &TForm_ST_Wastemanage::addClicked);
    resize(827, 473);
    setMinimumSize(835, 500);
}

QWidget *TForm_ST_Wastemanage::headPanel()
{
    BoxProvider = repairLookupBox(this, u"BoxProvider"_s, u"厂商名称"_s);
    // A changed copy of the box's own palette, so that only the text colour differs and the other
    // colours stay.
    QPalette red = BoxProvider->palette();
    red.setColor(QPalette::Text, Qt::red);
    BoxProvider->setPalette(red);
    BoxOutStore = repairLookupBox(this, u"BoxOutStore"_s, u"废品仓库"_s);
    BoxDepartment = repairLookupBox(this, u"BoxDepartment"_s, u"业务部门"_s);
    BoxSalesman = repairLookupBox(this, u"BoxSalesman"_s, u"业务员"_s);
    Edit2 = repairLineBox(this, u"Edit2"_s, u"备注"_s);
    auto *panel = named(new QWidget(this), u"Panel6"_s);
    const HeadGrid add(panel);
    add.layout()->setContentsMargins(0, 0, 0, 0);
    add(0, 0, requiredLabel(u"厂商名称："_s, panel), BoxProvider);
    add(0, 1, requiredLabel(u"废品仓库："_s, panel), BoxOutStore);
    add(0, 2, new QLabel(u"业务部门："_s, panel), BoxDepartment);
    add(0, 3, new QLabel(u"业务员："_s, panel), BoxSalesman);
    // The remark box spans the seven columns to the right of its caption, the full width of the
    // four pairs above.
    add(1, 0, new QLabel(u"备注："_s, panel), Edit2, 7);
    // Only the columns of the boxes stretch; the captions between them keep their natural width.
    for (int column : { 1, 3, 5, 7 })
        add.layout()->setColumnStretch(column, 1);
    chainTabOrder({ BoxProvider, BoxOutStore, BoxDepartment, BoxSalesman, Edit2 });
    return panel;
}

QWidget *TForm_ST_Wastemanage::totalsRow()
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    LB_Qty = totalsLabel(row, u"LB_Qty"_s);
    LB_Amt = totalsLabel(row, u"LB_Amt"_s);
    layout->addWidget(LB_Qty);
    layout->addWidget(LB_Amt);
    layout->addStretch();
    return row;
}

int TForm_ST_Wastemanage::ProviderId() const
{
    // An id of 0 means that nothing is chosen: clearHead sets it and checks refuses it for the
    // provider and the store. The other three id methods work the same way.
    return Lookups->id(HeadLookup::Provider);
}

int TForm_ST_Wastemanage::OutStoreId() const
{
    return Lookups->id(HeadLookup::OutStore);
}

int TForm_ST_Wastemanage::DepartmentId() const
{
    return Lookups->id(HeadLookup::Department);
}

int TForm_ST_Wastemanage::SalesmanId() const
{
    return Lookups->id(HeadLookup::Salesman);
}

void TForm_ST_Wastemanage::addClicked()
{
    // Without a result from the picker, nothing is added and the bill stays as it was.
    if (const std::optional<PickedRows> chosen
        = pickFromStore(this, OutStoreId(), BoxOutStore, u"请先选择废品仓库！"_s))
        AddGoods(*chosen);
}

void TForm_ST_Wastemanage::AddGoods(const PickedRows &chosen)
{
    {
        // While this object lives, linesChanged skips the totals, so a pick of 50 goods does not
        // sum the grid 50 times. The inner block ends its life before UpdateTotals runs.
        const LineAppend appending(this);
        // mergeLine matches on goodsid and returns the row to recompute, so a line that was
        // already there gets its new amount too.
        for (const QVariantMap &picked : chosen)
            recomputeLineAmount(DBGridEh2->rows(), mergeLine(0, pickedStockLine(picked), u"goodsid"_s));
    }
    UpdateTotals();
}

void TForm_ST_Wastemanage::DeleteAllLines()
{
    deleteAllLines(0);
}

void TForm_ST_Wastemanage::cellEdited(int gridIndex, int row, int column)
{
    // The amount depends only on quantity and price, so a new remark leaves it alone. It has to be
    // recomputed before linesChanged, because the totals read the stored amount.
    if (column == WasteQtyColumn || column == WastePriceColumn)
        recomputeLineAmount(lineRows(gridIndex), row);
    linesChanged();
}

void TForm_ST_Wastemanage::linesChanged()
{
    if (!appendingLines())
        UpdateTotals();
}

void TForm_ST_Wastemanage::UpdateTotals()
{
    const DataSetModel *lines = DBGridEh2->rows();
    // Both sums start again from zero, so deleted lines leave nothing behind. Lines of quantity 2,
    // amount 7 and quantity 1, amount 4 give 3 and 11; an empty grid gives zero for both.
    TotalQty = Money();
    TotalAmt = Money();
    for (int row = 0; row < lines->rowCount(); ++row) {
        TotalQty += amountOf(lines->value(row, u"qty"_s));
        TotalAmt += amountOf(lines->value(row, u"amt"_s));
    }
    LB_Qty->setText(u"总数量："_s + TotalQty.toString());
    LB_Amt->setText(u"总金额："_s + TotalAmt.toString());
}

QList<BillHeadField> TForm_ST_Wastemanage::headFields() const
{
    // Captures the number by value, so a field keeps the id that was chosen when headFields was
    // called; total is copied for the same reason.
    const auto id = [](int value) { return [value] { return QVariant(value); }; };
    const Money total = TotalAmt;
    using enum HeadValue;
    // A new bill names the salesman before the department and sends its total; a change the department first, and
    // the server keeps the total.
    const bool entry = mode() == Mode::Entry;
    QList<BillHeadField> fields = stampFields(DateTimePicker1);
    fields += { { u"providerid"_s, Id, id(ProviderId()) }, { u"storeid"_s, Id, id(OutStoreId()) } };
    fields += peopleFields(entry, SalesmanId(), DepartmentId());
    // The condition on totalamt is true for a change and false for a new bill. It copies entry, a
    // local that is gone by the time the field is evaluated.
    fields += { remarkField(Edit2),
        { u"totalamt"_s, Number, [total] { return QVariant(total.toString()); }, [entry] { return !entry; }, false } };
    return fields;
}

QList<BillCheck> TForm_ST_Wastemanage::checks() const
{
    // An empty string means that the check passed; any other text is the refusal, paired with the
    // box it concerns. The lambdas read the ids when they are run, not when the list is built.
    return QList<BillCheck> {
        { [this] { return ProviderId() == 0 ? u"厂商名称不能为空，请重新选择！"_s : QString(); }, BoxProvider },
        { [this] { return OutStoreId() == 0 ? u"废品仓库不能为空，请重新选择！"_s : QString(); }, BoxOutStore },
    }
    + remarkAndLinesChecks(Edit2, DBGridEh2);
}

void TForm_ST_Wastemanage::clearHead()
{
    // Id and text are cleared together, so that no name stays in a box whose id is 0.
    for (const HeadLookup kind :
        { HeadLookup::Provider, HeadLookup::OutStore, HeadLookup::Department, HeadLookup::Salesman })
        Lookups->set(kind, 0, QString());
    startStamp({ DateTimePicker1, Edit1, EditOP }, declaration().numberKind);
    Edit2->clear();
    BoxProvider->setFocus();
}

void TForm_ST_Wastemanage::fillHead(const DataSet &head)
{
    // A null or non-numeric field becomes 0, which the form treats as nothing chosen.
    const auto id = [&head](const QString &field) { return head.value(0, field).toInt(); };
    showStamp({ DateTimePicker1, Edit1, EditOP }, head);
    // Ids and names both come from the head row. The bill's storeid fills the OutStore box, the
    // same pairing that headFields uses when saving.
    Lookups->set(HeadLookup::Provider, id(u"providerid"_s), headText(head, u"by_provider"_s));
    Lookups->set(HeadLookup::OutStore, id(u"storeid"_s), headText(head, u"by_store"_s));
    Lookups->set(HeadLookup::Department, id(u"departmentid"_s), headText(head, u"by_department"_s));
    Lookups->set(HeadLookup::Salesman, id(u"salesmanid"_s), headText(head, u"by_salesman"_s));
    Edit2->setText(headText(head, u"remark"_s));
    BoxProvider->setFocus();
}

QWidget *TForm_ST_Wastemanage::failureFocus() const
{
    return BoxOutStore;
}

QWidget *TForm_ST_Wastemanage::nextAfter(QObject *box) const
{
    // While either lookup list is open, no next box is given.
    if (Lookups->twoColumns()->isVisible() || Lookups->oneColumn()->isVisible())
        return nullptr;
    // Each pair leads from a box to its successor, for example from BoxOutStore to BoxDepartment.
    // Edit2 ends the chain and has no entry of its own.
    const QList<std::pair<QObject *, QWidget *>> order { { BoxProvider, BoxOutStore }, { BoxOutStore, BoxDepartment },
        { BoxDepartment, BoxSalesman }, { BoxSalesman, Edit2 } };
    return nextInOrder(box, order);
}
