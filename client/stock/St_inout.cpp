/*
 * Builds and runs the form for a stock-in or stock-out bill, both to enter new ones and to edit a
 * stored one. The constructor creates the boxes first, then the panels and lookups that hold
 * pointers to them. Goods reach the grid through AddGoods(), stores through setStore() and typed
 * changes through cellEdited(), which writes the line amount before linesChanged() has the lines
 * summed. In edit mode fillHead() also records the referred bill, on which showEvent() and
 * ShowSourceBill() depend. headFields() supplies the head values and checks() the refusals.
 */
#include "stock/St_inout.h"
#include "stock/St_storebill.h"

#include "FormParts.h"
#include "core/Aa_one_select1.h"
#include "core/Aa_two_select1.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/LookupHost.h"
#include "core/SharedFunctions.h"
#include "kit/DataSetModel.h"
#include "kit/EditableCellPainter.h"
#include "shell/FormRegistry.h"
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
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
// These are positions in lineColumns(), counted from 0: 仓库 0, 数量 5, 单价 6, 备注 8, with 金额 at 7
// between them. Inserting or moving a column there means changing them too, or cellEdited() and
// changeable() would act on the wrong cells.
enum Column { StoreColumn = 0, QtyColumn = 5, PriceColumn = 6, RemarkColumn = 8 };

QList<ListColumn> lineColumns()
{
    // The store is not declared as an edited column: a double click opens the picker, and
    // setStore() writes storeid and the shown name together. 金额 is not edited either, being
    // derived from quantity and price.
    ListColumn store { u"仓库"_s, u"by_goodsstore"_s, 100 };
    return { store, { u"编号"_s, u"by_goodsno"_s, 100 }, { u"名称"_s, u"by_goodsname"_s, 120 },
        { u"规格型号"_s, u"by_goodsmodal"_s, 120 }, { u"单位"_s, u"by_goodsunit"_s, 40 },
        ListColumn::number(u"数量"_s, u"qty"_s, 55, true), ListColumn::number(u"单价"_s, u"price"_s, 60, true),
        ListColumn::number(u"金额"_s, u"amt"_s, 80),
        ListColumn::edited(u"备注"_s, u"remark"_s, 150, ListColumn::Editor::Text) };
}

BillEntryDeclaration inoutDeclaration()
{
    // The single grid declared here has index 0, the number that grid(0), mergeLine(0, ...) and
    // deleteAllLines(0) pass. AddQuantity lets a line's quantity grow without its amount, which is
    // why AddGoods() computes the amount again after each merge.
    return { .objectName = u"Form_ST_Inout"_s,
        .editObjectName = u"Form_ST_Inout_Edit1"_s,
        .caption = u"出入库开单"_s,
        .module = 2,
        .flag = 0,
        .keyField = u"inoutid"_s,
        .headView = u"v_st_inout"_s,
        .numberKind = 19,
        .rightsRow = u"19003"_s,
        .grids = { { u"DBGridEh2"_s, u"出入库明细"_s, u"v_st_inoutdetail"_s, u"inoutdetailid"_s, u"goodsid"_s,
            lineColumns(), emptyInoutLines } },
        .merge = MergeRule::AddQuantity };
}

// Counts 仓库 as changeable although it is picked, not typed. The constructor gives the painter this
// test and its negation, so a column falls under exactly one of the two.
bool changeable(int column)
{
    return column == StoreColumn || column == QtyColumn || column == PriceColumn || column == RemarkColumn;
}
} // namespace

