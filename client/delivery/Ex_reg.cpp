/*
 * Builds one delivery form, collects its entry and saves it as a single request. Picker rows
 * arrive as goods, quoted sales or purchase lines, work-order heads or staff; they fill the head
 * boxes and lookups or append logged rows to the two grids. SaveBill checks head and lines, joins
 * the head into a column list and a value list, gathers both grids' change logs and sends all of
 * it to the server. LastBillId ties the steps together: NewBill zeroes it, a successful save
 * stores the server's key in it, and printing reads it before the next NewBill.
 */
#include "delivery/Ex_reg.h"

#include "delivery/DeliveryRequests.h"

#include "FormParts.h"
#include "MessageBoxes.h"
#include "Money.h"
#include "WireRequests.h"
#include "core/ClientSession.h"
#include "core/CollectDelta.h"
#include "core/LookupFrame.h"
#include "core/LookupHost.h"
#include "core/Picking.h"
#include "core/ServerCall.h"
#include "core/ServerMethodsClient.h"
#include "core/SharedForms.h"
#include "core/SharedFunctions.h"
#include "core/StaffPicking.h"
#include "core/Xt_datetime_select1.h"
#include "kit/DataSetModel.h"
#include "kit/DateBox.h"
#include "kit/ListView.h"
#include "shell/FormRegistry.h"
#include "templates/Rp_repair_edit_boxes.h"
#include "templates/WorkOrderLookup.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <tuple>

using namespace Qt::Literals::StringLiterals;

namespace {
const QString caption = u"配送登记"_s;

// A null cell becomes an empty string, so the callers can put the result straight into a box or a
// lookup without testing it first.
QString textOf(const DataSet &rows, int row, const QString &field)
{
    const QVariant value = rows.value(row, field);
    return value.isNull() ? QString() : value.toString();
}

// The field set of the product grid, without rows. Names starting with by_ are the display texts
// next to the ids; the grid shows those, while storeid, goodsid and the referbill pair are what
// the checks and duplicate tests read. A field used in appendLogged or setLoggedValues for this
// grid needs its entry here.
DataSet emptyLines()
{
    using enum DataSet::FieldType;
    DataSet rows;
    for (const auto &[name, type] : std::initializer_list<std::pair<const char16_t *, DataSet::FieldType>> {
             { u"expressdetailid", Int }, { u"expressid", Int }, { u"storeid", Int }, { u"goodsid", Int },
             { u"qty", Decimal }, { u"referbilltype", Int }, { u"referbillid", Int }, { u"remark", Text },
             { u"outinflag", Int }, { u"by_goodsno", Text }, { u"by_goodsname", Text }, { u"by_goodsmodal", Text },
             { u"by_goodsunit", Text }, { u"by_goodsstore", Text }, { u"by_goodsbrand", Text },
             { u"by_goodscolor", Text }, { u"by_referbillcode", Text } })
        rows.addField(QString::fromUtf16(name), type);
    return rows;
}

// The same for the staff grid: three integer ids and the two texts its columns show.
DataSet emptyStaff()
{
    using enum DataSet::FieldType;
    DataSet rows;
    for (const char16_t *name : { u"expressmansid", u"expressid", u"staffid" })
        rows.addField(QString::fromUtf16(name), Int);
    for (const char16_t *name : { u"by_expressmans", u"by_tablecode" })
        rows.addField(QString::fromUtf16(name), Text);
    return rows;
}

// Only 数量 and 备注 are given an editor and 需出入库 a tick; the other columns are plain display. The
// order matters: the double-click handler in connectActions tests column 0 for the store and
// column 8 for the tick, so inserting or moving a column here means changing those numbers as
// well.
QList<ListColumn> lineColumns()
{
    using Editor = ListColumn::Editor;
    const auto shown = [](const QString &title, const QString &field, int width) {
        return ListColumn { title, field, width };
    };
    return { shown(u"仓库"_s, u"by_goodsstore"_s, 100), shown(u"编号"_s, u"by_goodsno"_s, 100),
        shown(u"名称"_s, u"by_goodsname"_s, 120), shown(u"规格型号"_s, u"by_goodsmodal"_s, 120),
        shown(u"单位"_s, u"by_goodsunit"_s, 40), shown(u"品牌"_s, u"by_goodsbrand"_s, 70),
        shown(u"颜色"_s, u"by_goodscolor"_s, 70),
        { u"数量"_s, u"qty"_s, 55, Qt::AlignRight, ListColumn::SortBy::FieldType, {}, Editor::Number },
        RegistrationForm::tickColumn(u"需出入库"_s, u"outinflag"_s, 60),
        { u"备注"_s, u"remark"_s, 150, Qt::AlignLeft, ListColumn::SortBy::FieldType, {}, Editor::Text },
        shown(u"引用单号"_s, u"by_referbillcode"_s, 125) };
}

// A sales or purchase row's line id: the quoted line.
QString lineKeyOf(QuotedLine kind)
{
    // Sales out and sales return share one key field, and both purchase kinds share the other. The
    // id alone therefore does not say which kind of line was quoted, which is why referbilltype is
    // stored beside it.
    return kind == QuotedLine::SalesOut || kind == QuotedLine::SalesReturn ? u"saledetailid"_s : u"purchasedetailid"_s;
}
} // namespace

TForm_EX_Reg::TForm_EX_Reg(QWidget *owner) : TForm_EX_Reg(owner, false) { }

