/*
 * Lets the user pick staff in a dialog that wraps a paged category list and narrows it to the
 * picker's role. The dialog hands the list a callback to its virtual roleCondition(), and the
 * start, tree and keyword conditions all go through that callback, so the role is read when a
 * condition is built. The derived dialogs supply the role and decide what accepting means. The
 * outcome stays in the dialog after it closes, and Chosen tells a choice from a cancel.
 */
#include "staff/Aa_staff_select.h"

#include "FormParts.h"
#include "core/ClientSession.h"
#include "core/SharedFunctions.h"
#include "kit/ListView.h"
#include "kit/TreeView.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
PagedDeclaration staffPickerList(bool ticks)
{
    // by_departmentcode is searched although it has no column, so a row can match a keyword by a
    // code the list does not show.
    return { .view = u"v_aa_staff_select1"_s,
        .keyField = u"staffid"_s,
        .orderBy = u"tablecode asc"_s,
        .columns
        = { ListColumn::sortedAsText(u"工号"_s, u"tablecode"_s, 80), ListColumn::sortedAsText(u"姓名"_s, u"name"_s, 80),
            ListColumn::sortedAsText(u"部门"_s, u"by_department"_s, 80),
            ListColumn::sortedAsText(u"助记码"_s, u"namecode"_s, 80) },
        .treeTable = u"aa_department"_s,
        .treeKey = u"departmentid"_s,
        .treeLabel = u"部门"_s,
        .flatTree = true,
        .allRows = true,
        .keywordFields = { u"tablecode"_s, u"name"_s, u"namecode"_s, u"by_department"_s, u"by_departmentcode"_s },
        .ticks = ticks,
        .minimum = { 0, 0 } };
}
}

StaffPickerList::StaffPickerList(
    std::function<QString()> role, bool ticks, const QList<QToolButton *> &buttons, QDialog *picker)
    : PagedCategoryForm(staffPickerList(ticks), picker), m_role(std::move(role))
{
    // Inserting at 0, 1 and so on puts the buttons ahead of what the search bar already holds, in
    // the order given.
    for (int place = 0; place < buttons.size(); ++place)
        searchBar()->insertWidget(place, buttons.at(place));
    Label4->setText(u"关键词："_s);
    Edit1->setObjectName(u"Edit3"_s);
    Edit1->setAccessibleName(u"关键词"_s);
    PageControl1->setMinimumWidth(145);
    ListView1->setAccessibleName(u"员工"_s);
    ListView1->setTickable(ticks);
    ListView1->setContextMenuPolicy(Qt::NoContextMenu);
    for (QAction *action : AutoResfreshPop1->actions())
        removeAction(action);
    paintRows(false);
    SpBtClose->hide();
}

QString StaffPickerList::shownCondition() const
{
    return m_role();
}

QString StaffPickerList::roleSuffix() const
{
    // With role "salesman=1" the result is " and salesman=1"; an empty role gives no text, so no
    // dangling "and" is left.
    const QString role = m_role();
    return role.isEmpty() ? QString() : u" and "_s + role;
}

// The part of a condition the chosen node gives: its department, or every member for the root or no node.
QString StaffPickerList::searchCategoryPart(const std::optional<CategoryNode> &node) const
{
    // The root yields a real term, not an empty text, because roleSuffix() begins with " and " and
    // needs something before it.
    return !node || node->all ? u"staffid>0"_s : u"departmentid="_s + QString::number(node->id);
}

QString StaffPickerList::nodeCondition(const CategoryNode &node) const
{
    return searchCategoryPart(node) + roleSuffix();
}

// "and" binds tighter than "or", so alternatives in the template's condition must be bracketed for
// the role to cover them all.
QString StaffPickerList::searchCondition(const QString &text) const
{
    return PagedCategoryForm::searchCondition(text) + roleSuffix();
}

void StaffPickerList::closeEvent(QCloseEvent *event)
{
    // The list itself stays open inside the dialog and the dialog is rejected in its place. The
    // cast relies on the list being a direct child of its picker.
    event->ignore();
    static_cast<QDialog *>(parentWidget())->reject();
}

// The buttons are declared before m_list and so exist when the list takes them. The callback must
// not run during this constructor, because roleCondition() is still pure virtual here.
StaffPickerForm::StaffPickerForm(bool ticks, QWidget *owner)
    : QDialog(owner),
      ToolButton1(toolButton(u"确定"_s, this, u"ToolButton1"_s)),
      ToolButton4(toolButton(u"    退出    "_s, this, u"ToolButton4"_s)),
      m_list(new StaffPickerList([this] { return roleCondition(); }, ticks, { ToolButton1, ToolButton4 }, this))
{
    Label4 = m_list->Label4;
    Edit3 = m_list->Edit1;
    SpeedButton3 = m_list->SpeedButton3;
    PageControl1 = m_list->PageControl1;
    TreeView1 = m_list->TreeView1;
    ListView1 = m_list->ListView1;
    setMinimumSize(480, 500);
    // The minimum size bounds this, so the dialog opens at 480 by 500.
    resize(472, 466);
    for (QToolButton *button : { ToolButton1, ToolButton4 })
        button->setAccessibleName(button->text().trimmed());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    connect(ToolButton4, &QToolButton::clicked, this, &QDialog::reject);
}

