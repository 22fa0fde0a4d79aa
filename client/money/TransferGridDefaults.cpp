// The default column layout of the account transfer query list (view v_ac_bankmove).

#include "core/GridDefaults.h"
#include "money/Ac_bankmove_query1.h"

// The first string of every entry names the grid it belongs to, so a changed spelling would file
// that column under another grid. The second is the field that feeds the column, the third its
// title. The fifth value is 1 for amt alone.
void registerTransferGridDefaults()
{
    GridDefaults::add({
        { u"账户转账查询主项", u"billcode", u"单据编号", 165, 0, true },
        { u"账户转账查询主项", u"billdate", u"制单日期", 85, 0, true },
        { u"账户转账查询主项", u"by_op", u"制单人", 80, 0, true },
        { u"账户转账查询主项", u"by_outchargeaccount", u"付款账户", 200, 0, true },
        { u"账户转账查询主项", u"by_inchargeaccount", u"收款账户", 200, 0, true },
        { u"账户转账查询主项", u"amt", u"转账金额", 80, 1, true },
        { u"账户转账查询主项", u"docno", u"凭证号码", 80, 0, true },
        { u"账户转账查询主项", u"by_department", u"业务部门", 80, 0, true },
        { u"账户转账查询主项", u"by_salesman", u"业务员", 80, 0, true },
        { u"账户转账查询主项", u"empdate", u"审核时间", 145, 0, true },
        { u"账户转账查询主项", u"by_emp", u"审核人", 80, 0, true },
        { u"账户转账查询主项", u"remark", u"备注", 200, 0, true },
    });
}
