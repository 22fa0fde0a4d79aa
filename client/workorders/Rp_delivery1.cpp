/*
 * Asks for a shipping number and a pick-up remark and checks their length before closing.
 * Confirmed is set just before accept(), so cancelling or closing the window leaves it false, and
 * callers test it after exec(). The static pickUpValues then turns the two texts into the column
 * values to store.
 */
#include "workorders/Rp_delivery1.h"

#include "FormParts.h"
#include "MessageBoxes.h"
#include "core/SharedFunctions.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
// Limits in QChar units as counted by QString::size(): a number of 50 passes, one of 51 is
// refused. Empty texts pass as well.
constexpr int numberLimit = 50;
constexpr int remarkLimit = 100;
} // namespace

TForm_RP_Delivery1::TForm_RP_Delivery1(QWidget *owner)
    : QDialog(owner, fixedDialogFlags),
      Edit1(named(new QLineEdit(this), u"Edit1"_s)),
      Edit2(named(new QLineEdit(this), u"Edit2"_s)),
      BitBtn1(plainButton(u"确认(&O)"_s, this, u"BitBtn1"_s)),
      BitBtn2(plainButton(u"取消(&C)"_s, this, u"BitBtn2"_s))
{
    setObjectName(u"Form_RP_Delivery1"_s);
    setWindowTitle(u"确认取机"_s);
    Edit1->setAccessibleName(u"发货单号"_s);
    Edit2->setAccessibleName(u"取机备注"_s);
    BitBtn1->setAccessibleName(u"确认"_s);
    BitBtn2->setAccessibleName(u"取消"_s);
    auto *fields = new QVBoxLayout;
    for (const auto &[caption, box] : { std::pair { u"发货单号："_s, Edit1 }, std::pair { u"取机备注："_s, Edit2 } }) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(box);
        fields->addWidget(label);
        fields->addWidget(box);
        box->setMinimumWidth(260);
    }
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addLayout(buttons);
    // Return leads from the number to the remark and on to the confirm button.
    connect(Edit1, &QLineEdit::returnPressed, Edit2, [this] { Edit2->setFocus(); });
    connect(Edit2, &QLineEdit::returnPressed, BitBtn1, [this] { BitBtn1->setFocus(); });
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_RP_Delivery1::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TForm_RP_Delivery1::BitBtn1Click()
{
    // The number is checked first, so with both texts too long only its message appears. The
    // dialog stays open with the focus on the offending box.
    if (Edit1->text().size() > numberLimit) {
        MessageBoxes::information(this, u"发货单号太长！"_s);
        Edit1->setFocus();
        return;
    }
    if (Edit2->text().size() > remarkLimit) {
        MessageBoxes::information(this, u"取机备注太长！"_s);
        Edit2->setFocus();
        return;
    }
    Confirmed = true;
    accept();
}

// Does no length check of its own; the texts are expected to have passed BitBtn1Click.
QList<ColumnValue> TForm_RP_Delivery1::pickUpValues(const QString &number, const QString &remark)
{
    return { ColumnValue::flag(u"deliveryed"_s, true), ColumnValue::text(u"deliveryremark"_s, remark),
        ColumnValue::text(u"deliveryno"_s, number) };
}
