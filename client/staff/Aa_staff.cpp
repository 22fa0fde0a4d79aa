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
#include "kit/TreeView.h"
#include "shell/FormRegistry.h"
#include "staff/Aa_staff_edit1.h"
#include "templates/ListLook.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
const QString caption = u"员工目录"_s;
constexpr int layoutSlots = 150;
constexpr int showAll = 5; // 显示全部

// The where text of a search field for a quoted text.
QString fieldCondition(int field, const QString &quoted)
{
    static const QStringList conditions { u" a.tablecode like '%%1%' "_s,
        u" (a.name like '%%1%' or a.namecode like '%%1%') "_s, u" a.phone like '%%1%' "_s, u" a.adr like '%%1%' "_s,
        u" a.remark like '%%1%' "_s };
    return conditions.value(field).arg(quoted);
}
}

TForm_AA_Staff::TForm_AA_Staff(QWidget *owner)
    : QWidget(owner),
      ComboBox1(named(new QComboBox(this), u"ComboBox1"_s)),
      Edit1(named(new QLineEdit(this), u"Edit1"_s)),
      SpeedButton3(toolButton(u"查询"_s, this, u"SpeedButton3"_s)),
      SpBtAdd(toolButton(u"新增"_s, this, u"SpBtAdd"_s)),
      SpBtEdit(toolButton(u"修改"_s, this, u"SpBtEdit"_s)),
      SpBtDelete(toolButton(u"删除"_s, this, u"SpBtDelete"_s)),
      SpBtClose(toolButton(u"退出"_s, this, u"SpBtClose"_s)),
      PageControl1(named(new QTabWidget(this), u"PageControl1"_s)),
      TreeView1(named(new TreeView(u"部门"_s, PageControl1), u"TreeView1"_s)),
      ListView1(named(new ListView(this), u"ListView1"_s))
{
    setObjectName(u"Form_AA_Staff"_s);
    setWindowTitle(caption);
    setMinimumSize(800, 500);
    resize(792, 473);
    ComboBox1->addItems(
        { u"按工号查询"_s, u"按姓名查询"_s, u"按联系电话查询"_s, u"按住址查询"_s, u"按备注查询"_s, u"显示全部"_s });
    ComboBox1->setMaxVisibleItems(ComboBox1->count());
    ComboBox1->setAccessibleName(u"查询方式"_s);
    Edit1->setAccessibleName(u"查询内容"_s);
    ListView1->setAccessibleName(caption);
    ListView1->setToolTip(u"单击右键操作"_s);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    auto *top = controlRow({ ComboBox1, Edit1, SpeedButton3, SpBtAdd, SpBtEdit, SpBtDelete, SpBtClose }, SpBtAdd);
    auto *body = new QSplitter(this);
    body->addWidget(PageControl1);
    body->addWidget(ListView1);
    body->setStretchFactor(1, 1);
    PageControl1->setMinimumWidth(160);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(body, 1);
    buildTree();
    buildMenu();
    paintTemplateRows(ListView1);
    ListView1->sorter()->setRowTextColour([this](int, int sourceRow) -> QVariant {
        return ListView1->rows()->value(sourceRow, u"useflag"_s).toInt() != 0 ? QVariant(QColor(255, 0, 255))
                                                                              : QVariant();
    });
    LoadColumns();
    connect(ListView1->horizontalHeader(), &QHeaderView::sectionClicked, this,
        [this](int column) { sortTemplateColumn(ListView1, column, SortDirection); });
    connect(TreeView1, &QAbstractItemView::clicked, this, &TForm_AA_Staff::TreeView1Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TForm_AA_Staff::SpeedButton3Click);
    connect(Edit1, &QLineEdit::returnPressed, this, &TForm_AA_Staff::SpeedButton3Click);
    connect(ComboBox1, &QComboBox::activated, this, &TForm_AA_Staff::ComboBox1Change);
    connect(SpBtAdd, &QToolButton::clicked, this, [this] { openEditor(0); });
    connect(SpBtEdit, &QToolButton::clicked, this, [this] { openEditor(1); });
    connect(ListView1, &QAbstractItemView::doubleClicked, this, [this] { openEditor(1); });
    connect(SpBtDelete, &QToolButton::clicked, this, &TForm_AA_Staff::SpBtDeleteClick);
    connect(SpBtClose, &QToolButton::clicked, this, &QWidget::close);
}

