// The service summaries: 配送汇总表, 安装汇总表 and 维修汇总表 by statistic type (reports 2 to 5 of groups 7, 6 and
// 5), the service-item and parts summaries of the installation and repair orders (reports 15 and 16 of groups 6 and
// 5) with their drill-down lists (17 and 18), and the default layouts of their grids.

#include "core/GridDefaults.h"
#include "reports/ReportForms.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// 制单日期 (ticked at opening) and 审核日期, the first rows of every summary's panel.
QList<ReportFilter> billAndAuditDates()
{
    // Only the bill dates pass true as the last argument. These two filters use up CheckBox1,
    // CheckBox2 and DateTimePicker1 to 4, so filters added after them need other object names.
    return { ReportFilters::dates(u"CheckBox1"_s, u"制单日期："_s, u"DateTimePicker1"_s, u"DateTimePicker2"_s,
                 reportDateRangeFragment(u"billdate"_s), true),
        ReportFilters::dates(u"CheckBox2"_s, u"审核日期："_s, u"DateTimePicker3"_s, u"DateTimePicker4"_s,
            reportDateRangeFragment(u"empdate"_s)) };
}

// One row makes one statistic summary. A null drillDown does more than hide the button:
// statisticSummary takes it as the sign of delivery and chooses the statistic types and totals
// marker by it.
struct SummaryBusiness
{
    const char16_t *code; // of the class names: EX, IS, RP
    const char16_t *name; // 配送, 安装, 维修
    int group;
    const char16_t *right;
    const char16_t *drillDown; // nullptr: 明细 is hidden
    const char16_t *conditionDialog;
};

constexpr SummaryBusiness summaryBusinesses[] = {
    { u"EX", u"配送", 7, u"2202602", nullptr, u"TForm_EX_GroupCondition" },
    { u"IS", u"安装", 6, u"2202902", u"TForm_RE_IS_Detail1", u"TForm_IS_GroupCondition" },
    { u"RP", u"维修", 5, u"2203602", u"TForm_RE_RP_Detail1", u"TForm_RP_GroupCondition" },
};

// The key field of a work order's head that each statistic type of 安装汇总表 and 维修汇总表 totals by.
constexpr const char16_t *statisticKeys[] = { u"customerid", u"providerid", u"infoid", u"departmentid" };

// The closed orders of a row's key (none: the orders without one) under the type chosen at the click.
QString statisticDrillCondition(const ReportWindow &window, const QString &key)
{
    // The index is held within 0 to 3, so an index of -1 falls back to customerid instead of
    // reading outside the array. The array must keep the order of the work-order statistic types
    // in statisticSummary.
    const QString field = QString::fromUtf16(statisticKeys[qBound(0, window.timePointIndex(), 3)]);
    // An equals sign with nothing after it would not be valid SQL, so an empty key asks for null.
    // Under 按部门 it gives " a.billstate=3 and a.departmentid is null", followed by the summary's
    // own conditions.
    if (key.isEmpty())
        return u" a.billstate=3 and a.%1 is null"_s.arg(field) + window.WhereText;
    // Index 1 and key 57 give " a.billstate=3 and a.providerid=57" and then WhereText. The text
    // starts without " and", so WhereText has to bring its own. It is joined after arg has run, so
    // per cent signs in it are not read as place markers.
    return u" a.billstate=3 and a.%1="_s.arg(field) + key + window.WhereText;
}

// Delivery and the two work-order businesses share this builder but total by different things: the
// third and fourth types are 按物流 and 按产品 for delivery, 按信息费对象 and 按部门 for the others.
ReportDeclaration statisticSummary(const SummaryBusiness &business)
{
    const QString caption = QString::fromUtf16(business.name) + u"汇总表"_s;
    const bool delivery = business.drillDown == nullptr;
    // The position of a statistic type carries its meaning: statisticKeys and the name columns of
    // the grid defaults are matched to it by index. Moving a type here means moving it there too.
    ReportDeclaration declaration { .className = u"TForm_RE_%1_Total1"_s.arg(QString::fromUtf16(business.code)),
        .caption = caption,
        .browseRight = QString::fromUtf16(business.right),
        .group = business.group,
        .report = 2,
        .gridName = caption,
        .hiddenKeys = { u"by_id"_s },
        .totalsMarker = delivery ? QString() : u"-9999"_s,
        .statisticTypes = delivery ? QStringList { u"按客户"_s, u"按结算商场"_s, u"按物流"_s, u"按产品"_s }
                                   : QStringList { u"按客户"_s, u"按厂商"_s, u"按信息费对象"_s, u"按部门"_s },
        .filters = billAndAuditDates() << ReportFilters::department(),
        .conditionDialog = QString::fromUtf16(business.conditionDialog),
        .drillDown = delivery ? QString() : QString::fromUtf16(business.drillDown) };
    // Delivery names no drill-down class, so its condition stays unset.
    if (!delivery)
        declaration.drillCondition = &statisticDrillCondition;
    return declaration;
}

