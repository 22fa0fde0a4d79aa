/*
 * Asks for a kind and a number of points and sends them to the server as one adjustment for
 * CustomerId. Each showing starts from 手工增加 and 0. 确定 checks the number, makes the server call and
 * closes the dialog only when the server answers with an empty message; otherwise the dialog stays
 * open with the focus on the points. The opener learns of success through Accepted.
 */
#include "customers/Aa_integralnorm_edit1.h"

#include "FormParts.h"
#include "Formats.h"
#include "MessageBoxes.h"
#include "Money.h"
#include "WireOfficeRequests.h"
#include "core/ClientSession.h"
#include "core/ServerCall.h"
#include "core/ServerMethodsClient.h"

#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

TForm_AA_Integralnorm_Edit1::TForm_AA_Integralnorm_Edit1(QWidget *owner)
    : QDialog(owner, fixedDialogFlags),
      ComboBox1(named(new QComboBox(this), u"ComboBox1"_s)),
      Edit1(named(new QLineEdit(this), u"Edit1"_s)),
      BitBtn2(plainButton(u"确定(&O)"_s, this, u"BitBtn2"_s)),
      BitBtn3(plainButton(u"取消(&C)"_s, this, u"BitBtn3"_s))
{
    setObjectName(u"Form_AA_Integralnorm_Edit1"_s);
    setWindowTitle(u"积分调整"_s);
    ComboBox1->setAccessibleName(u"调整类型"_s);
    ComboBox1->setMaxVisibleItems(20);
    Edit1->setAccessibleName(u"积分"_s);
    BitBtn2->setAccessibleName(u"确定"_s);
    BitBtn3->setAccessibleName(u"取消"_s);
    auto *form = new QFormLayout;
    form->addRow(u"调整类型："_s, ComboBox1);
    form->addRow(u"积分："_s, Edit1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(buttonRow(BitBtn2, BitBtn3));
    fixAndCentre(this, 347, 165);
    // Both boxes send their key and focus events through eventFilter, which depends on these two
    // calls.
    ComboBox1->installEventFilter(this);
    Edit1->installEventFilter(this);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm_AA_Integralnorm_Edit1::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
}

// Refills the kinds on every show; without the clear, a second showing would list them twice. The
// numbers beside the texts, 0 for adding and 1 for subtracting, are what BitBtn2Click reads back.
void TForm_AA_Integralnorm_Edit1::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ComboBox1->clear();
    ComboBox1->addItem(u"手工增加"_s, 0);
    ComboBox1->addItem(u"手工减少"_s, 1);
    ComboBox1->setCurrentIndex(0);
    Edit1->setText(u"0"_s);
    Edit1->setFocus();
    // Puts the cursor behind the 0 without selecting it.
    Edit1->end(false);
}

// Enter moves on from the kind to the points and from the points to 确定; the points leave as a number or "0".
bool TForm_AA_Integralnorm_Edit1::eventFilter(QObject *watched, QEvent *event)
{
    // The event is not swallowed here but goes on to the base class, so the box still handles its
    // loss of focus.
    if (watched == Edit1 && event->type() == QEvent::FocusOut && !Money::parse(Edit1->text().trimmed()))
        Edit1->setText(u"0"_s);
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // While 确定 is disabled, Enter in the points box leads to 取消 instead.
            if (watched == ComboBox1)
                Edit1->setFocus();
            else if (watched == Edit1)
                (BitBtn2->isEnabled() ? BitBtn2 : BitBtn3)->setFocus();
            // Enter is consumed for these two boxes, so it only moves the focus and does not also
            // reach the dialog, where it could press a default button.
            return watched == ComboBox1 || watched == Edit1;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TForm_AA_Integralnorm_Edit1::BitBtn2Click()
{
    // A text that is no number counts as 0, also while the focus never left the box.
    const std::optional<Money> points = Money::parse(Edit1->text().trimmed());
    // Catches text that is no number and a plain 0 alike, before anything is sent.
    if (!points || points->units() == 0) {
        MessageBoxes::information(this, u"调整积分不能为0！"_s);
        Edit1->setFocus();
        return;
    }
    const int kind = ComboBox1->currentData().toInt();
    // The request is filled by position, with the kind given twice, so the order here must match
    // the fields of PointsAdjustment. The direction travels in the kind: a decrease of 5 is sent
    // as kind 1 with 5 points, not as -5.
    const PointsAdjustment request { kind, CustomerId, kind, 0, *points, QString(), Formats::today(),
        Session().CurrentStaffId };
    const std::optional<Reply> reply = ServerCall::fetch<Reply>(
        this, u"调整积分失败！"_s, [&](TServerMethods1Client &proxy) { return proxy.AA_Insert3(request); });
    // There are two ways to fail: no reply at all, for which fetch was given its own text, and a
    // reply whose message says why the server refused. Only the second is shown here.
    const QString message = reply ? reply->message : QString();
    if (!reply || !message.isEmpty()) {
        if (reply)
            MessageBoxes::information(this, message);
        Edit1->setFocus();
        return;
    }
    // Reached only after an empty message from the server; 取消 and a failed call leave Accepted as
    // it was.
    Accepted = 1;
    accept();
}
