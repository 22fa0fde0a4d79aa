#pragma once

#include <QFrame>

class TreeView;

// The category tree that drops down under a combo box; a double click on a node chooses it.
class TForm_AA_Tree_Select1 : public QFrame
{
    Q_OBJECT

public:
    explicit TForm_AA_Tree_Select1(QWidget *parent = nullptr);

    QFrame *Shape1;
    QFrame *Shape2;
    QFrame *Shape3;
    QFrame *Shape4;
    TreeView *TreeView1;

    // Replaces the nodes with the categories of the table, under the node "全部" (key 0).
    void LoadTree(const QString &table, const QString &keyField);

protected:
    void resizeEvent(QResizeEvent *event) override;
};
