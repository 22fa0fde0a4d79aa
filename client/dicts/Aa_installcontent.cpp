/*
 * Describes installation contents twice: installContents() sets up the paged list with its
 * category tree, and installContentDictionary() sets up the record editor. Both name the same
 * table, view, key and rights row, so a change to one of these belongs in both. The list form
 * creates the editor and passes it through onThisList() with the mode and category.
 */
#include "dicts/Aa_installcontent.h"

using namespace Qt::Literals::StringLiterals;
using Kind = EditorField::Kind;

PagedDeclaration installContents()
{
    // The grid name 安装内容 is also the key under which registerDictsGridDefaults() files the default
    // columns, so the two must stay equal.
    return { .objectName = u"Form_AA_InstallContent"_s,
        .caption = u"安装内容"_s,
        .view = u"v_aa_installcontentlist"_s,
        .table = u"aa_installcontent"_s,
        .keyField = u"installcontentid"_s,
        .codeField = u"name"_s,
        .hiddenFields = { u"useflag"_s, u"installcontentid"_s, u"name"_s },
        .orderBy = u"installcontentid asc"_s,
        .gridName = u"安装内容"_s,
        .treeTable = u"aa_goodstype"_s,
        .treeKey = u"goodstypeid"_s,
        .treeCaption = u"产品类别"_s,
        .rightsRow = u"01018"_s,
        .keywordFields = { u"name"_s, u"remark"_s, u"namecode"_s },
        .minimum = { 800, 500 } };
}

DictionaryDeclaration installContentDictionary()
{
    // An insert sends only what is filled in: no spell code, category, remark or stop flag left empty.
    const auto optional = [](EditorField field) {
        // The field arrives by value, so the mark is set on a copy and category itself stays
        // unmarked.
        field.insertOnlyWhenSet = true;
        return field;
    };
    EditorField category { u"BoxType"_s, u"产品类别"_s, u"goodstypeid"_s, Kind::Choice };
    category.choicesFrom = u"aa_goodstype"_s;
    category.choiceKey = u"goodstypeid"_s;
    category.choiceOrder = u"levelcode asc"_s;
    // Choosing no category is saved as null rather than as a key.
    category.emptyIsNull = true;
    const QStringList columns { u"name"_s, u"namecode"_s, u"goodstypeid"_s, u"remark"_s, u"useflag"_s };
    // The row layout has a key but no columns, because the paged list gets its columns from its
    // grid. The name is the one field not wrapped in optional(), as a record needs it.
    return { .listName = u"Form_AA_InstallContent"_s,
        .editorName = u"Form_AA_InstallContent_Edit1"_s,
        .listCaption = u"安装内容"_s,
        .editorCaption = u"安装内容"_s,
        .table = u"aa_installcontent"_s,
        .orderBy = u"installcontentid asc"_s,
        .rightsRow = u"01018"_s,
        .layout = RowLayout({}, u"installcontentid"_s),
        .fields = { { u"Edit2"_s, u"名称"_s, u"name"_s, Kind::Name, 50, u"名称太长，请重新输入！"_s },
            optional(
                { u"Edit5"_s, u"助记码"_s, u"namecode"_s, Kind::SpellCode, 50, u"助记码内容太长，请重新输入！"_s }),
            optional(category),
            optional({ u"Edit3"_s, u"备注"_s, u"remark"_s, Kind::Text, 100, u"备注内容太长，请重新输入！"_s }),
            optional({ u"CheckBox1"_s, u"停用标志"_s, u"useflag"_s, Kind::Flag }) },
        .insertColumns = columns,
        .updateColumns = columns,
        .duplicateCaption = u"内容"_s,
        .recordView = u"v_aa_installcontentlist"_s,
        .emptyName = u"名称不能为空！"_s };
}

QDialog *TForm_AA_InstallContent::makeEditor(int mode, const CategoryNode &category)
{
    return onThisList(new TForm_AA_InstallContent_Edit1(this), mode, category);
}
