#include "purchase/Pp_order.h"

#include "FormParts.h"
#include "MessageBoxes.h"
#include "core/Aa_one_select1.h"
#include "core/Aa_two_select1.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/LookupHost.h"
#include "core/SharedFunctions.h"
#include "kit/DataSetModel.h"
#include "kit/DateBox.h"
#include "templates/BillTitle.h"
#include "templates/RegistrationForm.h"
#include "templates/Rp_repair_edit_boxes.h"
#include "templates/WorkOrderLookup.h"

#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// What a line quotes (referbilltype).
enum OrderSource { QuotedSalesOrder = 1, QuotedShortage = 2 };

QList<ListColumn> purchaseOrderColumns()
{
    return { { u"编号"_s, u"by_goodsno"_s, 100 }, { u"名称"_s, u"by_goodsname"_s, 120 },
        { u"规格型号"_s, u"by_goodsmodal"_s, 120 }, { u"单位"_s, u"by_goodsunit"_s, 40 },
        { u"品牌"_s, u"by_goodsbrand"_s, 70 }, { u"颜色"_s, u"by_goodscolor"_s, 70 },
        ListColumn::number(u"数量"_s, u"qty"_s, 55, true), ListColumn::number(u"原始单价"_s, u"oldprice"_s, 60, true),
        ListColumn::number(u"折扣"_s, u"disc"_s, 45, true), ListColumn::number(u"业务单价"_s, u"newprice"_s, 60, true),
        ListColumn::number(u"金额"_s, u"amt"_s, 80),
        ListColumn::edited(u"备注"_s, u"remark"_s, 150, ListColumn::Editor::Text),
        { u"引用单号"_s, u"by_referbillcode"_s, 125 } };
}

BillEntryDeclaration purchaseOrderDeclaration()
{
    return { .objectName = u"Form_PP_Order"_s,
        .editObjectName = u"Form_PP_Order_Edit1"_s,
        .caption = u"采购订单"_s,
        .module = 0,
        .flag = 0,
        .keyField = u"orderid"_s,
        .headView = u"v_pp_order"_s,
        .numberKind = 6,
        .rightsRow = u"02001"_s,
        .grids = { { u"DBGridEh2"_s, u"订单明细"_s, u"v_pp_orderdetail"_s, u"orderdetailid"_s, u"goodsid"_s,
            purchaseOrderColumns(), emptyPurchaseOrderLines } },
        .merge = MergeRule::AddQuantity };
}

QVariant orderAmount(Money value)
{
    return QVariant::fromValue(value);
}

// The goods of a quoted row as a line shows them.
QVariantMap quotedGoods(const QVariantMap &row)
{
    QVariantMap goods { { u"goodsid"_s, row.value(u"goodsid"_s).toInt() } };
    for (const QString &field : { u"by_goodsno"_s, u"by_goodsname"_s, u"by_goodsmodal"_s, u"by_goodsunit"_s,
             u"by_goodsbrand"_s, u"by_goodscolor"_s })
        goods.insert(field, row.value(field));
    return goods;
}

// A new line's prices at 原始单价 with no discount.
void priceNewLine(QVariantMap &line, Money qty, Money oldPrice)
{
    line.insert(u"qty"_s, orderAmount(qty));
    line.insert(u"oldprice"_s, orderAmount(oldPrice));
    line.insert(u"disc"_s, orderAmount(Money::fromInt(1)));
    line.insert(u"newprice"_s, orderAmount(oldPrice));
    line.insert(u"amt"_s, orderAmount(oldPrice * qty));
    line.insert(u"referqty"_s, orderAmount(Money()));
    line.insert(u"notqty"_s, orderAmount(qty));
}
} // namespace

DataSet emptyPurchaseOrderLines()
{
    using enum DataSet::FieldType;
    DataSet rows;
    for (const auto &[name, type] :
        std::initializer_list<std::pair<const char16_t *, DataSet::FieldType>> { { u"orderdetailid", Int },
            { u"orderid", Int }, { u"goodsid", Int }, { u"qty", Decimal }, { u"oldprice", Decimal },
            { u"disc", Decimal }, { u"newprice", Decimal }, { u"amt", Decimal }, { u"remark", Text },
            { u"referqty", Decimal }, { u"notqty", Decimal }, { u"referbilltype", Int }, { u"referbillid", Int },
            { u"by_goodsno", Text }, { u"by_goodsname", Text }, { u"by_goodsmodal", Text }, { u"by_goodsunit", Text },
            { u"by_goodsbrand", Text }, { u"by_goodscolor", Text }, { u"by_referbillcode", Text } })
        rows.addField(QString::fromUtf16(name), type);
    return rows;
}

