#pragma once

#include "core/ColumnLayout.h"
#include "kit/PagedListForm.h"

class QToolButton;

// 积分明细: one customer's points entries page by page, newest first, entries below zero in green; 调整积分 adds or
// subtracts points by hand and shows the ledger again from its first page. The opener sets CustomerId and runs
// exec().
class TForm_AA_Integralnorm_Query1 : public PagedListForm
{
    Q_OBJECT

public:
    explicit TForm_AA_Integralnorm_Query1(QWidget *owner = nullptr);

    int CustomerId = 0;
    QToolButton *SpBtAdd; // 调整积分
    QAction *N2; // 表格列配置
    QString FieldList;
    ColumnLayout ColumnSlots;

    void exec() { execModal(); }
    void LoadColumns();
    void SpBtAddClick();
    void N2Click();
    void ListView1ColumnClick(int column) override;

protected:
    std::optional<DataSet> fetchRows(
        int pagingMode, int page, const QString &where, const std::optional<PageBound> &bound) override;
    std::optional<PageCounts> fetchCounts(int page, const QString &where) override;
    QString searchCondition(const QString &text) const override;
    QString shownCondition() const override;
    int pageSizeOfList() const override;
    void exportList() override;
};
