/*
 * Describes the department dictionary as data: its table, list columns, editor fields and
 * messages. TForm_AA_Department hands this declaration to DictionaryList and adds no behaviour of
 * its own.
 */
#include "basedata/Aa_department.h"

using namespace Qt::Literals::StringLiterals;
using Kind = EditorField::Kind;
using Column = RowColumn::Kind;

DictionaryDeclaration departmentDictionary()
{
    // List columns, editor fields and the two write lists are tied together by column name, so a
    // new column has to be added to each list it should appear in. Designated initialisers must
    // keep the member order of DictionaryDeclaration. The code for bills is limited to 10
    // characters, where the name has 50.
    return { .listName = u"Form_AA_Department"_s,
        .editorName = u"Form_AA_Department_Edit1"_s,
        .listCaption = u"部门目录"_s,
        .editorCaption = u"部门资料"_s,
        .table = u"aa_department"_s,
        .rightsRow = u"01002"_s,
        .layout = RowLayout({ { u"部门"_s, u"name"_s, 100 }, { u"助记码"_s, u"namecode"_s, 80 },
                                { u"负责人"_s, u"controller"_s, 80 }, { u"单据代号"_s, u"billmark"_s, 80 },
                                { u"备注"_s, u"remark"_s, 115 }, { u"停用标志"_s, u"useflag"_s, 65, Column::Flag } },
            u"departmentid"_s),
        .fields = { { u"Edit1"_s, u"部门"_s, u"name"_s, Kind::Name, 50, u"部门内容太长，请重新输入！"_s },
            { u"Edit5"_s, u"助记码"_s, u"namecode"_s, Kind::SpellCode, 50, u"助记码内容太长，请重新输入！"_s },
            { u"Edit2"_s, u"负责人"_s, u"controller"_s, Kind::Text, 50, u"负责人内容太长，请重新输入！"_s },
            { u"Edit4"_s, u"单据代号"_s, u"billmark"_s, Kind::Text, 10, u"部门单据代号太长，请重新输入！"_s },
            { u"Edit3"_s, u"备注"_s, u"remark"_s, Kind::Text, 100, u"备注内容太长，请重新输入！"_s },
            { u"CheckBox1"_s, u"停用标志"_s, u"useflag"_s, Kind::Flag } },
        .insertColumns = { u"name"_s, u"namecode"_s, u"controller"_s, u"remark"_s, u"billmark"_s, u"useflag"_s },
        .updateColumns = { u"name"_s, u"namecode"_s, u"controller"_s, u"remark"_s, u"billmark"_s, u"useflag"_s },
        .duplicateCaption = u"部门"_s,
        .emptyName = u"部门不能为空！"_s };
}
