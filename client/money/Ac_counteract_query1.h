#pragma once

#include "Money.h"
#include "core/ColumnLayout.h"

#include <QDialog>
#include <QWidget>

#include <functional>

class ListView;
class PanelStatusBar;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;
class TreeView;

// 未结应收应付查询: the partners that still have money open with the company (receivable ar, payable ap, balance),
// all of them at once, with the totals of the listed ones, narrowed by partner category (全部, 客户, 厂商, 商场, 物流)
// or a search field; under them the open receivable (应收明细) or payable (应付明细) items of the selected partner.
// An item opens its source bill read-only (业务明细) or has its reminder date and remark changed (修改明细).
class TForm_AC_Counteract_Query1 : public QWidget
{
    Q_OBJECT

public:
    explicit TForm_AC_Counteract_Query1(QWidget *owner = nullptr);

    QComboBox *ComboBox1; // the search fields
    QLineEdit *Edit1;
    QToolButton *SpeedButton3; // 查询
    QToolButton *SpeedButton1; // 打印
    QToolButton *SpBtClose; // 退出
    TreeView *TreeView1; // 全部 with 客户, 厂商, 商场, 物流
    ListView *ListView1; // the partners
    QTabWidget *PageControl1;
    ListView *ListView2; // 应收明细
    ListView *ListView3; // 应付明细
    PanelStatusBar *StatusBar1;
    QMenu *PopupMenu1;
    QMenu *PopupMenu2;
    QMenu *PopupMenu3;

    QString WhereText;
    int CurrentRow = 0;
    int CurrentCompanyId = 0;
    Money SumAr;
    Money SumAp;
    Money SumBalance;
    int SortDirection = 1;
    // Sends the list to the print library (a test replaces it).
    std::function<void(int designFlag, int billId, const QString &text, int printCode)> PrintList;

    void LoadColumns(int grid);
    void LoadList();
    void LoadDetails();
    void SpeedButton3Click();
    void TreeView1Click();
    void ComboBox1Change();
    void SpeedButton1Click();
    void exportList(ListView *list);
    // 修改明细 and 业务明细 of the selected item of an item list.
    void editItem(ListView *items);
    void showItemSource(ListView *items);
    void ListView1ColumnClick(int column);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildSearchBar();
    QWidget *buildTree();
    QMenu *itemMenu(ListView *items, const QString &name);
    void partnerSelected(int viewRow);
    void showStatus();
    QString categoryCondition(int column) const;

    QString m_fields[3];
    ColumnLayout m_layouts[3];
    bool m_started = false;
};

// 修改明细: the reminder date and the remark of one open item (CounteractId), each sent only when ticked and changed;
// after the save the item's row of the caller's list (DetailList, DetailRow, a source row) is read again in place.
class TForm_AC_Counteract_Edit1 : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_AC_Counteract_Edit1(QWidget *owner = nullptr);

    int CounteractId = 0;
    ListView *DetailList = nullptr;
    int DetailRow = -1;

    QCheckBox *CheckBox1; // 修改提醒日期
    QDateEdit *DateTimePicker1;
    QCheckBox *CheckBox2; // 修改备注
    QLineEdit *Edit1; // 备注
    QPushButton *BitBtn1; // 保存
    QPushButton *BitBtn2; // 取消

    QString OldWarnDate;
    QString OldRemark;

    // The set text of the ticked fields that changed; empty when nothing is to be sent.
    QString setText() const;
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rewriteRow();
    bool m_loaded = false;
};
