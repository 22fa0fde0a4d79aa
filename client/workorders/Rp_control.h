#pragma once

#include "ColumnValues.h"
#include "templates/WorkflowList.h"

// 维修调度: the repair orders waiting for dispatch (state 0), on the work-order list template, with 修改单据,
// 批量派工, 转入结算 and 删除, the quality check, pictures and the four prints.
class TForm_RP_Control : public WorkflowList
{
    Q_OBJECT

public:
    explicit TForm_RP_Control(QWidget *owner = nullptr);

    QToolButton *BitBtn1; // 修改单据
    QToolButton *BitBtn4; // 批量派工
    QToolButton *BitBtn2; // 转入结算
    QToolButton *BitBtn3; // 删除
    QAction *N8; // 质检处理
    QAction *N10; // 发送短信 to the bill's customer
    QAction *N11; // 短信派工: 发送短信 to the bill's technicians
    QAction *N4; // 图片管理

    // 修改单据: the selected bill in the repair bill editor; a saved bill's row is read again.
    void BitBtn1Click();
    void BitBtn4Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void N8Click();
    void N4Click();
    // The prints of the print menu in its order: 维修凭证, 维修凭证(批量), 派工单, 派工单(批量).
    void print(int kind);

protected:
    ConditionDialog *makeConditionDialog() override;
    QString tabHtml(const WorkflowTab &tab, int sourceRow) const override;
    void rowDoubleClicked() override { BitBtn1Click(); }

private:
    // The SET text of a quality check of a row: the verdict and the new entry before the earlier ones.
    QList<ColumnValue> qualityCheckValues(int sourceRow, bool passed, const QString &remark) const;
};

// The 26 quick-search modes of the repair lists, 显示全部 last.
QList<SearchMode> repairSearchModes();

// The fault texts of a repair row (reported, found, measure, quality check) as rich text.
QString repairFaultsHtml(const WorkflowList &list, int sourceRow);

// 维修明细: the selected repair bill of a list in the read-only viewer; nothing without a selected row.
void viewSelectedRepair(WorkflowList &list);

// The prints of a repair list's print menu: 维修凭证 (0), 维修凭证(批量) (1), 派工单 (2), 派工单(批量) (3).
void printRepairSheet(WorkflowList &list, int kind);
