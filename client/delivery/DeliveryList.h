#pragma once

#include "DeliveryOperations.h"
#include "templates/BillList.h"

// What a delivery list differs in: its form, caption and grid, the state it lists (-1: every state), the fields
// its rows carry besides their columns, its flags and detail tabs, and its rights path.
struct DeliveryListShape
{
    QString objectName;
    QString caption;
    QString gridName;
    int state = -1;
    QStringList hiddenFields;
    QList<BillFlag> flags {};
    QList<BillTab> tabs {};
    int shownTab = 0;
    QString printRight {}; // empty: the list prints nothing
    QList<SearchMode> periods {}; // the period box, if any
    PeriodPlace periodPlace = PeriodPlace::First;
};

// A delivery list: the bill list over v_ex_express with the delivery search modes, the delivery advanced
// query locked to the list's state, and the actions every delivery list shares (state operations through the
// delivery request, 配送明细, printing the sheets at once).
class DeliveryList : public BillList
{
    Q_OBJECT

public:
    DeliveryList(const DeliveryListShape &shape, QWidget *owner);

    // A delivery operation over the chosen bills as a row of the action table, under the operation's right.
    BillAction operation(DeliveryOperation operation, const QString &objectName, const QString &caption,
        const QString &question, const QString &errorText, bool removesRows, ActionPlace place = ActionPlace::Button);
    // 配送明细: the selected bill in the delivery bill viewer.
    void showSelectedBill();
    // 配送明细 as an item of the pop-up menu, after a separator.
    BillAction billViewItem(const QString &objectName);
    // 打印: one delivery sheet per chosen bill, 700 for 送货 and 701 for 拉货; nothing without the print right.
    void printSheets();

protected:
    ConditionDialog *makeConditionDialog() override;
};

// The delivery staff tab (配送员): fixed columns 工号 and 配送员 over every field of v_ex_expressmans.
BillTab deliveryStaffTab();
// A tab of a bill's product lines (配送明细) in the layout of `gridName`.
BillTab deliveryLinesTab(const QString &gridName);
// The quick-search modes of every delivery list; the last is 显示全部.
QList<SearchMode> deliverySearchModes();
// A flag of a row whose field is set (a date filled, a flag not 0).
bool deliveryFieldSet(const DataSetModel &rows, int sourceRow, const QString &field);
