#pragma once

#include "templates/BillHistoryPicker.h"

// 引用历史安装: earlier installation orders whose customer and appliance a registration copies. It lives beside the
// repair forms, as the repair and delivery registrations open it.
class TForm_IS_Select1 : public BillHistoryPicker
{
    Q_OBJECT

public:
    explicit TForm_IS_Select1(QWidget *owner = nullptr);

protected:
    ConditionDialog *makeConditionDialog() override;
    void showBill(int billId) override;
};