// Shared by the registration form and the bill editor; the flag picks the names and titles and is
// kept in m_editing, which headPanel, addLookups and enterPressed read later.
TForm_EX_Reg::TForm_EX_Reg(QWidget *owner, bool editing)
    : RegistrationForm(owner, editing ? u"Form_EX_Edit1"_s : u"Form_EX_Reg"_s, editing ? u"修改单据"_s : caption,
        editing ? QString() : caption),
      PrintVoucher(RunPrint),
      m_editing(editing)
{
    // The boxes must exist before headPanel lays them out, and the grids, menus and buttons made
    // by detailTabs and bottomBar must exist before connectActions uses them. addLookups needs the
    // head boxes from buildHead.
    buildHead();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(titleRow(editing ? u"配送单"_s : caption));
    layout->addWidget(headPanel());
    layout->addWidget(detailTabs(), 1);
    layout->addWidget(bottomBar());
    addLookups();
    connectActions();
    resize(960, 600);
    // These widgets are created in both modes and only hidden in the editor, so code such as
    // NewBill can touch CheckBox1 without asking which mode is on.
    for (QWidget *registrationOnly : std::initializer_list<QWidget *> { SpBCustomer1, CheckBox1, BitBtn4, BitBtn2 })
        registrationOnly->setVisible(!editing);
    N5->setVisible(!editing);
    N6->setVisible(!editing);
    // In registration headPanel does not place these two in the grid. They are still children of
    // the form, so without hiding they would show up over its top left corner.
    BoxServiceplan->setVisible(editing);
    Edit18->setVisible(editing);
    BoxBillType->setEnabled(!editing);
    if (editing) {
        // The accessible name is set again because bottomBar derived it from the registration text
        // of the button.
        BitBtn1->setText(u"保存(&S)"_s);
        BitBtn1->setAccessibleName(u"保存"_s);
    }
}

// Creates the head's boxes without placing them; headPanel does that afterwards. Boxes shared with
// other registration forms come from the build...Boxes calls, the rest are made here.
void TForm_EX_Reg::buildHead()
{
    buildBillBoxes();
    BillDateTime->setEditable(true);
    BillDateTime->setMinimumWidth(160);
    BoxBillType = named(new QComboBox(this), u"BoxBillType"_s);
    BoxBillType->setAccessibleName(u"单据类型"_s);
    // The DeliveryKind travels as item data, and billType reads it back from there, so the shown
    // text plays no part. The first item is what NewBill selects, which makes 送货 the default.
    BoxBillType->addItem(u"送货"_s, int(DeliveryKind::Deliver));
    BoxBillType->addItem(u"拉货"_s, int(DeliveryKind::Fetch));
    buildCustomerBoxes();
    BoxPriority = repairLookupBox(this, u"BoxPriority"_s, u"优先级"_s);
    buildAppointmentBoxes();
    BoxShop = repairLookupBox(this, u"BoxShop"_s, u"购买商场"_s);
    Edit4 = repairLineBox(this, u"Edit4"_s, u"商场单号"_s);
    MaskEdit1 = repairDateBox(this, u"MaskEdit1"_s, u"购买日期"_s);
    Edit9 = repairLineBox(this, u"Edit9"_s, u"购机发票"_s);
    BoxDelivery = repairLookupBox(this, u"BoxDelivery"_s, u"物流公司"_s);
    Edit13 = repairLineBox(this, u"Edit13"_s, u"物流代收"_s);
    Edit10 = repairLineBox(this, u"Edit10"_s, u"车牌号码"_s);
    Edit3 = repairLineBox(this, u"Edit3"_s, u"自编号"_s);
    buildBusinessBoxes();
    BoxServiceplan = repairLookupBox(this, u"BoxServiceplan"_s, u"服务进度"_s);
    Edit18 = repairLineBox(this, u"Edit18"_s, u"进度备注"_s);
    // These boxes are filled by code only: for example Edit6 takes the customer's balance from a
    // quoted row or a copied work order.
    for (QLineEdit *box : { Edit1, EditOP, Edit6 })
        setReadOnlyBox(box);
    QPalette maroon = Edit13->palette();
    maroon.setColor(QPalette::Text, QColor(128, 0, 0));
    Edit13->setPalette(maroon);
    QPalette red = BoxCustomer->palette();
    red.setColor(QPalette::Text, Qt::red);
    BoxCustomer->setPalette(red);
}

// Each entry is a label and box pair, four to a row. The address and the remark span three grid
// columns, so they run over the place of pair 1 and the next entry in their row is pair 2.
QWidget *TForm_EX_Reg::headPanel()
{
    auto *panel = new QWidget(this);
    const HeadGrid add(panel);
    QGridLayout *grid = add.layout();
    grid->setContentsMargins(0, 0, 0, 0);
    const auto label = [](const QString &text) { return new QLabel(text); };
    add(0, 0, label(u"单据类型："_s), BoxBillType);
    add(0, 1, requiredLabel(u"客户名称："_s, nullptr), customerWithPicker(panel));
    add(0, 2, label(u"联系人："_s), Edit7);
    add(0, 3, label(u"联系电话："_s), Edit8);
    add(1, 0, label(u"地址："_s), Edit11, 3);
    add(1, 2, label(u"客户欠款："_s), Edit6);
    add(1, 3, label(u"优先级："_s), BoxPriority);
    add(2, 0, label(u"预约起始："_s), StartOrder);
    add(2, 1, label(u"预约截至："_s), EndOrder);
    add(2, 2, label(u"购买商场："_s), BoxShop);
    add(2, 3, label(u"商场单号："_s), Edit4);
    add(3, 0, label(u"购买日期："_s), MaskEdit1);
    add(3, 1, label(u"购机发票："_s), Edit9);
    add(3, 2, label(u"物流公司："_s), BoxDelivery);
    QLabel *collected = label(u"物流代收："_s);
    QPalette maroon = collected->palette();
    maroon.setColor(QPalette::WindowText, QColor(128, 0, 0));
    collected->setPalette(maroon);
    add(3, 3, collected, Edit13);
    add(4, 0, label(u"车牌号码："_s), Edit10);
    add(4, 1, label(u"自编号："_s), Edit3);
    add(4, 2, label(u"业务部门："_s), BoxDepartment);
    add(4, 3, label(u"业务员："_s), BoxSalesman);
    add(5, 0, label(u"备注："_s), Edit2, 3);
    // Only the editor shows the service progress; in registration the right half of this row stays
    // empty.
    if (m_editing) {
        add(5, 2, label(u"服务进度："_s), BoxServiceplan);
        add(5, 3, label(u"进度备注："_s), Edit18);
    }
    // The boxes sit in the odd columns and share the extra width equally, while the labels keep
    // their own size.
    for (int column : { 1, 3, 5, 7 })
        grid->setColumnStretch(column, 1);
    return panel;
}

