#pragma once

#include "core/ColumnLayout.h"

#include <QWidget>

class ListView;
class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QTabWidget;
class QToolButton;
class TreeView;

// 员工目录: every staff member of the account set under the department tree, searched by one of five fields, in the
// operator's columns; the entry to the staff editor, deletion, the login password reset, pictures, short messages
// and the export. The list is never paged: a search fetches every matching member.
class TForm_AA_Staff : public QWidget
{
    Q_OBJECT

public:
    explicit TForm_AA_Staff(QWidget *owner = nullptr);

    QComboBox *ComboBox1; // the search field
    QLineEdit *Edit1;
    QToolButton *SpeedButton3; // 查询
    QToolButton *SpBtAdd;
    QToolButton *SpBtEdit;
    QToolButton *SpBtDelete;
    QToolButton *SpBtClose;
    QTabWidget *PageControl1;
    TreeView *TreeView1;
    ListView *ListView1;
    QMenu *PopupMenu1;
    QAction *N6; // 刷新
    QAction *N13; // 发送短信
    QAction *N15; // 图片管理
    QAction *N11; // 重置登陆密码为空
    QAction *N8; // 导出Excel
    QAction *N1; // 表格列配置

    ColumnLayout ColumnFields;
    QString FieldList;
    QString SearchCondition;
    int SortDirection = 1;

    void LoadColumns();
    void LoadList();
    void TreeView1Click();
    void SpeedButton3Click();
    void ComboBox1Change();
    // 新增 (0) and 修改 (1) through the staff editor.
    void openEditor(int mode);
    void SpBtDeleteClick();
    void N11Click();
    void N13Click();
    void N15Click();
    void N8Click();
    void N1Click();
    // The staff id of the selected row, 0 when none is selected.
    int selectedStaffId() const;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildTree();
    void buildMenu();
    // The selected department; 0 for none or the root.
    int selectedDepartment() const;

    bool m_shown = false;
};
