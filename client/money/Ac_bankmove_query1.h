#pragma once

#include "templates/BillQueryList.h"

// 账户转账查询: the account transfers by period and eleven search modes, with batch 审核, 反审核 and 删除, printing
// (404) and 修改单据 in the transfer editor; no lines, no advanced query, no sums.
class TForm_AC_Bankmove_Query1 : public BillQueryList
{
    Q_OBJECT

public:
    explicit TForm_AC_Bankmove_Query1(QWidget *owner = nullptr);

    // 按转账金额查询 takes only a number: another text is refused before anything is sent.
    void SpeedButton3Click() override;

protected:
    ConditionDialog *makeConditionDialog() override { return nullptr; }
    QString shownCondition() const override;
};

// The default column layout of the transfer list (账户转账查询主项).
void registerTransferGridDefaults();
