#pragma once

#include "templates/BillList.h"

class TreeView;

// "短信查询": the short messages by folder (收件箱: every received message; 发件箱: the operator's own queued ones;
// each with 今天, 昨天 and 本月), searched by number, text or receiver within the folder, the selected message's text
// under the list, 新增 and 回复 through 发送短信, and deleting the ticked or selected messages. Opens on the
// operator's messages of today.
class TForm_OA_Sms_Query1 : public BillList
{
    Q_OBJECT

public:
    explicit TForm_OA_Sms_Query1(QWidget *owner = nullptr);

    TreeView *TreeView1;
    QTextEdit *Memo1; // 短信内容

    // The where text of folder `index` (0 to 7, in the tree's order) for the operator, as a click lists it, and as
    // 查询 appends it.
    static QString folderFilter(int index, int operatorId);
    static QString folderSuffix(int index, int operatorId);

    void TreeView1Click();
    void SpBtAddClick();
    void SpBtEditClick();

protected:
    QString searchCondition(const QString &text) const override;
    QString showAllCondition() const override;
    QString tabHtml(const BillTab &tab, int sourceRow) const override;
    ConditionDialog *makeConditionDialog() override { return nullptr; }

private:
    int folder() const;
};
