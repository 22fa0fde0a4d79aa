// The default column layouts of the money reports: the key or the bill's texts at the left, the amounts
// right-aligned (summed in the totals row where the window has one).

#include "core/GridDefaults.h"
#include "reports/ReportForms.h"

namespace {
// One row of a layout table. The pointers refer to string literals, which live as long as the
// program, so the tables can be constexpr and need no cleanup. Alignment is 0 for texts and dates
// and 1 for amounts.
struct MoneyColumn
{
    const char16_t *field;
    const char16_t *caption;
    int width;
    int alignment;
};

// Shared by the day, month and both distribution grids, each of which puts its own key column in
// front. A change here changes all four.
constexpr MoneyColumn moneyFigures[] = {
    { u"r_aramt", u"收-应收", 85, 1 },
    { u"r_discamt", u"收-优惠", 85, 1 },
    { u"r_factamt", u"收-实收", 85, 1 },
    { u"p_apamt", u"支-应付", 85, 1 },
    { u"p_discamt", u"支-优惠", 85, 1 },
    { u"p_factamt", u"支-实付", 85, 1 },
    { u"by_netamt", u"净收入", 85, 1 },
};

constexpr MoneyColumn moneyBills[] = {
    { u"billdate", u"制单日期", 80, 0 },
    { u"by_billtypename", u"单据类型", 70, 0 },
    { u"billcode", u"单据编号", 120, 0 },
    { u"by_chargeaccount", u"结算账户", 90, 0 },
    { u"by_chargetype", u"结算方式", 80, 0 },
    { u"by_company", u"往来单位", 120, 0 },
    { u"r_factamt", u"收-实收", 85, 1 },
    { u"p_factamt", u"支-实付", 85, 1 },
    { u"by_netamt", u"净收入", 85, 1 },
    { u"by_department", u"业务部门", 80, 0 },
    { u"by_salesman", u"业务员", 70, 0 },
    { u"by_op", u"制单人", 70, 0 },
    { u"by_emp", u"审核人", 70, 0 },
    { u"empdate", u"审核时间", 130, 0 },
};

constexpr MoneyColumn cashTotals[] = {
    { u"by_chargeitem", u"结算项目", 120, 0 },
    { u"by_inamt", u"收入", 100, 1 },
    { u"by_outamt", u"费用", 100, 1 },
    { u"by_netamt", u"净收", 100, 1 },
};

// Unlike the bill list, a line has one amount and its own charge item instead of separate receipt
// and payment figures.
constexpr MoneyColumn cashLines[] = {
    { u"billdate", u"制单日期", 80, 0 },
    { u"by_billtypename", u"单据类型", 70, 0 },
    { u"billcode", u"单据编号", 120, 0 },
    { u"by_chargeitem", u"结算项目", 100, 0 },
    { u"amt", u"金额", 85, 1 },
    { u"by_company", u"往来单位", 120, 0 },
    { u"by_department", u"业务部门", 80, 0 },
    { u"by_salesman", u"员工姓名", 70, 0 },
    { u"by_op", u"制单人", 70, 0 },
    { u"by_chargetype", u"结算方式", 80, 0 },
    { u"by_chargeaccount", u"结算账户", 90, 0 },
    { u"by_emp", u"审核人", 70, 0 },
    { u"empdate", u"审核时间", 130, 0 },
};

// The amount of the movement and the account balance stand side by side, so a reader can follow
// the balance from row to row.
constexpr MoneyColumn journalColumns[] = {
    { u"billcode", u"单据编号", 120, 0 },
    { u"by_billtypename", u"单据类型", 70, 0 },
    { u"by_chargeaccount", u"结算账户", 90, 0 },
    { u"amount", u"结算金额", 90, 1 },
    { u"by_balance", u"账户余额", 90, 1 },
    { u"billdate", u"制单日期", 80, 0 },
    { u"by_department", u"业务部门", 80, 0 },
    { u"by_salesman", u"业务员", 70, 0 },
    { u"by_op", u"制单人", 70, 0 },
    { u"by_emp", u"审核人", 70, 0 },
    { u"empdate", u"审核时间", 130, 0 },
    { u"docno", u"凭证号码", 90, 0 },
};

// Receivable and payable alternate for each age band. The number in a field name is the last day
// of its band, so ar_60 is captioned 31-60 and ar_180 is captioned 91-180; the closing 1096 pair
// follows the band that ends at 1095. Field and caption must be changed together.
constexpr MoneyColumn ageingColumns[] = {
    { u"by_code", u"编号", 80, 0 },
    { u"by_name", u"单位名称", 140, 0 },
    { u"by_aramt", u"总应收款", 90, 1 },
    { u"by_apamt", u"总应付款", 90, 1 },
    { u"ar_30", u"1-30应收款", 90, 1 },
    { u"ap_30", u"1-30应付款", 90, 1 },
    { u"ar_60", u"31-60应收款", 90, 1 },
    { u"ap_60", u"31-60应付款", 90, 1 },
    { u"ar_90", u"61-90应收款", 90, 1 },
    { u"ap_90", u"61-90应付款", 90, 1 },
    { u"ar_180", u"91-180应收款", 90, 1 },
    { u"ap_180", u"91-180应付款", 90, 1 },
    { u"ar_360", u"181-360应收款", 95, 1 },
    { u"ap_360", u"181-360应付款", 95, 1 },
    { u"ar_720", u"361-720应收款", 95, 1 },
    { u"ap_720", u"361-720应付款", 95, 1 },
    { u"ar_1095", u"721-1095应收款", 100, 1 },
    { u"ap_1095", u"721-1095应付款", 100, 1 },
    { u"ar_1096", u"1096应收款", 90, 1 },
    { u"ap_1096", u"1096应付款", 90, 1 },
};

// Has a by_side column, because the ageing report drills in by partner and date without choosing
// between receivable and payable.
constexpr MoneyColumn openItemColumns[] = {
    { u"billcode", u"单据编号", 120, 0 },
    { u"by_billtype", u"单据类别", 80, 0 },
    { u"billdate", u"单据日期", 80, 0 },
    { u"by_side", u"应收应付", 60, 0 },
    { u"totalamt", u"总金额", 90, 1 },
    { u"referamt", u"已结算金额", 90, 1 },
    { u"by_shouldamt", u"未结算金额", 90, 1 },
    { u"warndate", u"提醒日期", 80, 0 },
    { u"by_department", u"业务部门", 80, 0 },
    { u"by_op", u"制单人", 70, 0 },
    { u"remark", u"备注", 120, 0 },
};

// Has no by_side column: the statement's condition panel makes the operator choose receivable or
// payable before the report runs.
constexpr MoneyColumn statementColumns[] = {
    { u"billcode", u"单据编号", 120, 0 },
    { u"by_billtype", u"单据类别", 80, 0 },
    { u"billdate", u"单据日期", 80, 0 },
    { u"by_op", u"制单人", 70, 0 },
    { u"totalamt", u"总金额", 90, 1 },
    { u"referamt", u"已结算金额", 90, 1 },
    { u"by_shouldamt", u"未结算金额", 90, 1 },
};

// N is deduced from the array, so a table can gain or lose rows without a count to maintain.
// Columns go to the end of the list, so a grid's key column has to be appended before this call to
// stand at the left.
template<std::size_t N>
void addGrid(QList<ShippedGridColumn> &columns, const char16_t *grid, const MoneyColumn (&grid_columns)[N])
{
    for (const MoneyColumn &column : grid_columns)
        columns.append({ grid, column.field, column.caption, column.width, column.alignment, true });
}
}

