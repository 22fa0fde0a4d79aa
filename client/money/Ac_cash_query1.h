#pragma once

#include "templates/BillQueryList.h"

// 收入费用查询: the other income and expense bills by period and thirteen search modes (one of them over the lines'
// settlement items), their lines, batch 审核, 反审核 and 删除 naming each bill's own kind, printing by kind (402 or
// 403), 修改单据 in the bill's editor, the advanced query, the page's sums of pending and audited income and expenses
// in the sixth status panel, and the second column coloured by kind.
class TForm_AC_Cash_Query1 : public BillQueryList
{
    Q_OBJECT

public:
    explicit TForm_AC_Cash_Query1(QWidget *owner = nullptr);

    // 按总金额查询 takes only a number: another text is refused before anything is sent.
    void SpeedButton3Click() override;

protected:
    ConditionDialog *makeConditionDialog() override;
    QString shownCondition() const override;
    // The page's rows, summed by state and kind into the sixth panel (0 for each when the query fails).
    std::optional<DataSet> fetchRows(
        int pagingMode, int page, const QString &where, const std::optional<PageBound> &bound) override;
};

// The default column layouts of the list and its lines (收入费用查询主项, 收入费用查询明细).
void registerCashGridDefaults();