// One pair of add and delete buttons serves both tabs; SpBtAddClick looks at which grid is shown
// to decide what to add. The popup menu belongs to the product grid alone.
QWidget *TForm_EX_Reg::detailTabs()
{
    auto *area = new QWidget(this);
    auto *layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *tools = new QHBoxLayout;
    SpBtAdd = tool(area, u"新增"_s, u"SpBtAdd"_s);
    SpBtDelete = tool(area, u"删除"_s, u"SpBtDelete"_s);
    tools->addWidget(SpBtAdd);
    tools->addWidget(SpBtDelete);
    tools->addStretch();
    layout->addLayout(tools);
    PageControl1 = named(new QTabWidget(area), u"PageControl1"_s);
    PageControl1->setAccessibleName(u"配送明细和配送员"_s);
    DBGridEh1 = named(new ListView(PageControl1), u"DBGridEh1"_s);
    DBGridEh1->setAccessibleName(u"配送明细"_s);
    DBGridEh1->setColumns(lineColumns());
    DBGridEh2 = named(new ListView(PageControl1), u"DBGridEh2"_s);
    DBGridEh2->setAccessibleName(u"配送员"_s);
    DBGridEh2->setColumns({ { u"工号"_s, u"by_tablecode"_s, 100 }, { u"配送员"_s, u"by_expressmans"_s, 120 } });
    DBGridEh2->setSelectionBehavior(QAbstractItemView::SelectRows);
    PageControl1->addTab(DBGridEh1, u"配送明细"_s);
    PageControl1->addTab(DBGridEh2, u"配送员"_s);
    layout->addWidget(PageControl1, 1);
    PopupMenu2 = named(new QMenu(this), u"PopupMenu2"_s);
    MenuItem1 = menuItem(PopupMenu2, u"批量添加仓库"_s, u"MenuItem1"_s);
    MenuItem3 = menuItem(PopupMenu2, u"全部删除"_s, u"MenuItem3"_s);
    DBGridEh1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The requested position of a scroll area is in viewport coordinates, so it is mapped through
    // the viewport. Mapping through the grid itself would shift the menu by the header's height.
    connect(DBGridEh1, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &at) { PopupMenu2->popup(DBGridEh1->viewport()->mapToGlobal(at)); });
    return area;
}

// Creates the quote menu entries as well as the buttons. The entries come in groups: the first two
// suit a delivery, the next two a pick-up, as enableQuotes sets them, and the last two only copy
// head data.
QWidget *TForm_EX_Reg::bottomBar()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    SpdOperator = tool(bar, u"引用单据"_s, u"SpdOperator"_s);
    PopupMenu1 = named(new QMenu(this), u"PopupMenu1"_s);
    N1 = menuItem(PopupMenu1, u"引用销售出库单"_s, u"N1"_s);
    N2 = menuItem(PopupMenu1, u"引用采购退货单"_s, u"N2"_s);
    PopupMenu1->addSeparator();
    N3 = menuItem(PopupMenu1, u"引用销售退货单"_s, u"N3"_s);
    N4 = menuItem(PopupMenu1, u"引用采购入库单"_s, u"N4"_s);
    PopupMenu1->addSeparator();
    N5 = menuItem(PopupMenu1, u"引用安装单信息"_s, u"N5"_s);
    N6 = menuItem(PopupMenu1, u"引用维修单信息"_s, u"N6"_s);
    CheckBox1 = named(new QCheckBox(u"打印单据"_s, bar), u"CheckBox1"_s);
    CheckBox1->setAccessibleName(u"打印单据"_s);
    BitBtn4 = plainButton(u"新单(&N)"_s, bar, u"BitBtn4"_s);
    BitBtn1 = plainButton(u"保存新增(&S)"_s, bar, u"BitBtn1"_s);
    BitBtn2 = plainButton(u"转入结算(&O)"_s, bar, u"BitBtn2"_s);
    BitBtn3 = plainButton(u"退出(&C)"_s, bar, u"BitBtn3"_s);
    row->addWidget(SpdOperator);
    row->addWidget(CheckBox1);
    row->addStretch();
    for (QPushButton *button : { BitBtn4, BitBtn1, BitBtn2, BitBtn3 }) {
        // The mnemonic mark is dropped from a copy of the text, so 新单(&N) is announced as 新单(N)
        // and the button keeps its shortcut.
        button->setAccessibleName(button->text().remove(u'&'));
        row->addWidget(button);
    }
    return bar;
}