// The service-item (15) and parts (16) summaries of a business and their drill-down lists (17, 18).
struct LineSummary
{
    const char16_t *what; // 项目, 配件
    // Also decides between Service and Goods in lineClass, and lineDetail adds 2 to it for the
    // drill-down list.
    int report;
    const char16_t *codeCaption; // 项目编号：, 产品编号：
    // Looks the code up in the master table through exists, because the order line holds only the
    // id. The outer per cent signs are SQL wildcards around the place marker %1.
    const char16_t *codeFragment;
    // Left open after the equals sign; the drill condition appends the key of the clicked row.
    const char16_t *keyFragment;
};

constexpr LineSummary lineSummaries[] = {
    { u"项目", 15, u"项目编号：",
        u" and exists(select 1 from aa_service bb where b.serviceid=bb.serviceid and bb.tablecode like '%%1%')",
        u" and b.serviceid=" },
    { u"配件", 16, u"产品编号：",
        u" and exists(select 1 from aa_goods bb where b.goodsid=bb.goodsid and bb.tablecode like '%%1%')",
        u" and b.goodsid=" },
};

// Each row is combined with both rows of lineSummaries, which is why it carries two rights, one
// for the items and one for the parts.
struct LineBusiness
{
    const char16_t *code;
    const char16_t *name;
    int group;
    const char16_t *serviceRight;
    const char16_t *goodsRight;
    const char16_t *conditionDialog;
    const char16_t *key; // of the drill-down rows
    BillKind bill;
};

constexpr LineBusiness lineBusinesses[] = {
    { u"IS", u"安装", 6, u"2203102", u"2203202", u"TForm_IS_GroupCondition", u"installid", BillKind::Installation },
    { u"RP", u"维修", 5, u"2203902", u"2204002", u"TForm_RP_GroupCondition", u"repairid", BillKind::Repair },
};

// IS with report 15 and "Total1" gives TForm_RE_IS_ServiceTotal1; RP with 16 and "Detail1" gives
// TForm_RE_RP_GoodsDetail1. Any report number other than 15 counts as parts. The summary and its
// list both take their names from here, so the drillDown of one matches the className of the
// other.
QString lineClass(const LineBusiness &business, const LineSummary &summary, const char *kind)
{
    return u"TForm_RE_%1_%2%3"_s.arg(
        QString::fromUtf16(business.code), summary.report == 15 ? u"Service"_s : u"Goods"_s, QString::fromLatin1(kind));
}

