#include "staff/Aa_staff_select.h"

#include "FormParts.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/SharedFunctions.h"
#include "kit/ListView.h"
#include "kit/TreeView.h"
#include "templates/ListLook.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

StaffPickerForm::StaffPickerForm(QWidget *owner)
    : QDialog(owner),
      ToolButton1(toolButton(u"确定"_s, this, u"ToolButton1"_s)),
      ToolButton4(toolButton(u"    退出    "_s, this, u"ToolButton4"_s)),
      Label4(named(new QLabel(u"关键词："_s, this), u"Label4"_s)),
      Edit3(named(new QLineEdit(this), u"Edit3"_s)),
      SpeedButton3(toolButton(u"查询"_s, this, u"SpeedButton3"_s)),
      PageControl1(named(new QTabWidget(this), u"PageControl1"_s)),
      TreeView1(named(new TreeView(u"部门"_s, PageControl1), u"TreeView1"_s)),
      ListView1(named(new ListView(this), u"ListView1"_s))
{
    setMinimumSize(480, 500);
    resize(472, 466);
    Edit3->setAccessibleName(u"关键词"_s);
    Label4->setBuddy(Edit3);
    PageControl1->setAccessibleName(u"部门"_s);
    PageControl1->addTab(TreeView1, u"部门"_s);
    PageControl1->setMinimumWidth(145);
    TreeView1->setBackgroundRole(QPalette::ToolTipBase);
    TreeView1->setFields({ u"departmentid"_s, u"name"_s });
    TreeView1->setRootLabel(u"全部"_s);
    TreeView1->setOpenDepth(-1);
    TreeView1->setRows(QueryTable(0, u"aa_department"_s, u"*"_s, u"name asc"_s, 1, u"useflag=0"_s)
                           .value_or(DataSet({ { u"departmentid"_s, DataSet::FieldType::Int },
                               { u"name"_s, DataSet::FieldType::Text } })));
    ListView1->setAccessibleName(u"员工"_s);
    ListView1->setColumns({ ListColumn::sortedAsText(u"工号"_s, u"tablecode"_s, 80),
        ListColumn::sortedAsText(u"姓名"_s, u"name"_s, 80), ListColumn::sortedAsText(u"部门"_s, u"by_department"_s, 80),
        ListColumn::sortedAsText(u"助记码"_s, u"namecode"_s, 80) });
    paintTemplateRows(ListView1, true);
    auto *body = new QSplitter(this);
    body->addWidget(PageControl1);
    body->addWidget(ListView1);
    body->setStretchFactor(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(controlRow({ ToolButton1, ToolButton4, Label4, Edit3, SpeedButton3 }));
    layout->addWidget(body, 1);
    connect(ToolButton4, &QToolButton::clicked, this, &QDialog::reject);
    connect(SpeedButton3, &QToolButton::clicked, this, &StaffPickerForm::SpeedButton3Click);
    connect(Edit3, &QLineEdit::returnPressed, this, &StaffPickerForm::SpeedButton3Click);
    connect(TreeView1, &QAbstractItemView::clicked, this, &StaffPickerForm::TreeView1Click);
    connect(ListView1->horizontalHeader(), &QHeaderView::sectionClicked, this,
        [this](int column) { sortTemplateColumn(ListView1, column, SortDirection); });
}

void StaffPickerForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    SearchCondition = roleCondition();
    LoadList();
    Edit3->setFocus();
}

void StaffPickerForm::LoadList()
{
    const std::optional<DataSet> rows
        = QueryTable(0, u"v_aa_staff_select1"_s, u"*"_s, u"tablecode asc"_s, 1, SearchCondition);
    if (!rows)
        return;
    ListView1->setRows(*rows);
    ListView1->setCurrentRow(ListView1->count() > 0 ? 0 : -1);
}

// The part of a condition the chosen node gives: its department, or every member for the root or no node.
QString StaffPickerForm::departmentPart() const
{
    const int key = TreeView1->currentKey();
    return key == TreeModel::noKey || key == TreeModel::rootKey ? u"staffid>0"_s
                                                                : u"departmentid="_s + QString::number(key);
}

void StaffPickerForm::TreeView1Click()
{
    if (TreeView1->currentKey() == TreeModel::noKey)
        return;
    SearchCondition = departmentPart() + roleSuffix();
    LoadList();
}

void StaffPickerForm::SpeedButton3Click()
{
    const QString k = QuoteSql(Edit3->text());
    SearchCondition = departmentPart()
        + u" and (tablecode like '%%1%' or name like '%%1%' or namecode like '%%1%' or by_department like '%%1%' "
          "or by_departmentcode like '%%1%')"_s.arg(k)
        + roleSuffix();
    LoadList();
    Edit3->setFocus();
    Edit3->end(false);
}

PickedStaff StaffPickerForm::staffAt(int viewRow) const
{
    const int row = ListView1->sourceRow(viewRow);
    const DataSetModel *rows = ListView1->rows();
    return { rows->value(row, u"staffid"_s).toInt(), rows->value(row, u"tablecode"_s).toString(),
        rows->value(row, u"name"_s).toString() };
}

TForm_AA_Staff_Select1::TForm_AA_Staff_Select1(QWidget *owner) : StaffPickerForm(owner)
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

QString TForm_AA_Staff_Select1::roleSuffix() const
{
    return u" and salesman=1"_s;
}

void TForm_AA_Staff_Select1::ToolButton1Click()
{
    const int row = ListView1->currentIndex().isValid() ? ListView1->currentIndex().row() : -1;
    Chosen = row >= 0 ? 1 : 0;
    if (row >= 0) {
        const PickedStaff staff = staffAt(row);
        StaffId = staff.id;
        StaffName = staff.name;
    }
    accept();
}

TForm_AA_Staff_Select2::TForm_AA_Staff_Select2(QWidget *owner) : StaffPickerForm(owner)
{
    setObjectName(u"Form_AA_Staff_Select2"_s);
    setWindowTitle(u"选择员工"_s);
    ListView1->setToolTip(u"请勾选您要选择的员工"_s);
    ListView1->setTickable(true);
    connect(ToolButton1, &QToolButton::clicked, this, [this] {
        Chosen = ListView1->count() > 0 ? 1 : 0;
        accept();
    });
}

int TForm_AA_Staff_Select2::role() const
{
    return StaffRole >= 0 && StaffRole <= 3 ? StaffRole : 0;
}

QString TForm_AA_Staff_Select2::roleCondition() const
{
    const QStringList conditions { u"express=1"_s, u"technician=1"_s, QString(),
        u"loginflag=1 and staffid<>"_s + QString::number(Session().CurrentStaffId) };
    return conditions.at(role());
}

QString TForm_AA_Staff_Select2::roleSuffix() const
{
    const QString condition = roleCondition();
    return condition.isEmpty() ? QString() : u" and "_s + condition;
}

void TForm_AA_Staff_Select2::showEvent(QShowEvent *event)
{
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
    picker.StaffRole = role;
    picker.exec();
    return picker.Chosen == 1 ? std::optional(picker.ticked()) : std::nullopt;
}
