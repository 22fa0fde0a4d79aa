#pragma once

#include <QDialog>

class QAction;
class QMenu;
class QToolButton;
class TreeView;

// The category tree editor: keeps one category table as a tree (maintenance mode) or lets the user choose one
// category of it (pick mode). The opener sets the public fields before showing it and reads `Chosen` after.
class TForm_AA_Tree : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_AA_Tree(QWidget *owner = nullptr);

    int PickMode = 0;
    QString TableName;
    QString KeyField;
    bool Chosen = false;

    QToolButton *TBAddSame;
    QToolButton *TBAddChild;
    QToolButton *TBEdit;
    QToolButton *TBDelete;
    QToolButton *TBUpdate;
    QToolButton *TBExit;
    TreeView *TreeView1;
    QMenu *PopupMenu1;
    QAction *NRefresh;
    QAction *NDeleteAll;
    QAction *NExpandAll;
    QAction *NFirstLevel;

    // The commands of the form.
    void AddSameClick();
    void AddChildClick();
    void EditClick();
    void DeleteClick();
    void DeleteAllClick();
    void RefreshClick();
    void ExpandAllClick();
    void FirstLevelClick();
    void ChooseClick();

    // The key of the selected node (for the opener after a choice); 0 without a selection.
    int selectedKey() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The key of the current node; without one the operator is told to choose a category first (noKey).
    int chosenNode();
    // The key of a node's parent, -1 for a top node or none.
    int parentOf(int key) const;
    // Opens the node editor; `key` is the node edited, noKey when one is added.
    void openEditor(int editMode, int parentId, int key);
    void reload();

    bool m_loaded = false;
};
