/*
 * Builds the sales order form on the shared sales entry base: one declaration names the views, key
 * fields, columns and line buttons, and the constructor lays out head, grid, deposit row and
 * bottom bar around it. Picked goods are merged into the grid's rows, m_lines works out the
 * amounts, and the totals are summed from the rows into two labels. On a save, checks says what
 * stops the bill and headFields what is sent. The mode given to the constructor separates a new
 * order from a stored one, whose saved totals stay on show until a line changes.
 */
#include "sales/Ss_order1.h"

#include "FormParts.h"
#include "MessageBoxes.h"
#include "core/Aa_one_select1.h"
#include "core/Aa_two_select1.h"
#include "core/CallerHandover.h"
#include "core/ClientRequests.h"
#include "core/LookupHost.h"
#include "core/SharedForms.h"
#include "core/SharedFunctions.h"
#include "kit/DataSetModel.h"
#include "kit/DateBox.h"
#include "shell/FormRegistry.h"
#include "templates/RegistrationForm.h"
#include "templates/Rp_repair_edit_boxes.h"
#include "templates/WorkOrderLookup.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// Only columns the operator types into pass `edited`; 金额 passes false because it is derived from
// quantity and price, and a typed value would not survive the next post.
ListColumn orderNumber(const QString &title, const QString &field, int width, bool edited)
{
    return { title, field, width, Qt::AlignRight, ListColumn::SortBy::FieldType, {},
        edited ? ListColumn::Editor::Number : ListColumn::Editor::None };
}

// Each field named here also has to exist in emptyOrderLines, which gives a new order its rows.
// clearHead hands the same list to clearSharedHead.
QList<ListColumn> orderColumns()
{
    return { { u"编号"_s, u"by_goodsno"_s, 90 }, { u"名称"_s, u"by_goodsname"_s, 120 },
        { u"规格型号"_s, u"by_goodsmodal"_s, 120 }, { u"单位"_s, u"by_goodsunit"_s, 40 },
        { u"品牌"_s, u"by_goodsbrand"_s, 70 }, { u"颜色"_s, u"by_goodscolor"_s, 70 },
        orderNumber(u"数量"_s, u"qty"_s, 55, true), orderNumber(u"原始单价"_s, u"oldprice"_s, 60, true),
        orderNumber(u"折扣"_s, u"disc"_s, 45, true), orderNumber(u"业务单价"_s, u"newprice"_s, 60, true),
        orderNumber(u"金额"_s, u"amt"_s, 80, false),
        ListColumn::edited(u"备注"_s, u"remark"_s, 150, ListColumn::Editor::Text) };
}

// The single grid gets index 0, the index AddGoods passes to mergeLine. emptyRows takes the
// function itself, not a finished row set, and AddQuantity is the rule by which goods picked twice
// share a line.
BillEntryDeclaration orderDeclaration()
{
    return { .objectName = u"Form_SS_Order"_s,
        .editObjectName = u"Form_SS_Order_Edit1"_s,
        .caption = u"销售订单"_s,
        .module = 1,
        .flag = 0,
        .keyField = u"orderid"_s,
        .headView = u"v_ss_order"_s,
        .numberKind = 9,
        .rightsRow = u"03001"_s,
        .grids = { { .objectName = u"DBGridEh2"_s,
            .caption = u"订单明细"_s,
            .view = u"v_ss_orderdetail"_s,
            .keyField = u"orderdetailid"_s,
            .guardField = u"goodsid"_s,
            .columns = orderColumns(),
            .emptyRows = emptyOrderLines,
            .buttons = { { u"oldprice"_s, LineButton::PriceHistory } } } },
        .merge = MergeRule::AddQuantity,
        .priceHistoryKind = 2 };
}

} // namespace

