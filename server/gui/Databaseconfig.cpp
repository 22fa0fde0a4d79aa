/*
 * Edits the connection settings of the system database. The constructor loads the stored settings
 * or defaults into m_config, and the first show copies them into the fields. The driver choice
 * decides which labels, hints and login fields apply. OK builds a new configuration from the
 * fields, tests it, stores it and switches the program over, in that order, so a failed test
 * changes nothing and leaves the dialog open.
 */
#include "Databaseconfig.h"

#include "EnterKeyFocus.h"
#include "FormParts.h"
#include "LocalAddress.h"
#include "MessageBoxes.h"
#include "ServerState.h"
#include "SystemDatabase.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

void HostComboBox::showPopup()
{
    // The signal goes out before the base class opens the list, so the connected slot can still
    // refill it.
    Q_EMIT aboutToShowPopup();
    QComboBox::showPopup();
}

namespace {
const QString sqliteDriver = u"QSQLITE"_s;
const QString postgresDriver = u"QPSQL"_s;

QLabel *hintLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    QPalette grey = label->palette();
    grey.setColor(QPalette::WindowText, Qt::gray);
    label->setPalette(grey);
    return label;
}
}

TForm_DataBaseConfig::TForm_DataBaseConfig(const QString &homeDir, QWidget *parent)
    : QDialog(parent, fixedDialogFlags), m_homeDir(homeDir)
{
    setObjectName(u"Form_DataBaseConfig"_s);
    setWindowTitle(u"数据库配置"_s);
    setFont(QFont(u"Tahoma"_s, 9));

    auto *Image1 = new QLabel(this);
    Image1->setObjectName(u"Image1"_s);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(16, 16));
    auto *Label5 = new QLabel(u"数据库配置"_s, this);
    Label5->setObjectName(u"Label5"_s);
    QFont titleFont = Label5->font();
    titleFont.setBold(true);
    titleFont.setPointSize(12);
    Label5->setFont(titleFont);

    DriverBox = named(new QComboBox(this), u"DriverBox"_s);
    DriverBox->addItem(u"SQLite（内置数据库）"_s, sqliteDriver);
    DriverBox->addItem(u"PostgreSQL"_s, postgresDriver);
    Edit1 = named(new HostComboBox(this), u"Edit1"_s);
    Edit1->setEditable(true);
    // Typed hosts are not added to the list, which Edit1DropDown rebuilds on each opening anyway.
    Edit1->setInsertPolicy(QComboBox::NoInsert);
    Edit1->setCompleter(nullptr);
    Edit1->setMaxVisibleItems(20);
    Edit2 = named(new QLineEdit(this), u"Edit2"_s);
    // The database name is shown but cannot be edited; OK passes on what FormShow put here.
    Edit2->setReadOnly(true);
    QPalette readOnly = Edit2->palette();
    readOnly.setColor(QPalette::Base, palette().color(QPalette::Button));
    Edit2->setPalette(readOnly);
    Edit3 = named(new QLineEdit(this), u"Edit3"_s);
    Edit4 = named(new QLineEdit(this), u"Edit4"_s);
    Edit4->setEchoMode(QLineEdit::Password);
    Button1 = named(new QPushButton(u"确定(&O)"_s, this), u"Button1"_s);
    Button2 = named(new QPushButton(u"取消(&C)"_s, this), u"Button2"_s);

    m_serverLabel = new QLabel(this);
    m_serverHint = hintLabel(this);
    m_userHint = hintLabel(this);
    m_passwordHint = hintLabel(this);
    auto *nameHint = hintLabel(this);
    nameHint->setText(u"*默认为Veltra30_System"_s);

    auto *title = new QHBoxLayout;
    title->addWidget(Image1);
    title->addWidget(Label5);
    title->addStretch();
    auto *fields = new QGridLayout;
    const auto addRow = [fields](int row, QWidget *label, QWidget *field, QWidget *hint) {
        fields->addWidget(label, row, 0, Qt::AlignRight);
        fields->addWidget(field, row, 1);
        if (hint)
            fields->addWidget(hint, row, 2);
    };
    addRow(0, new QLabel(u"数据库类型："_s, this), DriverBox, nullptr);
    addRow(1, m_serverLabel, Edit1, m_serverHint);
    addRow(2, new QLabel(u" 数据库名："_s, this), Edit2, nameHint);
    addRow(3, new QLabel(u"登录用户名："_s, this), Edit3, m_userHint);
    addRow(4, new QLabel(u"登录密码："_s, this), Edit4, m_passwordHint);
    fields->setColumnStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(title);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(buttons);
    setFixedSize(430, 245);

    moveFocusOnEnter(Edit1->lineEdit(), Edit2);
    moveFocusOnEnter(Edit2, Edit3);
    moveFocusOnEnter(Edit3, Edit4);
    moveFocusOnEnter(Edit4, Button1);
    connect(Edit1, &HostComboBox::aboutToShowPopup, this, &TForm_DataBaseConfig::Edit1DropDown);
    // This signal comes only when the index really changes, which is why FormShow also calls
    // DriverChanged itself.
    connect(DriverBox, &QComboBox::currentIndexChanged, this, &TForm_DataBaseConfig::DriverChanged);
    connect(Button1, &QPushButton::clicked, this, &TForm_DataBaseConfig::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    // Without stored settings (or without a readable srvlocal.db) the dialog offers the defaults;
    // they are not tried.
    std::optional<LocalSettings::DbConfig> stored;
    // An exception leaves stored empty, which leads to the same defaults as a missing
    // configuration.
    try {
        stored = LocalSettings(m_homeDir).dbConfig();
    } catch (const DatabaseError &) {
    }
    if (stored) {
        m_config = *stored;
    } else {
        // Only the host and the user are preset; the other fields keep the defaults of DbConfig.
        m_config.srv = u"."_s;
        m_config.user = u"sa"_s;
    }
}

