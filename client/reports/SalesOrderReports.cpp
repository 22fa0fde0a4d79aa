// 销售订单汇总表 and 销售订单明细表 (sales reports 2 and 3), 优惠项目汇总表 and 优惠项目明细表 (30/31 and 32),
// 下乡/换新对帐汇总表 and 下乡/换新对帐明细表 (21 and 22), each with its drill-down list, and 日营业额汇总表 and
// 月营业额汇总表 (turnover reports 0 and 1) with 营业额明细 (2); the default layouts of their grids.

#include "core/ColumnLayout.h"
#include "core/GridDefaults.h"
#include "kit/ListView.h"
#include "reports/ReportForms.h"
#include "shell/FormRegistry.h"

#include <QCheckBox>
#include <QComboBox>

#include <span>

using namespace Qt::Literals::StringLiterals;

QList<ReportFilter> saleDateFilters(const QString &auditDay)
{
    // Style 23 writes the audit time as yyyy-mm-dd and drops the time of day, so an audit late on
    // the last day of the range still counts.
    const QString audit = u"convert(%1,a.empdate,23)"_s.arg(auditDay);
    // The second filter's text is filled in two stages. Here %1 becomes the audit expression,
    // while %2 and %3 become the literal marks %1 and %2 that the chosen days replace later: " and
    // convert(nvarchar,a.empdate,23)>='%1' and convert(nvarchar,a.empdate,23)<='%2'". Both values
    // must go in with one arg call; a chain of calls would fill the marks just inserted.
    return { ReportFilters::dates(u"CheckBox1"_s, u"制单日期："_s, u"DateTimePicker1"_s, u"DateTimePicker2"_s,
                 u" and a.billdate>='%1' and a.billdate<='%2'"_s, true),
        ReportFilters::dates(u"CheckBox2"_s, u"审核日期："_s, u"DateTimePicker3"_s, u"DateTimePicker4"_s,
            u" and %1>='%2' and %1<='%3'"_s.arg(audit, u"%1"_s, u"%2"_s)) };
}

ReportFilter saleNameFilter(const QString &checkBox, const QString &caption, const QString &edit, const QString &alias)
{
    // Only the alias is filled in here; %2 turns into a new %1 for the typed text. With alias c
    // the result is " and (c.name like '%%1%' or c.namecode like '%%1%')", where the outer percent
    // signs are the SQL wildcards.
    return ReportFilters::text(
        checkBox, caption, edit, u" and (%1.name like '%%2%' or %1.namecode like '%%2%')"_s.arg(alias, u"%1"_s));
}

ReportFilter saleGoodsCodeFilter()
{
    // Fits only reports whose query knows the goods as f. It takes CheckBox4 and Edit2, the names
    // the promotion reports give to 优惠项目, so the two filters cannot stand on one panel.
    return ReportFilters::text(u"CheckBox4"_s, u"产品编号："_s, u"Edit2"_s, u" and f.tablecode like '%%1%'"_s);
}

