/*
 * Gathers the report windows the area declares and puts them in the form registry. Default grid
 * layouts and the callbacks through which a report window opens other forms are set first, so that
 * a window made from the registry finds both in place. One declaration is enough for a plain
 * report: its factory builds a ReportWindow from it.
 */
#include "reports/ReportForms.h"

#include "reports/StockReports.h"
#include "shell/FormRegistry.h"

using namespace Qt::Literals::StringLiterals;

QList<ReportDeclaration> reportDeclarations()
{
    QList<ReportDeclaration> declarations = serviceReportDeclarations();
    declarations << serviceSummaryDeclarations();
    declarations += moneyReportDeclarations();
    declarations += reminderListDeclarations();
    declarations << serviceChartDeclarations();
    declarations << serviceLogAndVisitDeclarations();
    declarations += salesOrderReportDeclarations();
    declarations += salesReportDeclarations();
    return declarations;
}

void registerReportForms()
{
    registerReportGridDefaults();
    registerServiceSummaryGridDefaults();
    registerMoneyReportForms();
    registerReminderGridDefaults();
    registerServiceChartGridDefaults();
    registerSalesOrderGridDefaults();
    registerSalesReportGridDefaults();
    ReportWindow::setForms(
        { [](const QString &className, QWidget *owner) { return FormRegistry::makeFormOrSay(className, owner); },
            [](BillKind kind, int billId, QWidget *owner) { FormRegistry::openBill(kind, billId, true, owner); },
            [](const QString &className, int billId, QWidget *owner) {
                FormRegistry::execForm(className, owner, { .billId = billId, .viewOnly = 1 });
            } });
    registerSalesReportForms();
    for (const ReportDeclaration &declaration : reportDeclarations()) {
        // A name that already has a form keeps it. A form that registerSalesReportForms adds
        // therefore goes before the plain window of the same class name; called below the loop, it
        // would come second.
        if (!FormRegistry::hasForm(declaration.className))
            FormRegistry::addForm(
                declaration.className, [declaration](QWidget *owner) { return new ReportWindow(declaration, owner); });
    }
    registerStockReportForms();
    registerPurchaseReportForms();
}

QDate firstOfMonth()
{
    const QDate today = QDate::currentDate();
    return { today.year(), today.month(), 1 };
}
