/*
 * Configures the shared bill picker for choosing a sale that still has subsidy to claim. The
 * constructor hands over the fixed settings, while the filter is built by a callback from the
 * picker's kind. The grid name 引用销售单2 links the picker to the columns registered at the end, so
 * the two spellings have to agree.
 */
#include "money/Ss_sale_select2.h"

#include "SubsidyKinds.h"
#include "core/GridDefaults.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// The sales of the kind with subsidy left to claim; a keyword narrows them further.
PickerFilters openSubsidyFilters(int kind)
{
    // A kind that ofBillType() does not know still yields a complete condition, with saletype=0.
    const std::optional<SubsidyKinds::Kind> found = SubsidyKinds::ofBillType(kind);
    // The comparison is strict: a sale with 300 due and 100 returned passes, one with 300 and 300
    // does not.
    const QString filter
        = u"by_shouldsubsidy>by_baksubsidy and saletype="_s + QString::number(found ? found->saleType : 0);
    return { filter, filter };
}

QList<PickedValue> subsidySaleValues()
{
    // These fields are handed back, not searched: by_customercode and by_saletype serve the
    // keyword alone and are absent here.
    QList<PickedValue> values;
    for (const char16_t *field : { u"billcode", u"saleid", u"customerid", u"by_customer", u"linkman", u"phone", u"adr",
             u"by_shouldsubsidy", u"by_baksubsidy", u"remark" })
        values.append({ QString::fromUtf16(field) });
    return values;
}
} // namespace

TForm_SS_Sale_Select2::TForm_SS_Sale_Select2(QWidget *owner)
    : BillPicker({ .objectName = u"Form_SS_Sale_Select2"_s,
                     .caption = u"引用销售单"_s,
                     .view = u"v_ss_sale_select2 a"_s,
                     .keyField = u"saleid"_s,
                     .gridName = u"引用销售单2"_s,
                     .keywordHint = u"单据编号/客户名称/助记码/联系人/联系电话/地址/销售类型"_s,
                     .filters = openSubsidyFilters,
                     .keywordFields = { u"billcode"_s, u"linkman"_s, u"phone"_s, u"adr"_s, u"by_customer"_s,
                         u"by_customercode"_s, u"by_saletype"_s },
                     .values = subsidySaleValues() },
        owner)
{
}

void registerSubsidySalesGridDefaults()
{
    GridDefaults::add({
        { u"引用销售单2", u"billcode", u"单据编号", 165, 0, true },
        { u"引用销售单2", u"by_saletype", u"销售类型", 80, 0, true },
        { u"引用销售单2", u"by_customer", u"客户名称", 120, 0, true },
        { u"引用销售单2", u"by_shouldsubsidy", u"出库补贴", 65, 1, true },
        { u"引用销售单2", u"by_baksubsidy", u"退货补贴", 65, 1, true },
        { u"引用销售单2", u"linkman", u"联系人", 80, 0, true },
        { u"引用销售单2", u"phone", u"联系电话", 100, 0, true },
        { u"引用销售单2", u"adr", u"地址", 100, 0, true },
        { u"引用销售单2", u"remark", u"备注", 200, 0, true },
    });
}
