#pragma once

#include "templates/DictionaryList.h"

// "单据来源" (menu 基础数据): where work orders come from and who settles their information fee; edited in "来源资料".
DictionaryDeclaration sourceDictionary();

class TForm_AA_Source : public DictionaryList
{
    Q_OBJECT

public:
    explicit TForm_AA_Source(QWidget *owner = nullptr) : DictionaryList(sourceDictionary(), owner) { }
};
