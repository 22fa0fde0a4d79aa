/*
 * Makes the purchase bills, their queries and their line pickers reachable by a name, a bill kind
 * or a picker kind, so that callers need none of these classes. registerPurchaseForms is the entry
 * point: it installs the purchase line picker, adds the column layouts, then registers the forms
 * and viewers. A layout is tied to its grid by the grid's name alone, so the names used here have
 * to stay equal to those the forms declare. A request for purchase lines ends in
 * pickPurchaseLines, which runs the dialog and hands back its rows, or nothing when it was not
 * confirmed.
 */
#include "purchase/PurchaseForms.h"

#include "core/GridDefaults.h"
#include "core/Picking.h"
#include "purchase/Pp_order.h"
#include "purchase/Pp_order_query1.h"
#include "purchase/Pp_purchase.h"
#include "purchase/Pp_purchase_query1.h"
#include "purchase/PurchasePickers.h"
#include "shell/FormRegistry.h"

using namespace Qt::Literals::StringLiterals;

// The columns the pickers' designs carry, shown by default, and the rest of their views offered.
void registerPurchaseGridDefaults()
{
    // Each row gives the grid's name, the view's field, its heading, the width, a mark that is 1
    // on quantities, prices, discounts and amounts and 0 on text and dates, and whether the column
    // shows at first. So newprice of 引用采购订单 is headed 业务单价, 70 wide, and stays off until it is
    // turned on. The same field can mean different things per grid: referqty is 已到量 on an order
    // line but 已退货量 on a purchase line.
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
        { u"采购订单查询主项", u"billcode", u"单据编号", 165, 0, true },
        { u"采购订单查询主项", u"billdate", u"制单日期", 85, 0, true },
        { u"采购订单查询主项", u"by_op", u"制单人", 80, 0, true },
        { u"采购订单查询主项", u"by_provider", u"厂商名称", 120, 0, true },
        { u"采购订单查询主项", u"totalqty", u"总数量", 60, 1, true },
        { u"采购订单查询主项", u"totalamt", u"总金额", 80, 1, true },
        { u"采购订单查询主项", u"revdate", u"预计到货", 85, 0, true },
        { u"采购订单查询主项", u"by_department", u"业务部门", 80, 0, true },
        { u"采购订单查询主项", u"by_salesman", u"业务员", 80, 0, true },
        { u"采购订单查询主项", u"empdate", u"审核时间", 145, 0, true },
        { u"采购订单查询主项", u"by_emp", u"审核人", 80, 0, true },
        { u"采购订单查询主项", u"remark", u"备注", 200, 0, true },
        { u"采购订单查询主项", u"by_endflag", u"终止", 50, 0, false },
        { u"采购订单查询明细", u"by_goodsno", u"编号", 100, 0, true },
        { u"采购订单查询明细", u"by_goodsname", u"名称", 120, 0, true },
        { u"采购订单查询明细", u"by_goodsmodal", u"规格型号", 180, 0, true },
        { u"采购订单查询明细", u"by_goodsunit", u"单位", 40, 0, true },
        { u"采购订单查询明细", u"by_goodsbrand", u"品牌", 80, 0, true },
        { u"采购订单查询明细", u"by_goodscolor", u"颜色", 80, 0, true },
        { u"采购订单查询明细", u"qty", u"订货量", 55, 1, true },
        { u"采购订单查询明细", u"referqty", u"已到量", 55, 1, true },
        { u"采购订单查询明细", u"notqty", u"未到量", 55, 1, true },
        { u"采购订单查询明细", u"oldprice", u"原始单价", 75, 1, true },
        { u"采购订单查询明细", u"disc", u"折扣", 45, 1, true },
        { u"采购订单查询明细", u"newprice", u"业务单价", 75, 1, true },
        { u"采购订单查询明细", u"amt", u"金额", 80, 1, true },
        { u"采购订单查询明细", u"remark", u"备注", 200, 0, true },
        { u"采购订单查询明细", u"by_referbillcode", u"引用单号", 145, 0, true },
        { u"采购订单查询明细", u"by_useflag", u"中止", 50, 0, false },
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

namespace {
std::optional<PickedRows> pickPurchaseLines(QWidget *owner, const PickerOptions &options)
{
    // The mode goes in after construction but before exec, which returns only once the dialog is
    // closed; set later, it could no longer choose the lines. With mode 1 a receipt line of
    // quantity 10 with 4 delivered is offered if its pull is 1, and one with 10 delivered is not;
    // a mode other than 1 or 2 gives the lines not yet fully returned.
    TForm_PP_Purchase_Select1 picker(owner);
    picker.PickMode = options.mode;
    picker.exec();
    // No value at all tells the caller that the operator backed out, which differs from a
    // confirmed but empty list of rows.
    if (!picker.Confirmed)
        return std::nullopt;
    return picker.chosenValues();
}
}

void registerPurchaseForms()
{
    // The function is local to this file, so this pointer is how other areas reach it; its
    // signature has to stay the one setPicker takes.
    setPicker(PickerKind::PurchaseLines, &pickPurchaseLines);
    registerPurchaseGridDefaults();
    registerPurchaseQueryGridDefaults();
    // The text is the key the form is opened by, so renaming the class must not change it unless
    // whoever opens it changes too.
    FormRegistry::addFormOnce<TForm_PP_Purchase>(u"TForm_PP_Purchase"_s);
    // Viewers are keyed by bill kind instead of name: a caller holding a bill's kind and id can
    // open it without knowing the form.
    FormRegistry::addBillViewerOnce<TForm_PP_Purchase_Edit1>(BillKind::PurchaseBill);
    FormRegistry::addFormOnce<TForm_PP_Purchase_Query1>(u"TForm_PP_Purchase_Query1"_s);
    FormRegistry::addFormOnce<TForm_PP_Order>(u"TForm_PP_Order"_s);
    FormRegistry::addFormOnce<TForm_PP_Order_Query1>(u"TForm_PP_Order_Query1"_s);
    FormRegistry::addBillViewerOnce<TForm_PP_Order_Edit1>(BillKind::PurchaseOrder);
    FormRegistry::addFormOnce<TForm_PP_Order_Select1>(u"TForm_PP_Order_Select1"_s);
    FormRegistry::addFormOnce<TForm_PP_Purchase_Select1>(u"TForm_PP_Purchase_Select1"_s);
}
