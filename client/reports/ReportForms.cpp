#include "reports/ReportForms.h"

#include "shell/FormRegistry.h"

using namespace Qt::Literals::StringLiterals;

QList<ReportDeclaration> reportDeclarations()
{
    return serviceReportDeclarations() + salesOrderReportDeclarations();
}

void registerReportForms()
{
    registerReportGridDefaults();
    registerSalesOrderGridDefaults();
    ReportWindow::setForms(
        { [](const QString &className, QWidget *owner) { return FormRegistry::makeFormOrSay(className, owner); },
            [](BillKind kind, int billId, QWidget *owner) { FormRegistry::openBill(kind, billId, false, owner); },
            [](const QString &className, int billId, QWidget *owner) {
                FormRegistry::execForm(className, owner, { .billId = billId, .viewOnly = 1 });
            } });
    for (const ReportDeclaration &declaration : reportDeclarations()) {
        if (!FormRegistry::hasForm(declaration.className))
            FormRegistry::addForm(
                declaration.className, [declaration](QWidget *owner) { return new ReportWindow(declaration, owner); });
    }
}
