/*
 * Declares the dictionary of work order sources in one place, which serves both the list and its
 * editor. The grid layout, the edit fields and the insert and update lists refer to the same table
 * columns by name. A column renamed in one of them therefore has to be renamed in the others too.
 */
#include "basedata/Aa_source.h"

using namespace Qt::Literals::StringLiterals;
using Kind = EditorField::Kind;
using Column = RowColumn::Kind;

DictionaryDeclaration sourceDictionary()
{
    // The information fee is settled with nobody (0), the shop (1) or the manufacturer (2); an insert sends the
    // party and the stop flag only when they are set.
    const QStringList parties { QString(), u"商场"_s, u"厂商"_s };
    EditorField party { u"ComboBox1"_s, u"信息费结算对象"_s, u"typeflag"_s, Kind::Choice };
    // The position in this list is the stored number, so typeflag 2 reads 厂商. The grid column
    // decodes with the same list, and reordering it would relabel the rows already stored.
    party.choices = parties;
    party.insertOnlyWhenSet = true;
    EditorField stopped { u"CheckBox1"_s, u"停用标志"_s, u"useflag"_s, Kind::Flag };
    stopped.insertOnlyWhenSet = true;
    return { .listName = u"Form_AA_Source"_s,
        .editorName = u"Form_AA_Source_Edit1"_s,
        .listCaption = u"单据来源"_s,
        .editorCaption = u"来源资料"_s,
        .table = u"aa_source"_s,
        .rightsRow = u"01025"_s,
        .layout = RowLayout({ { u"来源"_s, u"name"_s, 100 }, { u"助记码"_s, u"namecode"_s, 80 },
                                { u"信息费结算对象"_s, u"typeflag"_s, 100, Column::Coded, parties },
                                { u"停用标志"_s, u"useflag"_s, 65, Column::Flag } },
            u"sourceid"_s),
        .fields = { { u"Edit1"_s, u"来源"_s, u"name"_s, Kind::Name, 50, u"来源太长，请重新输入！"_s },
            { u"Edit2"_s, u"助记码"_s, u"namecode"_s, Kind::SpellCode, 50, u"助记码太长，请重新输入！"_s }, party,
            stopped },
        .insertColumns = { u"name"_s, u"namecode"_s, u"typeflag"_s, u"useflag"_s },
        .updateColumns = { u"name"_s, u"namecode"_s, u"typeflag"_s, u"useflag"_s },
        .duplicateCaption = u"来源"_s,
        .emptyName = u"来源不能为空！"_s };
}
