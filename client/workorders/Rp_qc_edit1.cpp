/*
 * Asks for a quality-check remark and a verdict, with the pass button ticked at the start. The
 * confirm button runs BitBtn1Click, which keeps the dialog open until the remark is valid. The
 * results stay in the public members Accepted, Edit1 and the two radio buttons, so the object has
 * to live until they are read.
 */
#include "workorders/Rp_qc_edit1.h"

#include "FormParts.h"
#include "MessageBoxes.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// Compared with QString::size, which counts UTF-16 units: 500 pass, 501 are refused.
constexpr int longestRemark = 500;
} // namespace

TForm_RP_QC_Edit1::TForm_RP_QC_Edit1(QWidget *owner)
    : QDialog(owner, fixedDialogFlags),
      Edit1(named(new QLineEdit(this), u"Edit1"_s)),
      RadioButton1(named(new QRadioButton(u"质检通过"_s, this), u"RadioButton1"_s)),
      RadioButton2(named(new QRadioButton(u"质检未通过"_s, this), u"RadioButton2"_s)),
      BitBtn1(plainButton(u"确定(&O)"_s, this, u"BitBtn1"_s)),
      BitBtn2(plainButton(u"取消(&C)"_s, this, u"BitBtn2"_s))
{
    setObjectName(u"Form_RP_QC_Edit1"_s);
    setWindowTitle(u"质检处理"_s);
    auto *label = named(new QLabel(u"质检建议："_s, this), u"Label4"_s);
    label->setBuddy(Edit1);
    Edit1->setAccessibleName(u"质检建议"_s);
    Edit1->setMinimumWidth(320);
    RadioButton1->setChecked(true);
    BitBtn1->setAccessibleName(u"确定"_s);
    BitBtn2->setAccessibleName(u"取消"_s);
    auto *layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0);
    layout->addWidget(Edit1, 0, 1, 1, 3);
    layout->addWidget(RadioButton1, 1, 1);
    layout->addWidget(RadioButton2, 1, 2);
    layout->addWidget(BitBtn1, 2, 2);
    layout->addWidget(BitBtn2, 2, 3);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_RP_QC_Edit1::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // qOverload<> picks the setFocus without an argument, because the function is overloaded.
    connect(Edit1, &QLineEdit::returnPressed, BitBtn1, qOverload<>(&QWidget::setFocus));
}

void TForm_RP_QC_Edit1::BitBtn1Click()
{
    const QString remark = Edit1->text();
    if (remark.isEmpty() || remark.size() > longestRemark) {
        MessageBoxes::information(this, remark.isEmpty() ? u"质检建议不能为空！"_s : u"质检建议太长，请重新输入！"_s);
        Edit1->setFocus();
        return;
    }
    // This member hides QDialog::Accepted, so dialog.Accepted is the bool. It is set before
    // accept() emits its signals.
    Accepted = true;
    accept();
}