// Holds the fields shown by lineColumns() and also ids the grid does not show: storeRefusal()
// tests storeid, and AddGoods() merges on goodsid. A column added to the grid needs its field here
// as well.
DataSet emptyInoutLines()
{
    using enum DataSet::FieldType;
    DataSet rows;
    for (const auto &[name, type] :
        std::initializer_list<std::pair<const char16_t *, DataSet::FieldType>> { { u"inoutdetailid", Int },
            { u"inoutid", Int }, { u"storeid", Int }, { u"goodsid", Int }, { u"qty", Decimal }, { u"price", Decimal },
            { u"amt", Decimal }, { u"remark", Text }, { u"by_goodsstore", Text }, { u"by_goodsno", Text },
            { u"by_goodsname", Text }, { u"by_goodsmodal", Text }, { u"by_goodsunit", Text } })
        rows.addField(QString::fromUtf16(name), type);
    return rows;
}

TForm_ST_Inout::TForm_ST_Inout(QWidget *owner) : TForm_ST_Inout(owner, Mode::Entry) { }

TForm_ST_Inout::TForm_ST_Inout(QWidget *owner, Mode mode) : BillEntryForm(owner, inoutDeclaration(), mode)
{
    DBGridEh2 = grid(0);
    DBGridEh2->setCellPainter(
        new EditableCellPainter(DBGridEh2, changeable, [](int column) { return !changeable(column); }));
    DBGridEh2->setToolTip(mode == Mode::Entry ? u"单击右键操作"_s : QString());
    // Has to come before the title bar, the head panel and the lookups, since all of them are
    // given the boxes made here. headPanel() also looks at Edit5 to choose its layout.
    buildHead();
    formLayout()->addWidget(billTitleBar(this, u"其它出入库开单"_s, { DateTimePicker1, Edit1, EditOP }, {}, true));
    formLayout()->addWidget(headPanel());
    formLayout()->addWidget(gridsArea(), 1);
    formLayout()->addWidget(totalsRow());
    formLayout()->addWidget(bottomBar({}));
    Lookups = new WorkOrderLookup(this);
    Lookups->add(HeadLookup::InOutType, BoxInouttype, { BoxDepartment });
    Lookups->add(HeadLookup::Department, BoxDepartment, { BoxSalesman });
    Lookups->add(HeadLookup::Salesman, BoxSalesman, { Edit2 });
    // The type lists keep to the bill's direction; a type taken stays when the direction changes.
    const auto narrowTypes = [this] {
        Lookups->narrow(HeadLookup::InOutType, u" and typeflag="_s + QString::number(BoxBillType->currentIndex()));
    };
    // Called once directly because the box already stands at index 0, and setting 0 again emits no
    // currentIndexChanged. Without this the type list would stay unnarrowed until the first switch
    // of direction; index 1 then gives " and typeflag=1".
    narrowTypes();
    connect(BoxBillType, &QComboBox::currentIndexChanged, this, narrowTypes);
    buildLineMenu();
    connect(SpBtAdd, &QToolButton::clicked, this, &TForm_ST_Inout::addClicked);
    connect(DBGridEh2, &ListView::cellDoubleClicked, this, [this](int row, int column) {
        if (column == StoreColumn)
            SetLineStore(row);
    });
    resize(827, 473);
    setMinimumSize(835, 500);
}

