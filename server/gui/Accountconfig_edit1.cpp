/*
 * Builds the dialog for a new account set and, on confirmation, checks its entries and has
 * AccountSetAdmin create the set. The constructor lays out the fields, chains them for the Enter
 * key and prefills the login from the system database settings. BitBtn1Click then works through
 * the checks in field order and stops at the first that fails, leaving the dialog open for a
 * correction. The login is tried only after the text checks have passed, and creation comes last.
 * DataChanged is set only when creation reports no message.
 */
#include "Accountconfig_edit1.h"

#include "AccountSetAdmin.h"
#include "Database.h"
#include "EnterKeyFocus.h"
#include "FormParts.h"
#include "MessageBoxes.h"
#include "ServerState.h"
#include "Xt_myhint.h"
#include "admin/AccountSetNames.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
// Shared limit of the names, the login and the password. QString::size counts UTF-16 units, so a
// character outside the basic plane counts as two; 50 units pass and 51 are refused.
constexpr int maxLength = 50;

// Anything beyond ASCII counts as wide: a full-width A (U+FF21) and also an accented é (U+00E9,
// above 0x7F). ASCII punctuation gives false here and is left to AccountSetNames::isDatabaseName.
bool hasWideCharacters(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0x7F)
            return true;
    }
    return false;
}
}

TForm_AccountConfig_Edit1::TForm_AccountConfig_Edit1(QWidget *parent) : QDialog(parent, fixedDialogFlags)
{
    setObjectName(u"Form_AccountConfig_Edit1"_s);
    setWindowTitle(u"新增帐套"_s);
    Edit1 = named(new QLineEdit(this), u"Edit1"_s);
    Edit2 = named(new QLineEdit(this), u"Edit2"_s);
    Edit3 = named(new QLineEdit(this), u"Edit3"_s);
    MaskEdit1 = named(new QLineEdit(this), u"MaskEdit1"_s);
    MaskEdit1->setEchoMode(QLineEdit::Password);
    auto *fields = new QFormLayout;
    fields->addRow(u"帐套名称："_s, Edit1);
    fields->addRow(u"数据库名称："_s, Edit2);
    fields->addRow(u"数据库登陆帐号："_s, Edit3);
    fields->addRow(u"数据库登陆密码："_s, MaskEdit1);
    Label5 = named(new QLabel(u"1、数据库名称必须为字母、数字或下划线，\n不能包含汉字或全角字符！\n"
                              "2、数据库登陆帐号和密码均为数据库服务器\n的登陆帐号和密码！"_s,
                       this),
        u"Label5"_s);
    Label5->setStyleSheet(u"color: red"_s);
    auto *top = new QHBoxLayout;
    top->addLayout(fields, 1);
    top->addWidget(Label5);

    BitBtn1 = named(new QPushButton(u"确定(&O)"_s, this), u"BitBtn1"_s);
    BitBtn2 = named(new QPushButton(u"取消(&C)"_s, this), u"BitBtn2"_s);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttonRow(BitBtn1, BitBtn2));
    fixAndCentre(this, 444, 238);

    moveFocusOnEnter(Edit1, Edit2);
    moveFocusOnEnter(Edit2, Edit3);
    moveFocusOnEnter(Edit3, MaskEdit1);
    moveFocusOnEnter(MaskEdit1, BitBtn1);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_AccountConfig_Edit1::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    const ConnectionSettings system = ServerState::instance().systemDatabase();
    Edit3->setText(system.user);
    MaskEdit1->setText(system.password);
    // The embedded database has no logins.
    const bool logins = system.dialect != SqlDialect::SQLite;
    // Disabling only blocks typing. Both fields keep the text set above, and BitBtn1Click still
    // reads it for the length checks, loginWorks and createAccountSet.
    Edit3->setEnabled(logins);
    MaskEdit1->setEnabled(logins);
}

// Returns void so that a check can show its message, place the focus and leave the handler in one
// return statement. The focus is set after the message, so the user lands in the field to be
// corrected.
void TForm_AccountConfig_Edit1::refuse(const QString &text, QWidget *focus)
{
    MessageBoxes::information(this, text);
    focus->setFocus();
}

void TForm_AccountConfig_Edit1::BitBtn1Click()
{
    const QString accountName = Edit1->text();
    const QString databaseName = Edit2->text();
    if (accountName.isEmpty())
        return refuse(u"帐套名称不能为空，请重新输入！"_s, Edit1);
    if (accountName.size() > maxLength)
        return refuse(u"帐套名称太长，请重新输入！"_s, Edit1);
    try {
        // Asked only once the name is neither empty nor too long, so those cases need no database
        // query. A DatabaseError ends the attempt, since it leaves open whether the name is taken.
        if (AccountSetAdmin::accountNameTaken(accountName))
            return refuse(u"帐套名称重复，请重新输入！"_s, Edit1);
    } catch (const DatabaseError &e) {
        return MessageBoxes::error(this, e.message());
    }
    if (databaseName.isEmpty())
        return refuse(u"数据库名称不能为空，请重新输入！"_s, Edit2);
    if (databaseName.size() > maxLength)
        return refuse(u"数据库名称太长，请重新输入！"_s, Edit2);
    // Comes before the general name rule so that Chinese or full-width text gets the more specific
    // message.
    if (hasWideCharacters(databaseName))
        return refuse(u"数据库名称包含汉字或全角字符，请重新输入！"_s, Edit2);
    // The name becomes a file or database name: nothing but letters, digits and underscores.
    if (!AccountSetNames::isDatabaseName(databaseName.trimmed()))
        return refuse(u"数据库名称只能由字母、数字和下划线组成，请重新输入！"_s, Edit2);
    if (Edit3->text().size() > maxLength)
        return refuse(u"系统管理员帐号太长，请重新输入！"_s, Edit3);
    if (MaskEdit1->text().size() > maxLength)
        return refuse(u"系统管理员密码太长，请重新输入！"_s, MaskEdit1);
    if (!AccountSetAdmin::loginWorks(Edit3->text(), MaskEdit1->text()))
        return refuse(u"帐号或密码错误，请重新输入！"_s, Edit3);

    const AccountSetAdmin::Outcome outcome = whileWaiting(u"正在新增帐套，请稍候......"_s,
        [&] { return AccountSetAdmin::createAccountSet(databaseName, accountName, Edit3->text(), MaskEdit1->text()); });
    // The message, not a success flag, decides here: any text means that the set is not reported
    // as created, and the dialog stays open with its entries.
    if (!outcome.message.isEmpty())
        return MessageBoxes::information(this, outcome.message);
    MessageBoxes::information(this, u"新增帐套成功！"_s);
    // Set before accept, which ends the dialog, so the flag already holds when the opener gets
    // control back.
    DataChanged = true;
    accept();
}
