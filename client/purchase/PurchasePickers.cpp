#include "purchase/PurchasePickers.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// What both pickers keep behind their columns: the quoted line's bill, key, head and goods, then each its own
// quantities, prices and rest.
QList<PickedValue> quotedLineValues(const QString &key, const QList<const char16_t *> &own)
{
    QList<PickedValue> values;
    QList<const char16_t *> fields { u"billcode" };
    fields << nullptr;
    fields << QList<const char16_t *> { u"providerid", u"by_provider", u"by_providerbalance", u"departmentid",
        u"by_department", u"salesmanid", u"by_salesman", u"goodsid", u"by_goodsno", u"by_goodsname", u"by_goodsmodal",
        u"by_goodsunit", u"by_goodsbrand", u"by_goodscolor" };
    fields << own;
    for (const char16_t *field : std::as_const(fields)) {
        const QString name = field ? QString::fromUtf16(field) : key;
        values.append({ name, name == u"by_goodspull"_s });
    }
    return values;
}

// The declaration both share: the view's lines searched by one keyword in the same eight fields.
BillPickerDeclaration quotedLines(const QString &objectName, const QString &caption, const QString &view,
    const QString &key, std::function<PickerFilters(int)> filters, QList<PickedValue> values)
{
    return { .objectName = objectName,
        .caption = caption,
        .view = view,
        .keyField = key,
        .gridName = caption,
        .keywordHint = u"单据编号/厂商名称/产品编号/产品名称/规格型号/产品品牌/单据备注/业务员"_s,
        .filters = std::move(filters),
        .keywordFields = { u"billcode"_s, u"by_provider"_s, u"by_goodsno"_s, u"by_goodsname"_s, u"by_goodsmodal"_s,
            u"by_goodsbrand"_s, u"remark"_s, u"by_salesman"_s },
        .values = std::move(values) };
}

// Every order line the view offers when shown; a keyword search keeps to the lines with a bill code.
PickerFilters orderLineFilters(int)
{
    return { QString(), u"1=1"_s };
}

PickerFilters purchaseLineFilters(int mode)
{
    QString shown = u"billtype=0 and qty>referqty"_s;
    if (mode == 1)
        shown = u"qty>expressqty and pull=1 and billtype=0"_s;
    else if (mode == 2)
        shown = u"qty>expressqty and pull=1 and billtype=1"_s;
    return { shown, shown };
}
} // namespace

TForm_PP_Order_Select1::TForm_PP_Order_Select1(QWidget *owner)
    : BillLinePicker(
        quotedLines(u"Form_PP_Order_Select1"_s, u"引用采购订单"_s, u"v_pp_order_select1 a"_s, u"orderdetailid"_s,
            orderLineFilters,
            quotedLineValues(u"orderdetailid"_s,
                { u"qty", u"referqty", u"notqty", u"oldprice", u"disc", u"newprice", u"by_goodspull", u"remark" })),
        owner)
{
}

TForm_PP_Purchase_Select1::TForm_PP_Purchase_Select1(QWidget *owner)
    : BillLinePicker(quotedLines(u"Form_PP_Purchase_Select1"_s, u"引用采购单"_s, u"v_pp_purchase_select1 a"_s,
                         u"purchasedetailid"_s, purchaseLineFilters,
                         quotedLineValues(u"purchasedetailid"_s,
                             { u"qty", u"referqty", u"expressqty", u"oldprice", u"disc", u"newprice", u"by_goodspull",
                                 u"remark", u"storeid", u"by_goodsstore" })),
        owner)
{
}
