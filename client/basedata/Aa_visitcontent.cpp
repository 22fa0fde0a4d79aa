#include "basedata/Aa_visitcontent.h"

#include "FormParts.h"
#include "core/ClientRequests.h"
#include "templates/RecordEditor.h"

#include <QShowEvent>
#include <QTreeWidget>

using namespace Qt::Literals::StringLiterals;
using Kind = EditorField::Kind;
using Column = RowColumn::Kind;

DictionaryDeclaration visitContentDictionary()
{
    EditorField amount { u"Edit2"_s, u"奖惩金额"_s, u"amt"_s, Kind::Number };
    amount.notANumber = u"奖惩金额应为数字，请重新输入！"_s;
    // Stopped titles may be chosen too.
    EditorField title { u"ComboBox1"_s, u"回访标题"_s, u"visittitleid"_s, Kind::Choice };
    title.choicesFrom = u"aa_visittitle"_s;
    title.choiceKey = u"visittitleid"_s;
    title.choiceOrder = u"typeflag asc"_s;
    title.required = u"回访标题不能为空！"_s;
    EditorField spellCode { {}, u"助记码"_s, u"namecode"_s, Kind::SpellCode };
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
    TreeView1 = named(new QTreeWidget(this), u"TreeView1"_s);
    TreeView1->setAccessibleName(u"主题"_s);
    TreeView1->setHeaderHidden(true);
    TreeView1->setMaximumWidth(300);
    addSidePanel(TreeView1);
    connect(TreeView1, &QTreeWidget::itemClicked, this, &TForm_AA_Visitcontent::TreeView1Click);
    LoadTree();
}

// "全部" and under it the titles in use, in the order of their business kind.
void TForm_AA_Visitcontent::LoadTree()
{
    TreeView1->clear();
    auto *all = new QTreeWidgetItem(TreeView1, { u"全部"_s });
    all->setData(0, Qt::UserRole, 0);
    const std::optional<DataSet> titles
        = queryRows({ 0, u"aa_visittitle"_s, u"*"_s, u"typeflag asc"_s, 1, u"useflag=0"_s });
    for (int row = 0; titles && row < titles->rowCount(); ++row) {
        auto *node = new QTreeWidgetItem(all, { titles->value(row, u"name"_s).toString() });
        node->setData(0, Qt::UserRole, titles->value(row, u"visittitleid"_s).toInt());
    }
    TreeView1->expandAll();
}

int TForm_AA_Visitcontent::chosenTitle() const
{
    const QTreeWidgetItem *node = TreeView1->currentItem();
    return node ? node->data(0, Qt::UserRole).toInt() : 0;
}

void TForm_AA_Visitcontent::TreeView1Click()
{
    if (!TreeView1->currentItem())
        return;
    const int title = chosenTitle();
    Filter = title == 0 ? QString() : u"visittitleid=%1"_s.arg(title);
    LoadList();
}

void TForm_AA_Visitcontent::showEvent(QShowEvent *event)
{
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
