/*
 * Enters and edits draws of goods and their return, on BillEntryForm directly, so the head panel,
 * lookups and focus order are built here. The bill type narrows which stores the two lookups
 * offer; the chosen out store then opens the picker, and the picked rows are merged into lines
 * whose amounts are recomputed. Lookups holds the chosen ids, which the checks and the head fields
 * read through the id methods. The type has to be settled before the stores, since changing it
 * clears both.
 */
#include "stock/St_draw.h"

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

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// Positions in drawColumns, counted from 0; drawChangeable and cellEdited depend on them.
enum DrawColumn { DrawQtyColumn = 4, DrawRemarkColumn = 5 };

QList<ListColumn> drawColumns()
{
    return { { u"编号"_s, u"by_goodsno"_s, 100 }, { u"名称"_s, u"by_goodsname"_s, 120 },
        { u"规格型号"_s, u"by_goodsmodal"_s, 120 }, { u"单位"_s, u"by_goodsunit"_s, 40 },
        ListColumn::number(u"数量"_s, u"qty"_s, 55, true),
        ListColumn::edited(u"备注"_s, u"remark"_s, 150, ListColumn::Editor::Text) };
}

BillEntryDeclaration drawDeclaration()
{
    return { .objectName = u"Form_ST_Draw"_s,
        .editObjectName = u"Form_ST_Draw_Edit1"_s,
        .caption = u"领用开单"_s,
        .module = 2,
        .flag = 8,
        .keyField = u"drawid"_s,
        .headView = u"v_st_draw"_s,
        .numberKind = 30,
        .rightsRow = u"19015"_s,
        .grids = { { u"DBGridEh2"_s, u"领用明细"_s, u"v_st_drawdetail"_s, u"drawdetailid"_s, u"goodsid"_s,
            drawColumns(), emptyDrawLines } },
        .merge = MergeRule::AddQuantity };
}

bool drawChangeable(int column)
{
    return column == DrawQtyColumn || column == DrawRemarkColumn;
}

// The store kinds of a draw type: the out store's and the in store's.
std::pair<QString, QString> storeKinds(int billType)
{
    // Each text begins with "and", so it can only extend an existing condition. A draw goes from
    // typeflag2=0 to typeflag2=1 and a return goes back; typeflag1 is 1 only for waste.
    switch (billType) {
    case 0:
        return { u" and typeflag1=0 and typeflag2=0"_s, u" and typeflag1=0 and typeflag2=1"_s };
    case 1:
        return { u" and typeflag1=0 and typeflag2=1"_s, u" and typeflag1=0 and typeflag2=0"_s };
    // Takes 退废品, which is index 2, but also any other index, such as the -1 of a combo box without
    // a selection.
    default:
        return { u" and typeflag1=1 and typeflag2=1"_s, u" and typeflag1=1 and typeflag2=0"_s };
    }
}
} // namespace

DataSet emptyDrawLines()
{
    return emptyGoodsLines(u"drawdetailid"_s, u"drawid"_s);
}

TForm_ST_Draw::TForm_ST_Draw(QWidget *owner) : TForm_ST_Draw(owner, Mode::Entry) { }

TForm_ST_Draw::TForm_ST_Draw(QWidget *owner, Mode mode) : BillEntryForm(owner, drawDeclaration(), mode)
{
    // Grid 0 is the only one declared; the painter and the popup menu below need this pointer.
    DBGridEh2 = grid(0);
    DBGridEh2->setCellPainter(
        new EditableCellPainter(DBGridEh2, drawChangeable, [](int column) { return !drawChangeable(column); }));
    // The title bar shows these same widgets, and the members keep them so that clearHead and
    // fillHead can pass them on as a stamp again.
    const BillStamp stamp = billStamp(this);
    DateTimePicker1 = stamp.date;
    Edit1 = stamp.code;
    EditOP = stamp.op;
    formLayout()->addWidget(billTitleBar(this, u"领用开单"_s, stamp, {}, true));
    // headPanel creates the boxes and Edit2, so it must run before they are registered with
    // Lookups and before the type box is connected.
    formLayout()->addWidget(headPanel());
    formLayout()->addWidget(gridsArea(), 1);
    formLayout()->addWidget(bottomBar({}));
    Lookups = new WorkOrderLookup(this);
    // Each registration also names the box that comes next, in the same order as in nextAfter.
    Lookups->add(HeadLookup::OutStore, BoxOutStore, { BoxInStore });
    Lookups->add(HeadLookup::InStore, BoxInStore, { BoxDepartment });
    Lookups->add(HeadLookup::Department, BoxDepartment, { BoxSalesman });
    Lookups->add(HeadLookup::Technician, BoxSalesman, { Edit2 });
    // The first type was selected while headPanel filled the box, before the connection below
    // exists, so no signal narrows the stores for it and this call has to.
    narrowStores();
    // A new type offers other stores: both choices go; the lines, department and technician stay.
    connect(BoxBillType, &QComboBox::currentIndexChanged, this, [this] {
        Lookups->set(HeadLookup::OutStore, 0, QString());
        Lookups->set(HeadLookup::InStore, 0, QString());
        narrowStores();
    });
    // The type of a stored bill is fixed; nextAfter skips the box in that mode for the same
    // reason.
    BoxBillType->setEnabled(mode == Mode::Entry);
    // Sets N4 through the pointer, so the connection has to come after it.
    PopupMenu2 = deleteAllMenu(this, &N4);
    connect(N4, &QAction::triggered, this, &TForm_ST_Draw::DeleteAllLines);
    popUpOver(DBGridEh2, PopupMenu2);
    connect(SpBtAdd, &QToolButton::clicked, this, &TForm_ST_Draw::addClicked);
    resize(827, 473);
    setMinimumSize(835, 500);
}

