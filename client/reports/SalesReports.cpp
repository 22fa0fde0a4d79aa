// The sales reports of group 1: 销售日报表 and 销售月报表 (reports 0 and 1), 销售排行榜 (4 to 10 by its rank type),
// 销售出库/退货汇总表 (11 to 14 by bill type and statistics type), 销售出库/退货明细表 (15, 16) and the list every one
// of their figures opens, 销售明细 (17), with its bill-type colours. The summary and the detail serve both bill
// types: the menu item's mode picks the caption, the report and the bill type every condition begins with.

#include "reports/ReportForms.h"

#include "core/GridDefaults.h"
#include "core/SharedFunctions.h"
#include "shell/FormRegistry.h"

#include <QColor>

#include <algorithm>
#include <span>

using namespace Qt::Literals::StringLiterals;

namespace {
const QString saleLines = u"TForm_RE_SS_Sale_Detail2"_s;

// The condition of a day or month row for 销售明细: that day, or that month up to the first day of the next, on the
// bill or audit date as the time point stands at the click, with the department ticked then.
QString salesPeriodDrill(const ReportWindow &window, const QString &key)
{
    const bool audit = window.timePointIndex() == 1;
    const QString column = audit ? u"convert(nvarchar,a.empdate,23)"_s : u"a.billdate"_s;
    QString condition;
    if (window.declaration().period == ReportPeriod::Months) {
        const int year = key.left(4).toInt();
        const int month = key.mid(4, 2).toInt();
        const QDate first(year, month, 1);
        if (!first.isValid())
            return {};
        condition = u" and %1>='%2' and %1<'%3'"_s.arg(
            column, first.toString(u"yyyy-MM-dd"_s), first.addMonths(1).toString(u"yyyy-MM-dd"_s));
    } else {
        condition = u" and %1='%2'"_s.arg(column, QuoteSql(key));
    }
    return condition + window.filterCondition(4);
}

ReportDeclaration salesPeriodReport(bool months)
{
    const QString caption = months ? u"销售月报表"_s : u"销售日报表"_s;
    return { .className = months ? u"TForm_RE_SS_Month"_s : u"TForm_RE_SS_Day"_s,
        .caption = caption,
        .browseRight = months ? u"2201202"_s : u"2201102"_s,
        .group = 1,
        .report = months ? 1 : 0,
        .gridName = caption,
        .hiddenKeys = { months ? u"by_curmonth"_s : u"by_curdate"_s },
        .period = months ? ReportPeriod::Months : ReportPeriod::Days,
        .timePoint = u"销售统计时间点"_s,
        .filters = { ReportFilters::department() },
        .drillDown = saleLines,
        .drillCondition = salesPeriodDrill };
}

// The rank types of 销售排行榜: the fragment of a row's key, and the one of a row without a key (none: the key's).
struct RankType
{
    const char16_t *caption;
    const char16_t *keyed;
    const char16_t *unkeyed;
};

constexpr RankType rankTypes[] = {
    { u"产品", u" and b.goodsid=", nullptr },
    { u"品牌", u" and f.brandid=", u" and f.brandid is null" },
    { u"大类", u" and p.goodstypeid=", u" and p.goodstypeid is null" },
    { u"小类", u" and f.goodstypeid=", u" and f.goodstypeid is null" },
    { u"客户", u" and a.customerid=", u" and a.customerid is null" },
    { u"部门", u" and a.departmentid=", u" and a.departmentid is null" },
    { u"业务员", u" and b.salesmanid=", u" and b.salesmanid is null" },
};

// 明细 of the ranking: the panel's dates and department as they stand at the click, and the fragment of the rank
// type chosen then for the row's key.
QString rankingDrill(const ReportWindow &window, const QString &key)
{
    const RankType &type = rankTypes[std::clamp(window.timePointIndex(), 0, int(std::size(rankTypes)) - 1)];
    const QString fragment = key.isEmpty() && type.unkeyed
        ? QString::fromUtf16(type.unkeyed)
        : QString::fromUtf16(type.keyed) + QString::number(key.toInt());
    return window.filterCondition(4) + fragment;
}

ReportDeclaration ranking()
{
    QStringList choices;
    for (const RankType &type : rankTypes)
        choices << QString::fromUtf16(type.caption);
    return { .className = u"TForm_RE_SS_Charts1"_s,
        .caption = u"销售排行榜"_s,
        .browseRight = u"2201302"_s,
        .group = 1,
        .report = 4,
        .gridName = u"销售排行榜"_s,
        .hiddenKeys = { u"by_id"_s },
        .totalsMarker = u"-1"_s,
        .statisticTypes = choices,
        .statisticCaption = u"排行类型"_s,
        .statisticTypeSent = false,
        .filters = saleDateFilters() << ReportFilters::department(),
        .sortDirection = 0,
        .drillDown = saleLines,
        .drillCondition = rankingDrill };
}

// The conditions of the summary and the detail, in the order they are written: the detail compares the audit day as
// national text and adds the store.
QList<ReportFilter> saleFilters(bool detail)
{
    QList<ReportFilter> filters = saleDateFilters(detail ? u"nvarchar"_s : u"varchar"_s);
    filters << saleNameFilter(u"CheckBox3"_s, u"客户名称："_s, u"Edit1"_s, u"c"_s) << saleGoodsCodeFilter()
            << QList<ReportFilter> { ReportFilters::department(), ReportFilters::salesman(u" and b.salesmanid=%1"_s),
                   ReportFilters::entries(u"CheckBox7"_s, u"销售类型："_s, u"BoxSaleType"_s,
                       { { u"普通销售"_s, 0 }, { u"家电下乡"_s, 1 }, { u"以旧换新"_s, 2 }, { u"节能补贴"_s, 3 } },
                       u" and a.saletype=%1"_s),
                   ReportFilters::flag(u"CheckBox9"_s, u"需送货"_s, u" and b.deliver=1"_s),
                   ReportFilters::flag(u"CheckBox10"_s, u"需安装"_s, u" and b.install=1"_s),
                   ReportFilters::flag(u"CheckBox11"_s, u"赠品"_s, u" and b.qift=1"_s) };
    if (detail)
        filters << ReportFilter { u"CheckBox12"_s, u"仓库："_s, u"BoxStore"_s, u"aa_store"_s, u"storeid"_s,
            u"useflag=0"_s, u" and b.storeid=%1"_s };
    return filters;
}

// 明细 of the summary: its last condition and the row's goods or customer, as the statistics type stands at the click.
QString summaryDrill(const ReportWindow &window, const QString &key)
{
    return window.WhereText + (window.timePointIndex() == 0 ? u" and b.goodsid="_s : u" and a.customerid="_s)
        + QString::number(key.toInt());
}

// A window of one bill type (mode 0 issues, 1 returns): its caption, right and report by the mode, every condition
// beginning with the bill type.
ReportDeclaration saleBills(int mode, const QString &className, const QString &issues, const QString &returns,
    const QString &issueRight, const QString &returnRight, int issueReport, int returnReport)
{
    const QString caption = mode == 0 ? issues : returns;
    return { .className = className,
        .caption = caption,
        .browseRight = mode == 0 ? issueRight : returnRight,
        .group = 1,
        .report = mode == 0 ? issueReport : returnReport,
        .gridName = caption,
        .hiddenKeys = { u"by_id"_s },
        .filters = saleFilters(false),
        .leadingWhere = u" and a.billtype=%1"_s.arg(mode) };
}

ReportDeclaration saleTotal(int mode)
{
    ReportDeclaration declaration = saleBills(mode, u"TForm_RE_SS_Sale_Total1"_s, u"销售出库汇总表"_s,
        u"销售退货汇总表"_s, u"2201602"_s, u"2201802"_s, 11, 13);
    declaration.statisticTypes = { u"产品"_s, u"客户"_s };
    declaration.statisticTypeSent = false;
    declaration.drillDown = saleLines;
    declaration.drillCondition = summaryDrill;
    return declaration;
}

ReportDeclaration saleDetail(int mode)
{
    ReportDeclaration declaration = saleBills(mode, u"TForm_RE_SS_Sale_Detail1"_s, u"销售出库明细表"_s,
        u"销售退货明细表"_s, u"2201702"_s, u"2201902"_s, 15, 16);
    declaration.filters = saleFilters(true);
    declaration.bill = BillKind::SalesBill;
    return declaration;
}

// 销售明细: issue lines green and return lines purple in the second column, the totals row as every row.
ReportDeclaration saleLineList()
{
    return { .className = saleLines,
        .caption = u"销售明细"_s,
        .kind = ReportKind::DrillDown,
        .group = 1,
        .report = 17,
        .gridName = u"销售明细"_s,
        .hiddenKeys = { u"by_id"_s, u"by_billtype"_s },
        .bill = BillKind::SalesBill,
        .rowColour = saleLineColour };
}

constexpr ShippedReportColumn issueFigures[] = {
    { u"s_qty", u"销售数量", 80, 1 },
    { u"s_amt", u"销售金额", 80, 1 },
    { u"s_profit", u"销售毛利", 80, 1 },
    { u"s_disc", u"销售优惠", 80, 1 },
    { u"r_qty", u"退货数量", 80, 1 },
    { u"r_amt", u"退货金额", 80, 1 },
    { u"r_profit", u"退货毛利", 80, 1 },
    { u"r_disc", u"退货优惠", 80, 1 },
};

constexpr ShippedReportColumn netFigures[] = {
    { u"n_qty", u"净销售量", 80, 1 },
    { u"n_amt", u"净销售额", 80, 1 },
    { u"n_profit", u"净毛利", 80, 1 },
    { u"n_disc", u"净优惠", 80, 1 },
};

constexpr ShippedReportColumn goodsNames[] = {
    { u"tablecode", u"产品编号", 120 },
    { u"name", u"名称", 120 },
    { u"goodsmodal", u"规格型号", 120 },
    { u"by_goodsunit", u"单位", 40 },
};

constexpr ShippedReportColumn customerNames[] = {
    { u"tablecode", u"客户编号", 100 },
    { u"name", u"客户名称", 150 },
};

constexpr ShippedReportColumn summaryFigures[] = {
    { u"qty", u"数量", 80, 1 },
    { u"amt", u"金额", 90, 1 },
    { u"profit", u"毛利", 90, 1 },
    { u"disc", u"优惠", 80, 1 },
};

constexpr ShippedReportColumn saleLineHead[] = {
    { u"billcode", u"单据编号", 125 },
    { u"by_billtype", u"单据类型", 70 },
};

constexpr ShippedReportColumn lineColumns[] = {
    { u"by_saletype", u"销售类型", 70 },
    { u"billdate", u"制单日期", 80 },
    { u"billcode", u"单据编号", 125 },
    { u"by_customer", u"客户名称", 120 },
    { u"linkman", u"联系人", 70 },
    { u"phone", u"联系电话", 100 },
    { u"adr", u"地址", 150 },
    { u"by_shop", u"购买商场", 90 },
    { u"by_department", u"业务部门", 80 },
    { u"by_salesman", u"业务员", 70 },
    { u"by_op", u"制单人", 70 },
    { u"by_emp", u"审核人", 70 },
    { u"empdate", u"审核时间", 130 },
    { u"invoiceno", u"发票号码", 90 },
    { u"by_store", u"仓库", 80 },
    { u"by_goodsno", u"产品编号", 100 },
    { u"by_goodsname", u"名称", 120 },
    { u"by_goodsmodal", u"规格型号", 100 },
    { u"by_goodsunit", u"单位", 40 },
    { u"qty", u"开单数量", 70, 1 },
    { u"amt", u"金额", 80, 1 },
    { u"profit", u"毛利", 80, 1 },
    { u"discamt", u"优惠金额", 70, 1 },
    { u"outinqty", u"已出入库数量", 80, 1 },
    { u"referqty", u"已引用数量", 80, 1 },
    { u"by_referbillcode", u"引用单号", 125 },
};

constexpr ShippedReportColumn dayKey[] = { { u"by_curdate", u"日期", 80 } };
constexpr ShippedReportColumn monthKey[] = { { u"by_curmonth", u"月份", 80 } };
constexpr ShippedReportColumn monthProfit[] = { { u"n_profit", u"合计毛利", 80, 1 } };
constexpr ShippedReportColumn rankedNames[][1] = {
    { { u"name", u"品牌", 120 } },
    { { u"name", u"大类", 120 } },
    { { u"name", u"小类", 120 } },
    { { u"name", u"部门", 120 } },
    { { u"name", u"业务员", 120 } },
};
}

