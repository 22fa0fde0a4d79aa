/*
 * Asks a second member of staff for a password and, when the server accepts it, leaves the
 * discount he may grant in the dialog's public members. Each real show reads the staff list again
 * and puts the choice back on the empty entry. BitBtn1Click() then sends the staff id and password
 * and closes the dialog only after a success. The opener sets AccreditMode beforehand and reads
 * the results after the dialog has closed.
 */
#include "commission/Aa_discaccredit.h"

#include "EnterKeyFocus.h"
#include "FormParts.h"
#include "core/ClientRequests.h"
#include "core/ServerCall.h"
#include "core/ServerMethodsClient.h"
#include "core/SharedFunctions.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

TForm_AA_DiscAccredit::TForm_AA_DiscAccredit(QWidget *owner)
    : QDialog(owner),
      Label4(named(new QLabel(u"授权人："_s, this), u"Label4"_s)),
      ComboBox1(named(new QComboBox(this), u"ComboBox1"_s)),
      Label1(named(new QLabel(u"登陆密码："_s, this), u"Label1"_s)),
      MaskEdit1(named(new QLineEdit(this), u"MaskEdit1"_s)),
      BitBtn1(plainButton(u"确定(&O)"_s, this, u"BitBtn1"_s)),
      BitBtn2(plainButton(u"退出(&C)"_s, this, u"BitBtn2"_s))
{
    setObjectName(u"Form_AA_DiscAccredit"_s);
    setWindowTitle(u"折扣授权"_s);
    setWindowFlags(fixedDialogFlags);
    ComboBox1->setAccessibleName(u"授权人"_s);
    ComboBox1->setMaxVisibleItems(20);
    Label4->setBuddy(ComboBox1);
    MaskEdit1->setAccessibleName(u"登陆密码"_s);
    MaskEdit1->setEchoMode(QLineEdit::Password);
    Label1->setBuddy(MaskEdit1);
    BitBtn1->setAccessibleName(u"确定"_s);
    BitBtn2->setAccessibleName(u"退出"_s);
    // Enter leads from the name to the password and on to 确定, so the form can be filled in without
    // the mouse.
    moveFocusOnEnter(ComboBox1, MaskEdit1);
    moveFocusOnEnter(MaskEdit1, BitBtn1);
    auto *boxes = new QGridLayout;
    boxes->addWidget(Label4, 0, 0);
    boxes->addWidget(ComboBox1, 0, 1);
    boxes->addWidget(Label1, 1, 0);
    boxes->addWidget(MaskEdit1, 1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addStretch();
    layout->addLayout(buttonRow(BitBtn1, BitBtn2));
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_AA_DiscAccredit::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    fixAndCentre(this, 341, 163);
}

void TForm_AA_DiscAccredit::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A show caused by the window system, such as a restore, must not reload the list, since that
    // would drop the name already chosen.
    if (event->spontaneous())
        return;
    loadAuthorisers();
    ComboBox1->setCurrentIndex(0);
    ComboBox1->setFocus();
}

// Staff in use who may log in, by name, after an empty first entry; a failed read leaves the empty entry alone.
void TForm_AA_DiscAccredit::loadAuthorisers()
{
    ComboBox1->clear();
    // The empty entry carries id 0 and is the one selected at first, so a name has to be chosen
    // deliberately before 确定 goes on.
    ComboBox1->addItem(QString(), 0);
    const std::optional<DataSet> staff
        = QueryTable(0, u"aa_staff"_s, u"name,staffid"_s, u"name asc"_s, 1, u"useflag=0 and loginflag=1"_s);
    // Testing staff inside the loop condition covers the failed read, where there is nothing to
    // count.
    for (int row = 0; staff && row < staff->rowCount(); ++row)
        ComboBox1->addItem(staff->value(row, u"name"_s).toString(), staff->value(row, u"staffid"_s).toInt());
}

void TForm_AA_DiscAccredit::BitBtn1Click()
{
    if (ComboBox1->currentText().isEmpty()) {
        InfoBox(u"授权人不能为空，请重新选择！"_s);
        ComboBox1->setFocus();
        return;
    }
    const QString refused = u"该授权人不存在或者登陆密码错误！"_s;
    const int staffId = ComboBox1->currentData().toInt();
    // The server checks the password; the client never sees the stored one.
    const std::optional<DiscountReply> reply
        = ServerCall::fetch<DiscountReply>(this, refused, [&](TServerMethods1Client &proxy) {
              return proxy.AA_DiscAccredit({ staffId, MaskEdit1->text() });
          });
    // Two failures meet here. Without a reply there is no message to show, as the refusal text was
    // already handed to fetch(); a reply that reports failure brings its own message. Either way
    // the dialog stays open for another try.
    if (!reply || !reply->succeeded()) {
        if (reply)
            InfoBox(reply->message);
        MaskEdit1->setFocus();
        return;
    }
    const double first = reply->lowestDiscount1;
    const double second = reply->lowestDiscount2;
    // With lowest discounts of 0.85 and 0.8, mode 0 gives 0.85, mode 1 gives 0.8 and any other
    // mode gives the smaller, 0.8.
    AccreditedDisc = AccreditMode == 0 ? first : AccreditMode == 1 ? second : (first > second ? second : first);
    AccreditorId = staffId;
    Accredited = 1;
    accept();
}
