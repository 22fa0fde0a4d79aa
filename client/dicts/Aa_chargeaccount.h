#pragma once

#include "templates/DictionaryList.h"

// "结算账户" (menu 基础数据): the cash boxes, bank and other accounts money is kept in, edited in "账户资料".
DictionaryDeclaration chargeAccountDictionary();

class TForm_AA_Chargeaccount : public DictionaryList
{
    Q_OBJECT

public:
    explicit TForm_AA_Chargeaccount(QWidget *owner = nullptr) : DictionaryList(chargeAccountDictionary(), owner) { }
};
