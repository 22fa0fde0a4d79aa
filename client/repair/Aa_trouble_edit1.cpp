/*
 * Declares the fault editor as data: its boxes, the columns they are saved to, the checks with
 * their messages and the numbering of codes. RecordEditor builds and runs the form from it, and
 * the constructor adds nothing of its own.
 */
#include "repair/Aa_trouble_edit1.h"

using namespace Qt::Literals::StringLiterals;
using Kind = EditorField::Kind;

namespace {
// The numbering kind of fault codes.
constexpr int faultCodes = 13;
}

DictionaryDeclaration faultDictionary()
{
    // A saved column has to appear in the fields and in both column lists; the two lists name the
    // same seven columns in different orders. Duplicates are looked for by tablecode, not by name,
    // so the message speaks of 编号. A name longer than 50 or a remedy longer than 100 has its own
    // message, while the code has one only for being empty. A fault without a category is stored
    // with null in goodstypeid, not with an empty text.
    return { .listName = u"Form_AA_Trouble"_s,
        .editorName = u"Form_AA_Trouble_Edit1"_s,
        .listCaption = u"故障目录"_s,
        .editorCaption = u"故障资料"_s,
        .table = u"aa_trouble"_s,
        .orderBy = u"troubleid asc"_s,
        .rightsRow = u"01020"_s,
        .layout = RowLayout({}, u"troubleid"_s),
        .fields = { textField(u"Edit1"_s, u"编号"_s, u"tablecode"_s, Kind::Text, 0, {}, u"编号不能为空！"_s),
            textField(u"Edit2"_s, u"名称"_s, u"name"_s, Kind::Name, 50, u"故障名称太长，请重新输入！"_s),
            textField(u"Edit5"_s, u"助记码"_s, u"namecode"_s, Kind::SpellCode, 50, u"助记码内容太长，请重新输入！"_s),
            { .objectName = u"BoxType"_s,
                .label = u"产品类别"_s,
                .field = u"goodstypeid"_s,
                .kind = Kind::Choice,
                .insertOnlyWhenSet = true,
                .choicesFrom = u"aa_goodstype"_s,
                .choiceKey = u"goodstypeid"_s,
                .choiceOrder = u"levelcode asc"_s,
                .emptyIsNull = true },
            textField(u"Edit4"_s, u"维修措施"_s, u"repairmeasure"_s, Kind::Text, 100, u"维修措施太长，请重新输入！"_s),
            textField(u"Edit3"_s, u"备注"_s, u"remark"_s, Kind::Text, 100, u"备注内容太长，请重新输入！"_s),
            { .objectName = u"CheckBox1"_s,
                .label = u"停用标志"_s,
                .field = u"useflag"_s,
                .kind = Kind::Flag,
                .insertOnlyWhenSet = true } },
        .insertColumns
        = { u"name"_s, u"namecode"_s, u"tablecode"_s, u"repairmeasure"_s, u"goodstypeid"_s, u"remark"_s, u"useflag"_s },
        .updateColumns
        = { u"tablecode"_s, u"repairmeasure"_s, u"namecode"_s, u"name"_s, u"goodstypeid"_s, u"remark"_s, u"useflag"_s },
        .duplicateCaption = u"编号"_s,
        .duplicateField = u"tablecode"_s,
        .recordView = u"v_aa_troublelist"_s,
        .emptyName = u"故障名称不能为空！"_s,
        .numberingKind = faultCodes,
        .codeBox = u"CheckBox9"_s,
        .codeBoxFirst = true };
}

TForm_AA_Trouble_Edit1::TForm_AA_Trouble_Edit1(QWidget *owner) : RecordEditor(faultDictionary(), owner) { }
