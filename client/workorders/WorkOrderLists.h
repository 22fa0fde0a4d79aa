#pragma once

#include "templates/WorkflowList.h"
#include "workorders/WorkOrderRequests.h"

class QDateTime;
class QMenu;
class SettlementDialog;

// What the installation and the repair lists share: their search modes, the dispatch flags and detail tabs, and the
// actions both kinds of list run the same way.

// The names a kind's search modes and dispatch tabs differ in.
struct WorkOrderWords
{
    QString keyField; // installid, repairid
    QString modeName; // installmode: the view's by_installmode and by_installmodecode
    QString modeCaption; // 按安装方式查询
    QString contentColumn; // installcontent: what 模糊查询 and the content mode search besides the head
    QString contentCaption; // 按安装内容查询
    QString gridPrefix; // 安装调度明细: the layouts of the four line tabs are this and 1 to 4
};

// The 26 quick-search modes, 显示全部 last.
QList<SearchMode> workOrderSearchModes(const WorkOrderWords &words);
// 待派工, the kind's overdue flag (its caption), 预约 and 预约超期, in this order.
QList<WorkflowFlag> dispatchFlags(const QString &overdueCaption);
// 技术员, 服务项目, 使用配件 and 工作日志 of the selected bill.
QList<WorkflowTab> dispatchLineTabs(const WorkOrderWords &words);
// Whether a work order is overdue: dispatched longer ago than its time limit in days (a limit above 0).
bool workOrderOverdue(const QVariant &startDate, const QVariant &timeLimit, const QDateTime &now);
// A row's text as rich text, its line breaks kept.
QString plainHtml(const QString &text);

// 转入结算 of a dispatch list: a bill without a completion time gets the moment of the move as its completion time.
BillAction toSettlementAction(WorkflowList &list, WorkOrderKind kind);
// An operation without head values over the chosen bills: the question, the error text, whether its rows go.
BillAction operationAction(WorkflowList &list, WorkOrderKind kind, WorkOrderOperation operation,
    const QString &question, const QString &error, bool removes);
// 批量派工 over the chosen bills of a dispatch list; the chosen rows are read again once it saved.
void batchDispatch(WorkflowList &list, WorkOrderKind kind);

// The words of the installation lists.
const WorkOrderWords &installWords();
// 修改单据: the selected installation order in its editor in `mode` (0 dispatch, 200 settlement), which tests the
// mode's right; a save re-reads the row and its tab. Nothing without a selected row.
void editSelectedInstall(WorkflowList &list, int mode);
// 安装明细: the selected installation order in its viewer; nothing without a selected row.
void viewInstallBill(WorkflowList &list);
// Opens a settlement dialog on the list's chosen bills of this kind; a saved settlement re-reads them.
void settleChosen(WorkflowList &list, SettlementDialog &dialog, WorkOrderKind kind);
// 保外结算 settles one customer's bills: the chosen bills' customer; none when nothing is chosen, or when they are
// several customers' (after the message that says so).
std::optional<int> chosenCustomer(WorkflowList &list);

// 回访客户 of the selected bill (the visit form's source kind: 2 an installation, 3 a repair), after the right
// (`rightsCode`); a recorded visit re-reads the row, and the visits when their tab (`visitTab`) is shown.
void visitSelectedBill(WorkflowList &list, int sourceKind, const QString &rightsCode, int visitTab);
// The pop-up menu (PopupMenu3) of the visit tab's list (ListView3), holding 删除回访单 (MenuItem2).
QMenu *addVisitMenu(WorkflowList &list);
// 删除回访单: the visit selected in the visit tab deleted through the server after the right (`rightsCode`, the
// server's for the deletion); its row leaves the tab, the bill's row is not read again.
void deleteSelectedVisit(WorkflowList &list, WorkOrderKind kind, const QString &rightsCode);
// 转安装登记 (`type` 1) and 转维修登记 (2): the selected bill handed over to that registration, which the main menu
// opens (or brings forward) under its own right and which then starts a new bill from it.
void handOverToRegistration(WorkflowList &list, WorkOrderKind sourceKind, int type);
