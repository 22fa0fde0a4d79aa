#pragma once

#include "templates/PagedCategory.h"

// 提成奖惩明细: the commission and reward/penalty lines the opener's where text names (one member of staff in one
// period), every one of them at once in the layout of 员工提成奖惩, ending with their totals row; a modal window,
// read-only. 单据 and a double click show a line's source bill, 导出 exports the list.
class TForm_OA_Dispatchdetail2 : public PagedCategoryForm
{
    Q_OBJECT

public:
    explicit TForm_OA_Dispatchdetail2(QWidget *owner = nullptr);

    QString Where; // set by the opener before showing; no default
    QToolButton *SpeedButton1; // 单据
    QToolButton *SpeedButton2; // 导出

    void SpeedButton1Click();

protected:
    QString nodeCondition(const CategoryNode &) const override { return Where; }
    QString searchCategoryPart(const std::optional<CategoryNode> &) const override { return Where; }
    QString shownCondition() const override { return Where; }
    std::optional<DataSet> fetchRows(
        int pagingMode, int page, const QString &where, const std::optional<PageBound> &bound) override;
};
