/*
 * Builds the sales bill form for issues and returns, with one grid of goods and one of promotion
 * items. Goods come from the picker, which merges them into existing lines, or as quotes of order
 * or sold lines, which also bring their bill's head along. Edited goods lines are posted to get
 * their prices, and UpdateTotals sums both grids into the payable amount that the save check
 * compares with the amount paid. A new bill sends its full set of head fields, a stored one its
 * own ordered selection. The bill type decides which quotes are offered and which print code
 * applies.
 */
#include "sales/Ss_sale1.h"

#include "sales/SalesLines.h"

#include "FormParts.h"
#include "core/Aa_one_select1.h"
#include "core/Aa_two_select1.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/LookupFrame.h"
#include "core/LookupHost.h"
#include "core/SharedForms.h"
#include "core/SharedFunctions.h"
#include "core/StaffPicking.h"
#include "kit/DataSetModel.h"
#include "kit/DateBox.h"
#include "shell/FormRegistry.h"
#include "templates/CheckListPicker.h"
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
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
// The values are positions: of the grids in saleDeclaration and of their tabs in PageControl1,
// whose current index addClicked compares with Promotions.
enum Grid { Goods = 0, Promotions = 1 };

DataSet fieldsOf(std::initializer_list<std::pair<const char16_t *, DataSet::FieldType>> fields)
{
    DataSet rows;
    for (const auto &[name, type] : fields)
        rows.addField(QString::fromUtf16(name), type);
    return rows;
}

// A null value converts to 0 and so shows blank, like a flag that is off; any other number shows
// the tick.
QString tick(const QVariant &value)
{
    return value.toInt() != 0 ? u"√"_s : QString();
}

ListColumn number(const QString &title, const QString &field, int width, bool edited)
{
    return { title, field, width, Qt::AlignRight, ListColumn::SortBy::FieldType, {},
        edited ? ListColumn::Editor::Number : ListColumn::Editor::None };
}

// Has no editor: the flags are switched by the double-click handler in connectBoxes.
ListColumn flag(const QString &title, const QString &field)
{
    ListColumn column { title, field, 50, Qt::AlignHCenter };
    column.shownAs = tick;
    return column;
}

// The order of the entries is fixed by giftColumn, deliverColumn and installColumn below, which
// address three of them by position.
QList<ListColumn> goodsColumns()
{
    return { { u"业务员"_s, u"by_salesman"_s, 70 }, { u"仓库"_s, u"by_goodsstore"_s, 80 },
        { u"编号"_s, u"by_goodsno"_s, 90 }, { u"名称"_s, u"by_goodsname"_s, 120 },
        { u"规格型号"_s, u"by_goodsmodal"_s, 100 }, { u"单位"_s, u"by_goodsunit"_s, 40 },
        { u"品牌"_s, u"by_goodsbrand"_s, 60 }, { u"颜色"_s, u"by_goodscolor"_s, 50 },
        number(u"数量"_s, u"qty"_s, 55, true), number(u"原始单价"_s, u"oldprice"_s, 70, true),
        number(u"折扣"_s, u"disc"_s, 55, true), number(u"业务单价"_s, u"newprice"_s, 70, true),
        number(u"金额"_s, u"amt"_s, 80, false), number(u"补贴金额"_s, u"subsidy"_s, 70, true),
        flag(u"需送货"_s, u"deliver"_s), flag(u"需安装"_s, u"install"_s), flag(u"赠品"_s, u"qift"_s),
        ListColumn::edited(u"备注"_s, u"remark"_s, 150, ListColumn::Editor::Text),
        { u"引用单号"_s, u"by_referbillcode"_s, 125 } };
}

// Counted from 0 in goodsColumns: 补贴金额 is 13, then come 需送货 14, 需安装 15 and 赠品 16. A column added
// or moved ahead of them has to shift all three numbers, or a double click switches the wrong
// field.
constexpr int giftColumn = 16;
constexpr int deliverColumn = 14;
constexpr int installColumn = 15;

// The two grids stand in the order of the Grid enum. The salesman's button is declared as Own, so
// lineButton of this form answers it, while the store and price history buttons use the template's
// kinds.
BillEntryDeclaration saleDeclaration()
{
    return { .objectName = u"Form_SS_Sale1"_s,
        .editObjectName = u"Form_SS_Sale1_Edit1"_s,
        .caption = u"销售开单"_s,
        .module = 1,
        .flag = 1,
        .keyField = u"saleid"_s,
        .headView = u"v_ss_sale"_s,
        .numberKind = 10,
        .rightsRow = u"03003"_s,
        .grids = { { .objectName = u"DBGridEh2"_s,
                       .caption = u"销售明细"_s,
                       .view = u"v_ss_saledetail"_s,
                       .keyField = u"saledetailid"_s,
                       .guardField = u"goodsid"_s,
                       .columns = goodsColumns(),
                       .emptyRows = emptySaleLines,
                       .buttons = { { u"by_salesman"_s, LineButton::Own }, { u"by_goodsstore"_s, LineButton::Store },
                           { u"oldprice"_s, LineButton::PriceHistory } } },
            { u"DBGridEh6"_s, u"优惠项目"_s, u"v_ss_discdetail"_s, u"discdetailid"_s, u"discid"_s,
                { { u"优惠项目"_s, u"by_disc"_s, 150 }, number(u"金额"_s, u"amt"_s, 80, true) },
                emptyPromotionLines } },
        .merge = MergeRule::AddQuantity,
        .priceHistoryKind = 3,
        .barcodeFrame = true,
        .barcodeQuantityChecked = false };
}

QLineEdit *lineBox(QWidget *parent, const QString &name, const QString &label)
{
    return repairLineBox(parent, name, label);
}
} // namespace