QWidget *TForm_ST_Draw::headPanel()
{
    BoxBillType = named(new QComboBox(this), u"BoxBillType"_s);
    BoxBillType->setAccessibleName(u"单据类型"_s);
    // count() is taken before the item is added, so the data equals the index: 0, 1 and 2.
    // headFields saves the data and fillHead uses the saved number as an index, so a reordered
    // list would show stored bills under the wrong type.
    for (const QString &type : { u"领良品"_s, u"退良品"_s, u"退废品"_s })
        BoxBillType->addItem(type, BoxBillType->count());
    BoxOutStore = repairLookupBox(this, u"BoxOutStore"_s, u"出库仓库"_s);
    BoxInStore = repairLookupBox(this, u"BoxInStore"_s, u"入库仓库"_s);
    BoxDepartment = repairLookupBox(this, u"BoxDepartment"_s, u"业务部门"_s);
    BoxSalesman = repairLookupBox(this, u"BoxSalesman"_s, u"领用人"_s);
    Edit2 = repairLineBox(this, u"Edit2"_s, u"备注"_s);
    auto *panel = named(new QWidget(this), u"Panel6"_s);
    const HeadGrid add(panel);
    add.layout()->setContentsMargins(0, 0, 0, 0);
    add(0, 0, new QLabel(u"单据类型："_s, panel), BoxBillType);
    add(0, 1, requiredLabel(u"出库仓库："_s, panel), BoxOutStore);
    add(0, 2, requiredLabel(u"入库仓库："_s, panel), BoxInStore);
    add(0, 3, new QLabel(u"业务部门："_s, panel), BoxDepartment);
    add(1, 0, new QLabel(u"领用人："_s, panel), BoxSalesman);
    // The box starts in column 3 and spans 5 columns, 3 to 7, which fills the row under the last
    // three boxes.
    add(1, 1, new QLabel(u"备注："_s, panel), Edit2, 5);
    // Labels stand in the even columns and boxes in the odd ones, so only the boxes share the
    // spare width.
    for (int column : { 1, 3, 5, 7 })
        add.layout()->setColumnStretch(column, 1);
    chainTabOrder({ BoxBillType, BoxOutStore, BoxInStore, BoxDepartment, BoxSalesman, Edit2 });
    return panel;
}

void TForm_ST_Draw::narrowStores()
{
    const auto [out, in] = storeKinds(BoxBillType->currentIndex());
    Lookups->narrow(HeadLookup::OutStore, out);
    Lookups->narrow(HeadLookup::InStore, in);
}

int TForm_ST_Draw::OutStoreId() const
{
    // An id of 0 means that no store is chosen; checks relies on this.
    return Lookups->id(HeadLookup::OutStore);
}

int TForm_ST_Draw::InStoreId() const
{
    return Lookups->id(HeadLookup::InStore);
}

int TForm_ST_Draw::DepartmentId() const
{
    return Lookups->id(HeadLookup::Department);
}

int TForm_ST_Draw::SalesmanId() const
{
    return Lookups->id(HeadLookup::Technician);
}

void TForm_ST_Draw::addClicked()
{
    // An empty result adds nothing and leaves the lines as they are.
    if (const std::optional<PickedRows> chosen
        = pickFromStore(this, OutStoreId(), BoxOutStore, u"请先选择出库仓库！"_s))
        AddGoods(*chosen);
}

void TForm_ST_Draw::AddGoods(const PickedRows &chosen)
{
    const LineAppend appending(this);
    // mergeLine returns the row it added or raised, and the amount is worked out from that row,
    // not from the pick. A line of 4 at 2.50 that gains 1 has to show 12.50.
    for (const QVariantMap &picked : chosen)
        recomputeLineAmount(DBGridEh2->rows(), mergeLine(0, pickedStockLine(picked), u"goodsid"_s));
}

