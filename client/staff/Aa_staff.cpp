/*
 * Lists the staff under a department tree and starts the work on one selected member. The paged
 * base form gets its query, tree and search modes from the declaration, and the constructor adds
 * the buttons and menu actions. Actions on a member read the id of the selected row and stop at 0,
 * then check a right before they open a dialog or call the server. The caption also serves as the
 * key for the grid columns and the remembered search mode.
 */
#include "staff/Aa_staff.h"

#include "FormParts.h"
#include "MessageBoxes.h"
#include "WireAdminRequests.h"
#include "WireRowRequests.h"
#include "core/Aa_picconfig.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/ServerCall.h"
#include "core/ServerMethodsClient.h"
#include "core/SharedForms.h"
#include "core/SharedFunctions.h"
#include "kit/ListView.h"
#include "shell/FormRegistry.h"
#include "staff/Aa_staff_edit1.h"
#include "templates/ListLook.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// One text serves as window caption, grid name, column setup key and remembered query key, so a
// change here moves them all together.
const QString caption = u"员工目录"_s;

QString like(const QString &field)
{
    // %1 is the place of the typed text between two literal percent signs: for phone and 138 the
    // condition becomes a.phone like '%138%'.
    return u" a."_s + field + u" like '%%1%' "_s;
}

PagedDeclaration staffDirectory()
{
    // staffid is hidden but must stay in the rows, because selectedStaffId reads it from there.
    // The name search tests two columns, and its brackets keep the "or" together when other
    // conditions are joined to it.
    return { .objectName = u"Form_AA_Staff"_s,
        .caption = caption,
        .view = u"v_aa_stafflist a"_s,
        .table = u"aa_staff"_s,
        .keyField = u"staffid"_s,
        .hiddenFields = { u"useflag"_s, u"staffid"_s },
        .orderBy = u"tablecode asc"_s,
        .gridName = caption,
        .treeTable = u"aa_department"_s,
        .treeKey = u"departmentid"_s,
        .treeLabel = u"部门"_s,
        .flatTree = true,
        .allRows = true,
        .rightsRow = u"01004"_s,
        .searchModes = { { u"按工号查询"_s, like(u"tablecode"_s) },
            { u"按姓名查询"_s, u" (a.name like '%%1%' or a.namecode like '%%1%') "_s },
            { u"按联系电话查询"_s, like(u"phone"_s) }, { u"按住址查询"_s, like(u"adr"_s) },
            { u"按备注查询"_s, like(u"remark"_s) }, { u"显示全部"_s, QString() } },
        .ticks = false,
        .minimum = { 800, 500 } };
}
}

TForm_AA_Staff::TForm_AA_Staff(QWidget *owner)
    : PagedCategoryForm(staffDirectory(), owner),
      SpBtAdd(toolButton(u"新增"_s, this, u"SpBtAdd"_s)),
      SpBtEdit(toolButton(u"修改"_s, this, u"SpBtEdit"_s)),
      SpBtDelete(toolButton(u"删除"_s, this, u"SpBtDelete"_s))
{
    resize(792, 473);
    Label4->hide();
    Edit1->setAccessibleName(u"查询内容"_s);
    ListView1->setTickable(false);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Inserting at the index of SpBtClose puts the three buttons just before it.
    searchBar()->insertLayout(searchBar()->indexOf(SpBtClose), controlRow({ SpBtAdd, SpBtEdit, SpBtDelete }));
    buildMenu();
    connect(SpBtAdd, &QToolButton::clicked, this, [this] { openEditor(0); });
    connect(SpBtEdit, &QToolButton::clicked, this, [this] { openEditor(1); });
    connect(ListView1, &QAbstractItemView::doubleClicked, this, [this] { openEditor(1); });
    connect(SpBtDelete, &QToolButton::clicked, this, &TForm_AA_Staff::SpBtDeleteClick);
}