// Puts the two date rows first and the text filters and department after them. The customer and
// provider fragments read alias c, the code and key fragments alias b, so the query behind the
// report has to supply both.
ReportDeclaration lineSummary(const LineBusiness &business, const LineSummary &summary)
{
    // Serves as the grid name too, so it must equal a name given in
    // registerServiceSummaryGridDefaults, such as 安装项目汇总表, for the default layout to apply.
    const QString caption = QString::fromUtf16(business.name) + QString::fromUtf16(summary.what) + u"汇总表"_s;
    // Held as a string of its own so that the drill condition can capture it by value and still
    // use it after this function has returned.
    const QString keyFragment = QString::fromUtf16(summary.keyFragment);
    return { .className = lineClass(business, summary, "Total1"),
        .caption = caption,
        .browseRight = QString::fromUtf16(summary.report == 15 ? business.serviceRight : business.goodsRight),
        .group = business.group,
        .report = summary.report,
        .gridName = caption,
        .hiddenKeys = { u"by_id"_s },
        .filters = billAndAuditDates()
            << QList<ReportFilter> { ReportFilters::text(u"CheckBox3"_s, u"客户名称："_s, u"Edit1"_s,
                                         u" and (c.by_customer like '%%1%' or c.by_customercode like '%%1%')"_s),
                   ReportFilters::text(u"CheckBox6"_s, u"厂商名称："_s, u"Edit3"_s,
                       u" and (c.by_provider like '%%1%' or c.by_provider like '%%1%')"_s),
                   ReportFilters::text(u"CheckBox4"_s, QString::fromUtf16(summary.codeCaption), u"Edit2"_s,
                       QString::fromUtf16(summary.codeFragment)),
                   ReportFilters::department() },
        .conditionDialog = QString::fromUtf16(business.conditionDialog),
        .drillDown = lineClass(business, summary, "Detail1"),
        .drillCondition = [keyFragment](const ReportWindow &window, const QString &key) {
            // Here WhereText comes first and the key fragment brings its own " and", unlike
            // statisticDrillCondition, which opens the condition itself. An item row with key 31
            // adds " and b.serviceid=31".
            return window.WhereText + keyFragment + key;
        } };
}

// The list that a lineSummary row opens: report 15 leads to 17 and 16 to 18. It reads a numbered
// report of the group and names no view.
ReportDeclaration lineDetail(const LineBusiness &business, const LineSummary &summary)
{
    const QString caption = QString::fromUtf16(business.name) + QString::fromUtf16(summary.what) + u"明细"_s;
    // The grid name is the caption with 1 added, as in 安装项目明细1, the form used for the default
    // layouts below. The hidden key and the bill kind must belong to the same business: installid
    // with Installation, repairid with Repair.
    return { .className = lineClass(business, summary, "Detail1"),
        .caption = caption,
        .kind = ReportKind::DrillDown,
        .group = business.group,
        .report = summary.report + 2,
        .gridName = caption + u"1"_s,
        .hiddenKeys = { QString::fromUtf16(business.key) },
        .bill = business.bill };
}

// One column of a default layout. In the tables below alignment is 0 for texts and 1 for
// quantities, prices and amounts.
struct SummaryColumn
{
    const char16_t *field;
    const char16_t *caption;
    int width;
    int alignment;
};

// The name column of each statistic type, then the figures of the period reports.
constexpr const char16_t *deliveryGrids[] = { u"配送汇总表0", u"配送汇总表1", u"配送汇总表2", u"配送汇总表3" };
// The digit at the end is the index of the statistic type, so each type has a layout of its own.
constexpr const char16_t *installGrids[] = { u"安装汇总表0", u"安装汇总表1", u"安装汇总表2", u"安装汇总表3" };
constexpr const char16_t *repairGrids[] = { u"维修汇总表0", u"维修汇总表1", u"维修汇总表2", u"维修汇总表3" };
// Headings of the by_name column, in the order of delivery's statistic types.
constexpr const char16_t *deliveryNames[] = { u"客户名称", u"结算商场", u"物流名称", u"产品名称" };
// The same for installation and repair, in the order of statisticKeys.
constexpr const char16_t *workOrderNames[] = { u"客户名称", u"厂商名称", u"信息费对象", u"部门名称" };

// Only delivery uses these figures; the work-order grids get theirs from appendWorkOrderFigures.
constexpr SummaryColumn deliverySummaryFigures[] = {
    { u"s_totalqty", u"送货数量", 90, 1 },
    { u"s_replaceamt", u"送货物流代收", 90, 1 },
    { u"l_totalqty", u"拉货数量", 90, 1 },
    { u"l_replaceamt", u"拉货物流代收", 90, 1 },
};

constexpr SummaryColumn serviceColumns[] = {
    { u"by_code", u"项目编号", 100, 0 },
    { u"by_name", u"名称", 150, 0 },
    { u"c_amt", u"保外金额", 90, 1 },
    { u"p_amt", u"保内金额", 90, 1 },
    { u"by_totalamt", u"总金额", 90, 1 },
};