void TForm_EX_Reg::connectActions()
{
    connectSharedBoxes({ Edit4, MaskEdit1, Edit9, Edit13, Edit10, Edit3, Edit18 });
    // activated fires for a choice made by the user, not for setCurrentIndex. NewBill can
    // therefore reset the type without running BoxBillTypeChange, and has to clear the rows and
    // enable the quotes itself.
    connect(BoxBillType, &QComboBox::activated, this, &TForm_EX_Reg::BoxBillTypeChange);
    connect(BitBtn4, &QPushButton::clicked, this, &TForm_EX_Reg::NewBill);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, &TForm_EX_Reg::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TForm_EX_Reg::closeForm);
    connect(SpBtAdd, &QToolButton::clicked, this, &TForm_EX_Reg::SpBtAddClick);
    connect(SpBtDelete, &QToolButton::clicked, this, &TForm_EX_Reg::SpBtDeleteClick);
    connect(MenuItem1, &QAction::triggered, this, &TForm_EX_Reg::MenuItem1Click);
    connect(MenuItem3, &QAction::triggered, this, &TForm_EX_Reg::MenuItem3Click);
    // The second argument is the picker's mode, not the line kind: out and in use mode 1, both
    // returns use mode 2. A purchase return is thus kind 4 with mode 2.
    connect(N1, &QAction::triggered, this, [this] { quoteSalesLines(QuotedLine::SalesOut, 1); });
    connect(N3, &QAction::triggered, this, [this] { quoteSalesLines(QuotedLine::SalesReturn, 2); });
    connect(N2, &QAction::triggered, this, [this] { quotePurchaseLines(QuotedLine::PurchaseReturn, 2); });
    connect(N4, &QAction::triggered, this, [this] { quotePurchaseLines(QuotedLine::PurchaseIn, 1); });
    connect(N5, &QAction::triggered, this, [this] { copyWorkOrders(PickerKind::InstallHistory); });
    connect(N6, &QAction::triggered, this, [this] { copyWorkOrders(PickerKind::RepairHistory); });
    connect(SpBCustomer1, &QToolButton::clicked, this, [this] { Lookups->pickCustomer(this); });
    // Column 0 is 仓库 and column 8 is 需出入库, counted in the order of lineColumns. Double clicks on
    // other columns do nothing here.
    connect(DBGridEh1, &ListView::cellDoubleClicked, this, [this](int row, int column) {
        if (column == 0)
            pickStore(row);
        else if (column == 8)
            toggleMoving(row);
    });
}

// Each lookup is registered with the box that follows it in the entry order, such as StartOrder
// after BoxPriority. enterPressed has no entries for these lookup boxes, so a change in the head's
// order concerns both places.
void TForm_EX_Reg::addLookups()
{
    Lookups = new WorkOrderLookup(this);
    Lookups->add(HeadLookup::Customer, BoxCustomer, { BoxPriority });
    Lookups->add(HeadLookup::Priority, BoxPriority, { StartOrder });
    Lookups->add(HeadLookup::Shop, BoxShop, { Edit4 });
    Lookups->add(HeadLookup::Logistics, BoxDelivery, { Edit13 });
    Lookups->add(HeadLookup::Department, BoxDepartment, { BoxSalesman });
    Lookups->add(HeadLookup::Salesman, BoxSalesman, { Edit2 });
    Lookups->add(HeadLookup::ServicePlan, BoxServiceplan, { Edit18 });
    Lookups->setCustomerBoxes({ Edit7, Edit8, Edit11, Edit6 });
    Lookups->setOffersNewCustomer(!m_editing);
}

DataSetModel *TForm_EX_Reg::lineRows() const
{
    return DBGridEh1->rows();
}

DataSetModel *TForm_EX_Reg::staffRows() const
{
    return DBGridEh2->rows();
}

// Reads the DeliveryKind stored with the current item. The saved billtype, the enabled quotes and
// the print code all depend on this value.
int TForm_EX_Reg::billType() const
{
    return BoxBillType->currentData().toInt();
}

// Replaces the rows of both grids with empty sets that still carry their fields, so that later
// appended rows find them. It loads them as unchanged, because a save sends the grids' change logs
// and the cleared rows must not turn up there.
void TForm_EX_Reg::clearDetails()
{
    DBGridEh1->loadUnchanged(emptyLines());
    DBGridEh2->loadUnchanged(emptyStaff());
}

// Brings the whole form back to the start of an entry. It runs when the form is first shown and
// after each successful save, so any value left out here would carry over into the next bill.
void TForm_EX_Reg::NewBill()
{
    const bool mayPrint = HasRight(u"0400105"_s);
    // Without the print right the box is both disabled and unticked, which lets saveNewBill go by
    // the tick alone. With the right, the session's default decides the starting state.
    CheckBox1->setEnabled(mayPrint);
    CheckBox1->setChecked(mayPrint && Session().DefaultPrint);
    for (HeadLookup kind : { HeadLookup::Customer, HeadLookup::Salesman, HeadLookup::Department, HeadLookup::Shop,
             HeadLookup::Logistics, HeadLookup::Priority })
        Lookups->set(kind, 0, QString());
    // Zero marks a bill not saved yet. SaveBill passes this value on, so keeping the old key would
    // make the next save refer to the previous bill.
    LastBillId = 0;
    clearDetails();
    clearSharedHead(15);
    MaskEdit1->clear();
    // Has to come before enableQuotes, which reads the current type.
    BoxBillType->setCurrentIndex(0);
    for (QLineEdit *box : { Edit4, Edit9, Edit10, Edit3 })
        box->clear();
    Edit13->setText(u"0"_s);
    enableQuotes();
    // Comes last, after every box has its starting value, so the start of the entry is marked on
    // the cleared form.
    markEntryStart();
}

// Deliveries may quote lines whose goods leave (sales out, purchase return), pick-ups those whose
// goods come in (sales return, purchase in). The work-order entries stay as they are, since they
// add no lines.
void TForm_EX_Reg::enableQuotes()
{
    const bool deliver = billType() == int(DeliveryKind::Deliver);
    N1->setEnabled(deliver);
    N2->setEnabled(deliver);
    N3->setEnabled(!deliver);
    N4->setEnabled(!deliver);
}

// Lines already quoted belong to the old direction, so they are dropped before the other pair of
// quotes is enabled.
void TForm_EX_Reg::BoxBillTypeChange()
{
    clearDetails();
    enableQuotes();
}

