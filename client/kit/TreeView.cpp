/*
 * Keeps rows as a tree of keyed nodes behind a Qt item model, with a view that chooses and reports
 * nodes by key instead of by index. setRows turns rows into nodes, registers them in m_byKey and
 * places them by level code or by parent key. The children lists own the nodes; m_byKey and the
 * model indexes hold plain pointers, so whatever destroys a node must drop its key too. The view
 * wraps a reload to bring back open nodes and the choice, and holds its notices until the reload
 * is done.
 */
#include "kit/TreeView.h"

#include <algorithm>
#include <functional>

using namespace Qt::Literals::StringLiterals;

// A node owns its children and points back to its parent without owning it. Its row must equal its
// place among its siblings, because model indexes are built from it.
struct TreeModel::Node
{
    int key = noKey;
    QString text;
    QVariantList values; // in the order of the rows' fields
    Node *parent = nullptr;
    int row = 0; // the place among its parent's children
    bool checked = false;
    std::vector<std::unique_ptr<Node>> children;

    // Numbers the children from a place on, after one came or went there.
    void renumber(size_t from)
    {
        for (size_t place = from; place < children.size(); ++place)
            children.at(place)->row = int(place);
    }
};

TreeModel::TreeModel(QObject *parent) : QAbstractItemModel(parent), m_top(std::make_unique<Node>()) { }

TreeModel::~TreeModel() = default;

bool TreeModel::setRows(const DataSet &rows)
{
    // Checked before the reset begins, so rows without the key or text field leave the present
    // tree as it is.
    if (rows.fieldIndex(m_fields.key) < 0 || rows.fieldIndex(m_fields.text) < 0)
        return false;
    beginResetModel();
    // Keeps the field list by which fieldOf finds a value's position, so it must be set before
    // makeNode reads any row.
    m_shape = DataSet(rows.fields());
    m_top = std::make_unique<Node>();
    // The old root was destroyed with the old top, so the pointer must not outlive it.
    m_root = nullptr;
    m_byKey.clear();
    if (!m_rootLabel.isEmpty()) {
        auto root = std::make_unique<Node>();
        root->key = rootKey;
        root->text = m_rootLabel;
        m_root = adopt(m_top.get(), std::move(root), 0);
        m_byKey.insert(rootKey, m_root);
    }
    // A key seen twice (or the root's) would make the lookup by key ambiguous: its later rows are left out.
    std::vector<std::unique_ptr<Node>> nodes;
    for (int row = 0; row < rows.rowCount(); ++row) {
        std::unique_ptr<Node> node = makeNode(rows.row(row));
        if (!m_byKey.contains(node->key)) {
            // All keys are registered before any node is placed, so a row may name a parent that
            // comes later in the rows.
            m_byKey.insert(node->key, node.get());
            nodes.push_back(std::move(node));
        }
    }
    if (m_fields.levelCode.isEmpty())
        placeByParentKey(nodes);
    else
        placeByLevelCode(nodes);
    endResetModel();
    return true;
}

// A labelled root survives and is registered again; the other keys go, since their nodes have been
// destroyed.
void TreeModel::clearNodes()
{
    beginResetModel();
    topNode()->children.clear();
    m_byKey.clear();
    if (m_root)
        m_byKey.insert(rootKey, m_root);
    endResetModel();
}

std::unique_ptr<TreeModel::Node> TreeModel::makeNode(QVariantList values) const
{
    auto node = std::make_unique<Node>();
    // The values go in first because fieldOf reads them from the node. A key that is no number
    // becomes 0.
    node->values = std::move(values);
    node->key = fieldOf(node.get(), m_fields.key).toInt();
    node->text = fieldOf(node.get(), m_fields.text).toString();
    return node;
}

// Takes over the node and returns its address, which stays valid when siblings shift, as only the
// owning pointers move. The siblings from the position on are renumbered.
TreeModel::Node *TreeModel::adopt(Node *parent, std::unique_ptr<Node> node, size_t position)
{
    node->parent = parent;
    Node *placed = parent->children.insert(parent->children.begin() + qsizetype(position), std::move(node))->get();
    parent->renumber(position);
    return placed;
}

QVariant TreeModel::fieldOf(const Node *node, const QString &field) const
{
    const int index = field.isEmpty() ? -1 : m_shape.fieldIndex(field);
    // The value is null for a field that is unnamed or unknown, and also for a node with fewer
    // values than the shape has fields, which happens once writeFields has added one.
    return index < 0 ? QVariant() : node->values.value(index);
}