QVariant saleLineColour(const ReportWindow &window, int sourceRow, int column)
{
    if (column != 1 || window.hiddenSourceValue(sourceRow, u"by_id"_s).isEmpty())
        return {};
    return window.hiddenSourceValue(sourceRow, u"by_billtype"_s) == u"销售出库"_s ? QColor(112, 175, 112)
                                                                                  : QColor(109, 73, 129);
}

QList<ReportDeclaration> salesReportDeclarations()
{
    return { salesPeriodReport(false), salesPeriodReport(true), ranking(), saleTotal(0), saleTotal(1), saleDetail(0),
        saleDetail(1), saleLineList() };
}

void registerSalesReportForms()
{
    for (const QString &className : { u"TForm_RE_SS_Sale_Total1"_s, u"TForm_RE_SS_Sale_Detail1"_s }) {
        if (FormRegistry::hasForm(className))
            continue;
        const bool total = className == u"TForm_RE_SS_Sale_Total1";
        FormRegistry::addModeForm(className, [total](QWidget *owner, int mode) {
            return new ReportWindow(total ? saleTotal(mode == 1 ? 1 : 0) : saleDetail(mode == 1 ? 1 : 0), owner);
        });
    }
}

void registerSalesReportGridDefaults()
{
    QList<ShippedGridColumn> columns;
    const auto add
        = [&columns](const char16_t *grid, std::initializer_list<std::span<const ShippedReportColumn>> parts) {
              appendShippedColumns(columns, grid, parts);
          };
    add(u"销售日报表", { dayKey, issueFigures, netFigures });
    add(u"销售月报表", { monthKey, issueFigures, monthProfit });
    add(u"销售排行榜0", { goodsNames, issueFigures, netFigures });
    add(u"销售排行榜1", { rankedNames[0], issueFigures, netFigures });
    add(u"销售排行榜2", { rankedNames[1], issueFigures, netFigures });
    add(u"销售排行榜3", { rankedNames[2], issueFigures, netFigures });
    add(u"销售排行榜4", { customerNames, issueFigures, netFigures });
    add(u"销售排行榜5", { rankedNames[3], issueFigures, netFigures });
    add(u"销售排行榜6", { rankedNames[4], issueFigures, netFigures });
    add(u"销售出库汇总表0", { goodsNames, summaryFigures });
    add(u"销售出库汇总表1", { customerNames, summaryFigures });
    add(u"销售退货汇总表0", { goodsNames, summaryFigures });
    add(u"销售退货汇总表1", { customerNames, summaryFigures });
    add(u"销售出库明细表", { lineColumns });
    add(u"销售退货明细表", { lineColumns });
    // 销售明细: the bill and its type first, then the detail's columns but the bill code.
    const std::span<const ShippedReportColumn> line(lineColumns);
    add(u"销售明细", { saleLineHead, line.subspan(0, 2), line.subspan(3) });
    GridDefaults::add(columns);
}
