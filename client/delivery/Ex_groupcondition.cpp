/*
 * Declares the search criteria for delivery bills and passes them to ConditionDialog. Most
 * criteria test a column of the bill itself, while the store, goods and stock-movement ones are
 * wrapped by linePiece() so that they test the product lines in a shared subquery. Each criterion
 * is known by its check box name, which the constructor uses to tick two of them.
 */
#include "delivery/Ex_groupcondition.h"

#include <QCheckBox>

using namespace Qt::Literals::StringLiterals;

namespace {
using namespace Criteria;

// The left join keeps product lines without a matching goods row, so the tests on x alone still
// see them. The link a.expressid=x.expressid needs the bill view to carry the alias a.
const QString productLines = u" and exists(select 1 from ex_expressdetail x left join aa_goods y on "
                             "x.goodsid=y.goodsid where a.expressid=x.expressid and (%1))"_s;

// A test of the bill's product lines, "%1" standing for the text or the entry's code.
QueryCriterion linePiece(QueryCriterion criterion, const QString &piece)
{
    // Replaces the condition the helper built with one on alias x or y. Each piece ends in "or" so
    // that another can follow it inside the same brackets. In '%%1%' only the middle %1 is the
    // placeholder: the text AB gives '%AB%'.
    criterion.fragment = piece;
    criterion.group = productLines;
    return criterion;
}

QList<QueryCriterion> deliveryCriteria()
{
    // Shared by the two staff pickers for the maker and the auditor, so both offer the same
    // people; the salesman picker has its own condition.
    const QString logins = u"useflag=0 and loginflag=1"_s;
    return {
        dates(u"CheckBox1"_s, u"制单日期"_s, day(u"billdate"_s), 1),
        dates(u"CheckBox20"_s, u"预约起始"_s, day(u"startordertime"_s), 5),
        dates(u"CheckBox21"_s, u"预约截至"_s, day(u"endordertime"_s), 7),
        dates(u"CheckBox2"_s, u"审核日期"_s, day(u"empdate"_s), 3),
        like(u"CheckBox3"_s, u"单据编号"_s, u"billcode"_s, u"Edit2"_s),
        billState(),
        words(u"CheckBox6"_s, u"单据类别"_s, u"billtype"_s, u"BoxBillType"_s, { u"送货"_s, u"拉货"_s }),
        nameOrCode(u"CheckBox7"_s, u"客户名称"_s, u"by_customer"_s, u"Edit1"_s),
        like(u"CheckBox18"_s, u"联系人"_s, u"linkman"_s, u"Edit4"_s),
        like(u"CheckBox19"_s, u"联系电话"_s, u"phone"_s, u"Edit5"_s),
        nameOrCode(u"CheckBox15"_s, u"购买商场"_s, u"by_shop"_s, u"Edit9"_s),
        nameOrCode(u"CheckBox17"_s, u"物流公司"_s, u"by_delivery"_s, u"Edit10"_s),
        staff(u"CheckBox16"_s, u"制单人"_s, u"opid"_s, u"BoxOP"_s, logins),
        staff(u"CheckBox23"_s, u"审核人"_s, u"empid"_s, u"BoxEMP"_s, logins),
        pick(u"CheckBox11"_s, u"业务部门"_s, u"departmentid"_s, u"BoxDepartment"_s, u"aa_department"_s,
            u"departmentid"_s),
        staff(u"CheckBox14"_s, u"业务员"_s, u"salesmanid"_s, u"BoxSalesman"_s, u"useflag=0 and salesman=1"_s),
        nameOrCode(u"CheckBox24"_s, u"结算商场"_s, u"by_chargeshop"_s, u"Edit11"_s),
        like(u"CheckBox8"_s, u"单据备注"_s, u"remark"_s, u"Edit6"_s),
        linePiece(pick(u"CheckBox5"_s, u"仓库名称"_s, u"storeid"_s, u"BoxStore"_s, u"aa_store"_s, u"storeid"_s),
            u" x.storeid=%1 or"_s),
        linePiece(like(u"CheckBox12"_s, u"产品编号"_s, u"tablecode"_s, u"Edit7"_s), u" y.tablecode like '%%1%' or"_s),
        linePiece(like(u"CheckBox13"_s, u"产品名称"_s, u"name"_s, u"Edit8"_s),
            u" (y.name like '%%1%' or y.namecode like '%%1%') or"_s),
        linePiece(like(u"CheckBox9"_s, u"规格型号"_s, u"goodsmodal"_s, u"Edit3"_s), u" y.goodsmodal like '%%1%' or"_s),
        linePiece(flag(u"CheckBox26"_s, u"需出入库"_s, u"outinflag"_s), u" x.outinflag=1 or"_s),
    };
}
} // namespace

TForm_EX_GroupCondition::TForm_EX_GroupCondition(QWidget *owner)
    : ConditionDialog(u"Form_EX_GroupCondition"_s, deliveryCriteria(), owner, 12)
{
    // The boxes are found by object name, so renaming either entry in deliveryCriteria() means
    // changing it here too.
    criterion(u"CheckBox1"_s)->setChecked(true);
    criterion(u"CheckBox26"_s)->setChecked(true);
}
