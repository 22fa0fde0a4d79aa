// The default column layouts of the grids the goods forms show.

#include "core/GridDefaults.h"
#include "goods/GoodsForms.h"

// Hands GridDefaults one flat list in which a line stands for one column of one grid. The grid's
// name comes first on the line, which is why the columns of four grids can share a single call;
// the data field, the caption and the width follow. The number after the width is 1 on the price
// and stock columns and 0 on the others. Within a grid, the lines ending in true stand before
// those ending in false.
void registerGoodsGridDefaults()
{
    // 产品目录 and 选择产品1 carry the same sixteen columns with the same widths in the same order, so a
    // change to one list has to be repeated in the other to keep them alike. Lines can't be copied
    // to 选择产品2 by changing the grid name alone, since it reads other fields under the same
    // captions: by_goodsno instead of tablecode, by_goodsname instead of name. The caption isn't a
    // key either: 库存 is the field stock in 选择产品2 but goodstock in 选择产品3.
    GridDefaults::add({
        // 产品目录 and the goods picker 选择产品1: goods of view v_aa_goodslist.
        { u"产品目录", u"tablecode", u"编号", 100, 0, true },
        { u"产品目录", u"name", u"名称", 120, 0, true },
        { u"产品目录", u"goodsmodal", u"规格型号", 120, 0, true },
        { u"产品目录", u"by_goodsunit", u"单位", 40, 0, true },
        { u"产品目录", u"by_goodsbrand", u"品牌", 70, 0, true },
        { u"产品目录", u"by_goodstype", u"类别", 80, 0, true },
        { u"产品目录", u"sprice", u"参考售价", 70, 1, true },
        { u"产品目录", u"goodstock", u"良品库存", 70, 1, true },
        { u"产品目录", u"remark", u"备注", 120, 0, true },
        { u"产品目录", u"namecode", u"助记码", 80, 0, false },
        { u"产品目录", u"providerno", u"原厂编号", 100, 0, false },
        { u"产品目录", u"producingarea", u"产地", 80, 0, false },
        { u"产品目录", u"by_goodscolor", u"颜色", 60, 0, false },
        { u"产品目录", u"barcode", u"条码", 100, 0, false },
        { u"产品目录", u"pprice", u"参考进价", 70, 1, false },
        { u"产品目录", u"wastestock", u"废品库存", 70, 1, false },
        { u"选择产品1", u"tablecode", u"编号", 100, 0, true },
        { u"选择产品1", u"name", u"名称", 120, 0, true },
        { u"选择产品1", u"goodsmodal", u"规格型号", 120, 0, true },
        { u"选择产品1", u"by_goodsunit", u"单位", 40, 0, true },
        { u"选择产品1", u"by_goodsbrand", u"品牌", 70, 0, true },
        { u"选择产品1", u"by_goodstype", u"类别", 80, 0, true },
        { u"选择产品1", u"sprice", u"参考售价", 70, 1, true },
        { u"选择产品1", u"goodstock", u"良品库存", 70, 1, true },
        { u"选择产品1", u"remark", u"备注", 120, 0, true },
        { u"选择产品1", u"namecode", u"助记码", 80, 0, false },
        { u"选择产品1", u"providerno", u"原厂编号", 100, 0, false },
        { u"选择产品1", u"producingarea", u"产地", 80, 0, false },
        { u"选择产品1", u"by_goodscolor", u"颜色", 60, 0, false },
        { u"选择产品1", u"barcode", u"条码", 100, 0, false },
        { u"选择产品1", u"pprice", u"参考进价", 70, 1, false },
        { u"选择产品1", u"wastestock", u"废品库存", 70, 1, false },
        // 选择产品2, the goods picker bound to one store: its stock there is read from the fifth column.
        { u"选择产品2", u"by_goodsno", u"编号", 100, 0, true },
        { u"选择产品2", u"by_goodsname", u"名称", 120, 0, true },
        { u"选择产品2", u"by_goodsmodal", u"规格型号", 120, 0, true },
        { u"选择产品2", u"by_goodsunit", u"单位", 40, 0, true },
        { u"选择产品2", u"stock", u"库存", 70, 1, true },
        { u"选择产品2", u"by_costprice", u"成本单价", 70, 1, false },
        { u"选择产品2", u"by_namecode", u"助记码", 80, 0, false },
        { u"选择产品2", u"by_providerno", u"原厂编号", 100, 0, false },
        { u"选择产品2", u"producingarea", u"产地", 80, 0, false },
        { u"选择产品2", u"barcode", u"条码", 100, 0, false },
        // 选择产品3, the goods picker of the cost adjustments: the stock to revalue follows the unit.
        { u"选择产品3", u"tablecode", u"编号", 100, 0, true },
        { u"选择产品3", u"name", u"名称", 120, 0, true },
        { u"选择产品3", u"goodsmodal", u"规格型号", 120, 0, true },
        { u"选择产品3", u"by_goodsunit", u"单位", 40, 0, true },
        { u"选择产品3", u"goodstock", u"库存", 70, 1, true },
        { u"选择产品3", u"costprice", u"成本单价", 70, 1, true },
    });
}
