/*
 * Lists the staff of one role and hands the ticked ones to the caller. StaffRole must be set
 * before the dialog is shown, because the show event picks the title and condition from it; each
 * further show queries again, so the role may change in between. After the dialog closes the
 * caller looks at Chosen and then calls ticked.
 */
#include "core/Aa_staff_select2.h"

#include "DataSet.h"
#include "FormParts.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "kit/ListView.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

TForm_AA_Staff_Select2::TForm_AA_Staff_Select2(QWidget *owner) : QDialog(owner)
{
    setObjectName(u"Form_AA_Staff_Select2"_s);
    setWindowTitle(u"选择员工"_s);
    resize(472, 466);
    ToolButton1 = toolButton(u"确定"_s, this, u"ToolButton1"_s);
    ToolButton4 = toolButton(u"    退出    "_s, this, u"ToolButton4"_s);
    ListView1 = new ListView(this);
    ListView1->setObjectName(u"ListView1"_s);
    ListView1->setAccessibleName(u"员工"_s);
    ListView1->setToolTip(u"请勾选您要选择的员工"_s);
    ListView1->setTickable(true);
    // The order matters: ticked reads the name from column 1 and the id from StaffIdColumn, 4, so
    // a column inserted before them would shift both.
    ListView1->setColumns({ { u"工号"_s, u"tablecode"_s, 80 }, { u"姓名"_s, u"name"_s, 80 },
        { u"部门"_s, u"by_department"_s, 80 }, { u"助记码"_s, u"namecode"_s, 80 }, { QString(), u"staffid"_s, 0 } });
    ListView1->setColumnHidden(StaffIdColumn, true);

    auto *tools = new QHBoxLayout;
    tools->addWidget(ToolButton1);
    tools->addWidget(ToolButton4);
    tools->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(ListView1);
    connect(ToolButton1, &QToolButton::clicked, this, [this] {
        // Chosen tells that the list had lines, not that one was ticked, so ticked can still be
        // empty when it is 1.
        Chosen = ListView1->count() > 0 ? 1 : 0;
        accept();
    });
    connect(ToolButton4, &QToolButton::clicked, this, &QDialog::reject);
}

void TForm_AA_Staff_Select2::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    static const QString captions[] = { u"选择配送员"_s, u"选择技术员"_s, u"选择员工"_s, u"选择操作员"_s };
    // Shares its index with the captions. It is rebuilt on each show because the last entry
    // depends on the logged-in user: staff id 8 gives "loginflag=1 and staffid<>8".
    const QString conditions[] = { u"express=1"_s, u"technician=1"_s, QString(),
        u"loginflag=1 and staffid<>"_s + QString::number(Session().CurrentStaffId) };
    // A role outside 0 to 3 is treated as 0, which keeps both array lookups in range.
    const int role = StaffRole >= 0 && StaffRole <= 3 ? StaffRole : 0;
    setWindowTitle(captions[role]);
    LoadList(conditions[role]);
}

void TForm_AA_Staff_Select2::LoadList(const QString &condition)
{
    std::optional<DataSet> rows = queryRows({ 0, u"v_aa_staff_select1"_s, u"*"_s, u"tablecode asc"_s, 1, condition });
    // Without a result the rows already in the list stay.
    if (!rows)
        return;
    ListView1->setRows(std::move(*rows));
    if (ListView1->count() > 0)
        ListView1->setCurrentRow(0);
}

QList<TForm_AA_Staff_Select2::Staff> TForm_AA_Staff_Select2::ticked() const
{
    QList<Staff> staff;
    for (int i = 0; i < ListView1->count(); ++i) {
        if (ListView1->ticked(i))
            staff.append({ ListView1->text(i, StaffIdColumn), ListView1->text(i, 1) });
    }
    return staff;
}
