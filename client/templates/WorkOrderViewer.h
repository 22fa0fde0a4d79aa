#pragma once

#include "templates/BillViewer.h"

// What the bill viewers share: the settlement page and the list pages of an installation or repair order,
// and the pages every bill viewer lists of its bill (return visits, commission and reward or penalty lines, log).

// The kind of work order a viewer shows: its key, how visits (billtype), commission lines (referbilltype) and the
// operation log (logflag) name its bills, and the columns of its parts.
struct WorkOrderViewerKind
{
    QString key;
    int visitKind = 0;
    int commissionKind = 0;
    int logFlag = 0;
    QList<ListColumn> partColumns;
};

// The head rows every bill viewer shows alike: 服务进度, 进度备注, 已登记时间 and 客户名称; 联系人, 联系电话 and 地址.
QList<ViewerField> billProgressRow();
QList<ViewerField> billContactRow();
// The visit and settlement flags of a work order's head.
QList<ViewerField> workOrderFlagRow();
ViewerPage workOrderSettlementPage();
// 技术员, 服务项目, 使用配件 and 工作日志 of the bill, then its visitsAndLog pages.
QList<ViewerPage> workOrderListPages(const WorkOrderViewerKind &kind);
// 回访列表, 提成明细, 奖惩明细 and 操作日志 of a bill, the lists numbered on from `firstGrid`.
QList<ViewerPage> visitsAndLogPages(int visitKind, int commissionKind, int logFlag, int firstGrid);
// The columns of 使用配件 both kinds show, with the repairs' 入废品仓库 and visible 外购成本单价 when `repair`.
QList<ListColumn> partColumns(bool repair);
