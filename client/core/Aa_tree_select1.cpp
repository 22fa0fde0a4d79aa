/*
 * Draws a bordered drop-down holding a category tree, built hidden with sample nodes until
 * LoadTree replaces them with the table's categories; each resize lays out the four border lines
 * and the tree anew.
 */
#include "core/Aa_tree_select1.h"

#include "core/LookupFrame.h"
#include "core/SharedFunctions.h"
#include "kit/TreeView.h"

using namespace Qt::Literals::StringLiterals;

TForm_AA_Tree_Select1::TForm_AA_Tree_Select1(QWidget *parent)
    : QFrame(parent),
      Shape1(LookupBorderLine(this, "Shape1")),
      Shape2(LookupBorderLine(this, "Shape2")),
      Shape3(LookupBorderLine(this, "Shape3")),
      Shape4(LookupBorderLine(this, "Shape4")),
      TreeView1(new TreeView(u"类别"_s, this))
{
    setObjectName(u"Form_AA_Tree_Select11"_s);
    TreeView1->setObjectName(u"TreeView1"_s);
    TreeView1->setFrameShape(QFrame::NoFrame);
    TreeView1->setIndentation(19);
    TreeView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    TreeView1->setToolTip(u"提示：双击选择。选择全部则类别为空。"_s);
    QPalette palette = TreeView1->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
    TreeView1->setPalette(palette);
    // Until a load the tree shows its design: "全部" over three examples, which stand for no category either.
    DataSet examples;
    examples.addField(u"key"_s, DataSet::FieldType::Int);
    examples.addField(u"name"_s, DataSet::FieldType::Text);
    // The keys noKey - 1 to noKey - 3 differ from one another and from noKey itself, so each
    // example is a node of its own.
    for (int example = 1; example <= 3; ++example)
        examples.appendRow({ TreeModel::noKey - example, u"类别%1"_s.arg(example) });
    TreeView1->setFields({ u"key"_s, u"name"_s });
    TreeView1->setRootLabel(u"全部"_s);
    TreeView1->setRows(examples);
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
    // No layout manages the border lines and the tree, so they must be placed again after each
    // size change, when the new size is already set.
    PlaceLookupBorder(this, Shape1, Shape2, Shape3, Shape4, TreeView1);
}
