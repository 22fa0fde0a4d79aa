/*
 * Describes the search conditions for installation orders as a list of criteria and hands them to
 * the generic condition dialog. Each entry ties a check box to a caption, a field and, where
 * needed, an input box. Nearly the whole behaviour lies in that table; the constructor adds only
 * the initial tick. The two criteria for source bills replace the standard condition with a
 * subquery of their own.
 */
#include "workorders/Is_groupcondition.h"

#include "workorders/WorkOrderCriteria.h"

#include <QCheckBox>

using namespace Qt::Literals::StringLiterals;

namespace {
using namespace Criteria;
using WorkOrderCriteria::technician;

// The bills made from a line of a bill whose number contains the text: a sales-out (1) or a delivery (2) bill.
QueryCriterion quotedFrom(const QString &box, const QString &caption, const QString &edit, int kind,
    const QString &head, const QString &lines, const QString &headKey, const QString &lineKey)
{
    // like() supplies the check box, the caption and the edit; its condition is then overwritten,
    // because the number searched for is held in another table. Here arg() applies to the first
    // literal only. Run over the joined string it would also replace the second %1, which has to
    // survive as the place of the search text. With kind 1 and the text 0042 the condition asks
    // for referbilltype=1 and a billcode like '%0042%' in ss_sale. The bill is matched through its
    // line, as referbillid holds a line key and not a bill key.
    QueryCriterion criterion = like(box, caption, u"referbillid"_s, edit);
    criterion.fragment = u" and (a.referbilltype=%1 and exists(select 1 from "_s.arg(kind) + head + u" aa left join "_s
        + lines + u" bb on aa."_s + headKey + u"=bb."_s + headKey + u" where aa.billcode like '%%1%' and bb."_s
        + lineKey + u"=a.referbillid))"_s;
    return criterion;
}

QList<QueryCriterion> installCriteria()
{
    // Shared by the two pickers for creator and auditor; the salesman picker has its own filter on
    // the salesman flag.
    const QString logins = u"useflag=0 and loginflag=1"_s;
    return {
        dates(u"CheckBox1"_s, u"制单日期"_s, day(u"billdate"_s), 1),
        dates(u"CheckBox20"_s, u"预约起始"_s, day(u"startordertime"_s), 5),
        dates(u"CheckBox31"_s, u"预约截至"_s, day(u"endordertime"_s), 17),
        dates(u"CheckBox32"_s, u"派工日期"_s, day(u"startdate"_s), 19),
        dates(u"CheckBox21"_s, u"完工日期"_s, day(u"enddate"_s), 7),
        dates(u"CheckBox28"_s, u"保外结算"_s, u"c_chargedate"_s, 11),
        dates(u"CheckBox29"_s, u"保内结算"_s, u"p_chargedate"_s, 13),
        dates(u"CheckBox30"_s, u"信息费结算"_s, u"i_chargedate"_s, 15),
        dates(u"CheckBox2"_s, u"审核日期"_s, day(u"empdate"_s), 3),
        like(u"CheckBox3"_s, u"单据编号"_s, u"billcode"_s, u"Edit2"_s),
        billState(),
        words(u"CheckBox6"_s, u"安装类别"_s, u"billtype"_s, u"BoxBillType"_s, { u"保外"_s, u"保内"_s, u"免费"_s }),
        nameOrCode(u"CheckBox7"_s, u"客户名称"_s, u"by_customer"_s, u"Edit1"_s),
        like(u"CheckBox18"_s, u"联系人"_s, u"linkman"_s, u"Edit4"_s),
        like(u"CheckBox19"_s, u"联系电话"_s, u"phone"_s, u"Edit5"_s),
        nameOrCode(u"CheckBox15"_s, u"购买商场"_s, u"by_shop"_s, u"Edit9"_s),
        nameOrCode(u"CheckBox17"_s, u"保内厂商"_s, u"by_provider"_s, u"Edit10"_s),
        pick(u"CheckBox5"_s, u"安装方式"_s, u"installmodeid"_s, u"BoxInstallmode"_s, u"aa_installmode"_s,
            u"installmodeid"_s),
        nameOrCode(u"CheckBox12"_s, u"产品品牌"_s, u"by_brand"_s, u"Edit7"_s),
        nameOrCode(u"CheckBox13"_s, u"产品类别"_s, u"by_goodstype"_s, u"Edit8"_s),
        like(u"CheckBox9"_s, u"产品型号"_s, u"by_goodsmodal"_s, u"Edit3"_s),
        staff(u"CheckBox16"_s, u"制单人"_s, u"opid"_s, u"BoxOP"_s, logins),
        staff(u"CheckBox23"_s, u"审核人"_s, u"empid"_s, u"BoxEMP"_s, logins),
        pick(u"CheckBox11"_s, u"业务部门"_s, u"departmentid"_s, u"BoxDepartment"_s, u"aa_department"_s,
            u"departmentid"_s),
        staff(u"CheckBox14"_s, u"业务员"_s, u"salesmanid"_s, u"BoxSalesman"_s, u"useflag=0 and salesman=1"_s),
        technician(u"CheckBox22"_s, u"installid"_s),
        nameOrCode(u"CheckBox24"_s, u"信息费对象"_s, u"by_info"_s, u"Edit11"_s),
        like(u"CheckBox8"_s, u"单据备注"_s, u"remark"_s, u"Edit6"_s),
        quotedFrom(u"CheckBox25"_s, u"销售单号"_s, u"Edit12"_s, 1, u"ss_sale"_s, u"ss_saledetail"_s, u"saleid"_s,
            u"saledetailid"_s),
        quotedFrom(u"CheckBox26"_s, u"配送单号"_s, u"Edit13"_s, 2, u"ex_express"_s, u"ex_expressdetail"_s,
            u"expressid"_s, u"expressdetailid"_s),
        pick(u"CheckBox10"_s, u"单据来源"_s, u"sourceid"_s, u"BoxSource"_s, u"aa_source"_s, u"sourceid"_s),
    };
}
} // namespace

TForm_IS_GroupCondition::TForm_IS_GroupCondition(QWidget *owner)
    : ConditionDialog(u"Form_IS_GroupCondition"_s, installCriteria(), owner, 11)
{
    // The name has to match the first entry of installCriteria, and the box exists only once the
    // base constructor has run.
    criterion(u"CheckBox1"_s)->setChecked(true);
}
