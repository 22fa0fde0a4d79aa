#pragma once

#include "templates/RowEditDialog.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class ListView;

// 更新产品价格: the stored price formulas, ticked to be applied; 确定 hands the ticked formulas back joined by
// "," in FormulaList. 新增, 修改 and 删除 keep the formulas on the server.
class TForm_AA_Goods_Adjust1 : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_AA_Goods_Adjust1(QWidget *owner);

    bool Confirmed = false;
    QString FormulaList;

    ListView *ListView1; // 需调价的价格, 使用基准价格, 运算符, 运算值; the formula and its key as data
    QToolButton *ToolButton1; // 新增
    QToolButton *ToolButton2; // 修改
    QToolButton *ToolButton3; // 删除
    QPushButton *BitBtn1; // 确定
    QPushButton *BitBtn2; // 取消

    void LoadList();
    void openFormula(int mode);
    void deleteClick();
    void okClick();

protected:
    void showEvent(QShowEvent *event) override;
};

// 调价设置: one price formula, new (EditMode 0) or the list's current row (1).
class TForm_AA_Goods_Adjust2 : public RowEditDialog
{
    Q_OBJECT

public:
    TForm_AA_Goods_Adjust2(ListView *list, QWidget *owner);

    QComboBox *BoxPricename1; // the target price
    QComboBox *BoxPricename2; // the base price
    QComboBox *BoxSeparator;
    QLineEdit *Edit1; // the operand

    // 0 the defaults of a new formula, 1 the current row, 2 the row as saved.
    void LoadRecord(int mode) override;
    bool SaveRecord(int mode) override;
    // The assignment the formula writes, e.g. sprice=isnull(costprice,0)*1.2.
    QString formula() const;

protected:
    bool recordChanged() const override;

private:
    QStringList shownTexts() const;
    void writeRow(int row, int id) const;

    ListView *m_list;
    int m_formulaId = 0;
    QStringList m_loaded; // target, base, operator, operand
};
