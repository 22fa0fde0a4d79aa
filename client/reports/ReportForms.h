#pragma once

#include "core/ColumnLayout.h"
#include "templates/ReportWindow.h"

#include <QDate>
#include <QList>

#include <initializer_list>
#include <span>

// The report windows and drill-down lists of the reports area, joined to the form registry under their class names,
// and the default layouts of their grids.
void registerReportForms();
void registerReportGridDefaults();
void registerReminderGridDefaults();
void registerServiceChartGridDefaults();

// Every report window the area declares (tests run each one's request against its layout).
QList<ReportDeclaration> reportDeclarations();

// The service day and month reports (配送/安装/维修日报表 and 月报表) and the work-order drill-down lists (安装明细,
// 维修明细): ServiceReports.cpp.
QList<ReportDeclaration> serviceReportDeclarations();
// 配送/安装/维修汇总表 by statistic type, the service-item and parts summaries of the installation and repair orders
// and their drill-down lists, with the default layouts of their grids: ServiceSummaryReports.cpp.
QList<ReportDeclaration> serviceSummaryDeclarations();
void registerServiceSummaryGridDefaults();
// A column of a shipped grid layout as the report files list it (alignment 1: a right-aligned number).
struct ShippedReportColumn
{
    const char16_t *field;
    const char16_t *caption;
    int width;
    int alignment = 0;
};
// Appends the columns of the parts, in their order and all shown, to the layout of the grid `grid`:
// ReportGridDefaults.cpp.
void appendShippedColumns(QList<ShippedGridColumn> &columns, const char16_t *grid,
    std::initializer_list<std::span<const ShippedReportColumn>> parts);
// The columns of the work orders' figures at a width, right-aligned (the repair orders' with 成本-返厂费用):
// ReportGridDefaults.cpp.
void appendWorkOrderFigures(QList<ShippedGridColumn> &columns, const char16_t *grid, int width, bool repair);

// The money reports of group 3 (收支日报表 … 应收应付对帐表): MoneyReports.cpp, their layouts MoneyReportGrids.cpp.
QList<ReportDeclaration> moneyReportDeclarations();
void registerMoneyReportForms();
void registerMoneyReportGridDefaults();

// The first day of this month, where a report's period starts when it opens.
QDate firstOfMonth();
// The reminder lists of the navigation page: ReminderLists.cpp.
QList<ReportDeclaration> reminderListDeclarations();

// The purchase reports (采购月份分析报表, 采购价格波动分析, the order, receipt and return summaries and lines) and
// 采购明细: PurchaseReports.cpp. Their windows join the form registry (the receipt and return windows of one class by
// mode); the declarations are every window's, both modes.
void registerPurchaseReportForms();
QList<ReportDeclaration> purchaseReportDeclarations();
// 安装分布图表, 维修分布图表 and 故障分布图表: ServiceCharts.cpp.
QList<ReportDeclaration> serviceChartDeclarations();
// 安装日志明细表, 维修日志明细表, 回访汇总表 and 回访明细表: ServiceLogsAndVisits.cpp.
QList<ReportDeclaration> serviceLogAndVisitDeclarations();

// The sales order, promotion and subsidy reconciliation reports and the turnover reports over sales and service work,
// with the default layouts of their grids: SalesOrderReports.cpp.
QList<ReportDeclaration> salesOrderReportDeclarations();
void registerSalesOrderGridDefaults();
// The conditions the sales report panels share: 制单日期 (ticked at the start; the bill date as it is stored) and
// 审核日期 (the audit time's day as `auditDay` text) …
QList<ReportFilter> saleDateFilters(const QString &auditDay = QStringLiteral("nvarchar"));
// … a name or spell code of the alias `alias` containing the text typed, and 产品编号 (CheckBox4, Edit2).
ReportFilter saleNameFilter(const QString &checkBox, const QString &caption, const QString &edit, const QString &alias);
ReportFilter saleGoodsCodeFilter();

// The sales reports of group 1 (销售日报表, 销售月报表, 销售排行榜, 销售出库/退货汇总表 and 明细表) and 销售明细, with
// the default layouts of their grids; the summary and the detail are forms of two modes (issues 0, returns 1):
// SalesReports.cpp.
QList<ReportDeclaration> salesReportDeclarations();
void registerSalesReportForms();
void registerSalesReportGridDefaults();
// The second cell of a sales line of a list of issues and returns: green for 销售出库, purple for 销售退货; the
// totals row (no by_id) keeps the template's colours.
QVariant saleLineColour(const ReportWindow &window, int sourceRow, int column);