// referbilltype and referbillid together say which source line a goods line was quoted from;
// hasQuoted reads them to keep a source from coming in twice. Like the ids and integral, they have
// no column in the grid.
DataSet emptySaleLines()
{
    using enum DataSet::FieldType;
    return fieldsOf({ { u"saledetailid", Int }, { u"saleid", Int }, { u"salesmanid", Int }, { u"storeid", Int },
        { u"goodsid", Int }, { u"qty", Decimal }, { u"oldprice", Decimal }, { u"disc", Decimal },
        { u"newprice", Decimal }, { u"amt", Decimal }, { u"subsidy", Decimal }, { u"integral", Decimal },
        { u"deliver", Int }, { u"install", Int }, { u"qift", Int }, { u"referbilltype", Int }, { u"referbillid", Int },
        { u"referqty", Decimal }, { u"remark", Text }, { u"by_salesman", Text }, { u"by_goodsstore", Text },
        { u"by_goodsno", Text }, { u"by_goodsname", Text }, { u"by_goodsmodal", Text }, { u"by_goodsunit", Text },
        { u"by_goodsbrand", Text }, { u"by_goodscolor", Text }, { u"by_referbillcode", Text } });
}

// A promotion line is only an item and an amount, with no quantity or price, so it needs no
// posting.
DataSet emptyPromotionLines()
{
    using enum DataSet::FieldType;
    return fieldsOf({ { u"discdetailid", Int }, { u"saleid", Int }, { u"discid", Int }, { u"amt", Decimal },
        { u"by_disc", Text } });
}

TForm_SS_Sale1::TForm_SS_Sale1(QWidget *owner) : TForm_SS_Sale1(owner, Mode::Entry) { }

TForm_SS_Sale1::TForm_SS_Sale1(QWidget *owner, Mode mode) : SalesEntryForm(owner, saleDeclaration(), mode)
{
    // Fetched before the line menu is built and the totals are summed, since both use this
    // pointer.
    DBGridEh6 = grid(Promotions);
    buildHead();
    formLayout()->addWidget(titleBar(mode == Mode::Entry ? declaration().caption : u"销售单"_s));
    formLayout()->addWidget(headPanel());
    formLayout()->addWidget(gridsWithAuthorisation(0), 1);
    formLayout()->addWidget(settlementPanel());
    // Created before the bottom bar that takes it in; its menu is attached later, in connectBoxes.
    SpdOperator = toolButton(u"引用单据"_s, this, u"SpdOperator"_s);
    SpdOperator->setAccessibleName(u"引用单据"_s);
    formLayout()->addWidget(bottomBar({ SpdOperator }));
    addLookups();
    buildLineMenu();
    connectBoxes();
    resize(980, 620);
    setMinimumSize(835, 500);
    // A stored bill keeps its type: the box is locked here, and headFields leaves billtype out of
    // what the editor sends.
    BoxBillType->setEnabled(mode == Mode::Entry);
}

void TForm_SS_Sale1::buildHead()
{
    buildSharedHead();
    BoxBillType = named(new QComboBox(this), u"BoxBillType"_s);
    BoxBillType->setAccessibleName(u"单据类型"_s);
    // Index and data are the same number here, 0 for an issue and 1 for a return. enableQuotes
    // tests the index while printCode and the save read the data, so a new entry has to keep the
    // two in step.
    BoxBillType->addItem(u"销售出库"_s, 0);
    BoxBillType->addItem(u"销售退货"_s, 1);
    BoxSaleType = named(new QComboBox(this), u"BoxSaleType"_s);
    BoxSaleType->setAccessibleName(u"销售类型"_s);
    for (const auto &[text, code] :
        { std::pair { u"普通销售"_s, 0 }, { u"家电下乡"_s, 1 }, { u"以旧换新"_s, 2 }, { u"节能补贴"_s, 3 } })
        BoxSaleType->addItem(text, code);
    Edit6 = lineBox(this, u"Edit6"_s, u"客户欠款"_s);
    Edit7 = lineBox(this, u"Edit7"_s, u"联系人"_s);
    Edit8 = lineBox(this, u"Edit8"_s, u"联系电话"_s);
    Edit11 = lineBox(this, u"Edit11"_s, u"地址"_s);
    Edit11->setToolTip(u"双击选择地址"_s);
    Edit5 = lineBox(this, u"Edit5"_s, u"整单折扣"_s);
    Edit9 = lineBox(this, u"Edit9"_s, u"自编号"_s);
    Edit3 = lineBox(this, u"Edit3"_s, u"本次现结"_s);
    QPalette maroon = Edit3->palette();
    maroon.setColor(QPalette::Text, QColor(128, 0, 0));
    Edit3->setPalette(maroon);
    MaskEdit1 = repairDateBox(this, u"MaskEdit1"_s, u"结算日期"_s);
    BoxInvoice = repairLookupBox(this, u"BoxInvoice"_s, u"发票类别"_s);
    Edit4 = lineBox(this, u"Edit4"_s, u"发票号码"_s);
    LabelTotals = named(new QLabel(this), u"LabelTotals"_s);
    Label7 = new QLabel(u"购买商场："_s, this);
    // Same positions as in the order form: contact, phone, address, debt, whole-bill discount,
    // shop caption.
    setRoles({ Edit7, Edit8, Edit11, Edit6, Edit5, Label7 });
    setTabChain({ RadioButton1, RadioButton2, DateTimePicker1, Edit1, EditOP, BoxBillType, BoxSaleType, BoxCustomer,
        SpBCustomer1, Edit6, Edit7, Edit8, Edit11, BoxPriceset, Edit5, BoxShop, Edit9, BoxDepartment, BoxSalesman,
        Edit2, Edit3, BoxChargetype, MaskEdit1, BoxInvoice, Edit4 });
}

// Four columns of two cells make the panel 8 cells wide. The address and the remark start at
// column 2 with width 3, so their boxes reach from cell 5 to the last cell, 7.
QWidget *TForm_SS_Sale1::headPanel()
{
    return headPanelOf({ { 0, 0, u"单据类型："_s, BoxBillType }, { 0, 1, u"销售类型："_s, BoxSaleType },
        { 0, 2, u"客户名称："_s, customerWithPicker() }, { 0, 3, u"客户欠款："_s, Edit6 },
        { 1, 0, u"联系人："_s, Edit7 }, { 1, 1, u"联系电话："_s, Edit8 }, { 1, 2, u"地址："_s, Edit11, 3 },
        { 2, 0, u"执行价格："_s, BoxPriceset }, { 2, 1, u"整单折扣："_s, Edit5 }, { 2, 2, {}, BoxShop, 1, Label7 },
        { 2, 3, u"自编号："_s, Edit9 }, { 3, 0, u"业务部门："_s, BoxDepartment }, { 3, 1, u"业务员："_s, BoxSalesman },
        { 3, 2, u"备注："_s, Edit2, 3 } });
}

