#pragma once

#include "templates/PagedCategory.h"

class QPlainTextEdit;
class QToolButton;

// 知识库目录: the operator's own knowledge items and everyone's shared ones, by category (a category lists its
// whole subtree), a page at a time, searched by title, attribute, author or content, with the text of the current
// item below. Only an item's author changes or deletes it; the server holds the same rules.
class TForm_OA_StudyItem : public PagedCategoryForm
{
    Q_OBJECT

public:
    explicit TForm_OA_StudyItem(QWidget *owner = nullptr);

    QToolButton *SpBtAdd;
    QToolButton *SpBtEdit;
    QToolButton *SpBtDelete;
    QPlainTextEdit *DBMemo1; // the current item's text

    void SpeedButton3Click() override;
    void SpBtAddClick();
    void SpBtEditClick();
    void SpBtDeleteClick();
    // "(opid=<operator> or typeflag=1)": the items the operator may see.
    static QString visibleItems();

protected:
    // A node lists what the operator may see in its subtree; neither it nor the root applies the search text.
    QString nodeCondition(const CategoryNode &node) const override;
    QString searchCategoryPart(const std::optional<CategoryNode> &node) const override;
    QString searchCondition(const QString &text) const override;
    QString shownCondition() const override;
    void exportList() override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // " and <the node's subtree>", empty for none or the root.
    static QString subtreeCondition(const std::optional<CategoryNode> &node);
    void openItemEditor(int mode);
    void showContent();
    bool ownCurrentRow() const;
    bool searchesWithoutText() const;
};
