#pragma once

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// 来电设置: the telephone settings of this machine. 确定 (with right 2100104) stores them in config.ini and the
// session and sets OK; the caller then opens the device again.
class TForm_OA_Telconfig : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_OA_Telconfig(QWidget *owner = nullptr);

    QComboBox *ComboBox3; // 设备类型
    QComboBox *ComboBox1; // 设备线路
    QLineEdit *Edit5; // 录音路径
    QToolButton *SpeedButton1;
    QLineEdit *Edit1; // 号码去掉 … 位
    QCheckBox *CheckBox1;
    QPushButton *BitBtn4;
    QPushButton *BitBtn1;
    bool OK = false;
    // The folder browser; nothing when it was cancelled. Replaceable for tests.
    std::function<std::optional<QString>()> browseFolder;

    void SpeedButton1Click();
    void BitBtn4Click();

protected:
    void showEvent(QShowEvent *event) override;
};
