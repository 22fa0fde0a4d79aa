#pragma once

#include "templates/RecordEditor.h"

// "项目资料": the editor of a service item, opened by 项目目录 and 选择项目. Besides its boxes it offers a code of
// the server's numbering (系统默认编号) for a new item.
DictionaryDeclaration serviceDictionary();

class TForm_AA_Service_Edit1 : public RecordEditor
{
    Q_OBJECT

public:
    explicit TForm_AA_Service_Edit1(QWidget *owner = nullptr);
};