bool TForm_DataBaseConfig::postgres() const
{
    // Compares the item's data, the driver name, so the visible text can be reworded freely.
    return DriverBox->currentData().toString() == postgresDriver;
}

void TForm_DataBaseConfig::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog can get several show events. Only the first one fills the fields, so a later one
    // does not overwrite what the user has typed.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TForm_DataBaseConfig::FormShow()
{
    // The driver name is matched without regard to case: "qpsql" selects entry 1, and any other
    // name falls back to entry 0, SQLite.
    const bool isPostgres = m_config.driver.compare(postgresDriver, Qt::CaseInsensitive) == 0;
    DriverBox->setCurrentIndex(isPostgres ? 1 : 0);
    // Selecting entry 0 in a box already at 0 sends no signal, so without this call the labels and
    // hints would stay empty for SQLite.
    DriverChanged();
    Edit1->setEditText(m_config.srv);
    Edit3->setText(m_config.user);
    Edit4->setText(m_config.pwd);
    Edit2->setText(m_config.db);
    Button2->setFocus();
}

void TForm_DataBaseConfig::DriverChanged()
{
    // The embedded database lives in a folder of this machine and needs no login.
    const bool isPostgres = postgres();
    m_serverLabel->setText(isPostgres ? u"数据库服务器："_s : u"数据文件夹："_s);
    m_serverHint->setText(isPostgres ? u"*主机[:端口]，主备多台用逗号分隔"_s : u"*.为主目录下的Data"_s);
    m_userHint->setText(isPostgres ? u"*PostgreSQL的登录用户名"_s : QString());
    m_passwordHint->setText(isPostgres ? u"*PostgreSQL的登录密码"_s : QString());
    Edit3->setEnabled(isPostgres);
    Edit4->setEnabled(isPostgres);
}

void TForm_DataBaseConfig::Edit1DropDown()
{
    // clear also empties the edit line of an editable box, so the typed host is saved here and put
    // back after the list is refilled.
    const QString text = Edit1->currentText();
    Edit1->clear();
    if (postgres()) {
        GetLocalAddress();
        Edit1->addItems({ u"."_s, u"(local)"_s, u"127.0.0.1"_s, ServerState::instance().machineHostName });
    } else {
        Edit1->addItem(u"."_s);
    }
    Edit1->setEditText(text);
}

void TForm_DataBaseConfig::Button1Click()
{
    if (Edit1->currentText().isEmpty()) {
        MessageBoxes::information(this, u"数据库服务器不能为空，请重新输入！"_s);
        Edit1->setFocus();
        return;
    }
    if (postgres() && Edit3->text().isEmpty()) {
        MessageBoxes::information(this, u"登录用户名不能为空，请重新输入！"_s);
        Edit3->setFocus();
        return;
    }

    LocalSettings::DbConfig config;
    config.driver = DriverBox->currentData().toString();
    config.srv = Edit1->currentText().trimmed();
    config.db = Edit2->text().trimmed();
    // For SQLite the user and password keep their defaults, so text left in the disabled login
    // fields is not stored.
    if (postgres()) {
        config.user = Edit3->text().trimmed();
        config.pwd = Edit4->text().trimmed();
    }
    // The test below blocks the window. Handling the pending events first lets the disabled button
    // be painted, while user input is held back so that no second click gets in.
    Button1->setEnabled(false);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    LocalSettings local(m_homeDir);
    try {
        // test throws before anything is written. The running program is switched last, once the
        // settings are stored, so the stored and the used settings do not drift apart when a step
        // fails.
        const ConnectionSettings settings = SystemDatabase::test(local, config);
        local.ensure();
        local.setDbConfig(config);
        SystemDatabase::use(settings);
    } catch (const DatabaseError &e) {
        // The button is freed before the message, so the user can correct the fields and try
        // again.
        Button1->setEnabled(true);
        MessageBoxes::information(this,
            e.kind() == DatabaseError::Kind::Login ? u"数据库登陆密码错误，请重新输入！"_s
                                                   : u"连接数据库失败！详细信息："_s + e.message());
        return;
    }
    Button1->setEnabled(true);
    // Cancel, and closing after a failed test, leave this false.
    m_continueStartup = true;
    accept();
}