TForm_PP_Order::TForm_PP_Order(QWidget *owner) : TForm_PP_Order(owner, Mode::Entry) { }

TForm_PP_Order::TForm_PP_Order(QWidget *owner, Mode mode) : BillEntryForm(owner, purchaseOrderDeclaration(), mode)
{
    DBGridEh2 = grid(0);
    formLayout()->addWidget(titleBar());
    formLayout()->addWidget(headPanel());
    formLayout()->addWidget(gridsArea(), 1);
    formLayout()->addWidget(totalsBar());
    SpdOperator = toolButton(u"引用单据"_s, this, u"SpdOperator"_s);
    SpdOperator->setAccessibleName(u"引用单据"_s);
    formLayout()->addWidget(bottomBar({ SpdOperator }));
    Lookups = new WorkOrderLookup(this);
    Lookups->add(HeadLookup::Provider, BoxProvider, { MaskEdit1 });
    Lookups->add(HeadLookup::Department, BoxDepartment, { BoxSalesman });
    Lookups->add(HeadLookup::Salesman, BoxSalesman, { Edit2 });
    // Installed after the lookup's own: a typed manufacturer is offered for adding before the lookup empties it.
    BoxProvider->installEventFilter(this);
    buildMenus();
    connect(SpBtAdd, &QToolButton::clicked, this, &TForm_PP_Order::addClicked);
    connect(SpBCustomer1, &QToolButton::clicked, this, &TForm_PP_Order::ChooseProvider);
    SpBCustomer1->setVisible(mode == Mode::Entry);
    resize(980, 600);
    setMinimumSize(835, 500);
}

QWidget *TForm_PP_Order::titleBar()
{
    const BillStamp stamp = billStamp(this);
    DateTimePicker1 = stamp.date;
    Edit1 = stamp.code;
    EditOP = stamp.op;
    return billTitleBar(this, declaration().caption, stamp);
}

QWidget *TForm_PP_Order::headPanel()
{
    BoxProvider = repairLookupBox(this, u"BoxProvider"_s, u"厂商名称"_s);
    SpBCustomer1 = toolButton(u"..."_s, this, u"SpBCustomer1"_s);
    SpBCustomer1->setToolTip(u"选择厂商"_s);
    SpBCustomer1->setAccessibleName(u"选择厂商"_s);
    MaskEdit1 = repairDateBox(this, u"MaskEdit1"_s, u"预计到货"_s);
    MaskEdit1->setErasedByKey(true);
    BoxDepartment = repairLookupBox(this, u"BoxDepartment"_s, u"业务部门"_s);
    BoxSalesman = repairLookupBox(this, u"BoxSalesman"_s, u"业务员"_s);
    Edit2 = repairLineBox(this, u"Edit2"_s, u"备注"_s);
    auto *panel = named(new QWidget(this), u"Panel6"_s);
    auto *provider = new QWidget(panel);
    auto *providerRow = new QHBoxLayout(provider);
    providerRow->setContentsMargins(0, 0, 0, 0);
    providerRow->addWidget(BoxProvider, 1);
    providerRow->addWidget(SpBCustomer1);
    const HeadGrid add(panel);
    add.layout()->setContentsMargins(0, 0, 0, 0);
    add(0, 0, requiredLabel(u"厂商名称："_s, panel), provider);
    add(0, 1, new QLabel(u"预计到货："_s, panel), MaskEdit1);
    add(1, 0, new QLabel(u"业务部门："_s, panel), BoxDepartment);
    add(1, 1, new QLabel(u"业务员："_s, panel), BoxSalesman);
    add(2, 0, new QLabel(u"备注："_s, panel), Edit2, 3);
    for (int column : { 1, 3 })
        add.layout()->setColumnStretch(column, 1);
    chainTabOrder({ DateTimePicker1, BoxProvider, SpBCustomer1, MaskEdit1, BoxDepartment, BoxSalesman, Edit2 });
    return panel;
}

QWidget *TForm_PP_Order::totalsBar()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    LB_Qty = named(new QLabel(bar), u"LB_Qty"_s);
    LB_Amt = named(new QLabel(bar), u"LB_Amt"_s);
    row->addStretch();
    row->addWidget(LB_Qty);
    row->addSpacing(24);
    row->addWidget(LB_Amt);
    return bar;
}