void StaffPickerForm::TreeView1Click()
{
    m_list->TreeView1Click();
}

void StaffPickerForm::SpeedButton3Click()
{
    m_list->SpeedButton3Click();
}

PickedStaff StaffPickerForm::staffAt(int viewRow) const
{
    // View rows follow the current sorting while the model keeps its own order, so the row is
    // mapped before any field is read.
    const int row = ListView1->sourceRow(viewRow);
    const DataSetModel *rows = ListView1->rows();
    return { rows->value(row, u"staffid"_s).toInt(), rows->value(row, u"tablecode"_s).toString(),
        rows->value(row, u"name"_s).toString() };
}

TForm_AA_Staff_Select1::TForm_AA_Staff_Select1(QWidget *owner) : StaffPickerForm(false, owner)
{
    setObjectName(u"Form_AA_Staff_Select1"_s);
    setWindowTitle(u"选择业务员"_s);
    ListView1->setToolTip(u"双击选择业务员"_s);
    connect(ToolButton1, &QToolButton::clicked, this, &TForm_AA_Staff_Select1::ToolButton1Click);
    connect(ListView1, &QAbstractItemView::doubleClicked, this, &TForm_AA_Staff_Select1::ToolButton1Click);
}

QString TForm_AA_Staff_Select1::roleCondition() const
{
    return u"salesman=1"_s;
}

void TForm_AA_Staff_Select1::ToolButton1Click()
{
    // Without a current row the dialog is still accepted, with Chosen 0 and StaffId and StaffName
    // untouched; callers must test Chosen, not the result of exec().
    const int row = ListView1->currentIndex().isValid() ? ListView1->currentIndex().row() : -1;
    Chosen = row >= 0 ? 1 : 0;
    if (row >= 0) {
        const PickedStaff staff = staffAt(row);
        StaffId = staff.id;
        StaffName = staff.name;
    }
    accept();
}

TForm_AA_Staff_Select2::TForm_AA_Staff_Select2(QWidget *owner) : StaffPickerForm(true, owner)
{
    setObjectName(u"Form_AA_Staff_Select2"_s);
    setWindowTitle(u"选择员工"_s);
    ListView1->setToolTip(u"请勾选您要选择的员工"_s);
    const auto take = [this] {
        ListView1->tickCurrentWhenNoneTicked();
        // Chosen is 1 as soon as the list has rows, so a caller must still expect ticked() to be
        // empty.
        Chosen = ListView1->count() > 0 ? 1 : 0;
        accept();
    };
    connect(ToolButton1, &QToolButton::clicked, this, take);
    connect(ListView1, &ListView::cellDoubleClicked, this, [this, take](int sourceRow) {
        ListView1->tickSourceRow(sourceRow);
        take();
    });
}

int TForm_AA_Staff_Select2::role() const
{
    // Values outside 0 to 3 count as 0, which keeps the lookups by role() in range: -1 or 4 lists
    // delivery staff.
    return StaffRole >= 0 && StaffRole <= 3 ? StaffRole : 0;
}

QString TForm_AA_Staff_Select2::roleCondition() const
{
    // The position in the list is the role. For role 3 and logged-in staff id 12 the text is
    // "loginflag=1 and staffid<>12".
    const QStringList conditions { u"express=1"_s, u"technician=1"_s, QString(),
        u"loginflag=1 and staffid<>"_s + QString::number(Session().CurrentStaffId) };
    return conditions.at(role());
}

void TForm_AA_Staff_Select2::showEvent(QShowEvent *event)
{
    // StaffRole is set after construction, so the caption waits for the first show; shows caused
    // by the window system, such as a restore, leave it alone.
    if (!event->spontaneous()) {
        const QStringList captions { u"选择配送员"_s, u"选择技术员"_s, u"选择员工"_s, u"选择操作员"_s };
        setWindowTitle(captions.at(role()));
    }
    StaffPickerForm::showEvent(event);
}

QList<PickedStaff> TForm_AA_Staff_Select2::ticked() const
{
    QList<PickedStaff> staff;
    for (int row = 0; row < ListView1->count(); ++row) {
        if (ListView1->ticked(row))
            staff.append(staffAt(row));
    }
    return staff;
}

std::optional<QList<PickedStaff>> pickStaffOfRole(QWidget *owner, int role)
{
    TForm_AA_Staff_Select2 picker(owner);
    // The role must be set before exec(), since the caption and the list conditions read it. A
    // cancel gives nullopt, which differs from an accepted empty list.
    picker.StaffRole = role;
    picker.exec();
    return picker.Chosen == 1 ? std::optional(picker.ticked()) : std::nullopt;
}
