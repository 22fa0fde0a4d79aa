/*
 * Holds what the purchase entry forms share: the head's manufacturer, department and salesman, the
 * grid of lines, and the prices and totals that follow from them. Picked goods become lines
 * through pickedGoods and priceNewLine, are merged into the grid and then settled. An edited cell
 * is compared with the prices remembered after the last change, the line is priced again, and
 * linesChanged takes a new snapshot and sums the totals. A derived form must call addHeadLookups
 * before the head's ids are read, because that call creates Lookups.
 */
#include "purchase/PurchaseEntryForm.h"

#include "FormParts.h"
#include "MessageBoxes.h"
#include "core/Aa_two_select1.h"
#include "core/ClientRequests.h"
#include "core/LookupHost.h"
#include "kit/DataSetModel.h"
#include "templates/LinePrices.h"
#include "templates/Rp_repair_edit_boxes.h"
#include "templates/WorkOrderLookup.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

PurchaseEntryForm::PurchaseEntryForm(QWidget *owner, const BillEntryDeclaration &declaration, Mode mode)
    : BillEntryForm(owner, declaration, mode), m_stamp(billStamp(this))
{
    DBGridEh2 = grid(0);
    // These three point at the boxes inside m_stamp, the same ones titleBar lays out, so setting
    // one changes what the title shows.
    DateTimePicker1 = m_stamp.date;
    Edit1 = m_stamp.code;
    EditOP = m_stamp.op;
    BoxProvider = repairLookupBox(this, u"BoxProvider"_s, u"厂商名称"_s);
    SpBCustomer1 = toolButton(u"..."_s, this, u"SpBCustomer1"_s);
    SpBCustomer1->setToolTip(u"选择厂商"_s);
    SpBCustomer1->setAccessibleName(u"选择厂商"_s);
    // A stored bill's manufacturer is one that exists.
    SpBCustomer1->setVisible(mode == Mode::Entry);
    BoxDepartment = repairLookupBox(this, u"BoxDepartment"_s, u"业务部门"_s);
    BoxSalesman = repairLookupBox(this, u"BoxSalesman"_s, u"业务员"_s);
    Edit2 = repairLineBox(this, u"Edit2"_s, u"备注"_s);
    LB_Qty = named(new QLabel(this), u"LB_Qty"_s);
    LB_Amt = named(new QLabel(this), u"LB_Amt"_s);
    SpdOperator = toolButton(u"引用单据"_s, this, u"SpdOperator"_s);
    SpdOperator->setAccessibleName(u"引用单据"_s);
    // PopupMenu1 opens under 引用单据 and gets no entries here, while PopupMenu2 belongs to the grid
    // and gets its entry in buildLineMenus.
    PopupMenu1 = named(new QMenu(this), u"PopupMenu1"_s);
    PopupMenu2 = named(new QMenu(this), u"PopupMenu2"_s);
    connect(SpBtAdd, &QToolButton::clicked, this, &PurchaseEntryForm::addClicked);
    connect(SpBCustomer1, &QToolButton::clicked, this, &PurchaseEntryForm::ChooseProvider);
}

QWidget *PurchaseEntryForm::titleBar()
{
    return billTitleBar(this, declaration().caption, m_stamp);
}

QWidget *PurchaseEntryForm::providerCell(QWidget *panel)
{
    // The box has the stretch and the button keeps its own width. When the button is hidden for a
    // stored bill, the layout gives its room to the box.
    auto *provider = new QWidget(panel);
    auto *row = new QHBoxLayout(provider);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(BoxProvider, 1);
    row->addWidget(SpBCustomer1);
    return provider;
}

QWidget *PurchaseEntryForm::referenceBar()
{
    return bottomBar({ SpdOperator });
}