void TForm_PP_Order::buildMenus()
{
    PopupMenu1 = named(new QMenu(this), u"PopupMenu1"_s);
    MenuItem2 = PopupMenu1->addAction(u"引用销售订单"_s);
    MenuItem2->setObjectName(u"MenuItem2"_s);
    MenuItem1 = PopupMenu1->addAction(u"引用缺件申请单"_s);
    MenuItem1->setObjectName(u"MenuItem1"_s);
    connect(MenuItem2, &QAction::triggered, this, [this] {
        if (const std::optional<PickedRows> rows = pick(PickerKind::SalesOrderLines, this, { .mode = 0 }))
            AddSalesOrderLines(*rows);
    });
    connect(MenuItem1, &QAction::triggered, this, [this] {
        if (const std::optional<PickedRows> rows = pick(PickerKind::ShortageLines, this))
            AddShortageLines(*rows);
    });
    connect(SpdOperator, &QToolButton::clicked, this,
        [this] { PopupMenu1->popup(SpdOperator->mapToGlobal(QPoint(0, SpdOperator->height()))); });
    PopupMenu2 = named(new QMenu(this), u"PopupMenu2"_s);
    N4 = PopupMenu2->addAction(u"全部删除"_s);
    N4->setObjectName(u"N4"_s);
    connect(N4, &QAction::triggered, this, &TForm_PP_Order::DeleteAllLines);
    popUpOver(DBGridEh2, PopupMenu2);
}

int TForm_PP_Order::ProviderId() const
{
    return Lookups->id(HeadLookup::Provider);
}

int TForm_PP_Order::DepartmentId() const
{
    return Lookups->id(HeadLookup::Department);
}

int TForm_PP_Order::SalesmanId() const
{
    return Lookups->id(HeadLookup::Salesman);
}

void TForm_PP_Order::addClicked()
{
    if (ProviderId() == 0) {
        InfoBox(u"请先选择厂商名称！"_s);
        BoxProvider->setFocus();
        return;
    }
    if (const std::optional<PickedRows> chosen = pick(PickerKind::Goods, this, { .priceName = u"参考进价"_s }))
        AddGoods(*chosen);
}

void TForm_PP_Order::settleLine(int row)
{
    DataSetModel *rows = DBGridEh2->rows();
    const Money qty = amountOf(rows->value(row, u"qty"_s));
    rows->storeEdit(row, u"amt"_s, orderAmount(amountOf(rows->value(row, u"newprice"_s)) * qty));
    rows->storeEdit(row, u"referqty"_s, orderAmount(Money()));
    rows->storeEdit(row, u"notqty"_s, orderAmount(qty));
}

void TForm_PP_Order::AddGoods(const PickedRows &chosen)
{
    {
        const LineAppend appending(this);
        for (const QVariantMap &picked : chosen) {
            QVariantMap line { { u"goodsid"_s, picked.value(u"goodsid"_s) },
                { u"by_goodsno"_s, picked.value(u"tablecode"_s) }, { u"by_goodsname"_s, picked.value(u"name"_s) },
                { u"by_goodsmodal"_s, picked.value(u"goodsmodal"_s) },
                { u"by_goodsunit"_s, picked.value(u"goodsunit"_s) },
                { u"by_goodsbrand"_s, picked.value(u"goodsbrand"_s) },
                { u"by_goodscolor"_s, picked.value(u"goodscolor"_s) } };
            priceNewLine(line, amountOf(picked.value(u"qty"_s)), amountOf(picked.value(u"price"_s)));
            // A goods there already took the quantity: its amount and open quantity follow.
            settleLine(mergeLine(0, line, u"goodsid"_s));
        }
    }
    linesChanged();
}

void TForm_PP_Order::appendQuoted(
    const QVariantMap &source, int quotedType, const QString &quotedKey, const QString &quotedField)
{
    const int quoted = source.value(quotedKey).toInt();
    const DataSetModel *rows = DBGridEh2->rows();
    for (int row = 0; row < rows->rowCount(); ++row) {
        if (rows->value(row, u"referbillid"_s).toInt() == quoted
            && rows->value(row, u"referbilltype"_s).toInt() == quotedType)
            return;
    }
    QVariantMap line = quotedGoods(source);
    line.insert(u"referbillid"_s, quoted);
    line.insert(u"referbilltype"_s, quotedType);
    line.insert(u"by_referbillcode"_s, source.value(u"billcode"_s));
    priceNewLine(line, amountOf(source.value(u"qty"_s)) - amountOf(source.value(quotedField)),
        amountOf(source.value(u"by_goodspprice"_s)));
    DBGridEh2->appendLogged(line);
}