void TForm_ST_Inout::buildHead()
{
    DateTimePicker1 = named(new QDateEdit(this), u"DateTimePicker1"_s);
    DateTimePicker1->setAccessibleName(u"制单日期"_s);
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(u"yyyy-MM-dd"_s);
    Edit1 = repairLineBox(this, u"Edit1"_s, u"单据编号"_s);
    EditOP = repairLineBox(this, u"EditOP"_s, u"制单人"_s);
    BoxBillType = named(new QComboBox(this), u"BoxBillType"_s);
    BoxBillType->setAccessibleName(u"单据类型"_s);
    const bool entry = mode() == Mode::Entry;
    // Item data equals item index, 0 for in and 1 for out. fillHead() uses the stored billtype as
    // an index, the type filter reads the index, and headFields() and printCode() read the data,
    // so the order of the two items must stay.
    BoxBillType->addItem(entry ? u"其它入库单"_s : u"入库"_s, 0);
    BoxBillType->addItem(entry ? u"其它出库单"_s : u"出库"_s, 1);
    BoxInouttype = repairLookupBox(this, u"BoxInouttype"_s, u"出入库类型"_s);
    BoxDepartment = repairLookupBox(this, u"BoxDepartment"_s, u"业务部门"_s);
    BoxSalesman = repairLookupBox(this, u"BoxSalesman"_s, u"业务员"_s);
    Edit2 = repairLineBox(this, u"Edit2"_s, u"备注"_s);
    for (QLineEdit *box : { Edit1, EditOP })
        setReadOnlyBox(box);
    // In entry mode Edit5 and SpeedButton2 stay null. headPanel() tests for that, whereas
    // fillHead() uses both directly and so requires edit mode.
    if (entry)
        return;
    Edit5 = repairLineBox(this, u"Edit5"_s, u"引用类型"_s);
    setReadOnlyBox(Edit5);
    SpeedButton2 = toolButton(u"查看引用的原始单据>>"_s, this, u"SpeedButton2"_s);
    SpeedButton2->setAccessibleName(u"查看引用的原始单据"_s);
    connect(SpeedButton2, &QToolButton::clicked, this, &TForm_ST_Inout::ShowSourceBill);
}

QWidget *TForm_ST_Inout::headPanel()
{
    auto *panel = named(new QWidget(this), u"Panel6"_s);
    const HeadGrid add(panel);
    add.layout()->setContentsMargins(0, 0, 0, 0);
    const auto label = [panel](const QString &text) { return new QLabel(text, panel); };
    add(0, 0, label(u"单据类型："_s), BoxBillType);
    add(0, 1, label(u"出入库类型："_s), BoxInouttype);
    add(0, 2, label(u"业务部门："_s), BoxDepartment);
    add(0, 3, label(u"业务员："_s), BoxSalesman);
    // Each field takes a label column and a box column, so four fields fill columns 0 to 7. The
    // remark box spans columns 1 to 7 in entry mode; in the editor it spans 1 to 3, leaving 4 and
    // 5 for 引用类型 and 6 and 7 for the button.
    add(1, 0, label(u"备注："_s), Edit2, mode() == Mode::Entry ? 7 : 3);
    if (Edit5) {
        add(1, 2, named(label(u"引用类型："_s), u"Label7"_s), Edit5);
        add.layout()->addWidget(SpeedButton2, 1, 6, 1, 2);
    }
    for (int column : { 1, 3, 5, 7 })
        add.layout()->setColumnStretch(column, 1);
    return panel;
}

QWidget *TForm_ST_Inout::totalsRow()
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    LB_Qty = named(new QLabel(row), u"LB_Qty"_s);
    LB_Amt = named(new QLabel(row), u"LB_Amt"_s);
    for (QLabel *label : { LB_Qty, LB_Amt }) {
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        QPalette maroon = label->palette();
        maroon.setColor(QPalette::WindowText, QColor(128, 0, 0));
        label->setPalette(maroon);
        layout->addWidget(label);
    }
    layout->addStretch();
    return row;
}

void TForm_ST_Inout::buildLineMenu()
{
    PopupMenu2 = named(new QMenu(this), u"PopupMenu2"_s);
    N2 = PopupMenu2->addAction(u"批量修改仓库"_s);
    N2->setObjectName(u"N2"_s);
    PopupMenu2->addSeparator();
    N4 = PopupMenu2->addAction(u"全部删除"_s);
    N4->setObjectName(u"N4"_s);
    connect(N2, &QAction::triggered, this, &TForm_ST_Inout::SetLinesStore);
    connect(N4, &QAction::triggered, this, &TForm_ST_Inout::DeleteAllLines);
    popUpOver(DBGridEh2, PopupMenu2);
}

int TForm_ST_Inout::InouttypeId() const
{
    return Lookups->id(HeadLookup::InOutType);
}

int TForm_ST_Inout::DepartmentId() const
{
    return Lookups->id(HeadLookup::Department);
}

