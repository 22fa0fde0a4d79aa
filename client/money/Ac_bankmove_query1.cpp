/*
 * Declares the transfer query list and fits the shared BillQueryList to it. Searches and periods
 * are SQL conditions over v_ac_bankmove under the alias a; the class replaces the print button's
 * action, checks a typed amount before the base search runs, and gives today's transfers as the
 * shown condition.
 */
#include "money/Ac_bankmove_query1.h"

#include "Money.h"
#include "core/SharedFunctions.h"
#include "money/Ac_bankmove.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// The place of the amount search in searchModes, counted from 0; a mode put in before it moves
// this number.
constexpr int amountSearch = 2;

QString todaysTransfers()
{
    return u"billdate='"_s + QDate::currentDate().toString(u"yyyy-MM-dd"_s) + u'\'';
}

// In the searches %1 marks the place of the typed text: 12 in the bill number search gives
// a.billcode like '%12%'.
BillQueryDeclaration bankmoveQuery()
{
    return {
        .list = {
            .objectName = u"Form_AC_Bankmove_Query1"_s,
            .caption = u"账户转账查询"_s,
            .view = u"v_ac_bankmove a"_s,
            .keyField = u"bankmoveid"_s,
            .hiddenFields = { u"billcode"_s, u"billstate"_s, u"bankmoveid"_s, u"printqty"_s },
            .gridName = u"账户转账查询主项"_s,
            .searchModes = { { u"按单据编号查询"_s, u" a.billcode like '%%1%'"_s },
                { u"按制单人查询"_s, nameOrCodeSearch(u"op"_s) }, { u"按转账金额查询"_s, u" a.amt=%1"_s },
                { u"按付款账户查询"_s, nameOrCodeSearch(u"outchargeaccount"_s) },
                { u"按收款账户查询"_s, nameOrCodeSearch(u"inchargeaccount"_s) },
                { u"按业务部门查询"_s, nameOrCodeSearch(u"department"_s) },
                { u"按业务员查询"_s, nameOrCodeSearch(u"salesman"_s) },
                { u"按审核日期查询"_s, u" convert(nvarchar,a.empdate,23) like '%%1%' "_s },
                { u"按审核人查询"_s, nameOrCodeSearch(u"emp"_s) }, { u"按备注查询"_s, u" a.remark like '%%1%'"_s },
                { u"显示全部"_s, QString() } },
            // The month alone is compared, of every year.
            .periods = { { u"今日业务"_s, todaysTransfers() },
                { u"本月业务"_s, u"Month(billdate)=Month(getdate())"_s }, { u"待审核业务"_s, u"billstate=0"_s },
                { u"已审核业务"_s, u"billstate=1"_s }, { u"全部业务"_s, u"bankmoveid>0"_s } },
            .logKind = 29,
        },
        .module = 3,
        .flag = 4,
        .rightsRow = u"20008"_s,
        .printCode = [](const DataSetModel &, int) { return 404; },
        .editBill =
            [](QWidget *owner, int billId) {
                TForm_AC_Bankmove_Edit1 editor(owner);
                editor.BillId = billId;
                editor.exec();
                return editor.Saved == 1;
            },
    };
}
} // namespace

TForm_AC_Bankmove_Query1::TForm_AC_Bankmove_Query1(QWidget *owner) : BillQueryList(bankmoveQuery(), owner)
{
    Panel17->hide();
    SpeedButton4->hide();
    // Cuts the button's existing connections to this form first; otherwise a click would run them
    // as well, beside the check of the right.
    disconnect(SpeedButton1, nullptr, this, nullptr);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] {
        if (requireRight(this, u"2000806"_s))
            printBills();
    });
    resize(827, 473);
}

void TForm_AC_Bankmove_Query1::SpeedButton3Click()
{
    // The amount goes into a.amt=%1 without quotes, so a text that is no number is refused here;
    // an empty text goes on to the base class.
    const QString typed = Edit1->text().trimmed();
    if (ComboBox1->currentIndex() == amountSearch && !typed.isEmpty() && !Money::parse(typed)) {
        InfoBox(u"转账金额应为数字，请重新输入！"_s);
        Edit1->setFocus();
        return;
    }
    BillQueryList::SpeedButton3Click();
}

QString TForm_AC_Bankmove_Query1::shownCondition() const
{
    // todaysTransfers names its column bare, so the view's alias is put in front, giving
    // a.billdate.
    return u"a."_s + todaysTransfers();
}