void TForm_ST_Draw::DeleteAllLines()
{
    deleteAllLines(0);
}

void TForm_ST_Draw::cellEdited(int gridIndex, int row, int column)
{
    // Of the two changeable columns only the quantity affects the amount; linesChanged is called
    // for a remark as well.
    if (column == DrawQtyColumn)
        recomputeLineAmount(lineRows(gridIndex), row);
    linesChanged();
}

QList<BillHeadField> TForm_ST_Draw::headFields() const
{
    // Fixes the id at the time of this call, whereas the bill type is read from its box when the
    // field's function runs.
    const auto id = [](int value) { return [value] { return QVariant(value); }; };
    const QComboBox *billType = BoxBillType;
    using enum HeadValue;
    // A new bill names the technician before the department, a change the department first; the type stays.
    QList<BillHeadField> fields = stampFields(DateTimePicker1);
    fields += { { u"billtype"_s, Code, [billType] { return billType->currentData(); }, {}, false },
        { u"outstoreid"_s, Id, id(OutStoreId()) }, { u"instoreid"_s, Id, id(InStoreId()) } };
    fields += peopleFields(mode() == Mode::Entry, SalesmanId(), DepartmentId());
    fields.append(remarkField(Edit2));
    return fields;
}

QList<BillCheck> TForm_ST_Draw::checks() const
{
    // An empty text means the check has passed. The conditions read the stores when they run, not
    // when this list is built.
    return QList<BillCheck> {
        { [this] { return OutStoreId() == 0 ? u"出库仓库不能为空，请重新选择！"_s : QString(); }, BoxOutStore },
        { [this] { return InStoreId() == 0 ? u"入库仓库不能为空，请重新选择！"_s : QString(); }, BoxInStore },
    }
    + remarkAndLinesChecks(Edit2, DBGridEh2);
}

void TForm_ST_Draw::clearHead()
{
    // The signal comes only if the index really changes. With type 0 already selected the handler
    // stays silent, so the loop below has to clear the stores itself.
    BoxBillType->setCurrentIndex(0);
    for (const HeadLookup kind :
        { HeadLookup::OutStore, HeadLookup::InStore, HeadLookup::Department, HeadLookup::Technician })
        Lookups->set(kind, 0, QString());
    startStamp({ DateTimePicker1, Edit1, EditOP }, declaration().numberKind);
    Edit2->clear();
    BoxBillType->setFocus();
}

void TForm_ST_Draw::fillHead(const DataSet &head)
{
    const auto id = [&head](const QString &field) { return head.value(0, field).toInt(); };
    showStamp({ DateTimePicker1, Edit1, EditOP }, head);
    // Must come before the stores: a changed index runs the handler that resets both of them. A
    // stored bill of type 2 loaded in the other order would lose the stores just set.
    BoxBillType->setCurrentIndex(id(u"billtype"_s));
    Lookups->set(HeadLookup::OutStore, id(u"outstoreid"_s), headText(head, u"by_outstore"_s));
    Lookups->set(HeadLookup::InStore, id(u"instoreid"_s), headText(head, u"by_instore"_s));
    Lookups->set(HeadLookup::Department, id(u"departmentid"_s), headText(head, u"by_department"_s));
    Lookups->set(HeadLookup::Technician, id(u"salesmanid"_s), headText(head, u"by_salesman"_s));
    Edit2->setText(headText(head, u"remark"_s));
    // The type box is disabled for a stored bill, so the focus starts at the first box that can be
    // changed.
    BoxOutStore->setFocus();
}

QWidget *TForm_ST_Draw::failureFocus() const
{
    return BoxOutStore;
}

QWidget *TForm_ST_Draw::nextAfter(QObject *box) const
{
    // While a lookup list is open no next box is named, so the focus does not move on from under
    // it.
    if (Lookups->twoColumns()->isVisible() || Lookups->oneColumn()->isVisible())
        return nullptr;
    // For a stored bill the step after EditOP goes straight to the out store, because the type box
    // is disabled. The cast gives both branches a common pointer type.
    QWidget *afterOp = mode() == Mode::Entry ? static_cast<QWidget *>(BoxBillType) : BoxOutStore;
    // Apart from that step it follows the tab order of headPanel, with the stamp boxes in front
    // and BitBtn1 after the remark.
    const QList<std::pair<QObject *, QWidget *>> order { { DateTimePicker1, Edit1 }, { Edit1, EditOP },
        { EditOP, afterOp }, { BoxBillType, BoxOutStore }, { BoxOutStore, BoxInStore }, { BoxInStore, BoxDepartment },
        { BoxDepartment, BoxSalesman }, { BoxSalesman, Edit2 }, { Edit2, BitBtn1 } };
    return nextInOrder(box, order);
}