// The base class handles the shared boxes first. Then Edit13 falls back to 0 when its text is
// negative or not a number: -5, abc and an empty box all become 0, while 12.5 stays. headColumns
// relies on this, as it leaves the amount out when the text is exactly 0.
void TForm_EX_Reg::leaveBox(QObject *box)
{
    RegistrationForm::leaveBox(box);
    bool number = false;
    if (box == Edit13 && (Edit13->text().trimmed().toDouble(&number) < 0 || !number))
        Edit13->setText(u"0"_s);
}

// Enter walks the head in its order.
bool TForm_EX_Reg::enterPressed(QObject *box)
{
    // Disabled boxes are stepped over: in the editor the type is fixed, so the step after EditOP
    // goes to the customer, and when the customer box is disabled too it goes on to the contact.
    QWidget *customer = BoxCustomer->isEnabled() ? static_cast<QWidget *>(BoxCustomer) : Edit7;
    QWidget *afterOperator = BoxBillType->isEnabled() ? static_cast<QWidget *>(BoxBillType) : customer;
    const QList<std::pair<QObject *, QWidget *>> order { { BillDateTime, Edit1 }, { Edit1, EditOP },
        { EditOP, afterOperator }, { BoxBillType, customer }, { Edit7, Edit8 }, { Edit8, Edit11 }, { Edit11, Edit6 },
        { Edit6, BoxPriority }, { StartOrder, EndOrder }, { EndOrder, BoxShop }, { Edit4, MaskEdit1 },
        { MaskEdit1, Edit9 }, { Edit9, BoxDelivery }, { Edit13, Edit10 }, { Edit10, Edit3 },
        { Edit3, m_editing ? static_cast<QWidget *>(BoxServiceplan) : BoxDepartment }, { Edit18, BoxDepartment },
        { Edit2, BitBtn1 } };
    return moveFocusAlong(box, order);
}

// On the staff tab the button adds people; on the product tab it opens the goods picker with the
// cost price as its price.
void TForm_EX_Reg::SpBtAddClick()
{
    if (shownGrid() == DBGridEh2) {
        addStaff();
        return;
    }
    if (const std::optional<PickedRows> chosen = pick(PickerKind::Goods, this, { .priceName = u"成本单价"_s }))
        AddGoods(*chosen);
}

// Adds picked goods to the first line that has the same goodsid, whatever its store or origin, or
// appends a new line. With 3 on the line and 2 picked, the line becomes 5 and keeps its store.
// Lines appended earlier in the same loop are searched as well, so goods picked twice end up on
// one line.
void TForm_EX_Reg::AddGoods(const PickedRows &chosen)
{
    DataSetModel *lines = lineRows();
    for (const QVariantMap &picked : chosen) {
        const int goods = picked.value(u"goodsid"_s).toInt();
        const Money qty = amountOf(picked.value(u"qty"_s));
        int line = -1;
        for (int existing = 0; existing < lines->rowCount() && line < 0; ++existing) {
            if (lines->value(existing, u"goodsid"_s).toInt() == goods)
                line = existing;
        }
        if (line >= 0) {
            const Money sum = amountOf(lines->value(line, u"qty"_s)) + qty;
            lines->setLoggedValues(line, { { u"qty"_s, QVariant::fromValue(sum) } });
            continue;
        }
        // New lines start with the stock movement ticked, so refuseLines will ask for a store if
        // the picker row had none. The referbill fields stay unset, which marks the line as not
        // quoted.
        DBGridEh1->appendLogged({ { u"storeid"_s, picked.value(u"storeid"_s) },
            { u"by_goodsstore"_s, picked.value(u"store"_s) }, { u"goodsid"_s, goods },
            { u"by_goodsno"_s, picked.value(u"tablecode"_s) }, { u"by_goodsname"_s, picked.value(u"name"_s) },
            { u"by_goodsmodal"_s, picked.value(u"goodsmodal"_s) }, { u"by_goodsunit"_s, picked.value(u"goodsunit"_s) },
            { u"by_goodsbrand"_s, picked.value(u"goodsbrand"_s) },
            { u"by_goodscolor"_s, picked.value(u"goodscolor"_s) }, { u"qty"_s, QVariant::fromValue(qty) },
            { u"outinflag"_s, 1 } });
    }
}

// Delivery staff ticked in the picker join once each.
void TForm_EX_Reg::addStaff()
{
    const std::optional<QList<PickedStaff>> picked = pickNewStaff(0, staffRows(), u"staffid"_s);
    if (!picked)
        return;
    for (const PickedStaff &staff : *picked) {
        DBGridEh2->appendLogged(
            { { u"staffid"_s, staff.id }, { u"by_tablecode"_s, staff.code }, { u"by_expressmans"_s, staff.name } });
    }
}

void TForm_EX_Reg::MenuItem3Click()
{
    deleteAllRows(DBGridEh1);
}

// Puts one chosen store on every product line, replacing stores already there. With no lines the
// picker is not opened at all, and cancelling it changes nothing.
void TForm_EX_Reg::MenuItem1Click()
{
    DataSetModel *lines = lineRows();
    if (lines->rowCount() == 0)
        return;
    const std::optional<QVariantMap> store = pickGoodsStore();
    if (!store)
        return;
    for (int row = 0; row < lines->rowCount(); ++row)
        lines->setLoggedValues(row, *store);
}

// A store from the picker as a goods line's store fields; nothing when none was chosen.
std::optional<QVariantMap> TForm_EX_Reg::pickGoodsStore()
{
    const std::optional<PickedRows> picked = pick(PickerKind::Store, this);
    if (!picked || picked->isEmpty())
        return std::nullopt;
    // The keys are the line's field names, not the picker's, so the map can go directly into
    // setLoggedValues and id and shown name change together.
    return QVariantMap { { u"storeid"_s, picked->constFirst().value(u"storeid"_s).toInt() },
        { u"by_goodsstore"_s, picked->constFirst().value(u"name"_s).toString() } };
}

