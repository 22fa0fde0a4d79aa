#pragma once

#include "core/StaffPicking.h"
#include "templates/PagedCategory.h"

#include <QDialog>

#include <functional>

class ListView;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;
class TreeView;

// The list of a staff picker, on the paged category template: the department tree, every member in service of
// view v_aa_staff_select1 that the role and the search allow, at once.
class StaffPickerList : public PagedCategoryForm
{
    Q_OBJECT

public:
    // `role`: the condition the list starts with (empty: every member); every further condition keeps to it. The
    // picker's buttons open the search line.
    StaffPickerList(std::function<QString()> role, bool ticks, const QList<QToolButton *> &buttons, QDialog *picker);

protected:
    QString shownCondition() const override;
    QString nodeCondition(const CategoryNode &node) const override;
    QString searchCategoryPart(const std::optional<CategoryNode> &node) const override;
    QString searchCondition(const QString &text) const override;
    // The list closes (退出, Esc) with its picker.
    void closeEvent(QCloseEvent *event) override;

private:
    QString roleSuffix() const;

    std::function<QString()> m_role;
};

// The staff pickers' shared form: the department tree at the left, the staff in service of view
// v_aa_staff_select1 (code, name, department, spell code; the staff id kept with each row), a keyword found in
// the code, name, spell code or department, and 确定/退出. Every list is narrowed to the picker's role.
class StaffPickerForm : public QDialog
{
    Q_OBJECT

public:
    StaffPickerForm(bool ticks, QWidget *owner);

    QToolButton *ToolButton1; // 确定
    QToolButton *ToolButton4; // 退出
    QLabel *Label4;
    QLineEdit *Edit3; // keyword
    QToolButton *SpeedButton3; // 查询
    QTabWidget *PageControl1;
    TreeView *TreeView1;
    ListView *ListView1;

    int Chosen = 0;

    void TreeView1Click();
    void SpeedButton3Click();
    // The staff member of a view row.
    PickedStaff staffAt(int viewRow) const;

protected:
    // The condition the list starts with and keeps to; empty for every member.
    virtual QString roleCondition() const = 0;

private:
    StaffPickerList *m_list;
};

// 选择业务员: one salesman; 确定 or a double click takes the selected row (StaffId, StaffName).
class TForm_AA_Staff_Select1 : public StaffPickerForm
{
    Q_OBJECT

public:
    explicit TForm_AA_Staff_Select1(QWidget *owner = nullptr);

    int StaffId = 0;
    QString StaffName;

    void ToolButton1Click();

protected:
    QString roleCondition() const override;
};

// Ticks any number of staff members of one role; the caption follows the role.
class TForm_AA_Staff_Select2 : public StaffPickerForm
{
    Q_OBJECT

public:
    explicit TForm_AA_Staff_Select2(QWidget *owner = nullptr);

    int StaffRole = 0; // 0 delivery staff, 1 technicians, 2 all staff, 3 operators other than the logged-in one

    // The ticked staff members, top to bottom (确定 with none ticked ticks the selected one).
    QList<PickedStaff> ticked() const;

protected:
    QString roleCondition() const override;
    void showEvent(QShowEvent *event) override;

private:
    int role() const;
};

// Shows the picker of a role and hands back its ticked staff (the staff forms' StaffPicker).
std::optional<QList<PickedStaff>> pickStaffOfRole(QWidget *owner, int role);
