/*
 * Describes the technician grades as data, from which DictionaryList gets the table, columns,
 * fields and messages. The ratio is prepared first, since it needs settings beyond those of the
 * plain fields.
 */
#include "basedata/Aa_dispatchgrade.h"

using namespace Qt::Literals::StringLiterals;
using Kind = EditorField::Kind;
using Column = RowColumn::Kind;

DictionaryDeclaration dispatchGradeDictionary()
{
    // A ratio that is no number of zero or more is saved as 1; an insert at 1 leaves the column to its default.
    EditorField rate { u"Edit2"_s, u"提成比例"_s, u"dispatchrate"_s, Kind::Number };
    // An entry of -0.5 is thus saved as 1, while 0 is a valid ratio and stays 0.
    rate.fallback = u"1"_s;
    rate.insertOnlyWhenSet = true;
    // rate takes the third place among the fields, between the spelling code and the flag. The
    // write lists go by column name and need not follow that order: the insert names dispatchrate
    // last.
    return { .listName = u"Form_AA_DispatchGrade"_s,
        .editorName = u"Form_AA_DispatchGrade_Edit1"_s,
        .listCaption = u"技术等级"_s,
        .editorCaption = u"等级资料"_s,
        .table = u"aa_dispatchgrade"_s,
        .rightsRow = u"01003"_s,
        .layout = RowLayout({ { u"等级"_s, u"name"_s, 100 }, { u"助记码"_s, u"namecode"_s, 80 },
                                { u"提成比例"_s, u"dispatchrate"_s, 80, Column::Number },
                                { u"停用标志"_s, u"useflag"_s, 65, Column::Flag } },
            u"dispatchgradeid"_s),
        .fields = { { u"Edit1"_s, u"等级"_s, u"name"_s, Kind::Name, 50, u"等级内容太长，请重新输入！"_s },
            { u"Edit3"_s, u"助记码"_s, u"namecode"_s, Kind::SpellCode, 50, u"助记码内容太长，请重新输入！"_s }, rate,
            { u"CheckBox1"_s, u"停用标志"_s, u"useflag"_s, Kind::Flag } },
        .insertColumns = { u"name"_s, u"namecode"_s, u"useflag"_s, u"dispatchrate"_s },
        .updateColumns = { u"name"_s, u"namecode"_s, u"dispatchrate"_s, u"useflag"_s },
        .duplicateCaption = u"等级"_s,
        .emptyName = u"等级不能为空！"_s };
}
