// The default column layouts of the distribution charts (the value and its count of each statistic type), the
// work-log lists and the return-visit reports.

#include "core/GridDefaults.h"
#include "reports/ReportForms.h"

namespace {
// Expands constant tables into one list of grid columns and hands it to GridDefaults in a single
// call. The attribute charts share a two-column shape, so their table holds just a grid name and
// one caption; the two work logs share one column set, and the other grids are spelled out column
// by column.
struct ChartGrid
{
    const char16_t *grid;
    const char16_t *caption; // of the value
};

// The last digit is the statistic type's index, which startChart appends to the chart's caption
// before LoadColumns: the fourth repair type, index 3, loads 维修分布图表3. Reordering the types in
// serviceChartDeclarations means renumbering these rows.
constexpr ChartGrid chartGrids[] = {
    { u"安装分布图表0", u"安装方式" },
    { u"安装分布图表1", u"安装类别" },
    { u"安装分布图表2", u"单据来源" },
    { u"维修分布图表0", u"维修方式" },
    { u"维修分布图表1", u"维修类别" },
    { u"维修分布图表2", u"单据来源" },
    { u"维修分布图表3", u"产品品牌" },
    { u"维修分布图表4", u"产品类别" },
};

// The fault charts cannot come from chartGrids: their count is captioned 出现次数 and 80 wide, not 数量
// and 60.
constexpr ShippedGridColumn listColumns[] = {
    { u"故障分布图表0", u"by_name", u"故障名称", 100, 0, true },
    { u"故障分布图表0", u"by_count", u"出现次数", 80, 1, true },
    { u"故障分布图表1", u"by_name", u"故障名称", 100, 0, true },
    { u"故障分布图表1", u"by_count", u"出现次数", 80, 1, true },
    { u"回访汇总表", u"by_name", u"名称", 200, 0, true },
    { u"回访汇总表", u"by_count", u"出现次数", 80, 1, true },
    { u"回访汇总表", u"by_expresscount", u"配送单数量", 80, 1, true },
    { u"回访汇总表", u"by_installcount", u"安装单数量", 80, 1, true },
    { u"回访汇总表", u"by_repaircount", u"维修单数量", 80, 1, true },
    { u"回访明细表", u"by_billtype", u"业务类型", 100, 0, true },
    { u"回访明细表", u"billcode", u"回访单号", 145, 0, true },
    { u"回访明细表", u"billdate", u"回访日期", 85, 0, true },
    { u"回访明细表", u"by_department", u"回访部门", 80, 0, true },
    { u"回访明细表", u"by_visitman", u"回访员", 80, 0, true },
    { u"回访明细表", u"by_visittype", u"回访形式", 80, 0, true },
    { u"回访明细表", u"linkman", u"被回访人", 80, 0, true },
    { u"回访明细表", u"advice", u"客户建议", 120, 0, true },
    { u"回访明细表", u"content", u"回访内容", 200, 0, true },
    { u"回访明细表", u"remark", u"备注", 120, 0, true },
};

struct LogColumn
{
    const char16_t *field;
    const char16_t *caption;
    int width;
};

constexpr LogColumn logColumns[] = {
    { u"by_staffcode", u"工号", 60 },
    { u"by_staff", u"技术员", 70 },
    { u"billdate", u"工作日期", 85 },
    { u"content", u"工作内容", 200 },
    { u"by_starttime", u"上班时间", 70 },
    { u"by_endtime", u"下班时间", 70 },
    { u"remark", u"备注", 120 },
    { u"billcode", u"单据编号", 125 },
};
}

void registerServiceChartGridDefaults()
{
    QList<ShippedGridColumn> columns;
    // 维修分布图表3 becomes by_name under 产品品牌, then by_count under 数量; the eight charts give 16
    // entries.
    for (const ChartGrid &chart : chartGrids) {
        columns.append({ chart.grid, u"by_name", chart.caption, 100, 0, true });
        columns.append({ chart.grid, u"by_count", u"数量", 60, 1, true });
    }
    for (const ShippedGridColumn &column : listColumns)
        columns.append(column);
    // An edit to logColumns changes both logs; widths and captions cannot differ between them
    // here.
    for (const char16_t *grid : { u"安装日志明细表", u"维修日志明细表" }) {
        for (const LogColumn &column : logColumns)
            columns.append({ grid, column.field, column.caption, column.width, 0, true });
    }
    GridDefaults::add(columns);
}
