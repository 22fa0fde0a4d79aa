// The four detail grids of the work-order bill editors: lines enter only through the pickers of 新增; service and part
// lines carry a charge class that says who pays and which master price they start from; a line's list price,
// discount and actual price follow one another on every change.

#include "repair/WorkOrderEditor.h"

#include "MessageBoxes.h"
#include "Money.h"
#include "basedata/Aa_service_select1.h"
#include "core/ClientRequests.h"
#include "core/StaffPicking.h"
#include "core/Xt_datetime_select1.h"
#include "dicts/Aa_chargeflag_select1.h"
#include "goods/Aa_goods_select1.h"
#include "kit/ListView.h"
#include "stores/Aa_store_select2.h"

#include <QApplication>
#include <QDate>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
using Editor = ListColumn::Editor;

// A column the operator cannot change, in the button-face colour.
class LockedColumnDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->backgroundBrush = QApplication::palette().button();
    }
};

QVariant money(Money amount)
{
    return QVariant::fromValue(amount);
}

QString chargeName(int chargeClass)
{
    return chargeClass == 0 ? u"保外"_s : chargeClass == 1 ? u"保内"_s : u"免费"_s;
}

// The three price fields of a line: list price, discount, actual price.
QStringList priceFields(bool parts)
{
    return parts ? QStringList { u"oldprice"_s, u"disc"_s, u"newprice"_s }
                 : QStringList { u"oldamt"_s, u"disc"_s, u"newamt"_s };
}

// A line's prices after a change from `before`: a changed list price or discount gives the actual price, a changed
// actual price the discount (four decimals; none on a list price of 0); all three changed stay as they are.
QList<Money> coupled(const QList<Money> &before, QList<Money> now)
{
    const bool list = now[0] != before[0];
    const bool disc = now[1] != before[1];
    const bool actual = now[2] != before[2];
    if (list && disc && actual)
        return now;
    if (list || disc)
        now[2] = now[0] * now[1];
    else if (actual)
        now[1] = now[0] == Money() ? Money() : now[2].dividedBy(now[0]).value_or(Money());
    return now;
}

QList<ListColumn> serviceColumns(bool pricesLocked)
{
    return { { u"编号"_s, u"by_serviceno"_s, 100 }, { u"名称"_s, u"by_servicename"_s, 160 },
        { u"结算方式"_s, u"by_chargeflag"_s, 55 }, ListColumn::number(u"原服务费"_s, u"oldamt"_s, 80, !pricesLocked),
        ListColumn::number(u"折扣"_s, u"disc"_s, 45, !pricesLocked),
        ListColumn::number(u"现服务费"_s, u"newamt"_s, 80, !pricesLocked),
        ListColumn::edited(u"备注"_s, u"remark"_s, 150, Editor::Text) };
}

// The part columns, with the kind's further store columns after the one the part leaves from.
QList<ListColumn> partColumns(bool pricesLocked, const QList<ListColumn> &stores)
{
    return QList<ListColumn> { { u"出良品仓库"_s, u"by_goodstore"_s, 100 } } + stores
        + QList<ListColumn> { { u"编号"_s, u"by_goodsno"_s, 100 }, { u"名称"_s, u"by_goodsname"_s, 120 },
              { u"规格型号"_s, u"by_goodsmodal"_s, 120 }, { u"单位"_s, u"by_goodsunit"_s, 40 },
              { u"结算方式"_s, u"by_chargeflag"_s, 55 }, ListColumn::number(u"数量"_s, u"qty"_s, 55, true),
              ListColumn::number(u"原始单价"_s, u"oldprice"_s, 60, !pricesLocked),
              ListColumn::number(u"折扣"_s, u"disc"_s, 45, !pricesLocked),
              ListColumn::number(u"业务单价"_s, u"newprice"_s, 60, !pricesLocked),
              ListColumn::number(u"金额"_s, u"amt"_s, 80), { u"外购"_s, u"by_outbuy"_s, 50, Qt::AlignCenter },
              ListColumn::number(u"外购成本单价"_s, u"costprice"_s, 80, true),
              ListColumn::edited(u"备注"_s, u"remark"_s, 150, Editor::Text) };
}

// Columns the operator reads only, without a button of their own, in the button-face colour.
void greyLockedColumns(ListView *grid, const QStringList &buttons)
{
    const QList<ListColumn> &columns = grid->rows()->columnDeclarations();
    for (int column = 0; column < columns.size(); ++column) {
        if (!columns.at(column).editable() && !buttons.contains(columns.at(column).field))
            grid->setItemDelegateForColumn(column, new LockedColumnDelegate(grid));
    }
}

