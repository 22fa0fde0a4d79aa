/*
 * Runs the editing of a row in a dialog: showEvent() loads it, the buttons save it through
 * SaveRecord(), and leaving goes through reject(), which asks CanLeaveRecord() first. Cancelled
 * links these steps. A button sets it just before reject() to skip the change question, and the
 * next showing clears it.
 */
#include "templates/RowEditDialog.h"

#include "FormParts.h"

#include <QFormLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

RowEditDialog::RowEditDialog(QWidget *owner, bool steps)
    : QDialog(owner, fixedDialogFlags),
      BitBtn1(plainButton(u"保存新增(&S)"_s, this, u"BitBtn1"_s)),
      BitBtn2(plainButton(u"保存退出(&A)"_s, this, u"BitBtn2"_s)),
      BitBtn3(plainButton(u"取消退出(&C)"_s, this, u"BitBtn3"_s))
{
    if (steps) {
        SpeedButton1 = toolButton(u"前一记录(&B)"_s, this, u"SpeedButton1"_s);
        SpeedButton2 = toolButton(u"后一记录(&N)"_s, this, u"SpeedButton2"_s);
        connect(SpeedButton1, &QToolButton::clicked, this, [this] { step(-1); });
        connect(SpeedButton2, &QToolButton::clicked, this, [this] { step(1); });
    }
    connect(BitBtn1, &QPushButton::clicked, this, [this] { SaveRecord(0); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] {
        // A save that returns false leaves the dialog open and Cancelled untouched.
        if (SaveRecord(EditMode)) {
            Cancelled = true; // saved: leaving asks nothing
            reject();
        }
    });
    connect(BitBtn3, &QPushButton::clicked, this, [this] {
        Cancelled = true;
        reject();
    });
}

QFormLayout *RowEditDialog::labelledRows(const QList<std::pair<QString, QWidget *>> &rows)
{
    auto *form = new QFormLayout;
    for (const auto &[caption, box] : rows) {
        box->setAccessibleName(caption);
        form->addRow(caption + QStringLiteral("："), box);
    }
    return form;
}

QVBoxLayout *RowEditDialog::buttonColumn() const
{
    auto *buttons = new QVBoxLayout;
    for (QAbstractButton *button :
        std::initializer_list<QAbstractButton *> { SpeedButton1, SpeedButton2, BitBtn1, BitBtn2, BitBtn3 }) {
        // Without steps both SpeedButtons are null and are passed over.
        if (!button)
            continue;
        // Without its mnemonic mark "取消退出(&C)" is named "取消退出(C)".
        button->setAccessibleName(QString(button->text()).remove(u'&'));
        buttons->addWidget(button);
    }
    buttons->addStretch();
    return buttons;
}

void RowEditDialog::step(int) { }

bool RowEditDialog::CanLeaveRecord()
{
    if (Cancelled || !recordChanged())
        return true;
    QMessageBox box(QMessageBox::Question, u"询问"_s, u"当前数据已更改，是否保存？"_s,
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
    switch (box.exec()) {
    case QMessageBox::Yes:
        // A failed save gives false, so the dialog stays on the row.
        return SaveRecord(EditMode);
    case QMessageBox::No:
        return true;
    // Cancel, or Esc in the question, stays on the row.
    default:
        return false;
    }
}

void RowEditDialog::reject()
{
    if (CanLeaveRecord())
        QDialog::reject();
}

void RowEditDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore after minimizing; loading
    // then would overwrite typed text.
    if (event->spontaneous())
        return;
    LoadRecord(EditMode != 0 ? 1 : 0);
    // Cleared at each showing, or an earlier exit by button would silence the question.
    Cancelled = false;
}
