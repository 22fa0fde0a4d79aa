/*
 * Lists return-visit results beside a tree of titles and ties the two together through one
 * condition. A click on the tree turns the current title into Filter and reloads the list, which
 * gets the condition from loadCondition(). The tree's current key also becomes the starting title
 * of each editor made here. The constructor sets the tree up before it fills it.
 */
#include "basedata/Aa_visitcontent.h"

#include "FormParts.h"
#include "core/ClientRequests.h"
#include "kit/TreeView.h"
#include "templates/RecordEditor.h"

#include <QShowEvent>

using namespace Qt::Literals::StringLiterals;
using Kind = EditorField::Kind;
using Column = RowColumn::Kind;

DictionaryDeclaration visitContentDictionary()
{
    EditorField amount { u"Edit2"_s, u"奖惩金额"_s, u"amt"_s, Kind::Number };
    amount.notANumber = u"奖惩金额应为数字，请重新输入！"_s;
    // Stopped titles may be chosen too.
    EditorField title { u"ComboBox1"_s, u"回访标题"_s, u"visittitleid"_s, Kind::Choice };
    // The choices are rows of aa_visittitle instead of a fixed list, so the stored value is a
    // title's key and not a position.
    title.choicesFrom = u"aa_visittitle"_s;
    title.choiceKey = u"visittitleid"_s;
    title.choiceOrder = u"typeflag asc"_s;
    title.required = u"回访标题不能为空！"_s;
    EditorField spellCode { {}, u"助记码"_s, u"namecode"_s, Kind::SpellCode };
    // The code has no box of its own, yet namecode stands in both the insert and the update
    // columns and is written with the row.
    spellCode.hidden = true;
    return { .listName = u"Form_AA_Visitcontent"_s,
        .editorName = u"Form_AA_Visitcontent_Edit1"_s,
        .listCaption = u"回访内容"_s,
        .editorCaption = u"回访内容"_s,
        .table = u"aa_visitcontent"_s,
        .rightsRow = u"01024"_s,
        .layout = RowLayout({ { u"结果"_s, u"name"_s, 200 }, { u"奖惩金额"_s, u"amt"_s, 70, Column::Number },
                                { u"备注"_s, u"remark"_s, 120 }, { u"停用标志"_s, u"useflag"_s, 65, Column::Flag } },
            u"visitcontentid"_s, { u"visittitleid"_s, u"namecode"_s }),
        .fields = { { u"Edit1"_s, u"结果"_s, u"name"_s, Kind::Name, 50, u"结果太长，请重新输入！"_s }, amount, title,
            { u"Edit3"_s, u"备注"_s, u"remark"_s }, { u"CheckBox1"_s, u"停用标志"_s, u"useflag"_s, Kind::Flag },
            spellCode },
        .insertColumns = { u"name"_s, u"amt"_s, u"remark"_s, u"visittitleid"_s, u"namecode"_s, u"useflag"_s },
        .updateColumns = { u"name"_s, u"namecode"_s, u"remark"_s, u"amt"_s, u"visittitleid"_s, u"useflag"_s },
        .duplicateAlso = { u"visittitleid"_s },
        .duplicateCaption = u"结果"_s,
        .emptyName = u"结果不能为空！"_s,
        .listMinimum = { 800, 500 } };
}

TForm_AA_Visitcontent::TForm_AA_Visitcontent(QWidget *owner) : DictionaryList(visitContentDictionary(), owner)
{
    TreeView1 = named(new TreeView(u"主题"_s, this), u"TreeView1"_s);
    TreeView1->setMaximumWidth(300);
    TreeView1->setFields({ u"visittitleid"_s, u"name"_s });
    TreeView1->setRootLabel(u"全部"_s);
    TreeView1->setOpenDepth(-1);
    addSidePanel(TreeView1);
    connect(TreeView1, &QAbstractItemView::clicked, this, &TForm_AA_Visitcontent::TreeView1Click);
    LoadTree();
}

// "全部" and under it the titles in use, in the order of their business kind; a failed query leaves the tree as it was.
void TForm_AA_Visitcontent::LoadTree()
{
    if (const std::optional<DataSet> titles
        = queryRows({ 0, u"aa_visittitle"_s, u"*"_s, u"typeflag asc"_s, 1, u"useflag=0"_s }))
        TreeView1->setRows(*titles);
}

int TForm_AA_Visitcontent::chosenTitle() const
{
    // A negative key becomes 0, so callers need to tell apart only 0 and a real title.
    return qMax(0, TreeView1->currentKey());
}

void TForm_AA_Visitcontent::TreeView1Click()
{
    if (TreeView1->currentKey() == TreeModel::noKey)
        return;
    const int title = chosenTitle();
    // Key 0 gives an empty condition, while title 7 gives "visittitleid=7".
    Filter = title == 0 ? QString() : u"visittitleid=%1"_s.arg(title);
    LoadList();
}

void TForm_AA_Visitcontent::showEvent(QShowEvent *event)
{
    // A spontaneous show comes from the window system, for instance when a minimised window is
    // restored, and keeps the filter. Any other show empties it before the base class runs, so
    // that a load done there is not narrowed by an earlier choice.
    if (!event->spontaneous())
        Filter.clear();
    DictionaryList::showEvent(event);
}

RecordEditor *TForm_AA_Visitcontent::makeEditor()
{
    RecordEditor *editor = DictionaryList::makeEditor();
    editor->StartValues.insert(u"visittitleid"_s, chosenTitle());
    return editor;
}