namespace {
// The row's key joined to the condition of the report's last run.
std::function<QString(const ReportWindow &, const QString &)> keyedDrill(const QString &column)
{
    // The key is appended without quotes, so `column` must end with its comparison and the key
    // must be a number: " and b.goodsid=" and key 57 add " and b.goodsid=57". The summary's
    // conditions stay in front, so the list shows only rows that the summary's filters let
    // through.
    return [column](const ReportWindow &window, const QString &key) { return window.WhereText + column + key; };
}

// 单据: the bill of the row's by_id, read-only in the form of the class.
std::function<std::pair<QString, int>(const ReportWindow &, int)> billOfRow(const QString &className)
{
    // The class name is captured by value because the function lives on in the declaration. A row
    // without by_id, such as the totals row, gives id 0.
    return [className](const ReportWindow &window, int viewRow) {
        return std::pair { className, window.rowValue(viewRow, u"by_id"_s).toInt() };
    };
}

const QString salesBill = u"TForm_SS_Sale1_Edit1"_s;

QList<ReportDeclaration> orderReports()
{
    // The condition made from these filters for report 2 is also run by report 3 through the
    // drill-down. The aliases a, c and f, and b for the goods key, must therefore mean the same in
    // both queries.
    const QList<ReportFilter> filters = saleDateFilters()
        + QList<ReportFilter> { saleNameFilter(u"CheckBox3"_s, u"客户名称："_s, u"Edit1"_s, u"c"_s),
              saleGoodsCodeFilter(), ReportFilters::department(), ReportFilters::salesman() };
    const QStringList lineKeys { u"by_id"_s, u"by_detailid"_s };
    // The two detail windows run the same report and open the same bill form, but have their own
    // class and grid names, so each has its own column layout. The drill-down declares no filters:
    // its condition comes from the summary row that was opened.
    return {
        { .className = u"TForm_RE_SS_Order_Total"_s,
            .caption = u"销售订单汇总表"_s,
            .browseRight = u"2201402"_s,
            .group = 1,
            .report = 2,
            .gridName = u"销售订单汇总表"_s,
            .hiddenKeys = { u"by_id"_s },
            .filters = filters,
            .drillDown = u"TForm_RE_SS_Order_Detail2"_s,
            .drillCondition = keyedDrill(u" and b.goodsid="_s) },
        { .className = u"TForm_RE_SS_Order_Detail1"_s,
            .caption = u"销售订单明细表"_s,
            .browseRight = u"2201502"_s,
            .group = 1,
            .report = 3,
            .gridName = u"销售订单明细表1"_s,
            .hiddenKeys = lineKeys,
            .filters = filters,
            .billForm = billOfRow(u"TForm_SS_Order_Edit1"_s) },
        { .className = u"TForm_RE_SS_Order_Detail2"_s,
            .caption = u"销售订单明细表"_s,
            .kind = ReportKind::DrillDown,
            .group = 1,
            .report = 3,
            .gridName = u"销售订单明细表2"_s,
            .hiddenKeys = lineKeys,
            .billForm = billOfRow(u"TForm_SS_Order_Edit1"_s) },
    };
}

QList<ReportDeclaration> promotionReports()
{
    // Here f is the alias of the promotion item, not of the goods as in the order reports. The
    // check box numbers leave room for the department filter, which is CheckBox5
    // (turnoverDrillCondition reads it by that name), so new filters must avoid the numbers taken.
    const QList<ReportFilter> filters = saleDateFilters()
        + QList<ReportFilter> { saleNameFilter(u"CheckBox3"_s, u"客户名称："_s, u"Edit1"_s, u"c"_s),
              saleNameFilter(u"CheckBox4"_s, u"优惠项目："_s, u"Edit2"_s, u"f"_s), ReportFilters::department(),
              ReportFilters::salesman(),
              ReportFilters::entries(u"CheckBox7"_s, u"销售类型："_s, u"BoxSaleType"_s,
                  { { u"普通销售"_s, 0 }, { u"家电下乡"_s, 1 }, { u"以旧换新"_s, 2 }, { u"节能补贴"_s, 3 } },
                  u" and a.saletype=%1"_s),
              ReportFilters::entries(u"CheckBox8"_s, u"单据类型："_s, u"BoxBillType"_s,
                  { { u"销售出库"_s, 0 }, { u"销售退货"_s, 1 } }, u" and a.billtype=%1"_s) };
    // One summary window serves two statistic types, and its layouts are registered under the grid
    // name with the type's index appended: 优惠项目汇总表0 by item and 优惠项目汇总表1 by customer. The order of
    // statisticTypes must therefore match those layouts and the drill condition.
    return {
        { .className = u"TForm_RE_SS_Disc_Total1"_s,
            .caption = u"优惠项目汇总表"_s,
            .browseRight = u"2202002"_s,
            .group = 1,
            .report = 30,
            .gridName = u"优惠项目汇总表"_s,
            .hiddenKeys = { u"by_id"_s },
            .statisticTypes = { u"项目"_s, u"客户"_s },
            .statisticCaption = u"统计类型"_s,
            .filters = filters,
            .drillDown = u"TForm_RE_SS_Disc_Detail2"_s,
            // By the statistic type chosen at the click.
            .drillCondition =
                [](const ReportWindow &window, const QString &key) {
                    // The key means a different thing for each type: with 项目 chosen, key 12 adds "
                    // and b.discid=12"; with 客户 it adds " and a.customerid=12".
                    return window.WhereText
                        + (window.timePointIndex() == 0 ? u" and b.discid="_s : u" and a.customerid="_s) + key;
                } },
        { .className = u"TForm_RE_SS_Disc_Detail1"_s,
            .caption = u"优惠项目明细表"_s,
            .browseRight = u"2202102"_s,
            .group = 1,
            .report = 32,
            .gridName = u"优惠项目明细表1"_s,
            .hiddenKeys = { u"by_id"_s },
            .filters = filters,
            .billForm = billOfRow(salesBill) },
        { .className = u"TForm_RE_SS_Disc_Detail2"_s,
            .caption = u"优惠项目明细"_s,
            .kind = ReportKind::DrillDown,
            .group = 1,
            .report = 32,
            .gridName = u"优惠项目明细"_s,
            .hiddenKeys = { u"by_id"_s, u"by_billtype"_s },
            .rowColour = saleLineColour,
            .billForm = billOfRow(salesBill) },
    };
}

QList<ReportDeclaration> subsidyReports()
{
    // These numbers are a.billtype of the reconciliation bills and start at 0 with 家电下乡. In the
    // promotion reports the same words stand for a.saletype, where 家电下乡 is 1, so the two lists of
    // entries cannot be shared.
    const QList<ReportFilter> filters = saleDateFilters()
        + QList<ReportFilter> { saleNameFilter(u"CheckBox3"_s, u"对帐单位："_s, u"Edit1"_s, u"c"_s),
              ReportFilters::department(), ReportFilters::salesman(),
              ReportFilters::entries(u"CheckBox4"_s, u"单据类别："_s, u"BoxBillType"_s,
                  { { u"家电下乡"_s, 0 }, { u"以旧换新"_s, 1 }, { u"节能补贴"_s, 2 } }, u" and a.billtype=%1"_s) };
    const QString bill = u"TForm_SS_Checkaccount_Edit1"_s;
    // Alias c is the reconciliation unit here, and a summary row is opened by a.companyid. Both
    // detail windows run report 22; only the one opened from the menu side has filters and a
    // browse right, while the drill-down takes its condition from the summary.
    return {
        { .className = u"TForm_RE_SS_Checkaccount_Total1"_s,
            .caption = u"下乡/换新对帐汇总表"_s,
            .browseRight = u"2202202"_s,
            .group = 1,
            .report = 21,
            .gridName = u"下乡/换新对帐汇总表"_s,
            .hiddenKeys = { u"by_id"_s },
            .filters = filters,
            .drillDown = u"TForm_RE_SS_Checkaccount_Detail2"_s,
            .drillCondition = keyedDrill(u" and a.companyid="_s) },
        { .className = u"TForm_RE_SS_Checkaccount_Detail2"_s,
            .caption = u"对帐明细"_s,
            .kind = ReportKind::DrillDown,
            .group = 1,
            .report = 22,
            .gridName = u"对帐明细"_s,
            .hiddenKeys = { u"by_id"_s },
            .billForm = billOfRow(bill) },
        { .className = u"TForm_RE_SS_Checkaccount_Detail1"_s,
            .caption = u"下乡/换新对帐明细表"_s,
            .browseRight = u"2202302"_s,
            .group = 1,
            .report = 22,
            .gridName = u"下乡/换新对帐明细表1"_s,
            .hiddenKeys = { u"by_id"_s },
            .filters = filters,
            .billForm = billOfRow(bill) },
    };
}

// The bills of a day or month row of a turnover report: the sales by the sales time point, the service work by its
// own, within [start, end) (a day: start alone), and the department chosen in the panel at the click.
QString turnoverDrillCondition(const ReportWindow &window, const QString &key)
{
    const bool months = window.declaration().period == ReportPeriod::Months;
    // A day's key goes into the condition as it is, so it must have the form of the compared
    // column, yyyy-MM-dd. `end` stays empty for a day and is not used.
    QString start = key;
    QString end;
    if (months) {
        // A month's key is read as yyyyMM: "202412" gives 2024-12-01 as the start and, through
        // addMonths, 2025-01-01 as the end. The turn of the year and the length of the month need
        // no handling of their own.
        const QDate first(key.left(4).toInt(), key.mid(4, 2).toInt(), 1);
        start = first.toString(u"yyyy-MM-dd"_s);
        end = first.addMonths(1).toString(u"yyyy-MM-dd"_s);
    }
    const auto dated = [&](int timePoint) {
        // Time point 1 is the audit time, cut to its day so that it compares with a day text;
        // every other value means the bill date.
        const QString column = timePoint == 1 ? u"convert(nvarchar,a.by_empdate,23)"_s : u"a.by_billdate"_s;
        // A month takes its first day and leaves out the first day of the next:
        // "a.by_billdate>='2024-12-01' and a.by_billdate<'2025-01-01'".
        return months ? u"%1>='%2' and %1<'%3'"_s.arg(column, start, end) : u"%1='%2'"_s.arg(column, start);
    };
    // The two charindex tests split the bills by type, so each bill is dated by one time point
    // only: 销售退货 by the sales one, 维修业务 by the service one. The outer brackets are needed because
    // of the "or"; without them, a condition joined later would bind to the service half alone.
    QString condition
        = u" and ((%1 and charindex('销售',a.by_billtype)>0) or (%2 and charindex('销售',a.by_billtype)=0))"_s.arg(
            dated(window.timePointIndex()), dated(window.timePoint2Index()));
    const QComboBox *departments = window.filterChoices(u"BoxDepartment"_s);
    // Index 0 is the blank entry and -1 no choice, so neither narrows the list. The box and the
    // list are used without a null test: the summary windows that use this function must keep
    // ReportFilters::department() among their filters.
    if (window.filterBox(u"CheckBox5"_s)->isChecked() && departments->currentIndex() > 0)
        condition += u" and a.departmentid=%1"_s.arg(departments->currentData().toInt());
    return condition;
}

// 单据 of a turnover bill: the sales bill read-only, or the viewer of the delivery, installation or repair.
std::pair<QString, int> turnoverBill(const ReportWindow &window, int viewRow)
{
    // Both sales types open as a sales bill. The keys must match the by_billtype texts of the
    // report letter for letter; the drill condition relies on the same texts when it looks for 销售.
    static const QHash<QString, BillKind> kinds { { u"销售出库"_s, BillKind::SalesBill },
        { u"销售退货"_s, BillKind::SalesBill }, { u"配送业务"_s, BillKind::Delivery },
        { u"安装业务"_s, BillKind::Installation }, { u"维修业务"_s, BillKind::Repair } };
    const auto kind = kinds.constFind(window.rowValue(viewRow, u"by_billtype"_s));
    // An unknown or empty type gives an empty class name and id 0 instead of falling back to some
    // kind of bill.
    if (kind == kinds.constEnd())
        return {};
    return { FormRegistry::billViewerClass(*kind), window.rowValue(viewRow, u"by_id"_s).toInt() };
}

QList<ReportDeclaration> turnoverReports()
{
    // Builds the day and the month window from one pattern. The period, the hidden key and the
    // first grid column must agree, because turnoverDrillCondition chooses how to read the key by
    // the period alone: by_curmonth for months, by_curdate for days.
    const auto summary = [](bool months) {
        const QString caption = months ? u"月营业额汇总表"_s : u"日营业额汇总表"_s;
        return ReportDeclaration { .className = months ? u"TForm_RE_Turnover_Month"_s : u"TForm_RE_Turnover_Day"_s,
            .caption = caption,
            .browseRight = months ? u"2200202"_s : u"2200102"_s,
            .group = 4,
            .report = months ? 1 : 0,
            .gridName = caption,
            .hiddenKeys = { months ? u"by_curmonth"_s : u"by_curdate"_s },
            .period = months ? ReportPeriod::Months : ReportPeriod::Days,
            .timePoint = u"销售统计时间点"_s,
            .timePoint2 = u"配送、安装、维修统计时间点"_s,
            .filters = { ReportFilters::department() },
            .drillDown = u"TForm_RE_Turnover_Detail1"_s,
            .drillCondition = turnoverDrillCondition,
            .columnMenu = true };
    };
    // Both summaries open this one list. It declares no period or time points, as the condition it
    // receives already holds the dates.
    return { summary(false), summary(true),
        { .className = u"TForm_RE_Turnover_Detail1"_s,
            .caption = u"营业额明细"_s,
            .kind = ReportKind::DrillDown,
            .group = 4,
            .report = 2,
            .gridName = u"营业额明细"_s,
            .hiddenKeys = { u"by_billtype"_s, u"by_id"_s },
            .billForm = turnoverBill } };
}

// Columns without a fourth value keep alignment 0, as the texts do; by_rate is among them although
// it shows a ratio. The quantities and amounts come in pairs: ordered, sold, not yet sold.
constexpr ShippedReportColumn orderGoods[] = {
    { u"by_goodsno", u"产品编号", 100 },
    { u"by_goodsname", u"名称", 120 },
    { u"by_goodsmodal", u"规格型号", 100 },
    { u"by_goodsunit", u"单位", 50 },
    { u"qty", u"订货量", 70, 1 },
    { u"amt", u"订货金额", 80, 1 },
    { u"referqty", u"已售量", 70, 1 },
    { u"by_referamt", u"已售金额", 80, 1 },
    { u"notqty", u"未售量", 70, 1 },
    { u"by_notamt", u"未售金额", 80, 1 },
    { u"by_rate", u"已售比率", 70 },
};

// Put in front of orderGoods for the two detail grids, which makes 10 + 11 = 21 columns; the
// summary uses orderGoods alone.
constexpr ShippedReportColumn orderHeads[] = {
    { u"billdate", u"制单日期", 95 },
    { u"billcode", u"单据编号", 145 },
    { u"by_customer", u"客户名称", 120 },
    { u"linkman", u"联系人", 80 },
    { u"phone", u"联系电话", 100 },
    { u"adr", u"地址", 120 },
    { u"by_shop", u"购买商场", 80 },
    { u"by_department", u"业务部门", 80 },
    { u"by_salesman", u"业务员", 80 },
    { u"by_op", u"制单人", 80 },
};

// Follows either the item or the customer column, so it must hold nothing that belongs to only one
// of the statistic types.
constexpr ShippedReportColumn promotionSums[] = {
    { u"by_saledisc", u"销售优惠", 80, 1 },
    { u"by_returndisc", u"退货优惠", 80, 1 },
    { u"by_netdisc", u"净优惠", 80, 1 },
};

constexpr ShippedReportColumn promotionLines[] = {
    { u"billdate", u"制单日期", 95 },
    { u"by_billtype", u"单据类型", 80 },
    { u"by_saletype", u"销售类型", 80 },
    { u"billcode", u"单据编号", 145 },
    { u"by_customer", u"客户名称", 120 },
    { u"linkman", u"联系人", 80 },
    { u"phone", u"联系电话", 80 },
    { u"adr", u"地址", 100 },
    { u"by_shop", u"购买商场", 80 },
    { u"by_department", u"业务部门", 80 },
    { u"by_salesman", u"业务员", 80 },
    { u"by_op", u"制单人", 80 },
    { u"by_disc", u"优惠项目", 120 },
    { u"amt", u"优惠金额", 80, 1 },
};

// The digits of by_subsidy0 to by_subsidy2 follow the 单据类别 entries of the filter: 0 下乡, 1 以旧换新, 2
// 节能补贴.
constexpr ShippedReportColumn subsidyTotals[] = {
    { u"by_company", u"对帐单位", 200 },
    { u"totalamt", u"对帐金额", 80, 1 },
    { u"by_subsidy0", u"下乡补贴", 80, 1 },
    { u"by_subsidy1", u"以旧换新", 80, 1 },
    { u"by_subsidy2", u"节能补贴", 80, 1 },
};

constexpr ShippedReportColumn subsidyLines[] = {
    { u"billcode", u"单据编号", 165 },
    { u"by_billtype", u"单据类别", 80 },
    { u"billdate", u"制单日期", 95 },
    { u"by_company", u"对帐单位", 120 },
    { u"by_department", u"业务部门", 80 },
    { u"by_salesman", u"业务员", 80 },
    { u"by_op", u"制单人", 80 },
    { u"by_emp", u"审核人", 80 },
    { u"empdate", u"审核时间", 125 },
    { u"amt", u"对帐金额", 80, 1 },
    { u"by_outsubsidy", u"出库补贴", 80, 1 },
    { u"by_backsubsidy", u"退货补贴", 80, 1 },
    { u"by_salecode", u"销售单号", 145 },
};

// The prefixes group the figures by business: s_ sales, e_ delivery, i_ installation, r_ repair.
// Delivery has an amount only, so there are 3 + 1 + 3 + 3 figures and three totals.
constexpr ShippedReportColumn turnoverFigures[] = {
    { u"s_amt", u"销售金额", 85, 1 },
    { u"s_profit", u"销售毛利", 85, 1 },
    { u"s_disc", u"销售优惠", 85, 1 },
    { u"e_amt", u"配送金额", 85, 1 },
    { u"i_amt", u"安装金额", 85, 1 },
    { u"i_profit", u"安装毛利", 85, 1 },
    { u"i_disc", u"安装优惠", 85, 1 },
    { u"r_amt", u"维修金额", 85, 1 },
    { u"r_profit", u"维修毛利", 85, 1 },
    { u"r_disc", u"维修优惠", 85, 1 },
    { u"by_totalamt", u"总金额", 85, 1 },
    { u"by_totalprofit", u"总毛利", 85, 1 },
    { u"by_totaldisc", u"总优惠", 85, 1 },
};

// by_billtype is more than a caption for the reader here: turnoverBill chooses the form to open by
// it.
constexpr ShippedReportColumn turnoverBills[] = {
    { u"by_billtype", u"业务类型", 80 },
    { u"by_billdate", u"制单日期", 95 },
    { u"billcode", u"单据编号", 145 },
    { u"by_customer", u"客户名称", 120 },
    { u"linkman", u"联系人", 80 },
    { u"phone", u"联系电话", 100 },
    { u"adr", u"地址", 120 },
    { u"by_department", u"业务部门", 80 },
    { u"by_salesman", u"业务员", 80 },
    { u"by_op", u"制单人", 80 },
    { u"by_emp", u"审核人", 80 },
    { u"by_empdate", u"审核时间", 125 },
    { u"invoiceno", u"发票号码", 100 },
    { u"by_amt", u"金额", 80, 1 },
    { u"by_profit", u"毛利", 80, 1 },
    { u"by_disc", u"优惠", 80, 1 },
};
}

