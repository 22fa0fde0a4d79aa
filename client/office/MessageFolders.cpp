/*
 * Builds the fixed folder tree of a message list and turns the chosen node's key back into a
 * folder index.
 */
#include "office/MessageFolders.h"

#include "DataSet.h"
#include "kit/TreeView.h"

using namespace Qt::Literals::StringLiterals;

void showMessageFolders(TreeView *tree)
{
    tree->setFields({ u"folder"_s, u"name"_s, {}, u"parent"_s });
    tree->setOpenDepth(-1);
    DataSet folders;
    folders.addField(u"folder"_s, DataSet::FieldType::Int);
    folders.addField(u"name"_s, DataSet::FieldType::Text);
    folders.addField(u"parent"_s, DataSet::FieldType::Int);
    for (int top : { 1, 5 }) {
        folders.appendRow({ top, top == 1 ? u"收件箱"_s : u"发件箱"_s, QVariant() });
        // Counting starts at the parent's key, so the periods under 5 get 6, 7 and 8.
        int day = top;
        for (const QString &name : { u"今天"_s, u"昨天"_s, u"本月"_s })
            folders.appendRow({ ++day, name, top });
    }
    tree->setRows(folders);
    tree->expandAll();
}

int chosenMessageFolder(const TreeView *tree)
{
    const int key = tree->currentKey();
    // Keys start at 1, indexes at 0: 发件箱 has key 5 and index 4.
    return key == TreeModel::noKey ? -1 : key - 1;
}
