// The default column layouts of the grids the stock forms show.

#include "core/GridDefaults.h"
#include "stores/StoreForms.h"

void registerStoreGridDefaults()
{
    GridDefaults::add({
        // The total stock view: goods of view v_st_totalstock.
        { u"总库存", u"tablecode", u"编号", 100, 0, true },
        { u"总库存", u"name", u"名称", 120, 0, true },
        { u"总库存", u"goodsmodal", u"规格型号", 120, 0, true },
        { u"总库存", u"by_goodsunit", u"单位", 40, 0, true },
        { u"总库存", u"by_goodsbrand", u"品牌", 80, 0, true },
        { u"总库存", u"goodstock", u"良品库存", 70, 1, true },
        { u"总库存", u"wastestock", u"废品库存", 70, 1, true },
        { u"总库存", u"by_usedstock", u"占用库存", 70, 1, true },
        { u"总库存", u"by_orderstock", u"在途量", 70, 1, true },
        { u"总库存", u"namecode", u"助记码", 80, 0, false },
        { u"总库存", u"providerno", u"厂商编码", 100, 0, false },
        { u"总库存", u"producingarea", u"产地", 80, 0, false },
        { u"总库存", u"barcode", u"条码", 100, 0, false },
        { u"总库存", u"remark", u"备注", 150, 0, false },
    });
}