QWidget *TForm_SS_Sale1::settlementPanel()
{
    auto *paid = new QLabel(u"本次现结："_s, this);
    QPalette maroon = paid->palette();
    // A label paints its text with the WindowText role, a line edit with Text, so the caption
    // needs another role than Edit3 to get the same maroon.
    maroon.setColor(QPalette::WindowText, QColor(128, 0, 0));
    paid->setPalette(maroon);
    QWidget *panel = headPanelOf(
        { { 0, 0, {}, Edit3, 1, paid }, { 0, 1, u"结算方式："_s, BoxChargetype }, { 0, 2, u"结算日期："_s, MaskEdit1 },
            { 0, 3, u"发票类别："_s, BoxInvoice }, { 1, 0, u"发票号码："_s, Edit4 } });
    // 发票号码 takes cells 0 and 1 of the second row; the totals cover the remaining six, 2 to 7.
    static_cast<QGridLayout *>(panel->layout())->addWidget(LabelTotals, 1, 2, 1, 6);
    return panel;
}

void TForm_SS_Sale1::addLookups()
{
    // clearHead, fillHead, InvoiceId and nextAfter all work through this object, so it has to
    // exist before a bill is started or loaded.
    Lookups = new WorkOrderLookup(this);
    Lookups->add(HeadLookup::Customer, BoxCustomer, { BoxShop });
    Lookups->add(HeadLookup::Shop, BoxShop, { Edit9 });
    Lookups->add(HeadLookup::Department, BoxDepartment, { BoxSalesman });
    Lookups->add(HeadLookup::Salesman, BoxSalesman, { Edit2 });
    Lookups->add(HeadLookup::ChargeType, BoxChargetype, { MaskEdit1 });
    Lookups->add(HeadLookup::Invoice, BoxInvoice, { Edit4 });
    Lookups->setCustomerBoxes({ Edit7, Edit8, Edit11, Edit6 });
    Lookups->setOffersNewCustomer(mode() == Mode::Entry);
}

void TForm_SS_Sale1::connectBoxes()
{
    PopupMenu1 = named(new QMenu(this), u"PopupMenu1"_s);
    MenuItem1 = PopupMenu1->addAction(u"引用销售订单"_s, this, &TForm_SS_Sale1::MenuItem1Click);
    MenuItem1->setObjectName(u"MenuItem1"_s);
    MenuItem2 = PopupMenu1->addAction(u"引用销售出库单"_s, this, &TForm_SS_Sale1::MenuItem2Click);
    MenuItem2->setObjectName(u"MenuItem2"_s);
    SpdOperator->setMenu(PopupMenu1);
    SpdOperator->setPopupMode(QToolButton::InstantPopup);
    // This signal also fires when clearHead or fillHead sets the type, so the quote items follow a
    // loaded bill as well.
    connect(BoxBillType, &QComboBox::currentIndexChanged, this, &TForm_SS_Sale1::enableQuotes);
    // The box took index 0 before the connection was made, so the first state has to be set by
    // hand.
    enableQuotes();
    // Only a choice by the operator emits activated, so loading or resetting a bill leaves the
    // lines alone. Lines quoted for an issue do not fit a return, hence the clearing. Qt emits the
    // signal also when the same entry is chosen again, and clearLines runs then too.
    connect(BoxBillType, &QComboBox::activated, this, [this] { clearLines(); });
    connect(SpBtAdd, &QToolButton::clicked, this, &TForm_SS_Sale1::addClicked);
    connect(DBGridEh2, &ListView::cellDoubleClicked, this, [this](int row, int column) {
        if (column != giftColumn && column != deliverColumn && column != installColumn)
            return;
        const QString field = DBGridEh2->rows()->columns().at(column);
        // Switches the flag: 0 or null becomes 1, anything else 0. It is stored before postLine
        // runs, because the gift flag bears on the line's prices.
        DBGridEh2->rows()->storeEdit(row, field, DBGridEh2->rows()->value(row, field).toInt() != 0 ? 0 : 1);
        postLine(row);
    });
    Edit3->installEventFilter(this);
}

void TForm_SS_Sale1::buildLineMenu()
{
    PopupMenu2 = named(new QMenu(this), u"PopupMenu2"_s);
    // Keeps each item's text, object name and handler in one call; the handler is a member
    // function without arguments, run on this form.
    const auto item = [this](const QString &text, const QString &name, void (TForm_SS_Sale1::*run)()) {
        QAction *action = PopupMenu2->addAction(text);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, run);
        return action;
    };
    N11 = item(u"批量修改业务员"_s, u"N11"_s, &TForm_SS_Sale1::SetLinesSalesman);
    N12 = item(u"批量修改仓库"_s, u"N12"_s, &TForm_SS_Sale1::SetLinesStore);
    N13 = item(u"删除全部明细"_s, u"N13"_s, &TForm_SS_Sale1::DeleteAllLines);
    for (ListView *grid : { DBGridEh2, DBGridEh6 })
        popUpOver(grid, PopupMenu2);
}

// Callers pass an id together with its name, so the name shown and the id saved cannot drift
// apart. No price is touched, so the lines are not posted.
void TForm_SS_Sale1::setEveryLine(const QVariantMap &values)
{
    for (int row = 0; row < DBGridEh2->rows()->rowCount(); ++row)
        DBGridEh2->rows()->setLoggedValues(row, values);
}

void TForm_SS_Sale1::SetLinesSalesman()
{
    if (DBGridEh2->rows()->rowCount() == 0)
        return;
    const std::optional<QList<PickedStaff>> picked = pickStaff(this, 2);
    // An empty optional and an empty list both leave the lines as they are; of several people
    // picked, only the first counts.
    if (picked && !picked->isEmpty())
        setEveryLine({ { u"salesmanid"_s, picked->constFirst().id }, { u"by_salesman"_s, picked->constFirst().name } });
}

