// The tree view over a table's rows: nesting by level code or parent key, orphans, the root, the choice by key, a
// reload that keeps the choice and the open branches, and nodes added, changed and removed by key.

#include "TestRegistry.h"
#include "kit/TreeView.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

Q_DECLARE_METATYPE(DataSet)

namespace {
struct FixtureRow
{
    int key;
    QString name;
    QString level;
    QVariant parent = {};
};

// A category table's rows: key, name, level code, parent key.
DataSet categoryRows(const QList<FixtureRow> &rows)
{
    DataSet set;
    set.addField(u"typeid"_s, DataSet::FieldType::Int);
    set.addField(u"name"_s, DataSet::FieldType::Text);
    set.addField(u"levelcode"_s, DataSet::FieldType::Text);
    set.addField(u"parentid"_s, DataSet::FieldType::Int);
    for (const FixtureRow &row : rows)
        set.appendRow({ row.key, row.name, row.level, row.parent });
    return set;
}

// The usual fixture: two levels under 家电, a third level, and a second top category.
DataSet appliances()
{
    return categoryRows({ { 1, u"家电"_s, u"01"_s }, { 2, u"空调"_s, u"0101"_s, 1 }, { 3, u"挂机"_s, u"010101"_s, 2 },
        { 4, u"冰箱"_s, u"0102"_s, 1 }, { 5, u"五金"_s, u"02"_s } });
}

const TreeFields byLevel { u"typeid"_s, u"name"_s, u"levelcode"_s };
const TreeFields byParent { u"typeid"_s, u"name"_s, {}, u"parentid"_s };

// The tree as text: each node's name, its children in brackets.
QString outline(const TreeModel &model, const QModelIndex &parent = {})
{
    QStringList nodes;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        const QString children = outline(model, index);
        nodes << index.data().toString() + (children.isEmpty() ? QString() : u"["_s + children + u"]"_s);
    }
    return nodes.join(u',');
}
}

class TreeViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nests_data();
    void nests();
    void choiceByKey();
    void reloadKeepsTheChoice();
    void nodesByKey();
};

void TreeViewTest::nests_data()
{
    QTest::addColumn<DataSet>("rows");
    QTest::addColumn<bool>("levelCodes");
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("expected");

    QTest::newRow("children under the nearest level code")
        << appliances() << true << QString() << u"家电[空调[挂机],冰箱],五金"_s;
    QTest::newRow("under the root") << appliances() << true << u"全部"_s << u"全部[家电[空调[挂机],冰箱],五金]"_s;
    QTest::newRow("the same rows by parent key")
        << appliances() << false << QString() << u"家电[空调[挂机],冰箱],五金"_s;
    QTest::newRow("only the root for no rows") << categoryRows({}) << true << u"全部"_s << u"全部"_s;
    // 0301 has no 03 above it; a row without a level code is a top node and no parent of the next.
    QTest::newRow("orphans by level code at the top") << categoryRows({ { 3, u"无码"_s, QString() },
        { 1, u"家电"_s, u"01"_s }, { 2, u"孤儿"_s, u"0301"_s }, { 4, u"下级"_s, u"030101"_s } })
                                                      << true << u"全部"_s << u"全部[无码,家电,孤儿[下级]]"_s;
    QTest::newRow("orphans and loops by parent key at the top") << categoryRows({ { 1, u"甲"_s, {}, 2 },
        { 2, u"乙"_s, {}, 1 }, { 3, u"丙"_s, {}, 99 }, { 4, u"丁"_s, {}, 4 }, { 5, u"戊"_s, {}, 3 } })
                                                                << false << QString() << u"乙[甲],丙[戊],丁"_s;
    QTest::newRow("a key seen twice or the root's key: the later rows left out")
        << categoryRows({ { 1, u"家电"_s, u"01"_s }, { 1, u"重复"_s, u"02"_s }, { 0, u"零"_s, u"03"_s } }) << true
        << u"全部"_s << u"全部[家电]"_s;
}

void TreeViewTest::nests()
{
    QFETCH(DataSet, rows);
    QFETCH(bool, levelCodes);
    QFETCH(QString, root);
    QFETCH(QString, expected);

    TreeModel model;
    model.setFields(levelCodes ? byLevel : byParent);
    model.setRootLabel(root);
    QVERIFY(model.setRows(rows));
    QCOMPARE(outline(model), expected);
    if (!root.isEmpty())
        QCOMPARE(model.key(model.index(0, 0)), TreeModel::rootKey);
}

void TreeViewTest::choiceByKey()
{
    TreeView tree(u"分类"_s);
    QCOMPARE(tree.accessibleName(), u"分类"_s);
    tree.setFields(byLevel);
    tree.setRootLabel(u"全部"_s);
    tree.setRows(appliances());
    // The root's children show, nothing further.
    QVERIFY(tree.isExpanded(tree.nodes()->indexOf(0)));
    QVERIFY(!tree.isExpanded(tree.nodes()->indexOf(1)));
    QCOMPARE(tree.currentKey(), TreeModel::noKey);

    QSignalSpy changes(&tree, &TreeView::currentKeyChanged);
    QVERIFY(tree.selectKey(3));
    QCOMPARE(tree.currentKey(), 3);
    QCOMPARE(tree.currentValue(u"levelcode"_s).toString(), u"010101"_s);
    QVERIFY(tree.isExpanded(tree.nodes()->indexOf(2))); // the branch of the chosen node opened
    QCOMPARE(tree.nodes()->parentKey(3), 2);
    QCOMPARE(tree.nodes()->parentKey(1), TreeModel::rootKey);
    QVERIFY(tree.selectKey(0));
    QCOMPARE(tree.nodes()->parentKey(0), TreeModel::noKey);
    QVERIFY(!tree.selectKey(42));
    QCOMPARE(tree.currentKey(), TreeModel::noKey);
    QVERIFY(tree.selectKey(5));
    tree.clearChoice();
    QCOMPARE(changes.size(), 5);
    QCOMPARE((QList<int> { changes.at(0).at(0).toInt(), changes.at(1).at(0).toInt(), changes.at(2).at(0).toInt(),
                 changes.at(3).at(0).toInt(), changes.at(4).at(0).toInt() }),
        (QList<int> { 3, 0, TreeModel::noKey, 5, TreeModel::noKey }));

    QSignalSpy activated(&tree, &TreeView::keyActivated);
    Q_EMIT tree.doubleClicked(tree.nodes()->indexOf(4));
    QCOMPARE(activated.size(), 1);
    QCOMPARE(activated.first().first().toInt(), 4);
}

