#include "purchase/PurchaseForms.h"

#include "core/GridDefaults.h"
#include "purchase/Pp_purchase.h"
#include "purchase/Pp_purchase_query1.h"
#include "purchase/PurchasePickers.h"
#include "shell/FormRegistry.h"

using namespace Qt::Literals::StringLiterals;

// The columns the pickers' designs carry, shown by default, and the rest of their views offered.
void registerPurchaseGridDefaults()
{
    GridDefaults::add({
        { u"引用采购订单", u"billcode", u"单据编号", 125, 0, true },
        { u"引用采购订单", u"by_provider", u"厂商名称", 120, 0, true },
        { u"引用采购订单", u"by_goodsno", u"产品编号", 100, 0, true },
        { u"引用采购订单", u"qty", u"订货量", 60, 1, true },
        { u"引用采购订单", u"referqty", u"已到量", 60, 1, true },
        { u"引用采购订单", u"notqty", u"未到量", 60, 1, true },
        { u"引用采购订单", u"by_goodsname", u"名称", 120, 0, true },
        { u"引用采购订单", u"by_goodsmodal", u"规格型号", 120, 0, true },
        { u"引用采购订单", u"by_goodsunit", u"单位", 40, 0, true },
        { u"引用采购订单", u"by_goodsbrand", u"品牌", 60, 0, true },
        { u"引用采购订单", u"by_goodscolor", u"颜色", 50, 0, true },
        { u"引用采购订单", u"remark", u"备注", 150, 0, true },
        { u"引用采购订单", u"billdate", u"单据日期", 75, 0, false },
        { u"引用采购订单", u"newprice", u"业务单价", 70, 1, false },
        { u"引用采购订单", u"by_salesman", u"业务员", 60, 0, false },
        { u"引用采购单", u"billcode", u"单据编号", 125, 0, true },
        { u"引用采购单", u"by_provider", u"厂商名称", 120, 0, true },
        { u"引用采购单", u"by_goodsno", u"产品编号", 100, 0, true },
        { u"引用采购单", u"qty", u"采购量", 60, 1, true },
        { u"引用采购单", u"referqty", u"已退货量", 60, 1, true },
        { u"引用采购单", u"expressqty", u"已配送量", 60, 1, true },
        { u"引用采购单", u"by_goodsstore", u"仓库", 80, 0, true },
        { u"引用采购单", u"by_goodsname", u"名称", 120, 0, true },
        { u"引用采购单", u"by_goodsmodal", u"规格型号", 120, 0, true },
        { u"引用采购单", u"by_goodsunit", u"单位", 40, 0, true },
        { u"引用采购单", u"by_goodsbrand", u"品牌", 60, 0, true },
        { u"引用采购单", u"by_goodscolor", u"颜色", 50, 0, true },
        { u"引用采购单", u"remark", u"备注", 150, 0, true },
        { u"引用采购单", u"billdate", u"单据日期", 75, 0, false },
        { u"引用采购单", u"newprice", u"业务单价", 70, 1, false },
        { u"引用采购单", u"by_salesman", u"业务员", 60, 0, false },
    });
}

void registerPurchaseForms()
{
    registerPurchaseGridDefaults();
    registerPurchaseQueryGridDefaults();
    FormRegistry::addFormOnce<TForm_PP_Purchase>(u"TForm_PP_Purchase"_s);
    FormRegistry::addBillViewerOnce<TForm_PP_Purchase_Edit1>(BillKind::PurchaseBill);
    FormRegistry::addFormOnce<TForm_PP_Purchase_Query1>(u"TForm_PP_Purchase_Query1"_s);
    FormRegistry::addFormOnce<TForm_PP_Order_Select1>(u"TForm_PP_Order_Select1"_s);
    FormRegistry::addFormOnce<TForm_PP_Purchase_Select1>(u"TForm_PP_Purchase_Select1"_s);
}
