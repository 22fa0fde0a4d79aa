#include "dicts/Aa_chargetype.h"

#include "core/SharedFunctions.h"

#include <QCheckBox>
#include <QComboBox>

using namespace Qt::Literals::StringLiterals;
using Kind = EditorField::Kind;
using Column = RowColumn::Kind;

DictionaryDeclaration chargeTypeDictionary()
{
    // The accounts in use, after an empty entry for none (saved as null); an insert leaves out what is not set.
    EditorField account { u"ComboBox1"_s, u"默认结算帐户"_s, u"chargeaccountid"_s, Kind::Choice };
    account.choicesFrom = u"aa_chargeaccount"_s;
    account.choiceKey = u"chargeaccountid"_s;
    account.choiceOrder = u"name asc"_s;
    account.choiceCondition = u"useflag=0"_s;
    account.emptyIsNull = true;
    account.insertOnlyWhenSet = true;
    EditorField stopped { u"CheckBox1"_s, u"停用标志"_s, u"useflag"_s, Kind::Flag };
    stopped.insertOnlyWhenSet = true;
    EditorField booked { u"CheckBox2"_s, u"自动审核入账"_s, u"autoflag"_s, Kind::Flag };
    booked.insertOnlyWhenSet = true;
    const QStringList columns { u"name"_s, u"namecode"_s, u"chargeaccountid"_s, u"useflag"_s, u"autoflag"_s };
    return { .listName = u"Form_AA_Chargetype"_s,
        .editorName = u"Form_AA_Chargetype_Edit1"_s,
        .listCaption = u"结算方式"_s,
        .editorCaption = u"结算方式"_s,
        .table = u"aa_chargetype"_s,
        .rightsRow = u"01016"_s,
        .layout = RowLayout({ { u"方式"_s, u"name"_s, 80 }, { u"助记码"_s, u"namecode"_s, 80 },
                                { u"默认结算账户"_s, u"by_chargeaccount"_s, 90 },
                                { u"自动审核入账"_s, u"autoflag"_s, 90, Column::Flag },
                                { u"停用标志"_s, u"useflag"_s, 65, Column::Flag } },
            u"chargetypeid"_s, { u"chargeaccountid"_s }),
        .fields = { { u"Edit1"_s, u"方式"_s, u"name"_s, Kind::Name, 50, u"方式内容太长，请重新输入！"_s },
            { u"Edit2"_s, u"助记码"_s, u"namecode"_s, Kind::SpellCode, 50, u"助记码内容太长，请重新输入！"_s }, account,
            stopped, booked },
        .insertColumns = columns,
        .updateColumns = columns,
        .duplicateCaption = u"方式"_s,
        .recordView = u"v_aa_chargetype"_s,
        .listFrom = u"v_aa_chargetype"_s,
        .emptyName = u"方式不能为空！"_s };
}

// Automatic booking needs the account it books to; tested for a new and a changed method alike.
bool TForm_AA_Chargetype_Edit1::checkRecord(int mode)
{
    if (!RecordEditor::checkRecord(mode))
        return false;
    QComboBox *account = choice(u"chargeaccountid"_s);
    if (check(u"autoflag"_s)->isChecked() && account->currentData().toInt() == 0) {
        InfoBox(u"自动审核入账默认结算账户不能为空，请重新选择！"_s);
        account->setFocus();
        return false;
    }
    return true;
}

// A method whose account has been stopped since keeps showing it, so that saving another change keeps it too.
void TForm_AA_Chargetype_Edit1::recordLoaded(const QVariantMap &record, int mode)
{
    const int id = record.value(u"chargeaccountid"_s).toInt();
    QComboBox *account = choice(u"chargeaccountid"_s);
    if (mode == 0 || id == 0 || account->findData(id) >= 0)
        return;
    account->addItem(record.value(u"by_chargeaccount"_s).toString(), id);
    account->setCurrentIndex(account->findData(id));
}