// referqty and notqty have no column in orderColumns: they travel with the row unseen by the
// operator.
DataSet emptyOrderLines()
{
    using enum DataSet::FieldType;
    DataSet rows;
    // The names are UTF-16 literals, so the list can hold bare pointers; fromUtf16 without a
    // length reads each one up to its terminating null.
    for (const auto &[name, type] : std::initializer_list<std::pair<const char16_t *, DataSet::FieldType>> {
             { u"orderdetailid", Int }, { u"orderid", Int }, { u"goodsid", Int }, { u"qty", Decimal },
             { u"oldprice", Decimal }, { u"disc", Decimal }, { u"newprice", Decimal }, { u"amt", Decimal },
             { u"referqty", Decimal }, { u"notqty", Decimal }, { u"remark", Text }, { u"by_goodsno", Text },
             { u"by_goodsname", Text }, { u"by_goodsmodal", Text }, { u"by_goodsunit", Text },
             { u"by_goodsbrand", Text }, { u"by_goodscolor", Text } })
        rows.addField(QString::fromUtf16(name), type);
    return rows;
}

TForm_SS_Order::TForm_SS_Order(QWidget *owner) : TForm_SS_Order(owner, Mode::Entry) { }

TForm_SS_Order::TForm_SS_Order(QWidget *owner, Mode mode) : SalesEntryForm(owner, orderDeclaration(), mode)
{
    // Has to run first: the panels, addLookups and the event filter all use box pointers that
    // buildHead sets, and the class gives those pointers no initial value.
    buildHead();
    formLayout()->addWidget(titleBar(declaration().caption));
    formLayout()->addWidget(headPanel());
    // An order takes the smaller of the authoriser's two lowest discounts.
    formLayout()->addWidget(gridsWithAuthorisation(2), 1);
    formLayout()->addWidget(lowerPanel());
    formLayout()->addWidget(bottomBar({}));
    addLookups();
    connect(SpBtAdd, &QToolButton::clicked, this, &TForm_SS_Order::addClicked);
    // Lets eventFilter see the deposit box lose focus, where the typed amount is put into its
    // final form.
    Edit4->installEventFilter(this);
    PopupMenu1 = named(new QMenu(this), u"PopupMenu1"_s);
    N1 = PopupMenu1->addAction(u"导入来电信息"_s);
    N1->setObjectName(u"N1"_s);
    N1->setVisible(false);
    // The new bill is started first and the caller's details are then written into its head.
    connect(N1, &QAction::triggered, this, [this] {
        NewBill();
        ImportCallerInfo();
    });
    resize(835, 500);
    setMinimumSize(835, 500);
    // The customer picker button belongs to a new order only; addLookups ties the offer to create
    // a customer to the same mode.
    SpBCustomer1->setVisible(mode == Mode::Entry);
}

// Creates the boxes without placing them: headPanel and lowerPanel do that later. Each has the
// form as parent, so Qt deletes them with it.
void TForm_SS_Order::buildHead()
{
    buildSharedHead();
    BoxPriceset->setMaxVisibleItems(20);
    Edit7 = repairLineBox(this, u"Edit7"_s, u"客户欠款"_s);
    Edit5 = repairLineBox(this, u"Edit5"_s, u"联系人"_s);
    Edit6 = repairLineBox(this, u"Edit6"_s, u"联系电话"_s);
    Edit3 = repairLineBox(this, u"Edit3"_s, u"地址"_s);
    Edit3->setToolTip(u"双击选择地址"_s);
    Edit80 = repairLineBox(this, u"Edit80"_s, u"整单折扣"_s);
    MaskEdit1 = repairDateBox(this, u"MaskEdit1"_s, u"预计收货"_s);
    // An order may go without an expected date, so the operator needs a way to empty the box
    // again; headFields then sends it through dateOrNullField.
    MaskEdit1->setErasedByKey(true);
    Edit4 = repairLineBox(this, u"Edit4"_s, u"预收订金"_s);
    LB_Qty = named(new QLabel(this), u"LB_Qty"_s);
    LB_Amt = named(new QLabel(this), u"LB_Amt"_s);
    Label1 = new QLabel(u"购买商场："_s, this);
    // The roles go by position: contact, phone, address, debt, whole-bill discount, shop caption.
    // The sale form passes its own boxes in this order, and the numbers differ between the two
    // (Edit5 is the contact here and the discount there).
    setRoles({ Edit5, Edit6, Edit3, Edit7, Edit80, Label1 });
    setTabChain(
        { RadioButton1, RadioButton2, DateTimePicker1, Edit1, EditOP, BoxCustomer, SpBCustomer1, Edit7, Edit5, Edit6,
            Edit3, BoxPriceset, Edit80, BoxShop, MaskEdit1, BoxDepartment, BoxSalesman, Edit2, Edit4, BoxChargetype });
}