void TForm_SS_Sale1::SetLinesStore()
{
    if (DBGridEh2->rows()->rowCount() == 0)
        return;
    const std::optional<PickedRows> picked = pick(PickerKind::Store, this);
    // The picker calls the store's name `name`, the goods line by_goodsstore; the id has the same
    // field name in both.
    if (picked && !picked->isEmpty())
        setEveryLine({ { u"storeid"_s, picked->constFirst().value(u"storeid"_s) },
            { u"by_goodsstore"_s, picked->constFirst().value(u"name"_s) } });
}

// The menu works on the goods lines even when opened on the promotion items.
void TForm_SS_Sale1::DeleteAllLines()
{
    deleteAllLines(Goods);
}

int TForm_SS_Sale1::InvoiceId() const
{
    return Lookups->id(HeadLookup::Invoice);
}

QWidget *TForm_SS_Sale1::temporaryCustomerFocus() const
{
    return mode() == Mode::Entry ? static_cast<QWidget *>(Edit5) : Edit7;
}

void TForm_SS_Sale1::clearHead()
{
    const ClientSession &session = Session();
    // A new bill starts with the operator's own invoice type from the session.
    Lookups->set(HeadLookup::Invoice, session.OperatorInvoiceTypeId, session.OperatorInvoiceTypeName);
    clearSharedHead(goodsColumns());
    if (session.DefaultChargeDate)
        MaskEdit1->setDate(QDate::currentDate());
    else
        MaskEdit1->clear();
    // A program change of the index does not emit activated, so this reset does not run
    // clearLines.
    BoxBillType->setCurrentIndex(0);
    BoxSaleType->setCurrentIndex(0);
    Edit4->clear();
    // The text has to be exactly 0: newBillFields recognises an unpaid bill by it and leaves
    // payamt out.
    Edit3->setText(u"0"_s);
    Edit9->clear();
    BoxCustomer->setFocus();
}

void TForm_SS_Sale1::fillHead(const DataSet &head)
{
    fillSharedHead(head);
    showRules(goodsColumns());
    const auto id = [&head](const QString &field) { return head.value(0, field).toInt(); };
    Lookups->set(HeadLookup::Invoice, id(u"invoiceid"_s), headText(head, u"by_invoice"_s));
    // findData gives -1 for a code the box does not hold; the box then shows no selection, and
    // enableQuotes turns both quote items off.
    BoxBillType->setCurrentIndex(BoxBillType->findData(id(u"billtype"_s)));
    BoxSaleType->setCurrentIndex(BoxSaleType->findData(id(u"saletype"_s)));
    // Only the yyyy-MM-dd part is parsed; an empty or unreadable charge date clears the box.
    const QDate charged = QDate::fromString(headText(head, u"chargedate"_s).left(10), u"yyyy-MM-dd"_s);
    if (charged.isValid())
        MaskEdit1->setDate(charged);
    else
        MaskEdit1->clear();
    for (const auto &[box, field] : { std::pair { Edit9, u"myno"_s }, { Edit4, u"invoiceno"_s } })
        box->setText(headText(head, field));
    Edit3->setText(amountOf(head.value(0, u"payamt"_s)).toString());
    Edit6->setText(amountOf(head.value(0, u"by_balance"_s)).toString());
    if (BoxCustomer->isEnabled()) {
        BoxCustomer->setFocus();
        // Puts the cursor behind the name and drops any selection, so the next key adds to the
        // name and does not replace it.
        if (QLineEdit *typed = BoxCustomer->lineEdit())
            typed->end(false);
    } else {
        BoxSaleType->setFocus();
    }
}

void TForm_SS_Sale1::addClicked()
{
    // The same button serves both tabs; promotion items need neither a customer nor a salesman, so
    // this branch comes before those checks.
    if (PageControl1->currentIndex() == Promotions) {
        // The promotion picker of the dictionaries, through the registry.
        const std::unique_ptr<QWidget> form(FormRegistry::makeFormOrSay(u"TForm_AA_Disc_Select1"_s, this));
        // The cast gives null when no form was made or it is of another class, and then nothing is
        // added. The unique_ptr keeps the form alive until the chosen rows have been taken over.
        auto *picker = qobject_cast<CheckListPicker *>(form.get());
        if (const std::optional<PickedRows> chosen = picker ? picker->pickTicked() : std::nullopt)
            AddPromotions(*chosen);
        return;
    }
    if (CustomerId() == 0) {
        InfoBox(u"请先选择客户名称！"_s);
        BoxCustomer->setFocus();
        return;
    }
    // Each goods line added below carries the head's salesman, and a line without one is refused
    // by lineRefusal at the save.
    if (SalesmanId() == 0) {
        InfoBox(u"请先选择业务员！"_s);
        BoxSalesman->setFocus();
        return;
    }
    if (const std::optional<PickedRows> chosen = pick(PickerKind::Goods, this, { .priceName = PriceSetName }))
        AddGoods(*chosen);
}

