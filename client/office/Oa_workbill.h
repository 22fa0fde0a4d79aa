#pragma once

#include "templates/BillList.h"

class DateBox;
class TreeView;

// 今日工单: the installation and repair orders registered in a date range (today when it opens), all of them or
// those one technician is entered on, read-only; column 1 coloured by the kind (installations green, repairs
// purple).
class TForm_OA_WorkBill : public BillList
{
    Q_OBJECT

public:
    explicit TForm_OA_WorkBill(QWidget *owner = nullptr);

    TreeView *TreeView1; // 技术员: "全部" and one node per technician
    DateBox *DateTimePicker1;
    DateBox *DateTimePicker2;
    QToolButton *SpeedButton5; // 查询
    QAction *Excel1; // 导出Excel

    // 查询, and a technician chosen in the tree: the orders of the date range, of the chosen technician.
    void SpeedButton5Click();
    // The where text of the date range and the chosen technician (none, or 全部: every order).
    QString filterCondition() const;

protected:
    ConditionDialog *makeConditionDialog() override { return nullptr; }
    void showEvent(QShowEvent *event) override;

private:
    void loadTechnicians();
    bool m_datesSet = false;
};