// Expects a parent's row before its children's. With the codes 01, 0101, 0102, 02, the second goes
// under 01; the third drops 0101 from the chain and also goes under 01; the fourth empties the
// chain and goes to the top.
void TreeModel::placeByLevelCode(std::vector<std::unique_ptr<Node>> &nodes)
{
    // The chain of open ancestors: each row's level code is compared with the deepest first.
    QList<Node *> chain;
    for (std::unique_ptr<Node> &node : nodes) {
        const QString code = fieldOf(node.get(), m_fields.levelCode).toString();
        while (!chain.isEmpty()) {
            const QString parentCode = fieldOf(chain.last(), m_fields.levelCode).toString();
            if (code.size() > parentCode.size() && code.startsWith(parentCode))
                break;
            chain.removeLast();
        }
        Node *parent = chain.isEmpty() ? topNode() : chain.last();
        Node *placed = adopt(parent, std::move(node), parent->children.size());
        // An empty code is a prefix of every code, so its node must not become the parent of the
        // rows after it.
        if (!code.isEmpty())
            chain.append(placed);
    }
}

void TreeModel::placeByParentKey(std::vector<std::unique_ptr<Node>> &nodes)
{
    // A parent that is the node itself or lies under it would close a loop: such a node stays at the top.
    const auto underItself = [](const Node *node, const Node *parent) {
        for (const Node *above = parent; above; above = above->parent) {
            if (above == node)
                return true;
        }
        return false;
    };
    for (std::unique_ptr<Node> &node : nodes) {
        const QVariant parentKey = fieldOf(node.get(), m_fields.parentKey);
        // A null key or one that no node has puts the node at the top.
        Node *parent = parentKey.isNull() ? nullptr : find(parentKey.toInt());
        // If A names B and B names A, A is placed under B first; then the walk up from A meets B,
        // so B goes to the top.
        if (!parent || underItself(node.get(), parent))
            parent = topNode();
        adopt(parent, std::move(node), parent->children.size());
    }
}

TreeModel::Node *TreeModel::topNode() const
{
    return m_root ? m_root : m_top.get();
}

TreeModel::Node *TreeModel::find(int key) const
{
    return m_byKey.value(key, nullptr);
}

// An invalid index stands for the hidden top node, as Qt uses it for the parent of the top rows;
// indexOfNode does the reverse.
TreeModel::Node *TreeModel::nodeAt(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<Node *>(index.internalPointer()) : m_top.get();
}

QModelIndex TreeModel::indexOfNode(const Node *node) const
{
    if (!node || node == m_top.get())
        return {};
    return createIndex(node->row, 0, node);
}

QModelIndex TreeModel::indexOf(int key) const
{
    return indexOfNode(find(key));
}

int TreeModel::key(const QModelIndex &index) const
{
    return index.isValid() ? nodeAt(index)->key : noKey;
}

QVariant TreeModel::value(int key, const QString &field) const
{
    const Node *node = find(key);
    return node ? fieldOf(node, field) : QVariant();
}

int TreeModel::parentKey(int key) const
{
    const Node *node = find(key);
    // A node directly under the hidden top has no parent key; one under a labelled root gets the
    // root's key.
    return node && node->parent != m_top.get() ? node->parent->key : noKey;
}

int TreeModel::childCount(int key) const
{
    const Node *node = find(key);
    return node ? int(node->children.size()) : 0;
}

void TreeModel::writeFields(Node *node, const QVariantMap &values)
{
    for (auto value = values.begin(); value != values.end(); ++value) {
        // An unknown field is added to the shape for the whole tree, as text; the other nodes read
        // as null there.
        if (m_shape.fieldIndex(value.key()) < 0)
            m_shape.addField(value.key(), DataSet::FieldType::Text);
        const int index = m_shape.fieldIndex(value.key());
        // Fills up a short row: to write index 5 into 3 values, nulls are added until there are 6.
        while (node->values.size() <= index)
            node->values.append(QVariant());
        node->values[index] = value.value();
    }
    node->text = fieldOf(node, m_fields.text).toString();
}

// With level codes the node goes before the first sibling with a greater code, compared as text:
// 02 between 01 and 03 gets position 1. Equal codes keep the new node after the old. Without level
// codes it goes last.
size_t TreeModel::insertPosition(const Node *parent, const Node *node) const
{
    const auto &siblings = parent->children;
    if (m_fields.levelCode.isEmpty())
        return siblings.size();
    const QString code = fieldOf(node, m_fields.levelCode).toString();
    const auto after = std::find_if(siblings.begin(), siblings.end(), [&](const std::unique_ptr<Node> &sibling) {
        return fieldOf(sibling.get(), m_fields.levelCode).toString() > code;
    });
    return size_t(after - siblings.begin());
}

