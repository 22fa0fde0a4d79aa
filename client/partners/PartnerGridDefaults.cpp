// The default column layouts of the grids the partner forms show.

#include "core/GridDefaults.h"
#include "partners/PartnerForms.h"

// Hands over the layouts of three grids in one list. The first string ties an entry to its grid,
// so a field shown in three grids needs three entries, as tablecode has. The same field may be set
// differently for each grid: remark ends in true for 厂商/商场/物流目录 and in false for 选择厂商0.
void registerPartnerGridDefaults()
{
    // A field has to be added to each grid's group separately: by_salesman is listed for
    // 厂商/商场/物流目录 and 选择往来单位0, but not for 选择厂商0. Keep the second string equal to the field name in
    // the view, since the heading beside it is just text.
    GridDefaults::add({
        // 厂商/商场/物流目录 and 选择厂商0: partners of view v_aa_providerlist.
        { u"厂商/商场/物流目录", u"tablecode", u"单位编号", 80, 0, true },
        { u"厂商/商场/物流目录", u"name", u"单位名称", 150, 0, true },
        { u"厂商/商场/物流目录", u"by_providertype", u"类别", 80, 0, true },
        { u"厂商/商场/物流目录", u"linkman", u"联系人", 70, 0, true },
        { u"厂商/商场/物流目录", u"phone", u"联系电话", 100, 0, true },
        { u"厂商/商场/物流目录", u"adr", u"地址", 150, 0, true },
        { u"厂商/商场/物流目录", u"by_salesman", u"业务员", 60, 0, true },
        { u"厂商/商场/物流目录", u"by_area", u"区域", 60, 0, true },
        { u"厂商/商场/物流目录", u"balance", u"往来余款", 70, 1, true },
        { u"厂商/商场/物流目录", u"remark", u"备注", 120, 0, true },
        { u"厂商/商场/物流目录", u"namecode", u"助记码", 80, 0, false },
        { u"厂商/商场/物流目录", u"ar", u"应收款", 70, 1, false },
        { u"厂商/商场/物流目录", u"ap", u"应付款", 70, 1, false },
        { u"选择厂商0", u"tablecode", u"单位编号", 80, 0, true },
        { u"选择厂商0", u"name", u"单位名称", 150, 0, true },
        { u"选择厂商0", u"by_providertype", u"类别", 80, 0, true },
        { u"选择厂商0", u"linkman", u"联系人", 70, 0, true },
        { u"选择厂商0", u"phone", u"联系电话", 100, 0, true },
        { u"选择厂商0", u"adr", u"地址", 150, 0, true },
        { u"选择厂商0", u"namecode", u"助记码", 80, 0, false },
        { u"选择厂商0", u"remark", u"备注", 120, 0, false },
        // 选择往来单位0: every trading partner of view v_aa_company.
        { u"选择往来单位0", u"tablecode", u"单位编号", 80, 0, true },
        { u"选择往来单位0", u"name", u"单位名称", 150, 0, true },
        { u"选择往来单位0", u"linkman", u"联系人", 70, 0, true },
        { u"选择往来单位0", u"phone", u"联系电话", 100, 0, true },
        { u"选择往来单位0", u"adr", u"地址", 150, 0, true },
        { u"选择往来单位0", u"by_salesman", u"业务员", 60, 0, true },
        { u"选择往来单位0", u"namecode", u"助记码", 80, 0, false },
        { u"选择往来单位0", u"by_department", u"业务部门", 80, 0, false },
    });
}
