#include "core/Aa_updateflag1.h"

#include "MessageBoxes.h"
#include "core/CategoryTrees.h"
#include "core/ClientRequests.h"
#include "core/SharedFunctions.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int columnRole = Qt::UserRole;
const QString setMark = u"√"_s;
}

QList<std::pair<QString, QString>> TForm_AA_UpdateFlag1::flags(int tableKind)
{
    switch (tableKind) {
    case 0:
        return { { u"同为厂商标志"_s, u"provider"_s }, { u"同为物流标志"_s, u"express"_s },
            { u"回访标志"_s, u"visit"_s }, { u"会员标志"_s, u"memberflag"_s }, { u"启用促销拜访计划"_s, u"pt_flag"_s },
            { u"停用标志"_s, u"useflag"_s } };
    case 1:
        // The two subsidy flags are written under the captions the partner editor shows them with.
        return { { u"厂商/供应商"_s, u"provider"_s }, { u"商场标志"_s, u"shop"_s }, { u"物流标志"_s, u"express"_s },
            { u"同为客户标志"_s, u"customer"_s }, { u"安装保内结算"_s, u"ichargeflag1"_s },
            { u"安装信息费结算"_s, u"ichargeflag2"_s }, { u"维修保内结算"_s, u"rchargeflag1"_s },
            { u"维修信息费结算"_s, u"rchargeflag2"_s }, { u"以旧换新标志"_s, u"countryside"_s },
            { u"家电下乡标志"_s, u"oldchangenew"_s }, { u"配送结算商场"_s, u"echargeflag1"_s },
            { u"停用标志"_s, u"useflag"_s } };
    case 2:
        return { { u"需拉货标志"_s, u"pull"_s }, { u"需送货标志"_s, u"deliver"_s }, { u"需安装标志"_s, u"install"_s },
            { u"赠品标志"_s, u"qift"_s }, { u"允许负库存标志"_s, u"losestock"_s },
            { u"序列号管理标志"_s, u"checksn"_s }, { u"停用标志"_s, u"useflag"_s } };
    default:
        return {};
    }
}

TForm_AA_UpdateFlag1::TForm_AA_UpdateFlag1(QWidget *owner) : QDialog(owner)
{
    setObjectName(u"Form_AA_UpdateFlag1"_s);
    setWindowTitle(u"更新标志"_s);
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(u"ListView1"_s);
    ListView1->setRootIsDecorated(false);
    ListView1->setHeaderLabels({ u"标志名称"_s, u"更新结果"_s });
    ListView1->header()->resizeSection(0, 300);
    ListView1->header()->resizeSection(1, 120);
    ListView1->headerItem()->setTextAlignment(1, Qt::AlignCenter);
    ListView1->setToolTip(u"双击改变更新结果"_s);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setMinimumWidth(440);
    BitBtn4 = new QPushButton(u"确定(&O)"_s, this);
    BitBtn4->setObjectName(u"BitBtn4"_s);
    BitBtn4->setAutoDefault(false);
    BitBtn1 = new QPushButton(u"取消(&C)"_s, this);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    BitBtn1->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel(u"提示：双击改变更新结果"_s, this));
    buttons->addStretch();
    buttons->addWidget(BitBtn4);
    buttons->addWidget(BitBtn1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ListView1);
    layout->addLayout(buttons);

    connect(ListView1, &QTreeWidget::itemDoubleClicked, this,
        [](QTreeWidgetItem *row) { row->setText(1, row->text(1) == setMark ? QString() : setMark); });
    connect(ListView1, &QTreeWidget::itemChanged, this, [this] { paintRows(); });
    connect(BitBtn4, &QPushButton::clicked, this, &TForm_AA_UpdateFlag1::OKClick);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
}

void TForm_AA_UpdateFlag1::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    const QSignalBlocker blocker(ListView1);
    ListView1->clear();
    for (const auto &[caption, column] : flags(TableKind)) {
        auto *row = new QTreeWidgetItem(ListView1, QStringList { caption, QString() });
        row->setData(0, columnRole, column);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(0, Qt::Unchecked);
        row->setTextAlignment(1, Qt::AlignCenter);
    }
    paintRows();
}

void TForm_AA_UpdateFlag1::paintRows()
{
    const QSignalBlocker blocker(ListView1);
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = ListView1->topLevelItem(i);
        const QBrush brush = row->checkState(0) == Qt::Checked ? QBrush(Qt::cyan)
            : i % 2 == 1                                       ? QBrush(QColor(231, 242, 245))
                                                               : QBrush();
        row->setBackground(0, brush);
        row->setBackground(1, brush);
    }
}

void TForm_AA_UpdateFlag1::OKClick()
{
    QStringList items;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = ListView1->topLevelItem(i);
        if (row->checkState(0) == Qt::Checked)
            items << row->data(0, columnRole).toString() + (row->text(1) == setMark ? u"=1"_s : u"=0"_s);
    }
    if (items.isEmpty()) {
        MessageBoxes::information(this, u"请勾选需更新的标志名称，请选择！"_s);
        return;
    }
    if (items.contains(u"provider=0"_s) && items.contains(u"shop=0"_s) && items.contains(u"express=0"_s)) {
        MessageBoxes::information(this, u"厂商/供应商、商场标志、物流标志不能同时取消！"_s);
        return;
    }
    SetText = items.join(u',');
    Confirmed = true;
    accept();
}