int TForm_ST_Inout::SalesmanId() const
{
    return Lookups->id(HeadLookup::Salesman);
}

void TForm_ST_Inout::addClicked()
{
    if (const std::optional<PickedRows> chosen = pick(PickerKind::Goods, this, { .priceName = u"成本单价"_s }))
        AddGoods(*chosen);
}

void TForm_ST_Inout::AddGoods(const PickedRows &chosen)
{
    // Held until the function returns, so the whole loop counts as one append. linesChanged()
    // leaves the totals alone while appendingLines() is true.
    const LineAppend appending(this);
    DataSetModel *rows = DBGridEh2->rows();
    for (const QVariantMap &picked : chosen) {
        const Money qty = amountOf(picked.value(u"qty"_s));
        const Money price = amountOf(picked.value(u"price"_s));
        // mergeLine() returns the row that was added or raised. Example: a line of 2 at price 10
        // meets a picked 3 at 12 and becomes 5 at 10; the write below then sets its amount to 50.
        // On a new line that write repeats the same product.
        const int row = mergeLine(0,
            { { u"storeid"_s, picked.value(u"storeid"_s) }, { u"by_goodsstore"_s, picked.value(u"store"_s) },
                { u"goodsid"_s, picked.value(u"goodsid"_s) }, { u"by_goodsno"_s, picked.value(u"tablecode"_s) },
                { u"by_goodsname"_s, picked.value(u"name"_s) }, { u"by_goodsmodal"_s, picked.value(u"goodsmodal"_s) },
                { u"by_goodsunit"_s, picked.value(u"goodsunit"_s) }, { u"qty"_s, QVariant::fromValue(qty) },
                { u"price"_s, QVariant::fromValue(price) }, { u"amt"_s, QVariant::fromValue(qty * price) } },
            u"goodsid"_s);
        // A line that took the quantity keeps its price: its amount follows.
        rows->storeEdit(row, u"amt"_s,
            QVariant::fromValue(amountOf(rows->value(row, u"qty"_s)) * amountOf(rows->value(row, u"price"_s))));
    }
}

void TForm_ST_Inout::SetLineStore(int row)
{
    // A negative row, or a line whose goodsid is not above 0, opens no picker.
    if (row >= 0 && DBGridEh2->rows()->value(row, u"goodsid"_s).toInt() > 0)
        setStore({ row });
}

void TForm_ST_Inout::SetLinesStore()
{
    QList<int> rows;
    for (int row = 0; row < DBGridEh2->rows()->rowCount(); ++row)
        rows << row;
    if (!rows.isEmpty())
        setStore(rows);
}

// The store picker offers every store in use; the chosen one goes onto the lines.
void TForm_ST_Inout::setStore(const QList<int> &rows)
{
    const std::optional<PickedRows> picked = pick(PickerKind::Store, this, { .storeKind = 0 });
    // A missing result and an empty one both leave the lines as they were. Past this point
    // constFirst() has a row to return.
    if (!picked || picked->isEmpty())
        return;
    // Only the first picked row counts. Id and name go onto a line together, so the store shown
    // and the store checked by storeRefusal() cannot drift apart.
    const QVariantMap store { { u"storeid"_s, picked->constFirst().value(u"storeid"_s) },
        { u"by_goodsstore"_s, picked->constFirst().value(u"name"_s) } };
    for (const int row : rows)
        DBGridEh2->rows()->setLoggedValues(row, store);
}

void TForm_ST_Inout::DeleteAllLines()
{
    deleteAllLines(0);
}

