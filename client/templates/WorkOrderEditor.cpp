/*
 * Runs the window that edits one stored work order, for whichever kind its declaration describes.
 * The constructor creates the widgets and assemble() arranges and connects them; run() then opens
 * the window, and its first showing loads the bill and its four detail grids and fills the head.
 * headColumns() pairs each database column with its box, and headFields() sets the captions, the
 * places on the page and the Enter order. Chosen ids live apart from the visible texts and are
 * reached by column name through keptId() and keepId(). Closing goes through BitBtn1Click(), which
 * saves, or reject(), which asks about unsaved changes.
 */
#include "templates/WorkOrderEditor.h"

#include "templates/Rp_repair_edit_boxes.h"
#include "templates/WorkOrderLineGrids.h"
#include "templates/WorkOrderLookup.h"

#include "FormParts.h"
#include "core/Aa_tree_select1.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/LookupHost.h"
#include "core/SharedFunctions.h"
#include "kit/DateBox.h"
#include "kit/DiscardQuestion.h"
#include "kit/ListView.h"
#include "templates/ListLook.h"

#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int smallestWidth = 840;
constexpr int smallestHeight = 540;

// The head columns whose ids the work-order head lookups keep.
std::optional<HeadLookup> headLookupOf(const QString &column)
{
    static const QHash<QString, HeadLookup> heads { { u"repairmodeid"_s, HeadLookup::RepairMode },
        { u"installmodeid"_s, HeadLookup::InstallMode }, { u"customerid"_s, HeadLookup::Customer },
        { u"sourceid"_s, HeadLookup::Source }, { u"priorityid"_s, HeadLookup::Priority },
        { u"departmentid"_s, HeadLookup::Department }, { u"salesmanid"_s, HeadLookup::Salesman } };
    const auto found = heads.constFind(column);
    // A column not in the table gives nothing, and keptId() and keepId() then look for it among
    // m_lookupIds.
    return found == heads.constEnd() ? std::nullopt : std::optional(*found);
}

// The detail sets: grid, view, order.
struct DetailSource
{
    // A pointer to member names the grid without an editor at hand, so one constant table serves
    // every instance; LoadBillDetails() applies it to this.
    ListView *WorkOrderEditor::*grid;
    const char16_t *view;
    const char16_t *order;
};
constexpr DetailSource detailSources[] = {
    { &WorkOrderEditor::DBGridEh2, u"v_ir_servicedetail", u"servicedetailid asc" },
    { &WorkOrderEditor::DBGridEh3, u"v_ir_goodsdetail", u"goodsdetailid asc" },
    { &WorkOrderEditor::DBGridEh6, u"v_ir_technician", u"techniciandetailid asc" },
    { &WorkOrderEditor::DBGridEh7, u"v_ir_worklogdetail", u"worklogdetailid asc" },
};
}

// Creates the widgets but leaves the pages, grids and button connections to assemble(), which must
// run before the window is shown. buildTop() comes first because it installs the dialog's main
// layout.
WorkOrderEditor::WorkOrderEditor(const WorkOrderEditorDeclaration &declaration, QWidget *owner)
    : QDialog(owner), m_declaration(declaration)
{
    setWindowTitle(u"修改单据"_s);
    buildTop();
    buildHead();
    PageControl1 = named(new QTabWidget(this), u"PageControl1"_s);
    PageControl1->setAccessibleName(u"单据内容"_s);
    DBGridEh6 = named(new ListView(this), u"DBGridEh6"_s);
    DBGridEh2 = named(new ListView(this), u"DBGridEh2"_s);
    DBGridEh3 = named(new ListView(this), u"DBGridEh3"_s);
    DBGridEh7 = named(new ListView(this), u"DBGridEh7"_s);
    QList<QToolButton *> buttons;
    // Even places are add buttons and odd ones delete buttons, in the order technicians, services,
    // parts, work log. The declaration's gridButtons must list the object names in that same
    // order.
    for (int at = 0; at < 8; ++at)
        buttons.append(toolButton(at % 2 == 0 ? u"新增"_s : u"删除"_s, this, declaration.gridButtons.value(at)));
    AddTechnicians = buttons.at(0);
    DeleteTechnician = buttons.at(1);
    AddServices = buttons.at(2);
    DeleteService = buttons.at(3);
    AddParts = buttons.at(4);
    DeletePart = buttons.at(5);
    AddWorkLog = buttons.at(6);
    DeleteWorkLog = buttons.at(7);
    BitBtn1 = plainButton(u"保存(&S)"_s, this, u"BitBtn1"_s);
    BitBtn3 = plainButton(u"退出(&C)"_s, this, u"BitBtn3"_s);
    BitBtn1->setAccessibleName(u"保存"_s);
    BitBtn3->setAccessibleName(u"退出"_s);
}

