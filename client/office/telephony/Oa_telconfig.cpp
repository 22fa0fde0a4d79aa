/*
 * Shows the telephone settings held in the session and writes the edited ones back. Each time the
 * dialog is shown it reads the configuration again and fills the boxes from the session;
 * confirming copies the boxes into the session and then saves it. The folder button only changes
 * the path box, so a picked folder takes effect with the confirm button and is lost on cancel.
 */
#include "Oa_telconfig.h"

#include "EnterKeyFocus.h"
#include "FormParts.h"
#include "PhoneSettings.h"
#include "core/ClientSession.h"
#include "core/SharedFunctions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int longestPickedPath = 100;

std::optional<QString> browseForFolder(QWidget *owner)
{
    QFileDialog dialog(owner, u"请选择一个文件夹"_s);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // An empty selection gives an empty text here, not nullopt, so SpeedButton1Click() can tell it
    // from a cancelled dialog and show a message.
    return dialog.selectedFiles().value(0);
}
} // namespace

TForm_OA_Telconfig::TForm_OA_Telconfig(QWidget *owner)
    : QDialog(owner),
      ComboBox3(named(new QComboBox(this), u"ComboBox3"_s)),
      ComboBox1(named(new QComboBox(this), u"ComboBox1"_s)),
      Edit5(named(new QLineEdit(this), u"Edit5"_s)),
      SpeedButton1(toolButton(u"..."_s, this, u"SpeedButton1"_s)),
      Edit1(named(new QLineEdit(this), u"Edit1"_s)),
      CheckBox1(named(new QCheckBox(u"启用来电模块标志"_s, this), u"CheckBox1"_s)),
      BitBtn4(plainButton(u"确定(&O)"_s, this, u"BitBtn4"_s)),
      BitBtn1(plainButton(u"取消(&C)"_s, this, u"BitBtn1"_s)),
      browseFolder([this] { return browseForFolder(this); })
{
    setObjectName(u"Form_OA_Telconfig"_s);
    setWindowTitle(u"来电设置"_s);
    setWindowFlags(fixedDialogFlags);
    ComboBox3->addItems({ u"录音盒"_s, u"显示盒"_s, u"自定义"_s });
    ComboBox1->addItems({ u"一路"_s, u"二路"_s });
    ComboBox3->setAccessibleName(u"设备类型"_s);
    ComboBox1->setAccessibleName(u"设备线路"_s);
    Edit5->setAccessibleName(u"录音路径"_s);
    SpeedButton1->setAccessibleName(u"选择路径"_s);
    SpeedButton1->setToolTip(u"选择路径"_s);
    SpeedButton1->setStyleSheet(u"color: green; font-weight: bold;"_s);
    Edit1->setAccessibleName(u"号码去掉位数"_s);
    CheckBox1->setAccessibleName(u"启用来电模块标志"_s);
    BitBtn4->setAccessibleName(u"确定"_s);
    BitBtn1->setAccessibleName(u"取消"_s);
    // The Enter chain runs through the four entry boxes to the confirm button and leaves out the
    // folder button and the check box, which the tab order below includes.
    moveFocusOnEnter(ComboBox3, ComboBox1);
    moveFocusOnEnter(ComboBox1, Edit5);
    moveFocusOnEnter(Edit5, Edit1);
    moveFocusOnEnter(Edit1, BitBtn4);
    chainTabOrder({ ComboBox3, ComboBox1, Edit5, SpeedButton1, Edit1, CheckBox1, BitBtn4, BitBtn1 });

    auto *path = new QHBoxLayout;
    path->addWidget(Edit5);
    path->addWidget(SpeedButton1);
    auto *strip = new QHBoxLayout;
    strip->addWidget(Edit1);
    strip->addWidget(new QLabel(u"位后匹配"_s, this));
    auto *boxes = new QGridLayout;
    const auto addRow = [&](int row, const QString &label, QWidget *box) {
        auto *caption = new QLabel(label, this);
        caption->setBuddy(box);
        boxes->addWidget(caption, row, 0);
        boxes->addWidget(box, row, 1);
    };
    addRow(0, u"设备类型："_s, ComboBox3);
    addRow(1, u"设备线路："_s, ComboBox1);
    boxes->addWidget(new QLabel(u"录音路径："_s, this), 2, 0);
    boxes->addLayout(path, 2, 1);
    boxes->addWidget(new QLabel(u"号码去掉："_s, this), 3, 0);
    boxes->addLayout(strip, 3, 1);
    boxes->addWidget(CheckBox1, 4, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addStretch();
    layout->addLayout(buttonRow(BitBtn4, BitBtn1));
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm_OA_Telconfig::SpeedButton1Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TForm_OA_Telconfig::BitBtn4Click);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    fixAndCentre(this, 452, 228);
}

void TForm_OA_Telconfig::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; reloading then would overwrite edits not yet confirmed.
    if (event->spontaneous())
        return;
    readDeviceConfig();
    const ClientSession &session = Session();
    // The list positions are the stored values themselves, so a value outside the list is moved to
    // the nearest entry: a device type of 7 shows the third one, index 2.
    ComboBox3->setCurrentIndex(std::clamp(session.PhoneDeviceType, 0, 2));
    ComboBox1->setCurrentIndex(std::clamp(session.PhoneLineCount, 0, 1));
    Edit5->setText(session.RecordingRootDir);
    Edit1->setText(QString::number(session.CallerNumberStripDigits));
    CheckBox1->setChecked(session.PhoneDeviceEnabled);
    ComboBox3->setFocus();
}

// The slash is added because RecordingFilePath() joins the day folder directly to this text. The
// length is checked before that, so a folder of 100 characters passes and is stored with 101. A
// refused folder leaves the path box as it was.
void TForm_OA_Telconfig::SpeedButton1Click()
{
    const std::optional<QString> folder = browseFolder();
    if (!folder)
        return;
    if (folder->isEmpty())
        InfoBox(u"路径不能为空，请重新选择！"_s);
    else if (folder->size() > longestPickedPath)
        InfoBox(u"路径太长，请重新选择！"_s);
    else
        Edit5->setText(QDir::fromNativeSeparators(*folder) + u'/');
}

void TForm_OA_Telconfig::BitBtn4Click()
{
    if (!requireRight(this, u"2100104"_s))
        return;
    bool number = false;
    // Text that is not a whole number counts as 0 and the box is changed to match: " 4 " gives 4,
    // "3a" gives 0. A negative number is stored as typed, and CleanPhoneNumber() treats it as 0.
    const int strip = Edit1->text().trimmed().toInt(&number);
    if (!number)
        Edit1->setText(u"0"_s);
    // The session is filled before writeDeviceConfig(), which is passed no values of its own.
    ClientSession &session = Session();
    session.PhoneDeviceEnabled = CheckBox1->isChecked();
    session.PhoneDeviceType = ComboBox3->currentIndex();
    session.PhoneLineCount = ComboBox1->currentIndex();
    session.RecordingRootDir = Edit5->text();
    session.CallerNumberStripDigits = number ? strip : 0;
    writeDeviceConfig();
    // Set before accept() closes the dialog, so the caller finds it true; cancelling does not
    // touch it.
    OK = true;
    accept();
}
