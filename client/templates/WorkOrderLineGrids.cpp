/*
 * Sets up the four line grids of a work-order form and carries out the changes made to their lines
 * by typing, by cell buttons and by adding picked items. Code that changes a line goes through
 * postLine, which notes the prices, writes the values and lets couplePrices bring the rest of the
 * line into step. A typed change reaches couplePrices by another path: the edit check takes the
 * snapshot and cellEdited uses it. The declarations kept in m_columns feed the view as well as the
 * colours and buttons, so locking the prices means declaring the price grids again.
 */
#include "templates/WorkOrderLineGrids.h"

#include "core/ClientRequests.h"
#include "core/Picking.h"
#include "core/StaffPicking.h"
#include "core/Xt_datetime_select1.h"
#include "kit/CellButtons.h"
#include "kit/EditableCellPainter.h"
#include "kit/ListView.h"

#include <QDate>
#include <QHeaderView>
#include <QPainter>

using namespace Qt::Literals::StringLiterals;

namespace {
using Look = WorkOrderLineGrids::Look;
using Column = WorkOrderLineGrids::Column;
using Editor = ListColumn::Editor;

// Keeps the amount as a Money inside the variant, so that couplePrices can take it out again with
// value<Money>().
QVariant money(Money amount)
{
    return QVariant::fromValue(amount);
}

// The three price fields of a line: list price, discount, actual price.
QStringList priceFields(bool parts)
{
    // The order is a contract: pricesOf, coupled and couplePrices address the fields by position
    // 0, 1 and 2, and changeChargeClass takes position 0 as the list price.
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
    // A changed list price or discount wins over an actual price changed in the same step: 200 at
    // 0.8 gives 160. When the actual price alone becomes 150 on a list price of 200, the discount
    // turns into 0.75. The test for a list price of 0 comes first so that nothing is divided by
    // it.
    if (list || disc)
        now[2] = now[0] * now[1];
    else if (actual)
        now[1] = now[0] == Money() ? Money() : now[2].dividedBy(now[0]).value_or(Money());
    // With none of the three changed, as after an edit of the quantity or the remark, the prices
    // come back untouched.
    return now;
}

Column plainColumn(const QString &title, const QString &field, int width)
{
    return { { title, field, width }, Look::Plain };
}

Column greyColumn(const QString &title, const QString &field, int width)
{
    return { { title, field, width }, Look::Grey };
}

Column buttonColumn(const QString &title, const QString &field, int width)
{
    return { { title, field, width }, Look::Button };
}

Column textColumn(const QString &title, const QString &field, int width)
{
    return { ListColumn::edited(title, field, width, Editor::Text), Look::Plain };
}

// A number the operator types, or, while prices are locked, reads in the button-face colour.
Column priceColumn(const QString &title, const QString &field, int width, bool locked)
{
    return { ListColumn::number(title, field, width, !locked), locked ? Look::Grey : Look::Plain };
}

// The line of a grid that holds an item, -1 for none.
int lineOf(const ListView *grid, const QString &field, int id)
{
    // The result is a row of the data set, not of the sorted view, which is what postLine and the
    // row model expect. The first match wins; the add methods rely on this search to avoid a
    // second line for the same item.
    const DataSet &rows = grid->rows()->dataSet();
    for (int row = 0; row < rows.rowCount(); ++row) {
        if (rows.value(row, field).toInt() == id)
            return row;
    }
    return -1;
}

// The colours of a line grid's cells, and the button of a button column's current cell. Every column of the
// technicians' grid counts as changeable.
class LineCellPainter : public EditableCellPainter
{
public:
    // Both lambdas ask the grids object at the time of painting, so columns declared again by
    // lockPrices get their new colours without a new painter. The technicians' grid is singled out
    // because its plain columns are not editable and changeable() would answer false for them.
    LineCellPainter(const WorkOrderLineGrids *grids, const ListView *grid)
        : EditableCellPainter(
            grid, [grids, grid](int column) { return grid == grids->technicians || grids->changeable(grid, column); },
            [grids, grid](int column) { return grid != grids->technicians && grids->grey(grid, column); }),
          m_grids(grids),
          m_grid(grid)
    {
    }