void PurchaseEntryForm::addHeadLookups(QWidget *afterProvider, QWidget *afterNoProvider, QLineEdit *balance)
{
    // The balance box may be null: then no debt is shown, and leaveProvider has nothing to reset.
    // The widgets in braces say where the focus goes next, from department to salesman to remark,
    // and an empty manufacturer goes on to afterNoProvider without a message.
    m_balance = balance;
    Lookups = new WorkOrderLookup(this);
    Lookups->add(HeadLookup::Provider, BoxProvider, { afterProvider });
    Lookups->closeSilentlyWhenEmpty(HeadLookup::Provider, afterNoProvider);
    Lookups->add(HeadLookup::Department, BoxDepartment, { BoxSalesman });
    Lookups->add(HeadLookup::Salesman, BoxSalesman, { Edit2 });
    if (balance)
        Lookups->setCustomerBoxes({ .debt = balance });
    // Installed after the lookup's own: a typed manufacturer is offered for adding before the lookup empties it.
    BoxProvider->installEventFilter(this);
}

void PurchaseEntryForm::buildLineMenus(const QString &deleteAllText)
{
    connect(SpdOperator, &QToolButton::clicked, this,
        [this] { PopupMenu1->popup(SpdOperator->mapToGlobal(QPoint(0, SpdOperator->height()))); });
    N4 = PopupMenu2->addAction(deleteAllText);
    N4->setObjectName(u"N4"_s);
    connect(N4, &QAction::triggered, this, &PurchaseEntryForm::DeleteAllLines);
    popUpOver(DBGridEh2, PopupMenu2);
}

int PurchaseEntryForm::ProviderId() const
{
    // 0 means that no manufacturer is chosen; addClicked and leaveProvider both rely on this.
    return Lookups->id(HeadLookup::Provider);
}

int PurchaseEntryForm::DepartmentId() const
{
    return Lookups->id(HeadLookup::Department);
}

int PurchaseEntryForm::SalesmanId() const
{
    return Lookups->id(HeadLookup::Salesman);
}

QVariantMap PurchaseEntryForm::pickedGoods(const QVariantMap &picked)
{
    // The picker names the fields as the goods table does, while the grid uses by_ names, so
    // tablecode becomes by_goodsno. Quantity and price are left to priceNewLine.
    return { { u"goodsid"_s, picked.value(u"goodsid"_s) }, { u"by_goodsno"_s, picked.value(u"tablecode"_s) },
        { u"by_goodsname"_s, picked.value(u"name"_s) }, { u"by_goodsmodal"_s, picked.value(u"goodsmodal"_s) },
        { u"by_goodsunit"_s, picked.value(u"goodsunit"_s) }, { u"by_goodsbrand"_s, picked.value(u"goodsbrand"_s) },
        { u"by_goodscolor"_s, picked.value(u"goodscolor"_s) } };
}

QVariantMap PurchaseEntryForm::quotedGoods(const QVariantMap &row)
{
    // A quoted row already uses the grid's field names, so they are copied unchanged. A field the
    // row lacks arrives as an invalid value rather than stopping the copy.
    QVariantMap goods { { u"goodsid"_s, row.value(u"goodsid"_s) } };
    for (const QString &field : { u"by_goodsno"_s, u"by_goodsname"_s, u"by_goodsmodal"_s, u"by_goodsunit"_s,
             u"by_goodsbrand"_s, u"by_goodscolor"_s })
        goods.insert(field, row.value(field));
    return goods;
}

void PurchaseEntryForm::priceNewLine(QVariantMap &line, Money qty, Money oldPrice, Money disc)
{
    // The discount is a factor, not a percentage: 1 means none. An old price of 10 with 0.9 and a
    // quantity of 3 gives a new price of 9 and an amount of 27.
    const Money newPrice = oldPrice * disc;
    line.insert(u"qty"_s, money(qty));
    line.insert(u"oldprice"_s, money(oldPrice));
    line.insert(u"disc"_s, money(disc));
    line.insert(u"newprice"_s, money(newPrice));
    line.insert(u"amt"_s, money(newPrice * qty));
}

