/*
 * Lists the criteria by which the advanced query filters income and expense bills and hands them
 * to ConditionDialog, which works from this list. Each criterion names its check box, its caption,
 * the field it tests and its input boxes, so the form adds no logic of its own beyond ticking the
 * first.
 */
#include "money/Ac_cash_groupcondition.h"

#include <QCheckBox>

using namespace Qt::Literals::StringLiterals;

namespace {
QList<QueryCriterion> cashCriteria()
{
    using namespace Criteria;
    // The two operator criteria offer only staff who also have loginflag 1; the staff member
    // criterion below does without that test.
    const QString logins = u"useflag=0 and loginflag=1"_s;
    QueryCriterion item = pick(
        u"CheckBox9"_s, u"结算项目"_s, u"chargeitemid"_s, u"BoxChargeitem"_s, u"aa_chargeitem"_s, u"chargeitemid"_s);
    // The item stands on the lines and not on the head, hence the subquery. Item 7 gives
    // x.chargeitemid=7, and a bill with several such lines is still found once.
    item.fragment = u" and exists(select 1 from ac_cashdetail x where a.cashid=x.cashid and x.chargeitemid=%1)"_s;
    return {
        dates(u"CheckBox1"_s, u"制单日期"_s, u"billdate"_s, 1),
        dates(u"CheckBox2"_s, u"审核日期"_s, day(u"empdate"_s), 3),
        like(u"CheckBox3"_s, u"单据编号"_s, u"billcode"_s, u"Edit2"_s),
        words(u"CheckBox4"_s, u"单据状态"_s, u"billstate"_s, u"BoxBillState"_s, { u"待审核"_s, u"已审核"_s }),
        words(u"CheckBox15"_s, u"单据类别"_s, u"billtype"_s, u"BoxTypeflag"_s, { u"其它收入"_s, u"费用开支"_s }),
        nameOrCode(u"CheckBox7"_s, u"往来单位"_s, u"by_company"_s, u"Edit1"_s),
        range(u"CheckBox19"_s, u"总金额"_s, u"amt"_s, u"Edit5"_s, u"Edit4"_s),
        pick(u"CheckBox18"_s, u"结算方式"_s, u"chargetypeid"_s, u"BoxChargetype"_s, u"aa_chargetype"_s,
            u"chargetypeid"_s),
        pick(u"CheckBox5"_s, u"结算账户"_s, u"chargeaccountid"_s, u"BoxChargeaccount"_s, u"aa_chargeaccount"_s,
            u"chargeaccountid"_s),
        item,
        staff(u"CheckBox16"_s, u"制单人"_s, u"opid"_s, u"BoxOP"_s, logins),
        staff(u"CheckBox23"_s, u"审核人"_s, u"empid"_s, u"BoxEMP"_s, logins),
        pick(u"CheckBox11"_s, u"业务部门"_s, u"departmentid"_s, u"BoxDepartment"_s, u"aa_department"_s,
            u"departmentid"_s),
        staff(u"CheckBox14"_s, u"员工姓名"_s, u"salesmanid"_s, u"BoxSalesman"_s, u"useflag=0"_s),
        like(u"CheckBox8"_s, u"单据备注"_s, u"remark"_s, u"Edit6"_s),
    };
}
} // namespace

TForm_AC_Cash_GroupCondition::TForm_AC_Cash_GroupCondition(QWidget *owner)
    : ConditionDialog(u"Form_AC_Cash_GroupCondition"_s, cashCriteria(), owner, 9)
{
    // Found by its object name, which must match the first criterion above.
    criterion(u"CheckBox1"_s)->setChecked(true);
}
