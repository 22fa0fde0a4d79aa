#pragma once

#include <QDialog>

class ListView;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

// 区间提成设置: one commission band of the goods editor's band grid, added (EditMode 0) or changed (1: the grid's
// current band). The bands stay pending changes of the grid until the goods is saved.
class TForm_AA_Goods_Edit2 : public QDialog
{
    Q_OBJECT

public:
    TForm_AA_Goods_Edit2(ListView *bands, QWidget *owner);

    int EditMode = 0;
    bool Cancelled = false;

    QComboBox *ComboBox1; // 方式
    QLineEdit *Edit1; // 起始值
    QLineEdit *Edit2; // 截止值
    QLineEdit *Edit3; // 提成金额
    QLineEdit *Edit4; // 提成比例
    QLineEdit *Edit5; // 备注
    QToolButton *SpeedButton1; // 前一记录
    QToolButton *SpeedButton2; // 后一记录
    QPushButton *BitBtn1; // 保存新增
    QPushButton *BitBtn2; // 保存退出
    QPushButton *BitBtn3; // 取消退出

    // 0 empties the boxes, 1 shows the current band, 2 takes the boxes as loaded.
    void LoadRecord(int mode);
    bool SaveRecord(int asEdit);
    bool CanLeaveRecord();
    void ApplyBandMode();
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QVariantMap shownValues() const;
    bool changed() const;
    void step(int offset);

    ListView *m_bands;
    QVariantMap m_loaded;
};
