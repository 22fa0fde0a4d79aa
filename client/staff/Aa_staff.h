#pragma once

#include "templates/PagedCategory.h"

class QAction;
class QToolButton;

// 员工目录: every staff member of the account set under the department tree, searched by one of five fields, in the
// operator's columns; the entry to the staff editor, deletion, the login password reset, pictures, short messages
// and the export. The list is never paged: a search fetches every matching member.
class TForm_AA_Staff : public PagedCategoryForm
{
    Q_OBJECT

public:
    explicit TForm_AA_Staff(QWidget *owner = nullptr);

    QToolButton *SpBtAdd;
    QToolButton *SpBtEdit;
    QToolButton *SpBtDelete;
    QAction *N13; // 发送短信
    QAction *N15; // 图片管理
    QAction *N11; // 重置登陆密码为空
    QAction *N1; // 表格列配置

    void SpBtDeleteClick();
    void N11Click();
    void N13Click();
    void N15Click();
    void N1Click();
    // The staff id of the selected row, 0 when none is selected.
    int selectedStaffId() const;

protected:
    QString nodeCondition(const CategoryNode &node) const override;
    QString searchCategoryPart(const std::optional<CategoryNode> &node) const override;
    QDialog *makeEditor(int mode, const CategoryNode &category) override;
    void exportList() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenu();
};