void TForm_AA_Staff::buildTree()
{
    PageControl1->setAccessibleName(u"部门"_s);
    PageControl1->addTab(TreeView1, u"部门"_s);
    TreeView1->setBackgroundRole(QPalette::ToolTipBase);
    TreeView1->setFields({ u"departmentid"_s, u"name"_s });
    TreeView1->setRootLabel(u"全部"_s);
    TreeView1->setOpenDepth(-1);
    const std::optional<DataSet> departments
        = QueryTable(0, u"aa_department"_s, u"*"_s, u"name asc"_s, 1, u"useflag=0"_s);
    TreeView1->setRows(departments.value_or(
        DataSet({ { u"departmentid"_s, DataSet::FieldType::Int }, { u"name"_s, DataSet::FieldType::Text } })));
}

void TForm_AA_Staff::buildMenu()
{
    PopupMenu1 = new QMenu(this);
    const auto add = [this](const char *name, const QString &text, void (TForm_AA_Staff::*slot)()) {
        QAction *action = named(PopupMenu1->addAction(text, this, slot), QString::fromLatin1(name));
        addAction(action);
        return action;
    };
    N6 = add("N6", u"刷新"_s, &TForm_AA_Staff::LoadList);
    N6->setShortcut(Qt::Key_F5);
    N13 = add("N13", u"发送短信"_s, &TForm_AA_Staff::N13Click);
    N15 = add("N15", u"图片管理"_s, &TForm_AA_Staff::N15Click);
    N11 = add("N11", u"重置登陆密码为空"_s, &TForm_AA_Staff::N11Click);
    PopupMenu1->addSeparator();
    N8 = add("N8", u"导出Excel"_s, &TForm_AA_Staff::N8Click);
    PopupMenu1->addSeparator();
    N1 = add("N1", u"表格列配置"_s, &TForm_AA_Staff::N1Click);
    auto *escape = new QAction(this);
    escape->setShortcut(Qt::Key_Escape);
    addAction(escape);
    connect(escape, &QAction::triggered, this, &QWidget::close);
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListView1, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &at) { PopupMenu1->popup(ListView1->viewport()->mapToGlobal(at)); });
}

void TForm_AA_Staff::LoadColumns()
{
    ColumnFields = ColumnLayouts::load(caption).mid(0, layoutSlots);
    QStringList fields { u"useflag"_s, u"staffid"_s };
    for (const ColumnLayoutRow &column : std::as_const(ColumnFields)) {
        if (!fields.contains(column.colname))
            fields.append(column.colname);
    }
    FieldList = fields.join(u',');
    ListView1->setRows({});
    ListView1->setColumns(ColumnLayouts::listColumns(ColumnFields));
    ListView1->setGridName(caption);
}

void TForm_AA_Staff::LoadList()
{
    const std::optional<DataSet> rows
        = QueryTable(0, u"v_aa_stafflist a"_s, FieldList, u"tablecode asc"_s, 1, SearchCondition);
    if (!rows)
        return;
    ListView1->setRows(*rows);
    ListView1->setCurrentRow(ListView1->count() > 0 ? 0 : -1);
}

int TForm_AA_Staff::selectedDepartment() const
{
    const int key = TreeView1->currentKey();
    return key == TreeModel::noKey || key == TreeModel::rootKey ? 0 : key;
}

void TForm_AA_Staff::TreeView1Click()
{
    if (TreeView1->currentKey() == TreeModel::noKey)
        return;
    const int department = selectedDepartment();
    SearchCondition = department == 0 ? QString() : u"departmentid="_s + QString::number(department);
    LoadList();
}

void TForm_AA_Staff::SpeedButton3Click()
{
    const QString quoted = QuoteSql(Edit1->text());
    if (quoted.isEmpty())
        SearchCondition = u"1=1"_s;
    else if (ComboBox1->currentIndex() == showAll)
        return;
    else
        SearchCondition = fieldCondition(ComboBox1->currentIndex(), quoted);
    if (const int department = selectedDepartment(); department != 0)
        SearchCondition += u" and a.departmentid="_s + QString::number(department);
    LoadList();
    Edit1->setFocus();
    Edit1->end(false);
}

