#pragma once

#include "commission/CommissionLines.h"

#include <QDate>

// 员工工资汇总: one row per member of staff in use with his pay of a period (base pay, allowance, commission, reward
// and penalty, other, total), for every department or the one chosen in the tree, ending with the totals row; the
// rows are the account report's (report 14). 提成奖惩 and a double click list a staff row's lines of the period in
// every department (提成奖惩明细).
class TForm_OA_SalaryTotal : public CommissionPeriodList
{
    Q_OBJECT

public:
    explicit TForm_OA_SalaryTotal(QWidget *owner = nullptr);

    QAction *N9; // 提成奖惩

    // The period condition in force: " and " and the lines' business days.
    QString periodCondition() const;
    void N9Click();

protected:
    QString nodeCondition(const CategoryNode &node) const override;
    QString searchCategoryPart(const std::optional<CategoryNode> &node) const override;
    QString searchCondition(const QString &text) const override;
    QString shownCondition() const override;
    std::optional<DataSet> fetchRows(
        int pagingMode, int page, const QString &where, const std::optional<PageBound> &bound) override;
    void exportList() override;

private:
    // The period of a search or a node's click, from the date boxes; a refresh keeps the one in force.
    void readPeriod() const;

    mutable QDate m_from;
    mutable QDate m_to;
};