void TForm_SS_Sale1::AddGoods(const PickedRows &chosen)
{
    // Marks the whole batch as one append until the method returns, including the amounts worked
    // out at the end.
    const LineAppend appending(this);
    for (const QVariantMap &picked : chosen) {
        const bool gift = picked.value(u"qift"_s).toInt() != 0;
        const Money qty = amountOf(picked.value(u"qty"_s));
        const Money oldPrice = amountOf(picked.value(u"price"_s));
        // A gift gets discount 0, which makes its price and amount 0 as well. Other goods take the
        // whole-bill discount: at 100 with 0.9 the price is 90, and a quantity of 3 gives 270.
        const Money disc = gift ? Money() : wholeBillDiscountOf(Edit5->text());
        const Money newPrice = oldPrice * disc;
        mergeLine(Goods,
            { { u"salesmanid"_s, SalesmanId() }, { u"by_salesman"_s, BoxSalesman->currentText() },
                { u"storeid"_s, picked.value(u"storeid"_s) }, { u"by_goodsstore"_s, picked.value(u"store"_s) },
                { u"goodsid"_s, picked.value(u"goodsid"_s) }, { u"by_goodsno"_s, picked.value(u"tablecode"_s) },
                { u"by_goodsname"_s, picked.value(u"name"_s) }, { u"by_goodsmodal"_s, picked.value(u"goodsmodal"_s) },
                { u"by_goodsunit"_s, picked.value(u"goodsunit"_s) },
                { u"by_goodsbrand"_s, picked.value(u"goodsbrand"_s) },
                { u"by_goodscolor"_s, picked.value(u"goodscolor"_s) }, { u"qty"_s, QVariant::fromValue(qty) },
                { u"oldprice"_s, QVariant::fromValue(oldPrice) }, { u"disc"_s, QVariant::fromValue(disc) },
                { u"newprice"_s, QVariant::fromValue(newPrice) }, { u"amt"_s, QVariant::fromValue(newPrice * qty) },
                { u"deliver"_s, picked.value(u"deliver"_s).toInt() },
                { u"install"_s, picked.value(u"install"_s).toInt() }, { u"qift"_s, gift ? 1 : 0 },
                { u"subsidy"_s, QVariant::fromValue(Money()) }, { u"integral"_s, QVariant::fromValue(Money()) } },
            u"goodsid"_s);
    }
    // A line whose goods were there already took the quantity: its amount follows.
    m_lines.amountsFollowQuantities();
}

// An issue quotes order lines, a return sold lines.
void TForm_SS_Sale1::enableQuotes()
{
    // Without a selected type the index is -1 and both items are off.
    MenuItem1->setEnabled(BoxBillType->currentIndex() == 0);
    MenuItem2->setEnabled(BoxBillType->currentIndex() == 1);
}

void TForm_SS_Sale1::MenuItem1Click()
{
    // Mode 1 makes the picker offer order lines with qty above referqty, which is the difference
    // appendQuoted takes as the quantity.
    if (const std::optional<PickedRows> rows = pick(PickerKind::SalesOrderLines, this, { .mode = 1 }))
        QuoteOrderLines(*rows);
}

void TForm_SS_Sale1::MenuItem2Click()
{
    if (const std::optional<PickedRows> rows = pick(PickerKind::SalesLines, this, { .mode = 0 }))
        QuoteSaleLines(*rows);
}

void TForm_SS_Sale1::QuoteOrderLines(const PickedRows &rows)
{
    quoteLines(rows, QuoteSource::OrderLine);
}

void TForm_SS_Sale1::QuoteSaleLines(const PickedRows &rows)
{
    quoteLines(rows, QuoteSource::SaleLine);
}

// An order line goes to the operator's default store (none: the save asks for one); a sold line back to its own.
void TForm_SS_Sale1::quoteLines(const PickedRows &rows, QuoteSource source)
{
    // Leaves early so that an empty choice does not cost a store query.
    if (rows.isEmpty())
        return;
    // Stays empty for sold lines, which bring their own store, and also when the query fails or
    // finds no row.
    QVariantMap store;
    if (source == QuoteSource::OrderLine) {
        // Sorting by defaultflag downwards puts the default store first; a staff member without a
        // default gets the first of the stores found. The query runs once for the whole batch.
        const std::optional<DataSet> found = QueryTable(0, u"v_aa_staffstore"_s, u"top 1 *"_s, u"defaultflag desc"_s, 1,
            u"staffid="_s + QString::number(Session().CurrentStaffId));
        if (found && found->rowCount() > 0)
            store = { { u"storeid"_s, found->value(0, u"storeid"_s).toInt() },
                { u"by_goodsstore"_s, found->value(0, u"by_store"_s) } };
    }
    const LineAppend appending(this);
    const QString key = source == QuoteSource::OrderLine ? u"orderdetailid"_s : u"saledetailid"_s;
    for (const QVariantMap &row : rows) {
        // A source line already on the bill changes neither the lines nor the head.
        if (hasQuoted(row.value(key).toInt(), source))
            continue;
        // The head comes first because appendQuoted reads the whole-bill discount from Edit5,
        // which this call may set. Each line taken writes the head again, so after lines from two
        // bills the later one's contact and address stand.
        followQuotedHead(row, source);
        appendQuoted(row, source, store);
    }
}

bool TForm_SS_Sale1::hasQuoted(int sourceLine, QuoteSource source) const
{
    const DataSetModel *lines = DBGridEh2->rows();
    for (int row = 0; row < lines->rowCount(); ++row) {
        if (lines->value(row, u"referbillid"_s).toInt() == sourceLine
            && lines->value(row, u"referbilltype"_s).toInt() == int(source))
            return true;
    }
    return false;
}

