/*
 * Describes the editor for one service item and hands that description to RecordEditor. The
 * numeric fields share a small helper, and one column list serves both insert and update.
 */
#include "basedata/Aa_service_edit1.h"

using namespace Qt::Literals::StringLiterals;
using Kind = EditorField::Kind;

namespace {
// The numbering kind of service item codes.
constexpr int serviceCodes = 14;

// insertOnlyWhenSet allows an insert to leave the column out, so that the default of the table
// stands.
EditorField numberBox(const QString &name, const QString &label, const QString &field)
{
    return { .objectName = name, .label = label, .field = field, .kind = Kind::Number, .insertOnlyWhenSet = true };
}
}

DictionaryDeclaration serviceDictionary()
{
    // Used for insert and update alike, so a column added here is written in both cases.
    const QStringList columns { u"name"_s, u"namecode"_s, u"tablecode"_s, u"customeramt"_s, u"provideramt"_s,
        u"dispatchamt"_s, u"days"_s, u"servicetypeid"_s, u"remark"_s, u"useflag"_s };
    // The layout has no columns, only the key, because the rows are shown by the paged list, which
    // has its own declaration. Duplicates are looked for by tablecode and not by name, so two
    // items may share a name but not a code. An item without a category is stored with null.
    return { .listName = u"Form_AA_Service"_s,
        .editorName = u"Form_AA_Service_Edit1"_s,
        .listCaption = u"项目目录"_s,
        .editorCaption = u"项目资料"_s,
        .table = u"aa_service"_s,
        .orderBy = u"serviceid asc"_s,
        .rightsRow = u"01022"_s,
        .layout = RowLayout({}, u"serviceid"_s),
        .fields = { textField(u"Edit1"_s, u"编号"_s, u"tablecode"_s, Kind::Text, 0, {}, u"编号不能为空！"_s),
            textField(u"Edit2"_s, u"名称"_s, u"name"_s, Kind::Name, 200, u"名称太长，请重新输入！"_s),
            textField(u"Edit7"_s, u"助记码"_s, u"namecode"_s, Kind::SpellCode, 200, u"助记码内容太长，请重新输入！"_s),
            { .objectName = u"BoxType"_s,
                .label = u"项目类别"_s,
                .field = u"servicetypeid"_s,
                .kind = Kind::Choice,
                .insertOnlyWhenSet = true,
                .choicesFrom = u"aa_servicetype"_s,
                .choiceKey = u"servicetypeid"_s,
                .choiceOrder = u"levelcode asc"_s,
                .emptyIsNull = true },
            numberBox(u"Edit3"_s, u"保外收费"_s, u"customeramt"_s),
            numberBox(u"Edit4"_s, u"保内收费"_s, u"provideramt"_s),
            numberBox(u"Edit5"_s, u"提成金额"_s, u"dispatchamt"_s), numberBox(u"Edit8"_s, u"保养周期"_s, u"days"_s),
            textField(u"Edit6"_s, u"备注"_s, u"remark"_s, Kind::Text, 500, u"备注内容太长，请重新输入！"_s),
            { .objectName = u"CheckBox1"_s,
                .label = u"停用标志"_s,
                .field = u"useflag"_s,
                .kind = Kind::Flag,
                .insertOnlyWhenSet = true } },
        .insertColumns = columns,
        .updateColumns = columns,
        .duplicateCaption = u"编号"_s,
        .duplicateField = u"tablecode"_s,
        .recordView = u"v_aa_servicelist"_s,
        .emptyName = u"名称不能为空！"_s,
        .numberingKind = serviceCodes,
        .codeBox = u"CheckBox9"_s,
        .codeBoxFirst = true };
}

// The declaration is built anew for each editor, so no editor shares its fields with another.
TForm_AA_Service_Edit1::TForm_AA_Service_Edit1(QWidget *owner) : RecordEditor(serviceDictionary(), owner) { }
