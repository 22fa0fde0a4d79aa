#pragma once

#include "templates/PartnerEditor.h"

// 客户资料: one customer of the partner table on its three pages, read from the customer list view. A new customer
// gets its code from the customer numbering while 系统默认编号 is ticked and the code is empty.
class TForm_AA_Customer_Edit1 : public PartnerEditor
{
    Q_OBJECT

public:
    explicit TForm_AA_Customer_Edit1(QWidget *owner);
};

// The declaration of the customer editor's boxes (also read by the tests of its save).
DictionaryDeclaration customerEditorDeclaration();
