/*
 * Builds and runs the entry form shared by the kinds of work-order registration, which differ
 * through a declaration and a few virtual hooks. The constructor creates the boxes, lays them out,
 * then wires buttons and lookups; startBill later fills the class box and calls NewBill, which
 * resets the head, both grids and the mode. Product rows come from the kind's editor, from copies,
 * or from quoted sales lines and earlier work orders, and the form's own paths among these go
 * through appendProductRow. Saving checks the head, joins the same head columns to each product
 * row's columns, sends them with the technician changes in one server call, and starts a new bill
 * on success.
 */
#include "templates/WorkOrderRegistration.h"

#include "FormParts.h"
#include "MessageBoxes.h"
#include "WireRequests.h"
#include "core/CallerHandover.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/CollectDelta.h"
#include "core/LookupFrame.h"
#include "core/LookupHost.h"
#include "core/ServerCall.h"
#include "core/ServerMethodsClient.h"
#include "core/SharedForms.h"
#include "core/SharedFunctions.h"
#include "core/StaffPicking.h"
#include "core/Xt_datetime_select1.h"
#include "kit/DataSetModel.h"
#include "kit/ListView.h"
#include "templates/Rp_repair_edit_boxes.h"
#include "templates/Rp_repair_edit_models.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFocusEvent>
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

using namespace Qt::Literals::StringLiterals;