// Puts the created widgets together. The order of the calls is the order of the tabs: placeHead()
// adds 单据信息 first, then buildGrids() adds the four line pages.
void WorkOrderEditor::assemble()
{
    placeHead();
    buildGrids();
    addPages();
    declareGrids();
    addLookups();
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(BitBtn1);
    bottom->addWidget(BitBtn3);
    // The cast relies on buildTop() having installed a QVBoxLayout; the pages take all the spare
    // height between the top row and the buttons.
    static_cast<QVBoxLayout *>(layout())->addWidget(PageControl1, 1);
    static_cast<QVBoxLayout *>(layout())->addLayout(bottom);
    connect(BitBtn1, &QPushButton::clicked, this, &WorkOrderEditor::BitBtn1Click);
    // Reaches the reject() override, so this button asks about unsaved changes just as Esc does.
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    connect(ContentButton, &QToolButton::clicked, this, &WorkOrderEditor::pickContent);
    // Comes after the widgets have been placed and makes Tab follow the same order as Enter.
    chainTabOrder(enterOrder());
    setMinimumSize(smallestWidth, smallestHeight);
    resize(1000, 680);
}

void WorkOrderEditor::buildTop()
{
    auto *whole = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *title = new QLabel(m_declaration.title, this);
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    title->setFont(big);
    RadioButton1 = named(new QRadioButton(u"正式客户"_s, this), u"RadioButton1"_s);
    RadioButton2 = named(new QRadioButton(u"临时客户"_s, this), u"RadioButton2"_s);
    RadioButton1->setChecked(true);
    BillDateTime = repairLookupBox(this, u"BillDateTime"_s, u"登记时间"_s);
    BillDateTime->setMinimumWidth(170);
    Edit1 = repairLineBox(this, u"Edit1"_s, u"单据编号"_s);
    EditOP = repairLineBox(this, u"EditOP"_s, u"制单人"_s);
    for (QLineEdit *fixed : { Edit1, EditOP })
        setReadOnlyBox(fixed);
    top->addWidget(title);
    top->addWidget(RadioButton1);
    top->addWidget(RadioButton2);
    top->addStretch();
    for (const auto &[caption, box] : std::initializer_list<std::pair<QString, QWidget *>> {
             { u"  登记时间："_s, BillDateTime }, { u"  单据编号："_s, Edit1 }, { u"  制单人："_s, EditOP } }) {
        top->addWidget(captionFor(caption, box, this));
        top->addWidget(box);
    }
    whole->addLayout(top);
    // The two radio buttons share a parent and exclude each other, so listening to one of them
    // covers both directions and calls SetCustomerKind() once for each change.
    connect(RadioButton2, &QRadioButton::toggled, this, [this](bool on) { SetCustomerKind(on); });
}

void WorkOrderEditor::buildGrids()
{
    buildGridPage(DBGridEh6, AddTechnicians, DeleteTechnician, u"技术员"_s);
    buildGridPage(DBGridEh2, AddServices, DeleteService, u"服务项目"_s);
    buildGridPage(DBGridEh3, AddParts, DeletePart, u"使用配件"_s);
    buildGridPage(DBGridEh7, AddWorkLog, DeleteWorkLog, u"工作日志"_s);
}

