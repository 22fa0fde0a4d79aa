/*
 * Describes the income and expense item dictionary and provides a picker that ticks such items for
 * a bill. Both use the same pair of kind names, whose positions are the typeflag values. The
 * picker's opener sets ItemKind before showing it, and showEvent() turns that into the search
 * condition.
 */
#include "dicts/Aa_chargeitem.h"

#include "FormParts.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;
using Kind = EditorField::Kind;
using Column = RowColumn::Kind;

namespace {
// Position is the stored value: 收 is 0 and 支 is 1. The editor's choices and the picker's coded
// column both depend on this order.
const QStringList itemKinds { u"收"_s, u"支"_s };
}

DictionaryDeclaration chargeItemDictionary()
{
    EditorField itemKind { u"ComboBox1"_s, u"类别"_s, u"typeflag"_s, Kind::Choice };
    itemKind.choices = itemKinds;
    EditorField stopped { u"CheckBox1"_s, u"停用标志"_s, u"useflag"_s, Kind::Flag };
    // An insert leaves useflag out unless the box is ticked.
    stopped.insertOnlyWhenSet = true;
    const QStringList columns { u"name"_s, u"namecode"_s, u"typeflag"_s, u"useflag"_s };
    return { .listName = u"Form_AA_Chargeitem"_s,
        .editorName = u"Form_AA_Chargeitem_Edit1"_s,
        .listCaption = u"结算项目"_s,
        .editorCaption = u"结算项目"_s,
        .table = u"aa_chargeitem"_s,
        .orderBy = u"typeflag asc"_s,
        .rightsRow = u"01014"_s,
        .layout = RowLayout({ { u"类别"_s, u"by_typeflag"_s, 80 }, { u"项目"_s, u"name"_s, 100 },
                                { u"助记码"_s, u"namecode"_s, 80 }, { u"停用标志"_s, u"useflag"_s, 65, Column::Flag } },
            u"chargeitemid"_s, { u"typeflag"_s }),
        .fields = { { u"Edit1"_s, u"项目"_s, u"name"_s, Kind::Name, 50, u"项目内容太长，请重新输入！"_s },
            { u"Edit2"_s, u"助记码"_s, u"namecode"_s, Kind::SpellCode, 50, u"助记码内容太长，请重新输入！"_s },
            itemKind, stopped },
        .insertColumns = columns,
        .updateColumns = columns,
        .duplicateCaption = u"项目"_s,
        .recordView = u"v_aa_chargeitem"_s,
        .listFrom = u"v_aa_chargeitem"_s,
        .emptyName = u"项目不能为空！"_s };
}

// No keyword: the items in use of the kind asked for; 刷新 reads them again, without ticks.
TForm_AA_Chargeitem_Select1::TForm_AA_Chargeitem_Select1(QWidget *owner)
    : CheckListPicker({ .objectName = u"Form_AA_Chargeitem_Select1"_s,
                          .caption = u"选择结算项目"_s,
                          .table = u"aa_chargeitem"_s,
                          .fields = u"name,chargeitemid,typeflag"_s,
                          .layout = RowLayout({ { u"结算项目"_s, u"name"_s, 200 },
                                                  { u"类型"_s, u"typeflag"_s, 120, Column::Coded, itemKinds } },
                              u"chargeitemid"_s),
                          .minimum = { 353, 500 } },
        owner)
{
    // These widgets come from CheckListPicker and are hidden rather than removed, so the base
    // class can still refer to them.
    for (QWidget *keyword : std::initializer_list<QWidget *> { Label4, Edit3, SpeedButton3 })
        keyword->hide();
    SpBtEdit = toolButton(u"刷新"_s, this, u"SpBtEdit"_s);
    SpBtEdit->setAccessibleName(u"刷新"_s);
    // The button joins the first row of the base layout, after its first item; if that row is not
    // a box layout, the insertion is skipped.
    if (auto *tools = qobject_cast<QBoxLayout *>(layout()->itemAt(0)->layout()))
        tools->insertWidget(1, SpBtEdit);
    connect(SpBtEdit, &QToolButton::clicked, this, &CheckListPicker::LoadList);
}

void TForm_AA_Chargeitem_Select1::showEvent(QShowEvent *event)
{
    // Built on showing, since ItemKind is set only after construction. 0 gives typeflag=0 and any
    // other value, such as 2, gives typeflag=1. It precedes the base handler so that the condition
    // is ready for it.
    SearchCondition = u"useflag=0 and typeflag=%1"_s.arg(ItemKind == 0 ? 0 : 1);
    CheckListPicker::showEvent(event);
}