void PurchaseEntryForm::addPickedFields(QVariantMap &line, const QVariantMap &picked) const
{
    // Does nothing by default; a form whose lines carry more than goods and prices overrides it,
    // as TForm_PP_Purchase does for the store and the pull mark.
    Q_UNUSED(line)
    Q_UNUSED(picked)
}

void PurchaseEntryForm::settleLine(int row)
{
    // The amount is derived from the stored 业务单价 and quantity, so both must be in the row before
    // this is called.
    DataSetModel *rows = DBGridEh2->rows();
    rows->storeEdit(
        row, u"amt"_s, money(amountOf(rows->value(row, u"newprice"_s)) * amountOf(rows->value(row, u"qty"_s))));
}

void PurchaseEntryForm::addClicked()
{
    if (ProviderId() == 0) {
        InfoBox(u"请先选择厂商名称！"_s);
        BoxProvider->setFocus();
        return;
    }
    // A picker closed without a choice returns no value, and the bill stays as it was.
    if (const std::optional<PickedRows> chosen = pick(PickerKind::Goods, this, { .priceName = u"参考进价"_s }))
        AddGoods(*chosen);
}

void PurchaseEntryForm::AddGoods(const PickedRows &chosen)
{
    {
        // While this object lives, linesChanged returns at once, so the totals are not summed
        // again for each goods. The inner braces end it before the call below, which would
        // otherwise do nothing.
        const LineAppend appending(this);
        for (const QVariantMap &picked : chosen) {
            QVariantMap line = pickedGoods(picked);
            addPickedFields(line, picked);
            // Picked goods start without a discount, so 业务单价 equals the picked price. This runs
            // after addPickedFields, so the price fields written here win over any set there. When
            // 3 more are picked of a goods whose line has 2 at 5, the line holds 5, and settling
            // moves its amount from 10 to 25 if its price is still 5.
            priceNewLine(line, amountOf(picked.value(u"qty"_s)), amountOf(picked.value(u"price"_s)), Money::fromInt(1));
            // A goods there already took the quantity: what follows from it is settled again.
            settleLine(mergeLine(0, line, u"goodsid"_s));
        }
    }
    linesChanged();
}

void PurchaseEntryForm::ChooseProvider()
{
    Lookups->pickPartner(HeadLookup::Provider, PickerKind::Provider, this);
}

// A typed manufacturer that names none may be added on the spot, unless the operator is clicking a row of the list.
void PurchaseEntryForm::leaveProvider()
{
    if (ProviderId() != 0)
        return;
    const QString typed = BoxProvider->currentText();
    // When the focus-out arrives, Qt already reports the widget that is gaining the focus, so this
    // can tell a click into the lookup's list. Without it, the question would come up while the
    // operator is choosing an existing manufacturer.
    const bool intoList = Lookups->twoColumns()->isAncestorOf(QApplication::focusWidget());
    if (!typed.isEmpty() && !intoList && MessageBoxes::question(this, u"该厂商资料不存在，是否新增？"_s)) {
        const std::optional<PickedRows> added = pick(PickerKind::NewProvider, this, { .typed = typed });
        if (added && !added->isEmpty())
            Lookups->set(HeadLookup::Provider, added->constFirst().value(u"companyid"_s).toInt(),
                added->constFirst().value(u"name"_s).toString());
    }
    // Reached with no name typed, with the question declined, on a click into the list and after a
    // manufacturer was added: in these cases there is no known debt to show.
    if (m_balance)
        m_balance->setText(u"0"_s);
}

void PurchaseEntryForm::DeleteAllLines()
{
    deleteAllLines(0);
}

LinePrices PurchaseEntryForm::pricesOf(int row) const
{
    const DataSetModel *rows = DBGridEh2->rows();
    LinePrices prices;
    prices.oldPrice = amountOf(rows->value(row, u"oldprice"_s));
    prices.disc = amountOf(rows->value(row, u"disc"_s));
    prices.newPrice = amountOf(rows->value(row, u"newprice"_s));
    return prices;
}