// A line's amount is its quantity times its price, unrounded.
void TForm_ST_Inout::cellEdited(int gridIndex, int row, int column)
{
    Q_UNUSED(gridIndex)
    if (column == QtyColumn || column == PriceColumn) {
        // A quantity of 3 at price 2.5 gives 7.5, while an edited remark leaves the amount alone.
        // This has to precede linesChanged(), because the totals are summed from the stored
        // amounts.
        DataSetModel *rows = DBGridEh2->rows();
        rows->storeEdit(row, u"amt"_s,
            QVariant::fromValue(amountOf(rows->value(row, u"qty"_s)) * amountOf(rows->value(row, u"price"_s))));
    }
    linesChanged();
}

void TForm_ST_Inout::linesChanged()
{
    if (!appendingLines())
        UpdateTotals();
}

// Adds up the stored amt fields and does not multiply again, so code that changes qty or price
// must write amt first. Lines of 5 for 50 and 3 for 7.5 sum to 8 and 57.5.
void TForm_ST_Inout::UpdateTotals()
{
    const DataSetModel *lines = DBGridEh2->rows();
    Money qty;
    Money amount;
    for (int row = 0; row < lines->rowCount(); ++row) {
        qty += amountOf(lines->value(row, u"qty"_s));
        amount += amountOf(lines->value(row, u"amt"_s));
    }
    LB_Qty->setText(u"总数量："_s + qty.toString());
    LB_Amt->setText(u"总金额："_s + amount.toString());
}

void TForm_ST_Inout::ShowSourceBill()
{
    // Several codes lead to one kind: 2, 22, 3 and 23 all open a sales bill. An unlisted code, 0
    // included, returns from the switch, so kind is set whenever it is dereferenced below.
    std::optional<BillKind> kind;
    switch (m_referBillType) {
    case 1:
    case 21:
        kind = BillKind::PurchaseBill;
        break;
    case 2:
    case 22:
    case 3:
    case 23:
        kind = BillKind::SalesBill;
        break;
    case 4:
    case 24:
    case 5:
    case 25:
        kind = BillKind::Delivery;
        break;
    case 26:
        kind = BillKind::Installation;
        break;
    case 8:
    case 27:
        kind = BillKind::Repair;
        break;
    default:
        return;
    }
    FormRegistry::openBill(*kind, m_referBillId, true, this);
}

QList<BillHeadField> TForm_ST_Inout::headFields() const
{
    // Captures the number at the moment the list is built, while the getters for date, type and
    // remark read their boxes when called. A list kept while another department is picked would
    // still give the old id.
    const auto id = [](int value) { return [value] { return QVariant(value); }; };
    const QDateEdit *billDate = DateTimePicker1;
    const QComboBox *billType = BoxBillType;
    const QLineEdit *remark = Edit2;
    using enum HeadValue;
    return {
        { u"billdate"_s, Date, [billDate] { return QVariant(billDate->date()); } },
        { u"opid"_s, Code, id(Session().CurrentStaffId), {}, false },
        // A stored bill keeps its direction whatever the box shows.
        { u"billtype"_s, Code, [billType] { return billType->currentData(); }, {}, false },
        { u"inouttypeid"_s, Id, id(InouttypeId()) },
        { u"departmentid"_s, Id, id(DepartmentId()) },
        { u"salesmanid"_s, Id, id(SalesmanId()) },
        { u"remark"_s, Text, [remark] { return QVariant(remark->text()); } },
    };
}

// The first line without a store, made the current line; empty when every line has one.
QString TForm_ST_Inout::storeRefusal() const
{
    const DataSetModel *lines = DBGridEh2->rows();
    for (int row = 0; row < lines->rowCount(); ++row) {
        // toInt() turns a null or non-numeric storeid into 0, so such a line is refused too. The
        // search stops at the first hit, leaving the grid on the line to be corrected.
        if (lines->value(row, u"storeid"_s).toInt() == 0) {
            DBGridEh2->setCurrentRow(row);
            return u"明细中仓库不能为空，请添加！"_s;
        }
    }
    return {};
}