QList<ReportDeclaration> salesOrderReportDeclarations()
{
    return orderReports() + promotionReports() + subsidyReports() + turnoverReports();
}

// Each grid name must equal the gridName of its declaration, with the statistic type's index added
// for 优惠项目汇总表. A name changed on one side only leaves that grid without its default layout.
void registerSalesOrderGridDefaults()
{
    QList<ShippedGridColumn> columns;
    const auto add
        = [&columns](const char16_t *grid, std::initializer_list<std::span<const ShippedReportColumn>> parts) {
              appendShippedColumns(columns, grid, parts);
          };
    // These arrays end with the function, but appendShippedColumns reads them during the call, and
    // the field and caption texts they point to are literals that last as long as the program.
    constexpr ShippedReportColumn promotionItem[] = { { u"by_disc", u"优惠项目", 200 } };
    constexpr ShippedReportColumn promotionCustomer[] = { { u"by_customer", u"客户名称", 200 } };
    constexpr ShippedReportColumn day[] = { { u"by_curdate", u"日期", 80 } };
    constexpr ShippedReportColumn month[] = { { u"by_curmonth", u"月份", 80 } };
    add(u"销售订单汇总表", { orderGoods });
    add(u"销售订单明细表1", { orderHeads, orderGoods });
    add(u"销售订单明细表2", { orderHeads, orderGoods });
    add(u"优惠项目汇总表0", { promotionItem, promotionSums });
    add(u"优惠项目汇总表1", { promotionCustomer, promotionSums });
    add(u"优惠项目明细表1", { promotionLines });
    add(u"优惠项目明细", { promotionLines });
    add(u"下乡/换新对帐汇总表", { subsidyTotals });
    add(u"对帐明细", { subsidyLines });
    add(u"下乡/换新对帐明细表1", { subsidyLines });
    add(u"日营业额汇总表", { day, turnoverFigures });
    add(u"月营业额汇总表", { month, turnoverFigures });
    add(u"营业额明细", { turnoverBills });
    GridDefaults::add(columns);
}
