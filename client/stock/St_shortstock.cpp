/*
 * Builds and runs the form of a shortage request, as a new entry or as the editor of a stored one,
 * depending on the mode. The constructor takes the grid, the stamp and the buttons from the bill
 * entry template and arranges them around its own head boxes. Picked goods pass through
 * requestedLine into grid 0, where they are merged by goods. clearHead and fillHead set the head,
 * and headFields and checks hand its values and rules to the template. The ids of department and
 * salesman are kept in Lookups, not in the text of the boxes.
 */
#include "stock/St_shortstock.h"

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
// Positions in shortageColumns(), counted from 0: the quantity is the fifth column and the remark
// the sixth. Moving a column there means changing these numbers too, or the painter and the
// editable columns disagree.
enum ShortageColumn { ShortageQtyColumn = 4, ShortageRemarkColumn = 5 };

QList<ListColumn> shortageColumns()
{
    return { { u"编号"_s, u"by_goodsno"_s, 100 }, { u"名称"_s, u"by_goodsname"_s, 120 },
        { u"规格型号"_s, u"by_goodsmodal"_s, 120 }, { u"单位"_s, u"by_goodsunit"_s, 40 },
        ListColumn::number(u"数量"_s, u"qty"_s, 80, true),
        ListColumn::edited(u"备注"_s, u"remark"_s, 150, ListColumn::Editor::Text),
        { u"引用单号"_s, u"by_referbillcode"_s, 125 } };
}

BillEntryDeclaration shortageDeclaration()
{
    return { .objectName = u"Form_ST_Shortstock"_s,
        .editObjectName = u"Form_ST_Shortstock_Edit1"_s,
        .caption = u"缺件申请开单"_s,
        .module = 2,
        .flag = 7,
        .keyField = u"shortstockid"_s,
        .headView = u"v_st_shortstock"_s,
        .numberKind = 28,
        .rightsRow = u"19013"_s,
        .grids = { { u"DBGridEh2"_s, u"缺件明细"_s, u"v_st_shortstockdetail"_s, u"shortstockdetailid"_s, u"goodsid"_s,
            shortageColumns(), emptyShortstockLines } },
        .merge = MergeRule::AddQuantity };
}

// Serves the cell painter twice: as it stands for the cells that can be changed, and negated for
// the others.
bool shortageChangeable(int column)
{
    return column == ShortageQtyColumn || column == ShortageRemarkColumn;
}

// A picked goods as a request line: the goods and the quantity; the picker's prices and remark stay behind.
QVariantMap requestedLine(const QVariantMap &picked)
{
    // The picker names the goods number "tablecode" and the goods name "name", while the lines
    // hold them as by_goodsno and by_goodsname, so the keys are translated here.
    return { { u"goodsid"_s, picked.value(u"goodsid"_s) }, { u"by_goodsno"_s, picked.value(u"tablecode"_s) },
        { u"by_goodsname"_s, picked.value(u"name"_s) }, { u"by_goodsmodal"_s, picked.value(u"goodsmodal"_s) },
        { u"by_goodsunit"_s, picked.value(u"goodsunit"_s) },
        { u"qty"_s, QVariant::fromValue(amountOf(picked.value(u"qty"_s))) } };
}
} // namespace

DataSet emptyShortstockLines()
{
    using enum DataSet::FieldType;
    // An empty table with its fields laid out by hand. The grid columns, requestedLine and the
    // merge key find their fields by these names, so a name changed here must change there as
    // well.
    DataSet rows;
    for (const auto &[name, type] : std::initializer_list<std::pair<const char16_t *, DataSet::FieldType>> {
             { u"shortstockdetailid", Int }, { u"shortstockid", Int }, { u"goodsid", Int }, { u"qty", Decimal },
             { u"price", Decimal }, { u"amt", Decimal }, { u"remark", Text }, { u"referbilltype", Int },
             { u"referbillid", Int }, { u"referqty", Decimal }, { u"by_goodsno", Text }, { u"by_goodsname", Text },
             { u"by_goodsmodal", Text }, { u"by_goodsunit", Text }, { u"by_referbillcode", Text } })
        rows.addField(QString::fromUtf16(name), type);
    return rows;
}

