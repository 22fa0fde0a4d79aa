/*
 * Lets the user edit the listening port and the client password and saves them together. The
 * constructor fills the fields from the port it is given and the password held in ServerState. OK
 * checks the input one rule at a time, writes both values to the local settings and only then
 * updates the shared password and closes. A refused check or a failed write leaves the dialog open
 * with the typed values.
 */
#include "Portconfig.h"

#include "EnterKeyFocus.h"
#include "FormParts.h"
#include "LocalSettings.h"
#include "MessageBoxes.h"
#include "ServerState.h"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

TForm_PortConfig::TForm_PortConfig(const QString &homeDir, int servicePort, QWidget *parent)
    : QDialog(parent, fixedDialogFlags), m_homeDir(homeDir), m_servicePort(servicePort)
{
    setObjectName(u"Form_PortConfig"_s);
    setWindowTitle(u"端口设置"_s);

    auto *panel = new QFrame(this);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Raised);
    Edit1 = named(new QLineEdit(panel), u"Edit1"_s);
    MaskEdit2 = named(new QLineEdit(panel), u"MaskEdit2"_s);
    MaskEdit2->setEchoMode(QLineEdit::Password);
    MaskEdit3 = named(new QLineEdit(panel), u"MaskEdit3"_s);
    MaskEdit3->setEchoMode(QLineEdit::Password);
    auto *fields = new QFormLayout(panel);
    fields->addRow(u"服务端口号："_s, Edit1);
    fields->addRow(u"新验证码："_s, MaskEdit2);
    fields->addRow(u"重复验证码："_s, MaskEdit3);

    BitBtn1 = named(new QPushButton(u"确定(&O)"_s, this), u"BitBtn1"_s);
    BitBtn2 = named(new QPushButton(u"退出(&C)"_s, this), u"BitBtn2"_s);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(panel, 1);
    layout->addLayout(buttons);
    setFixedSize(346, 208);
    setTabOrder(Edit1, MaskEdit2);
    setTabOrder(MaskEdit2, MaskEdit3);
    setTabOrder(MaskEdit3, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);

    moveFocusOnEnter(Edit1, MaskEdit2);
    moveFocusOnEnter(MaskEdit2, MaskEdit3);
    moveFocusOnEnter(MaskEdit3, BitBtn1);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_PortConfig::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, [this] {
        // Clears the flag that an OK in an earlier exec() of the same dialog object would have
        // left set.
        m_dataChanged = false;
        reject();
    });

    Edit1->setText(QString::number(servicePort));
    const QString password = ServerState::instance().clientPassword();
    MaskEdit2->setText(password);
    MaskEdit3->setText(password);
}

// Returns void so that a check can report and leave BitBtn1Click in one statement. The focus moves
// after the message, to the field that needs correcting.
void TForm_PortConfig::refuse(const QString &text, QWidget *focus)
{
    MessageBoxes::information(this, text);
    focus->setFocus();
}

void TForm_PortConfig::BitBtn1Click()
{
    const QString portText = Edit1->text().trimmed();
    if (portText.isEmpty())
        return refuse(u"服务端口号不能为空！"_s, Edit1);
    bool isInteger = false;
    // Parsed as 64 bits so that a number too large for int, such as 5000000000, still reaches the
    // range checks and gets the message about the limit. Text such as 80a fails here.
    const qlonglong port = portText.toLongLong(&isInteger);
    if (!isInteger)
        return refuse(u"服务端口号应为整数！"_s, Edit1);
    if (port < 1)
        return refuse(u"服务端口号应为大于【0】的整数！"_s, Edit1);
    // A larger port could be saved but never listened on.
    if (port > 65535)
        return refuse(u"服务端口号应为小于【65536】的整数！"_s, Edit1);
    // Compared exactly as typed, without the trimming the port gets; two empty entries match.
    if (MaskEdit2->text() != MaskEdit3->text())
        return refuse(u"验证码不一致，请重新输入！"_s, MaskEdit2);

    // Saving comes before any change in memory: on a DatabaseError the flag, the port and the
    // shared password keep their old values. The cast to int loses nothing, as the port is within
    // 1 to 65535 by now.
    try {
        LocalSettings local(m_homeDir);
        local.ensure();
        local.setConnConfig({ int(port), MaskEdit2->text() });
    } catch (const DatabaseError &e) {
        MessageBoxes::error(this, e.message());
        return;
    }
    m_dataChanged = true;
    ServerState::instance().setClientPassword(MaskEdit2->text());
    m_servicePort = int(port);
    accept();
}
