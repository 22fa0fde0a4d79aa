#pragma once

#include "templates/DictionaryList.h"

// "安装方式" (menu 基础数据): how installations are done, with their commission and defaults.
DictionaryDeclaration installModeDictionary();

class TForm_AA_Installmode : public DictionaryList
{
    Q_OBJECT

public:
    explicit TForm_AA_Installmode(QWidget *owner = nullptr) : DictionaryList(installModeDictionary(), owner) { }
};
