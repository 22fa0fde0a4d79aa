#pragma once

#include "core/ColumnLayout.h"
#include "kit/PagedListForm.h"

class ConditionDialog;
class QLabel;

// What a history picker lists: the work orders of one view, in the operator's layout of one grid.
struct BillHistoryDeclaration
{
    QString objectName; // e.g. "Form_RP_Select1"
    QString caption; // 引用历史维修
    QString view; // with alias a: "v_rp_repair a"
    QString keyField; // the bill's key, which every row carries
    QString gridName; // of the operator's column layout
    QString keywordHint;
};

// The modal picker of earlier work orders whose customer and appliance a registration copies: it opens empty, finds
// bills of every state by a keyword (code, customer, contact, phone, address, brand, category, model, serial
// numbers, remark) or by the advanced query, within the operator's data scope (the server keeps every list to it),
// pages, ticks and sorts them; a double click shows a bill. 确定 on a list with rows sets Confirmed; the opener then
// reads chosenBillIds(). An instance gives a BillHistoryDeclaration, its advanced query and its bill viewer.
class BillHistoryPicker : public PagedListForm
{
    Q_OBJECT

public:
    BillHistoryPicker(BillHistoryDeclaration declaration, QWidget *owner);

    const BillHistoryDeclaration &declaration() const { return m_declaration; }

    QToolButton *ToolButton1; // 确定
    QToolButton *ToolButton3; // 高级查询
    QToolButton *ToolButton4; // 退出
    QLabel *Label4; // "请输入查询关键词："
    QAction *gridConfigAction; // 表格列配置

    bool Confirmed = false; // 确定 on a list with rows
    QString FieldList;
    ColumnLayout ColumnSlots; // the operator's layout, at most 150 columns

    // The ticked rows of the page shown.
    int CheckedCount() const { return TickedCount; }
    // Shows the picker modally until it closes.
    void exec();
    void ToolButton1Click();
    void ToolButton3Click();
    void LoadGridColumns();
    // The bills taken: none unless confirmed; the ticked rows in list order, or the selected row when none is
    // ticked.
    QList<int> chosenBillIds() const;
    int billId(int viewRow) const;

protected:
    // The advanced-query dialog over the picker's view, made but not shown; nothing when there is none.
    virtual ConditionDialog *makeConditionDialog() = 0;
    // Shows one bill read-only.
    virtual void showBill(int billId) = 0;

    std::optional<DataSet> fetchRows(
        int pagingMode, int page, const QString &where, const std::optional<PageBound> &bound) override;
    QString pageKeyField() const override { return m_declaration.keyField; }
    std::optional<PageCounts> fetchCounts(int page, const QString &where) override;
    QString searchCondition(const QString &text) const override;
    QString shownCondition() const override { return m_declaration.keyField + QStringLiteral("<0"); }
    int pageSizeOfList() const override;
    void ListView1ColumnClick(int column) override;

private:
    void buildToolBar();
    void reshapeMenu();

    BillHistoryDeclaration m_declaration;
};
