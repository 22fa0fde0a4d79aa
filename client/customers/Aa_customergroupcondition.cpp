/*
 * Declares the criteria of the advanced customer query as a table and leaves the boxes, the input
 * and the building of the where text to ConditionDialog. Each entry ties a tick box to a label, a
 * column of the customer view and, where needed, the names of its input boxes.
 */
#include "customers/Aa_customergroupcondition.h"

using namespace Qt::Literals::StringLiterals;

// The update date is compared as convert(nvarchar,a.updatetime,23), which in SQL Server yields
// yyyy-mm-dd: a change at 14:30 counts for its whole day. The two staff boxes offer different
// people, for the salesman those with salesman=1 and for the updater those with loginflag=1, both
// with useflag=0. The range criteria take two input boxes each. Tick box numbers do not follow the
// order of the list, so a new entry needs a name not used elsewhere in it.
TForm_AA_CustomerGroupCondition::TForm_AA_CustomerGroupCondition(QWidget *owner)
    : ConditionDialog(u"Form_AA_CustomerGroupCondition"_s,
        {
            Criteria::dates(u"CheckBox1"_s, u"新增日期"_s, u"startdate"_s, 1),
            Criteria::dates(u"CheckBox2"_s, u"更新日期"_s, u"convert(nvarchar,a.updatetime,23)"_s, 3),
            Criteria::like(u"CheckBox3"_s, u"客户编号"_s, u"tablecode"_s, u"Edit2"_s),
            Criteria::like(u"CheckBox7"_s, u"客户名称"_s, u"name"_s, u"Edit1"_s),
            Criteria::like(u"CheckBox4"_s, u"联系人"_s, u"linkman"_s, u"Edit3"_s),
            Criteria::like(u"CheckBox5"_s, u"联系电话"_s, u"phone"_s, u"Edit4"_s),
            Criteria::like(u"CheckBox6"_s, u"地址"_s, u"adr"_s, u"Edit5"_s),
            Criteria::staff(
                u"CheckBox8"_s, u"业务员"_s, u"salesmanid"_s, u"BoxSalesman"_s, u"useflag=0 and salesman=1"_s),
            Criteria::pick(u"CheckBox10"_s, u"区域"_s, u"areaid"_s, u"BoxArea"_s, u"aa_area"_s, u"areaid"_s),
            Criteria::like(u"CheckBox9"_s, u"E_Mail"_s, u"e_mail"_s, u"Edit7"_s),
            Criteria::like(u"CheckBox11"_s, u"QQ"_s, u"qq"_s, u"Edit9"_s),
            Criteria::range(u"CheckBox12"_s, u"信用天数"_s, u"creditdays"_s, u"Edit11"_s, u"Edit12"_s),
            Criteria::range(u"CheckBox13"_s, u"应收款"_s, u"ar"_s, u"Edit10"_s, u"Edit13"_s),
            Criteria::range(u"CheckBox14"_s, u"应付款"_s, u"ap"_s, u"Edit14"_s, u"Edit15"_s),
            Criteria::range(u"CheckBox15"_s, u"往来余款"_s, u"balance"_s, u"Edit16"_s, u"Edit17"_s),
            Criteria::range(u"CheckBox16"_s, u"累计积分"_s, u"by_integral"_s, u"Edit18"_s, u"Edit19"_s),
            Criteria::staff(u"CheckBox23"_s, u"更新人"_s, u"updateopid"_s, u"BoxOP"_s, u"useflag=0 and loginflag=1"_s),
            Criteria::like(u"CheckBox22"_s, u"备注"_s, u"remark"_s, u"Edit20"_s),
            Criteria::flag(u"CheckBox17"_s, u"同为厂商标志"_s, u"provider"_s),
            Criteria::flag(u"CheckBox18"_s, u"同为物流标志"_s, u"express"_s),
            Criteria::flag(u"CheckBox19"_s, u"回访标志"_s, u"visit"_s),
            Criteria::flag(u"CheckBox20"_s, u"会员标志"_s, u"memberflag"_s),
            Criteria::flag(u"CheckBox21"_s, u"停用标志"_s, u"useflag"_s),
        },
        owner)
{
}
