// The default column layout of the promotion visits (view v_pt_promotion), as the list's design shows them.

#include "core/GridDefaults.h"
#include "office/OfficeForms.h"

// Each row starts with the grid name 促销拜访, the same text as gridName in the declaration of the
// promotion list; change both together, or the list and its layout no longer share a name. The
// second text is a field of the view, the third its heading. Only 制单人 has false as its last flag.
void registerPromotionGridDefaults()
{
    GridDefaults::add({
        { u"促销拜访", u"billcode", u"单据编号", 165, 0, true },
        { u"促销拜访", u"by_billtype", u"单据类别", 85, 0, true },
        { u"促销拜访", u"billdate", u"计划日期", 85, 0, true },
        { u"促销拜访", u"by_customer", u"客户名称", 120, 0, true },
        { u"促销拜访", u"linkman", u"联系人", 100, 0, true },
        { u"促销拜访", u"phone", u"联系电话", 80, 0, true },
        { u"促销拜访", u"adr", u"地址", 100, 0, true },
        { u"促销拜访", u"by_department", u"业务部门", 80, 0, true },
        { u"促销拜访", u"by_salesman", u"拜访员", 80, 0, true },
        { u"促销拜访", u"enddate", u"拜访日期", 85, 0, true },
        { u"促销拜访", u"by_promotiontype", u"拜访形式", 80, 0, true },
        { u"促销拜访", u"content", u"拜访内容", 120, 0, true },
        { u"促销拜访", u"by_promotionresult", u"拜访结果", 80, 0, true },
        { u"促销拜访", u"remark", u"备注", 200, 0, true },
        { u"促销拜访", u"by_op", u"制单人", 70, 0, false },
    });
}
