#pragma once

#include <QWidget>

class ListView;
class QComboBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QToolButton;
class TreeView;

// 知识库目录: the operator's own knowledge items and everyone's shared ones, by category (a category lists its
// whole subtree), searched by title, attribute, author or content, with the text of the current item below. Only
// an item's author changes or deletes it; the server holds the same rules.
class TForm_OA_StudyItem : public QWidget
{
    Q_OBJECT

public:
    explicit TForm_OA_StudyItem(QWidget *owner = nullptr);

    QComboBox *ComboBox1; // the search modes
    QLineEdit *Edit1;
    QToolButton *SpeedButton1; // 查询
    QToolButton *SpBtAdd;
    QToolButton *SpBtEdit;
    QToolButton *SpBtDelete;
    QToolButton *SpBtClose;
    TreeView *TreeView1; // the categories under "全部"
    ListView *DBGridEh1;
    QPlainTextEdit *DBMemo1; // the current item's text
    QMenu *PopupMenu1; // 刷新, 导出Excel
    QString WhereText;

    // Reads the items of WhereText; a failed read leaves the list as it was.
    void LoadStudyItems();
    void TreeView1Click();
    void ComboBox1Change();
    void SearchClick();
    void SpBtAddClick();
    void SpBtEditClick();
    void SpBtDeleteClick();
    void ExportClick();
    // "(opid=<operator> or typeflag=1)": the items the operator may see.
    static QString visibleItems();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The chosen category below the root: " and levelcode like '<its levelcode>%'", else empty.
    QString subtreeCondition() const;
    void openEditor(int mode);
    void showContent();
    bool ownCurrentRow() const;
};
