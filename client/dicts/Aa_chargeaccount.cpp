/*
 * Describes the settlement account dictionary as data; the list form in the header passes it to
 * DictionaryList and adds no behaviour of its own. Records and list rows are read from
 * v_aa_chargeaccount, while aa_chargeaccount is the table named for saving.
 */
#include "dicts/Aa_chargeaccount.h"

using namespace Qt::Literals::StringLiterals;
using Kind = EditorField::Kind;
using Column = RowColumn::Kind;

DictionaryDeclaration chargeAccountDictionary()
{
    // The class is the entry's place: 0 现金, 1 银行, 2 其它; a new account starts as cash.
    EditorField accountClass { u"ComboBox1"_s, u"类别"_s, u"typeflag"_s, Kind::Choice };
    accountClass.choices = { u"现金"_s, u"银行"_s, u"其它"_s };
    // The list shows the class as the view's by_typeflag and carries the number typeflag as an
    // extra field. Sorting by typeflag groups the accounts as cash, bank, then other, matching the
    // order of the choices above.
    return { .listName = u"Form_AA_Chargeaccount"_s,
        .editorName = u"Form_AA_Chargeaccount_Edit1"_s,
        .listCaption = u"结算账户"_s,
        .editorCaption = u"账户资料"_s,
        .table = u"aa_chargeaccount"_s,
        .orderBy = u"typeflag asc"_s,
        .rightsRow = u"01015"_s,
        .layout
        = RowLayout({ { u"类别"_s, u"by_typeflag"_s, 60 }, { u"账户"_s, u"name"_s, 160 },
                        { u"助记码"_s, u"namecode"_s, 120 }, { u"停用标志"_s, u"useflag"_s, 65, Column::Flag } },
            u"chargeaccountid"_s, { u"typeflag"_s }),
        .fields = { { u"Edit1"_s, u"账户名称"_s, u"name"_s, Kind::Name, 50, u"账户名称太长，请重新输入！"_s },
            { u"Edit2"_s, u"助记码"_s, u"namecode"_s, Kind::SpellCode, 50, u"助记码内容太长，请重新输入！"_s },
            accountClass, { u"CheckBox1"_s, u"停用标志"_s, u"useflag"_s, Kind::Flag } },
        .insertColumns = { u"name"_s, u"namecode"_s, u"useflag"_s, u"typeflag"_s },
        .updateColumns = { u"name"_s, u"namecode"_s, u"typeflag"_s, u"useflag"_s },
        .duplicateCaption = u"账户名称"_s,
        .recordView = u"v_aa_chargeaccount"_s,
        .listFrom = u"v_aa_chargeaccount"_s,
        .emptyName = u"账户名称不能为空！"_s };
}
