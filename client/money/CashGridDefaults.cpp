// The default column layouts of the income and expense query list (views v_ac_cash and v_ac_cashdetail).

#include "core/GridDefaults.h"
#include "money/Ac_cash_query1.h"

// Hands both layouts over in one call. The first text of a row names the grid and the second the
// view field; amt and remark stand under both grids, so only grid and field together tell a row
// apart. The 1 in the fifth place marks the money column, amt, in each grid; the other rows have 0
// there.
void registerCashGridDefaults()
{
    GridDefaults::add({
        { u"收入费用查询主项", u"billcode", u"单据编号", 165, 0, true },
        { u"收入费用查询主项", u"by_billtype", u"单据类别", 80, 0, true },
        { u"收入费用查询主项", u"billdate", u"制单日期", 85, 0, true },
        { u"收入费用查询主项", u"by_op", u"制单人", 80, 0, true },
        { u"收入费用查询主项", u"amt", u"总金额", 80, 1, true },
        { u"收入费用查询主项", u"by_chargetype", u"结算方式", 80, 0, true },
        { u"收入费用查询主项", u"by_chargeaccount", u"结算账户", 120, 0, true },
        { u"收入费用查询主项", u"by_company", u"往来单位", 120, 0, true },
        { u"收入费用查询主项", u"docno", u"凭证号码", 80, 0, true },
        { u"收入费用查询主项", u"by_department", u"业务部门", 80, 0, true },
        { u"收入费用查询主项", u"by_salesman", u"员工姓名", 80, 0, true },
        { u"收入费用查询主项", u"empdate", u"审核时间", 145, 0, true },
        { u"收入费用查询主项", u"by_emp", u"审核人", 80, 0, true },
        { u"收入费用查询主项", u"remark", u"备注", 200, 0, true },
        { u"收入费用查询明细", u"by_chargeitem", u"结算项目", 200, 0, true },
        { u"收入费用查询明细", u"amt", u"金额", 80, 1, true },
        { u"收入费用查询明细", u"remark", u"备注", 200, 0, true },
    });
}
