/*
 * Describes the repair modes as data for DictionaryList, much like the installation modes but with
 * two more flags, qc and delivery. TForm_AA_Repairmode only passes the declaration on.
 */
#include "basedata/Aa_repairmode.h"

using namespace Qt::Literals::StringLiterals;
using Kind = EditorField::Kind;
using Column = RowColumn::Kind;

DictionaryDeclaration repairModeDictionary()
{
    // Each of the eight columns appears in the layout, the fields and both write lists, and has to
    // be kept in step in all four. The box names do not match those of the installation modes:
    // CheckBox2 is the delivery flag here, and the disabled flag is CheckBox5. The write lists
    // have an order of their own, with dispatchamt last in the insert and third in the update.
    return { .listName = u"Form_AA_Repairmode"_s,
        .editorName = u"Form_AA_Repairmode_Edit1"_s,
        .listCaption = u"维修方式"_s,
        .editorCaption = u"维修方式"_s,
        .table = u"aa_repairmode"_s,
        .rightsRow = u"01019"_s,
        .layout
        = RowLayout({ { u"方式"_s, u"name"_s, 120 }, { u"助记码"_s, u"namecode"_s, 90 },
                        { u"提成金额"_s, u"dispatchamt"_s, 80, Column::Number },
                        { u"回访标志"_s, u"visit"_s, 65, Column::Flag }, { u"质检标志"_s, u"qc"_s, 65, Column::Flag },
                        { u"取机标志"_s, u"delivery"_s, 65, Column::Flag },
                        { u"默认方式"_s, u"defaultflag"_s, 65, Column::Flag },
                        { u"停用标志"_s, u"useflag"_s, 65, Column::Flag } },
            u"repairmodeid"_s),
        .fields = { { u"Edit1"_s, u"方式"_s, u"name"_s, Kind::Name, 50, u"方式内容太长，请重新输入！"_s },
            { u"Edit2"_s, u"助记码"_s, u"namecode"_s, Kind::SpellCode, 50, u"助记码内容太长，请重新输入！"_s },
            { u"Edit5"_s, u"提成金额"_s, u"dispatchamt"_s, Kind::Number },
            { u"CheckBox1"_s, u"回访标志"_s, u"visit"_s, Kind::Flag },
            { u"CheckBox4"_s, u"质检标志"_s, u"qc"_s, Kind::Flag },
            { u"CheckBox2"_s, u"取机标志"_s, u"delivery"_s, Kind::Flag },
            { u"CheckBox3"_s, u"默认方式"_s, u"defaultflag"_s, Kind::Flag },
            { u"CheckBox5"_s, u"停用标志"_s, u"useflag"_s, Kind::Flag } },
        .insertColumns = { u"name"_s, u"namecode"_s, u"visit"_s, u"delivery"_s, u"defaultflag"_s, u"qc"_s, u"useflag"_s,
            u"dispatchamt"_s },
        .updateColumns = { u"name"_s, u"namecode"_s, u"dispatchamt"_s, u"visit"_s, u"delivery"_s, u"defaultflag"_s,
            u"qc"_s, u"useflag"_s },
        .duplicateCaption = u"方式"_s,
        .emptyName = u"方式不能为空！"_s };
}
