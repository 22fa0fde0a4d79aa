/*
 * Declares the dictionary of return-visit titles, from which the list and its editor both take
 * their columns, captions and messages. The business kind runs through the whole declaration: it
 * orders the list, is decoded in the grid, is chosen in the editor and takes part in the duplicate
 * check. The keys of these rows are what visit results store as their title.
 */
#include "basedata/Aa_visittitle.h"

using namespace Qt::Literals::StringLiterals;
using Kind = EditorField::Kind;
using Column = RowColumn::Kind;

DictionaryDeclaration visitTitleDictionary()
{
    // A title is kept per business kind: the same name may stand once under each kind.
    const QStringList kinds { u"不限"_s, u"配送"_s, u"安装"_s, u"维修"_s };
    EditorField kind { u"ComboBox1"_s, u"业务类型"_s, u"typeflag"_s, Kind::Choice };
    // The stored typeflag is the position here, so 0 reads 不限 and 2 reads 安装. The grid uses the
    // same list, so a new kind belongs at the end.
    kind.choices = kinds;
    EditorField stopped { u"CheckBox1"_s, u"停用标志"_s, u"useflag"_s, Kind::Flag };
    stopped.insertOnlyWhenSet = true;
    return { .listName = u"Form_AA_Visittitle"_s,
        .editorName = u"Form_AA_Visittitle_Edit1"_s,
        .listCaption = u"回访主题"_s,
        .editorCaption = u"回访主题"_s,
        .table = u"aa_visittitle"_s,
        .orderBy = u"typeflag asc"_s,
        .rightsRow = u"01023"_s,
        .layout = RowLayout({ { u"业务类型"_s, u"typeflag"_s, 65, Column::Coded, kinds }, { u"主题"_s, u"name"_s, 200 },
                                { u"助记码"_s, u"namecode"_s, 80 }, { u"停用标志"_s, u"useflag"_s, 65, Column::Flag } },
            u"visittitleid"_s),
        .fields = { { u"Edit1"_s, u"主题"_s, u"name"_s, Kind::Name, 200, u"主题太长，请重新输入！"_s },
            { u"Edit2"_s, u"助记码"_s, u"namecode"_s, Kind::SpellCode, 200, u"助记码太长，请重新输入！"_s }, kind,
            stopped },
        .insertColumns = { u"name"_s, u"namecode"_s, u"typeflag"_s, u"useflag"_s },
        .updateColumns = { u"name"_s, u"namecode"_s, u"typeflag"_s, u"useflag"_s },
        .duplicateAlso = { u"typeflag"_s },
        .duplicateCaption = u"主题"_s,
        .emptyName = u"主题不能为空！"_s };
}
