#pragma once

#include "templates/RowEditDialog.h"

class ListView;
class QComboBox;
class QLineEdit;

// 区间提成设置: one commission band of the goods editor's band grid, added (EditMode 0) or changed (1: the grid's
// current band). The bands stay pending changes of the grid until the goods is saved.
class TForm_AA_Goods_Edit2 : public RowEditDialog
{
    Q_OBJECT

public:
    TForm_AA_Goods_Edit2(ListView *bands, QWidget *owner);

    QComboBox *ComboBox1; // 方式
    QLineEdit *Edit1; // 起始值
    QLineEdit *Edit2; // 截止值
    QLineEdit *Edit3; // 提成金额
    QLineEdit *Edit4; // 提成比例
    QLineEdit *Edit5; // 备注

    // 0 empties the boxes, 1 shows the current band, 2 takes the boxes as loaded.
    void LoadRecord(int mode) override;
    bool SaveRecord(int asEdit) override;
    void ApplyBandMode();

protected:
    bool recordChanged() const override;
    void step(int offset) override;

private:
    QVariantMap shownValues() const;

    ListView *m_bands;
    QVariantMap m_loaded;
};