// Rows without goods are ignored, so no store can be put on an empty line.
void TForm_EX_Reg::pickStore(int row)
{
    if (lineRows()->value(row, u"goodsid"_s).toInt() <= 0)
        return;
    if (const std::optional<QVariantMap> store = pickGoodsStore())
        lineRows()->setLoggedValues(row, *store);
}

// Any value other than 0 counts as ticked and becomes 0; otherwise it becomes 1. Unticking also
// frees the line from needing a store in refuseLines.
void TForm_EX_Reg::toggleMoving(int row)
{
    const int moving = lineRows()->value(row, u"outinflag"_s).toInt() != 0 ? 0 : 1;
    lineRows()->setLoggedValues(row, { { u"outinflag"_s, moving } });
}

bool TForm_EX_Reg::lineQuoted(int lineId, QuotedLine kind) const
{
    const DataSetModel *lines = lineRows();
    for (int row = 0; row < lines->rowCount(); ++row) {
        if (lines->value(row, u"referbillid"_s).toInt() == lineId
            && lines->value(row, u"referbilltype"_s).toInt() == int(kind))
            return true;
    }
    return false;
}

// A sales row brings the customer and what the sale knew of the purchase; a purchase row only its department and
// salesman.
void TForm_EX_Reg::takeSalesHead(const DataSet &rows, int row)
{
    // Ids above 1 select RadioButton1, while 0 and 1 select RadioButton2. The kind is switched
    // before the customer is filled in, so the row's values are the ones that remain.
    const int customer = rows.value(row, u"customerid"_s).toInt();
    (customer > 1 ? RadioButton1 : RadioButton2)->setChecked(true);
    SetCustomerKind();
    // A row without a customer leaves the current one and its balance in place, but the contact,
    // phone and address below are overwritten even by empty texts.
    if (customer != 0) {
        Lookups->set(HeadLookup::Customer, customer, textOf(rows, row, u"by_customer"_s));
        Edit6->setText(amountOf(rows.value(row, u"by_customerbalance"_s)).toString());
    }
    Edit7->setText(textOf(rows, row, u"linkman"_s));
    Edit8->setText(textOf(rows, row, u"phone"_s));
    Edit11->setText(textOf(rows, row, u"adr"_s));
    if (const int shop = rows.value(row, u"shopid"_s).toInt(); shop != 0)
        Lookups->set(HeadLookup::Shop, shop, textOf(rows, row, u"by_shop"_s));
    // The sale's bill date serves as the purchase date. Only the first ten characters are parsed,
    // which cuts off a time of day; null or unreadable text clears the box instead of leaving the
    // previous row's date.
    const QDate bought = QDate::fromString(textOf(rows, row, u"billdate"_s).left(10), u"yyyy-MM-dd"_s);
    if (bought.isValid())
        MaskEdit1->setDate(bought);
    else
        MaskEdit1->clear();
    Edit9->setText(textOf(rows, row, u"invoiceno"_s));
}

void TForm_EX_Reg::quoteSalesLines(QuotedLine kind, int pickMode)
{
    if (const std::optional<PickedRows> rows = pick(PickerKind::SalesLines, this, { .mode = pickMode }))
        QuoteLines(kind, pickedDataSet(*rows));
}

void TForm_EX_Reg::quotePurchaseLines(QuotedLine kind, int pickMode)
{
    if (const std::optional<PickedRows> rows = pick(PickerKind::PurchaseLines, this, { .mode = pickMode }))
        QuoteLines(kind, pickedDataSet(*rows));
}

// Takes the key field that belongs to the picker and copies the bills in the order they were
// chosen. Cancelling the picker leaves the head alone.
void TForm_EX_Reg::copyWorkOrders(PickerKind picker)
{
    const std::optional<PickedRows> bills = pick(picker, this);
    if (!bills)
        return;
    const bool install = picker == PickerKind::InstallHistory;
    const QString key = install ? u"installid"_s : u"repairid"_s;
    for (const QVariantMap &bill : *bills)
        CopyWorkOrder(install, bill.value(key).toInt());
}