// Collects the columns of all the grids in one list and hands it over in a single call. The grid
// names must equal the gridName texts of the report declarations, or a window would not find its
// layout.
void registerMoneyReportGridDefaults()
{
    QList<ShippedGridColumn> columns;
    columns.append({ u"收支日报表", u"by_curdate", u"日期", 80, 0, true });
    addGrid(columns, u"收支日报表", moneyFigures);
    columns.append({ u"收支月报表", u"by_curmonth", u"月份", 80, 0, true });
    addGrid(columns, u"收支月报表", moneyFigures);
    // The digit ending the name is the chosen statistics type: RunReport builds 收支分布表0 or 收支分布表1
    // from it. The two layouts differ just in the caption of by_name.
    columns.append({ u"收支分布表0", u"by_name", u"结算方式", 100, 0, true });
    addGrid(columns, u"收支分布表0", moneyFigures);
    columns.append({ u"收支分布表1", u"by_name", u"结算账户", 100, 0, true });
    addGrid(columns, u"收支分布表1", moneyFigures);
    addGrid(columns, u"统计分析-收支明细表1", moneyBills);
    addGrid(columns, u"收入费用汇总表", cashTotals);
    addGrid(columns, u"收入费用明细表1", cashLines);
    addGrid(columns, u"账户流水表", journalColumns);
    addGrid(columns, u"应收应付帐龄表", ageingColumns);
    addGrid(columns, u"统计分析-应收应付明细1", openItemColumns);
    addGrid(columns, u"应收应付对帐表", statementColumns);
    GridDefaults::add(columns);
}