void TForm_PP_Order::AddSalesOrderLines(const PickedRows &chosen)
{
    {
        const LineAppend appending(this);
        for (const QVariantMap &row : chosen)
            appendQuoted(row, QuotedSalesOrder, u"orderdetailid"_s, u"purchaseqty"_s);
    }
    linesChanged();
}

void TForm_PP_Order::AddShortageLines(const PickedRows &chosen)
{
    {
        const LineAppend appending(this);
        for (const QVariantMap &row : chosen)
            appendQuoted(row, QuotedShortage, u"shortstockdetailid"_s, u"referqty"_s);
    }
    linesChanged();
}

// A manufacturer chosen here keeps the department and salesman chosen before when it has none.
void TForm_PP_Order::ChooseProvider()
{
    Lookups->pickPartner(HeadLookup::Provider, PickerKind::Provider, this);
}

// A typed manufacturer that names none may be added on the spot (on a new order only), unless the operator is
// clicking a row of the list.
void TForm_PP_Order::leaveProvider()
{
    if (ProviderId() != 0 || mode() != Mode::Entry)
        return;
    const QString typed = BoxProvider->currentText();
    const bool intoList = Lookups->twoColumns()->isAncestorOf(QApplication::focusWidget());
    if (typed.isEmpty() || intoList || !MessageBoxes::question(this, u"该厂商资料不存在，是否新增？"_s))
        return;
    const std::optional<PickedRows> added = pick(PickerKind::NewProvider, this, { .typed = typed });
    if (added && !added->isEmpty())
        Lookups->set(HeadLookup::Provider, added->constFirst().value(u"companyid"_s).toInt(),
            added->constFirst().value(u"name"_s).toString());
}

void TForm_PP_Order::DeleteAllLines()
{
    deleteAllLines(0);
}

void TForm_PP_Order::rememberPrices()
{
    m_prices.clear();
    const DataSetModel *rows = DBGridEh2->rows();
    for (int row = 0; row < rows->rowCount(); ++row) {
        m_prices << Prices { amountOf(rows->value(row, u"oldprice"_s)), amountOf(rows->value(row, u"disc"_s)),
            amountOf(rows->value(row, u"newprice"_s)) };
    }
}

void TForm_PP_Order::linesChanged()
{
    if (appendingLines())
        return;
    rememberPrices();
    // A loaded order shows its stored totals until a line changes.
    if (mode() == Mode::Edit && !DBGridEh2->rows()->hasChanges())
        return;
    UpdateTotals();
}

// The post of an edited line: a changed 原始单价 or 折扣 gives 业务单价 = 原始单价 × 折扣, a changed 业务单价 alone
// gives 折扣 = 业务单价 / 原始单价 to four decimals (0 without 原始单价), all three changed stand as typed; the
// amount is 业务单价 × 数量, and nothing of the line is received yet.
void TForm_PP_Order::cellEdited(int gridIndex, int row, int column)
{
    Q_UNUSED(gridIndex)
    DataSetModel *rows = DBGridEh2->rows();
    // A remark cleared is saved as none.
    if (column == rows->columns().indexOf(u"remark"_s) && rows->value(row, u"remark"_s).toString().isEmpty())
        rows->storeEdit(row, u"remark"_s, QVariant());
    if (row >= 0 && row < m_prices.size()) {
        const Prices start = m_prices.at(row);
        Prices now { amountOf(rows->value(row, u"oldprice"_s)), amountOf(rows->value(row, u"disc"_s)),
            amountOf(rows->value(row, u"newprice"_s)) };
        const bool oldChanged = now.oldPrice != start.oldPrice;
        const bool discChanged = now.disc != start.disc;
        const bool newChanged = now.newPrice != start.newPrice;
        if (oldChanged && discChanged && newChanged) {
            // The operator set all three: they stand as typed.
        } else if (oldChanged || discChanged) {
            now.newPrice = now.oldPrice * now.disc;
        } else if (newChanged) {
            now.disc = now.newPrice.dividedBy(now.oldPrice).value_or(Money());
        }
        rows->storeEdit(row, u"disc"_s, orderAmount(now.disc));
        rows->storeEdit(row, u"newprice"_s, orderAmount(now.newPrice));
        settleLine(row);
    }
    linesChanged();
}

void TForm_PP_Order::UpdateTotals()
{
    const DataSetModel *lines = DBGridEh2->rows();
    TotalQty = TotalAmount = Money();
    for (int row = 0; row < lines->rowCount(); ++row) {
        TotalQty += amountOf(lines->value(row, u"qty"_s));
        TotalAmount += amountOf(lines->value(row, u"amt"_s));
    }
    showTotals();
}

