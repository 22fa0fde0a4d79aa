#pragma once

#include "DataSet.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QTreeView>

#include <memory>
#include <vector>

// Which fields of a table's rows make a tree: the node's key (a number), its text, and how it nests: by level code
// (a row goes under the nearest earlier row whose level code starts its own; rows come ordered by level code), or
// by the key of its parent row. With neither, every row is a top node.
struct TreeFields
{
    QString key;
    QString text;
    QString levelCode = {};
    QString parentKey = {};
};

// The rows of a table as a tree, each node keeping its row's values. A node whose parent is not among the rows (an
// orphan) is a top node. A tree may have one root above all nodes (a picker's "全部", key 0) that stands for no row.
// Nodes are found, added, changed and removed by their keys.
class TreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    static constexpr int KeyRole = Qt::UserRole;
    static constexpr int noKey = -1;
    static constexpr int rootKey = 0;

    explicit TreeModel(QObject *parent = nullptr);
    ~TreeModel() override;

    void setFields(const TreeFields &fields) { m_fields = fields; }
    const TreeFields &fields() const { return m_fields; }
    // Puts a root of this label above every node (none when empty); takes effect at the next setRows.
    void setRootLabel(const QString &label) { m_rootLabel = label; }
    // Replaces every node by the rows' (keeping the root); rows without the key or text field leave the tree as it
    // was (false).
    bool setRows(const DataSet &rows);
    // Removes every node but the root.
    void clearNodes();

    QModelIndex indexOf(int key) const;
    // The key of a node, noKey for none.
    int key(const QModelIndex &index) const;
    bool contains(int key) const { return indexOf(key).isValid(); }
    // A field of a node's row; nothing for the root or an unknown key.
    QVariant value(int key, const QString &field) const;
    // The key of a node's parent (the root's key under a root), noKey for a top node or an unknown key.
    int parentKey(int key) const;
    int childCount(int key) const;

    // Adds a node for a row's values (by field name) under a parent (noKey: at the top, under the root when there is
    // one); with level codes it goes before the first sibling of a greater code, else at the end. False when the key
    // is already there or the parent is unknown.
    bool addNode(int parentKey, const QVariantMap &values);
    // Writes the named fields into a node's row (the key stays); false for an unknown key.
    bool setNode(int key, const QVariantMap &values);
    // Removes a node with everything under it; false for an unknown key or the root.
    bool removeNode(int key);

    // Check boxes on every node but the root (none by default); a node's check stays while the node does.
    void setCheckable(bool checkable);
    bool isChecked(int key) const;
    // Sets a node's check; false for an unknown key or a tree without check boxes.
    bool setChecked(int key, bool checked);
    void clearChecks();
    // The keys of the checked nodes, in tree order.
    QList<int> checkedKeys() const;
    // The rule of a check toggled by the user where one answer per branch is asked: a node with children or at the
    // top goes back unchecked; a checked node unchecks the other nodes under its parent.
    void keepOneCheckedLeafPerParent(int key);

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

Q_SIGNALS:
    // A check changed through the model's items (the view's check box), not through setChecked.
    void checkToggled(int key, bool checked);

private:
    struct Node;

    Node *nodeAt(const QModelIndex &index) const;
    Node *find(int key) const;
    QModelIndex indexOfNode(const Node *node) const;
    // Where new top nodes go: the root when there is one, else the invisible top.
    Node *topNode() const;
    std::unique_ptr<Node> makeNode(QVariantList values) const;
    static Node *adopt(Node *parent, std::unique_ptr<Node> node, size_t position);
    void placeByLevelCode(std::vector<std::unique_ptr<Node>> &nodes);
    void placeByParentKey(std::vector<std::unique_ptr<Node>> &nodes);
    size_t insertPosition(const Node *parent, const Node *node) const;
    QVariant fieldOf(const Node *node, const QString &field) const;
    // Writes the named fields into a node's row, adding fields the rows did not have.
    void writeFields(Node *node, const QVariantMap &values);
    // Drops a node and its branch from the lookup by key.
    void forget(const Node *node);

    TreeFields m_fields;
    QString m_rootLabel;
    DataSet m_shape; // the fields of the rows, no rows
    std::unique_ptr<Node> m_top; // invisible, above the root or the top nodes
    Node *m_root = nullptr;
    QHash<int, Node *> m_byKey; // every node, the root too
    bool m_checkable = false;
};

// A tree of a table's rows in a QTreeView: the current node by key, a signal when it changes, and a reload that keeps
// the current node and the open branches.
class TreeView : public QTreeView
{
    Q_OBJECT

public:
    explicit TreeView(const QString &accessibleName, QWidget *parent = nullptr);

    TreeModel *nodes() const { return m_nodes; }
    void setFields(const TreeFields &fields) { m_nodes->setFields(fields); }
    void setRootLabel(const QString &label) { m_nodes->setRootLabel(label); }
    // Branches opened after each load: 0 shows the top nodes' children, -1 opens all.
    void setOpenDepth(int depth) { m_openDepth = depth; }
    // Replaces the nodes by the rows; the current node and the open branches stay where their keys still are.
    void setRows(const DataSet &rows);

    // The key of the chosen node (current and selected), TreeModel::noKey for none.
    int currentKey() const;
    // Makes the node of the key the only chosen one and shows it; false (nothing chosen) for an unknown key.
    bool selectKey(int key);
    void clearChoice();
    // A field of the chosen node's row.
    QVariant currentValue(const QString &field) const { return m_nodes->value(currentKey(), field); }

    // What a check toggled by mouse does besides toggling: nothing, or one checked node per parent and none with
    // children or at the top (TreeModel::keepOneCheckedLeafPerParent). Toggles by keyboard pass without a rule.
    enum class MouseCheckRule { None, OneLeafPerParent };
    void setMouseCheckRule(MouseCheckRule rule) { m_mouseCheckRule = rule; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

Q_SIGNALS:
    void currentKeyChanged(int key);
    // A double click on a node.
    void keyActivated(int key);

private:
    void noticeChoice();
    QList<int> openKeys() const;

    TreeModel *m_nodes;
    int m_openDepth = 0;
    int m_lastKey = TreeModel::noKey;
    bool m_reloading = false;
    MouseCheckRule m_mouseCheckRule = MouseCheckRule::None;
    bool m_mouseToggling = false;
};
