#pragma once

#include "templates/DictionaryList.h"

// "回访主题" (menu 基础数据): the headings of return-visit results, per business kind.
DictionaryDeclaration visitTitleDictionary();

class TForm_AA_Visittitle : public DictionaryList
{
    Q_OBJECT

public:
    explicit TForm_AA_Visittitle(QWidget *owner = nullptr) : DictionaryList(visitTitleDictionary(), owner) { }
};