QList<BillCheck> TForm_ST_Inout::checks() const
{
    QLineEdit *remark = Edit2;
    // A remark of 100 characters passes and one of 101 is refused. The empty bill needs its own
    // check, since storeRefusal() finds nothing to refuse when there are no lines.
    return {
        { [remark] { return remark->text().size() > 100 ? u"备注太长！"_s : QString(); }, remark },
        { [this] { return DBGridEh2->rows()->rowCount() == 0 ? u"明细不能为空，请新增！"_s : QString(); }, DBGridEh2 },
        { [this] { return storeRefusal(); }, DBGridEh2 },
    };
}

void TForm_ST_Inout::clearHead()
{
    for (const HeadLookup kind : { HeadLookup::InOutType, HeadLookup::Department, HeadLookup::Salesman })
        Lookups->set(kind, 0, QString());
    startStamp({ DateTimePicker1, Edit1, EditOP }, declaration().numberKind);
    // After a stock-out bill this change of index also narrows the type list back to typeflag=0
    // through the connected signal.
    BoxBillType->setCurrentIndex(0);
    Edit2->clear();
    BoxBillType->setFocus();
}

void TForm_ST_Inout::fillHead(const DataSet &head)
{
    const auto id = [&head](const QString &field) { return head.value(0, field).toInt(); };
    showStamp({ DateTimePicker1, Edit1, EditOP }, head);
    // A change of direction narrows the type list through currentIndexChanged, here before the
    // stored type is put into its box.
    BoxBillType->setCurrentIndex(id(u"billtype"_s));
    Lookups->set(HeadLookup::InOutType, id(u"inouttypeid"_s), headText(head, u"by_inouttype"_s));
    Lookups->set(HeadLookup::Department, id(u"departmentid"_s), headText(head, u"by_department"_s));
    Lookups->set(HeadLookup::Salesman, id(u"salesmanid"_s), headText(head, u"by_salesman"_s));
    Edit2->setText(headText(head, u"remark"_s));
    // Kept for showEvent() and ShowSourceBill(). With 0 the source button is disabled and the bill
    // stays editable as far as this class is concerned.
    m_referBillType = id(u"referbilltype"_s);
    m_referBillId = id(u"referbillid"_s);
    Edit5->setText(headText(head, u"by_referbilltype"_s));
    SpeedButton2->setEnabled(m_referBillType > 0);
    BoxInouttype->setFocus();
}

// A bill another business generated changes only with that business: the editor sends nothing for it.
void TForm_ST_Inout::showEvent(QShowEvent *event)
{
    BillEntryForm::showEvent(event);
    // Placed after the base call so that nothing done there can enable the buttons again.
    // fillHead() must have run before the form is shown: m_referBillType starts at 0, which would
    // leave both buttons as they are.
    if (mode() == Mode::Edit && m_referBillType != 0) {
        BitBtn1->setEnabled(false);
        BitBtn2->setEnabled(false);
    }
}

QWidget *TForm_ST_Inout::failureFocus() const
{
    return BoxInouttype;
}

int TForm_ST_Inout::printCode() const
{
    // Follows the box, not the loaded head. Data 1 prints with 301 and anything else with 300, the
    // same pair the bill list chooses from.
    return BoxBillType->currentData().toInt() == 1 ? 301 : 300;
}

QWidget *TForm_ST_Inout::nextAfter(QObject *box) const
{
    // While either lookup list is open, no next box is named.
    if (Lookups->twoColumns()->isVisible() || Lookups->oneColumn()->isVisible())
        return nullptr;
    // The chain includes the read-only boxes Edit1 and EditOP but not the editor's Edit5, and ends
    // at BitBtn1.
    const QList<std::pair<QObject *, QWidget *>> order { { DateTimePicker1, Edit1 }, { Edit1, EditOP },
        { EditOP, BoxBillType }, { BoxBillType, BoxInouttype }, { BoxInouttype, BoxDepartment },
        { BoxDepartment, BoxSalesman }, { BoxSalesman, Edit2 }, { Edit2, BitBtn1 } };
    return nextInOrder(box, order);
}
