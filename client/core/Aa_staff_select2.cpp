#include "Aa_staff_select2.h"

#include "ClientRequests.h"
#include "ClientSession.h"
#include "DataSet.h"
#include "FormParts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

TForm_AA_Staff_Select2::TForm_AA_Staff_Select2(QWidget *owner) : QDialog(owner)
{
    setObjectName(u"Form_AA_Staff_Select2"_s);
    setWindowTitle(u"选择员工"_s);
    resize(472, 466);
    ToolButton1 = toolButton(u"确定"_s, this, u"ToolButton1"_s);
    ToolButton4 = toolButton(u"    退出    "_s, this, u"ToolButton4"_s);
    ListView1 = flatList(this, u"ListView1"_s);
    ListView1->setToolTip(u"请勾选您要选择的员工"_s);
    ListView1->setHeaderLabels({ u"工号"_s, u"姓名"_s, u"部门"_s, u"助记码"_s, QString() });
    for (int i = 0; i < StaffIdColumn; ++i)
        ListView1->header()->resizeSection(i, 80);
    ListView1->setColumnHidden(StaffIdColumn, true);

    auto *tools = new QHBoxLayout;
    tools->addWidget(ToolButton1);
    tools->addWidget(ToolButton4);
    tools->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(ListView1);
    connect(ToolButton1, &QToolButton::clicked, this, [this] {
        Chosen = ListView1->topLevelItemCount() > 0 ? 1 : 0;
        accept();
    });
    connect(ToolButton4, &QToolButton::clicked, this, &QDialog::reject);
}

void TForm_AA_Staff_Select2::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    static const QString captions[] = { u"选择配送员"_s, u"选择技术员"_s, u"选择员工"_s, u"选择操作员"_s };
    const QString conditions[] = { u"express=1"_s, u"technician=1"_s, QString(),
        u"loginflag=1 and staffid<>"_s + QString::number(Session().CurrentStaffId) };
    const int role = StaffRole >= 0 && StaffRole <= 3 ? StaffRole : 0;
    setWindowTitle(captions[role]);
    LoadList(conditions[role]);
}

void TForm_AA_Staff_Select2::LoadList(const QString &condition)
{
    if (!QueryTable(0, u"v_aa_staff_select1"_s, u"*"_s, u"tablecode asc"_s, 1, condition))
        return;
    const DataSet rows = Session().LastDataSet;
    ListView1->clear();
    for (int r = 0; r < rows.rowCount(); ++r) {
        auto *item = new QTreeWidgetItem(ListView1);
        item->setText(0, rows.value(r, u"tablecode"_s).toString());
        item->setText(1, rows.value(r, u"name"_s).toString());
        item->setText(2, rows.value(r, u"by_department"_s).toString());
        item->setText(3, rows.value(r, u"namecode"_s).toString());
        item->setText(StaffIdColumn, QString::number(rows.value(r, u"staffid"_s).toInt()));
        item->setCheckState(0, Qt::Unchecked);
    }
    if (ListView1->topLevelItemCount() > 0)
        ListView1->setCurrentItem(ListView1->topLevelItem(0));
}
