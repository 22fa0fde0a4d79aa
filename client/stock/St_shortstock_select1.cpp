/*
 * Lets a purchase order pick the lines of shortage requests that are still open, and sets the
 * default columns of the request grids. pickShortageLines runs the dialog, whose behaviour comes
 * from the declaration given to BillPicker, and returns the values of the lines taken. The column
 * defaults are found by grid name, so they have to be registered under the names the forms
 * declare.
 */
#include "stock/St_shortstock_select1.h"

#include "core/GridDefaults.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// A line asking for 10 with 4 already quoted stays open, since 10>4; at 10 quoted it drops out.
// Both filters hold this condition, and the mode is ignored.
PickerFilters openLines(int)
{
    return { u"qty>referqty"_s, u"qty>referqty"_s };
}

QList<PickedValue> shortageLineValues()
{
    // The order fixes the offsets the opener uses: billcode is -1, so goodsid, the seventh, is 5.
    // A field put in between shifts the ones after it.
    QList<PickedValue> values;
    for (const char16_t *field : { u"billcode", u"shortstockdetailid", u"departmentid", u"by_department", u"salesmanid",
             u"by_salesman", u"goodsid", u"by_goodsno", u"by_goodsname", u"by_goodsmodal", u"by_goodsunit",
             u"by_goodsbrand", u"by_goodscolor", u"qty", u"referqty", u"by_goodspprice", u"remark" })
        values.append({ QString::fromUtf16(field) });
    return values;
}
} // namespace

TForm_ST_Shortstock_Select1::TForm_ST_Shortstock_Select1(QWidget *owner)
    : BillPicker({ .objectName = u"Form_ST_Shortstock_Select1"_s,
                     .caption = u"引用缺件申请单"_s,
                     .view = u"v_st_shortstock_select1 a"_s,
                     .keyField = u"shortstockdetailid"_s,
                     .gridName = u"引用缺件申请单"_s,
                     .keywordHint = u"单据编号/产品编号/产品名称/规格型号/产品编号/产品颜色/业务员"_s,
                     .filters = openLines,
                     .keywordFields = { u"billcode"_s, u"by_goodsno"_s, u"by_goodsname"_s, u"by_goodsmodal"_s,
                         u"by_goodsbrand"_s, u"by_goodscolor"_s, u"by_salesman"_s },
                     .values = shortageLineValues() },
        owner)
{
}

std::optional<PickedRows> pickShortageLines(QWidget *owner, const PickerOptions &)
{
    // The options are not used: this picker has no modes. nullopt means that the dialog was not
    // confirmed.
    TForm_ST_Shortstock_Select1 picker(owner);
    picker.exec();
    return picker.Confirmed ? std::optional(picker.chosenValues()) : std::nullopt;
}

void registerShortageGridDefaults()
{
    // The first text of an entry must equal a gridName: the first two names belong to the request
    // list and its lines tab, the third to the picker above. The quantity columns carry a 1 where
    // the text columns carry a 0.
    GridDefaults::add({
        { u"缺件申请查询主项", u"billcode", u"单据编号", 165, 0, true },
        { u"缺件申请查询主项", u"by_billtype", u"单据类型", 80, 0, true },
        { u"缺件申请查询主项", u"billdate", u"制单日期", 85, 0, true },
        { u"缺件申请查询主项", u"by_op", u"制单人", 80, 0, true },
        { u"缺件申请查询主项", u"by_department", u"业务部门", 80, 0, true },
        { u"缺件申请查询主项", u"by_salesman", u"业务员", 80, 0, true },
        { u"缺件申请查询主项", u"empdate", u"审核时间", 145, 0, true },
        { u"缺件申请查询主项", u"by_emp", u"审核人", 80, 0, true },
        { u"缺件申请查询主项", u"remark", u"备注", 200, 0, true },
        { u"缺件申请查询明细", u"by_goodsno", u"编号", 100, 0, true },
        { u"缺件申请查询明细", u"by_goodsname", u"名称", 120, 0, true },
        { u"缺件申请查询明细", u"by_goodsmodal", u"规格型号", 180, 0, true },
        { u"缺件申请查询明细", u"by_goodsunit", u"单位", 40, 0, true },
        { u"缺件申请查询明细", u"qty", u"申请数量", 80, 1, true },
        { u"缺件申请查询明细", u"referqty", u"已采购数量", 80, 1, true },
        { u"缺件申请查询明细", u"remark", u"备注", 200, 0, true },
        { u"引用缺件申请单", u"billcode", u"单据编号", 165, 0, true },
        { u"引用缺件申请单", u"by_goodsno", u"产品编号", 100, 0, true },
        { u"引用缺件申请单", u"qty", u"申请量", 65, 1, true },
        { u"引用缺件申请单", u"referqty", u"已采购量", 65, 1, true },
        { u"引用缺件申请单", u"by_goodsname", u"名称", 120, 0, true },
        { u"引用缺件申请单", u"by_goodsmodal", u"规格型号", 180, 0, true },
        { u"引用缺件申请单", u"by_goodsunit", u"单位", 40, 0, true },
        { u"引用缺件申请单", u"by_goodsbrand", u"品牌", 80, 0, true },
        { u"引用缺件申请单", u"by_goodscolor", u"颜色", 80, 0, true },
        { u"引用缺件申请单", u"remark", u"备注", 200, 0, true },
    });
}
