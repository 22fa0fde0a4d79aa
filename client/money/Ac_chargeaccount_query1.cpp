/*
 * Fills a dialog's list with the money accounts and their balances, coloured by stop mark and by
 * position. Each showing of the dialog reads the accounts through LoadBalances, as 刷新 does, while
 * a click on a column title just rearranges the rows already read. The sort direction is held here
 * rather than in the list, so the list's own sorting by clicks is turned off.
 */
#include "money/Ac_chargeaccount_query1.h"

#include "FormParts.h"
#include "core/ClientRequests.h"
#include "core/SharedFunctions.h"
#include "kit/ListView.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
// Index of 余额 in the list given to setColumns, counted from 0. If that column moves, this has to
// move with it, or another column gets the reversed order.
constexpr int balanceColumn = 2;
}

TForm_AC_Chargeaccount_Query1::TForm_AC_Chargeaccount_Query1(QWidget *owner)
    : QDialog(owner),
      ListView1(named(new ListView(this), u"ListView1"_s)),
      BitBtn1(plainButton(u"退出"_s, this, u"BitBtn1"_s)),
      PopupMenu1(named(new QMenu(this), u"PopupMenu1"_s))
{
    setObjectName(u"Form_AC_Chargeaccount_Query1"_s);
    setWindowTitle(u"账户余额查询"_s);
    BitBtn1->setAccessibleName(u"退出"_s);
    ListView1->setAccessibleName(u"账户余额"_s);
    ListView1->setToolTip(u"单击右键操作"_s);
    ListView1->setColumns({ ListColumn::sortedAsText(u"类别"_s, u"by_typeflag"_s, 60),
        ListColumn::sortedAsText(u"账户"_s, u"name"_s, 200), ListColumn::number(u"余额"_s, u"amount"_s, 80),
        ListColumn::sortedAsText(u"停用标志"_s, u"by_useflag"_s, 65) });
    ListView1->setSortedByClicks(false);
    // The text colour looks up the row as it was read, so it follows its account when the list is
    // sorted; the stripes below go by screen position and keep alternating.
    const auto stopped = [this](int, int sourceRow) {
        return ListView1->rows()->value(sourceRow, u"useflag"_s).toBool() ? QVariant(QColor(255, 0, 255)) : QVariant();
    };
    ListView1->sorter()->setRowTextColour(stopped);
    ListView1->sorter()->setRowColour(
        [](int viewRow, int) { return viewRow % 2 == 1 ? QVariant(QColor(231, 242, 245)) : QVariant(); });
    connect(ListView1->horizontalHeader(), &QHeaderView::sectionClicked, this,
        &TForm_AC_Chargeaccount_Query1::ListView1ColumnClick);
    N1 = PopupMenu1->addAction(u"刷新"_s);
    N1->setObjectName(u"N1"_s);
    N1->setShortcut(Qt::Key_F5);
    // Added to the dialog as well, so that F5 works while the menu is closed.
    addAction(N1);
    PopupMenu1->addSeparator();
    N3 = PopupMenu1->addAction(u"导出Excel"_s);
    N3->setObjectName(u"N3"_s);
    connect(N1, &QAction::triggered, this, &TForm_AC_Chargeaccount_Query1::LoadBalances);
    connect(N3, &QAction::triggered, this, &TForm_AC_Chargeaccount_Query1::exportList);
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListView1, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &at) { PopupMenu1->popup(ListView1->viewport()->mapToGlobal(at)); });
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    bar->addStretch();
    bar->addWidget(BitBtn1);
    layout->addLayout(bar);
    layout->addWidget(ListView1, 1);
    setMinimumSize(430, 500);
    resize(430, 500);
}

void TForm_AC_Chargeaccount_Query1::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    LoadBalances();
}

// A failed read leaves the rows on screen as they were.
void TForm_AC_Chargeaccount_Query1::LoadBalances()
{
    std::optional<DataSet> rows = QueryTable(0, u"v_aa_chargeaccount"_s, u"*"_s, u"typeflag asc"_s, 1, QString());
    if (!rows)
        return;
    ListView1->setRows(*std::move(rows));
    if (ListView1->count() > 0)
        ListView1->setCurrentRow(0);
}

// One direction for every column, reversed by each click: texts compare the other way round from balances.
void TForm_AC_Chargeaccount_Query1::ListView1ColumnClick(int column)
{
    SortDirection = SortDirection == 1 ? 0 : 1;
    // Equal answers give ascending order. The first click turns 1 into 0: for column 2 both sides
    // are true, so the smallest balance comes first; for column 0 they differ, so the texts run
    // descending. The second click swaps both.
    const bool fromSmallest = (column == balanceColumn) == (SortDirection == 0);
    ListView1->sortBy(column, fromSmallest ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void TForm_AC_Chargeaccount_Query1::exportList()
{
    if (!HasRight(u"2001409"_s)) {
        InfoBox(
            u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->账款管理->账户余额查询中添加【导出】权限！"_s);
        return;
    }
    ExportListView(ListView1);
}