// Whether a grid holds a line of that item already.
int lineOf(const ListView *grid, const QString &field, int id)
{
    const DataSet &rows = grid->rows()->dataSet();
    for (int row = 0; row < rows.rowCount(); ++row) {
        if (rows.value(row, field).toInt() == id)
            return row;
    }
    return -1;
}
}

void WorkOrderEditor::declareGrids()
{
    DBGridEh6->setColumns({ { u"工号"_s, u"by_tablecode"_s, 100 }, { u"技术员"_s, u"by_technician"_s, 120 } });
    declarePriceGrid(DBGridEh2, false);
    declarePriceGrid(DBGridEh3, true);
    DBGridEh7->setColumns({ { u"工号"_s, u"by_tablecode"_s, 100 }, { u"技术员"_s, u"by_technician"_s, 100 },
        { u"工作日期"_s, u"billdate"_s, 85 }, ListColumn::edited(u"工作内容"_s, u"content"_s, 150, Editor::Text),
        { u"上班时间"_s, u"by_starttime"_s, 85 }, { u"下班时间"_s, u"by_endtime"_s, 85 },
        ListColumn::edited(u"备注"_s, u"remark"_s, 150, Editor::Text) });
    greyLockedColumns(DBGridEh7, { u"billdate"_s, u"by_starttime"_s, u"by_endtime"_s });
    for (ListView *grid : { DBGridEh6, DBGridEh2, DBGridEh3, DBGridEh7 }) {
        grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
        grid->setRowColour(
            [](int viewRow, int) { return viewRow % 2 == 1 ? QVariant(QColor(255, 240, 244)) : QVariant(); });
    }
    for (ListView *grid : { DBGridEh2, DBGridEh3, DBGridEh7 }) {
        connect(grid, &ListView::cellDoubleClicked, this,
            [this, grid](int row, int column) { EditButtonClick(grid, row, column); });
    }
    connect(AddTechnicians, &QToolButton::clicked, this, &WorkOrderEditor::addTechnicians);
    connect(AddServices, &QToolButton::clicked, this, &WorkOrderEditor::addServices);
    connect(AddParts, &QToolButton::clicked, this, &WorkOrderEditor::addParts);
    connect(AddWorkLog, &QToolButton::clicked, this, &WorkOrderEditor::addWorkLog);
}

// The columns of services or parts, their prices locked for an operator who may only read them; an edit of a cell
// recouples the line's prices from what they were before it.
void WorkOrderEditor::declarePriceGrid(ListView *grid, bool parts)
{
    grid->setColumns(parts ? partColumns(m_pricesLocked, storeColumns()) : serviceColumns(m_pricesLocked));
    greyLockedColumns(grid,
        parts ? QStringList { u"by_goodstore"_s, u"by_wastestore"_s, u"by_chargeflag"_s, u"by_outbuy"_s }
              : QStringList { u"by_chargeflag"_s });
    grid->rows()->setEditCheck([this, grid](int row, int, const QVariant &value) {
        m_priceSnapshot = pricesOf(grid, row);
        return value;
    });
    disconnect(grid->rows(), &DataSetModel::cellEdited, this, nullptr);
    connect(grid->rows(), &DataSetModel::cellEdited, this,
        [this, grid](int row, int) { couplePrices(grid, row, m_priceSnapshot); });
}

bool WorkOrderEditor::gridLocked(const ListView *grid) const
{
    return EditMode == 200 || grid == DBGridEh6;
}

QVariantList WorkOrderEditor::pricesOf(ListView *grid, int row) const
{
    QVariantList prices;
    for (const QString &field : priceFields(grid == DBGridEh3))
        prices.append(money(amountOf(grid->rows()->value(row, field))));
    return prices;
}

void WorkOrderEditor::couplePrices(ListView *grid, int row, const QVariantList &before)
{
    const bool parts = grid == DBGridEh3;
    if (grid != DBGridEh2 && !parts)
        return;
    const QVariantList current = pricesOf(grid, row);
    QList<Money> was;
    QList<Money> now;
    for (int i = 0; i < 3; ++i) {
        was.append(before.value(i).value<Money>());
        now.append(current.at(i).value<Money>());
    }
    const QList<Money> prices = coupled(was, now);
    const QStringList fields = priceFields(parts);
    QVariantMap values;
    for (int i = 0; i < 3; ++i)
        values.insert(fields.at(i), money(prices.at(i)));
    if (parts)
        values.insert(u"amt"_s, money(prices.at(2) * amountOf(grid->rows()->value(row, u"qty"_s))));
    grid->rows()->setLoggedValues(row, values);
}

