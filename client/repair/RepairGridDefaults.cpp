// The default column layouts of the grids the repair registration forms show.

#include "core/GridDefaults.h"
#include "repair/RepairForms.h"

// Gives the five grids of the repair pickers and the fault catalogue their first columns. The text
// that opens each row must equal the gridName of the form's declaration, since nothing else links
// the two: the faults take it from the caption passed to faultCatalogue, the others name it
// themselves. Renaming a caption or grid there without changing the rows here leaves that grid
// without these defaults. The fields must be ones the grid's view returns.
void registerRepairGridDefaults()
{
    // A row's last value tells whether the column shows at first: sn2 of 引用历史维修 is offered under
    // 序列号2 but starts off. The fault picker puts the remedy right after the name, as openers take
    // one or the other, and has no 停用标志 column. Its namecode and remark start off, yet a keyword
    // still searches them because faultCatalogue lists them. The two history pickers hold the same
    // 21 fields at the same widths, 19 of them on, and differ only in the heading of by_billtype,
    // so a change to one usually belongs in the other too.
    GridDefaults::add({
        // 故障目录 and 选择故障与维修措施: faults of view v_aa_troublelist with their remedy.
        { u"故障目录", u"tablecode", u"编号", 80, 0, true },
        { u"故障目录", u"name", u"故障名称", 150, 0, true },
        { u"故障目录", u"namecode", u"助记码", 80, 0, true },
        { u"故障目录", u"by_goodstype", u"产品类别", 100, 0, true },
        { u"故障目录", u"repairmeasure", u"维修措施", 200, 0, true },
        { u"故障目录", u"remark", u"备注", 150, 0, true },
        { u"故障目录", u"useflag", u"停用标志", 60, 0, true },
        { u"选择故障与维修措施", u"tablecode", u"编号", 80, 0, true },
        { u"选择故障与维修措施", u"name", u"故障名称", 150, 0, true },
        { u"选择故障与维修措施", u"repairmeasure", u"维修措施", 200, 0, true },
        { u"选择故障与维修措施", u"by_goodstype", u"产品类别", 100, 0, true },
        { u"选择故障与维修措施", u"namecode", u"助记码", 80, 0, false },
        { u"选择故障与维修措施", u"remark", u"备注", 150, 0, false },
        // 选择安装内容: installation contents of view v_aa_installcontentlist.
        { u"选择安装内容", u"name", u"名称", 150, 0, true },
        { u"选择安装内容", u"namecode", u"助记码", 100, 0, true },
        { u"选择安装内容", u"by_goodstype", u"产品类别", 120, 0, true },
        { u"选择安装内容", u"remark", u"备注", 200, 0, true },
        // 引用历史维修: the history picker of repair orders, view v_rp_repair.
        { u"引用历史维修", u"by_billtype", u"维修类别", 60, 0, true },
        { u"引用历史维修", u"by_billstate", u"单据状态", 60, 0, true },
        { u"引用历史维修", u"by_priority", u"优先级", 60, 0, true },
        { u"引用历史维修", u"startordertime", u"预约起始", 125, 0, true },
        { u"引用历史维修", u"endordertime", u"预约截至", 125, 0, true },
        { u"引用历史维修", u"by_customer", u"客户名称", 100, 0, true },
        { u"引用历史维修", u"linkman", u"联系人", 70, 0, true },
        { u"引用历史维修", u"phone", u"联系电话", 100, 0, true },
        { u"引用历史维修", u"adr", u"地址", 150, 0, true },
        { u"引用历史维修", u"by_provider", u"保内厂商", 100, 0, true },
        { u"引用历史维修", u"by_info", u"信息费结算对象", 100, 0, true },
        { u"引用历史维修", u"by_brand", u"产品品牌", 70, 0, true },
        { u"引用历史维修", u"by_goodstype", u"产品类别", 70, 0, true },
        { u"引用历史维修", u"by_goodsmodal", u"产品型号", 100, 0, true },
        { u"引用历史维修", u"sn1", u"序列号1", 100, 0, true },
        { u"引用历史维修", u"billcode", u"单据编号", 125, 0, true },
        { u"引用历史维修", u"by_department", u"业务部门", 80, 0, true },
        { u"引用历史维修", u"by_salesman", u"业务员", 70, 0, true },
        { u"引用历史维修", u"remark", u"备注", 150, 0, true },
        { u"引用历史维修", u"billdate", u"受理时间", 130, 0, false },
        { u"引用历史维修", u"sn2", u"序列号2", 100, 0, false },
        // 引用历史安装: the history picker of installation orders, view v_is_install.
        { u"引用历史安装", u"by_billtype", u"安装类别", 60, 0, true },
        { u"引用历史安装", u"by_billstate", u"单据状态", 60, 0, true },
        { u"引用历史安装", u"by_priority", u"优先级", 60, 0, true },
        { u"引用历史安装", u"startordertime", u"预约起始", 125, 0, true },
        { u"引用历史安装", u"endordertime", u"预约截至", 125, 0, true },
        { u"引用历史安装", u"by_customer", u"客户名称", 100, 0, true },
        { u"引用历史安装", u"linkman", u"联系人", 70, 0, true },
        { u"引用历史安装", u"phone", u"联系电话", 100, 0, true },
        { u"引用历史安装", u"adr", u"地址", 150, 0, true },
        { u"引用历史安装", u"by_provider", u"保内厂商", 100, 0, true },
        { u"引用历史安装", u"by_info", u"信息费结算对象", 100, 0, true },
        { u"引用历史安装", u"by_brand", u"产品品牌", 70, 0, true },
        { u"引用历史安装", u"by_goodstype", u"产品类别", 70, 0, true },
        { u"引用历史安装", u"by_goodsmodal", u"产品型号", 100, 0, true },
        { u"引用历史安装", u"sn1", u"序列号1", 100, 0, true },
        { u"引用历史安装", u"billcode", u"单据编号", 125, 0, true },
        { u"引用历史安装", u"by_department", u"业务部门", 80, 0, true },
        { u"引用历史安装", u"by_salesman", u"业务员", 70, 0, true },
        { u"引用历史安装", u"remark", u"备注", 150, 0, true },
        { u"引用历史安装", u"billdate", u"受理时间", 130, 0, false },
        { u"引用历史安装", u"sn2", u"序列号2", 100, 0, false },
    });
}
