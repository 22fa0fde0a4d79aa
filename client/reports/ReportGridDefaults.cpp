// The default column layouts of the report windows: the day or month, then every figure right-aligned (and summed in
// the totals row); the drill-down lists show a work order's code, dates, customer and product with its amounts.

#include "core/GridDefaults.h"
#include "reports/ReportForms.h"

namespace {
// Holds no width or alignment: the width is set for a whole grid at once, and the figures are
// right-aligned (alignment 1).
struct Figure
{
    const char16_t *field;
    const char16_t *caption;
};

constexpr Figure deliveryFigures[] = {
    { u"s_totalqty", u"送货数量" },
    { u"s_shopamt", u"送货商场费用" },
    { u"s_deliveryamt", u"送货物流费用" },
    { u"s_replaceamt", u"送货物流代收" },
    { u"l_totalqty", u"拉货数量" },
    { u"l_shopamt", u"拉货商场费用" },
    { u"l_deliveryamt", u"拉货物流费用" },
    { u"l_replaceamt", u"拉货物流代收" },
};

// The installation orders' figures; the repair orders' add 成本-返厂费用 after 成本-信息费.
constexpr Figure workOrderFigures[] = {
    { u"c_serviceamt", u"保外-服务费" },
    { u"c_goodsamt", u"保外-材料费" },
    { u"c_otheramt", u"保外-其它费用" },
    { u"c_discamt", u"保外-优惠" },
    { u"c_totalamt", u"保外-合计" },
    { u"p_serviceamt", u"保内-服务费" },
    { u"p_goodsamt", u"保内-材料费" },
    { u"p_otheramt", u"保内-其它费用" },
    { u"p_roadsubsidyamt", u"保内-里程补贴" },
    { u"p_carfareamt", u"保内-交通费" },
    { u"p_discamt", u"保内-优惠" },
    { u"p_totalamt", u"保内-合计" },
    { u"goodscostamt", u"成本-材料费" },
    { u"othercostamt", u"成本-其它" },
    { u"i_totalamt", u"成本-信息费" },
    { u"backamt", u"成本-返厂费用" },
    { u"by_turnover", u"营业额" },
    { u"profitamt", u"毛利" },
};

struct ListColumnDefault
{
    const char16_t *field;
    const char16_t *caption;
    int width;
    int alignment;
};

// Used for both drill-down lists, so a change here alters the installation and the repair list
// alike; only the three amounts have alignment 1.
constexpr ListColumnDefault workOrderListColumns[] = {
    { u"billcode", u"单据编号", 125, 0 },
    { u"billdate", u"登记时间", 130, 0 },
    { u"by_billtype", u"服务类型", 60, 0 },
    { u"by_customer", u"客户名称", 120, 0 },
    { u"linkman", u"联系人", 70, 0 },
    { u"phone", u"联系电话", 100, 0 },
    { u"by_brand", u"品牌", 70, 0 },
    { u"by_goodstype", u"产品类别", 80, 0 },
    { u"goodsmodal", u"产品型号", 100, 0 },
    { u"by_department", u"业务部门", 80, 0 },
    { u"c_totalamt", u"保外-合计", 80, 1 },
    { u"p_totalamt", u"保内-合计", 80, 1 },
    { u"profitamt", u"毛利", 80, 1 },
    { u"empdate", u"审核时间", 130, 0 },
};
}

void appendShippedColumns(QList<ShippedGridColumn> &columns, const char16_t *grid,
    std::initializer_list<std::span<const ShippedReportColumn>> parts)
{
    // The parts follow one another in the order given. Nothing already in `columns` is cleared, so
    // one list can collect the columns of many grids.
    for (const std::span<const ShippedReportColumn> part : parts) {
        for (const ShippedReportColumn &column : part)
            columns.append({ grid, column.field, column.caption, column.width, column.alignment, true });
    }
}

void appendWorkOrderFigures(QList<ShippedGridColumn> &columns, const char16_t *grid, int width, bool repair)
{
    for (const Figure &figure : workOrderFigures) {
        // Compares the text, not the pointer. With `repair` false, backamt is passed over and 17
        // of the 18 figures are added; with it true, all 18 in the table's order.
        if (repair || QStringView(figure.field) != u"backamt")
            columns.append({ grid, figure.field, figure.caption, width, 1, true });
    }
}

void registerReportGridDefaults()
{
    QList<ShippedGridColumn> columns;
    // Adds the columns of one grid: the date column first, by_curmonth or by_curdate, then the
    // figures. 安装日报表 gets 1 + 17 columns, 维修日报表 1 + 18 and 配送日报表 1 + 8.
    const auto period = [&columns](const char16_t *grid, bool months, bool repair, bool delivery) {
        columns.append({ grid, months ? u"by_curmonth" : u"by_curdate", months ? u"月份" : u"日期", 80, 0, true });
        if (delivery) {
            for (const Figure &figure : deliveryFigures)
                columns.append({ grid, figure.field, figure.caption, 90, 1, true });
            // The delivery grids have figures of their own, so the work orders' must not follow;
            // `repair` has no effect on this path.
            return;
        }
        appendWorkOrderFigures(columns, grid, 85, repair);
    };
    // The flags are months, repair and delivery, in this order: 维修月报表 passes true, true, false.
    period(u"配送日报表", false, false, true);
    period(u"配送月报表", true, false, true);
    period(u"安装日报表", false, false, false);
    period(u"安装月报表", true, false, false);
    period(u"维修日报表", false, true, false);
    period(u"维修月报表", true, true, false);
    for (const char16_t *grid : { u"统计分析-安装明细1", u"统计分析-维修明细1" }) {
        for (const ListColumnDefault &column : workOrderListColumns)
            columns.append({ grid, column.field, column.caption, column.width, column.alignment, true });
    }
    // The layouts go in with one call, once the list is complete.
    GridDefaults::add(columns);
}
