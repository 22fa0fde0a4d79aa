#pragma once

#include "templates/PagedCategoryList.h"
#include "templates/RecordEditor.h"

// "安装内容": the kinds of installation work, under goods categories; an MDI list with the category tree, a quick
// search and pages, edited in the editor below, which reads each record from the server.
PagedDeclaration installContents();
DictionaryDeclaration installContentDictionary();

class TForm_AA_InstallContent_Edit1 : public RecordEditor
{
    Q_OBJECT

public:
    explicit TForm_AA_InstallContent_Edit1(QWidget *owner = nullptr) : RecordEditor(installContentDictionary(), owner)
    {
    }
};

class TForm_AA_InstallContent : public PagedCategoryList
{
    Q_OBJECT

public:
    explicit TForm_AA_InstallContent(QWidget *owner = nullptr) : PagedCategoryList(installContents(), owner) { }

protected:
    QDialog *makeEditor(int mode, const CategoryNode &category) override;
};
