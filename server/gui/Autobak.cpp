/*
 * Edits the daily time and the folder of one account set's automatic backup. The constructor
 * builds the widgets and then calls FormShow, which fills them from m_row and remembers the
 * starting values in StoredTime and StoredPath. BitBtn4Click compares the entries with those two
 * and calls AccountSetAdmin::setAutomaticBackup only if something differs. DataChanged is set only
 * after a successful save, so closing an unchanged form does not count as a change. The backup
 * itself does not run from here.
 */
#include "Autobak.h"

#include "EnterKeyFocus.h"
#include "FormParts.h"
#include "MessageBoxes.h"

#include <QApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimeEdit>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
// Applies to a folder picked in the browser as well as to the text in Edit7, counted in UTF-16
// units.
constexpr int maxFolderLength = 100;
// Used for the display, for StoredTime and for the comparison in BitBtn4Click. All three must
// share it, or an untouched time could look changed.
const QString timeFormat = u"HH:mm:ss"_s;
}

TForm_Autobak::TForm_Autobak(const AccountSetAdmin::Row &row, QWidget *parent)
    : QDialog(parent, fixedDialogFlags), m_row(row)
{
    setObjectName(u"Form_Autobak"_s);
    setWindowTitle(u"自动备份"_s);
    DateTimePicker1 = named(new QTimeEdit(this), u"DateTimePicker1"_s);
    DateTimePicker1->setDisplayFormat(timeFormat);
    Edit7 = named(new QLineEdit(this), u"Edit7"_s);
    Edit7->setStyleSheet(u"color: blue; background: white"_s);
    SpeedButton3 = named(new QPushButton(u"..."_s, this), u"SpeedButton3"_s);
    SpeedButton3->setToolTip(u"选择路径"_s);
    SpeedButton3->setFixedWidth(30);

    auto *timeLine = new QHBoxLayout;
    timeLine->addWidget(new QLabel(u"每天："_s, this));
    timeLine->addWidget(DateTimePicker1);
    timeLine->addWidget(new QLabel(u"数据自动备份到服务器电脑上"_s, this));
    timeLine->addStretch();
    auto *pathLine = new QHBoxLayout;
    pathLine->addWidget(new QLabel(u"路径："_s, this));
    pathLine->addWidget(Edit7, 1);
    pathLine->addWidget(SpeedButton3);

    const QString hint = u"自动备份由Veltra服务器程序按设定时间执行，服务器程序未运行时不会备份。"
                         "请在服务器的“系统”菜单中勾选“随操作系统启动”。"_s;
    Label3 = named(new QLabel(u"*自动备份由服务器程序执行，服务器程序运行时自动备份才能生效！"_s, this), u"Label3"_s);
    Label4 = named(new QLabel(u"*多个帐套请不要设置同一时间自动备份数据！"_s, this), u"Label4"_s);
    for (QLabel *note : { Label3, Label4 }) {
        note->setStyleSheet(u"color: blue; font-weight: bold"_s);
        note->setToolTip(hint);
        note->setWordWrap(true);
    }

    BitBtn4 = named(new QPushButton(u"确定(&O)"_s, this), u"BitBtn4"_s);
    BitBtn1 = named(new QPushButton(u"取消(&C)"_s, this), u"BitBtn1"_s);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(timeLine);
    layout->addLayout(pathLine);
    layout->addLayout(buttonRow(BitBtn4, BitBtn1));
    layout->addWidget(Label3);
    layout->addWidget(Label4);
    fixAndCentre(this, 414, 230);

    moveFocusOnEnter(DateTimePicker1, Edit7);
    moveFocusOnEnter(Edit7, BitBtn4);
    connect(SpeedButton3, &QPushButton::clicked, this, &TForm_Autobak::SpeedButton3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TForm_Autobak::BitBtn4Click);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    FormShow();
}

// Needs the widgets, so the constructor calls it last. Only the time of day in bakDate is used: a
// time part of 02:30:00 is shown as 02:30:00, while an empty or unreadable value becomes 00:00:00.
void TForm_Autobak::FormShow()
{
    const QDateTime stored = QDateTime::fromString(m_row.bakDate, u"yyyy-MM-dd HH:mm:ss"_s);
    const QTime time = stored.isValid() ? stored.time() : QTime(0, 0);
    // Taken from the time actually shown, including the midnight fallback, so that an untouched
    // form compares equal.
    StoredTime = time.toString(timeFormat);
    StoredPath = m_row.bakPath;
    Edit7->setText(StoredPath);
    DateTimePicker1->setTime(time);
}

void TForm_Autobak::keyPressEvent(QKeyEvent *event)
{
    // QDialog would reject the dialog on Escape. Returning before the base class sees the key
    // keeps it open with its entries; other keys are handled as usual.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TForm_Autobak::SpeedButton3Click()
{
    QFileDialog browser(this, u"请选择一个文件夹"_s);
    browser.setObjectName(u"FolderBrowser"_s);
    browser.setOption(QFileDialog::DontUseNativeDialog);
    browser.setOption(QFileDialog::ShowDirsOnly);
    browser.setFileMode(QFileDialog::Directory);
    if (browser.exec() != QDialog::Accepted)
        return;
    // With an empty list, value(0) yields an empty string instead of an invalid access, and the
    // next check catches it.
    const QString folder = browser.selectedFiles().value(0);
    if (folder.isEmpty())
        return MessageBoxes::information(this, u"路径不能为空，请重新选择！"_s);
    if (folder.size() > maxFolderLength)
        return MessageBoxes::information(this, u"路径太长，请重新选择！"_s);
    // Makes the path end in a slash without doubling it: /data/bak becomes /data/bak/, while the
    // root folder / stays as it is.
    Edit7->setText(folder.endsWith(u'/') ? folder : folder + u'/');
}

void TForm_Autobak::BitBtn4Click()
{
    // Checked again here because Edit7 can also be typed into, which bypasses the check made after
    // browsing.
    if (Edit7->text().size() > maxFolderLength) {
        MessageBoxes::information(this, u"备份路径太长，请重新输入！"_s);
        Edit7->setFocus();
        return;
    }
    const QTime time = DateTimePicker1->time();
    // Both values must be unchanged to skip the save. The time is compared as text to the second,
    // so any finer part of the QTime plays no role.
    if (Edit7->text() == StoredPath && time.toString(timeFormat) == StoredTime) {
        accept();
        return;
    }
    // On failure the dialog stays open and StoredTime and StoredPath keep their old values, so
    // confirming again repeats the attempt rather than being treated as unchanged.
    const AccountSetAdmin::Outcome outcome
        = AccountSetAdmin::setAutomaticBackup(m_row.sysinfoid, m_row.databaseName, time, Edit7->text());
    if (!outcome.succeeded)
        return MessageBoxes::information(this, outcome.message);
    MessageBoxes::information(this, u"设置成功！"_s);
    DataChanged = true;
    accept();
}