// Writes values into a line and recouples its prices.
void WorkOrderEditor::postLine(ListView *grid, int row, const QVariantMap &values)
{
    const QVariantList before = pricesOf(grid, row);
    grid->rows()->setLoggedValues(row, values);
    couplePrices(grid, row, before);
}

void WorkOrderEditor::addTechnicians()
{
    for (const PickedStaff &staff : pickStaff(this, 1).value_or(QList<PickedStaff>())) {
        if (lineOf(DBGridEh6, u"technicianid"_s, staff.id) < 0)
            DBGridEh6->appendLogged({ { u"technicianid"_s, staff.id }, { u"by_tablecode"_s, staff.code },
                { u"by_technician"_s, staff.name } });
    }
}

// The charge class of new lines by the bill's warranty class: an installation's own, a repair's 保外 the customer,
// 保内 and 售前 the maker, 免费 nobody.
int WorkOrderEditor::chargeClassOfNewLines() const
{
    const int type = billType();
    if (kind() == WorkOrderKind::Installation)
        return type;
    return type == 0 ? 0 : type == 3 ? 2 : 1;
}

void WorkOrderEditor::addServices()
{
    const int chargeClass = chargeClassOfNewLines();
    TForm_AA_Service_Select1 picker(this);
    if (picker.exec() != 1)
        return;
    for (const int row : picker.chosenRows()) {
        const int service = picker.rowValue(row, u"serviceid"_s).toInt();
        if (lineOf(DBGridEh2, u"serviceid"_s, service) >= 0)
            continue;
        const QString price = chargeClass == 0 ? u"customeramt"_s : u"provideramt"_s;
        DBGridEh2->appendLogged({ { u"serviceid"_s, service }, { u"chargeflag"_s, chargeClass },
            { u"by_chargeflag"_s, chargeName(chargeClass) },
            { u"by_serviceno"_s, picker.rowValue(row, u"tablecode"_s) },
            { u"by_servicename"_s, picker.rowValue(row, u"name"_s) } });
        const Money list = chargeClass == 2 ? Money() : amountOf(picker.rowValue(row, price));
        postLine(DBGridEh2, DBGridEh2->currentSourceRow(),
            { { u"oldamt"_s, money(list) }, { u"disc"_s, money(Money::fromInt(1)) } });
    }
}

// A part picked again raises the quantity of its first line, whatever the store; a new line starts at the
// reference sale price on a 保外 or 保内 bill (an installation's 保内 at the in-warranty installation price) and free
// of charge on the others.
void WorkOrderEditor::addParts()
{
    const int type = billType();
    TForm_AA_Goods_Select1 picker(this);
    if (kind() == WorkOrderKind::Repair || type == 0)
        picker.PriceName = u"参考售价"_s;
    else if (type == 1)
        picker.PriceName = u"安装保内价"_s;
    picker.exec();
    if (picker.Chosen != 1)
        return;
    const DataSet &chosen = picker.ClientDataSet2();
    for (int row = 0; row < chosen.rowCount(); ++row) {
        const int goods = chosen.value(row, u"goodsid"_s).toInt();
        const Money qty = amountOf(chosen.value(row, u"qty"_s));
        if (const int line = lineOf(DBGridEh3, u"goodsid"_s, goods); line >= 0) {
            postLine(
                DBGridEh3, line, { { u"qty"_s, money(amountOf(DBGridEh3->rows()->value(line, u"qty"_s)) + qty) } });
            continue;
        }
        DBGridEh3->appendLogged({ { u"chargeflag"_s, type }, { u"by_chargeflag"_s, chargeName(type) },
            { u"goodstoreid"_s, chosen.value(row, u"storeid"_s) }, { u"by_goodstore"_s, chosen.value(row, u"store"_s) },
            { u"goodsid"_s, goods }, { u"by_goodsno"_s, chosen.value(row, u"tablecode"_s) },
            { u"by_goodsname"_s, chosen.value(row, u"name"_s) },
            { u"by_goodsmodal"_s, chosen.value(row, u"goodsmodal"_s) },
            { u"by_goodsunit"_s, chosen.value(row, u"goodsunit"_s) }, { u"qty"_s, money(qty) }, { u"outbuy"_s, 0 },
            { u"by_outbuy"_s, QString() }, { u"costprice"_s, money(Money()) } });
        const Money price = type <= 1 ? amountOf(chosen.value(row, u"price"_s)) : Money();
        postLine(DBGridEh3, DBGridEh3->currentSourceRow(),
            { { u"oldprice"_s, money(price) }, { u"disc"_s, money(Money::fromInt(1)) } });
    }
}