namespace {
// Callers of ColumnValues::add supply finished SQL values, so text and dates are quoted here
// first, while numbers are passed bare.
QString literalOf(const QString &text)
{
    return u'\'' + QuoteSql(text) + u'\'';
}

// Gives the fewest digits that read back as the same double, always with a dot as decimal sign
// whatever the user's locale, so 1.5 becomes 1.5 with no trailing digits. The 'g' format may
// switch to exponent form for very large or very small numbers.
QString shortestNumber(double number)
{
    return QString::number(number, 'g', QLocale::FloatingPointShortest);
}

// Field names are read as Latin-1, so they must stay plain ASCII. The fields are added in list
// order.
DataSet emptyRows(const QList<std::pair<const char *, DataSet::FieldType>> &fields)
{
    DataSet rows;
    for (const auto &[name, type] : fields)
        rows.addField(QString::fromLatin1(name), type);
    return rows;
}

// techniciandetailid is the key SaveNewBills gives to CollectDeltaSql; addTechnicians leaves it
// unset in the rows it adds.
DataSet emptyTechnicianRows()
{
    using enum DataSet::FieldType;
    return emptyRows({ { "techniciandetailid", Int }, { "technicianid", Int }, { "by_tablecode", Text },
        { "by_technician", Text } });
}

QString textOf(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

// The columns of a work order read into a registration, after its key: its customer and its appliance.
const QString workOrderColumns = u"customerid,by_customer,by_customerbalance,linkman,phone,adr,"
                                 "brandid,by_brand,goodstypeid,by_goodstype,goodsid,by_goodsmodal,"
                                 "sn1,sn2,shopid,by_shop,buydate,buyinvoiceno,producedate,installdate,billdate"_s;
}

// Eleven fixed columns come first, then the dates, two number columns and the flags: two dates and
// three flags make 11 + 2 + 2 + 3 = 18 columns.
QList<ListColumn> WorkOrderRegistration::productColumns(const std::pair<QString, QString> &content,
    const QList<std::pair<QString, QString>> &dates, const QList<std::pair<QString, QString>> &flags)
{
    QList<ListColumn> columns { { u"产品品牌"_s, u"by_brand"_s, 100 }, { u"产品类别"_s, u"by_goodstype"_s, 80 },
        { u"产品型号"_s, u"by_goodsmodal"_s, 160 }, { u"序列号1"_s, u"sn1"_s, 100, Qt::AlignHCenter },
        { u"序列号2"_s, u"sn2"_s, 100 }, { content.first, content.second, 100 }, { u"购买商场"_s, u"by_shop"_s, 80 },
        { u"商场单号"_s, u"shopno"_s, 70 }, { u"购买日期"_s, u"buydate"_s, 75 },
        { u"购机发票"_s, u"buyinvoiceno"_s, 80 }, { u"生产日期"_s, u"producedate"_s, 75 } };
    for (const auto &[title, field] : dates)
        columns.append(ListColumn { title, field, 75 });
    columns << ListColumn { u"时限"_s, u"timelimit"_s, 60 } << ListColumn { u"业绩点"_s, u"performancepoint"_s, 60 };
    for (const auto &[title, field] : flags)
        columns.append(tickColumn(title, field, 40));
    return columns;
}

// The fields added here decide what a product row can hold, because appendProductRow drops values
// for other names. Dates are kept as text, so a row can take the day exactly as datePart cuts it
// out.
DataSet WorkOrderRegistration::emptyProductRows(const QString &contentField, const QStringList &flags)
{
    DataSet rows;
    using enum DataSet::FieldType;
    for (const QString &text :
        { contentField, u"billdate"_s, u"shopno"_s, u"sn1"_s, u"sn2"_s, u"buydate"_s, u"buyinvoiceno"_s,
            u"producedate"_s, u"installdate"_s, u"by_brand"_s, u"by_goodstype"_s, u"by_goodsmodal"_s, u"by_shop"_s })
        rows.addField(text, Text);
    for (const QString &id :
        QStringList { u"referbillid"_s, u"referbilltype"_s, u"shopid"_s, u"brandid"_s, u"goodstypeid"_s, u"goodsid"_s }
            + flags)
        rows.addField(id, Int);
    for (const QString &number : { u"timelimit"_s, u"performancepoint"_s })
        rows.addField(number, Float);
    return rows;
}

// The base class is initialised before m_declaration, so the name and caption are read from the
// parameter before it is moved from. In the body only m_declaration may be used.
WorkOrderRegistration::WorkOrderRegistration(QWidget *owner, RegistrationDeclaration declaration)
    : RegistrationForm(owner, declaration.objectName, declaration.caption, declaration.caption),
      m_declaration(std::move(declaration))
{
    // The order matters: buildHead creates the boxes that headPanel places, and connectActions and
    // addLookups need the widgets of both panels. NewBill is not called from here because it
    // reaches takeModeFlags, which is pure virtual until the derived class is constructed.
    buildHead();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(headPanel());
    layout->addWidget(detailTabs(), 1);
    auto *buttons = new QHBoxLayout;
    BitBtn4 = plainButton(u"新单(&N)"_s, this, u"BitBtn4"_s);
    BitBtn1 = plainButton(u"保存新增(&S)"_s, this, u"BitBtn1"_s);
    BitBtn3 = plainButton(u"退出(&C)"_s, this, u"BitBtn3"_s);
    m_buttonLine = buttons;
    buttons->addStretch();
    for (QPushButton *button : { BitBtn4, BitBtn1, BitBtn3 }) {
        // text() returns a copy, so removing the ampersand changes only the accessible name; the
        // button keeps its shortcut. 新单(&N) is thus announced as 新单(N).
        button->setAccessibleName(button->text().remove(u'&'));
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    addLookups();
    connectActions();
    resize(960, 620);
}

// Creates the boxes without placing them; headPanel adds them to the grid afterwards.
void WorkOrderRegistration::buildHead()
{
    buildBillBoxes();
    for (QLineEdit *box : { Edit1, EditOP })
        box->setReadOnly(true);
    BoxInstallmode = repairLookupBox(this, u"BoxInstallmode"_s, m_declaration.modeCaption);
    buildCustomerBoxes();
    Edit6->setReadOnly(true);
    BoxBillType = named(new QComboBox(this), u"BoxBillType"_s);
    BoxBillType->setAccessibleName(m_declaration.classCaption);
    setBoxAfterTemporaryCustomer(BoxBillType);
    buildAppointmentBoxes();
    BoxSource = repairLookupBox(this, u"BoxSource"_s, u"单据来源"_s);
    BoxPriority = repairLookupBox(this, u"BoxPriority"_s, u"优先级"_s);
    buildBusinessBoxes();
}

QWidget *WorkOrderRegistration::headPanel()
{
    auto *panel = new QWidget(this);
    const HeadGrid add(panel);
    QGridLayout *grid = add.layout();
    const auto label = [](const QString &text) { return new QLabel(text); };
    auto *kind = new QHBoxLayout;
    kind->addWidget(RadioButton1);
    kind->addWidget(RadioButton2);
    grid->addLayout(kind, 0, 0, 1, 2);
    add(0, 1, label(m_declaration.modeCaption + u"："_s), BoxInstallmode);
    add(1, 0, requiredLabel(u"客户名称："_s, nullptr), customerWithPicker(panel), 3);
    add(1, 2, label(u"客户欠款："_s), Edit6);
    add(2, 0, label(u"联系人："_s), Edit7);
    add(2, 1, label(u"联系电话："_s), Edit8);
    add(2, 2, label(m_declaration.classCaption + u"："_s), BoxBillType);
    add(3, 0, label(u"地址："_s), Edit11, 3);
    add(3, 2, label(u"单据来源："_s), BoxSource);
    add(4, 0, label(u"预约起始："_s), StartOrder);
    add(4, 1, label(u"预约截至："_s), EndOrder);
    add(4, 2, label(u"优先级："_s), BoxPriority);
    add(5, 0, label(u"业务部门："_s), BoxDepartment);
    add(5, 1, label(u"业务员："_s), BoxSalesman);
    add(5, 2, label(u"  登记时间："_s), BillDateTime);
    add(6, 0, label(u"备注："_s), Edit2, 3);
    add(6, 2, label(u"  单据编号："_s), Edit1);
    add(7, 2, label(u"  制单人："_s), EditOP);
    // Columns 0, 2 and 4 get no stretch and keep to the width their contents need, so extra width
    // goes to columns 1, 3 and 5.
    for (int column : { 1, 3, 5 })
        grid->setColumnStretch(column, 1);
    return panel;
}

QWidget *WorkOrderRegistration::detailTabs()
{
    auto *area = new QWidget(this);
    auto *layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *tools = new QHBoxLayout;
    SpdOperator = tool(area, u"引用单据"_s, u"SpdOperator"_s);
    SpBtAdd = tool(area, u"新增"_s, u"SpBtAdd"_s);
    SpBtEdit = tool(area, u"修改"_s, u"SpBtEdit"_s);
    SpBtDelete = tool(area, u"删除"_s, u"SpBtDelete"_s);
    SpeedButton3 = tool(area, u"复制产品"_s, u"SpeedButton3"_s);
    Edit13 = repairLineBox(area, u"Edit13"_s, u"复制份数"_s);
    // Starting at 0 makes SpeedButton3Click refuse until the user has entered a number of copies.
    Edit13->setText(u"0"_s);
    Edit13->setMaximumWidth(60);
    for (QWidget *tool : std::initializer_list<QWidget *> { SpdOperator, SpBtAdd, SpBtEdit, SpBtDelete, SpeedButton3 })
        tools->addWidget(tool);
    tools->addWidget(Edit13);
    tools->addStretch();
    layout->addLayout(tools);
    PageControl1 = named(new QTabWidget(area), u"PageControl1"_s);
    PageControl1->setAccessibleName(u"产品资料和技术员"_s);
    DBGridEh2 = named(new ListView(PageControl1), u"DBGridEh2"_s);
    DBGridEh2->setAccessibleName(u"产品资料"_s);
    DBGridEh2->setColumns(m_declaration.productColumns);
    DBGridEh2->setRows(m_declaration.productRows);
    DBGridEh6 = named(new ListView(PageControl1), u"DBGridEh6"_s);
    DBGridEh6->setAccessibleName(u"技术员"_s);
    DBGridEh6->setColumns({ { u"工号"_s, u"by_tablecode"_s, 100 }, { u"技术员"_s, u"by_technician"_s, 120 } });
    DBGridEh6->setRows(emptyTechnicianRows());
    PageControl1->addTab(DBGridEh2, u"产品资料"_s);
    PageControl1->addTab(DBGridEh6, u"技术员"_s);
    layout->addWidget(PageControl1, 1);
    // Both menus exist once the base constructor has run, so a derived constructor can already
    // call addMenuItem.
    PopupMenu1 = named(new QMenu(this), u"PopupMenu1"_s);
    PopupMenu2 = named(new QMenu(this), u"PopupMenu2"_s);
    MenuItem3 = menuItem(PopupMenu2, u"全部删除"_s, u"MenuItem3"_s);
    for (ListView *grid : { DBGridEh2, DBGridEh6 }) {
        // Without this policy Qt would not emit customContextMenuRequested. Both grids share
        // PopupMenu2, and its item finds out through shownGrid which of them to empty.
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        // A scroll area reports the position in viewport coordinates, so it is mapped through the
        // viewport and not through the grid itself, which would shift the menu by the header and
        // frame.
        connect(grid, &QWidget::customContextMenuRequested, this,
            [this, grid](const QPoint &at) { PopupMenu2->popup(grid->viewport()->mapToGlobal(at)); });
    }
    return area;
}

void WorkOrderRegistration::connectActions()
{
    connectSharedBoxes({});
    connect(BitBtn4, &QPushButton::clicked, this, &WorkOrderRegistration::NewBill);
    connect(BitBtn1, &QPushButton::clicked, this, &WorkOrderRegistration::BitBtn1Click);
    connect(BitBtn3, &QPushButton::clicked, this, &WorkOrderRegistration::closeForm);
    connect(SpBtAdd, &QToolButton::clicked, this, &WorkOrderRegistration::SpBtAddClick);
    connect(SpBtEdit, &QToolButton::clicked, this, &WorkOrderRegistration::SpBtEditClick);
    connect(SpBtDelete, &QToolButton::clicked, this, &WorkOrderRegistration::SpBtDeleteClick);
    connect(SpeedButton3, &QToolButton::clicked, this, &WorkOrderRegistration::SpeedButton3Click);
    connect(MenuItem3, &QAction::triggered, this, &WorkOrderRegistration::MenuItem3Click);
    connect(SpBCustomer1, &QToolButton::clicked, this, &WorkOrderRegistration::SpBCustomer1Click);
    // A double-clicked cell implies a row, so this goes straight to mode 1 without the row count
    // test of SpBtEditClick.
    connect(DBGridEh2, &ListView::cellDoubleClicked, this, [this] { editProductRow(1); });
}

// Items appear in PopupMenu1 in the order of the calls. A hidden item is still created and
// returned, so the caller can connect it or show it later.
QAction *WorkOrderRegistration::addMenuItem(const QString &text, const QString &name, bool shown)
{
    QAction *item = menuItem(PopupMenu1, text, name);
    item->setVisible(shown);
    return item;
}

// The boxes listed after each lookup box fill the gaps in enterPressed, which has no entry for
// lookup boxes: BoxSource is followed by BoxPriority, BoxDepartment, BoxSalesman and Edit2. When
// the head's order changes, both lists have to change together.
void WorkOrderRegistration::addLookups()
{
    Lookups = new WorkOrderLookup(this);
    Lookups->add(HeadLookup::Customer, BoxCustomer, { BoxBillType });
    Lookups->add(HeadLookup::Salesman, BoxSalesman, { Edit2 });
    Lookups->add(HeadLookup::Department, BoxDepartment, { BoxSalesman });
    Lookups->add(HeadLookup::Priority, BoxPriority, { BoxDepartment });
    Lookups->add(HeadLookup::Source, BoxSource, { BoxPriority });
    Lookups->add(m_declaration.modeLookup, BoxInstallmode, { BoxCustomer, Edit7 });
    Lookups->setCustomerBoxes({ Edit7, Edit8, Edit11, Edit6 });
    connect(Lookups, &WorkOrderLookup::taken, this, [this](HeadLookup kind, LookupListFrame *list) {
        // Only a chosen mode needs more than its id and name: its flags are read from the list's
        // current row and passed on to the kind.
        if (kind == m_declaration.modeLookup)
            takeMode(Lookups->id(kind), BoxInstallmode->currentText(),
                [list](const QString &field) { return list->currentValue(field); });
    });
}

DataSetModel *WorkOrderRegistration::productRows() const
{
    return DBGridEh2->rows();
}

DataSetModel *WorkOrderRegistration::technicianRows() const
{
    return DBGridEh6->rows();
}

// 0 means that no customer is chosen, which is the state NewBill sets and refuseHead rejects. The
// temporary customer counts as chosen, with id 1.
int WorkOrderRegistration::customerId() const
{
    return Lookups->id(HeadLookup::Customer);
}

// The class box has to be filled before NewBill, which picks the default class by index and needs
// at least one entry for its upper bound.
void WorkOrderRegistration::startBill()
{
    fillWarrantyClasses(BoxBillType, m_declaration.kind);
    NewBill();
}

// The technician grid gets a newly made set, so no rows of the previous bill can reach
// CollectDeltaSql at the next save.
void WorkOrderRegistration::OpenEmptyDetails()
{
    DBGridEh2->setRows(m_declaration.productRows);
    DBGridEh6->setRows(emptyTechnicianRows());
}

// Clears everything first and applies presets afterwards, so a default found by readDefaultMode or
// a value set by newBillStarted is not wiped again. markEntryStart comes last, when all of these
// are in place.
void WorkOrderRegistration::NewBill()
{
    for (HeadLookup kind : { HeadLookup::Priority, HeadLookup::Source, HeadLookup::Customer, HeadLookup::Salesman,
             HeadLookup::Department, m_declaration.modeLookup })
        Lookups->set(kind, 0, QString());
    LastBillId = 0;
    OpenEmptyDetails();
    clearSharedHead(m_declaration.billNumberKind);
    const int defaultClass = m_declaration.kind == WorkOrderKind::Repair ? Session().RepairDefaultBillType
                                                                         : Session().InstallDefaultBillType;
    // The configured default is an index and is held within the box's entries: with 3 classes a
    // setting of 5 selects index 2, and -1 selects index 0.
    BoxBillType->setCurrentIndex(qBound(0, defaultClass, BoxBillType->count() - 1));
    LastBillCode.clear();
    // The reader returns an invalid value for each flag, so they all become 0. This drops the
    // previous bill's mode flags even when readDefaultMode finds no default.
    takeMode(0, QString(), [](const QString &) { return QVariant(); });
    readDefaultMode();
    newBillStarted();
    markEntryStart();
}

// The default mode in use (the newest of several) is preset with its flags.
void WorkOrderRegistration::readDefaultMode()
{
    // The mode table and its key column come from the lookup's declaration, so one query serves
    // each kind. The comma before the flags is fixed, so modeFlags must name at least one column.
    const HeadLookupDeclaration declared = headLookupDeclaration(m_declaration.modeLookup);
    const QString &key = declared.keyField;
    const std::optional<DataSet> mode = QueryTable(0, declared.table + u" a"_s,
        u"top 1 "_s + QStringList { key, u"name"_s }.join(u',') + u',' + m_declaration.modeFlags.join(u','),
        key + u" desc"_s, 1, u"defaultflag=1 and useflag=0"_s);
    // With no default mode, or when the query fails, the empty mode set by NewBill stays.
    if (!mode || mode->rowCount() == 0)
        return;
    takeMode(mode->value(0, key).toInt(), mode->value(0, u"name"_s).toString(),
        [&mode](const QString &field) { return mode->value(0, field); });
}

// Reached from a user's choice, a default and a reset. Flags are reduced to 0 or 1, so a stored -1
// becomes 1 and a null becomes 0. The reader is used up before this returns, so callers may pass
// lambdas that capture local data by reference.
void WorkOrderRegistration::takeMode(int id, const QString &name, const std::function<QVariant(const QString &)> &value)
{
    Lookups->set(m_declaration.modeLookup, id, name);
    QVariantMap flags;
    for (const QString &flag : m_declaration.modeFlags)
        flags.insert(flag, value(flag).toInt() != 0 ? 1 : 0);
    takeModeFlags(flags);
}

// Enter walks the head in its order.
bool WorkOrderRegistration::enterPressed(QObject *box)
{
    // The walk is circular, from EditOP back to BoxInstallmode. A box that is not listed gives
    // false and no focus change, which leaves the key to the caller; the lookup boxes are among
    // these.
    const QList<std::pair<QObject *, QWidget *>> order { { Edit7, Edit8 }, { Edit8, Edit11 }, { Edit11, Edit6 },
        { Edit6, BoxBillType }, { BoxBillType, StartOrder }, { StartOrder, EndOrder }, { EndOrder, BoxSource },
        { Edit2, BillDateTime }, { BillDateTime, Edit1 }, { Edit1, EditOP }, { EditOP, BoxInstallmode } };
    for (const auto &[from, to] : order) {
        if (from == box) {
            to->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return false;
}

// The tab in front decides: technicians come from the staff picker, products from the kind's own
// editor.
void WorkOrderRegistration::SpBtAddClick()
{
    if (shownGrid() == DBGridEh6)
        addTechnicians();
    else
        editProductRow(0);
}

// Works on the product rows whichever tab is shown, and does nothing when there are none.
void WorkOrderRegistration::SpBtEditClick()
{
    if (productRows()->rowCount() > 0)
        editProductRow(1);
}

// Technicians ticked in the picker join once each.
void WorkOrderRegistration::addTechnicians()
{
    DataSetModel *rows = technicianRows();
    const std::optional<QList<PickedStaff>> picked = pickNewStaff(1, rows, u"technicianid"_s);
    // No result from the picker leaves the technician rows as they are.
    if (!picked)
        return;
    for (const PickedStaff &staff : *picked) {
        // Technicians are inserted as logged rows because they are saved as a change set built by
        // CollectDeltaSql. Product rows are read one by one in rowColumns instead, so
        // appendProductRow adds plain data rows.
        rows->insertLoggedRow(
            { { u"technicianid"_s, staff.id }, { u"by_tablecode"_s, staff.code }, { u"by_technician"_s, staff.name } });
    }
}

void WorkOrderRegistration::MenuItem3Click()
{
    deleteAllRows(shownGrid());
}

void WorkOrderRegistration::SpeedButton3Click()
{
    bool whole = false;
    // toInt clears the flag for empty text, for 2.5 and for numbers too large for an int, which
    // gives the message about whole numbers. A valid 0 or -1 keeps it set and gives the message
    // about being greater than 0.
    const int copies = Edit13->text().trimmed().toInt(&whole);
    if (!whole || copies <= 0) {
        Edit13->setFocus();
        InfoBox(whole ? u"复制份数应为大于0整数！"_s : u"复制份数应为整数！"_s);
        return;
    }
    DataSetModel *rows = productRows();
    const int current = DBGridEh2->currentSourceRow();
    if (rows->rowCount() == 0 || current < 0) {
        InfoBox(u"当前没有可以复制的信息！"_s);
        return;
    }
    // The values are taken once before any row is added, so the appended rows cannot change what
    // is copied. Fields outside copiedFields stay empty in the copies; 3 copies in a grid of 2
    // rows give 5 rows.
    QVariantMap copy;
    for (const QString &field : m_declaration.copiedFields)
        copy.insert(field, rows->value(current, field));
    for (int i = 0; i < copies; ++i)
        appendProductRow(copy);
}

// The values are put in the order of the grid's fields, as appendDataRow gets them without names.
// A field missing from the map becomes an invalid value, and a key without a matching field is
// dropped silently, so importWorkOrder can set flags that a kind may not have.
int WorkOrderRegistration::appendProductRow(const QVariantMap &row)
{
    QVariantList values;
    for (const DataSet::Field &field : productRows()->dataSet().fields())
        values.append(row.value(field.name));
    return productRows()->appendDataRow(values);
}

// Returns true when the bill must not be saved. The date boxes go through leaveBox first, so
// headColumns later reads the text that this leaves in them.
bool WorkOrderRegistration::refuseHead()
{
    for (QObject *box : { BillDateTime, StartOrder, EndOrder })
        leaveBox(box);
    // The limits are inclusive: a contact of 50 characters passes and one of 51 is refused. The
    // last check has no box to go to, because missing products are not a matter of one head box.
    return refuseFirst({
        { customerId() == 0, u"客户名称不能为空，请重新选择！"_s, BoxCustomer },
        { Edit7->text().size() > 50, u"联系人太长！"_s, Edit7 },
        { Edit8->text().size() > 100, u"联系电话太长！"_s, Edit8 },
        { Edit11->text().size() > 100, u"地址太长！"_s, Edit11 },
        { Edit2->text().size() > 500, u"备注太长！"_s, Edit2 },
        { productRows()->rowCount() == 0, m_declaration.noProductMessage, nullptr },
    });
}

// The head of every new bill: the same columns and values for each.
std::pair<QString, QString> WorkOrderRegistration::headColumns() const
{
    const auto dateTime = [](const LookupComboBox *box) { return literalOf(RepairDateTimeText(box->currentText())); };
    ColumnValues head;
    // The start time is the moment of saving, and it is sent only when technicians have already
    // been assigned.
    if (technicianRows()->rowCount() > 0)
        head.add(u"startdate"_s, literalOf(nowText()));
    head.addId(headLookupDeclaration(m_declaration.modeLookup).keyField, Lookups->id(m_declaration.modeLookup));
    head.add(u"billdate"_s, dateTime(BillDateTime));
    // Needs no test for 0, because SaveNewBills runs refuseHead before the request is built.
    head.add(u"customerid"_s, QString::number(customerId()));
    head.add(u"opid"_s, QString::number(Session().CurrentStaffId));
    head.addText(u"linkman"_s, Edit7->text());
    head.addText(u"phone"_s, Edit8->text());
    head.addText(u"adr"_s, Edit11->text());
    // The class is sent as the data stored with the chosen item, not as its index in the box.
    head.add(u"billtype"_s, QString::number(BoxBillType->currentData().toInt()));
    // An appointment time left empty is omitted from the columns altogether, and the same goes for
    // the end time.
    if (!StartOrder->currentText().isEmpty())
        head.add(u"startordertime"_s, dateTime(StartOrder));
    if (!EndOrder->currentText().isEmpty())
        head.add(u"endordertime"_s, dateTime(EndOrder));
    head.addId(u"sourceid"_s, Lookups->id(HeadLookup::Source));
    head.addId(u"priorityid"_s, Lookups->id(HeadLookup::Priority));
    head.addId(u"departmentid"_s, Lookups->id(HeadLookup::Department));
    head.addId(u"salesmanid"_s, Lookups->id(HeadLookup::Salesman));
    head.addText(u"remark"_s, Edit2->text());
    return head.joined();
}

// A product row's own columns; a flag that is not set is left to the column's default.
std::pair<QString, QString> WorkOrderRegistration::rowColumns(int row) const
{
    const DataSetModel *rows = productRows();
    const auto text = [rows, row](const QString &field) {
        const QVariant value = rows->value(row, field);
        return value.isNull() ? QString() : value.toString();
    };
    const auto integer = [rows, row](const QString &field) { return rows->value(row, field).toInt(); };
    ColumnValues columns;
    for (const QString &id : { u"brandid"_s, u"goodstypeid"_s, u"goodsid"_s })
        columns.addId(id, integer(id));
    columns.add(u"goodsmodal"_s, literalOf(text(u"by_goodsmodal"_s)));
    for (const QString &field : m_declaration.rowTexts)
        columns.addText(field, text(field));
    columns.addId(u"shopid"_s, integer(u"shopid"_s));
    for (const QString &field : m_declaration.rowShopTexts)
        columns.addText(field, text(field));
    // A limit or point value that is 0 or empty is left out: a limit of 1.5 with 0 points sends
    // only timelimit.
    for (const QString &number : { u"timelimit"_s, u"performancepoint"_s }) {
        if (const double value = rows->value(row, number).toDouble(); value != 0)
            columns.add(number, shortestNumber(value));
    }
    // The grid holds a set flag as 1 or another nonzero number, but it is sent as -1.
    for (const QString &flag : m_declaration.rowFlags) {
        if (integer(flag) != 0)
            columns.add(flag, u"-1"_s);
    }
    columns.addId(u"referbilltype"_s, integer(u"referbilltype"_s));
    columns.addId(u"referbillid"_s, integer(u"referbillid"_s));
    return columns.joined();
}

// Reads the form without changing it. After NewBill the bill id is 0.
WorkOrderMaster WorkOrderRegistration::saveRequest() const
{
    WorkOrderMaster master;
    master.kind = int(m_declaration.kind);
    master.headAction = 1;
    master.operation = 0;
    master.billId = LastBillId;
    master.entryCount = productRows()->rowCount();
    master.sets = 1;
    master.operatorId = Session().CurrentStaffId;
    const auto [headFields, headValues] = headColumns();
    // Each entry repeats the whole head before its row's columns, so 3 product rows give 3 entries
    // with an identical head. Columns and values are joined in the same order, and a column may
    // occur in headColumns or in rowColumns but not in both.
    for (int row = 0; row < productRows()->rowCount(); ++row) {
        const auto [fields, values] = rowColumns(row);
        master.entries.append({ headFields + u',' + fields, headValues + u',' + values });
    }
    return master;
}

// True only when the server replied and reported success. On any failure the form keeps its
// contents, so the user can correct them and save again.
bool WorkOrderRegistration::SaveNewBills()
{
    if (refuseHead())
        return false;
    WorkOrderMaster master;
    DetailChangeSet details;
    // An exception while the request is being built ends in the message, with nothing sent to the
    // server.
    try {
        master = saveRequest();
        details.tables = { CollectDeltaSql(technicianRows()->dataSet(), u"techniciandetailid"_s) };
    } catch (...) {
        InfoBox(u"保存失败！"_s);
        return false;
    }
    const std::optional<WorkOrderSaveReply> reply = ServerCall::fetch<WorkOrderSaveReply>(
        this, u"保存失败！"_s, [&](TServerMethods1Client &proxy) { return proxy.IR_EditBill(master, details); });
    // No reply ends here without a further message, as the failure text was already handed to
    // fetch. A reply that reports failure is handled below with the server's own message.
    if (!reply)
        return false;
    LastBillId = reply->billId;
    LastBillCode = reply->billCode;
    if (!reply->succeeded()) {
        InfoBox(reply->message);
        return false;
    }
    return true;
}

// The right is checked before anything is validated or sent. billsSaved must run before NewBill,
// which clears LastBillId, LastBillCode and the rows that a kind may still need in that hook.
void WorkOrderRegistration::BitBtn1Click()
{
    if (!requireRight(this, m_declaration.addRight))
        return;
    if (!SaveNewBills())
        return;
    InfoBox(m_declaration.savedMessage);
    billsSaved();
    NewBill();
}

// NewBill has to come first, since it would otherwise wipe the caller's details again.
void WorkOrderRegistration::N1Click()
{
    NewBill();
    ImportCallerInfo();
}

// The caller of the incoming-call desk: a caller without a customer record registers as the temporary customer
// under the caller's name.
void WorkOrderRegistration::ImportCallerInfo()
{
    const CallerHandover &caller = Caller();
    takeCustomer(caller.CallerCustomerId, caller.CallerCustomerName, caller.CallerCustomerBalance);
    // The contact boxes are filled after takeCustomer because Lookups also knows them as customer
    // boxes; in this order the caller's own details are what remains.
    Edit7->setText(caller.CallerContact);
    Edit8->setText(caller.CallerPhone);
    Edit11->setText(caller.CallerAddress);
}

// A customer handed over from elsewhere: an id below 2 is the temporary customer, under the name handed over.
void WorkOrderRegistration::takeCustomer(int id, const QString &name, const Money &balance)
{
    // Ids 0 and 1 are both stored as 1, so customerId() is not 0 and the bill can be saved; an id
    // of 57 stays 57.
    const bool temporary = id < 2;
    (temporary ? RadioButton2 : RadioButton1)->setChecked(true);
    // setChecked does not emit clicked, so the change of kind is applied here directly. It
    // precedes the customer, who is then set under the right kind.
    SetCustomerKind();
    Lookups->set(HeadLookup::Customer, temporary ? 1 : id, name);
    Edit6->setText(balance.toString());
}

// Contact, phone and address are overwritten even with empty text, whereas a department or
// salesman of 0 leaves the current choice alone.
void WorkOrderRegistration::takeHandedHead(const std::function<QVariant(const QString &)> &value)
{
    const auto text = [&value](const QString &field) { return textOf(value(field)); };
    if (const int customer = value(u"customerid"_s).toInt(); customer != 0)
        takeCustomer(customer, text(u"by_customer"_s), amountOf(value(u"by_customerbalance"_s)));
    else
        RadioButton2->setChecked(true);
    Edit7->setText(text(u"linkman"_s));
    Edit8->setText(text(u"phone"_s));
    Edit11->setText(text(u"adr"_s));
    if (const int department = value(u"departmentid"_s).toInt(); department != 0)
        Lookups->set(HeadLookup::Department, department, text(u"by_department"_s));
    if (const int salesman = value(u"salesmanid"_s).toInt(); salesman != 0)
        Lookups->set(HeadLookup::Salesman, salesman, text(u"by_salesman"_s));
}

void WorkOrderRegistration::QuoteSaleLines(const DataSet &lines)
{
    // Repainting is suspended because one line may add many rows. An early return added before the
    // matching call would leave the grid without updates.
    DBGridEh2->setUpdatesEnabled(false);
    for (int line = 0; line < lines.rowCount(); ++line)
        quoteSaleLine([&lines, line](const QString &field) { return lines.value(line, field); });
    DBGridEh2->setUpdatesEnabled(true);
}

QVariantMap WorkOrderRegistration::saleLineAppliance(
    const std::function<QVariant(const QString &)> &value, int referType)
{
    // The sales line uses other names than the product row: by_brandid becomes brandid,
    // by_goodsbrand becomes by_brand, and the sale's billdate becomes the purchase date. The
    // reference is to the sales line, not to the whole sale.
    return { { u"referbillid"_s, value(u"saledetailid"_s) }, { u"referbilltype"_s, referType },
        { u"brandid"_s, value(u"by_brandid"_s) }, { u"by_brand"_s, value(u"by_goodsbrand"_s) },
        { u"goodstypeid"_s, value(u"by_goodstypeid"_s) }, { u"by_goodstype"_s, value(u"by_goodstype"_s) },
        { u"goodsid"_s, value(u"goodsid"_s) }, { u"by_goodsmodal"_s, value(u"by_goodsmodal"_s) },
        { u"shopid"_s, value(u"shopid"_s) }, { u"by_shop"_s, value(u"by_shop"_s) },
        { u"buydate"_s, datePart(value(u"billdate"_s)) }, { u"buyinvoiceno"_s, value(u"invoiceno"_s) } };
}

void WorkOrderRegistration::appendAppliances(const QVariantMap &row, const QVariant &quantity)
{
    // The conversion to int cuts off the fraction, so 2.7 adds two rows and 0.5 none; a negative
    // quantity adds none either.
    const int appliances = int(amountOf(quantity).toDouble());
    for (int i = 0; i < appliances; ++i)
        appendProductRow(row);
}

QString WorkOrderRegistration::datePart(const QVariant &value)
{
    // A date written as year-month-day takes 4 + 1 + 2 + 1 + 2 = 10 characters, so the time after
    // it is cut off. This relies on the text starting with the date in that form.
    return textOf(value).left(10);
}

void WorkOrderRegistration::NewBillFromTransfer()
{
    NewBill();
    ImportTransferredBill();
}

// The work order a query list hands over; the new work order does not refer to the one it came from.
void WorkOrderRegistration::ImportTransferredBill()
{
    const TransferHandover &transfer = Transfer();
    // The result is not used: when the work order cannot be read, the blank new bill simply stays.
    importWorkOrder(transfer.TransferSourceKind, transfer.TransferSourceBillId, false);
}

void WorkOrderRegistration::QuoteWorkOrders(int sourceKind, const QList<int> &billIds)
{
    // These numbers must match the referbilltype that importWorkOrder writes, or repeated quotes
    // would go unnoticed.
    const int referType = sourceKind == 0 ? 1 : 2;
    const DataSetModel *rows = productRows();
    // Type and id are compared together, because installation 7 and repair 7 are different work
    // orders. The rows are read live, so a repeat within one list is caught too: ids 5, 5, 8 add
    // two rows.
    const auto quotedAlready = [rows, referType](int billId) {
        for (int row = 0; row < rows->rowCount(); ++row) {
            if (rows->value(row, u"referbillid"_s).toInt() == billId
                && rows->value(row, u"referbilltype"_s).toInt() == referType)
                return true;
        }
        return false;
    };
    DBGridEh2->setUpdatesEnabled(false);
    for (const int billId : billIds) {
        if (!quotedAlready(billId))
            importWorkOrder(sourceKind, billId, true);
    }
    DBGridEh2->setUpdatesEnabled(true);
}

// The row takes the appliance with its dates, the goods category's repair time limit and points (whatever the
// kind of the source), the mode's flags, and 返修 when the source is a repair.
bool WorkOrderRegistration::importWorkOrder(int sourceKind, int billId, bool quoted)
{
    // The source kind selects both the key column and the view; the remaining columns are the same
    // for each.
    const QString key = sourceKind == 0 ? u"installid"_s : u"repairid"_s;
    const QString view = sourceKind == 0 ? u"v_is_install a"_s : u"v_rp_repair a"_s;
    const std::optional<DataSet> found
        = QueryTable(0, view, key + u',' + workOrderColumns, key + u" desc"_s, 1, key + u'=' + QString::number(billId));
    // Leaves before the head or the grid has been touched, so an unreadable work order changes
    // nothing.
    if (!found || found->rowCount() == 0)
        return false;
    const auto value = [&found](const QString &field) { return found->value(0, field); };
    takeHandedHead(value);
    // The mode's flags go in first, so values set below replace them under the same name;
    // repeatrepair therefore follows the source and not the mode.
    QVariantMap row = modeDefaults();
    for (const QString &field : { u"brandid"_s, u"by_brand"_s, u"goodstypeid"_s, u"by_goodstype"_s, u"goodsid"_s,
             u"by_goodsmodal"_s, u"sn1"_s, u"sn2"_s, u"shopid"_s, u"by_shop"_s, u"buyinvoiceno"_s })
        row.insert(field, value(field));
    // For an installation the date of its bill serves as the installation date, while a repair
    // passes on the installation date it recorded.
    const std::pair<QString, QString> dates[] { { u"buydate"_s, u"buydate"_s }, { u"producedate"_s, u"producedate"_s },
        { u"installdate"_s, sourceKind == 0 ? u"billdate"_s : u"installdate"_s } };
    for (const auto &[date, from] : dates) {
        // An empty date is not inserted, so its field stays unset in the new row.
        if (const QString day = datePart(value(from)); !day.isEmpty())
            row.insert(date, day);
    }
    const auto [timeLimit, points] = GoodsTypeDefaults(value(u"goodstypeid"_s).toInt(), WorkOrderKind::Repair);
    row.insert(u"timelimit"_s, timeLimit.toDouble());
    row.insert(u"performancepoint"_s, points.toDouble());
    row.insert(u"repeatrepair"_s, sourceKind == 0 ? 0 : 1);
    // Only a quote stores the reference, and QuoteWorkOrders looks for exactly these two fields to
    // recognise it later.
    if (quoted) {
        row.insert(u"referbilltype"_s, sourceKind == 0 ? 1 : 2);
        row.insert(u"referbillid"_s, billId);
    }
    appendProductRow(row);
    return true;
}

void WorkOrderRegistration::SpBCustomer1Click()
{
    Lookups->pickCustomer(this);
}