void PurchaseEntryForm::rememberPrices()
{
    // The snapshot is matched to the grid by row number, so it is rebuilt whole after a change; a
    // deleted line would otherwise shift the rows against it.
    m_prices.clear();
    for (int row = 0; row < DBGridEh2->rows()->rowCount(); ++row)
        m_prices << pricesOf(row);
}

void PurchaseEntryForm::linesChanged()
{
    // AddGoods calls again once its lines are in, so nothing is lost by leaving here.
    if (appendingLines())
        return;
    // Must come before the return for a loaded bill: the first edit there needs the loaded prices
    // to tell which of the three was changed.
    rememberPrices();
    // A loaded bill shows its stored totals until a line changes.
    if (mode() == Mode::Edit && !DBGridEh2->rows()->hasChanges())
        return;
    UpdateTotals();
}

// The post of an edited line: a changed 原始单价 or 折扣 gives 业务单价 = 原始单价 × 折扣, a changed 业务单价 alone
// gives 折扣 = 业务单价 / 原始单价 to four decimals (0 without 原始单价), all three changed stand as typed; what
// follows from 业务单价 and the quantity is settled.
void PurchaseEntryForm::cellEdited(int gridIndex, int row, int column)
{
    Q_UNUSED(gridIndex)
    Q_UNUSED(column)
    DataSetModel *rows = DBGridEh2->rows();
    // A row without a remembered price has nothing to compare with, so it skips the pricing and
    // the totals alone are brought up to date.
    if (row >= 0 && row < m_prices.size()) {
        // A remark cleared is saved as no remark.
        if (const QVariant remark = rows->value(row, u"remark"_s); !remark.isNull() && remark.toString().isEmpty())
            rows->storeEdit(row, u"remark"_s, QVariant());
        // A line of 3 at 原始单价 10, 折扣 1 and 业务单价 10 whose 业务单价 is typed as 8 gets 折扣 0.8, and
        // settleLine makes the amount 24. An edit of the quantity alone leaves the prices but
        // still needs the settling.
        const LinePrices now = priceLine(m_prices.at(row), pricesOf(row), Money::fromInt(1));
        rows->storeEdit(row, u"disc"_s, money(now.disc));
        rows->storeEdit(row, u"newprice"_s, money(now.newPrice));
        settleLine(row);
    }
    linesChanged();
}

void PurchaseEntryForm::UpdateTotals()
{
    const DataSetModel *lines = DBGridEh2->rows();
    // Summing starts from zero each time, so a removed line leaves nothing behind and an empty
    // grid shows zero totals.
    TotalQty = TotalAmount = Money();
    for (int row = 0; row < lines->rowCount(); ++row) {
        TotalQty += amountOf(lines->value(row, u"qty"_s));
        TotalAmount += amountOf(lines->value(row, u"amt"_s));
    }
    showTotals();
}

void PurchaseEntryForm::showTotals()
{
    LB_Qty->setText(u"总数量："_s + TotalQty.toString());
    LB_Amt->setText(u"总金额："_s + TotalAmount.toString());
}

void PurchaseEntryForm::showStoredTotals(const DataSet &head)
{
    // The totals are taken from the head's first row and not summed from the lines; linesChanged
    // leaves them standing while the grid has no changes.
    TotalQty = amountOf(head.value(0, u"totalqty"_s));
    TotalAmount = amountOf(head.value(0, u"totalamt"_s));
    showTotals();
}

bool PurchaseEntryForm::eventFilter(QObject *watched, QEvent *event)
{
    // Adding a manufacturer is offered on a new bill and not on a stored one. Qt runs the filter
    // installed last before the others, so the typed name is still in the box here. The event then
    // goes on to the base class, which must still see it.
    if (watched == BoxProvider && mode() == Mode::Entry && event->type() == QEvent::FocusOut && leavesBox(event))
        leaveProvider();
    return BillEntryForm::eventFilter(watched, event);
}
