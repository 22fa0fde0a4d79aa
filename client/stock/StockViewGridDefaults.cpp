// The default column layouts of the per-store stock view and of the in-transit and occupied-stock lines.

#include "core/GridDefaults.h"
#include "stock/StockForms.h"

// Adds the default columns of three grids in one call: 12 for 分仓库存 and 9 each for 在途量明细 and
// 占用库存明细. The first text of a row ties it to its grid, so it must be spelled exactly like the grid
// name that the form loads, and the second must be a field of that form's view. The same field can
// differ between grids: qty is captioned 在途量 in one and 占用量 in another, and by_store ends in false
// for 分仓库存 but true for 占用库存明细. The value before the flag is 1 for the five quantity and value
// columns and 0 for the others.
void registerStockViewGridDefaults()
{
    GridDefaults::add({
        { u"分仓库存", u"by_goodsno", u"编号", 100, 0, true },
        { u"分仓库存", u"by_goodsname", u"名称", 120, 0, true },
        { u"分仓库存", u"by_goodsmodal", u"规格型号", 120, 0, true },
        { u"分仓库存", u"by_goodsunit", u"单位", 40, 0, true },
        { u"分仓库存", u"by_goodsbrand", u"品牌", 80, 0, true },
        { u"分仓库存", u"stock", u"库存", 70, 1, true },
        { u"分仓库存", u"by_stockamt", u"库存价值", 80, 1, true },
        { u"分仓库存", u"by_usedstock", u"占用库存", 70, 1, true },
        { u"分仓库存", u"by_store", u"仓库", 100, 0, false },
        { u"分仓库存", u"providerno", u"厂商编码", 100, 0, false },
        { u"分仓库存", u"barcode", u"条码", 100, 0, false },
        { u"分仓库存", u"remark", u"备注", 150, 0, false },
        { u"在途量明细", u"by_billtype", u"业务类型", 85, 0, true },
        { u"在途量明细", u"billcode", u"单据编号", 145, 0, true },
        { u"在途量明细", u"by_revdate", u"预计到货", 85, 0, true },
        { u"在途量明细", u"by_goodsno", u"产品编号", 120, 0, true },
        { u"在途量明细", u"by_goodsname", u"名称", 120, 0, true },
        { u"在途量明细", u"by_goodsmodal", u"规格型号", 120, 0, true },
        { u"在途量明细", u"by_goodsunit", u"单位", 40, 0, true },
        { u"在途量明细", u"qty", u"在途量", 80, 1, true },
        { u"在途量明细", u"by_billdate", u"制单日期", 85, 0, false },
        { u"占用库存明细", u"by_billtype", u"业务类型", 85, 0, true },
        { u"占用库存明细", u"billcode", u"单据编号", 145, 0, true },
        { u"占用库存明细", u"by_store", u"占用仓库", 80, 0, true },
        { u"占用库存明细", u"by_goodsno", u"产品编号", 120, 0, true },
        { u"占用库存明细", u"by_goodsname", u"名称", 120, 0, true },
        { u"占用库存明细", u"by_goodsmodal", u"规格型号", 120, 0, true },
        { u"占用库存明细", u"by_goodsunit", u"单位", 40, 0, true },
        { u"占用库存明细", u"qty", u"占用量", 80, 1, true },
        { u"占用库存明细", u"by_billdate", u"制单日期", 85, 0, true },
    });
}