// Builds one tab of a line grid, with its two buttons above it. Removal is the same for all grids
// and is connected here; the add button is only named and placed.
QWidget *WorkOrderEditor::buildGridPage(ListView *grid, QToolButton *add, QToolButton *remove, const QString &title)
{
    auto *page = new QWidget(PageControl1);
    page->setAccessibleName(title);
    grid->setAccessibleName(title);
    add->setAccessibleName(title + u"新增"_s);
    remove->setAccessibleName(title + u"删除"_s);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    QHBoxLayout *tools = controlRow({ add, remove });
    tools->addStretch();
    layout->addLayout(tools);
    layout->addWidget(grid, 1);
    PageControl1->addTab(page, title);
    connect(remove, &QToolButton::clicked, this, [this, grid] { deleteLine(grid); });
    return page;
}

// The head fields, four pairs of caption and box to a row, in the order Enter walks them; the flags below.
void WorkOrderEditor::placeHead()
{
    auto *page = new QWidget(PageControl1);
    page->setObjectName(u"TabSheet1"_s);
    page->setAccessibleName(u"单据信息"_s);
    auto *grid = new QGridLayout(page);
    grid->setVerticalSpacing(3);
    int place = 0;
    for (const auto &[caption, box] : headFields()) {
        // Each field takes two grid columns, caption then box: the sixth field (place 5) has its
        // caption in row 1, column 2 and its box in column 3.
        const int row = place / 4;
        const int column = place % 4 * 2;
        grid->addWidget(captionFor(caption, box, page), row, column, Qt::AlignRight);
        // Two boxes share their cell with a companion: Edit4 with the count of its characters,
        // Edit15 with the button that picks content.
        if (box == Edit4 || box == Edit15) {
            auto *pair = new QHBoxLayout;
            pair->addWidget(box, 1);
            pair->addWidget(box == Edit4 ? static_cast<QWidget *>(LBSNCount) : ContentButton);
            grid->addLayout(pair, row, column + 1);
        } else {
            grid->addWidget(box, row, column + 1);
        }
        ++place;
    }
    auto *flags = new QHBoxLayout;
    for (QCheckBox *flag : headFlags())
        flags->addWidget(flag);
    flags->addStretch();
    // With 37 fields the last one sits in row 9 and the flags go into row 10, under all box
    // columns. When the number of fields divides by four, one empty row stays between them.
    grid->addLayout(flags, place / 4 + 1, 1, 1, 7);
    grid->setRowStretch(place / 4 + 2, 1);
    // Only the box columns grow with the window; captions keep their width.
    for (int column = 1; column < 8; column += 2)
        grid->setColumnStretch(column, 1);
    PageControl1->addTab(page, u"单据信息"_s);
    // The tree becomes a direct child of the dialog, outside the page's layout, so it can lie over
    // the head boxes; it stays hidden until it is called for.
    GoodsTypeTree->setParent(this);
    GoodsTypeTree->hide();
}