// Each entry is row, column, caption, box, then the box's width in grid cells and a ready-made
// caption label. A column is two cells, caption and box, so the address at width 3 covers its own
// box cell and both cells of column 1; the next entry of row 1 is therefore column 2.
QWidget *TForm_SS_Order::headPanel()
{
    return headPanelOf({ { 0, 0, u"客户名称："_s, customerWithPicker() }, { 0, 1, u"客户欠款："_s, Edit7 },
        { 0, 2, u"联系人："_s, Edit5 }, { 0, 3, u"联系电话："_s, Edit6 }, { 1, 0, u"地址："_s, Edit3, 3 },
        { 1, 2, u"执行价格："_s, BoxPriceset }, { 1, 3, u"整单折扣："_s, Edit80 }, { 2, 0, {}, BoxShop, 1, Label1 },
        { 2, 1, u"预计收货："_s, MaskEdit1 }, { 2, 2, u"业务部门："_s, BoxDepartment },
        { 2, 3, u"业务员："_s, BoxSalesman }, { 3, 0, u"备注："_s, Edit2, 3 } });
}

QWidget *TForm_SS_Order::lowerPanel()
{
    QWidget *panel = headPanelOf({ { 0, 0, u"预收订金："_s, Edit4 }, { 0, 1, u"结算方式："_s, BoxChargetype } });
    // The cast is unchecked and relies on headPanelOf giving its panel a QGridLayout.
    auto *grid = static_cast<QGridLayout *>(panel->layout());
    // Two fields of two cells each fill cells 0 to 3, so the totals start at cell 4.
    grid->addWidget(LB_Qty, 0, 4);
    grid->addWidget(LB_Amt, 0, 5);
    return panel;
}

// The list after each box says where input goes on from it. 购买商场, 业务部门 and 业务员 have no entry in
// nextAfter, so their way on stands only here.
void TForm_SS_Order::addLookups()
{
    Lookups = new WorkOrderLookup(this);
    Lookups->add(HeadLookup::Customer, BoxCustomer, { BoxPriceset, Edit80, BoxShop });
    Lookups->add(HeadLookup::Shop, BoxShop, { Edit4 });
    Lookups->add(HeadLookup::Department, BoxDepartment, { BoxSalesman });
    Lookups->add(HeadLookup::Salesman, BoxSalesman, { Edit2 });
    Lookups->add(HeadLookup::ChargeType, BoxChargetype, { BitBtn1, BoxChargetype });
    // Goes by position too: contact, phone, address, debt.
    Lookups->setCustomerBoxes({ Edit5, Edit6, Edit3, Edit7 });
    Lookups->setOffersNewCustomer(mode() == Mode::Entry);
}

void TForm_SS_Order::ImportCallerInfo()
{
    const CallerHandover &session = Caller();
    const bool formal = session.CallerCustomerId >= 2;
    // The argument is true for a formal customer, whatever the method's name suggests. It runs
    // before the boxes are filled, so anything it resets is overwritten by the caller's values
    // below.
    SetTemporaryCustomer(formal);
    Lookups->set(HeadLookup::Customer, formal ? session.CallerCustomerId : 1, session.CallerCustomerName);
    Edit5->setText(session.CallerContact);
    Edit6->setText(session.CallerPhone);
    Edit3->setText(session.CallerAddress);
    Edit7->setText(session.CallerCustomerBalance.toString());
}

// Resets only what the order adds to the shared head. The deposit starts at 0 and not empty,
// because headFields sends a 0 but leaves an empty box out.
void TForm_SS_Order::clearHead()
{
    clearSharedHead(orderColumns());
    MaskEdit1->clear();
    Edit4->setText(u"0"_s);
}

