#pragma once

#include "workorders/WorkOrderList.h"

// 维修调度: the repair orders waiting for dispatch (state 0), on the work-order list template, with 修改单据,
// 批量派工, 转入结算 and 删除, the quality check, pictures and the four prints.
class TForm_RP_Control : public WorkOrderList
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
    // 质检处理: the verdict and remark of the dialog on every chosen bill.
    void N8Click();
    // The prints of the print menu in its order: 维修凭证, 维修凭证(批量), 派工单, 派工单(批量).
    void print(int kind);

protected:
    ConditionDialog *makeConditionDialog() override;
    QString tabHtml(const BillTab &tab, int sourceRow) const override;
    void rowDoubleClicked() override { BitBtn1Click(); }

private:
    // The SET text of a quality check of a row: the verdict and the new entry before the earlier ones.
    QString qualityCheckSet(int sourceRow, bool passed, const QString &remark) const;
};
