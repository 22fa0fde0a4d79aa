#pragma once

#include "templates/DictionaryList.h"

// "技术等级" (menu 基础数据): technician grades with their commission ratio, edited in "等级资料".
DictionaryDeclaration dispatchGradeDictionary();

class TForm_AA_DispatchGrade : public DictionaryList
{
    Q_OBJECT

public:
    explicit TForm_AA_DispatchGrade(QWidget *owner = nullptr) : DictionaryList(dispatchGradeDictionary(), owner) { }
};
