#pragma once

#include "templates/BillList.h"

// 促销拜访: the promotion visits the customers' visit plans generated, today's open ones first; six periods (今日业务,
// 本月业务 of every year, 待结束业务, 已结束业务, 已超期业务: open and planned before today, 全部业务) and thirteen
// search fields. 结束, 修改单据 and a double click open the visit editor on the selected visit; 反结束 and 删除 act on
// the ticked visits, or the selected one; 发送短信 writes to their contacts; 操作日志 shows log 32.
class TForm_PT_Promotion_Query1 : public BillList
{
    Q_OBJECT

public:
    explicit TForm_PT_Promotion_Query1(QWidget *owner = nullptr);

    QToolButton *BitBtn1; // 结束
    QToolButton *BitBtn2; // 反结束
    QToolButton *BitBtn3; // 删除
    QAction *N8; // 修改单据
    QAction *N7; // 发送短信

    // 修改单据 (and a double click) under its right, 结束 under its own: the editor on the selected visit; the row
    // selected when it closes is read again when a visit was saved.
    void N8Click();
    void BitBtn1Click();
    // 发送短信: nothing without rows or without a ticked or selected visit; then its right; then the bulk form.
    void N7Click();

protected:
    ConditionDialog *makeConditionDialog() override { return nullptr; }
    void rowDoubleClicked() override { N8Click(); }

private:
    void openEditor();
};

// The refusal of 修改单据 and of the editor's 保存, as the operators know it.
QString promotionEditRefusal();
