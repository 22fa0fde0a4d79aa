#pragma once

#include "templates/CheckListPicker.h"

// "选择仓库" for one store (a bill line's store, or one store for every line): 确定 or a double click returns the
// selected store. It lists the stores in use, or only the waste stores in use with StoreKind 1.
class TForm_AA_Store_Select2 : public CheckListPicker
{
    Q_OBJECT

public:
    explicit TForm_AA_Store_Select2(QWidget *owner = nullptr);

    int StoreKind = 0; // 0 any store, 1 waste stores only
    int StoreId = 0;
    QString StoreName;

    // 确定: the selected store, Chosen 1; without one Chosen 0. Closes either way.
    void ChooseSelected();

protected:
    QString loadCondition() const override;
    void showEvent(QShowEvent *event) override;
};
