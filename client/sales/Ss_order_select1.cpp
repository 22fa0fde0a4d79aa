#include "sales/Ss_order_select1.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Mode 0 (a purchase order) offers the lines not yet fully purchased, mode 1 (a sales issue) those not yet sold.
PickerFilters orderLineFilters(int mode)
{
    const QString open = mode == 0 ? u"qty>purchaseqty"_s : u"qty>referqty"_s;
    return { open, open };
}

BillPickerDeclaration orderLines()
{
    return { .objectName = u"Form_SS_Order_Select1"_s,
        .caption = u"引用销售订单"_s,
        .view = u"v_ss_order_select1 a"_s,
        .keyField = u"orderdetailid"_s,
        .gridName = u"引用销售订单"_s,
        .keywordHint
        = u"单据编号/客户名称/助记码/联系人/联系电话/地址/产品编号/产品名称/规格型号/产品品牌/单据备注/业务员"_s,
        .filters = orderLineFilters,
        .keywordFields
        = { u"billcode"_s, u"linkman"_s, u"phone"_s, u"adr"_s, u"by_customer"_s, u"by_customercode"_s, u"by_goodsno"_s,
            u"by_goodsname"_s, u"by_goodsmodal"_s, u"by_goodsbrand"_s, u"remark"_s, u"by_salesman"_s } };
}
} // namespace

TForm_SS_Order_Select1::TForm_SS_Order_Select1(QWidget *owner) : BillLinePicker(orderLines(), owner) { }