void TForm_SS_Order::fillHead(const DataSet &head)
{
    fillSharedHead(head);
    // Ten characters are the length of yyyy-MM-dd; a time part behind them would make fromString
    // fail. An empty or unreadable value gives an invalid date and clears the box.
    const QDate expected = QDate::fromString(headText(head, u"revdate"_s).left(10), u"yyyy-MM-dd"_s);
    if (expected.isValid())
        MaskEdit1->setDate(expected);
    else
        MaskEdit1->clear();
    Edit7->setText(amountOf(head.value(0, u"by_balance"_s)).toString());
    Edit4->setText(amountOf(head.value(0, u"payamt"_s)).toString());
    // The stored totals stand until a line changes.
    TotalQty = amountOf(head.value(0, u"totalqty"_s));
    TotalAmount = amountOf(head.value(0, u"totalamt"_s));
    // Shows the numbers just read; UpdateTotals would replace them with sums over the lines.
    showTotals();
}

// No salesman is needed: an order only needs its customer.
void TForm_SS_Order::addClicked()
{
    if (CustomerId() == 0) {
        InfoBox(u"请先选择客户名称！"_s);
        BoxCustomer->setFocus();
        return;
    }
    // No value means nothing was chosen, and the order stays as it is. The `price` of a chosen row
    // becomes the line's oldprice in AddGoods.
    if (const std::optional<PickedRows> chosen = pick(PickerKind::Goods, this, { .priceName = PriceSetName }))
        AddGoods(*chosen);
}

// Rows are matched by goodsid: a line with quantity 2 whose goods are picked again with 3 ends at
// 5. The map carries no amt, which is why the amounts are worked out once after the loop.
void TForm_SS_Order::AddGoods(const PickedRows &chosen)
{
    // Held until the method returns, so linesChanged can tell through appendingLines that the rows
    // are still being built.
    const LineAppend appending(this);
    for (const QVariantMap &picked : chosen) {
        const Money qty = amountOf(picked.value(u"qty"_s));
        const Money oldPrice = amountOf(picked.value(u"price"_s));
        mergeLine(0,
            { { u"goodsid"_s, picked.value(u"goodsid"_s) }, { u"by_goodsno"_s, picked.value(u"tablecode"_s) },
                { u"by_goodsname"_s, picked.value(u"name"_s) }, { u"by_goodsmodal"_s, picked.value(u"goodsmodal"_s) },
                { u"by_goodsunit"_s, picked.value(u"goodsunit"_s) },
                { u"by_goodsbrand"_s, picked.value(u"goodsbrand"_s) },
                { u"by_goodscolor"_s, picked.value(u"goodscolor"_s) }, { u"qty"_s, QVariant::fromValue(qty) },
                { u"oldprice"_s, QVariant::fromValue(oldPrice) }, { u"disc"_s, QVariant::fromValue(Money::fromInt(1)) },
                { u"newprice"_s, QVariant::fromValue(oldPrice) } },
            u"goodsid"_s);
    }
    // Every line posts: its amount and open quantity follow its quantity.
    m_lines.amountsFollowQuantities();
}

void TForm_SS_Order::linesChanged()
{
    // A loaded order shows its stored totals until a line changes.
    if (mode() == Mode::Edit && !DBGridEh2->rows()->hasChanges()) {
        // Untouched rows of a stored order become the starting point of their next post, but not
        // in the middle of an append, when a row may not be complete yet.
        if (!appendingLines())
            m_lines.remember();
        return;
    }
    SalesEntryForm::linesChanged();
}

void TForm_SS_Order::UpdateTotals()
{
    TotalQty = m_lines.sum(u"qty"_s);
    TotalAmount = m_lines.sum(u"amt"_s);
    showTotals();
}

void TForm_SS_Order::showTotals()
{
    LB_Qty->setText(u"总数量："_s + TotalQty.toString());
    LB_Amt->setText(u"总金额："_s + TotalAmount.toString());
}

