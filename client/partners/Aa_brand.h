#pragma once

#include "templates/CheckListPicker.h"
#include "templates/DictionaryList.h"

// "品牌目录" (menu 基础数据): brands with their in-warranty repair settlement period, edited in "品牌资料".
DictionaryDeclaration brandDictionary();

class TForm_AA_Brand : public DictionaryList
{
    Q_OBJECT

public:
    explicit TForm_AA_Brand(QWidget *owner = nullptr) : DictionaryList(brandDictionary(), owner) { }
};

// "选择产品品牌": ticks brands. It opens on every brand; a query lists brands in use only.
class TForm_AA_Brand_Select1 : public CheckListPicker
{
    Q_OBJECT

public:
    explicit TForm_AA_Brand_Select1(QWidget *owner = nullptr);
};
