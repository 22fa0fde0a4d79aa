/*
 * Lets the logged-in operator replace the login password or set it to empty. Both buttons go
 * through one helper, which sends an action number (2 for a change, 0 for a reset) with the staff
 * id and name held by the session. An empty reply message means success, and only then is the
 * session's LoginPassword brought into line with the server. A successful change closes the
 * dialog; a reset leaves it open whatever the outcome.
 */
#include "core/Xt_userchangepwd.h"

#include "FormParts.h"
#include "MessageBoxes.h"
#include "core/ClientSession.h"
#include "core/ServerMethodsClient.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// Counted in QString characters: 50 pass, 51 are refused before the server is asked.
constexpr int longestPassword = 50;

QLineEdit *passwordBox(QWidget *parent, const QString &name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setEchoMode(QLineEdit::Password);
    return box;
}

// Sends a password request of the dialog's operator; the reply's message.
QString sendPasswordRequest(int action, const QString &oldPassword, const QString &newPassword)
{
    // The staff id and the name come from the session, not from the dialog's boxes. A failed call
    // is left to the two callers, which catch MessageError, so an empty result means that the
    // server answered and had no objection.
    ClientSession &session = Session();
    const int staff = session.CurrentStaffId;
    return session.ServerProxy->XT_LoginPWD({ action, oldPassword, newPassword, staff, staff, session.OperatorName })
        .message;
}
}

TForm_XT_UserChangePWD::TForm_XT_UserChangePWD(QWidget *owner) : QDialog(owner)
{
    setObjectName(u"Form_XT_UserChangePWD"_s);
    setWindowTitle(u"更改登陆密码"_s);
    EdtName = named(new QLineEdit(this), u"EdtName"_s);
    EdtName->setReadOnly(true);
    EdtOldPwd = passwordBox(this, u"EdtOldPwd"_s);
    EdtNewPwd = passwordBox(this, u"EdtNewPwd"_s);
    EdtNewPwd2 = passwordBox(this, u"EdtNewPwd2"_s);
    BtnReset = plainButton(u"重置密码为空"_s, this, u"BtnReset"_s);
    BtnReset->setFlat(true);
    BtnSave = defaultButton(u"保存(&S)"_s, this, u"BtnSave"_s);
    BtnExit = plainButton(u"退出(&C)"_s, this, u"BtnExit"_s);

    auto *form = new QFormLayout(this);
    form->addRow(u"姓名："_s, EdtName);
    form->addRow(u"旧密码："_s, EdtOldPwd);
    form->addRow(u"新密码："_s, EdtNewPwd);
    form->addRow(u"重复新密码："_s, EdtNewPwd2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BtnReset);
    buttons->addStretch();
    buttons->addWidget(BtnSave);
    buttons->addWidget(BtnExit);
    form->addRow(buttons);

    EdtName->setText(Session().OperatorName);
    EdtOldPwd->setFocus();
    connect(BtnSave, &QPushButton::clicked, this, &TForm_XT_UserChangePWD::SaveClick);
    connect(BtnReset, &QPushButton::clicked, this, &TForm_XT_UserChangePWD::ResetClick);
    connect(BtnExit, &QPushButton::clicked, this, &QDialog::reject);
}

void TForm_XT_UserChangePWD::SaveClick()
{
    const QString newPassword = EdtNewPwd->text();
    // Two empty boxes are equal and pass, so an empty new password also goes to the server.
    if (newPassword != EdtNewPwd2->text()) {
        MessageBoxes::information(this, u"两次新密码不一致，请重新输入！"_s);
        EdtNewPwd->setFocus();
        return;
    }
    if (newPassword.size() > longestPassword) {
        MessageBoxes::information(this, u"新密码内容太长，请重新输入！"_s);
        EdtNewPwd->setFocus();
        return;
    }
    QString message;
    try {
        message = sendPasswordRequest(2, EdtOldPwd->text(), newPassword);
    } catch (const MessageError &) {
        MessageBoxes::information(this, u"修改密码失败！"_s);
        EdtOldPwd->setFocus();
        return;
    }
    // Any text in the reply is a refusal: it is shown as it came, and the dialog stays open for
    // another try.
    if (!message.isEmpty()) {
        MessageBoxes::information(this, message);
        EdtOldPwd->setFocus();
        return;
    }
    // Set only after the server agreed, so a refused or failed change leaves the session with the
    // password that still holds.
    Session().LoginPassword = newPassword;
    accept();
}

void TForm_XT_UserChangePWD::ResetClick()
{
    if (!MessageBoxes::question(this, u"是否确定重置登陆密码为空？"_s))
        return;
    try {
        // The server empties an operator's own password only when the old one is given.
        const QString message = sendPasswordRequest(0, EdtOldPwd->text(), QString());
        if (message.isEmpty())
            Session().LoginPassword.clear();
        MessageBoxes::information(this, message.isEmpty() ? u"重置密码成功！"_s : message);
    } catch (const MessageError &) {
        MessageBoxes::information(this, u"重置密码失败！"_s);
    }
}
