/*
 * Shows three exclusive choices and stores the picked one in config.ini. The constructor marks the
 * button of the stored mode. The OK handler writes the new mode and closes the dialog only if that
 * worked, so a caller reads DataChanged and then AutoUpdateMode after exec.
 */
#include "Autoupdateconfig.h"

#include "ConfigIni.h"
#include "FormParts.h"
#include "MessageBoxes.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

TForm_Autoupdateconfig::TForm_Autoupdateconfig(const QString &homeDir, QWidget *parent)
    : QDialog(parent, fixedDialogFlags), m_homeDir(homeDir)
{
    setObjectName(u"Form_Autoupdateconfig"_s);
    setWindowTitle(u"在线升级设置"_s);

    RadioGroup1 = named(new QGroupBox(u"升级类型"_s, this), u"RadioGroup1"_s);
    RadioItems = new QButtonGroup(this);
    auto *items = new QVBoxLayout(RadioGroup1);
    const QStringList texts = { u"有新版本时，不升级"_s, u"有新版本时，自动升级"_s, u"有新版本时，提示升级"_s };
    for (int i = 0; i < texts.size(); ++i) {
        auto *item = new QRadioButton(texts.at(i), RadioGroup1);
        item->setObjectName(u"RadioItem%1"_s.arg(i));
        // The button's id is the mode itself, 0 to 2, so the order of the texts must match the
        // stored values.
        RadioItems->addButton(item, i);
        items->addWidget(item);
    }
    BitBtn4 = named(new QPushButton(u"确定(&O)"_s, this), u"BitBtn4"_s);
    BitBtn1 = named(new QPushButton(u"取消(&C)"_s, this), u"BitBtn1"_s);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn4);
    buttons->addWidget(BitBtn1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(RadioGroup1);
    layout->addLayout(buttons);
    setFixedSize(306, 221);

    connect(BitBtn4, &QPushButton::clicked, this, &TForm_Autoupdateconfig::BitBtn4Click);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);

    // Any other non-zero mode behaves like asking, and is shown so.
    const int mode = ConfigIni::otherInteger(m_homeDir, u"Autoupdate"_s);
    // A stored 7 marks button 2. One button is thus checked from the start, and checkedId cannot
    // give -1 later.
    RadioItems->button(mode == 0 || mode == 1 ? mode : 2)->setChecked(true);
}

void TForm_Autoupdateconfig::BitBtn4Click()
{
    const int mode = RadioItems->checkedId();
    // On failure the dialog stays open and DataChanged stays false.
    if (!ConfigIni::setOtherInteger(m_homeDir, u"Autoupdate"_s, mode)) {
        MessageBoxes::error(this, u"无法写入 config.ini！"_s);
        return;
    }
    m_mode = mode;
    m_dataChanged = true;
    accept();
}