void WorkOrderEditor::addWorkLog()
{
    const QString today = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
    for (const PickedStaff &staff : pickStaff(this, 1).value_or(QList<PickedStaff>())) {
        if (lineOf(DBGridEh7, u"staffid"_s, staff.id) < 0)
            DBGridEh7->appendLogged({ { u"staffid"_s, staff.id }, { u"by_tablecode"_s, staff.code },
                { u"by_technician"_s, staff.name }, { u"billdate"_s, today } });
    }
}

void WorkOrderEditor::deleteLine(ListView *grid)
{
    const int row = grid->currentSourceRow();
    if (row < 0 || !grid->isEnabled())
        return;
    if (MessageBoxes::question(this, u"是否确定删除数据？"_s))
        grid->rows()->deleteLoggedRow(row);
}

void WorkOrderEditor::EditButtonClick(ListView *grid, int sourceRow, int column)
{
    if (sourceRow < 0 || gridLocked(grid))
        return;
    const QString field = grid->rows()->columnDeclarations().value(column).field;
    const QString item = grid == DBGridEh2 ? u"serviceid"_s : grid == DBGridEh3 ? u"goodsid"_s : u"staffid"_s;
    if (grid->rows()->value(sourceRow, item).toInt() < 1)
        return;
    if (field == u"by_chargeflag"_s)
        changeChargeClass(grid, sourceRow);
    else if (field == u"by_goodstore"_s || field == u"by_wastestore"_s)
        chooseStore(sourceRow, field == u"by_wastestore"_s);
    else if (field == u"by_outbuy"_s) {
        const bool bought = !listFlagOn(grid->rows()->value(sourceRow, u"outbuy"_s));
        postLine(grid, sourceRow, { { u"outbuy"_s, bought ? 1 : 0 }, { u"by_outbuy"_s, bought ? u"√"_s : QString() } });
    } else if (grid == DBGridEh7 && (field == u"billdate"_s || field == u"by_starttime"_s || field == u"by_endtime"_s))
        pickWorkTime(sourceRow, field);
}

// The new class takes the item's master price for it and keeps the discount.
void WorkOrderEditor::changeChargeClass(ListView *grid, int row)
{
    TForm_AA_Chargeflag_Select1 picker(this);
    picker.exec();
    if (picker.Chosen != 1 || picker.chosenClass() < 0)
        return;
    const int chargeClass = picker.chosenClass();
    postLine(grid, row, { { u"chargeflag"_s, chargeClass }, { u"by_chargeflag"_s, chargeName(chargeClass) } });
    const bool parts = grid == DBGridEh3;
    const QString key = parts ? u"goodsid"_s : u"serviceid"_s;
    const QStringList prices
        = parts ? QStringList { u"sprice"_s, u"providerprice"_s } : QStringList { u"customeramt"_s, u"provideramt"_s };
    const std::optional<DataSet> master = QueryTable(0, parts ? u"aa_goods"_s : u"aa_service"_s, prices.join(u','),
        key + u" asc"_s, 1, key + u'=' + QString::number(grid->rows()->value(row, key).toInt()));
    if (!master || master->isEmpty())
        return;
    const Money list = chargeClass > 1 ? Money() : amountOf(master->value(0, prices.at(chargeClass)));
    postLine(grid, row, { { priceFields(parts).at(0), money(list) } });
}

void WorkOrderEditor::chooseStore(int row, bool waste)
{
    TForm_AA_Store_Select2 picker(this);
    picker.StoreKind = waste ? 1 : 0;
    picker.exec();
    if (picker.Chosen != 1)
        return;
    const QString prefix = waste ? u"waste"_s : u"good"_s;
    postLine(DBGridEh3, row,
        { { prefix + u"storeid"_s, picker.StoreId }, { u"by_"_s + prefix + u"store"_s, picker.StoreName } });
}

// 工作日期 keeps the chosen date, 上班时间 and 下班时间 the whole moment and show its hours and minutes.
void WorkOrderEditor::pickWorkTime(int row, const QString &field)
{
    TForm_XT_DateTime_Select1 picker(this);
    picker.exec();
    const QString chosen = picker.ChosenDateTime;
    if (chosen.isEmpty())
        return;
    if (field == u"billdate"_s) {
        postLine(DBGridEh7, row, { { u"billdate"_s, chosen.left(10) } });
        return;
    }
    const QString stored = field == u"by_starttime"_s ? u"starttime"_s : u"endtime"_s;
    postLine(DBGridEh7, row, { { stored, chosen }, { field, chosen.mid(11, 5) } });
}