void TForm_AA_Staff::ComboBox1Change()
{
    if (ComboBox1->currentIndex() == showAll) {
        const int department = selectedDepartment();
        SearchCondition = department == 0 ? QString() : u"a.departmentid="_s + QString::number(department);
        LoadList();
    }
    Edit1->setFocus();
}

bool TForm_AA_Staff::allowed(const QString &code, const QString &word) const
{
    if (HasRight(code))
        return true;
    InfoBox(MissingRightText(u"基础数据->"_s + caption, word));
    return false;
}

int TForm_AA_Staff::selectedStaffId() const
{
    const int row = ListView1->currentSourceRow();
    return row < 0 ? 0 : ListView1->rows()->value(row, u"staffid"_s).toInt();
}

void TForm_AA_Staff::openEditor(int mode)
{
    if (mode == 1 && selectedStaffId() == 0)
        return;
    if (!(mode == 0 ? allowed(u"0100403"_s, u"新增"_s) : allowed(u"0100404"_s, u"修改"_s)))
        return;
    TForm_AA_Staff_Edit1 editor(this);
    editor.EditMode = mode;
    editor.OwnerList = ListView1;
    if (mode == 0)
        editor.DefaultDepartmentId = selectedDepartment();
    editor.writeRow = [this](int key, int sourceRow) {
        const std::optional<DataSet> found = QueryTable(
            0, u"v_aa_stafflist a"_s, FieldList, u"tablecode asc"_s, 1, u"staffid="_s + QString::number(key));
        return found && found->rowCount() > 0 ? ListView1->putRow(*found, sourceRow) : -1;
    };
    editor.exec();
}

void TForm_AA_Staff::SpBtDeleteClick()
{
    const int staffId = selectedStaffId();
    if (staffId == 0 || !allowed(u"0100405"_s, u"删除"_s))
        return;
    // The first member and the operator himself are never deleted here.
    if (staffId == 1 || staffId == Session().CurrentStaffId || !MessageBoxes::question(this, u"是否确定删除数据？"_s))
        return;
    const std::optional<Reply> reply
        = ServerCall::fetch<Reply>(this, u"删除失败！"_s, [&](TServerMethods1Client &proxy) {
              return proxy.AA_Delete1({ u"aa_staff"_s, u"staffid="_s + QString::number(staffId) });
          });
    if (!reply)
        return;
    if (!reply->succeeded()) {
        InfoBox(reply->message);
        return;
    }
    ListView1->rows()->removeDataRow(ListView1->currentSourceRow());
}

void TForm_AA_Staff::N11Click()
{
    const int staffId = selectedStaffId();
    if (staffId == 0)
        return;
    if (!Session().RightsGroupName.contains(u"系统管理员"_s)) {
        InfoBox(AdministratorOnlyText());
        return;
    }
    if (!MessageBoxes::question(this, u"是否确定重置登陆密码为空？"_s))
        return;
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
    if (selectedStaffId() == 0 || !allowed(u"0100406"_s, u"导出"_s))
        return;
    sendShortMessages(this, ListView1, 0, 1);
}

void TForm_AA_Staff::N15Click()
{
    const int staffId = selectedStaffId();
    if (staffId == 0 || !allowed(u"0100403"_s, u"新增"_s))
        return;
    TForm_AA_Picconfig pictures(this);
    pictures.OwnerKind = 3;
    pictures.OwnerId = staffId;
    pictures.exec();
}

void TForm_AA_Staff::N8Click()
{
    if (allowed(u"0100406"_s, u"导出"_s))
        ExportListView(ListView1);
}

void TForm_AA_Staff::N1Click()
{
    if (!ConfigGridColumns(caption))
        return;
    LoadColumns();
    LoadList();
}

void TForm_AA_Staff::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    LoadList();
    ComboBox1->setCurrentIndex(RememberQuery(0, caption, 0));
    Edit1->setFocus();
}

void TForm_AA_Staff::closeEvent(QCloseEvent *event)
{
    RememberQuery(1, caption, ComboBox1->currentIndex());
    SyncMainTab(0, caption);
    QWidget::closeEvent(event);
}