// The ids are read while the list is built, so the list holds for the moment of the call and must
// be built anew for each save. The deposit's two lambdas read their box only when they are called.
QList<BillHeadField> TForm_SS_Order::headFields() const
{
    const QLineEdit *deposit = Edit4;
    return {
        dateField(u"billdate"_s, DateTimePicker1),
        operatorField(),
        idField(u"customerid"_s, CustomerId()),
        textField(u"linkman"_s, Edit5),
        textField(u"phone"_s, Edit6),
        textField(u"adr"_s, Edit3),
        idField(u"shopid"_s, ShopId()),
        idField(u"chargetypeid"_s, ChargeTypeId()),
        idField(u"departmentid"_s, DepartmentId()),
        idField(u"salesmanid"_s, SalesmanId()),
        textField(u"remark"_s, Edit2),
        dateOrNullField(u"revdate"_s, MaskEdit1),
        // 预收订金 goes also when it is 0, and only an empty box leaves it out.
        { u"payamt"_s, HeadValue::Number, [deposit] { return QVariant(deposit->text()); },
            [deposit] { return deposit->text().isEmpty(); } },
        discountField(Edit80),
        priceNameField(BoxPriceset),
        totalField(u"totalqty"_s, TotalQty),
        totalField(u"totalamt"_s, TotalAmount),
    };
}

// A check passes when its lambda returns an empty string; otherwise the text is the refusal and
// the second member is the box it concerns.
QList<BillCheck> TForm_SS_Order::checks() const
{
    return {
        { [this] { return CustomerId() == 0 ? u"客户名称不能为空，请重新选择！"_s : QString(); }, BoxCustomer },
        longerThan(Edit5, 50, u"联系人太长！"_s),
        longerThan(Edit6, 100, u"联系电话太长！"_s),
        longerThan(Edit3, 100, u"地址太长！"_s),
        longerThan(Edit2, 100, u"备注内容太长！"_s),
        { [this] { return DBGridEh2->rows()->rowCount() == 0 ? u"明细不能为空，请新增！"_s : QString(); }, DBGridEh2 },
    };
}

QWidget *TForm_SS_Order::failureFocus() const
{
    return Edit5;
}

QWidget *TForm_SS_Order::nextAfter(QObject *box) const
{
    // An open lookup list keeps the focus: null means there is no box to move to.
    if (Lookups->twoColumns()->isVisible() || Lookups->oneColumn()->isVisible())
        return nullptr;
    QWidget *customer = BoxCustomer->isEnabled() ? static_cast<QWidget *>(BoxCustomer) : Edit5;
    // Past 地址, the first of 执行价格, 整单折扣 and 购买商场 that takes input.
    QWidget *afterAddress = BoxPriceset->isEnabled() ? static_cast<QWidget *>(BoxPriceset)
        : Edit80->isEnabled()                        ? static_cast<QWidget *>(Edit80)
                                                     : static_cast<QWidget *>(BoxShop);
    // With saving disabled, 结算方式 is its own successor and Enter stays there.
    QWidget *save = BitBtn1->isEnabled() ? static_cast<QWidget *>(BitBtn1) : BoxChargetype;
    return nextInOrder(box,
        { { DateTimePicker1, Edit1 }, { Edit1, EditOP }, { EditOP, customer }, { BoxCustomer, Edit5 }, { Edit7, Edit5 },
            { Edit5, Edit6 }, { Edit6, Edit3 }, { Edit3, afterAddress }, { BoxPriceset, Edit80 }, { Edit80, BoxShop },
            { MaskEdit1, BoxDepartment }, { Edit2, Edit4 }, { Edit4, BoxChargetype }, { BoxChargetype, save } });
}

QWidget *TForm_SS_Order::temporaryCustomerFocus() const
{
    return Edit5;
}

bool TForm_SS_Order::eventFilter(QObject *watched, QEvent *event)
{
    // Only a focus loss that leavesBox accepts rewrites the deposit. The event still goes on to
    // the base, so the box handles it as usual.
    if (watched == Edit4 && event->type() == QEvent::FocusOut && leavesBox(event))
        Edit4->setText(paidAmountText(Edit4->text()));
    return SalesEntryForm::eventFilter(watched, event);
}
