#pragma once

#include "templates/BillPicker.h"

// 引用序列号: the modal picker of the serial numbers in stock of one goods and one list (序列号1 or 序列号2), from
// which a 出库 serial-number bill takes its numbers. Rows are ticked; the opener takes the ticked rows, or the
// selected one when none is ticked. Every row keeps sn (offset -1) and sndetailid (0) for its opener.
class TForm_ST_SN_Select1 : public BillPicker
{
    Q_OBJECT

public:
    explicit TForm_ST_SN_Select1(QWidget *owner = nullptr);

    int TypeFlag = 0; // the list: 0 序列号1, 1 序列号2; set before exec()
    int GoodsId = 0;

protected:
    QString searchCondition(const QString &text) const override;
    QString shownCondition() const override;
};

// Installs the picker as PickerKind::SerialNumbers (the list its mode, the goods its goodsId).
void installSerialNumberPicker();
