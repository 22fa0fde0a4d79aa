// The default column layouts of the serial-number grids: the picker of numbers in stock, the query list's bills and
// their two lists, and the state view.

#include "core/GridDefaults.h"
#include "stock/StockForms.h"

// The rows of five grids go in together, sorted by the grid name in their first text. The two
// detail lists have separate names although their single sn column is the same, so a change meant
// for both has to be made twice. The picker and the state view show sn at 165, the detail lists at
// 200.
void registerSerialGridDefaults()
{
    // qty in the query's head is the only column here whose fifth value is 1. In the state grid
    // the rows run from the number and its goods to the receipt (by_indate, by_inbillcode,
    // by_provider) and then to the issue (by_outdate, by_outbillcode, by_outcustomer and the
    // contact fields); a new field belongs in its group.
    GridDefaults::add({
        { u"引用序列号", u"sn", u"序列号", 165, 0, true },
        { u"引用序列号", u"by_goodsno", u"产品编号", 100, 0, true },
        { u"引用序列号", u"by_goodsname", u"名称", 120, 0, true },
        { u"引用序列号", u"by_goodsmodal", u"规格型号", 180, 0, true },
        { u"引用序列号", u"by_goodsunit", u"单位", 40, 0, true },
        { u"序列号查询主项", u"billcode", u"单据编号", 165, 0, true },
        { u"序列号查询主项", u"by_billtype", u"单据类型", 65, 0, true },
        { u"序列号查询主项", u"referbillcode", u"引用单号", 145, 0, true },
        { u"序列号查询主项", u"by_goodsno", u"产品编号", 100, 0, true },
        { u"序列号查询主项", u"by_goodsname", u"名称", 120, 0, true },
        { u"序列号查询主项", u"by_goodsmodal", u"规格型号", 180, 0, true },
        { u"序列号查询主项", u"by_goodsunit", u"单位", 40, 0, true },
        { u"序列号查询主项", u"qty", u"数量", 55, 1, true },
        { u"序列号查询主项", u"billdate", u"制单日期", 85, 0, true },
        { u"序列号查询主项", u"by_op", u"制单人", 80, 0, true },
        { u"序列号查询主项", u"by_department", u"业务部门", 80, 0, true },
        { u"序列号查询主项", u"by_salesman", u"业务员", 80, 0, true },
        { u"序列号查询主项", u"empdate", u"审核时间", 145, 0, true },
        { u"序列号查询主项", u"by_emp", u"审核人", 80, 0, true },
        { u"序列号查询主项", u"remark", u"备注", 200, 0, true },
        { u"序列号查询明细1", u"sn", u"序列号", 200, 0, true },
        { u"序列号查询明细2", u"sn", u"序列号", 200, 0, true },
        { u"序列号状态", u"by_state", u"状态", 80, 0, true },
        { u"序列号状态", u"by_typeflag", u"类型", 60, 0, true },
        { u"序列号状态", u"sn", u"序列号", 165, 0, true },
        { u"序列号状态", u"by_goodsno", u"产品编号", 100, 0, true },
        { u"序列号状态", u"by_goodsname", u"名称", 120, 0, true },
        { u"序列号状态", u"by_goodsmodal", u"规格型号", 180, 0, true },
        { u"序列号状态", u"by_goodsunit", u"单位", 40, 0, true },
        { u"序列号状态", u"by_indate", u"入库录入日期", 85, 0, true },
        { u"序列号状态", u"by_inbillcode", u"入库引用单号", 145, 0, true },
        { u"序列号状态", u"by_provider", u"厂商名称", 120, 0, true },
        { u"序列号状态", u"by_outdate", u"出库录入日期", 85, 0, true },
        { u"序列号状态", u"by_outbillcode", u"出库引用单号", 145, 0, true },
        { u"序列号状态", u"by_outcustomer", u"客户名称", 120, 0, true },
        { u"序列号状态", u"by_linkman", u"联系人", 80, 0, true },
        { u"序列号状态", u"by_phone", u"联系电话", 100, 0, true },
        { u"序列号状态", u"by_invoiceno", u"发票号码", 80, 0, true },
    });
}