// The one list behind both the page and the Enter order, so moving an entry changes the two
// together. fieldsAfter() is asked after every shared field and can slip in fields at that point.
QList<std::pair<QString, QWidget *>> WorkOrderEditor::headFields() const
{
    const QList<std::pair<QString, QWidget *>> shared { { m_declaration.modeCaption + u"："_s, BoxInstallmode },
        { u"客户名称："_s, BoxCustomer }, { u"联系人："_s, Edit7 }, { u"联系电话："_s, Edit8 }, { u"地址："_s, Edit11 },
        { u"客户欠款："_s, Edit6 }, { m_declaration.typeCaption + u"："_s, BoxBillType },
        { u"预约起始："_s, StartOrder }, { u"预约截至："_s, EndOrder }, { u"单据来源："_s, BoxSource },
        { u"优先级："_s, BoxPriority }, { u"业务部门："_s, BoxDepartment }, { u"业务员："_s, BoxSalesman },
        { u"备注："_s, Edit2 }, { u"产品品牌："_s, BoxBrand }, { u"产品类别："_s, BoxGoodstype },
        { u"产品型号："_s, BoxGoodsmodal }, { u"序列号1："_s, Edit4 }, { u"序列号2："_s, Edit9 },
        { m_declaration.contentCaption + u"："_s, Edit15 }, { u"购买商场："_s, BoxShop }, { u"商场单号："_s, Edit5 },
        { u"购买日期："_s, MaskEdit1 }, { u"购机发票："_s, Edit10 }, { u"生产日期："_s, MaskEdit2 },
        { u"保内厂商："_s, BoxProvider }, { u"上门里程："_s, Edit13 }, { u"信息费结算对象："_s, BoxProviderinfo },
        { u"信息费："_s, Edit16 }, { u"服务进度："_s, BoxServiceplan }, { u"进度备注："_s, Edit18 },
        { u"时限(天)："_s, Edit12 }, { u"业绩点："_s, Edit14 }, { u"额外成本："_s, Edit17 },
        { u"派工时间："_s, StartDate }, { u"完工时间："_s, EndDate } };
    QList<std::pair<QString, QWidget *>> fields;
    for (const auto &field : shared)
        fields << field << fieldsAfter(field.second);
    return fields;
}

// Describes how each column of the bill is shown: its kind decides how fillHead() treats the box,
// and an Id entry also names the column that holds the text to show. columnsAfter() can add
// entries behind any shared one.
QList<WorkOrderHeadColumn> WorkOrderEditor::headColumns() const
{
    using enum WorkOrderHeadKind;
    // BoxGoodsmodal appears twice, for goodsid as an Id and for goodsmodal as a Model; fillHead()
    // fills it from the first and skips the second.
    const QList<WorkOrderHeadColumn> shared { { u"billdate"_s, DateTimeBox, BillDateTime },
        { m_declaration.modeColumn, Id, BoxInstallmode, m_declaration.modeShown },
        { u"customerid"_s, Id, BoxCustomer, u"by_customer"_s }, { u"linkman"_s, Text, Edit7 },
        { u"phone"_s, Text, Edit8 }, { u"adr"_s, Text, Edit11 }, { u"billtype"_s, BillType, BoxBillType },
        { u"startordertime"_s, DateTimeBox, StartOrder }, { u"endordertime"_s, DateTimeBox, EndOrder },
        { u"sourceid"_s, Id, BoxSource, u"by_source"_s }, { u"priorityid"_s, Id, BoxPriority, u"by_priority"_s },
        { u"departmentid"_s, Id, BoxDepartment, u"by_department"_s },
        { u"salesmanid"_s, Id, BoxSalesman, u"by_salesman"_s }, { u"remark"_s, Text, Edit2 },
        { u"brandid"_s, Id, BoxBrand, u"by_brand"_s }, { u"goodstypeid"_s, Id, BoxGoodstype, u"by_goodstype"_s },
        { u"goodsid"_s, Id, BoxGoodsmodal, u"by_goodsmodal"_s }, { u"goodsmodal"_s, Model, BoxGoodsmodal },
        { u"sn1"_s, Text, Edit4 }, { u"sn2"_s, Text, Edit9 }, { m_declaration.contentColumn, Text, Edit15 },
        { u"shopid"_s, Id, BoxShop, u"by_shop"_s }, { u"shopno"_s, Text, Edit5 }, { u"buydate"_s, Date, MaskEdit1 },
        { u"buyinvoiceno"_s, Text, Edit10 }, { u"producedate"_s, Date, MaskEdit2 },
        { u"providerid"_s, Id, BoxProvider, u"by_provider"_s }, { u"road"_s, Number, Edit13 },
        { u"infoid"_s, Id, BoxProviderinfo, u"by_info"_s }, { u"i_totalamt"_s, Number, Edit16 },
        { u"serviceplanid"_s, Id, BoxServiceplan, u"by_serviceplan"_s }, { u"serviceplanremark"_s, Text, Edit18 },
        { u"othercostamt"_s, Number, Edit17 }, { u"startdate"_s, DateTimeBox, StartDate },
        { u"enddate"_s, DateTimeBox, EndDate }, { u"timelimit"_s, Number, Edit12 },
        { u"performancepoint"_s, Number, Edit14 }, { u"needvisit"_s, Flag, CheckBox2 } };
    QList<WorkOrderHeadColumn> columns;
    for (const WorkOrderHeadColumn &column : shared)
        columns << column << columnsAfter(column.column);
    return columns;
}

