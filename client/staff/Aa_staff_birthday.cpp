#include "staff/Aa_staff_birthday.h"

#include "FormParts.h"
#include "core/ClientRequests.h"
#include "core/SharedFunctions.h"
#include "customers/LaterForms.h"
#include "kit/ListView.h"
#include "kit/PanelStatusBar.h"
#include "templates/ListLook.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
const QString gridName = u"系统提醒-员工生日提醒"_s;
}

TForm_AA_Staff_Birthday::TForm_AA_Staff_Birthday(QWidget *owner)
    : QDialog(owner),
      SpeedButton3(toolButton(u"发送短信"_s, this, u"SpeedButton3"_s)),
      SpeedButton2(toolButton(u"导出"_s, this, u"SpeedButton2"_s)),
      SpBtClose(toolButton(u"退出"_s, this, u"SpBtClose"_s)),
      ListView1(named(new ListView(this), u"ListView1"_s)),
      StatusBar1(named(new PanelStatusBar(this, 3), u"StatusBar1"_s)),
      PopupMenu1(new QMenu(this))
{
    setObjectName(u"Form_AA_Staff_Birthday"_s);
    setWindowTitle(u"员工生日提醒"_s);
    setMinimumSize(835, 500);
    resize(827, 466);
    ListView1->setAccessibleName(u"员工生日"_s);
    ListView1->setToolTip(u"单击右键操作"_s);
    ListView1->setTickable(true);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    paintTemplateRows(ListView1, true);
    StatusBar1->setAccessibleName(u"状态栏"_s);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(controlRow({ SpeedButton3, SpeedButton2, SpBtClose }, SpeedButton2));
    layout->addWidget(ListView1, 1);
    layout->addWidget(StatusBar1);
    N6 = named(PopupMenu1->addAction(u"刷新"_s, this, &TForm_AA_Staff_Birthday::LoadList), u"N6"_s);
    N6->setShortcut(Qt::Key_F5);
    addAction(N6);
    N16 = named(PopupMenu1->addAction(u"全选"_s, this, [this] { tickAll(1); }), u"N16"_s);
    N18 = named(PopupMenu1->addAction(u"全清"_s, this, [this] { tickAll(0); }), u"N18"_s);
    N4 = named(PopupMenu1->addAction(u"反选"_s, this, [this] { tickAll(-1); }), u"N4"_s);
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListView1, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &at) { PopupMenu1->popup(ListView1->viewport()->mapToGlobal(at)); });
    connect(ListView1, &ListView::currentRowChanged, this, &TForm_AA_Staff_Birthday::writePanels);
    connect(ListView1->rows(), &QAbstractItemModel::dataChanged, this, &TForm_AA_Staff_Birthday::writePanels);
    connect(ListView1->horizontalHeader(), &QHeaderView::sectionClicked, this,
        [this](int column) { sortTemplateColumn(ListView1, column, SortDirection); });
    connect(SpeedButton3, &QToolButton::clicked, this, &TForm_AA_Staff_Birthday::SpeedButton3Click);
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { ExportListView(ListView1); });
    connect(SpBtClose, &QToolButton::clicked, this, &QDialog::reject);
    ColumnFields = ColumnLayouts::load(gridName).mid(0, 150);
    FieldList = ColumnLayouts::fieldList(u"staffid"_s, ColumnFields);
    ListView1->setColumns(ColumnLayouts::listColumns(ColumnFields));
    ListView1->setGridName(gridName);
}

QString TForm_AA_Staff_Birthday::birthdayCondition(int days)
{
    const QString n = QString::number(days);
    return u"a.birthday is not null and a.useflag=0 and (dateadd(year,datediff(year,a.birthday,"
           "convert(nvarchar,getdate(),23)),a.birthday) between convert(nvarchar,getdate(),23) and "
           "convert(nvarchar,getdate()+%1,23) or dateadd(year,datediff(year,a.birthday,convert(nvarchar,getdate()+%1,"
           "23)),a.birthday) between convert(nvarchar,getdate(),23) and convert(nvarchar,getdate()+%1,23))"_s.arg(n);
}

// The days ahead of the account set; a setting that is missing or no number counts as 0 (today only).
int TForm_AA_Staff_Birthday::daysAhead() const
{
    const std::optional<DataSet> setting
        = QueryTable(0, u"xt_accountset"_s, u"cfgvalues"_s, u"accountsetid asc"_s, 1, u"cfgkey='birthdayahead'"_s);
    const int days = setting && setting->rowCount() > 0 ? setting->value(0, 0).toString().trimmed().toInt() : 0;
    return qMax(0, days);
}

void TForm_AA_Staff_Birthday::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    SearchCondition = birthdayCondition(daysAhead());
    LoadList();
}

void TForm_AA_Staff_Birthday::LoadList()
{
    const std::optional<DataSet> rows
        = QueryTable(0, u"v_aa_stafflist a"_s, FieldList, u"tablecode asc"_s, 1, SearchCondition);
    if (rows) {
        ListView1->setRows(*rows);
        ListView1->setCurrentRow(ListView1->count() > 0 ? 0 : -1);
    }
    writePanels();
}

int TForm_AA_Staff_Birthday::TickCount() const
{
    int ticked = 0;
    for (int row = 0; row < ListView1->count(); ++row)
        ticked += ListView1->ticked(row) ? 1 : 0;
    return ticked;
}

void TForm_AA_Staff_Birthday::tickAll(int how)
{
    for (int row = 0; row < ListView1->count(); ++row)
        ListView1->setTicked(row, how < 0 ? !ListView1->ticked(row) : how == 1);
    writePanels();
}

void TForm_AA_Staff_Birthday::writePanels()
{
    const int current = ListView1->currentIndex().isValid() ? ListView1->currentIndex().row() + 1 : 0;
    StatusBar1->setPanelText(0, u"总记录："_s + QString::number(ListView1->count()));
    StatusBar1->setPanelText(1, u"当前行："_s + QString::number(current));
    StatusBar1->setPanelText(2, u"已勾选："_s + QString::number(TickCount()));
}

void TForm_AA_Staff_Birthday::SpeedButton3Click()
{
    if (ListView1->count() == 0 || (TickCount() == 0 && !ListView1->currentIndex().isValid()))
        return;
    if (!HasRight(u"0100406"_s)) {
        InfoBox(MissingRightText(u"基础数据->员工目录"_s, u"导出"_s));
        return;
    }
    TForm_OA_Sms_Send2 sms(this);
    sms.SourceKind = 1;
    sms.SourceList = ListView1;
    sms.TickedCount = TickCount();
    sms.exec();
}
