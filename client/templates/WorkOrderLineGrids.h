#pragma once

#include "Money.h"
#include "kit/DataSetModel.h"

#include <QHash>
#include <QObject>
#include <QRect>
#include <QVariantMap>

class ListView;
class QWidget;
struct PickedStaff;

// The four line grids of a work order as the bill editors and the batch dispatch show them: 技术员, 服务项目,
// 使用配件 and 工作日志. Lines enter only through the pickers; a service or part line carries a charge class that
// says who pays and which master price it starts from, and its list price, discount and actual price follow one
// another on every change. The cell buttons of the grids (charge class, stores, work times) open their pickers; a
// double click on 外购 turns it over. Cells are coloured by their column: even rows pink where the operator may
// change something, button face where he may not; the current cell blue with white text where he may.
class WorkOrderLineGrids : public QObject
{
    Q_OBJECT

public:
    // What a column is besides its declaration: read-only in the button-face colour, with a cell button, showing
    // a value the form works out.
    enum class Look { Plain, Grey, Button, Calculated };
    struct Column
    {
        ListColumn declared;
        Look look = Look::Plain;
    };
    // Where a grid's lines come from: the view and the key of its lines.
    struct LineSource
    {
        ListView *grid;
        QString view;
        QString key;
    };

    // Declares the grids' columns and colours; `wasteStore` adds 入废品仓库 to the parts (a repair's).
    WorkOrderLineGrids(
        ListView *technicians, ListView *services, ListView *parts, ListView *workLog, bool wasteStore, QWidget *form);

    ListView *const technicians;
    ListView *const services;
    ListView *const parts;
    ListView *const workLog;

    // The grids in the order their lines are sent: technicians, services, parts, work log.
    QList<LineSource> sources() const;
    // The settlement's lock: no cell takes typing, and the cell buttons and 外购 change nothing.
    void lockLines();
    bool linesLocked(const ListView *grid) const;
    // An operator who may only read prices: the list price, discount and actual price of services and parts are
    // read-only and in the button-face colour. The pickers still set them.
    void lockPrices();
    bool pricesLocked() const { return m_pricesLocked; }
    // Whether the operator may change a column's cells in some way (typing, a cell button, a worked-out value);
    // whether the column is in the button-face colour when nothing else colours it.
    bool changeable(const ListView *grid, int column) const;
    bool grey(const ListView *grid, int column) const;
    Look look(const ListView *grid, int column) const;
    // The area of a cell that its button takes.
    static QRect buttonArea(const QRect &cell);

    // Lines from the pickers; an item a grid holds already is skipped, except a part, whose first line (whatever
    // its store) takes the quantity.
    void addTechnicians(const QList<PickedStaff> &staff);
    void addWorkLog(const QList<PickedStaff> &staff);
    void addService(int serviceId, const QString &code, const QString &name, int chargeClass, Money listPrice);
    // `chosen` holds the goods picker's goodsid, storeid, store, tablecode, name, goodsmodal, goodsunit and qty.
    void addPart(const QVariantMap &chosen, int chargeClass, Money price);
    // The cell button of a line's column: the charge class (and the master price of the new class), a store, a
    // work date or time; 外购 turns over. Nothing on a locked grid or a line without its item.
    void cellButton(ListView *grid, int sourceRow, int column);

    static QString chargeName(int chargeClass);

private:
    void declare(ListView *grid, const QList<Column> &columns);
    QList<Column> serviceColumns() const;
    QList<Column> partColumns() const;
    void declarePrices();
    // Writes values into a line and makes its prices follow the change.
    void postLine(ListView *grid, int row, const QVariantMap &values);
    void couplePrices(ListView *grid, int row, const QVariantList &before);
    QVariantList pricesOf(const ListView *grid, int row) const;
    void changeChargeClass(ListView *grid, int row);
    void chooseStore(int row, bool waste);
    void pickWorkTime(int row, const QString &field);

    QWidget *m_form;
    bool m_wasteStore;
    bool m_linesLocked = false;
    bool m_pricesLocked = false;
    QHash<const ListView *, QList<Column>> m_columns;
    QVariantList m_priceSnapshot; // a line's prices before the operator's edit
};