// Enter (and Tab) walk the head in its order; a disabled box is passed over.
QList<QWidget *> WorkOrderEditor::enterOrder() const
{
    QList<QWidget *> order;
    for (const auto &[caption, box] : headFields())
        order.append(box);
    // The save button ends the walk, so Enter from the last field arrives there.
    return order << BitBtn1;
}

// Looks up the id behind a head box by its column. Ids are held in three places, tried in turn:
// the category tree, the head lookups and the targets registered in m_lookupIds. A column found in
// none of them gives 0, the same as nothing chosen.
int WorkOrderEditor::keptId(const QString &column) const
{
    if (column == u"goodstypeid"_s)
        return m_types->chosenId();
    if (const std::optional<HeadLookup> head = headLookupOf(column))
        return m_heads->id(*head);
    const auto found = m_lookupIds.constFind(column);
    // The entry holds a lookup and the number of one of its targets, since one lookup can serve
    // several boxes.
    return found == m_lookupIds.constEnd() ? 0 : found->first->target(found->second).chosenId;
}

// The counterpart of keptId(), searching the same three places in the same order, so an id written
// here is read back from there. A column found in none of them is ignored.
void WorkOrderEditor::keepId(const QString &column, int id)
{
    if (column == u"goodstypeid"_s)
        m_types->setChosenId(qMax(0, id));
    else if (const std::optional<HeadLookup> head = headLookupOf(column))
        m_heads->set(*head, id, m_heads->box(*head)->currentText());
    else if (const auto found = m_lookupIds.constFind(column); found != m_lookupIds.constEnd())
        found->first->target(found->second).chosenId = id;
}

int WorkOrderEditor::billType() const
{
    // A box without a selection has index -1, which counts as the first type.
    return qMax(0, BoxBillType->currentIndex());
}

void WorkOrderEditor::LoadBill()
{
    const QString key = m_declaration.key;
    const QString where = key + u'=' + QString::number(BillId);
    // A failed read becomes an empty set, so showEvent() and SetCustomerKind() need to test only
    // m_bill.isEmpty().
    m_bill = QueryTable(0, m_declaration.view, u"*"_s, key + u" asc"_s, 1, where).value_or(DataSet());
}

// The four sets in their order; a failed read ends the loading and leaves the sets after it empty.
void WorkOrderEditor::LoadBillDetails()
{
    const QString where = m_declaration.key + u'=' + QString::number(BillId);
    for (const DetailSource &source : detailSources) {
        const std::optional<DataSet> rows
            = QueryTable(0, QString::fromUtf16(source.view), u"*"_s, QString::fromUtf16(source.order), 1, where);
        if (!rows)
            return;
        (this->*source.grid)->loadUnchanged(*rows);
    }
}

