#pragma once

#include "commission/CommissionLines.h"

// 员工提成奖惩: the commission and reward/penalty lines of every member of staff by business date, the staff tree at
// the left choosing one member, each page ending with its totals row. 新增 enters a reward or penalty by hand;
// 修改 and 删除 act on such manual lines only (other lines, and the totals row, are passed over without a word);
// 业务明细 and a double click show a line's source bill.
class TForm_OA_Dispatchdetail : public CommissionPeriodList
{
    Q_OBJECT

public:
    explicit TForm_OA_Dispatchdetail(QWidget *owner = nullptr);

    QAction *N2; // 新增
    QAction *N3; // 修改
    QAction *N4; // 删除
    QAction *N9; // 业务明细

    // The selected line's source row; -1 with none selected or on the totals row.
    int selectedLine() const;
    void N2Click();
    void N3Click();
    void N4Click();
    void N9Click();

protected:
    QString nodeCondition(const CategoryNode &node) const override;
    QString searchCategoryPart(const std::optional<CategoryNode> &node) const override;
    QString searchCondition(const QString &text) const override;
    QString shownCondition() const override;
    std::optional<DataSet> fetchRows(
        int pagingMode, int page, const QString &where, const std::optional<PageBound> &bound) override;
    QString pageKeyField() const override { return {}; }
    void exportList() override;

private:
    void loadStaffTree();
    // The selected manual line's key, 0 for any other row.
    int selectedManualLine() const;
    bool editLine(int lineId);
};
