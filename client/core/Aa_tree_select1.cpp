#include "core/Aa_tree_select1.h"

#include "core/LookupFrame.h"
#include "core/SharedFunctions.h"

#include <QHeaderView>
#include <QTreeWidget>

using namespace Qt::Literals::StringLiterals;

TForm_AA_Tree_Select1::TForm_AA_Tree_Select1(QWidget *parent)
    : QFrame(parent),
      Shape1(LookupBorderLine(this, "Shape1")),
      Shape2(LookupBorderLine(this, "Shape2")),
      Shape3(LookupBorderLine(this, "Shape3")),
      Shape4(LookupBorderLine(this, "Shape4")),
      TreeView1(new QTreeWidget(this))
{
    setObjectName(u"Form_AA_Tree_Select11"_s);
    TreeView1->setObjectName(u"TreeView1"_s);
    TreeView1->setFrameShape(QFrame::NoFrame);
    TreeView1->header()->hide();
    TreeView1->setIndentation(19);
    TreeView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setToolTip(u"提示：双击选择。选择全部则类别为空。"_s);
    QPalette palette = TreeView1->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
    TreeView1->setPalette(palette);
    auto *all = new QTreeWidgetItem(TreeView1, { u"全部"_s });
    all->setData(0, Qt::UserRole, 0);
    for (const QString &name : { u"类别1"_s, u"类别2"_s, u"类别3"_s })
        new QTreeWidgetItem(all, { name });
    resize(180, 120);
    hide();
}

void TForm_AA_Tree_Select1::LoadTree(const QString &table, const QString &keyField)
{
    LoadTreeView(1, TreeView1, table, keyField);
}

void TForm_AA_Tree_Select1::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    PlaceLookupBorder(this, Shape1, Shape2, Shape3, Shape4, TreeView1);
}
