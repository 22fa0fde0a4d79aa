/*
 * Describes the brand directory and the brand picker as data for the shared DictionaryList and
 * CheckListPicker templates, which take these declarations in their constructors. Both work on
 * table aa_brand with brandid as the row key. A column name has to be spelled alike in the layout,
 * the editor fields and the insert and update lists.
 */
#include "partners/Aa_brand.h"

using namespace Qt::Literals::StringLiterals;
using Kind = EditorField::Kind;
using Column = RowColumn::Kind;

DictionaryDeclaration brandDictionary()
{
    // Built apart from the other fields because it needs its own message for input that is not a
    // number; it takes its place between the mnemonic code and the flag below.
    EditorField period { u"Edit2"_s, u"维修保内结算周期(天)"_s, u"chargetimes"_s, Kind::Number };
    period.notANumber = u"维修保内结算周期应为整数，请重新输入！"_s;
    return { .listName = u"Form_AA_Brand"_s,
        .editorName = u"Form_AA_Brand_Edit1"_s,
        .listCaption = u"品牌目录"_s,
        .editorCaption = u"品牌资料"_s,
        .table = u"aa_brand"_s,
        .rightsRow = u"01006"_s,
        .layout = RowLayout({ { u"品牌"_s, u"name"_s, 100 }, { u"助记码"_s, u"namecode"_s, 80 },
                                { u"维修保内结算周期"_s, u"chargetimes"_s, 120, Column::Number },
                                { u"停用标志"_s, u"useflag"_s, 65, Column::Flag } },
            u"brandid"_s),
        .fields = { { u"Edit1"_s, u"品牌"_s, u"name"_s, Kind::Name, 50, u"品牌太长，请重新输入！"_s },
            { u"Edit3"_s, u"助记码"_s, u"namecode"_s, Kind::SpellCode, 50, u"助记码太长，请重新输入！"_s }, period,
            { u"CheckBox1"_s, u"停用标志"_s, u"useflag"_s, Kind::Flag } },
        .insertColumns = { u"name"_s, u"chargetimes"_s, u"namecode"_s, u"useflag"_s },
        .updateColumns = { u"name"_s, u"namecode"_s, u"chargetimes"_s, u"useflag"_s },
        .duplicateCaption = u"品牌"_s,
        .emptyName = u"品牌不能为空！"_s };
}

// The query fetches brandid besides the two visible columns, since the layout is keyed by it.
TForm_AA_Brand_Select1::TForm_AA_Brand_Select1(QWidget *owner)
    : CheckListPicker(
        { .objectName = u"Form_AA_Brand_Select1"_s,
            .caption = u"选择产品品牌"_s,
            .table = u"aa_brand"_s,
            .fields = u"name,namecode,brandid"_s,
            .layout = RowLayout({ { u"名称"_s, u"name"_s, 150 }, { u"助记码"_s, u"namecode"_s, 120 } }, u"brandid"_s),
            .hint = u"请勾选您要选择的品牌"_s,
            .minimum = { 425, 500 } },
        owner)
{
}