TForm_ST_Shortstock::TForm_ST_Shortstock(QWidget *owner) : TForm_ST_Shortstock(owner, Mode::Entry) { }

TForm_ST_Shortstock::TForm_ST_Shortstock(QWidget *owner, Mode mode) : BillEntryForm(owner, shortageDeclaration(), mode)
{
    DBGridEh2 = grid(0);
    DBGridEh2->setCellPainter(
        new EditableCellPainter(DBGridEh2, shortageChangeable, [](int column) { return !shortageChangeable(column); }));
    const BillStamp stamp = billStamp(this);
    DateTimePicker1 = stamp.date;
    Edit1 = stamp.code;
    EditOP = stamp.op;
    formLayout()->addWidget(billTitleBar(this, u"缺件申请开单"_s, stamp, {}, true));
    // headPanel() creates the type, department, salesman and remark boxes, so it has to run before
    // the lookups and connections below use them.
    formLayout()->addWidget(headPanel());
    formLayout()->addWidget(gridsArea(), 1);
    formLayout()->addWidget(bottomBar({}));
    Lookups = new WorkOrderLookup(this);
    // Each lookup is given the box that follows it, in the same order as in nextAfter.
    Lookups->add(HeadLookup::Department, BoxDepartment, { BoxSalesman });
    Lookups->add(HeadLookup::Salesman, BoxSalesman, { Edit2 });
    // Another type starts the request's lines again; the head stays. A stored request keeps its type.
    if (mode == Mode::Entry)
        connect(BoxBillType, &QComboBox::currentIndexChanged, this, &TForm_ST_Shortstock::clearLines);
    BoxBillType->setEnabled(mode == Mode::Entry);
    PopupMenu2 = deleteAllMenu(this, &N4);
    N5 = PopupMenu2->addAction(u"从盘点机导入"_s);
    N5->setObjectName(u"N5"_s);
    Excel1 = PopupMenu2->addAction(u"从Excel导入"_s);
    Excel1->setObjectName(u"Excel1"_s);
    connect(N4, &QAction::triggered, this, &TForm_ST_Shortstock::DeleteAllLines);
    popUpOver(DBGridEh2, PopupMenu2);
    connect(SpBtAdd, &QToolButton::clicked, this, &TForm_ST_Shortstock::addClicked);
    resize(835, 500);
    setMinimumSize(835, 500);
}

QWidget *TForm_ST_Shortstock::headPanel()
{
    BoxBillType = named(new QComboBox(this), u"BoxBillType"_s);
    BoxBillType->setAccessibleName(u"单据类型"_s);
    // count() is read before the item is added, so the data are 0, 1 and 2 and equal the index.
    // fillHead relies on that when it sets the index from the stored type, while headFields sends
    // the data.
    for (const QString &type : { u"安装缺件"_s, u"维修缺件"_s, u"其它缺件"_s })
        BoxBillType->addItem(type, BoxBillType->count());
    BoxDepartment = repairLookupBox(this, u"BoxDepartment"_s, u"业务部门"_s);
    BoxSalesman = repairLookupBox(this, u"BoxSalesman"_s, u"业务员"_s);
    Edit2 = repairLineBox(this, u"Edit2"_s, u"备注"_s);
    auto *panel = named(new QWidget(this), u"Panel6"_s);
    const HeadGrid add(panel);
    add.layout()->setContentsMargins(0, 0, 0, 0);
    add(0, 0, new QLabel(u"单据类型："_s, panel), BoxBillType);
    add(0, 1, new QLabel(u"业务部门："_s, panel), BoxDepartment);
    add(0, 2, new QLabel(u"业务员："_s, panel), BoxSalesman);
    add(1, 0, new QLabel(u"备注："_s, panel), Edit2, 5);
    // Labels and boxes alternate, so the boxes stand in columns 1, 3 and 5 and share the spare
    // width.
    for (int column : { 1, 3, 5 })
        add.layout()->setColumnStretch(column, 1);
    chainTabOrder({ BoxBillType, BoxDepartment, BoxSalesman, Edit2 });
    return panel;
}