    void paintOver(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The button shows under the same conditions in which a press has an effect: a button
        // column and lines that are not locked. It is drawn for the current cell alone.
        if (index != m_grid->currentIndex() || m_grids->look(m_grid, index.column()) != Look::Button
            || m_grids->linesLocked(m_grid))
            return;
        CellButtons::paint(painter, option.rect, m_grid);
    }

private:
    const WorkOrderLineGrids *m_grids;
    const ListView *m_grid;
};
}

WorkOrderLineGrids::WorkOrderLineGrids(
    ListView *technicians, ListView *services, ListView *parts, ListView *workLog, bool wasteStore, QWidget *form)
    : QObject(form),
      technicians(technicians),
      services(services),
      parts(parts),
      workLog(workLog),
      m_form(form),
      m_wasteStore(wasteStore)
{
    declare(technicians,
        { plainColumn(u"工号"_s, u"by_tablecode"_s, 100), plainColumn(u"技术员"_s, u"by_technician"_s, 120) });
    // partColumns reads m_wasteStore, and declare compares with the technicians member, so both
    // have to be set in the initialiser list before this point.
    declarePrices();
    declare(workLog,
        { greyColumn(u"工号"_s, u"by_tablecode"_s, 100), greyColumn(u"技术员"_s, u"by_technician"_s, 100),
            buttonColumn(u"工作日期"_s, u"billdate"_s, 85), textColumn(u"工作内容"_s, u"content"_s, 150),
            buttonColumn(u"上班时间"_s, u"by_starttime"_s, 85), buttonColumn(u"下班时间"_s, u"by_endtime"_s, 85),
            textColumn(u"备注"_s, u"remark"_s, 150) });
    for (ListView *grid : { technicians, services, parts, workLog }) {
        grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
        grid->setCellPainter(new LineCellPainter(this, grid));
    }
    // The technicians' grid is left out: it has no button columns and its lines count as locked
    // from the start.
    for (ListView *grid : { services, parts, workLog }) {
        // A click on the button of the current cell, or Ctrl+Enter on it, presses the button.
        new CellButtons(
            grid, [this, grid](int column) { return look(grid, column) == Look::Button; },
            [this, grid](int row, int column) { cellButton(grid, row, column); }, false);
        // The double click also reaches columns without a button. That is how the 外购 mark is
        // switched, since its look is Calculated and the CellButtons test above turns it down.
        connect(grid, &ListView::cellDoubleClicked, this,
            [this, grid](int row, int column) { cellButton(grid, row, column); });
    }
}

QList<WorkOrderLineGrids::LineSource> WorkOrderLineGrids::sources() const
{
    // The order and the key fields match detailKeys in the save of the editor, so a change to
    // either belongs in both places.
    return { { technicians, u"v_ir_technician"_s, u"techniciandetailid"_s },
        { services, u"v_ir_servicedetail"_s, u"servicedetailid"_s },
        { parts, u"v_ir_goodsdetail"_s, u"goodsdetailid"_s },
        { workLog, u"v_ir_worklogdetail"_s, u"worklogdetailid"_s } };
}

