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

// The purchase reports (采购月份分析报表, 采购价格波动分析, the order, receipt and return summaries and lines) and
// 采购明细: PurchaseReports.cpp. Their windows join the form registry (the receipt and return windows of one class by
// mode); the declarations are every window's, both modes.
void registerPurchaseReportForms();
QList<ReportDeclaration> purchaseReportDeclarations();
