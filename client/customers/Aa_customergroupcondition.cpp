#include "customers/Aa_customergroupcondition.h"

using namespace Qt::Literals::StringLiterals;

namespace {
using Input = QueryCriterion::Input;

QueryCriterion staffPick(
    const QString &box, const QString &caption, const QString &column, const QString &input, const QString &where)
{
    return { box, caption, Input::Pick, column, { input }, u"aa_staff"_s, u"staffid"_s, where };
}
} // namespace

TForm_AA_CustomerGroupCondition::TForm_AA_CustomerGroupCondition(QWidget *owner)
    : ConditionDialog(u"Form_AA_CustomerGroupCondition"_s,
        {
            { u"CheckBox1"_s, u"新增日期"_s, Input::Dates, u"startdate"_s,
                { u"DateTimePicker1"_s, u"DateTimePicker2"_s } },
            { u"CheckBox2"_s, u"更新日期"_s, Input::Dates, u"convert(nvarchar,a.updatetime,23)"_s,
                { u"DateTimePicker3"_s, u"DateTimePicker4"_s } },
            { u"CheckBox3"_s, u"客户编号"_s, Input::Like, u"tablecode"_s, { u"Edit2"_s } },
            { u"CheckBox7"_s, u"客户名称"_s, Input::Like, u"name"_s, { u"Edit1"_s } },
            { u"CheckBox4"_s, u"联系人"_s, Input::Like, u"linkman"_s, { u"Edit3"_s } },
            { u"CheckBox5"_s, u"联系电话"_s, Input::Like, u"phone"_s, { u"Edit4"_s } },
            { u"CheckBox6"_s, u"地址"_s, Input::Like, u"adr"_s, { u"Edit5"_s } },
            staffPick(u"CheckBox8"_s, u"业务员"_s, u"salesmanid"_s, u"BoxSalesman"_s, u"useflag=0 and salesman=1"_s),
            { u"CheckBox10"_s, u"区域"_s, Input::Pick, u"areaid"_s, { u"BoxArea"_s }, u"aa_area"_s, u"areaid"_s,
                u"useflag=0"_s },
            { u"CheckBox9"_s, u"E_Mail"_s, Input::Like, u"e_mail"_s, { u"Edit7"_s } },
            { u"CheckBox11"_s, u"QQ"_s, Input::Like, u"qq"_s, { u"Edit9"_s } },
            { u"CheckBox12"_s, u"信用天数"_s, Input::Range, u"creditdays"_s, { u"Edit11"_s, u"Edit12"_s } },
            { u"CheckBox13"_s, u"应收款"_s, Input::Range, u"ar"_s, { u"Edit10"_s, u"Edit13"_s } },
            { u"CheckBox14"_s, u"应付款"_s, Input::Range, u"ap"_s, { u"Edit14"_s, u"Edit15"_s } },
            { u"CheckBox15"_s, u"往来余款"_s, Input::Range, u"balance"_s, { u"Edit16"_s, u"Edit17"_s } },
            { u"CheckBox16"_s, u"累计积分"_s, Input::Range, u"by_integral"_s, { u"Edit18"_s, u"Edit19"_s } },
            staffPick(u"CheckBox23"_s, u"更新人"_s, u"updateopid"_s, u"BoxOP"_s, u"useflag=0 and loginflag=1"_s),
            { u"CheckBox22"_s, u"备注"_s, Input::Like, u"remark"_s, { u"Edit20"_s } },
            { u"CheckBox17"_s, u"同为厂商标志"_s, Input::Flag, u"provider"_s },
            { u"CheckBox18"_s, u"同为物流标志"_s, Input::Flag, u"express"_s },
            { u"CheckBox19"_s, u"回访标志"_s, Input::Flag, u"visit"_s },
            { u"CheckBox20"_s, u"会员标志"_s, Input::Flag, u"memberflag"_s },
            { u"CheckBox21"_s, u"停用标志"_s, Input::Flag, u"useflag"_s },
        },
        owner)
{
}
