/*
 * Lets the user tick flags and give each a new value, and hands the result to the opener as an
 * assignment list in SetText. TableKind must be set before the show, which builds the rows from
 * flags(). A tick says that a flag is to be changed, the mark in the result column says to what;
 * OKClick reads the two separately. The dialog itself sends nothing: Confirmed and SetText carry
 * the outcome after it closes.
 */
#include "core/Aa_updateflag1.h"

#include "MessageBoxes.h"
#include "core/CategoryTrees.h"
#include "core/ClientRequests.h"
#include "core/SharedFunctions.h"
#include "kit/ListView.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
const QString setMark = u"√"_s;
// The numbers follow the order of the fields added in showEvent; flag comes third there, has no
// visible column and is read by name.
enum Column { CaptionColumn, ResultColumn };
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
        // An unknown kind gives an empty list, so OKClick finds no ticked row and does not
        // confirm.
        return {};
    }
}

TForm_AA_UpdateFlag1::TForm_AA_UpdateFlag1(QWidget *owner) : QDialog(owner)
{
    setObjectName(u"Form_AA_UpdateFlag1"_s);
    setWindowTitle(u"更新标志"_s);
    ListView1 = new ListView(this);
    ListView1->setObjectName(u"ListView1"_s);
    ListView1->setAccessibleName(u"标志"_s);
    ListView1->setColumns(
        { { u"标志名称"_s, u"caption"_s, 300 }, { u"更新结果"_s, u"result"_s, 120, Qt::AlignCenter } });
    ListView1->setTickable(true);
    // The tick belongs to the source row, the stripes to the view row, so the stripes alternate in
    // whatever order the rows are displayed.
    ListView1->setRowColour([this](int viewRow, int sourceRow) -> QVariant {
        if (ListView1->rows()->ticked(sourceRow))
            return QColor(Qt::cyan);
        return viewRow % 2 == 1 ? QVariant(QColor(231, 242, 245)) : QVariant();
    });
    ListView1->setToolTip(u"双击改变更新结果"_s);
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

    connect(ListView1, &QAbstractItemView::doubleClicked, this,
        [this](const QModelIndex &index) { toggleResult(index.row()); });
    connect(BitBtn4, &QPushButton::clicked, this, &TForm_AA_UpdateFlag1::OKClick);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
}

void TForm_AA_UpdateFlag1::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    DataSet rows;
    rows.addField(u"caption"_s, DataSet::FieldType::Text);
    rows.addField(u"result"_s, DataSet::FieldType::Text);
    rows.addField(u"flag"_s, DataSet::FieldType::Text);
    // Runs at each show with empty results, so marks from an earlier show are gone.
    for (const auto &[caption, column] : flags(TableKind))
        rows.appendRow({ caption, QString(), column });
    ListView1->setRows(std::move(rows));
}

void TForm_AA_UpdateFlag1::toggleResult(int viewRow)
{
    // The click gives a row of the view, but the data is changed by source row; the two can differ
    // once rows are shown in another order.
    const int row = ListView1->sourceRow(viewRow);
    ListView1->rows()->setValue(
        row, ResultColumn, ListView1->text(viewRow, ResultColumn) == setMark ? QString() : setMark);
}

void TForm_AA_UpdateFlag1::OKClick()
{
    QStringList items;
    for (int i = 0; i < ListView1->count(); ++i) {
        if (ListView1->ticked(i)) {
            // With provider marked and useflag unmarked, both ticked, SetText becomes
            // "provider=1,useflag=0"; flags without a tick are left out.
            items << ListView1->rows()->value(ListView1->sourceRow(i), u"flag"_s).toString()
                    + (ListView1->text(i, ResultColumn) == setMark ? u"=1"_s : u"=0"_s);
        }
    }
    if (items.isEmpty()) {
        MessageBoxes::information(this, u"请勾选需更新的标志名称，请选择！"_s);
        return;
    }
    // Just kind 1 offers all three, so the refusal can arise only there; clearing two of them,
    // such as provider and shop, passes.
    if (items.contains(u"provider=0"_s) && items.contains(u"shop=0"_s) && items.contains(u"express=0"_s)) {
        MessageBoxes::information(this, u"厂商/供应商、商场标志、物流标志不能同时取消！"_s);
        return;
    }
    SetText = items.join(u',');
    Confirmed = true;
    accept();
}
