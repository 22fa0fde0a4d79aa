#pragma once

#include "templates/DictionaryList.h"

// "部门目录" (menu 基础数据): departments, edited in "部门资料".
DictionaryDeclaration departmentDictionary();

class TForm_AA_Department : public DictionaryList
{
    Q_OBJECT

public:
    explicit TForm_AA_Department(QWidget *owner = nullptr) : DictionaryList(departmentDictionary(), owner) { }
};
