#pragma once

#include <QDialog>

class CallTypeBox;
class QPlainTextEdit;
class QPushButton;

// 来电处理: a call type and a handling summary; 确定 builds HandlingSetText, the set text that marks call log rows
// handled, and sets OK.
class TForm_OA_TelEdit1 : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_OA_TelEdit1(QWidget *owner = nullptr);

    CallTypeBox *ComboBox2; // 来电类别
    QPlainTextEdit *Memo1; // 处理摘要
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
    bool OK = false;
    QString HandlingSetText;

    static constexpr int longestSummary = 500;

    // Reloads the call types in use, keeping the chosen one.
    void ComboBox2DropDown();
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent *event) override;
};