void TForm_PP_Order::showTotals()
{
    LB_Qty->setText(u"总数量："_s + TotalQty.toString());
    LB_Amt->setText(u"总金额："_s + TotalAmount.toString());
}

QList<BillHeadField> TForm_PP_Order::headFields() const
{
    const auto id = [](int value) { return [value] { return QVariant(value); }; };
    const auto total = [](Money value) { return [value] { return QVariant(value.toString()); }; };
    const QDateEdit *billDate = DateTimePicker1;
    const DateBox *expected = MaskEdit1;
    const QLineEdit *remark = Edit2;
    using enum HeadValue;
    return {
        { u"billdate"_s, Date, [billDate] { return QVariant(billDate->date()); } },
        { u"opid"_s, Code, id(Session().CurrentStaffId), {}, false },
        { u"totalamt"_s, Number, total(TotalAmount) },
        { u"totalqty"_s, Number, total(TotalQty) },
        { u"providerid"_s, Id, id(ProviderId()) },
        { u"departmentid"_s, Id, id(DepartmentId()) },
        { u"salesmanid"_s, Id, id(SalesmanId()) },
        { u"remark"_s, Text, [remark] { return QVariant(remark->text()); } },
        { u"revdate"_s, Date, [expected] { return expected->hasDate() ? QVariant(expected->date()) : QVariant(); } },
    };
}

QList<BillCheck> TForm_PP_Order::checks() const
{
    return {
        { [this] { return ProviderId() == 0 ? u"厂商名称不能为空，请重新选择！"_s : QString(); }, BoxProvider },
        { [this] { return Edit2->text().size() > 100 ? u"备注内容太长！"_s : QString(); }, Edit2 },
        { [this] { return DBGridEh2->rows()->rowCount() == 0 ? u"明细不能为空，请新增！"_s : QString(); }, DBGridEh2 },
    };
}

// A new order starts with no department and no salesman, whatever the operator's own are.
void TForm_PP_Order::clearHead()
{
    for (const HeadLookup kind : { HeadLookup::Department, HeadLookup::Salesman, HeadLookup::Provider })
        Lookups->set(kind, 0, QString());
    Edit1->setText(CreateBillNo(declaration().numberKind));
    DateTimePicker1->setDate(QDate::currentDate());
    MaskEdit1->clear();
    Edit2->clear();
    EditOP->setText(Session().OperatorName);
    TotalQty = TotalAmount = Money();
    showTotals();
    BoxProvider->setFocus();
}

void TForm_PP_Order::fillHead(const DataSet &head)
{
    const auto id = [&head](const QString &field) { return head.value(0, field).toInt(); };
    DateTimePicker1->setDate(QDate::fromString(headText(head, u"billdate"_s).left(10), u"yyyy-MM-dd"_s));
    Edit1->setText(headText(head, u"billcode"_s));
    EditOP->setText(headText(head, u"by_op"_s));
    Lookups->set(HeadLookup::Provider, id(u"providerid"_s), headText(head, u"by_provider"_s));
    Lookups->set(HeadLookup::Department, id(u"departmentid"_s), headText(head, u"by_department"_s));
    Lookups->set(HeadLookup::Salesman, id(u"salesmanid"_s), headText(head, u"by_salesman"_s));
    Edit2->setText(headText(head, u"remark"_s));
    const QDate expected = QDate::fromString(headText(head, u"revdate"_s).left(10), u"yyyy-MM-dd"_s);
    if (expected.isValid())
        MaskEdit1->setDate(expected);
    else
        MaskEdit1->clear();
    // The stored totals stand until a line changes.
    TotalQty = amountOf(head.value(0, u"totalqty"_s));
    TotalAmount = amountOf(head.value(0, u"totalamt"_s));
    showTotals();
}

QWidget *TForm_PP_Order::failureFocus() const
{
    return BoxProvider;
}

// Enter walks the head to 保存新增; in the editor it rests in 预计到货.
QWidget *TForm_PP_Order::nextAfter(QObject *box) const
{
    if (Lookups->twoColumns()->isVisible() || Lookups->oneColumn()->isVisible())
        return nullptr;
    QList<std::pair<QObject *, QWidget *>> order { { DateTimePicker1, Edit1 }, { Edit1, EditOP },
        { EditOP, BoxProvider }, { Edit2, BitBtn1 } };
    if (mode() == Mode::Entry)
        order.append({ MaskEdit1, BoxDepartment });
    return nextInOrder(box, order);
}

bool TForm_PP_Order::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == BoxProvider && event->type() == QEvent::FocusOut && leavesBox(event))
        leaveProvider();
    return BillEntryForm::eventFilter(watched, event);
}
