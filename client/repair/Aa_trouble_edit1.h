#pragma once

#include "templates/RecordEditor.h"

// "故障资料": the editor of a fault and its remedy, opened by 故障目录 and 选择故障与维修措施. A new fault without a
// code of its own takes one of the server's numbering (系统默认编号).
DictionaryDeclaration faultDictionary();

class TForm_AA_Trouble_Edit1 : public RecordEditor
{
    Q_OBJECT

public:
    explicit TForm_AA_Trouble_Edit1(QWidget *owner = nullptr);
};
