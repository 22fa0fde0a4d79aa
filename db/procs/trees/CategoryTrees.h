#pragma once

// The category trees (goods, partner, customer, service-item and knowledge-item categories): tables stored flat,
// one row per node, placed by `levelcode` (the parent's code followed by a fixed-width segment of its own, so that
// ordering by it lists every parent before its children) and `parentid` (-1 at the top level). Shared by the tree
// procedures and the single-row delete, which must not leave a tree with orphans either.

#include "Database.h"
#include "SchemaCatalog.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace CategoryTrees {

// Key of the parent of a top-level category.
constexpr int topLevel = -1;
// Digits of one level of a level code.
constexpr int segmentWidth = 3;

struct Tree
{
    const RelationInfo *relation = nullptr;
    QString keyColumn;
    // The columns of the node editors' value list, in its order ("'name','namecode','tablecode',parentid", and
    // the goods categories' six work-order figures after them).
    QStringList valueColumns;

    const QString &table() const { return relation->name; }
};

// The tree kept in `table` (any letter case); nothing for any other table.
std::optional<Tree> find(const QString &table);
// The tree a request names by its table and, when not empty, its key column; nothing, with the refusal, when they
// name none.
std::optional<Tree> requested(const QString &table, const QString &keyColumn, QString *refusal);
// The same, locked (lock()) for an edit of its nodes.
std::optional<Tree> openForEdit(Database &db, const QString &table, const QString &keyColumn, QString *refusal);

// A node as it is stored.
struct Node
{
    int key = 0;
    int parentId = topLevel;
    QString levelCode;
    QString code; // tablecode
};
std::optional<Node> node(Database &db, const Tree &tree, int key);

// Keeps other writers of the tree out until the transaction ends (SQLite has only one writer at a time), so that a
// level code chosen here is still free when it is written.
void lock(Database &db, const Tree &tree);

// The level code for a node placed under `parentId` (topLevel: at the top level): the parent's code followed by
// the segment after the highest one in use there, or by the first free one when the highest is taken. Empty, with
// the refusal, when the parent is gone, has no level code, is `moved` itself or one of its descendants, or when the
// level is full.
QString childLevel(Database &db, const Tree &tree, int parentId, QString *refusal, const Node *moved = nullptr);

// Moves a node with its subtree under another parent: new level codes for all of them. The refusal of
// childLevel() when it cannot go there.
QString move(Database &db, const Tree &tree, const Node &node, int parentId);

// Whether another category than `key` has this code.
bool codeTaken(Database &db, const Tree &tree, const QString &code, int key);

// Keeps a delete from a category table from leaving categories without their parent or goods, partners or items
// without their category. Taken before the delete (it locks the tree), asked after it in the same transaction.
// Inactive for other tables.
class RemovalGuard
{
public:
    RemovalGuard(Database &db, const QString &table);
    // The refusal when the delete orphaned sub-categories or referenced categories; empty otherwise.
    QString violation() const;

private:
    struct Orphans
    {
        int children = 0;
        int references = 0;
    };
    Orphans count() const;

    Database &m_db;
    std::optional<Tree> m_tree;
    Orphans m_before;
};

} // namespace CategoryTrees
