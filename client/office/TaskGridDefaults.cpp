// The default column layouts of the task lists (view v_oa_jobdetail): every column each grid offers, and the ones
// it shows. Every layout keeps 单据编号, which names a task in the failure lines of the batches.

#include "core/GridDefaults.h"
#include "office/OfficeForms.h"

// Gathers the default layouts of the office grids in one call: short messages, the three task
// grids listed here, then the promotion and call grids, each of these from its own function. A new
// group of office grids needs its register function called from here too, or its defaults are not
// added by this call.
void registerOfficeGridDefaults()
{
    registerSmsGridDefaults();
    // The first value of a row is the grid's name. taskListDeclaration uses a list's caption as
    // its gridName, so a caption and the name here must change together. The three grids offer the
    // same 18 columns with the same titles and widths; 事务查询 differs by also showing by_billstate,
    // content and result, which the other two offer but leave hidden. Hiding content and result
    // does not empty the detail panes, because the declaration lists both among its hiddenFields.
    // A column added to one grid has to be added to the others by hand if they should stay alike.
    GridDefaults::add({
        { u"事务处理", u"by_jobtype", u"事务类别", 80, 0, true },
        { u"事务处理", u"by_billstate", u"单据状态", 60, 0, false },
        { u"事务处理", u"billdate", u"已受理时间", 85, 0, true },
        { u"事务处理", u"by_customer", u"客户名称", 125, 0, true },
        { u"事务处理", u"linkman", u"联系人", 70, 0, true },
        { u"事务处理", u"phone", u"联系电话", 100, 0, true },
        { u"事务处理", u"adr", u"地址", 150, 0, true },
        { u"事务处理", u"title", u"事务主题", 150, 0, true },
        { u"事务处理", u"timelimit", u"时限", 50, 1, true },
        { u"事务处理", u"content", u"事务内容", 150, 0, false },
        { u"事务处理", u"result", u"处理过程", 150, 0, false },
        { u"事务处理", u"billcode", u"单据编号", 125, 0, true },
        { u"事务处理", u"by_department", u"业务部门", 80, 0, true },
        { u"事务处理", u"by_salesman", u"责任人", 80, 0, true },
        { u"事务处理", u"remark", u"备注", 150, 0, true },
        { u"事务处理", u"by_op", u"制单人", 70, 0, false },
        { u"事务处理", u"empdate", u"审核时间", 130, 0, false },
        { u"事务处理", u"by_emp", u"审核人", 70, 0, false },
        { u"事务审核", u"by_jobtype", u"事务类别", 80, 0, true },
        { u"事务审核", u"by_billstate", u"单据状态", 60, 0, false },
        { u"事务审核", u"billdate", u"已受理时间", 85, 0, true },
        { u"事务审核", u"by_customer", u"客户名称", 125, 0, true },
        { u"事务审核", u"linkman", u"联系人", 70, 0, true },
        { u"事务审核", u"phone", u"联系电话", 100, 0, true },
        { u"事务审核", u"adr", u"地址", 150, 0, true },
        { u"事务审核", u"title", u"事务主题", 150, 0, true },
        { u"事务审核", u"timelimit", u"时限", 50, 1, true },
        { u"事务审核", u"content", u"事务内容", 150, 0, false },
        { u"事务审核", u"result", u"处理过程", 150, 0, false },
        { u"事务审核", u"billcode", u"单据编号", 125, 0, true },
        { u"事务审核", u"by_department", u"业务部门", 80, 0, true },
        { u"事务审核", u"by_salesman", u"责任人", 80, 0, true },
        { u"事务审核", u"remark", u"备注", 150, 0, true },
        { u"事务审核", u"by_op", u"制单人", 70, 0, false },
        { u"事务审核", u"empdate", u"审核时间", 130, 0, false },
        { u"事务审核", u"by_emp", u"审核人", 70, 0, false },
        { u"事务查询", u"by_jobtype", u"事务类别", 80, 0, true },
        { u"事务查询", u"by_billstate", u"单据状态", 60, 0, true },
        { u"事务查询", u"billdate", u"已受理时间", 85, 0, true },
        { u"事务查询", u"by_customer", u"客户名称", 125, 0, true },
        { u"事务查询", u"linkman", u"联系人", 70, 0, true },
        { u"事务查询", u"phone", u"联系电话", 100, 0, true },
        { u"事务查询", u"adr", u"地址", 150, 0, true },
        { u"事务查询", u"title", u"事务主题", 150, 0, true },
        { u"事务查询", u"timelimit", u"时限", 50, 1, true },
        { u"事务查询", u"content", u"事务内容", 150, 0, true },
        { u"事务查询", u"result", u"处理过程", 150, 0, true },
        { u"事务查询", u"billcode", u"单据编号", 125, 0, true },
        { u"事务查询", u"by_department", u"业务部门", 80, 0, true },
        { u"事务查询", u"by_salesman", u"责任人", 80, 0, true },
        { u"事务查询", u"remark", u"备注", 150, 0, true },
        { u"事务查询", u"by_op", u"制单人", 70, 0, false },
        { u"事务查询", u"empdate", u"审核时间", 130, 0, false },
        { u"事务查询", u"by_emp", u"审核人", 70, 0, false },
    });
    // The remaining two groups keep their layouts apart from the task grids.
    registerPromotionGridDefaults();
    registerCallGridDefaults();
}
