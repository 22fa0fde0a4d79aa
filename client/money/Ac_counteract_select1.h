#pragma once

#include "templates/CheckListPicker.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QMenu;

// 选择单据: the open items of one partner on one side (CompanyId, BillType: 0 receivable, 1 payable), narrowed by a
// keyword and, when 制单日期 is ticked, by the bill date; the opener takes the ticked rows after 确定. A double click
// or 业务明细 shows the item's source bill.
class TForm_AC_Counteract_Select1 : public CheckListPicker
{
    Q_OBJECT

public:
    explicit TForm_AC_Counteract_Select1(QWidget *owner = nullptr);

    int CompanyId = 0;
    int BillType = 0;
    int Confirmed = 0; // 1 after 确定 with rows listed
    int TickedCount = 0;

    QCheckBox *CheckBox1; // 制单日期
    QDateEdit *DateTimePicker1;
    QDateEdit *DateTimePicker2;
    QMenu *PopupMenu1; // 全选, 全清, 反选, 业务明细
    QList<QLabel *> StatusBar1; // 总记录, 当前行, 已勾选

    // The columns of v_ac_counteract the list reads.
    static QString itemFields();
    // The ticked items in list order, every field the list reads.
    PickedRows tickedItems() const;
    // 业务明细 of the selected item.
    void N5Click();

protected:
    QString loadCondition() const override;

private:
    void confirm();
    void buildMenu();
    void tickAll(int how);
    void showStatus();
};