void WorkOrderEditor::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Later showings, such as after a minimize, must not load again, or they would replace the
    // operator's entries with the stored bill.
    if (m_shown)
        return;
    // Set before the loading, because SetCustomerKind() returns early while it is false.
    m_shown = true;
    GoodsTypeTree->LoadTree(u"aa_goodstype"_s, u"goodstypeid"_s);
    LoadBill();
    LoadBillDetails();
    if (m_bill.isEmpty()) {
        // Nothing to edit: the bill could not be read (deleted, or outside the operator's bills).
        InfoBox(u"单据不存在，可能已被删除！"_s);
        BitBtn1->setEnabled(false);
        return;
    }
    // Customer 1 stands for the temporary customer. Checking the button runs SetCustomerKind(),
    // which clears the contact boxes, so this has to come before fillHead() writes the stored
    // contact, phone and address.
    RadioButton2->setChecked(m_bill.value(0, u"customerid"_s).toInt() == 1);
    fillHead();
    BoxInstallmode->setFocus();
    // Puts the cursor behind the text without selecting it, so the first key typed does not
    // replace the mode.
    BoxInstallmode->lineEdit()->end(false);
    // The two locks are alternatives: lockPrices() switches BoxProvider and BoxProviderinfo on or
    // off by the account settings and could open them again after lockSettlement().
    if (EditMode == 200)
        lockSettlement();
    else
        lockPrices();
    // A bill may carry a model as text without a goods id. Having just been loaded, that text does
    // not count as edited by the operator.
    if (keptId(u"goodsid"_s) == 0 && !BoxGoodsmodal->currentText().isEmpty())
        ModelTextEdited = false;
}

// Every head box from the bill's row: a lookup box shows the name and the form keeps the id beside it.
void WorkOrderEditor::fillHead()
{
    for (const WorkOrderHeadColumn &head : headColumns()) {
        const QVariant value = m_bill.value(0, head.column);
        switch (head.kind) {
        case WorkOrderHeadKind::Id:
            // The id is kept before the name is written. Both come from the bill's row, the name
            // from the entry's shown column, so an Id entry needs that column and a box that is a
            // combo box.
            keepId(head.column, value.toInt());
            static_cast<QComboBox *>(head.box)->setEditText(listCellText(m_bill.value(0, head.shown)));
            break;
        // Nothing to do: the goodsid entry has already written the model's text into this box.
        case WorkOrderHeadKind::Model:
            break;
        case WorkOrderHeadKind::BillType:
            // Keeps the index within the items: with three types a stored 7 selects the last one,
            // and a missing or negative value the first.
            BoxBillType->setCurrentIndex(qBound(0, value.toInt(), BoxBillType->count() - 1));
            break;
        case WorkOrderHeadKind::Number:
            static_cast<QLineEdit *>(head.box)->setText(repairNumberText(value));
            break;
        case WorkOrderHeadKind::Date:
            // A picker without a stored date stands blank over today's date.
            static_cast<DateBox *>(head.box)->setValueOrNull(value.toString().isEmpty() ? QVariant() : value);
            break;
        case WorkOrderHeadKind::Flag:
            // The stored flag is read by the same rule the lists use.
            static_cast<QCheckBox *>(head.box)->setChecked(listFlagOn(value));
            break;
        case WorkOrderHeadKind::DateTimeBox:
        case WorkOrderHeadKind::Text:
            setBoxText(head.box, listCellText(value));
            break;
        }
    }
    // These boxes are not among the head columns: they show the bill code, the maker and the
    // customer's balance.
    Edit1->setText(listCellText(m_bill.value(0, u"billcode"_s)));
    EditOP->setText(listCellText(m_bill.value(0, u"by_op"_s)));
    Edit6->setText(repairNumberText(m_bill.value(0, u"by_customerbalance"_s)));
    LBSNCount->setText(QString::number(Edit4->text().size()));
    // Called last, when all shared boxes hold their loaded values.
    headFilled();
}

// Closes what a settlement may not change: the customer and party choices, the start and end
// times, the line buttons and the amounts.
void WorkOrderEditor::lockSettlement()
{
    for (QWidget *box : std::initializer_list<QWidget *> { RadioButton1, RadioButton2, BoxCustomer, BoxShop,
             BoxProvider, BoxProviderinfo, StartDate, EndDate, AddTechnicians, DeleteTechnician, AddServices,
             DeleteService, AddParts, DeletePart, AddWorkLog, DeleteWorkLog })
        box->setEnabled(false);
    // Read-only instead of disabled, so the amounts can still be selected and copied.
    for (QLineEdit *amount : settlementAmounts())
        setReadOnlyBox(amount);
    m_lines->lockLines();
}