void TreeViewTest::reloadKeepsTheChoice()
{
    TreeView tree(u"分类"_s);
    tree.setFields(byLevel);
    tree.setRows(appliances());
    QVERIFY(!tree.isExpanded(tree.nodes()->indexOf(2)));
    QVERIFY(tree.selectKey(3));
    QSignalSpy changes(&tree, &TreeView::currentKeyChanged);

    // Renamed and moved down by a new sibling before it: still chosen by its key, its branch still open.
    DataSet reloaded = categoryRows({ { 1, u"家电"_s, u"01"_s }, { 6, u"彩电"_s, u"0100"_s },
        { 2, u"空调"_s, u"0101"_s }, { 3, u"壁挂机"_s, u"010101"_s }, { 5, u"五金"_s, u"02"_s } });
    tree.setRows(reloaded);
    QCOMPARE(outline(*tree.nodes()), u"家电[彩电,空调[壁挂机]],五金"_s);
    QCOMPARE(tree.currentKey(), 3);
    QCOMPARE(tree.currentIndex().data().toString(), u"壁挂机"_s);
    QVERIFY(tree.isExpanded(tree.nodes()->indexOf(2)));
    QCOMPARE(changes.size(), 0);

    // Rows that are not a category table's leave the tree as it was.
    DataSet wrong;
    wrong.addField(u"other"_s, DataSet::FieldType::Text);
    tree.setRows(wrong);
    QCOMPARE(outline(*tree.nodes()), u"家电[彩电,空调[壁挂机]],五金"_s);
    QCOMPARE(tree.currentKey(), 3);

    // The chosen node gone: nothing is chosen, and the form hears of it.
    tree.setRows(categoryRows({ { 1, u"家电"_s, u"01"_s } }));
    QCOMPARE(tree.currentKey(), TreeModel::noKey);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.first().first().toInt(), TreeModel::noKey);
}

void TreeViewTest::nodesByKey()
{
    TreeView tree(u"分类"_s);
    tree.setFields(byLevel);
    tree.setRootLabel(u"全部"_s);
    tree.setRows(appliances());
    TreeModel &nodes = *tree.nodes();

    // Added under a parent in level code order, or at the top (under the root).
    QVERIFY(nodes.addNode(1, { { u"typeid"_s, 7 }, { u"name"_s, u"彩电"_s }, { u"levelcode"_s, u"0100"_s } }));
    QVERIFY(
        nodes.addNode(TreeModel::noKey, { { u"typeid"_s, 8 }, { u"name"_s, u"灯具"_s }, { u"levelcode"_s, u"03"_s } }));
    QCOMPARE(outline(nodes), u"全部[家电[彩电,空调[挂机],冰箱],五金,灯具]"_s);
    QVERIFY(!nodes.addNode(1, { { u"typeid"_s, 2 }, { u"name"_s, u"重复"_s } }));
    QVERIFY(!nodes.addNode(1, { { u"typeid"_s, 0 }, { u"name"_s, u"根"_s } }));
    QVERIFY(!nodes.addNode(99, { { u"typeid"_s, 9 }, { u"name"_s, u"无主"_s } }));
    QVERIFY(!nodes.addNode(1, { { u"name"_s, u"无键"_s } }));

    // Changed: the text and the values, not the key; a field the rows lacked is kept too.
    QVERIFY(tree.selectKey(2));
    QVERIFY(nodes.setNode(2, { { u"typeid"_s, 20 }, { u"name"_s, u"中央空调"_s }, { u"remark"_s, u"新"_s } }));
    QCOMPARE(tree.currentKey(), 2);
    QCOMPARE(tree.currentIndex().data().toString(), u"中央空调"_s);
    QCOMPARE(nodes.value(2, u"remark"_s).toString(), u"新"_s);
    QCOMPARE(nodes.value(2, u"levelcode"_s).toString(), u"0101"_s);
    QVERIFY(!nodes.setNode(0, { { u"name"_s, u"根"_s } }));
    QVERIFY(!nodes.setNode(42, { { u"name"_s, u"无"_s } }));

    // Removed with its branch; the choice moves on and the form hears of it.
    QSignalSpy changes(&tree, &TreeView::currentKeyChanged);
    QCOMPARE(nodes.childCount(2), 1);
    QVERIFY(nodes.removeNode(2));
    QVERIFY(!nodes.contains(3));
    QCOMPARE(outline(nodes), u"全部[家电[彩电,冰箱],五金,灯具]"_s);
    QCOMPARE(tree.currentKey(), 4); // the next sibling, as the view moves it
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.first().first().toInt(), 4);
    QVERIFY(!nodes.removeNode(0));
    QVERIFY(!nodes.removeNode(42));

    nodes.clearNodes();
    QCOMPARE(outline(nodes), u"全部"_s);
}

VELTRA_TEST_CLASS(TreeViewTest)
#include "tst_treeview.moc"