// The head takes the quoted line's bill: its customer kind, contact and whole-bill discount always, its ids where it
// has them; a sold line also its sale type, payment method and invoice.
void TForm_SS_Sale1::followQuotedHead(const QVariantMap &row, QuoteSource source)
{
    const auto text = [&row](const QString &field) { return row.value(field).toString(); };
    const auto id = [&row](const QString &field) { return row.value(field).toInt(); };
    // Ids 0 and 1 count as the temporary customer, from 2 on the customer is a formal one.
    const bool formal = id(u"customerid"_s) >= 2;
    // RadioButton1 is checked for a formal customer. The switch is made only when the kind
    // changes, and before the boxes are filled, so the values below have the last word.
    if (formal != RadioButton1->isChecked())
        SetTemporaryCustomer(formal);
    if (id(u"customerid"_s) != 0) {
        // The temporary customer has no row of his own: his box keeps its 临时客户.
        if (formal || !text(u"by_customer"_s).isEmpty())
            Lookups->set(HeadLookup::Customer, id(u"customerid"_s), text(u"by_customer"_s));
        Edit6->setText(amountOf(row.value(u"by_customerbalance"_s)).toString());
    }
    Edit7->setText(text(u"linkman"_s));
    Edit8->setText(text(u"phone"_s));
    Edit11->setText(text(u"adr"_s));
    if (source == QuoteSource::SaleLine)
        BoxSaleType->setCurrentIndex(BoxSaleType->findData(id(u"saletype"_s)));
    const Money billDisc = amountOf(row.value(u"by_billdisc"_s));
    // A restricted operator takes the bill's discount only if it is not below his limit: with
    // limit 0.9, 0.95 is taken over, while 0.8 leaves the box and both discount members as they
    // were.
    if (!salesDiscountRestricted() || DiscountLimit <= billDisc) {
        Edit5->setText(billDisc.toString());
        // Setting both to the same value marks the discount as applied already, so it is not
        // spread over the lines as a new one.
        WholeBillDiscount = AppliedWholeBillDiscount = billDisc;
    }
    QList<std::tuple<HeadLookup, QString, QString>> lookups { { HeadLookup::Shop, u"shopid"_s, u"by_shop"_s },
        { HeadLookup::Department, u"departmentid"_s, u"by_department"_s },
        { HeadLookup::Salesman, u"salesmanid"_s, u"by_salesman"_s } };
    // An order line offers no payment method or invoice to the sale, so these two lookups are
    // added for a sold line only.
    if (source == QuoteSource::SaleLine) {
        lookups.append({ HeadLookup::ChargeType, u"chargetypeid"_s, u"by_chargetype"_s });
        lookups.append({ HeadLookup::Invoice, u"invoiceid"_s, u"by_invoice"_s });
        Edit4->setText(text(u"invoiceno"_s));
    }
    for (const auto &[lookup, idField, nameField] : std::as_const(lookups)) {
        // An id of 0 means that the source bill has none, and the head keeps what it shows.
        if (id(idField) != 0)
            Lookups->set(lookup, id(idField), text(nameField));
    }
}

// The source line's open quantity at its price and discount, posted: a gift at 0, a discount below the operator's
// limit replaced by the whole-bill discount shown.
void TForm_SS_Sale1::appendQuoted(const QVariantMap &row, QuoteSource source, const QVariantMap &store)
{
    const bool order = source == QuoteSource::OrderLine;
    // Turns any nonzero value into 1, so the line stores plain 0 or 1.
    const auto flag = [&row](const QString &field) { return row.value(field).toInt() != 0 ? 1 : 0; };
    // referbillid holds the id of the source line, not of its bill; hasQuoted compares it with the
    // same detail id.
    QVariantMap line { { u"referbillid"_s, row.value(order ? u"orderdetailid"_s : u"saledetailid"_s).toInt() },
        { u"referbilltype"_s, int(source) }, { u"by_referbillcode"_s, row.value(u"billcode"_s) },
        { u"goodsid"_s, row.value(u"goodsid"_s).toInt() }, { u"remark"_s, row.value(u"remark"_s) },
        { u"deliver"_s, flag(order ? u"by_goodsdeliver"_s : u"deliver"_s) },
        { u"install"_s, flag(order ? u"by_goodsinstall"_s : u"install"_s) },
        { u"subsidy"_s, QVariant::fromValue(order ? Money() : amountOf(row.value(u"subsidy"_s))) } };
    for (const QString &field : { u"by_goodsno"_s, u"by_goodsname"_s, u"by_goodsmodal"_s, u"by_goodsunit"_s,
             u"by_goodsbrand"_s, u"by_goodscolor"_s })
        line.insert(field, row.value(field));
    // An empty store map inserts nothing: the line then has no storeid and lineRefusal stops the
    // save until one is chosen.
    if (order)
        line.insert(store);
    else
        line.insert(QVariantMap {
            { u"storeid"_s, row.value(u"storeid"_s).toInt() }, { u"by_goodsstore"_s, row.value(u"by_goodsstore"_s) } });
    // An order line without a salesman leaves the field unset, so the save asks for one; a sold
    // line writes its salesman in any case.
    if (!order || row.value(u"salesmanid"_s).toInt() != 0)
        line.insert(QVariantMap { { u"salesmanid"_s, row.value(u"salesmanid"_s).toInt() },
            { u"by_salesman"_s, row.value(u"by_salesman"_s) } });
    // The quantity is what is still open: 10 ordered with 4 already taken gives 6. newPrice and
    // amount are left empty for priceLine to fill.
    LinePrices prices { .oldPrice = amountOf(row.value(u"oldprice"_s)),
        .disc = amountOf(row.value(u"disc"_s)),
        .newPrice = {},
        .qty = amountOf(row.value(u"qty"_s)) - amountOf(row.value(u"referqty"_s)),
        .gift = flag(order ? u"by_goodsqift"_s : u"qift"_s) != 0,
        .amount = {} };
    // With limit 0.9 a line discount of 0.8 is dropped for the whole-bill discount in the box.
    // This has to happen before priceLine, which works the price out from the discount.
    if (salesDiscountRestricted() && prices.disc < DiscountLimit)
        prices.disc = wholeBillDiscountOf(Edit5->text());
    // The empty first argument stands for the line's previous state: a quoted line has none, so it
    // is priced as a new one.
    prices = priceLine({}, prices, wholeBillDiscountOf(Edit5->text()));
    // Everything is taken from the priced result, so a gift arrives with the values its posting
    // gave it and not with those of the source line.
    for (const auto &[field, value] : { std::pair { u"qty"_s, prices.qty }, { u"oldprice"_s, prices.oldPrice },
             { u"disc"_s, prices.disc }, { u"newprice"_s, prices.newPrice }, { u"amt"_s, prices.amount } })
        line.insert(field, QVariant::fromValue(value));
    line.insert(u"qift"_s, prices.gift ? 1 : 0);
    // Appended and not merged: two source lines of the same goods stay apart, because each has to
    // keep its own referbillid.
    DBGridEh2->appendLogged(line);
}

void TForm_SS_Sale1::AddPromotions(const PickedRows &chosen)
{
    const LineAppend appending(this);
    for (const QVariantMap &item : chosen) {
        // The qualified name calls the template's own merge, matched by discid, and passes by any
        // version a sales class has. The amount starts at 0 for the operator to type.
        BillEntryForm::mergeLine(Promotions,
            { { u"discid"_s, item.value(u"discid"_s).toInt() }, { u"by_disc"_s, item.value(u"name"_s) },
                { u"amt"_s, QVariant::fromValue(Money()) } },
            u"discid"_s);
    }
}