constexpr SummaryColumn goodsColumns[] = {
    { u"by_code", u"产品编号", 100, 0 },
    { u"by_name", u"名称", 150, 0 },
    { u"by_goodsmodal", u"规格型号", 100, 0 },
    { u"by_unit", u"单位", 50, 0 },
    { u"c_qty", u"保外数量", 80, 1 },
    { u"c_amt", u"保外金额", 80, 1 },
    { u"p_qty", u"保内数量", 80, 1 },
    { u"p_amt", u"保内金额", 80, 1 },
    { u"by_totalqty", u"总数量", 80, 1 },
    { u"by_totalamt", u"总金额", 80, 1 },
};

// A drill-down row: the work order, then its line.
constexpr SummaryColumn orderColumns[] = {
    { u"billcode", u"单据编号", 125, 0 },
    { u"billdate", u"登记时间", 130, 0 },
    { u"by_customer", u"客户名称", 120, 0 },
    { u"by_department", u"业务部门", 80, 0 },
};

// Placed after orderColumns in the item lists. The amount field is newamt here, while the parts
// lists below use amt.
constexpr SummaryColumn serviceLineColumns[] = {
    { u"by_code", u"项目编号", 90, 0 },
    { u"by_name", u"项目名称", 120, 0 },
    { u"by_chargeflag", u"收费类型", 60, 0 },
    { u"newamt", u"金额", 80, 1 },
};

constexpr SummaryColumn goodsLineColumns[] = {
    { u"by_code", u"产品编号", 90, 0 },
    { u"by_name", u"产品名称", 120, 0 },
    { u"by_goodsmodal", u"规格型号", 90, 0 },
    { u"by_chargeflag", u"收费类型", 60, 0 },
    { u"qty", u"数量", 60, 1 },
    { u"newprice", u"单价", 70, 1 },
    { u"amt", u"金额", 80, 1 },
};
}

// Yields three statistic summaries, then for each of the two businesses an item summary with its
// list and a parts summary with its list: 3 + 2 x 2 x 2 = 11 declarations.
QList<ReportDeclaration> serviceSummaryDeclarations()
{
    QList<ReportDeclaration> declarations;
    for (const SummaryBusiness &business : summaryBusinesses)
        declarations << statisticSummary(business);
    for (const LineBusiness &business : lineBusinesses) {
        for (const LineSummary &summary : lineSummaries)
            declarations << lineSummary(business, summary) << lineDetail(business, summary);
    }
    return declarations;
}

// Gathers the layouts of all these grids in one list and hands it over in a single call at the
// end. The grid names are written out here, so a changed caption or business name above has to be
// changed here as well.
void registerServiceSummaryGridDefaults()
{
    QList<ShippedGridColumn> columns;
    // The generic parameter is bound by reference, so each table keeps its array type and the loop
    // knows its length.
    const auto add = [&columns](const char16_t *grid, const auto &shown) {
        for (const SummaryColumn &column : shown)
            columns.append({ grid, column.field, column.caption, column.width, column.alignment, true });
    };
    // One pass lays out the three grids of a statistic type. The same index picks the grid name
    // and the heading of by_name, so the arrays must stay parallel and hold four entries each.
    for (int type = 0; type < 4; ++type) {
        // The name column is appended before the figures, so it comes first among the grid's
        // columns in the list.
        columns.append({ deliveryGrids[type], u"by_name", deliveryNames[type], 200, 0, true });
        add(deliveryGrids[type], deliverySummaryFigures);
        columns.append({ installGrids[type], u"by_name", workOrderNames[type], 150, 0, true });
        // The last argument is the one difference between the installation call and the repair
        // call.
        appendWorkOrderFigures(columns, installGrids[type], 95, false);
        columns.append({ repairGrids[type], u"by_name", workOrderNames[type], 150, 0, true });
        appendWorkOrderFigures(columns, repairGrids[type], 95, true);
    }
    add(u"安装项目汇总表", serviceColumns);
    add(u"维修项目汇总表", serviceColumns);
    add(u"安装配件汇总表", goodsColumns);
    add(u"维修配件汇总表", goodsColumns);
    // Both businesses use the same columns, the order's first and the line's after them, appended
    // under one grid name.
    for (const char16_t *grid : { u"安装项目明细1", u"维修项目明细1" }) {
        add(grid, orderColumns);
        add(grid, serviceLineColumns);
    }
    for (const char16_t *grid : { u"安装配件明细1", u"维修配件明细1" }) {
        add(grid, orderColumns);
        add(grid, goodsLineColumns);
    }
    GridDefaults::add(columns);
}
