#pragma once

#include "templates/BillList.h"

class QDateTime;

// The work-order list: the bill list of installation and repair orders, with their fee tab, the gross profit kept
// from restricted operators and the work-order sheets printed by bill id; and what the installation and the repair
// lists share: their words, search modes, dispatch flags and tabs.
class WorkOrderList : public BillList
{
    Q_OBJECT

public:
    WorkOrderList(BillListDeclaration declaration, QWidget *owner);

    // Prints a sheet per chosen bill (flag 0), one sheet of all of them (1: "key=1 or key=2 …") or a sheet per
    // chosen bill named by its code (2).
    void PrintWorkOrderSheets(int flag, int printCode);

protected:
    DataSet tabRows(const BillTab &tab, int sourceRow) const override;
};

// The fee summary of a work order's amounts: out of warranty, in warranty and the information fee.
DataSet workOrderFees(const DataSetModel &rows, int sourceRow);
// The tab of that summary (安装费用, 维修费用, 结算费用), a list named ListView8.
BillTab feesTab(const QString &caption);

// The words and codes an installation list and its repair counterpart differ in.
struct WorkOrderWords
{
    QString keyField; // installid, repairid
    QString modeName; // installmode: the view's by_installmode and by_installmodecode
    QString modeCaption; // 按安装方式查询
    QString contentColumn; // installcontent: what 模糊查询 and the content mode search besides the head
    QString contentCaption; // 按安装内容查询
    QString formKind; // IS: the forms are Form_IS_Control …
    QString noun; // 安装: the captions 安装调度 …, the layouts 安装调度主项 …
    QString view; // v_is_install a
    QStringList textFields; // what the text tab shows
    BillTab textTab; // 安装内容
    int logKind = 0; // of 操作日志
    int billKind = 0; // 1, 2: of the visits (billtype) and the commission lines (referbilltype)
};

// The words of the installation lists and of the repair lists.
const WorkOrderWords &installWords();
const WorkOrderWords &repairWords();
// The lists of a kind, each in its state: dispatch (调度, 0), settlement (结算, 1), audit (审核, 2) and the query of
// every state (查询), with the right of their print; the instance adds what its kind has more.
BillListDeclaration dispatchList(const WorkOrderWords &words, const QString &printRight);
BillListDeclaration settlementList(const WorkOrderWords &words, const QString &printRight);
BillListDeclaration auditList(const WorkOrderWords &words);
BillListDeclaration queryList(const WorkOrderWords &words, const QString &printRight);
// The 26 quick-search modes, 显示全部 last.
QList<SearchMode> workOrderSearchModes(const WorkOrderWords &words);
// 待派工, the kind's overdue flag (its caption), 预约 and 预约超期, in this order.
QList<BillFlag> dispatchFlags(const QString &overdueCaption);
// 技术员, 服务项目, 使用配件 and 工作日志 of the selected bill.
QList<BillTab> dispatchLineTabs(const WorkOrderWords &words);
// Whether a work order is overdue: dispatched longer ago than its time limit in days (a limit above 0).
bool workOrderOverdue(const QVariant &startDate, const QVariant &timeLimit, const QDateTime &now);
// A row's text as rich text, its line breaks kept.
QString plainHtml(const QString &text);
// The fault texts of a repair row (reported, found, measure, quality check) as rich text.
QString repairFaultsHtml(const BillList &list, int sourceRow);
