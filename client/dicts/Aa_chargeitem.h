#pragma once

#include "templates/CheckListPicker.h"
#include "templates/DictionaryList.h"

class QToolButton;

// "结算项目" (menu 基础数据): the kinds of other income (收) and expense (支) the income and expense bills book
// their lines against.
DictionaryDeclaration chargeItemDictionary();

class TForm_AA_Chargeitem : public DictionaryList
{
    Q_OBJECT

public:
    explicit TForm_AA_Chargeitem(QWidget *owner = nullptr) : DictionaryList(chargeItemDictionary(), owner) { }
};

// "选择结算项目": ticks items in use of one kind for the lines of an income (ItemKind 0) or expense bill (any other).
class TForm_AA_Chargeitem_Select1 : public CheckListPicker
{
    Q_OBJECT

public:
    explicit TForm_AA_Chargeitem_Select1(QWidget *owner = nullptr);

    QToolButton *SpBtEdit; // 刷新
    int ItemKind = 0;

protected:
    void showEvent(QShowEvent *event) override;
};