// The price, discount and amount columns of an operator restricted to reading prices; the maker and the
// information-fee party that the account set fixes.
void WorkOrderEditor::lockPrices()
{
    if (IsRestricted(u"2401902"_s))
        m_lines->lockPrices();
    // A setting of 0 leaves the choice to the operator; any other value closes the box.
    BoxProvider->setEnabled(Session().SettingAutoP == 0);
    BoxProviderinfo->setEnabled(Session().SettingAutoI == 0);
}

// Switches between a regular and a temporary customer. The box state and the kept id change on
// every call; texts and focus change only once a bill is loaded.
void WorkOrderEditor::SetCustomerKind(bool temporary)
{
    BoxCustomer->setEnabled(!temporary);
    setButtonFace(BoxCustomer, temporary);
    // A temporary customer is kept as id 1; going back to a regular one gives 0 until a customer
    // is picked.
    keepId(u"customerid"_s, temporary ? 1 : 0);
    if (!m_shown || m_bill.isEmpty())
        return;
    // Back to a regular customer, the name is emptied for a new choice, while contact, phone and
    // address keep their text.
    if (!temporary) {
        BoxCustomer->setEditText(QString());
        BoxCustomer->setFocus();
        return;
    }
    BoxCustomer->setEditText(u"临时客户"_s);
    // Contact, phone and address belonged to the former customer, and so did the balance set to 0
    // below.
    for (QLineEdit *box : { Edit7, Edit8, Edit11 })
        box->clear();
    Edit6->setText(u"0"_s);
    BoxBillType->setFocus();
}

// The information fee, the extra cost and the amounts a kind of order adds; lockSettlement() makes
// them read-only.
QList<QLineEdit *> WorkOrderEditor::settlementAmounts() const
{
    return QList<QLineEdit *> { Edit16, Edit17 } + ownAmounts();
}

// All boxes that hold a number: the settlement amounts plus time limit, mileage and performance
// points. A new amount box belongs in both lists.
QList<QLineEdit *> WorkOrderEditor::numberBoxes() const
{
    return QList<QLineEdit *> { Edit12, Edit13, Edit14, Edit16, Edit17 } + ownAmounts();
}

QWidget *WorkOrderEditor::afterContent() const
{
    // A settlement disables the shop box, and the focus could not go there, so the shop's bill
    // number takes its place.
    return BoxShop->isEnabled() ? static_cast<QWidget *>(BoxShop) : Edit5;
}

void WorkOrderEditor::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The tree is not part of a layout and would stay at its old place while the boxes move.
    GoodsTypeTree->hide();
}

void WorkOrderEditor::BitBtn1Click()
{
    // A save that fails leaves the window open, and Saved stays as it was.
    if (!SaveBill())
        return;
    Saved = true;
    // accept() does not pass through reject(), so no question about unsaved changes follows a
    // save.
    accept();
}

void WorkOrderEditor::reject()
{
    // When the operator declines to discard, nothing happens and the window stays open.
    if (mayDiscardEntry(this, hasUnsavedChanges()))
        QDialog::reject();
}

// Opens the editor and waits until it closes; true tells the caller that the bill was saved. The
// id and mode must be set before exec(), because the first showing reads both. Use a fresh editor
// for each bill, as m_shown and Saved are not reset here.
bool WorkOrderEditor::run(int billId, int mode)
{
    BillId = billId;
    EditMode = mode;
    exec();
    return Saved;
}

bool holdsEditorRight(int mode, const WorkOrderEditorRights &rights)
{
    // Mode 0 needs the dispatch right and any other mode the settlement right, so a new mode falls
    // under settlement unless it gets its own case.
    return requireRight(nullptr, mode == 0 ? rights.dispatch : rights.settlement);
}