// A goods line has prices that depend on each other and goes through postLine; a promotion amount
// stands alone, so only the reaction to changed lines is needed.
void TForm_SS_Sale1::cellEdited(int gridIndex, int row, int column)
{
    Q_UNUSED(column)
    if (gridIndex == Goods)
        postLine(row);
    else
        linesChanged();
}

// 业务员 of a goods line: the picked salesman.
void TForm_SS_Sale1::lineButton(int gridIndex, int row, const QString &field)
{
    Q_UNUSED(field)
    const std::optional<QList<PickedStaff>> picked = pickStaff(this, 2);
    // Nothing is written when the picker is left without a choice or the button belongs to the
    // other grid.
    if (gridIndex != Goods || !picked || picked->isEmpty())
        return;
    DBGridEh2->rows()->setLoggedValues(
        row, { { u"salesmanid"_s, picked->constFirst().id }, { u"by_salesman"_s, picked->constFirst().name } });
    postLine(row);
}

// Sums everything anew from the rows, so it can run after any change and in any number without
// drifting. headFields and checks use the members set here.
void TForm_SS_Sale1::UpdateTotals()
{
    const DataSetModel *goods = DBGridEh2->rows();
    TotalQty = TotalAmount = SubsidyTotal = PromotionTotal = Money();
    for (int row = 0; row < goods->rowCount(); ++row) {
        TotalQty += amountOf(goods->value(row, u"qty"_s));
        TotalAmount += amountOf(goods->value(row, u"amt"_s));
        SubsidyTotal += amountOf(goods->value(row, u"subsidy"_s));
    }
    const DataSetModel *promotions = DBGridEh6->rows();
    for (int row = 0; row < promotions->rowCount(); ++row)
        PromotionTotal += amountOf(promotions->value(row, u"amt"_s));
    // Subsidies and promotions both reduce what is owed: goods for 1000 with a subsidy of 100 and
    // promotions of 50 leave 850.
    PayableAmount = TotalAmount - SubsidyTotal - PromotionTotal;
    LabelTotals->setText(
        u"总数量：%1    总金额：%2    补贴金额：%3    优惠金额：%4    应结金额：%5"_s.arg(TotalQty.toString(),
            TotalAmount.toString(), SubsidyTotal.toString(), PromotionTotal.toString(), PayableAmount.toString()));
}

// The editor sends the fields that changed in its own order: 本次现结 and 整单折扣 as typed against the stored number's
// text, the price set in force (which may be none of the box's).
QList<BillHeadField> TForm_SS_Sale1::headFields() const
{
    const QList<BillHeadField> fields = newBillFields();
    if (mode() == Mode::Entry)
        return fields;
    QList<BillHeadField> changes;
    // This list fixes both the choice and the order of the editor's fields; billtype and typeflag
    // are not among them. The price name 参考售价 goes out as an empty string.
    for (const QString &name : { u"billdate"_s, u"saletype"_s, u"customerid"_s, u"invoiceid"_s, u"totalqty"_s,
             u"totalamt"_s, u"discamt"_s, u"factamt"_s, u"subsidyamt"_s, u"payamt"_s, u"invoiceno"_s, u"chargetypeid"_s,
             u"chargedate"_s, u"disc"_s, u"shopid"_s, u"linkman"_s, u"phone"_s, u"adr"_s, u"myno"_s, u"departmentid"_s,
             u"salesmanid"_s, u"remark"_s, u"pricename"_s }) {
        // The result is dereferenced unchecked, so each name listed above has to exist in
        // newBillFields; renaming a field there means renaming it here. The field is copied, so
        // the changes below do not touch `fields`.
        BillHeadField field = *std::find_if(
            fields.cbegin(), fields.cend(), [&name](const BillHeadField &each) { return each.name == name; });
        // The other names give a null box and keep the comparison they came with. For payamt,
        // fillHead wrote the stored number through the same amountOf and toString, so an untouched
        // box equals it and counts as unchanged.
        if (const QLineEdit *box = name == u"payamt" ? Edit3 : name == u"disc" ? Edit5 : nullptr)
            field.differsFrom = [box](const QVariant &loaded) { return box->text() != amountOf(loaded).toString(); };
        else if (name == u"pricename")
            field.value = [this] { return QVariant(PriceSetName == u"参考售价"_s ? QString() : PriceSetName); };
        changes << field;
    }
    return changes;
}

QList<BillHeadField> TForm_SS_Sale1::newBillFields() const
{
    // Captures the box and not its value, so the code is read when the field is evaluated.
    const auto code = [](const QComboBox *box) { return [box] { return box->currentData(); }; };
    const QLineEdit *paid = Edit3;
    using enum HeadValue;
    // payamt is left out when the box reads 0, unlike the order's deposit, which is sent as 0 too.
    return {
        { u"billtype"_s, Code, code(BoxBillType), {}, false },
        { u"saletype"_s, Code, code(BoxSaleType) },
        dateField(u"billdate"_s, DateTimePicker1),
        { u"typeflag"_s, Code, [] { return QVariant(0); }, {}, false },
        operatorField(),
        idField(u"customerid"_s, CustomerId()),
        textField(u"linkman"_s, Edit7),
        textField(u"phone"_s, Edit8),
        textField(u"adr"_s, Edit11),
        textField(u"myno"_s, Edit9),
        discountField(Edit5),
        idField(u"shopid"_s, ShopId()),
        idField(u"departmentid"_s, DepartmentId()),
        idField(u"salesmanid"_s, SalesmanId()),
        textField(u"remark"_s, Edit2),
        idField(u"invoiceid"_s, InvoiceId()),
        textField(u"invoiceno"_s, Edit4),
        { u"payamt"_s, Number, [paid] { return QVariant(paid->text()); }, [paid] { return paid->text() == u"0"_s; } },
        totalField(u"totalqty"_s, TotalQty),
        totalField(u"totalamt"_s, TotalAmount),
        totalField(u"discamt"_s, PromotionTotal),
        totalField(u"factamt"_s, PayableAmount),
        totalField(u"subsidyamt"_s, SubsidyTotal),
        idField(u"chargetypeid"_s, ChargeTypeId()),
        dateOrNullField(u"chargedate"_s, MaskEdit1),
        priceNameField(BoxPriceset),
    };
}