void TForm_AA_Staff::buildMenu()
{
    // The list is declared without ticks, so the inherited tick actions would have nothing to work
    // on.
    for (QAction *tick : { tickAllAction, clearTicksAction, invertTicksAction })
        tick->setVisible(false);
    // The slot type limits this helper to methods of this form that take no arguments.
    const auto add = [this](const char *name, const QString &text, void (TForm_AA_Staff::*slot)()) {
        QAction *action = addOwnAction(name, text);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    N13 = add("N13", u"发送短信"_s, &TForm_AA_Staff::N13Click);
    N15 = add("N15", u"图片管理"_s, &TForm_AA_Staff::N15Click);
    N11 = add("N11", u"重置登陆密码为空"_s, &TForm_AA_Staff::N11Click);
    AutoResfreshPop1->addSeparator();
    N1 = named(AutoResfreshPop1->addAction(u"表格列配置"_s, this, &TForm_AA_Staff::N1Click), u"N1"_s);
}

QString TForm_AA_Staff::nodeCondition(const CategoryNode &node) const
{
    // The node for all departments adds no condition; a node with id 7 gives departmentid=7.
    return node.all ? QString() : u"departmentid="_s + QString::number(node.id);
}

// Not asked: the search modes build the whole condition.
QString TForm_AA_Staff::searchCategoryPart(const std::optional<CategoryNode> &) const
{
    return {};
}

int TForm_AA_Staff::selectedStaffId() const
{
    // The index is the one rows() counts by. A negative row means no selection and gives 0, which
    // callers treat as "do nothing".
    const int row = ListView1->currentSourceRow();
    return row < 0 ? 0 : ListView1->rows()->value(row, u"staffid"_s).toInt();
}

QDialog *TForm_AA_Staff::makeEditor(int mode, const CategoryNode &category)
{
    auto *editor = new TForm_AA_Staff_Edit1(this);
    // A new member takes over the department chosen in the tree. The node for all departments
    // names none, so the editor's default stays 0, which it reads as no department.
    if (mode == 0 && !category.all)
        editor->DefaultDepartmentId = category.id;
    // The department goes through DefaultDepartmentId, which only the first new record starts with.
    return onThisList(editor, mode, CategoryNode {});
}

void TForm_AA_Staff::SpBtDeleteClick()
{
    const int staffId = selectedStaffId();
    if (staffId == 0 || !requireRight(this, declaration().rightsCode(u"05"_s)))
        return;
    // The first member and the operator himself are never deleted here.
    if (staffId == 1 || staffId == Session().CurrentStaffId || !MessageBoxes::question(this, u"是否确定删除数据？"_s))
        return;
    // The condition names the single staffid read before the question, so one record is addressed.
    const std::optional<Reply> reply
        = ServerCall::fetch<Reply>(this, u"删除失败！"_s, [&](TServerMethods1Client &proxy) {
              return proxy.AA_Delete1({ u"aa_staff"_s, u"staffid="_s + QString::number(staffId) });
          });
    if (!reply)
        return;
    // A reply that arrived can still be a refusal; its message is shown and the row stays in the
    // list.
    if (!reply->succeeded()) {
        InfoBox(reply->message);
        return;
    }
    // The row is taken out locally only after the server has agreed, which spares fetching the
    // whole list again.
    ListView1->rows()->removeDataRow(ListView1->currentSourceRow());
}

void TForm_AA_Staff::N11Click()
{
    const int staffId = selectedStaffId();
    if (staffId == 0)
        return;
    // This action is bound to the operator's rights group name, not to a rights code as the others
    // are.
    if (!Session().RightsGroupName.contains(u"系统管理员"_s)) {
        InfoBox(AdministratorOnlyText());
        return;
    }
    if (!MessageBoxes::question(this, u"是否确定重置登陆密码为空？"_s))
        return;
    // Two ids travel in the request: first the operator's, then that of the member whose password
    // is reset.
    const PasswordRequest request { 1, QString(), QString(), Session().CurrentStaffId, staffId,
        Session().OperatorName };
    const std::optional<Reply> reply = ServerCall::fetch<Reply>(
        this, u"重置密码失败！"_s, [&](TServerMethods1Client &proxy) { return proxy.XT_LoginPWD(request); });
    if (!reply)
        return;
    const QString message = reply->message;
    InfoBox(message.isEmpty() ? u"重置密码成功！"_s : message);
}

void TForm_AA_Staff::N13Click()
{
    if (selectedStaffId() == 0 || !requireRight(this, declaration().rightsCode(u"06"_s)))
        return;
    sendShortMessages(this, ListView1, 0, 1);
}

void TForm_AA_Staff::N15Click()
{
    const int staffId = selectedStaffId();
    if (staffId == 0 || !requireRight(this, declaration().rightsCode(u"03"_s)))
        return;
    TForm_AA_Picconfig pictures(this);
    // Kind and id together name the owner of the pictures and have to be set before exec starts
    // the dialog.
    pictures.OwnerKind = 3;
    pictures.OwnerId = staffId;
    pictures.exec();
}

void TForm_AA_Staff::exportList()
{
    if (requireRight(this, declaration().rightsCode(u"06"_s)))
        ExportListView(ListView1);
}

void TForm_AA_Staff::N1Click()
{
    // Nothing is reloaded unless the column dialog reports a change to apply. The columns are
    // loaded before the page, so that the rows arrive in the new layout.
    if (!ConfigGridColumns(caption))
        return;
    LoadColumns();
    LoadPage();
}

void TForm_AA_Staff::closeEvent(QCloseEvent *event)
{
    // The search mode is read from ComboBox1 before the base class handles the closing.
    RememberQuery(1, caption, ComboBox1->currentIndex());
    SyncMainTab(0, caption);
    PagedCategoryForm::closeEvent(event);
}
