#pragma once

#include "templates/DictionaryList.h"

class TreeView;

// "回访内容" (menu 基础数据): the results a return visit records, each under a title and with its reward (positive)
// or fine (negative). A tree of the titles in use, under "全部", chooses the rows; a new result starts at the
// chosen title.
DictionaryDeclaration visitContentDictionary();

class TForm_AA_Visitcontent : public DictionaryList
{
    Q_OBJECT

public:
    explicit TForm_AA_Visitcontent(QWidget *owner = nullptr);

    TreeView *TreeView1;
    QString Filter; // empty for every title, else "visittitleid=" and the chosen title's key

    void LoadTree();
    void TreeView1Click();

protected:
    QString loadCondition() const override { return Filter; }
    RecordEditor *makeEditor() override;
    void showEvent(QShowEvent *event) override;

private:
    int chosenTitle() const;
};
