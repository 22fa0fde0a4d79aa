#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class QToolButton;

// 提成公式: composes a commission formula of items ("<业务总额>"), numbers, operators and brackets. Only the items
// that make sense for the kind of business are offered; a changed formula is checked lexically before it is
// accepted (the grammar the server evaluates formulas by).
class TForm_AA_Staff_Formula : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_AA_Staff_Formula(QWidget *owner = nullptr);

    int FormulaKind = 3; // 0 repair, 1 installation, 2 sales, 3 delivery (any other value: delivery)
    int Confirmed = 0;
    QPlainTextEdit *RichEdit1;
    QList<QToolButton *> TokenButtons; // in the order of the items
    QList<QToolButton *> OperatorButtons;
    QPushButton *BitBtn1; // 确定
    QPushButton *BitBtn2; // 取消

    void BitBtn1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString m_opening;
};
