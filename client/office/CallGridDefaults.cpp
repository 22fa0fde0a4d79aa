// The default column layouts of 电话查询 (view v_oa_teldetail) and 今日工单 (view v_oa_workbill). Column 1 of
// 今日工单 is the one its rows colour by the order's kind.

#include "core/GridDefaults.h"
#include "office/OfficeForms.h"

// Registers two grids in a single call, told apart by the first string of each entry. That string
// is essential because by_billstate, by_billtype, linkman and remark-like fields carry
// grid-specific titles: by_billtype is 方向 for calls but 单据属性 for work orders.
void registerCallGridDefaults()
{
    // Entry order matters for 今日工单, since its row colouring refers to a column by number: an entry
    // inserted near the top would shift the columns behind it. Among the calls, billdate comes
    // last and is the one entry whose final flag is false.
    GridDefaults::add({
        { u"电话查询", u"by_teltype", u"来电类别", 100, 0, true },
        { u"电话查询", u"by_billstate", u"状态", 65, 0, true },
        { u"电话查询", u"by_tellineno", u"线路", 80, 0, true },
        { u"电话查询", u"by_billtype", u"方向", 60, 0, true },
        { u"电话查询", u"telno", u"号码", 100, 0, true },
        { u"电话查询", u"customer", u"客户名称", 120, 0, true },
        { u"电话查询", u"linkman", u"联系人", 80, 0, true },
        { u"电话查询", u"by_op", u"操作员", 80, 0, true },
        { u"电话查询", u"recordfile", u"录音文件", 120, 0, true },
        { u"电话查询", u"remark", u"处理摘要", 120, 0, true },
        { u"电话查询", u"billdate", u"来电时间", 125, 0, false },
        { u"今日工单", u"by_billstate", u"单据状态", 60, 0, true },
        { u"今日工单", u"by_billtype", u"单据属性", 60, 0, true },
        { u"今日工单", u"by_type", u"单据类别", 60, 0, true },
        { u"今日工单", u"billcode", u"单据编号", 125, 0, true },
        { u"今日工单", u"by_customer", u"客户名称", 120, 0, true },
        { u"今日工单", u"by_technician", u"技术员", 100, 0, true },
        { u"今日工单", u"by_billdate", u"登记时间", 125, 0, true },
        { u"今日工单", u"startdate", u"派工时间", 125, 0, true },
        { u"今日工单", u"enddate", u"完工时间", 125, 0, true },
        { u"今日工单", u"startordertime", u"预约起始", 125, 0, true },
        { u"今日工单", u"endordertime", u"预约截至", 125, 0, true },
        { u"今日工单", u"linkman", u"联系人", 70, 0, true },
        { u"今日工单", u"phone", u"联系电话", 100, 0, true },
        { u"今日工单", u"adr", u"地址", 150, 0, true },
        { u"今日工单", u"by_brand", u"产品品牌", 80, 0, true },
        { u"今日工单", u"by_goodstype", u"产品类别", 80, 0, true },
        { u"今日工单", u"by_goodsmodal", u"产品型号", 100, 0, true },
        { u"今日工单", u"sn1", u"序列号1", 100, 0, true },
        { u"今日工单", u"sn2", u"序列号2", 100, 0, true },
        { u"今日工单", u"by_mode", u"安装/维修方式", 90, 0, true },
        { u"今日工单", u"by_content", u"安装内容/报称故障", 150, 0, true },
    });
}
