#pragma once

#include "workorders/WorkOrderList.h"
#include "workorders/WorkOrderRequests.h"

class QMenu;
class SettlementDialog;

// The actions the installation and the repair lists run the same way, and the views and prints they share.

// The action rows the lists of both kinds declare alike. An operation's row takes its right from the operations
// table; the others add their column to `rights`, the list's row of rights codes ("10001" 安装调度, "15001" 维修调度
// …). 修改单据 (the kind's `edit`), 批量派工, 转入结算 and 删除: the buttons of a dispatch list.
QList<BillAction> dispatchButtons(
    WorkOrderList &list, WorkOrderKind kind, const QString &rights, std::function<void()> edit);
// 审核通过, 修改提成奖惩 and 返回结算 of an audit list.
QList<BillAction> auditActions(WorkOrderList &list, WorkOrderKind kind, const QString &rights);
// 转安装登记, 转维修登记 and 导出Excel of a query list, after 操作日志.
QList<BillAction> queryHandOverAndExport(WorkOrderList &list, WorkOrderKind kind, const QString &rights);
// 发送短信 to the selected bill's customer, or 短信派工 to its technicians, as an item named `objectName`.
BillAction shortMessageItem(
    WorkOrderList &list, WorkOrderKind kind, const QString &objectName, bool technicians = false);
// 图片管理 of the selected bill as an item named `objectName`, under `right`.
BillAction picturesItem(WorkOrderList &list, WorkOrderKind kind, const QString &objectName, const QString &right);

// The print items of the installation lists (派工单, 派工单(批量)) and of the repair lists (维修凭证 … see
// printRepairSheet).
QList<BillAction> installSheetPrints(WorkOrderList &list);
QList<BillAction> repairSheetPrints(WorkOrderList &list);

// 转入结算 of a dispatch list: a bill without a completion time gets the moment of the move as its completion time.
BillAction toSettlementAction(WorkOrderList &list, WorkOrderKind kind);
// An operation without head values over the chosen bills, as a row of the action table under the operation's right:
// its widget and caption, the question, the error text, whether its rows go.
BillAction operationAction(WorkOrderList &list, WorkOrderKind kind, WorkOrderOperation operation,
    const QString &objectName, const QString &caption, const QString &question, const QString &error, bool removes,
    ActionPlace place = ActionPlace::Button);
// The three settlements of a settlement list through their dialogs, 保外结算 of one customer's chosen bills.
enum class Settlement { OutOfWarranty, InWarranty, InformationFee };
// A settlement as a button of a settlement list (its object name), under the settlement's right; a saved settlement
// re-reads the bills.
BillAction settlementAction(WorkOrderList &list, WorkOrderKind kind, Settlement settlement, const QString &objectName);
// The reversal items of a settlement list over the chosen bills, whose rows stay: 保外反结算 (N14), 保内反结算 (N15),
// 信息费反结算 (N10) and 取消回访标志 (as the item given).
QList<BillAction> settlementReversals(WorkOrderList &list, WorkOrderKind kind, const QString &visitItem);
// 批量派工 over the chosen bills of a dispatch list; the chosen rows are read again once it saved.
void batchDispatch(WorkOrderList &list, WorkOrderKind kind);

// 修改单据: the selected installation order in its editor in `mode` (0 dispatch, 200 settlement), which tests the
// mode's right; a save re-reads the row and its tab. Nothing without a selected row.
void editSelectedInstall(WorkOrderList &list, int mode);
// 安装明细: the selected installation order in its viewer; nothing without a selected row.
void viewInstallBill(WorkOrderList &list);
// Opens a settlement dialog on the list's chosen bills of this kind; a saved settlement re-reads them.
void settleChosen(WorkOrderList &list, SettlementDialog &dialog, WorkOrderKind kind);
// 保外结算 settles one customer's bills: the chosen bills' customer; none when nothing is chosen, or when they are
// several customers' (after the message that says so).
std::optional<int> chosenCustomer(WorkOrderList &list);

// 回访客户 of the selected bill (the visit form's source kind: 2 an installation, 3 a repair), after the right
// (`rightsCode`); a recorded visit re-reads the row, and the visits when their tab (`visitTab`) is shown.
void visitSelectedBill(WorkOrderList &list, int sourceKind, const QString &rightsCode, int visitTab);
// The pop-up menu (PopupMenu3) of the visit tab's list (ListView3), holding 删除回访单 (MenuItem2).
QMenu *addVisitMenu(WorkOrderList &list);
// 删除回访单: the visit selected in the visit tab deleted through the server after the right (`rightsCode`, the
// server's for the deletion); its row leaves the tab, the bill's row is not read again.
void deleteSelectedVisit(WorkOrderList &list, WorkOrderKind kind, const QString &rightsCode);
// 转安装登记 (`type` 1) and 转维修登记 (2): the selected bill handed over to that registration, opened (or brought
// forward) without a right of its own, which then starts a new bill from it.
void handOverToRegistration(WorkOrderList &list, WorkOrderKind sourceKind, int type);

// 维修明细: the selected repair bill of a list in the read-only viewer; nothing without a selected row.
void viewSelectedRepair(WorkOrderList &list);
// The prints of a repair list's print menu: 维修凭证 (0), 维修凭证(批量) (1), 派工单 (2), 派工单(批量) (3).
void printRepairSheet(WorkOrderList &list, int kind);