int TForm_ST_Shortstock::DepartmentId() const
{
    return Lookups->id(HeadLookup::Department);
}

int TForm_ST_Shortstock::SalesmanId() const
{
    return Lookups->id(HeadLookup::Salesman);
}

void TForm_ST_Shortstock::addClicked()
{
    // A cancelled picker returns nullopt and leaves the lines as they are.
    if (const std::optional<PickedRows> chosen = pick(PickerKind::Goods, this, { .priceName = u"成本单价"_s }))
        AddGoods(*chosen);
}

void TForm_ST_Shortstock::AddGoods(const PickedRows &chosen)
{
    // One guard spans the whole loop, so the picked rows are added as one batch.
    const LineAppend appending(this);
    // The key is goodsid and the form's rule is AddQuantity: picking 2 and later 3 of the same
    // goods leaves one line with 5.
    for (const QVariantMap &picked : chosen)
        mergeLine(0, requestedLine(picked), u"goodsid"_s);
}

void TForm_ST_Shortstock::DeleteAllLines()
{
    deleteAllLines(0);
}

QList<BillHeadField> TForm_ST_Shortstock::headFields() const
{
    // The type is read through the box when the field is evaluated, but the salesman and
    // department ids are taken now. The list therefore has to be built again after the head
    // changes.
    const QComboBox *billType = BoxBillType;
    // The type is sent with a new request only: a stored request keeps it.
    QList<BillHeadField> fields = stampFields(DateTimePicker1);
    fields.append({ u"billtype"_s, HeadValue::Code, [billType] { return billType->currentData(); }, {}, false });
    fields += peopleFields(mode() == Mode::Entry, SalesmanId(), DepartmentId());
    fields.append(remarkField(Edit2));
    return fields;
}

QList<BillCheck> TForm_ST_Shortstock::checks() const
{
    return remarkAndLinesChecks(Edit2, DBGridEh2);
}

void TForm_ST_Shortstock::clearHead()
{
    // On a new entry this also clears the lines if another type was chosen, through the connection
    // made in the constructor.
    BoxBillType->setCurrentIndex(0);
    Lookups->set(HeadLookup::Department, 0, QString());
    Lookups->set(HeadLookup::Salesman, 0, QString());
    startStamp({ DateTimePicker1, Edit1, EditOP }, declaration().numberKind);
    Edit2->clear();
    BoxBillType->setFocus();
}

void TForm_ST_Shortstock::fillHead(const DataSet &head)
{
    const auto id = [&head](const QString &field) { return head.value(0, field).toInt(); };
    showStamp({ DateTimePicker1, Edit1, EditOP }, head);
    // The stored code is used as the index. The editor has no handler on the type box, so setting
    // it here does not clear the lines.
    BoxBillType->setCurrentIndex(id(u"billtype"_s));
    Lookups->set(HeadLookup::Department, id(u"departmentid"_s), headText(head, u"by_department"_s));
    Lookups->set(HeadLookup::Salesman, id(u"salesmanid"_s), headText(head, u"by_salesman"_s));
    Edit2->setText(headText(head, u"remark"_s));
    // The type box is disabled for a stored request, so the department is the first head box that
    // can be changed.
    BoxDepartment->setFocus();
}

QWidget *TForm_ST_Shortstock::failureFocus() const
{
    return Edit2;
}

QWidget *TForm_ST_Shortstock::nextAfter(QObject *box) const
{
    // While a lookup list is open there is no next box, so the focus is not taken away from it.
    if (Lookups->twoColumns()->isVisible() || Lookups->oneColumn()->isVisible())
        return nullptr;
    // In the editor the chain skips the type box, which is disabled there and could not take the
    // focus.
    QWidget *afterOp = mode() == Mode::Entry ? static_cast<QWidget *>(BoxBillType) : BoxDepartment;
    const QList<std::pair<QObject *, QWidget *>> order { { DateTimePicker1, Edit1 }, { Edit1, EditOP },
        { EditOP, afterOp }, { BoxBillType, BoxDepartment }, { BoxDepartment, BoxSalesman }, { BoxSalesman, Edit2 },
        { Edit2, BitBtn1 } };
    return nextInOrder(box, order);
}