// Reads the bill afresh from the server by its key, at most one row, and fills the head from it.
// Unlike takeSalesHead, it also writes ids of 0, so a shop, department or salesman missing on the
// work order empties that lookup.
void TForm_EX_Reg::CopyWorkOrder(bool install, int billId)
{
    const QString key = install ? u"installid"_s : u"repairid"_s;
    const std::optional<DataSet> found = QueryTable(0, install ? u"v_is_install a"_s : u"v_rp_repair a"_s,
        u"customerid,by_customer,by_customerbalance,linkman,phone,adr,priorityid,by_priority,shopid,by_shop,shopno,"
        "buydate,buyinvoiceno,departmentid,by_department,salesmanid,by_salesman,goodsid,startordertime,"
        "endordertime"_s,
        key + u" desc"_s, 1, key + u'=' + QString::number(billId));
    if (!found || found->rowCount() == 0)
        return;
    const DataSet &rows = *found;
    // The same split as in takeSalesHead: 0 and 1 go to RadioButton2, 2 and above to RadioButton1,
    // and the kind is switched before the customer is set.
    const int customer = rows.value(0, u"customerid"_s).toInt();
    (customer < 2 ? RadioButton2 : RadioButton1)->setChecked(true);
    SetCustomerKind();
    Lookups->set(HeadLookup::Customer, customer, textOf(rows, 0, u"by_customer"_s));
    Edit6->setText(amountOf(rows.value(0, u"by_customerbalance"_s)).toString());
    Edit7->setText(textOf(rows, 0, u"linkman"_s));
    Edit8->setText(textOf(rows, 0, u"phone"_s));
    Edit11->setText(textOf(rows, 0, u"adr"_s));
    Lookups->set(HeadLookup::Priority, rows.value(0, u"priorityid"_s).toInt(), textOf(rows, 0, u"by_priority"_s));
    StartOrder->setEditText(RepairDateTimeText(textOf(rows, 0, u"startordertime"_s)));
    EndOrder->setEditText(RepairDateTimeText(textOf(rows, 0, u"endordertime"_s)));
    Lookups->set(HeadLookup::Shop, rows.value(0, u"shopid"_s).toInt(), textOf(rows, 0, u"by_shop"_s));
    Edit4->setText(textOf(rows, 0, u"shopno"_s));
    const QDate bought = QDate::fromString(textOf(rows, 0, u"buydate"_s).left(10), u"yyyy-MM-dd"_s);
    if (bought.isValid())
        MaskEdit1->setDate(bought);
    else
        MaskEdit1->clear();
    Edit9->setText(textOf(rows, 0, u"buyinvoiceno"_s));
    Lookups->set(HeadLookup::Department, rows.value(0, u"departmentid"_s).toInt(), textOf(rows, 0, u"by_department"_s));
    Lookups->set(HeadLookup::Salesman, rows.value(0, u"salesmanid"_s).toInt(), textOf(rows, 0, u"by_salesman"_s));
}

// Goes through the rows in order, so the head ends up with the values of the last row that was not
// skipped. Department and salesman are replaced only by ids other than 0, so an earlier row's
// choice survives a row that has none.
void TForm_EX_Reg::QuoteLines(QuotedLine kind, const DataSet &rows)
{
    const bool sales = kind == QuotedLine::SalesOut || kind == QuotedLine::SalesReturn;
    // Repainting is held back while the lines are appended and must be turned on again at the end;
    // the loop leaves rows out with continue and has no early return.
    DBGridEh1->setUpdatesEnabled(false);
    for (int row = 0; row < rows.rowCount(); ++row) {
        const int lineId = rows.value(row, lineKeyOf(kind)).toInt();
        // Checked before the head is touched, so a row already on the bill changes neither the
        // lines nor the customer. Rows added in this same pass count too.
        if (lineQuoted(lineId, kind))
            continue;
        if (sales)
            takeSalesHead(rows, row);
        if (const int department = rows.value(row, u"departmentid"_s).toInt(); department != 0)
            Lookups->set(HeadLookup::Department, department, textOf(rows, row, u"by_department"_s));
        if (const int salesman = rows.value(row, u"salesmanid"_s).toInt(); salesman != 0)
            Lookups->set(HeadLookup::Salesman, salesman, textOf(rows, row, u"by_salesman"_s));
        // The quantity is what remains of the quoted line: 10 on the line with 4 in expressqty
        // gives 6. The id and kind stored here are what lineQuoted and refuseHead look for later.
        QVariantMap line { { u"by_referbillcode"_s, rows.value(row, u"billcode"_s) }, { u"referbillid"_s, lineId },
            { u"referbilltype"_s, int(kind) },
            { u"qty"_s,
                QVariant::fromValue(amountOf(rows.value(row, u"qty"_s)) - amountOf(rows.value(row, u"expressqty"_s))) },
            { u"outinflag"_s, 1 } };
        for (const QString &field :
            { u"storeid"_s, u"by_goodsstore"_s, u"goodsid"_s, u"by_goodsno"_s, u"by_goodsname"_s, u"by_goodsmodal"_s,
                u"by_goodsunit"_s, u"by_goodsbrand"_s, u"by_goodscolor"_s, u"remark"_s })
            line.insert(field, rows.value(row, field));
        DBGridEh1->appendLogged(line);
    }
    DBGridEh1->setUpdatesEnabled(true);
}

// The leave handling is run by hand first, because a save can start while the cursor is still in
// one of these boxes and its text has not been tidied yet.
bool TForm_EX_Reg::refuseHead()
{
    leaveBox(BillDateTime);
    leaveBox(StartOrder);
    leaveBox(EndOrder);
    leaveBox(Edit13);
    bool customerNeeded = false;
    for (int row = 0; row < lineRows()->rowCount(); ++row) {
        const int kind = lineRows()->value(row, u"referbilltype"_s).toInt();
        // One line quoted from a sale or a sales return is enough to require a customer. A bill
        // with only picked goods or purchase lines may go without.
        customerNeeded = customerNeeded || kind == int(QuotedLine::SalesOut) || kind == int(QuotedLine::SalesReturn);
    }
    return refuseFirst({
        { customerNeeded && Lookups->id(HeadLookup::Customer) == 0, u"客户名称不能为空，请重新选择！"_s, BoxCustomer },
        { Edit7->text().size() > 50, u"联系人太长！"_s, Edit7 },
        { Edit8->text().size() > 100, u"联系电话太长！"_s, Edit8 },
        { Edit11->text().size() > 100, u"地址太长！"_s, Edit11 },
        { Edit4->text().size() > 50, u"商场单号太长！"_s, Edit4 },
        { Edit9->text().size() > 50, u"购机发票太长！"_s, Edit9 },
        { Edit10->text().size() > 50, u"车牌号码太长！"_s, Edit10 },
        { Edit3->text().size() > 50, u"自编号太长！"_s, Edit3 },
        { Edit18->text().size() > 100, u"进度备注太长！"_s, Edit18 },
        { Edit2->text().size() > 100, u"备注内容太长！"_s, Edit2 },
    });
}