// The first goods line without a salesman, else without a store: its refusal, with the line made current.
QString TForm_SS_Sale1::lineRefusal() const
{
    const DataSetModel *lines = DBGridEh2->rows();
    for (const auto &[field, refusal] : { std::pair { u"salesmanid"_s, u"明细中业务员不能为空，请添加！"_s },
             { u"storeid"_s, u"明细中仓库不能为空，请添加！"_s } }) {
        for (int row = 0; row < lines->rowCount(); ++row) {
            if (lines->value(row, field).toInt() == 0) {
                DBGridEh2->setCurrentRow(row);
                return refusal;
            }
        }
    }
    return {};
}

QList<BillCheck> TForm_SS_Sale1::checks() const
{
    const auto longer = longerThan;
    QLineEdit *paid = Edit3;
    // The amount paid keeps its leave rule also when the save is pressed from the box.
    paid->setText(paidAmountText(paid->text()));
    // Text that does not parse counts as 0, so it asks for neither payment method nor date.
    const Money paidNow = Money::parse(paid->text().trimmed()).value_or(Money());
    // As soon as something is paid now, payment method and settlement date become compulsory; at 0
    // both may stay empty.
    const bool charging = paidNow > Money();
    // paidNow and charging are copied into the checks when the list is built, while PayableAmount
    // and the ids are read through this when a check runs. With 850 payable, a payment of 900 is
    // refused and 850 passes.
    return {
        { [this] { return CustomerId() == 0 ? u"客户名称不能为空，请重新选择！"_s : QString(); }, BoxCustomer },
        longer(Edit7, 50, u"联系人太长！"_s),
        longer(Edit8, 100, u"联系电话太长！"_s),
        longer(Edit11, 100, u"地址太长！"_s),
        { [this] { return Session().SaleShop && ShopId() == 0 ? u"购买商场不能为空，请重新选择！"_s : QString(); },
            BoxShop },
        longer(Edit9, 50, u"自编号太长！"_s),
        longer(Edit2, 100, u"备注内容太长！"_s),
        { [=, this] {
             return paidNow > PayableAmount
                 ? u"本次现结金额(%1)大于应结金额(%2)！"_s.arg(paid->text(), PayableAmount.toString())
                 : QString();
         },
            paid },
        { [=, this] { return charging && ChargeTypeId() == 0 ? u"结算方式不能为空！"_s : QString(); }, BoxChargetype },
        { [=, this] { return charging && !MaskEdit1->hasDate() ? u"结算日期不能为空！"_s : QString(); }, MaskEdit1 },
        longer(Edit4, 50, u"发票号码太长！"_s),
        { [this] { return DBGridEh2->rows()->rowCount() == 0 ? u"明细不能为空，请新增！"_s : QString(); }, DBGridEh2 },
        { [this] { return lineRefusal(); }, DBGridEh2 },
    };
}

QWidget *TForm_SS_Sale1::failureFocus() const
{
    return Edit5;
}

int TForm_SS_Sale1::printCode() const
{
    // Without a selection currentData is invalid and converts to 0, which gives 201.
    return BoxBillType->currentData().toInt() == 0 ? 201 : 202;
}

QWidget *TForm_SS_Sale1::nextAfter(QObject *box) const
{
    // While a lookup list is open no next box is named, and the focus stays with the list.
    if (Lookups->twoColumns()->isVisible() || Lookups->oneColumn()->isVisible())
        return nullptr;
    QWidget *customer = BoxCustomer->isEnabled() ? static_cast<QWidget *>(BoxCustomer) : Edit7;
    // The editor may have disabled 执行价格, 整单折扣 and 保存: Enter passes over them, and stays in 发票号码.
    const auto firstEnabled = [](const QList<QWidget *> &boxes) {
        // The search stops short of the last box, which is returned when none before it is
        // enabled, whatever its own state: with 执行价格 and 整单折扣 disabled, the address leads to
        // BoxShop. The list must not be empty.
        return *std::find_if(boxes.cbegin(), boxes.cend() - 1, [](const QWidget *each) { return each->isEnabled(); });
    };
    // The bill type is locked in the editor, so Enter goes straight to the sale type there.
    QWidget *afterOperator = mode() == Mode::Entry ? static_cast<QWidget *>(BoxBillType) : BoxSaleType;
    // An enabled customer box leads on to the discount, past contact, phone and address; with that
    // box disabled the way runs through those three. 购买商场, 业务部门, 业务员 and 结算方式 are missing because
    // addLookups names their next box.
    const QList<std::pair<QObject *, QWidget *>> order { { DateTimePicker1, Edit1 }, { Edit1, EditOP },
        { EditOP, afterOperator }, { BoxBillType, BoxSaleType }, { BoxSaleType, customer },
        { BoxCustomer, firstEnabled({ Edit5, BoxShop }) }, { Edit6, Edit7 }, { Edit7, Edit8 }, { Edit8, Edit11 },
        { Edit11, firstEnabled({ BoxPriceset, Edit5, BoxShop }) }, { BoxPriceset, Edit5 }, { Edit5, BoxShop },
        { Edit9, BoxDepartment }, { Edit2, Edit3 }, { Edit3, BoxChargetype }, { MaskEdit1, BoxInvoice },
        { Edit4, firstEnabled({ BitBtn1, Edit4 }) } };
    return nextInOrder(box, order);
}

bool TForm_SS_Sale1::eventFilter(QObject *watched, QEvent *event)
{
    // Puts the amount paid into its final form on leaving the box; the base still receives the
    // event, so the focus change goes on as usual.
    if (watched == Edit3 && event->type() == QEvent::FocusOut && leavesBox(event))
        Edit3->setText(paidAmountText(Edit3->text()));
    return SalesEntryForm::eventFilter(watched, event);
}
