// The column layouts that ship with the client in config.db. Each list adds its grid here: every column the grid
// can show, in the order the column editor offers them, and whether the default layout shows it. Numbers are
// right-aligned (alignment 1), which also makes the lists sort and total them as numbers.

#include "core/ColumnLayout.h"

QList<ShippedGridColumn> shippedGridColumns()
{
    return {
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
        // 项目目录: service items of view v_aa_servicelist.
        { u"项目目录", u"tablecode", u"编号", 80, 0, true },
        { u"项目目录", u"name", u"名称", 150, 0, true },
        { u"项目目录", u"namecode", u"助记码", 80, 0, true },
        { u"项目目录", u"by_servicetype", u"项目类别", 100, 0, true },
        { u"项目目录", u"customeramt", u"保外收费", 70, 1, true },
        { u"项目目录", u"provideramt", u"保内收费", 70, 1, true },
        { u"项目目录", u"dispatchamt", u"技术员提成", 80, 1, true },
        { u"项目目录", u"days", u"保养周期", 70, 1, true },
        { u"项目目录", u"remark", u"备注", 150, 0, true },
        { u"项目目录", u"useflag", u"停用标志", 60, 0, true },
        // 选择项目: the service item picker; the openers take its first two columns as code and name.
        { u"选择项目", u"tablecode", u"编号", 80, 0, true },
        { u"选择项目", u"name", u"名称", 150, 0, true },
        { u"选择项目", u"namecode", u"助记码", 80, 0, true },
        { u"选择项目", u"customeramt", u"保外收费", 70, 1, true },
        { u"选择项目", u"remark", u"备注", 150, 0, true },
        { u"选择项目", u"provideramt", u"保内收费", 70, 1, false },
        { u"选择项目", u"by_servicetype", u"项目类别", 100, 0, false },
    };
}
