/*
 * Collects a call type and a summary in a modal dialog and turns them into the text of an SQL SET
 * clause. Nothing is sent from here: whoever opens the dialog runs it, checks OK and then puts
 * HandlingSetText into its own update. OK stays false unless the confirm button passes the length
 * check, so cancelling or closing leaves nothing to apply.
 */
#include "Oa_teledit1.h"

#include "CallTypeBox.h"
#include "EnterKeyFocus.h"
#include "FormParts.h"
#include "core/SharedFunctions.h"

#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

TForm_OA_TelEdit1::TForm_OA_TelEdit1(QWidget *owner)
    : QDialog(owner),
      ComboBox2(named(new CallTypeBox(this), u"ComboBox2"_s)),
      Memo1(named(new QPlainTextEdit(this), u"Memo1"_s)),
      BitBtn1(plainButton(u"确定(&O)"_s, this, u"BitBtn1"_s)),
      BitBtn2(plainButton(u"取消(&C)"_s, this, u"BitBtn2"_s))
{
    setObjectName(u"Form_OA_TelEdit1"_s);
    setWindowTitle(u"来电处理"_s);
    setWindowFlags(fixedDialogFlags);
    ComboBox2->setAccessibleName(u"来电类别"_s);
    Memo1->setAccessibleName(u"处理摘要"_s);
    Memo1->setTabChangesFocus(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    BitBtn1->setAccessibleName(u"确定"_s);
    BitBtn2->setAccessibleName(u"取消"_s);
    moveFocusOnEnter(ComboBox2, Memo1);
    auto *type = new QLabel(u"来电类别："_s, this);
    type->setBuddy(ComboBox2);
    auto *summary = new QLabel(u"处理摘要："_s, this);
    summary->setBuddy(Memo1);
    auto *boxes = new QGridLayout;
    boxes->addWidget(type, 0, 0);
    boxes->addWidget(ComboBox2, 0, 1);
    boxes->addWidget(summary, 1, 0, Qt::AlignTop);
    boxes->addWidget(Memo1, 1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addLayout(buttonRow(BitBtn1, BitBtn2));
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_OA_TelEdit1::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    fixAndCentre(this, 347, 220);
}

void TForm_OA_TelEdit1::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window; resetting then would discard the chosen type.
    if (event->spontaneous())
        return;
    ComboBox2->reset();
    ComboBox2->setFocus();
}

void TForm_OA_TelEdit1::ComboBox2DropDown()
{
    ComboBox2->reload();
}

void TForm_OA_TelEdit1::BitBtn1Click()
{
    const QString summary = Memo1->toPlainText();
    // A summary of 500 UTF-16 units passes and 501 is refused; the dialog then stays open with the
    // text intact.
    if (summary.size() > longestSummary) {
        InfoBox(u"处理摘要太长，请重新输入！"_s);
        Memo1->setFocus();
        return;
    }
    HandlingSetText = u"billstate=1,remark='"_s + QuoteSql(summary) + u'\'';
    // Joined without a separator, so the type's text must be empty or bring its own leading comma.
    HandlingSetText += ComboBox2->typeSetText();
    OK = true;
    accept();
}
