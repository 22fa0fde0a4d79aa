// The default column layouts of the draw and write-off query lists (views v_st_draw, v_st_wastemanage and their
// lines) and of the in/out line picker (v_st_inout_select1).

#include "core/GridDefaults.h"
#include "stock/StockForms.h"

// Five grids are laid out in one call: head and lines of the draw query, head and lines of the
// write-off query, and the line picker. The first text of a row assigns it to its grid, so
// renaming a grid means changing it in all of its rows, and a row with a differing name would
// belong to another grid. The second text is the field the column reads and must exist in that
// grid's view.
void registerDrawGridDefaults()
{
    // The fifth value is 1 on the quantity, price and amount columns (totalqty, qty, totalamt,
    // price, amt) and 0 on the others, so a new numeric column should follow them. Captions belong
    // to the grid, not to the field: by_salesman is 领用人 in the draw query but 业务员 in the write-off
    // query. A draw has two stores, by_outstore and by_instore, where a write-off has the single
    // by_store.
    GridDefaults::add({
        { u"领用查询主项", u"billcode", u"单据编号", 125, 0, true },
        { u"领用查询主项", u"by_billtype", u"单据类型", 60, 0, true },
        { u"领用查询主项", u"billdate", u"制单日期", 75, 0, true },
        { u"领用查询主项", u"by_op", u"制单人", 60, 0, true },
        { u"领用查询主项", u"by_outstore", u"出库仓库", 90, 0, true },
        { u"领用查询主项", u"by_instore", u"入库仓库", 90, 0, true },
        { u"领用查询主项", u"totalqty", u"总数量", 60, 1, true },
        { u"领用查询主项", u"by_department", u"业务部门", 80, 0, true },
        { u"领用查询主项", u"by_salesman", u"领用人", 60, 0, true },
        { u"领用查询主项", u"empdate", u"审核时间", 125, 0, true },
        { u"领用查询主项", u"by_emp", u"审核人", 60, 0, true },
        { u"领用查询主项", u"remark", u"备注", 150, 0, true },
        { u"领用查询明细", u"by_goodsno", u"编号", 100, 0, true },
        { u"领用查询明细", u"by_goodsname", u"名称", 120, 0, true },
        { u"领用查询明细", u"by_goodsmodal", u"规格型号", 120, 0, true },
        { u"领用查询明细", u"by_goodsunit", u"单位", 40, 0, true },
        { u"领用查询明细", u"qty", u"数量", 60, 1, true },
        { u"领用查询明细", u"remark", u"备注", 150, 0, true },
        { u"核销查询主项", u"billcode", u"单据编号", 125, 0, true },
        { u"核销查询主项", u"billdate", u"制单日期", 75, 0, true },
        { u"核销查询主项", u"by_op", u"制单人", 60, 0, true },
        { u"核销查询主项", u"by_provider", u"厂商名称", 150, 0, true },
        { u"核销查询主项", u"by_store", u"废品仓库", 90, 0, true },
        { u"核销查询主项", u"totalamt", u"总金额", 80, 1, true },
        { u"核销查询主项", u"by_department", u"业务部门", 80, 0, true },
        { u"核销查询主项", u"by_salesman", u"业务员", 60, 0, true },
        { u"核销查询主项", u"empdate", u"审核时间", 125, 0, true },
        { u"核销查询主项", u"by_emp", u"审核人", 60, 0, true },
        { u"核销查询主项", u"remark", u"备注", 150, 0, true },
        { u"核销查询明细", u"by_goodsno", u"编号", 100, 0, true },
        { u"核销查询明细", u"by_goodsname", u"名称", 120, 0, true },
        { u"核销查询明细", u"by_goodsmodal", u"规格型号", 120, 0, true },
        { u"核销查询明细", u"by_goodsunit", u"单位", 40, 0, true },
        { u"核销查询明细", u"qty", u"数量", 60, 1, true },
        { u"核销查询明细", u"price", u"单价", 70, 1, true },
        { u"核销查询明细", u"amt", u"金额", 80, 1, true },
        { u"核销查询明细", u"remark", u"备注", 150, 0, true },
        { u"引用出入库单", u"billcode", u"单据编号", 125, 0, true },
        { u"引用出入库单", u"by_billtype", u"单据类型", 60, 0, true },
        { u"引用出入库单", u"billdate", u"制单日期", 75, 0, true },
        { u"引用出入库单", u"by_goodsstore", u"仓库", 90, 0, true },
        { u"引用出入库单", u"by_goodsno", u"编号", 100, 0, true },
        { u"引用出入库单", u"by_goodsname", u"名称", 120, 0, true },
        { u"引用出入库单", u"by_goodsmodal", u"规格型号", 120, 0, true },
        { u"引用出入库单", u"by_goodsunit", u"单位", 40, 0, true },
        { u"引用出入库单", u"qty", u"数量", 60, 1, true },
        { u"引用出入库单", u"remark", u"备注", 150, 0, true },
    });
}
