/*
 * Offers prices of one goods item on two tabs and hands one back through Chosen and ChosenPrice. A
 * caller sets BillKind and GoodsId, then shows the dialog, which queries the item's named prices
 * and its latest bill lines. Both lists end in ToolButton1Click, which reads the tab in front.
 * BillKind steers the history through linesOf, which gives the table and keys, and kindOf, which
 * gives the form that N1Click opens for a line's bill.
 */
#include "stores/Aa_price_select2.h"

#include "FormParts.h"
#include "Money.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "kit/ListView.h"
#include "shell/FormRegistry.h"
#include "templates/ListLook.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
// The lines of one kind of bill: their table, the column of their bill and their key, newest last.
struct BillLines
{
    QString table;
    QString billKey;
    QString lineKey;
};

// Kind 0 and numbers outside 1 to 3 fall to the purchase order lines. The alias a in the table
// text is what the condition a.goodsid= in loadHistory refers to.
BillLines linesOf(int billKind)
{
    switch (billKind) {
    case 1:
        return { u"pp_purchasedetail a"_s, u"purchaseid"_s, u"purchasedetailid"_s };
    case 2:
        return { u"ss_orderdetail a"_s, u"orderid"_s, u"orderdetailid"_s };
    case 3:
        return { u"ss_saledetail a"_s, u"saleid"_s, u"saledetailid"_s };
    default:
        return { u"pp_orderdetail a"_s, u"orderid"_s, u"orderdetailid"_s };
    }
}

// Has to pair the numbers the same way as linesOf: N1Click takes the bill id from the column
// linesOf names and the kind of bill to open from here.
BillKind kindOf(int billKind)
{
    switch (billKind) {
    case 1:
        return BillKind::PurchaseBill;
    case 2:
        return BillKind::SalesOrder;
    case 3:
        return BillKind::SalesBill;
    default:
        return BillKind::PurchaseOrder;
    }
}

ListView *priceList(const QString &name, const QString &accessibleName, QWidget *owner)
{
    auto *list = named(new ListView(owner), name);
    list->setAccessibleName(accessibleName);
    paintTemplateRows(list);
    return list;
}

// The price names the operator may see, his default first; none when he has none of his own or they cannot be read.
// Only the seventeen price names count.
QStringList ownPriceNames()
{
    const std::optional<DataSet> rows = queryRows({ 0, u"aa_staffprice"_s, u"pricename"_s, u"defaultflag desc"_s, 1,
        u"staffid="_s + QString::number(Session().CurrentStaffId) });
    QStringList names;
    // A failed query leaves rows without a value, so the loop ends at once and the result is
    // empty, the same as for an operator without names of his own.
    for (int row = 0; rows && row < rows->rowCount(); ++row) {
        if (const QString name = rows->value(row, 0).toString(); PriceNames.contains(name))
            names.append(name);
    }
    return names;
}
} // namespace

// N1 comes from PopupMenu1's addAction, so PopupMenu1 has to stay declared ahead of N1 in the
// class, as members are initialised in declaration order. The two lists start as children of the
// dialog and move into the tab widget with addTab.
TForm_AA_Price_Select2::TForm_AA_Price_Select2(QWidget *owner)
    : QDialog(owner),
      ToolButton1(toolButton(u"确定"_s, this, u"ToolButton1"_s)),
      ToolButton4(toolButton(u"    退出    "_s, this, u"ToolButton4"_s)),
      PageControl1(named(new QTabWidget(this), u"PageControl1"_s)),
      ListView1(priceList(u"ListView1"_s, u"产品价格"_s, this)),
      ListView2(priceList(u"ListView2"_s, u"最近十次价格"_s, this)),
      PopupMenu1(named(new QMenu(this), u"PopupMenu1"_s)),
      N1(named(PopupMenu1->addAction(u"业务单据"_s, this, &TForm_AA_Price_Select2::N1Click), u"N1"_s))
{
    setObjectName(u"Form_AA_Price_Select2"_s);
    setWindowTitle(u"价格查询"_s);
    setMinimumSize(353, 500);
    PageControl1->setAccessibleName(u"价格页"_s);
    ListView1->setColumns(
        { ListColumn::sortedAsText(u"名称"_s, u"pricename"_s, 180), { u"价格"_s, u"price"_s, 130, Qt::AlignRight } });
    ListView2->setColumns({ ListColumn::sortedAsText(u"原始单价"_s, u"oldprice"_s, 120),
        { u"折扣"_s, u"disc"_s, 70, Qt::AlignRight }, { u"业务单价"_s, u"newprice"_s, 120, Qt::AlignRight } });
    ListView2->setToolTip(u"单击右键查看业务单据"_s);
    ListView2->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in viewport coordinates, so it is mapped from the viewport and not from
    // the list, whose header would shift the menu.
    connect(ListView2, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &at) { PopupMenu1->popup(ListView2->viewport()->mapToGlobal(at)); });
    // The tab order matters: ToolButton1Click takes index 1 for the history and anything else for
    // the named prices.
    PageControl1->addTab(ListView1, u"产品价格"_s);
    PageControl1->addTab(ListView2, u"最近十次价格"_s);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(controlRow({ ToolButton1, ToolButton4 }));
    layout->addWidget(PageControl1);
    connect(ToolButton1, &QToolButton::clicked, this, &TForm_AA_Price_Select2::ToolButton1Click);
    connect(ToolButton4, &QToolButton::clicked, this, &QDialog::reject);
    for (ListView *list : { ListView1, ListView2 }) {
        connect(list, &QAbstractItemView::doubleClicked, this, &TForm_AA_Price_Select2::ToolButton1Click);
        connect(list->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this, list](int column) { sortTemplateColumn(list, column, SortDirection); });
    }
}

