/*
 * Describes the installation modes as data for DictionaryList: a name, a spelling code, a
 * commission amount and three flags. TForm_AA_Installmode only passes the declaration on.
 */
#include "basedata/Aa_installmode.h"

using namespace Qt::Literals::StringLiterals;
using Kind = EditorField::Kind;
using Column = RowColumn::Kind;

DictionaryDeclaration installModeDictionary()
{
    // Box numbers follow neither the field order nor other dictionaries: here CheckBox2 is the
    // disabled flag and CheckBox3 the default flag. Go by the column name when changing a field.
    // The list and the editor share one caption, so only listName and editorName tell them apart.
    // The amount is a Number field and has no length limit or message.
    return { .listName = u"Form_AA_Installmode"_s,
        .editorName = u"Form_AA_Installmode_Edit1"_s,
        .listCaption = u"安装方式"_s,
        .editorCaption = u"安装方式"_s,
        .table = u"aa_installmode"_s,
        .rightsRow = u"01017"_s,
        .layout = RowLayout(
            { { u"方式"_s, u"name"_s, 120 }, { u"助记码"_s, u"namecode"_s, 90 },
                { u"提成金额"_s, u"dispatchamt"_s, 80, Column::Number },
                { u"回访标志"_s, u"visit"_s, 65, Column::Flag }, { u"默认方式"_s, u"defaultflag"_s, 65, Column::Flag },
                { u"停用标志"_s, u"useflag"_s, 65, Column::Flag } },
            u"installmodeid"_s),
        .fields = { { u"Edit1"_s, u"方式"_s, u"name"_s, Kind::Name, 50, u"方式内容太长，请重新输入！"_s },
            { u"Edit2"_s, u"助记码"_s, u"namecode"_s, Kind::SpellCode, 50, u"助记码内容太长，请重新输入！"_s },
            { u"Edit5"_s, u"提成金额"_s, u"dispatchamt"_s, Kind::Number },
            { u"CheckBox1"_s, u"回访标志"_s, u"visit"_s, Kind::Flag },
            { u"CheckBox3"_s, u"默认方式"_s, u"defaultflag"_s, Kind::Flag },
            { u"CheckBox2"_s, u"停用标志"_s, u"useflag"_s, Kind::Flag } },
        .insertColumns = { u"name"_s, u"namecode"_s, u"visit"_s, u"defaultflag"_s, u"useflag"_s, u"dispatchamt"_s },
        .updateColumns = { u"name"_s, u"namecode"_s, u"dispatchamt"_s, u"visit"_s, u"defaultflag"_s, u"useflag"_s },
        .duplicateCaption = u"方式"_s,
        .emptyName = u"方式不能为空！"_s };
}
