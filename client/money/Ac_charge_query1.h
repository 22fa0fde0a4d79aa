#pragma once

#include "templates/BillQueryList.h"

class QLabel;
class QMenu;

// 收付款查询: the receipts and payments (those that purchase, sales and work-order cash generated included) by
// period and 16 search modes, with the lines each settles (业务明细 opens a line's source bill), batch 审核, 反审核
// and 删除 of each bill by its own kind, printing (400 a receipt, 401 a payment), 修改单据 and, in the status bar,
// the page's pending and audited amounts received and paid.
class TForm_AC_Charge_Query1 : public BillQueryList
{
    Q_OBJECT

public:
    explicit TForm_AC_Charge_Query1(QWidget *owner = nullptr);

    QLabel *Panel5Sums; // panel 5 of the status bar
    QMenu *PopupMenu2; // of the lines: 业务明细

    void SpeedButton3Click() override;
    void printChargeBills();
    // 业务明细 of the selected line: the source bill of the item it settles.
    void N7Click();

protected:
    ConditionDialog *makeConditionDialog() override;
    QString shownCondition() const override;
    QString searchCondition(const QString &text) const override;
    std::optional<DataSet> fetchRows(
        int pagingMode, int page, const QString &where, const std::optional<PageBound> &bound) override;

private:
    void showSums(const std::optional<DataSet> &rows);
};

// The shipped column layouts of the receipt and payment list and of the outstanding items list.
void registerChargeQueryGridDefaults();