void TForm_AA_Price_Select2::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // Both loads read GoodsId, and the history BillKind too, so these must be set before the
    // dialog is shown.
    loadPrices();
    loadHistory();
}

// One row per price name; the item's prices fill them in field order. Without them the prices stay 0 (own names)
// or empty (all names) and no row is selected.
void TForm_AA_Price_Select2::loadPrices()
{
    QStringList names = ownPriceNames();
    // Taken before names is replaced by the full list, because it later decides between a 0 and an
    // empty price.
    const bool own = !names.isEmpty();
    if (!own)
        names = PriceNames;
    QStringList columns;
    for (const QString &name : std::as_const(names))
        columns.append(PriceColumnOf(name));
    // The columns are asked for in the order of names, so a name's position is also its field
    // number: the third name is read from field 2 of row 0.
    const std::optional<DataSet> prices = queryRows({ 0, u"v_st_totalstock a"_s, columns.join(u','), u"name asc"_s, 1,
        u"a.goodsid="_s + QString::number(GoodsId) });
    // A reply with another number of fields could put prices beside the wrong names, so it counts
    // as no prices.
    const bool priced = prices && prices->rowCount() > 0 && prices->fields().size() == names.size();
    DataSet rows;
    rows.addField(u"pricename"_s, DataSet::FieldType::Text);
    rows.addField(u"price"_s, DataSet::FieldType::Decimal);
    for (int row = 0; row < names.size(); ++row) {
        // An empty QVariant makes 确定 choose nothing on that row, while Money() is a real 0 and
        // counts as a price.
        const QVariant none = own ? QVariant::fromValue(Money()) : QVariant();
        rows.appendRow({ names.at(row), priced ? prices->value(0, row) : none });
    }
    ListView1->setRows(rows);
    ListView1->setCurrentRow(prices && ListView1->count() > 0 ? 0 : -1);
}

// The item's last ten lines in bills of the opener's kind, newest first, of every partner.
void TForm_AA_Price_Select2::loadHistory()
{
    const BillLines lines = linesOf(BillKind);
    // The bill key is fetched though no column shows it, because N1Click needs it to open the
    // bill. Sorting downwards by the line key makes top 10 keep the highest keys.
    const std::optional<DataSet> rows = queryRows({ 0, lines.table, u"top 10 oldprice,disc,newprice,"_s + lines.billKey,
        lines.lineKey + u" desc"_s, 1, u"a.goodsid="_s + QString::number(GoodsId) });
    // A failed query shows as an empty list, without a message from here.
    ListView2->setRows(rows.value_or(DataSet()));
    // With no current row, 确定 on this tab chooses nothing until a line is selected.
    ListView2->setCurrentRow(-1);
}

// Takes price from the name list or oldprice, the original unit price and not newprice, from the
// history. Without a current row, or with a null price, Chosen becomes 0 and ChosenPrice keeps its
// former value, so callers have to test Chosen first.
void TForm_AA_Price_Select2::ToolButton1Click()
{
    const bool history = PageControl1->currentIndex() == 1;
    ListView *list = history ? ListView2 : ListView1;
    const int row = list->currentSourceRow();
    const QVariant price = row >= 0 ? list->rows()->value(row, history ? u"oldprice"_s : u"price"_s) : QVariant();
    // A price the database left empty chooses nothing.
    Chosen = price.isNull() ? 0 : 1;
    if (Chosen == 1)
        ChosenPrice = price.value<Money>().toDouble();
    accept();
}

void TForm_AA_Price_Select2::N1Click()
{
    const int row = ListView2->currentSourceRow();
    if (row < 0)
        return;
    // Inside the class BillKind is the int field, which hides the enum of the same name; kindOf
    // converts it. With 3 the id is read from saleid and a sales bill opens.
    FormRegistry::openBill(
        kindOf(BillKind), ListView2->rows()->value(row, linesOf(BillKind).billKey).toInt(), true, this);
}