void WorkOrderLineGrids::declare(ListView *grid, const QList<Column> &columns)
{
    // look(), changeable() and grey() answer from this copy, by column position; it must hold the
    // same columns in the same order as the view gets below.
    m_columns.insert(grid, columns);
    QList<ListColumn> declared;
    for (const Column &column : columns)
        declared.append(column.declared);
    grid->setColumns(declared);
    // Applied on every declaration, so that lockPrices called after lockLines does not leave the
    // price grids open to typing.
    if (m_linesLocked || grid == technicians)
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

QList<Column> WorkOrderLineGrids::serviceColumns() const
{
    return { greyColumn(u"编号"_s, u"by_serviceno"_s, 100), greyColumn(u"名称"_s, u"by_servicename"_s, 160),
        buttonColumn(u"结算方式"_s, u"by_chargeflag"_s, 55),
        priceColumn(u"原服务费"_s, u"oldamt"_s, 80, m_pricesLocked),
        priceColumn(u"折扣"_s, u"disc"_s, 45, m_pricesLocked),
        priceColumn(u"现服务费"_s, u"newamt"_s, 80, m_pricesLocked), textColumn(u"备注"_s, u"remark"_s, 150) };
}

QList<Column> WorkOrderLineGrids::partColumns() const
{
    // The waste store column shifts the later columns by one when present. Code that needs a
    // certain column should therefore go by its field name, as cellButton does.
    QList<Column> columns { buttonColumn(u"出良品仓库"_s, u"by_goodstore"_s, 100) };
    if (m_wasteStore)
        columns.append(buttonColumn(u"入废品仓库"_s, u"by_wastestore"_s, 100));
    // Quantity and 外购成本单价 pass false for the lock and stay open to typing while the prices are
    // locked. 金额 is grey because couplePrices works it out.
    return columns
        + QList<Column> { greyColumn(u"编号"_s, u"by_goodsno"_s, 100), greyColumn(u"名称"_s, u"by_goodsname"_s, 120),
              greyColumn(u"规格型号"_s, u"by_goodsmodal"_s, 120), greyColumn(u"单位"_s, u"by_goodsunit"_s, 40),
              buttonColumn(u"结算方式"_s, u"by_chargeflag"_s, 55), priceColumn(u"数量"_s, u"qty"_s, 55, false),
              priceColumn(u"原始单价"_s, u"oldprice"_s, 60, m_pricesLocked),
              priceColumn(u"折扣"_s, u"disc"_s, 45, m_pricesLocked),
              priceColumn(u"业务单价"_s, u"newprice"_s, 60, m_pricesLocked),
              { ListColumn::number(u"金额"_s, u"amt"_s, 80), Look::Grey },
              { { u"外购"_s, u"by_outbuy"_s, 50, Qt::AlignCenter }, Look::Calculated },
              priceColumn(u"外购成本单价"_s, u"costprice"_s, 80, false), textColumn(u"备注"_s, u"remark"_s, 150) };
}

// The price grids' columns; an edit of a cell makes the line's prices follow from what they were before it.
void WorkOrderLineGrids::declarePrices()
{
    declare(services, serviceColumns());
    declare(parts, partColumns());
    for (ListView *grid : { services, parts }) {
        // The check runs with the old values still in the row, which makes it the place for the
        // snapshot; it passes the typed value on unchanged. One snapshot serves both grids and is
        // meant for the cellEdited of the same edit.
        grid->rows()->setEditCheck([this, grid](int row, int, const QVariant &value) {
            m_priceSnapshot = pricesOf(grid, row);
            return value;
        });
        // lockPrices runs this method a second time. Without the disconnect the handler would be
        // connected twice and couple the prices twice for one edit.
        disconnect(grid->rows(), &DataSetModel::cellEdited, this, nullptr);
        connect(grid->rows(), &DataSetModel::cellEdited, this,
            [this, grid](int row, int) { couplePrices(grid, row, m_priceSnapshot); });
    }
}

void WorkOrderLineGrids::lockLines()
{
    // The flag stops the buttons, through linesLocked in cellButton and in the painter, while the
    // edit triggers stop the typing. The repaint removes a button that is still on show.
    m_linesLocked = true;
    for (ListView *grid : { services, parts, workLog }) {
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->viewport()->update();
    }
}

bool WorkOrderLineGrids::linesLocked(const ListView *grid) const
{
    return m_linesLocked || grid == technicians;
}

void WorkOrderLineGrids::lockPrices()
{
    if (m_pricesLocked)
        return;
    // The flag must be set before the columns are declared again, because serviceColumns and
    // partColumns read it to decide which price columns can be typed into. A second call has
    // nothing to do. The button for 结算方式 keeps working and still writes prices.
    m_pricesLocked = true;
    declarePrices();
}

WorkOrderLineGrids::Look WorkOrderLineGrids::look(const ListView *grid, int column) const
{
    // An undeclared grid or a column out of range gives the look of a default-constructed Column
    // instead of failing.
    return m_columns.value(grid).value(column).look;
}

// A column is changeable when the operator may type into it, when it has a button, or when it shows a worked-out
// value.
bool WorkOrderLineGrids::changeable(const ListView *grid, int column) const
{
    const Look kind = look(grid, column);
    // Answered before the lock is asked, so button and worked-out columns count as changeable on
    // locked lines too. Text and number columns lose that status with the lock.
    if (kind == Look::Button || kind == Look::Calculated)
        return true;
    return !linesLocked(grid) && m_columns.value(grid).value(column).declared.editable();
}

bool WorkOrderLineGrids::grey(const ListView *grid, int column) const
{
    return look(grid, column) == Look::Grey;
}

QRect WorkOrderLineGrids::buttonArea(const QRect &cell)
{
    return CellButtons::area(cell);
}

QString WorkOrderLineGrids::chargeName(int chargeClass)
{
    // 0 is 保外, 1 is 保内 and any other number reads as 免费; changeChargeClass likewise gives classes
    // above 1 a list price of 0.
    return chargeClass == 0 ? u"保外"_s : chargeClass == 1 ? u"保内"_s : u"免费"_s;
}

QVariantList WorkOrderLineGrids::pricesOf(const ListView *grid, int row) const
{
    QVariantList prices;
    for (const QString &field : priceFields(grid == parts))
        prices.append(money(amountOf(grid->rows()->value(row, field))));
    return prices;
}

void WorkOrderLineGrids::couplePrices(ListView *grid, int row, const QVariantList &before)
{
    // postLine also serves the work log, which has no prices; its snapshot is dropped here.
    if (grid != services && grid != parts)
        return;
    const QVariantList current = pricesOf(grid, row);
    QList<Money> was;
    QList<Money> now;
    for (int i = 0; i < 3; ++i) {
        // value(i) makes a missing snapshot entry an amount of 0, so an empty snapshot acts like a
        // line without prices.
        was.append(before.value(i).value<Money>());
        now.append(current.at(i).value<Money>());
    }
    const QList<Money> prices = coupled(was, now);
    const QStringList fields = priceFields(grid == parts);
    QVariantMap values;
    for (int i = 0; i < 3; ++i)
        values.insert(fields.at(i), money(prices.at(i)));
    // Worked out on every pass, not just after a price change, so a new quantity is followed too:
    // a 业务单价 of 72 with the quantity going from 2 to 3 gives 216.
    if (grid == parts)
        values.insert(u"amt"_s, money(prices.at(2) * amountOf(grid->rows()->value(row, u"qty"_s))));
    grid->rows()->setLoggedValues(row, values);
}

void WorkOrderLineGrids::postLine(ListView *grid, int row, const QVariantMap &values)
{
    // The snapshot has to come before the write; taken afterwards it would equal the new prices,
    // and neither the discount nor the actual price would follow.
    const QVariantList before = pricesOf(grid, row);
    grid->rows()->setLoggedValues(row, values);
    couplePrices(grid, row, before);
}

void WorkOrderLineGrids::addTechnicians(const QList<PickedStaff> &staff)
{
    for (const PickedStaff &member : staff) {
        // Searched anew for each member, after the previous one was appended, so a person picked
        // twice in one go still gets a single line.
        if (lineOf(technicians, u"technicianid"_s, member.id) < 0)
            technicians->appendLogged({ { u"technicianid"_s, member.id }, { u"by_tablecode"_s, member.code },
                { u"by_technician"_s, member.name } });
    }
}

// One work-log line per technician, of today.
void WorkOrderLineGrids::addWorkLog(const QList<PickedStaff> &staff)
{
    const QString today = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
    for (const PickedStaff &member : staff) {
        // The search goes by staffid alone: a technician whose line carries another date gets no
        // further line.
        if (lineOf(workLog, u"staffid"_s, member.id) < 0)
            workLog->appendLogged({ { u"staffid"_s, member.id }, { u"by_tablecode"_s, member.code },
                { u"by_technician"_s, member.name }, { u"billdate"_s, today } });
    }
}

void WorkOrderLineGrids::addService(
    int serviceId, const QString &code, const QString &name, int chargeClass, Money listPrice)
{
    if (lineOf(services, u"serviceid"_s, serviceId) >= 0)
        return;
    services->appendLogged({ { u"serviceid"_s, serviceId }, { u"chargeflag"_s, chargeClass },
        { u"by_chargeflag"_s, chargeName(chargeClass) }, { u"by_serviceno"_s, code }, { u"by_servicename"_s, name } });
    // The item goes in first and the prices second, so that postLine sees them change and fills in
    // newamt: a list price of 120 at discount 1 gives 120. This counts on the appended line being
    // the current one.
    postLine(services, services->currentSourceRow(),
        { { u"oldamt"_s, money(listPrice) }, { u"disc"_s, money(Money::fromInt(1)) } });
}

void WorkOrderLineGrids::addPart(const QVariantMap &chosen, int chargeClass, Money price)
{
    const int goods = chosen.value(u"goodsid"_s).toInt();
    const Money qty = amountOf(chosen.value(u"qty"_s));
    // Goods already on the bill add to the quantity of their line, 2 and 3 becoming 5, while its
    // store, class and prices stay. postLine then brings 金额 up to date.
    if (const int line = lineOf(parts, u"goodsid"_s, goods); line >= 0) {
        postLine(parts, line, { { u"qty"_s, money(amountOf(parts->rows()->value(line, u"qty"_s)) + qty) } });
        return;
    }
    parts->appendLogged({ { u"chargeflag"_s, chargeClass }, { u"by_chargeflag"_s, chargeName(chargeClass) },
        { u"goodstoreid"_s, chosen.value(u"storeid"_s) }, { u"by_goodstore"_s, chosen.value(u"store"_s) },
        { u"goodsid"_s, goods }, { u"by_goodsno"_s, chosen.value(u"tablecode"_s) },
        { u"by_goodsname"_s, chosen.value(u"name"_s) }, { u"by_goodsmodal"_s, chosen.value(u"goodsmodal"_s) },
        { u"by_goodsunit"_s, chosen.value(u"goodsunit"_s) }, { u"qty"_s, money(qty) }, { u"outbuy"_s, 0 },
        { u"by_outbuy"_s, QString() }, { u"costprice"_s, money(Money()) } });
    // The quantity is already in the line at this point, so the coupling yields both prices and
    // amount: a price of 50 with quantity 3 gives a 业务单价 of 50 and a 金额 of 150.
    postLine(
        parts, parts->currentSourceRow(), { { u"oldprice"_s, money(price) }, { u"disc"_s, money(Money::fromInt(1)) } });
}

void WorkOrderLineGrids::cellButton(ListView *grid, int sourceRow, int column)
{
    if (sourceRow < 0 || linesLocked(grid))
        return;
    const QString field = grid->rows()->columnDeclarations().value(column).field;
    const QString item = grid == services ? u"serviceid"_s : grid == parts ? u"goodsid"_s : u"staffid"_s;
    // A line without an item id has nothing the button could act on.
    if (grid->rows()->value(sourceRow, item).toInt() < 1)
        return;
    if (field == u"by_chargeflag"_s) {
        changeChargeClass(grid, sourceRow);
    } else if (grid == parts && (field == u"by_goodstore"_s || field == u"by_wastestore"_s)) {
        chooseStore(sourceRow, field == u"by_wastestore"_s);
    } else if (grid == parts && field == u"by_outbuy"_s) {
        // Each press turns the flag over; outbuy holds the stored value and by_outbuy the tick
        // shown for it, so the two are written together.
        const bool bought = !listFlagOn(grid->rows()->value(sourceRow, u"outbuy"_s));
        postLine(grid, sourceRow, { { u"outbuy"_s, bought ? 1 : 0 }, { u"by_outbuy"_s, bought ? u"√"_s : QString() } });
    } else if (grid == workLog && (field == u"billdate"_s || field == u"by_starttime"_s || field == u"by_endtime"_s)) {
        pickWorkTime(sourceRow, field);
    }
}

// The new class takes the item's master price for it and keeps the discount; when the price cannot be read the
// class stays changed and the price as it was.
void WorkOrderLineGrids::changeChargeClass(ListView *grid, int row)
{
    const std::optional<PickedRows> picked = pick(PickerKind::ChargeFlag, m_form);
    if (!picked || picked->isEmpty())
        return;
    const int chargeClass = picked->constFirst().value(u"chargeflag"_s).toInt();
    // Written before the master price is asked for, which is why a failed or empty query leaves
    // the new class in place.
    postLine(grid, row, { { u"chargeflag"_s, chargeClass }, { u"by_chargeflag"_s, chargeName(chargeClass) } });
    const bool isParts = grid == parts;
    const QString key = isParts ? u"goodsid"_s : u"serviceid"_s;
    const QStringList prices = isParts ? QStringList { u"sprice"_s, u"providerprice"_s }
                                       : QStringList { u"customeramt"_s, u"provideramt"_s };
    const std::optional<DataSet> master = QueryTable(0, isParts ? u"aa_goods"_s : u"aa_service"_s, prices.join(u','),
        key + u" asc"_s, 1, key + u'=' + QString::number(grid->rows()->value(row, key).toInt()));
    if (!master || master->isEmpty())
        return;
    // The class is the index into the price fields: 0 reads sprice or customeramt, 1 providerprice
    // or provideramt. With a discount of 0.9, a new list price of 80 gives an actual price of 72.
    const Money list = chargeClass > 1 ? Money() : amountOf(master->value(0, prices.at(chargeClass)));
    postLine(grid, row, { { priceFields(isParts).at(0), money(list) } });
}

// 出良品仓库 takes any store, 入废品仓库 only a waste store.
void WorkOrderLineGrids::chooseStore(int row, bool waste)
{
    const std::optional<PickedRows> picked = pick(PickerKind::Store, m_form, { .storeKind = waste ? 1 : 0 });
    if (!picked || picked->isEmpty())
        return;
    // The prefix yields both field names, goodstoreid with by_goodstore or wastestoreid with
    // by_wastestore. The id and the name are set in one step so that the cell shows the store that
    // is saved; partLineRefusal checks goodstoreid.
    const QString prefix = waste ? u"waste"_s : u"good"_s;
    const QVariantMap &store = picked->constFirst();
    postLine(parts, row,
        { { prefix + u"storeid"_s, store.value(u"storeid"_s).toInt() },
            { u"by_"_s + prefix + u"store"_s, store.value(u"name"_s).toString() } });
}

// 工作日期 keeps the chosen date, 上班时间 and 下班时间 the whole moment and show its hours and minutes.
void WorkOrderLineGrids::pickWorkTime(int row, const QString &field)
{
    TForm_XT_DateTime_Select1 picker(m_form);
    picker.exec();
    // The result of exec() is not used; an empty ChosenDateTime is what marks a picker closed
    // without a choice.
    const QString chosen = picker.ChosenDateTime;
    if (chosen.isEmpty())
        return;
    if (field == u"billdate"_s) {
        postLine(workLog, row, { { u"billdate"_s, chosen.left(10) } });
        return;
    }
    const QString stored = field == u"by_starttime"_s ? u"starttime"_s : u"endtime"_s;
    // The cut relies on text of the form yyyy-MM-dd hh:mm:ss, where the date takes the first ten
    // characters and hours and minutes the five from position 11.
    postLine(workLog, row, { { stored, chosen }, { field, chosen.mid(11, 5) } });
}
