#pragma once

#include "templates/DictionaryList.h"

// "维修方式" (menu 基础数据): how repairs are done, with their commission and defaults.
DictionaryDeclaration repairModeDictionary();

class TForm_AA_Repairmode : public DictionaryList
{
    Q_OBJECT

public:
    explicit TForm_AA_Repairmode(QWidget *owner = nullptr) : DictionaryList(repairModeDictionary(), owner) { }
};
