#pragma once

#include "templates/ReportWindow.h"

#include <QList>

// The report windows and drill-down lists of the reports area, joined to the form registry under their class names,
// and the default layouts of their grids.
void registerReportForms();
void registerReportGridDefaults();
void registerServiceChartGridDefaults();

// Every report window the area declares (tests run each one's request against its layout).
QList<ReportDeclaration> reportDeclarations();

// The service day and month reports (配送/安装/维修日报表 and 月报表) and the work-order drill-down lists (安装明细,
// 维修明细): ServiceReports.cpp.
QList<ReportDeclaration> serviceReportDeclarations();
// 安装分布图表, 维修分布图表 and 故障分布图表: ServiceCharts.cpp.
QList<ReportDeclaration> serviceChartDeclarations();
// 安装日志明细表, 维修日志明细表, 回访汇总表 and 回访明细表: ServiceLogsAndVisits.cpp.
QList<ReportDeclaration> serviceLogAndVisitDeclarations();
