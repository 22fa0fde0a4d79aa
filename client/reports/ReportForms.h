#pragma once

#include "templates/ReportWindow.h"

#include <QList>

// The report windows and drill-down lists of the reports area, joined to the form registry under their class names,
// and the default layouts of their grids.
void registerReportForms();
void registerReportGridDefaults();

// Every report window the area declares (tests run each one's request against its layout).
QList<ReportDeclaration> reportDeclarations();

// The service day and month reports (配送/安装/维修日报表 and 月报表) and the work-order drill-down lists (安装明细,
// 维修明细): ServiceReports.cpp.
QList<ReportDeclaration> serviceReportDeclarations();

// The sales order, promotion and subsidy reconciliation reports and the turnover reports over sales and service work,
// with the default layouts of their grids: SalesOrderReports.cpp.
QList<ReportDeclaration> salesOrderReportDeclarations();
void registerSalesOrderGridDefaults();
