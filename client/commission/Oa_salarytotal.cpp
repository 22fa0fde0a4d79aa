/*
 * Shows the pay of staff for a period, computed by a server report instead of a paged query.
 * Building a condition also copies the date boxes into m_from and m_to; fetchRows() then sends
 * those dates to the report and N9Click() reuses them for the detail window. A condition must
 * therefore be built before rows are fetched or details opened.
 */
#include "commission/Oa_salarytotal.h"

#include "FormParts.h"
#include "commission/CommissionLines.h"
#include "commission/Oa_dispatchdetail2.h"
#include "core/ClientSession.h"
#include "core/ServerMethodsClient.h"
#include "core/SharedForms.h"
#include "core/SharedFunctions.h"
#include "kit/DataSetModel.h"
#include "kit/ListView.h"
#include "templates/PagedCategoryList.h"

#include "WireRequests.h"

#include <QAction>
#include <QCloseEvent>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int accountReports = 3;
constexpr int salaryReport = 14;

PagedDeclaration salaryDeclaration()
{
    // No view or table is named, because fetchRows() replaces the base form's query with the
    // report.
    return {
        .objectName = u"Form_OA_SalaryTotal"_s,
        .caption = u"员工工资汇总"_s,
        .keyField = u"staffid"_s,
        .codeField = u"tablecode"_s,
        .hiddenFields = { u"staffid"_s },
        .gridName = u"员工工资汇总"_s,
        .treeTable = u"aa_department"_s,
        .treeKey = u"departmentid"_s,
        .treeLabel = u"部门"_s,
        .flatTree = true,
        .allRows = true,
        .rowPanels = true,
        .rightsRow = u"21020"_s,
        .ticks = false,
    };
}
} // namespace

TForm_OA_SalaryTotal::TForm_OA_SalaryTotal(QWidget *owner)
    : CommissionPeriodList(salaryDeclaration(), FirstPeriod::MonthToDate, owner)
{
    refreshAction->setObjectName(u"Refresh1"_s);
    N9 = addOwnAction("N9", u"提成奖惩"_s);
    connect(N9, &QAction::triggered, this, &TForm_OA_SalaryTotal::N9Click);
    connect(ListView1, &QAbstractItemView::doubleClicked, this, &TForm_OA_SalaryTotal::N9Click);
}

// The condition methods that call this are const overrides, which is why the two dates are
// mutable.
void TForm_OA_SalaryTotal::readPeriod() const
{
    m_from = DateTimePicker1->date();
    m_to = DateTimePicker2->date();
}

QString TForm_OA_SalaryTotal::periodCondition() const
{
    return u" and "_s + businessDays(m_from, m_to);
}

// The where text of a run is the staff condition: empty, or the department chosen.
QString TForm_OA_SalaryTotal::searchCategoryPart(const std::optional<CategoryNode> &node) const
{
    // Reading the boxes here ties the dates to the condition being built. Editing a box afterwards
    // changes nothing until the next condition is made.
    readPeriod();
    return node && !node->all ? u" and a.departmentid="_s + QString::number(node->id) : QString();
}

QString TForm_OA_SalaryTotal::nodeCondition(const CategoryNode &node) const
{
    return searchCategoryPart(node);
}

QString TForm_OA_SalaryTotal::searchCondition(const QString &) const
{
    return searchCategoryPart(selectedNode());
}

QString TForm_OA_SalaryTotal::shownCondition() const
{
    // No node means no department condition, but the call still takes in the period.
    return searchCategoryPart(std::nullopt);
}

std::optional<DataSet> TForm_OA_SalaryTotal::fetchRows(int, int, const QString &where, const std::optional<PageBound> &)
{
    ReportRequest request;
    request.group = accountReports;
    request.report = salaryReport;
    // The order is fixed by position: first day, last day, staff condition, line condition. For
    // department 4 the third text is " and a.departmentid=4"; for all departments it is empty.
    request.texts = { m_from.toString(u"yyyy-MM-dd"_s), m_to.toString(u"yyyy-MM-dd"_s), where, periodCondition() };
    // A failed report lists nothing and says nothing: the server has logged it.
    DataSet rows;
    try {
        if (Session().ServerProxy)
            rows = Session().ServerProxy->RE_AllReport(request);
    } catch (const std::exception &) {
        rows = DataSet();
    }
    // The totals row is added in any case, also when there is no server proxy or the call threw
    // and the rows are empty.
    appendTotalsRow(rows, ColumnSlots);
    return rows;
}

void TForm_OA_SalaryTotal::N9Click()
{
    const int row = ListView1->currentSourceRow();
    if (row < 0)
        return;
    const QString staff = ListView1->rows()->value(row, u"staffid"_s).toString();
    // Without a staffid the where text would break off after "a.staffid=", so such a row opens
    // nothing.
    if (staff.isEmpty())
        return;
    TForm_OA_Dispatchdetail2 detail(this);
    // periodCondition() begins with " and ", so a condition that holds for every row must stand
    // before it. The period is the one in m_from and m_to, so the details match the listed totals
    // even if the boxes were changed since.
    detail.Where = u"1=1 "_s + periodCondition() + u" and a.staffid="_s + staff;
    detail.execModal();
}

void TForm_OA_SalaryTotal::exportList()
{
    if (requireRight(this, u"2102009"_s))
        ExportListView(ListView1);
}