// Walks the rows as displayed and maps each to its data row, because sorting can make the two
// differ. The message and the selection use the displayed row, the values come from the data row.
// Lines that move no stock pass without a store.
bool TForm_EX_Reg::refuseLines()
{
    for (int row = 0; row < DBGridEh1->count(); ++row) {
        const int line = DBGridEh1->sourceRow(row);
        if (lineRows()->value(line, u"outinflag"_s).toInt() == 0 || lineRows()->value(line, u"storeid"_s).toInt() != 0)
            continue;
        InfoBox(u"明细中第%1行（%2）仓库不能为空，请添加！"_s.arg(row + 1).arg(
            lineRows()->value(line, u"by_goodsname"_s).toString()));
        PageControl1->setCurrentWidget(DBGridEh1);
        DBGridEh1->setCurrentRow(row);
        DBGridEh1->setFocus();
        return true;
    }
    return false;
}

// Builds the two lists side by side so that each value stays under its column. Optional values are
// added only when present: empty appointment times, a missing purchase date and a collected amount
// of 0 are left out. The operator comes from the session, not from the EditOP box.
std::pair<QString, QString> TForm_EX_Reg::headColumns() const
{
    const auto dateTime
        = [](const LookupComboBox *box) { return u'\'' + RepairDateTimeText(box->currentText()) + u'\''; };
    ColumnValues head;
    head.add(u"billtype"_s, QString::number(billType()));
    head.add(u"billdate"_s, dateTime(BillDateTime));
    head.add(u"opid"_s, QString::number(Session().CurrentStaffId));
    head.addId(u"customerid"_s, Lookups->id(HeadLookup::Customer));
    head.addText(u"linkman"_s, Edit7->text());
    head.addText(u"phone"_s, Edit8->text());
    head.addText(u"adr"_s, Edit11->text());
    for (const auto &[column, box] :
        { std::pair { u"startordertime"_s, StartOrder }, { u"endordertime"_s, EndOrder } }) {
        if (!box->currentText().isEmpty())
            head.add(column, dateTime(box));
    }
    head.addId(u"shopid"_s, Lookups->id(HeadLookup::Shop));
    head.addText(u"shopno"_s, Edit4->text());
    if (MaskEdit1->hasDate())
        head.addText(u"buydate"_s, MaskEdit1->date().toString(u"yyyy-MM-dd"_s));
    head.addText(u"invoiceno"_s, Edit9->text());
    head.addId(u"deliveryid"_s, Lookups->id(HeadLookup::Logistics));
    if (Edit13->text() != u"0"_s)
        head.add(u"replaceamt"_s, QuoteSql(Edit13->text()));
    head.addText(u"carno"_s, Edit10->text());
    head.addText(u"myno"_s, Edit3->text());
    head.addId(u"priorityid"_s, Lookups->id(HeadLookup::Priority));
    head.addId(u"departmentid"_s, Lookups->id(HeadLookup::Department));
    head.addId(u"salesmanid"_s, Lookups->id(HeadLookup::Salesman));
    head.addText(u"remark"_s, Edit2->text());
    return head.joined();
}

// Returns true only when the server accepted the bill; on any other outcome the entry stays on
// screen and LastBillId keeps its value. The head is checked before the lines, and a refusal there
// skips the line check.
bool TForm_EX_Reg::SaveBill(int operation)
{
    if (refuseHead() || refuseLines())
        return false;
    BillMaster master = deliveryMaster(operation, 1, LastBillId, 2);
    DetailChangeSet details;
    // Building the lists and change logs happens before the server call, so an exception here ends
    // the save with nothing sent.
    try {
        std::tie(master.fields, master.values) = headColumns();
        details = detailChanges();
    } catch (...) {
        InfoBox(u"保存失败！"_s);
        return false;
    }
    const std::optional<KeyReply> reply = ServerCall::fetch<KeyReply>(
        this, u"保存失败！"_s, [&](TServerMethods1Client &proxy) { return proxy.AA_EditBill(master, details); });
    // No reply means the call itself failed, with the failure text already handed to fetch. A
    // reply that reports failure is handled separately below and shows the server's own message.
    if (!reply) {
        Edit7->setFocus();
        return false;
    }
    if (!reply->succeeded()) {
        InfoBox(reply->message);
        Edit7->setFocus();
        return false;
    }
    // From here on the bill has its key, which saveNewBill needs for printing.
    LastBillId = reply->key;
    return true;
}

// Each grid's log is paired with its own key field, product lines first and staff second.
DetailChangeSet TForm_EX_Reg::detailChanges() const
{
    DetailChangeSet details;
    details.tables = { CollectDeltaSql(lineRows()->dataSet(), u"expressdetailid"_s),
        CollectDeltaSql(staffRows()->dataSet(), u"expressmansid"_s) };
    return details;
}

// Operation 0 under its own right; the message tells the user that the bill now waits in dispatch.
void TForm_EX_Reg::BitBtn1Click()
{
    saveNewBill(0, u"0400103"_s, u"保存成功！工单转入配送调度中"_s);
}

// Differs from the plain save in the operation number, the right and the message; checks, sending
// and printing are the same.
void TForm_EX_Reg::BitBtn2Click()
{
    saveNewBill(1, u"0400104"_s, u"转入结算成功！"_s);
}

// A new bill saved with `operation` under `right`, printed when asked; then the next.
void TForm_EX_Reg::saveNewBill(int operation, const QString &right, const QString &saved)
{
    // The right is tested before anything is checked or sent. If either step fails the function
    // returns without printing or clearing, so the user can correct the entry and save again.
    if (!requireRight(this, right) || !SaveBill(operation))
        return;
    InfoBox(saved);
    // Printing has to come before NewBill, which resets both the bill key and the bill type that
    // the sheet is chosen by.
    if (CheckBox1->isChecked())
        PrintVoucher(0, LastBillId, QString(), deliveryPrintCode(billType()));
    NewBill();
}
