/*
 * Asks for one new value for many records, with the wording and the choices picked by
 * AttributeKind. The opener sets AttributeKind before showing the dialog, because showEvent reads
 * it to set the captions and refill the box. OKClick then checks the choice and sets Confirmed,
 * and the opener takes the value from chosenValue. Nothing is written to the server here.
 */
#include "core/Aa_updateflag2.h"

#include "MessageBoxes.h"
#include "core/CategoryTrees.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/SharedFunctions.h"
#include "kit/ComboChoices.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
struct Attribute
{
    QString caption;
    QString label;
    QString table; // empty: the fixed goods classes
    QString fields;
    QString where;
};

// The order inside fields matters: showEvent takes the first field as the text of a line and the
// second as its value. Kinds 2 and 4 read the same stores and differ in their wording and in the
// check of OKClick. An unlisted kind gets the goods classes.
Attribute attribute(int kind)
{
    switch (kind) {
    case 1:
        return { u"更新产品品牌"_s, u"更新产品品牌为："_s, u"aa_brand"_s, u"name,brandid"_s, u"useflag=0"_s };
    case 2:
        return { u"存放仓库"_s, u"存放仓库："_s, u"aa_store"_s, u"name,storeid"_s, u"useflag=0"_s };
    case 3:
        return { u"更新业务员"_s, u"更新业务员为："_s, u"v_aa_staff_select1"_s, u"name,staffid"_s, u"salesman=1"_s };
    case 4:
        return { u"更新占用仓库"_s, u"更新占用仓库为："_s, u"aa_store"_s, u"name,storeid"_s, u"useflag=0"_s };
    default:
        return { u"更新产品属性"_s, u"更新产品属性为："_s, QString(), QString(), QString() };
    }
}
}

TForm_AA_UpdateFlag2::TForm_AA_UpdateFlag2(QWidget *owner) : QDialog(owner)
{
    setObjectName(u"Form_AA_UpdateFlag2"_s);
    setWindowTitle(u"更新产品属性"_s);
    Label4 = new QLabel(u"更新产品属性为："_s, this);
    Label4->setObjectName(u"Label4"_s);
    BoxGoodsFlag = new QComboBox(this);
    BoxGoodsFlag->setObjectName(u"BoxGoodsFlag"_s);
    BoxGoodsFlag->setMinimumWidth(200);
    BitBtn2 = new QPushButton(u"确定(&O)"_s, this);
    BitBtn2->setObjectName(u"BitBtn2"_s);
    // QDialog gives Enter to an auto-default button, so both buttons give that up and Enter in the
    // box can move the focus instead.
    BitBtn2->setAutoDefault(false);
    BitBtn3 = new QPushButton(u"取消(&C)"_s, this);
    BitBtn3->setObjectName(u"BitBtn3"_s);
    BitBtn3->setAutoDefault(false);
    auto *row = new QHBoxLayout;
    row->addWidget(Label4);
    row->addWidget(BoxGoodsFlag, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
    BoxGoodsFlag->installEventFilter(this);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm_AA_UpdateFlag2::OKClick);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
}

void TForm_AA_UpdateFlag2::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    const Attribute shown = attribute(AttributeKind);
    setWindowTitle(shown.caption);
    Label4->setText(shown.label);
    BoxGoodsFlag->clear();
    if (shown.table.isEmpty()) {
        const QStringList classes { u"配件"_s, u"整机"_s, u"材料"_s, u"工具"_s };
        // The value of a class is its position, 配件 0 to 工具 3, so reordering the list changes what
        // chosenValue returns.
        for (int i = 0; i < classes.size(); ++i)
            BoxGoodsFlag->addItem(classes[i], i);
    } else {
        // A failed query counts as an empty result, so the dialog still opens.
        const DataSet rows
            = QueryTable(0, shown.table, shown.fields, u"name asc"_s, 1, shown.where).value_or(DataSet());
        fillChoices(BoxGoodsFlag, rows, rows.fields().value(0).name, rows.fields().value(1).name);
    }
    BoxGoodsFlag->setCurrentIndex(0);
    BoxGoodsFlag->setFocus();
}

bool TForm_AA_UpdateFlag2::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == BoxGoodsFlag && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            BitBtn2->setFocus();
            // Handled here, so neither the box nor the dialog sees the key.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

int TForm_AA_UpdateFlag2::chosenValue() const
{
    return BoxGoodsFlag->currentIndex() < 0 ? 0 : BoxGoodsFlag->currentData().toInt();
}

void TForm_AA_UpdateFlag2::OKClick()
{
    // Only kind 2 insists on a value: with 0 the dialog stays open and Confirmed is left alone,
    // while kind 4 accepts 0.
    if (AttributeKind == 2 && chosenValue() == 0) {
        MessageBoxes::information(this, u"产品仓库不能为空！"_s);
        return;
    }
    Confirmed = true;
    accept();
}