// Refuses values without a key, a key already in the tree and a parent that is not there, all
// before anything is announced to the views.
bool TreeModel::addNode(int parentKey, const QVariantMap &values)
{
    const auto key = values.constFind(m_fields.key);
    if (key == values.constEnd() || find(key->toInt()))
        return false;
    Node *parent = parentKey == noKey ? topNode() : find(parentKey);
    if (!parent)
        return false;
    auto node = std::make_unique<Node>();
    node->key = key->toInt();
    writeFields(node.get(), values);
    const size_t position = insertPosition(parent, node.get());
    beginInsertRows(indexOfNode(parent), int(position), int(position));
    // Registered while the pointer is still at hand, since adopt takes the node over.
    m_byKey.insert(node->key, node.get());
    adopt(parent, std::move(node), position);
    endInsertRows();
    return true;
}

bool TreeModel::setNode(int key, const QVariantMap &values)
{
    Node *node = find(key);
    if (!node || node == m_root)
        return false;
    QVariantMap written = values;
    // The key stays as it was, because m_byKey finds the node by it. The node also keeps its
    // place, whatever fields are written.
    written.remove(m_fields.key);
    writeFields(node, written);
    const QModelIndex index = indexOfNode(node);
    Q_EMIT dataChanged(index, index);
    return true;
}

void TreeModel::forget(const Node *node)
{
    m_byKey.remove(node->key);
    for (const std::unique_ptr<Node> &child : node->children)
        forget(child.get());
}

bool TreeModel::removeNode(int key)
{
    Node *node = find(key);
    if (!node || node == m_root)
        return false;
    Node *parent = node->parent;
    const int row = node->row;
    beginRemoveRows(indexOfNode(parent), row, row);
    // Must come before the erase, which destroys the node and everything under it; the keys of the
    // whole branch are read here.
    forget(node);
    parent->children.erase(parent->children.begin() + row);
    parent->renumber(size_t(row));
    endRemoveRows();
    return true;
}

void TreeModel::setCheckable(bool checkable)
{
    // The reset makes views ask for flags and check states again. Marks already set stay in the
    // nodes.
    beginResetModel();
    m_checkable = checkable;
    endResetModel();
}

bool TreeModel::isChecked(int key) const
{
    const Node *node = find(key);
    return node && node->checked;
}

// Returns true also when the box already had that state, but views are told only of a change.
// checkToggled is left to setData, so checks set by code do not pass as the user's.
bool TreeModel::setChecked(int key, bool checked)
{
    Node *node = find(key);
    if (!m_checkable || !node || node == m_root)
        return false;
    if (node->checked != checked) {
        node->checked = checked;
        const QModelIndex index = indexOfNode(node);
        Q_EMIT dataChanged(index, index, { Qt::CheckStateRole });
    }
    return true;
}

void TreeModel::clearChecks()
{
    for (int key : checkedKeys())
        setChecked(key, false);
}

// Walks depth first, so a checked parent comes before its checked descendants.
QList<int> TreeModel::checkedKeys() const
{
    QList<int> keys;
    const std::function<void(const Node *)> collect = [&](const Node *node) {
        for (const std::unique_ptr<Node> &child : node->children) {
            if (child->checked)
                keys.append(child->key);
            collect(child.get());
        }
    };
    collect(m_top.get());
    return keys;
}

void TreeModel::keepOneCheckedLeafPerParent(int key)
{
    const Node *node = find(key);
    if (!node || !node->checked)
        return;
    // A node with children, or one directly at the top, may not stay checked under this rule, so
    // its own tick is taken back.
    if (!node->children.empty() || node->parent == topNode()) {
        setChecked(key, false);
        return;
    }
    // Only siblings lose their ticks; a leaf under another parent keeps its own.
    for (const std::unique_ptr<Node> &sibling : node->parent->children) {
        if (sibling.get() != node)
            setChecked(sibling->key, false);
    }
}

Qt::ItemFlags TreeModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractItemModel::flags(index);
    if (m_checkable && index.isValid() && nodeAt(index) != m_root)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

bool TreeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || !index.isValid())
        return false;
    const int key = nodeAt(index)->key;
    // Anything but the fully checked state counts as unchecked.
    const bool checked = value.toInt() == Qt::Checked;
    if (!setChecked(key, checked))
        return false;
    Q_EMIT checkToggled(key, checked);
    return true;
}

QModelIndex TreeModel::index(int row, int column, const QModelIndex &parent) const
{
    const Node *above = nodeAt(parent);
    if (column != 0 || row < 0 || size_t(row) >= above->children.size())
        return {};
    return createIndex(row, column, above->children.at(size_t(row)).get());
}

