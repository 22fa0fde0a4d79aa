/*
 * Presents the failures of a batch in a read-only text box under a one-line heading. The dialog
 * does not fill the box itself: the caller puts text into Memo1, and FailureLine supplies the form
 * of a line.
 */
#include "core/Aa_showbillinfo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

TForm_AA_ShowBillInfo::TForm_AA_ShowBillInfo(QWidget *parent)
    : QDialog(parent),
      Label1(new QLabel(u"以下为"_s, this)),
      Label2(new QLabel(u"失败"_s, this)),
      Label3(new QLabel(u"的记录："_s, this)),
      Memo1(new QPlainTextEdit(this)),
      BitBtn3(new QPushButton(u"退出(&C)"_s, this))
{
    setObjectName(u"Form_AA_ShowBillInfo"_s);
    setWindowTitle(u"提示"_s);
    // This call replaces the whole set of flags, so the system menu and close button have to be
    // named to be kept.
    setWindowFlags(
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    Label1->setObjectName(u"Label1"_s);
    Label2->setObjectName(u"Label2"_s);
    Label2->setStyleSheet(u"color: red"_s);
    Label3->setObjectName(u"Label3"_s);
    Memo1->setObjectName(u"Memo1"_s);
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setBackgroundRole(QPalette::Button);
    QPalette palette = Memo1->palette();
    // The text area is painted with the Base role; giving it the button colour makes the box look
    // like part of the form.
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    Memo1->setPalette(palette);
    BitBtn3->setObjectName(u"BitBtn3"_s);
    BitBtn3->setAutoDefault(false);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    auto *heading = new QHBoxLayout;
    // Without spacing the three labels read as one sentence, with only the middle word in red.
    heading->setSpacing(0);
    heading->addWidget(Label1);
    heading->addWidget(Label2);
    heading->addWidget(Label3);
    heading->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn3);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(heading);
    layout->addWidget(Memo1);
    layout->addLayout(buttons);
    setFixedSize(420, 300);
}

// "A01" and "库存不足" give "A01：库存不足" plus a line end, so results can simply be joined.
QString TForm_AA_ShowBillInfo::FailureLine(const QString &record, const QString &message)
{
    return record + u"："_s + message + u"\r\n"_s;
}

void TForm_AA_ShowBillInfo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Takes the keyboard focus away from the text box on each show.
    BitBtn3->setFocus();
}
