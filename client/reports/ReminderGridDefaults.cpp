// The default column layouts of the reminder lists: what each list holds, as the designed lists show it (R: a
// right-aligned figure, summed in a totals row where the list has one).

#include "core/GridDefaults.h"
#include "reports/ReportForms.h"

#include <span>

namespace {
// The pointers refer to string literals, which live as long as the program, so the tables can be
// constexpr.
struct ReminderColumn
{
    const char16_t *field;
    const char16_t *caption;
    int width;
    int alignment;
};

constexpr ReminderColumn workOrderColumns[] = {
    { u"by_billtype", u"单据类型", 70, 0 },
    { u"startordertime", u"预约起始", 130, 0 },
    { u"endordertime", u"预约截至", 130, 0 },
    { u"by_customer", u"客户名称", 120, 0 },
    { u"linkman", u"联系人", 70, 0 },
    { u"phone", u"联系电话", 100, 0 },
    { u"adr", u"地址", 160, 0 },
    { u"billcode", u"单据编号", 125, 0 },
    { u"by_department", u"业务部门", 80, 0 },
    { u"by_salesman", u"业务员", 70, 0 },
    { u"remark", u"备注", 120, 0 },
};

// The goods block sits between head and figures in the order and shortage lists, so an edit here
// changes four layouts.
constexpr ReminderColumn goodsColumns[] = {
    { u"by_goodsno", u"产品编号", 120, 0 },
    { u"by_goodsname", u"名称", 120, 0 },
    { u"by_goodsmodal", u"规格型号", 120, 0 },
    { u"by_goodsunit", u"单位", 40, 0 },
};

constexpr ReminderColumn purchaseOrderHead[] = {
    { u"revdate", u"预计到货", 95, 0 },
    { u"billcode", u"单据编号", 145, 0 },
    { u"by_provider", u"厂商名称", 120, 0 },
    { u"by_department", u"业务部门", 80, 0 },
    { u"by_salesman", u"业务员", 80, 0 },
    { u"by_op", u"制单人", 80, 0 },
};

constexpr ReminderColumn salesOrderHead[] = {
    { u"revdate", u"预计收货", 95, 0 },
    { u"billcode", u"单据编号", 145, 0 },
    { u"by_customer", u"客户名称", 120, 0 },
    { u"linkman", u"联系人", 70, 0 },
    { u"phone", u"联系电话", 100, 0 },
    { u"adr", u"地址", 160, 0 },
    { u"by_shop", u"购买商场", 100, 0 },
    { u"by_department", u"业务部门", 80, 0 },
    { u"by_salesman", u"业务员", 80, 0 },
    { u"by_op", u"制单人", 80, 0 },
};

constexpr ReminderColumn purchaseOrderFigures[] = {
    { u"qty", u"订货量", 80, 1 },
    { u"amt", u"订货金额", 80, 1 },
    { u"referqty", u"到货量", 80, 1 },
    { u"notqty", u"未到量", 80, 1 },
};

constexpr ReminderColumn salesOrderFigures[] = {
    { u"qty", u"订货量", 80, 1 },
    { u"amt", u"订货金额", 80, 1 },
    { u"referqty", u"已售量", 80, 1 },
    { u"notqty", u"未售量", 80, 1 },
};

// The second sales order list shares head and goods with the first and differs only here: it
// leaves out the amount and the unsold quantity and shows the arrived quantity instead.
constexpr ReminderColumn salesArrivalFigures[] = {
    { u"qty", u"订货量", 80, 1 },
    { u"referqty", u"已售量", 80, 1 },
    { u"by_arriveqty", u"到货量", 80, 1 },
};

constexpr ReminderColumn shortageHead[] = {
    { u"billdate", u"申请日期", 95, 0 },
    { u"billcode", u"单据编号", 145, 0 },
    { u"by_billtype", u"单据类型", 80, 0 },
    { u"by_department", u"业务部门", 80, 0 },
    { u"by_salesman", u"申请人", 80, 0 },
    { u"by_op", u"制单人", 80, 0 },
};

constexpr ReminderColumn shortageFigures[] = {
    { u"qty", u"申请数量", 80, 1 },
    { u"referqty", u"已采购数量", 80, 1 },
    { u"by_arriveqty", u"本次到货量", 80, 1 },
};

// This list does not use the shared goods block: its code column is captioned 编号, and the brand
// follows the unit.
constexpr ReminderColumn stockColumns[] = {
    { u"by_store", u"仓库", 100, 0 },
    { u"by_goodsno", u"编号", 120, 0 },
    { u"by_goodsname", u"名称", 120, 0 },
    { u"by_goodsmodal", u"规格型号", 120, 0 },
    { u"by_goodsunit", u"单位", 40, 0 },
    { u"by_goodsbrand", u"品牌", 80, 0 },
    { u"minstock", u"最小库存", 80, 1 },
    { u"maxstock", u"最大库存", 80, 1 },
    { u"stock", u"库存", 80, 1 },
    { u"by_usedstock", u"占用库存", 80, 1 },
};

// Three amounts stand side by side: the total, the settled part and the open part, all aligned as
// figures.
constexpr ReminderColumn itemColumns[] = {
    { u"warndate", u"到期日期", 95, 0 },
    { u"by_billtype", u"业务类型", 100, 0 },
    { u"billcode", u"单据编号", 145, 0 },
    { u"billdate", u"单据日期", 95, 0 },
    { u"by_company", u"往来单位", 140, 0 },
    { u"by_department", u"业务部门", 80, 0 },
    { u"by_op", u"制单人", 80, 0 },
    { u"totalamt", u"金额", 90, 1 },
    { u"referamt", u"已结金额", 90, 1 },
    { u"by_shouldamt", u"未结金额", 90, 1 },
    { u"remark", u"备注", 120, 0 },
};
} // namespace

// Collects the layouts of all reminder lists and hands them to GridDefaults in one call. The names
// are the keys of the layouts, so a list must use exactly the same text, trailing digit included.
void registerReminderGridDefaults()
{
    QList<ShippedGridColumn> columns;
    // Spans let tables of different lengths go into one list without being copied. The parts are
    // appended in the order given: the purchase order list gets 6 head, 4 goods and 4 figure
    // columns, 14 in all.
    const auto add = [&columns](const char16_t *grid, std::initializer_list<std::span<const ReminderColumn>> parts) {
        for (const std::span<const ReminderColumn> part : parts) {
            for (const ReminderColumn &column : part)
                columns.append({ grid, column.field, column.caption, column.width, column.alignment, true });
        }
    };
    // Delivery, installation and repair lists have identical columns, each stored under its own
    // name.
    for (const char16_t *grid : { u"系统提醒-配送明细1", u"系统提醒-安装明细1", u"系统提醒-维修明细1" })
        add(grid, { workOrderColumns });
    add(u"系统提醒-采购订单明细1", { purchaseOrderHead, goodsColumns, purchaseOrderFigures });
    add(u"系统提醒-销售订单明细1", { salesOrderHead, goodsColumns, salesOrderFigures });
    add(u"系统提醒-销售订单明细2", { salesOrderHead, goodsColumns, salesArrivalFigures });
    // The shortage list also has 6, 4 and 3 columns from its parts, with the bill type inside the
    // head.
    add(u"系统提醒-缺件申请明细1", { shortageHead, goodsColumns, shortageFigures });
    // A list with a single table still needs the braces, since add takes a list of parts.
    add(u"系统提醒-仓库明细1", { stockColumns });
    add(u"系统提醒-账款明细1", { itemColumns });
    GridDefaults::add(columns);
}