QModelIndex TreeModel::parent(const QModelIndex &child) const
{
    return child.isValid() ? indexOfNode(nodeAt(child)->parent) : QModelIndex();
}

int TreeModel::rowCount(const QModelIndex &parent) const
{
    return parent.column() > 0 ? 0 : int(nodeAt(parent)->children.size());
}

int TreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant TreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return nodeAt(index)->text;
    if (role == KeyRole)
        return nodeAt(index)->key;
    // Without a value for this role a view draws no check box, which keeps the root and an
    // uncheckable tree free of them.
    if (role == Qt::CheckStateRole && m_checkable && nodeAt(index) != m_root)
        return nodeAt(index)->checked ? Qt::Checked : Qt::Unchecked;
    return {};
}

TreeView::TreeView(const QString &accessibleName, QWidget *parent) : QTreeView(parent), m_nodes(new TreeModel(this))
{
    setModel(m_nodes);
    setAccessibleName(accessibleName);
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Both signals are needed, as currentKey depends on the current index and on its being
    // selected.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &TreeView::noticeChoice);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &TreeView::noticeChoice);
    // Model changes move or drop the chosen node without a signal of the selection.
    connect(m_nodes, &QAbstractItemModel::modelReset, this, &TreeView::noticeChoice);
    connect(m_nodes, &QAbstractItemModel::rowsRemoved, this, &TreeView::noticeChoice);
    connect(this, &QAbstractItemView::doubleClicked, this,
        [this](const QModelIndex &index) { Q_EMIT keyActivated(m_nodes->key(index)); });
    connect(m_nodes, &TreeModel::checkToggled, this, [this](int key) {
        // The rule holds only for toggles made during a mouse release, not for those from the
        // keyboard or from code.
        if (m_mouseToggling && m_mouseCheckRule == MouseCheckRule::OneLeafPerParent)
            m_nodes->keepOneCheckedLeafPerParent(key);
    });
}

// The item's check box toggles on the release of the button.
void TreeView::mouseReleaseEvent(QMouseEvent *event)
{
    // The base class changes the check state inside this call, so checkToggled arrives while the
    // flag is set.
    m_mouseToggling = true;
    QTreeView::mouseReleaseEvent(event);
    m_mouseToggling = false;
}

void TreeView::setRows(const DataSet &rows)
{
    // The choice and the open nodes are noted as keys, because the reset makes all indexes
    // invalid.
    const int chosen = currentKey();
    const QList<int> open = openKeys();
    m_reloading = true;
    if (m_nodes->setRows(rows)) {
        if (m_openDepth < 0)
            expandAll();
        else
            expandToDepth(m_openDepth);
        // Opens what was open beyond the default depth; a key that is gone gives an invalid index,
        // which expand ignores.
        for (int key : open)
            expand(m_nodes->indexOf(key));
        if (chosen != TreeModel::noKey)
            selectKey(chosen);
    }
    // Cleared before the call below, which would otherwise return at once; it reports the choice
    // only if the reload changed it.
    m_reloading = false;
    noticeChoice();
}

int TreeView::currentKey() const
{
    const QModelIndex current = currentIndex();
    // Qt can have a current index that is not selected; that counts as no choice.
    return current.isValid() && selectionModel()->isSelected(current) ? m_nodes->key(current) : TreeModel::noKey;
}

bool TreeView::selectKey(int key)
{
    const QModelIndex index = m_nodes->indexOf(key);
    if (!index.isValid()) {
        clearChoice();
        return false;
    }
    // Opens every ancestor, so that the chosen node is visible. An unknown key has cleared the
    // choice above.
    for (QModelIndex above = index.parent(); above.isValid(); above = above.parent())
        expand(above);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
    return true;
}

void TreeView::clearChoice()
{
    selectionModel()->clear();
}

void TreeView::noticeChoice()
{
    if (m_reloading)
        return;
    const int key = currentKey();
    // Several signals may follow one change, so a key equal to the last one reported is passed
    // over.
    if (key == m_lastKey)
        return;
    m_lastKey = key;
    Q_EMIT currentKeyChanged(key);
}

QList<int> TreeView::openKeys() const
{
    QList<int> keys;
    const std::function<void(const QModelIndex &)> collect = [&](const QModelIndex &parent) {
        for (int row = 0; row < m_nodes->rowCount(parent); ++row) {
            const QModelIndex index = m_nodes->index(row, 0, parent);
            // Goes down only into open nodes, so a node left open under a closed one is not
            // recorded.
            if (isExpanded(index)) {
                keys.append(m_nodes->key(index));
                collect(index);
            }
        }
    };
    collect({});
    return keys;
}
