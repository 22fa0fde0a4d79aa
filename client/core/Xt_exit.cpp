/*
 * Offers two buttons: one starts the online upgrade with this dialog as its owner, the other
 * rejects the dialog.
 */
#include "core/Xt_exit.h"

#include "FormParts.h"
#include "core/ClientUpgrader.h"

#include <QHBoxLayout>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

TForm_XT_Exit::TForm_XT_Exit(QWidget *owner) : QDialog(owner)
{
    setObjectName(u"Form_XT_Exit"_s);
    setWindowTitle(u"在线升级"_s);
    setWindowFlags(noBorderIconsFlags);
    BtnUpgrade = named(new QPushButton(u"在线升级"_s, this), u"BtnUpgrade"_s);
    BtnExit = named(new QPushButton(u"取消退出"_s, this), u"BtnExit"_s);
    auto *buttons = new QHBoxLayout(this);
    buttons->addWidget(BtnUpgrade);
    buttons->addWidget(BtnExit);
    // The click itself does not close the dialog; what follows is left to runOnlineUpgrade.
    connect(BtnUpgrade, &QPushButton::clicked, this, [this] { runOnlineUpgrade(this); });
    connect(BtnExit, &QPushButton::clicked, this, &QDialog::reject);
}
