#pragma once

#include "core/ColumnLayout.h"
#include "kit/PagedListForm.h"

class QComboBox;
class TreeView;

// 序列号状态: every serial number that came in, in stock (在库) or gone (离库), with its goods, where it came in
// (date, bill, manufacturer) and where it went out (date, bill, customer, contact, telephone, invoice). The paged
// list is narrowed by list kind (序列号1, 序列号2, 全部序列号), by state (the tree 全部, 在库, 离库) and by a search on
// one chosen field; it only reads. Gone numbers are red; the second column shows the list kind by colour.
class TForm_ST_SN_State1 : public PagedListForm
{
    Q_OBJECT

public:
    explicit TForm_ST_SN_State1(QWidget *owner = nullptr);

    QComboBox *ComboBox2; // list kind
    QComboBox *ComboBox1; // query field
    TreeView *TreeView1; // 全部 with 在库 and 离库
    QAction *gridConfigAction; // 表格列配置 (N3)
    QString FieldList;
    ColumnLayout ColumnSlots;

    void LoadGridColumns();
    void SpeedButton3Click() override;
    // A list kind or state chosen: the rows of that alone, from the first page.
    void ComboBox2Change();
    void ComboBox1Change();
    void TreeView1Click();

protected:
    std::optional<DataSet> fetchRows(
        int pagingMode, int page, const QString &where, const std::optional<PageBound> &bound) override;
    QString pageKeyField() const override;
    std::optional<PageCounts> fetchCounts(int page, const QString &where) override;
    QString searchCondition(const QString &text) const override;
    int pageSizeOfList() const override;
    void exportList() override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildSearchBar();
    void buildTree();
    void paintRows();
    QString listKindCondition() const;
    QString stateCondition() const;
    bool m_started = false;
};
