/*
 * Lets the user enter the server's address, port and password and proves them by connecting. The
 * boxes are filled once from the stored row; OKClick then checks them, copies them to the session,
 * connects and stores them, in that order. A failure at any of these steps leaves the dialog open
 * for another try. Escape and the window's close end up in CancelClick, because reject() is
 * overridden to call it.
 */
#include "core/Xt_srvconfig.h"

#include "EnterKeyFocus.h"
#include "FormParts.h"
#include "MessageBoxes.h"
#include "core/ClientSession.h"
#include "core/LocalFiles.h"
#include "core/ProgramEnd.h"
#include "core/Sharedm1.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

TForm_XT_SrvConfig::TForm_XT_SrvConfig(QWidget *owner) : QDialog(owner)
{
    setObjectName(u"Form_XT_SrvConfig"_s);
    setWindowTitle(u"服务器配置"_s);
    ComboBox1 = named(new QComboBox(this), u"ComboBox1"_s);
    ComboBox1->addItems({ u"IP"_s, u"域名"_s });
    Edit1 = named(new QLineEdit(this), u"Edit1"_s);
    Edit2 = named(new QLineEdit(this), u"Edit2"_s);
    MaskEdit1 = named(new QLineEdit(this), u"MaskEdit1"_s);
    MaskEdit1->setEchoMode(QLineEdit::Password);
    BtnOK = defaultButton(u"确定(&O)"_s, this, u"BtnOK"_s);
    BtnCancel = plainButton(u"取消(&C)"_s, this, u"BtnCancel"_s);

    auto *grid = new QGridLayout(this);
    // The order here is the order on screen. After the four rows `line` is 4, so the buttons land
    // below them, across all three columns.
    const struct
    {
        QString label;
        QWidget *box;
        QString hint;
    } rows[] = {
        { u"连接方式："_s, ComboBox1, u"*选择一种到服务器的连接方式"_s },
        { u"IP/域名："_s, Edit1, QString() },
        { u"端口号："_s, Edit2, u"*与服务器中设置一致，默认8003"_s },
        { u"验证码："_s, MaskEdit1, u"*在服务器中设置，默认为空"_s },
    };
    int line = 0;
    for (const auto &row : rows) {
        grid->addWidget(new QLabel(row.label, this), line, 0);
        grid->addWidget(row.box, line, 1);
        grid->addWidget(new QLabel(row.hint, this), line, 2);
        ++line;
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    grid->addLayout(buttons, line, 0, 1, 3);

    moveFocusOnEnter(ComboBox1, Edit1);
    moveFocusOnEnter(Edit1, Edit2);
    moveFocusOnEnter(Edit2, MaskEdit1);
    moveFocusOnEnter(MaskEdit1, BtnOK);
    connect(BtnOK, &QPushButton::clicked, this, &TForm_XT_SrvConfig::OKClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TForm_XT_SrvConfig::CancelClick);
}

void TForm_XT_SrvConfig::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog hidden and shown again gets another show event; the flag keeps the stored row from
    // overwriting what the user has typed since.
    if (m_shown)
        return;
    m_shown = true;
    if (const auto row = LocalFiles::readServer()) {
        // The index doubles as the stored value: 0 is IP, 1 is 域名. Any other stored number falls
        // back to 0.
        ComboBox1->setCurrentIndex(row->ConType == 1 ? 1 : 0);
        Edit1->setText(row->ServerIP);
        Edit2->setText(QString::number(row->Port));
        MaskEdit1->setText(row->PWD);
    } else {
        ComboBox1->setCurrentIndex(0);
    }
    Edit1->setFocus();
}

void TForm_XT_SrvConfig::OKClick()
{
    ClientSession &session = Session();
    if (Edit1->text().trimmed().isEmpty()) {
        MessageBoxes::information(this, u"请重新输入服务器IP/域名/解析号！"_s);
        Edit1->setFocus();
        return;
    }
    bool isInteger = false;
    // Spaces around the number are accepted. An empty box, "80a" or a number too large for an int
    // clears isInteger.
    const int port = Edit2->text().trimmed().toInt(&isInteger);
    if (!isInteger) {
        MessageBoxes::information(this, u"端口号应为整数！"_s);
        Edit2->setFocus();
        return;
    }
    // ConnectServer is handed only the dialog, so the session has to hold the new settings before
    // the call.
    session.ServerAddressKind = ComboBox1->currentIndex();
    // The session gets the result of ResolveHost, while the stored row takes the text as typed, so
    // the box shows the user's own entry next time.
    session.ServerHost = ResolveHost(Edit1->text());
    session.ServerPort = port;
    session.ClientPassword = MaskEdit1->text();
    if (!ConnectServer(this))
        return;
    try {
        LocalFiles::writeServer(
            { session.ServerAddressKind, Edit1->text(), session.ServerPort, session.ClientPassword });
    } catch (const MessageError &) {
        // Settings that cannot be stored count as a failed connection, even though the server has
        // answered: the flag is cleared and the dialog stays open.
        session.ServerConnected = false;
        MessageBoxes::information(this, connectionFailureText());
        return;
    }
    session.ServerConnected = true;
    accept();
}

void TForm_XT_SrvConfig::CancelClick()
{
    // Cancelling in mode 2 ends the program, so it asks first; on a no the dialog simply stays
    // open.
    if (Mode == 2) {
        if (MessageBoxes::question(this, u"是否确定退出？"_s)) {
            // The base class must be named: a plain reject() would call CancelClick again and
            // repeat the question.
            QDialog::reject();
            ProgramEnd::request();
        }
        return;
    }
    // Cleared before closing, so that a value left from an earlier connection is not taken for the
    // outcome of this dialog.
    Session().ServerConnected = false;
    QDialog::reject();
}
