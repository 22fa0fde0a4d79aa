#include "sales/Ss_order_select1.h"

using namespace Qt::Literals::StringLiterals;

namespace {
BillLineDeclaration orderLines()
{
    const QString purchasable = u"qty>purchaseqty"_s;
    const QString sellable = u"qty>referqty"_s;
    return {
        .list = { .objectName = u"Form_SS_Order_Select1"_s,
            .caption = u"引用销售订单"_s,
            .view = u"v_ss_order_select1 a"_s,
            .keyField = u"orderdetailid"_s,
            .gridName = u"引用销售订单"_s,
            .keywordHint
            = u"单据编号/客户名称/助记码/联系人/联系电话/地址/产品编号/产品名称/规格型号/产品品牌/单据备注/业务员"_s },
        .modes = { { purchasable, purchasable }, { sellable, sellable } },
        .keywordFields = { u"billcode"_s, u"linkman"_s, u"phone"_s, u"adr"_s, u"by_customer"_s, u"by_customercode"_s,
            u"by_goodsno"_s, u"by_goodsname"_s, u"by_goodsmodal"_s, u"by_goodsbrand"_s, u"remark"_s, u"by_salesman"_s }
    };
}
} // namespace

TForm_SS_Order_Select1::TForm_SS_Order_Select1(QWidget *owner) : BillLinePicker(orderLines(), owner) { }
