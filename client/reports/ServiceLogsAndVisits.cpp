// 安装日志明细表 and 维修日志明细表 (report 14 of groups 6 and 5): the technicians' work-log lines of a period of
// work days, each opening its work order; 回访汇总表 (group 8, the statistic type as the report number) and 回访明细表
// (the visits of view v_vi_visit under ten criteria).

#include "reports/ReportForms.h"
#include "reports/ReportPanelParts.h"

#include "core/SharedFunctions.h"
#include "kit/DateBox.h"

#include "MessageBoxes.h"
#include "WireRequests.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

namespace {

// Builds the declarations of four report windows from plain data plus hooks that are called with
// the window. In each, the conditions hook creates the named controls of the panel, and the
// opening and query hooks turn their state into window.WhereText, a query hook returning false
// when it refuses the input. Controls are found again by object name, so a name must stay the same
// where the control is made and where it is read. The visit list is driven by two tables, which
// feed both its panel and its SQL conditions.
ReportDeclaration workLog(const char16_t *code, const QString &caption, int group, const QString &right, BillKind bill)
{
    ReportHooks hooks;
    hooks.conditions = [](ReportWindow &, QWidget *panel, QGridLayout *grid, int &row) {
        ReportPanel::addDateRange(
            panel, grid, row, u"CheckBox1"_s, u"工作日期："_s, u"DateTimePicker1"_s, u"DateTimePicker2"_s, true);
        // The last argument narrows the list on offer to aa_staff rows with useflag=0 and
        // technician=1; it does not narrow the report.
        ReportPanel::addPick(panel, grid, row, u"CheckBox5"_s, u"技术员："_s, u"BoxTechnician"_s, u"aa_staff"_s,
            u"staffid"_s, u"useflag=0 and technician=1"_s);
    };
    // Both hooks below capture this by value, so opening and query bound the same column, and the
    // copy outlives this function.
    const auto workDays = [](const ReportWindow &window) {
        return ReportPanel::dayRange(u"b.billdate"_s, window, u"DateTimePicker1"_s, u"DateTimePicker2"_s);
    };
    // The opening takes the date range without reading the check box or the technician.
    hooks.opening = [workDays](ReportWindow &window) {
        window.WhereText = workDays(window);
        return true;
    };
    // WhereText is assigned before anything is appended, so nothing of an earlier query stays in
    // it. With the dates unticked and technician 12 picked it becomes " and b.staffid=12"; with
    // neither it is empty.
    hooks.query = [workDays](ReportWindow &window) {
        window.WhereText = ReportPanel::check(window, u"CheckBox1"_s)->isChecked() ? workDays(window) : QString();
        if (const int technician = ReportPanel::tickedChoice(window, u"CheckBox5"_s, u"BoxTechnician"_s))
            window.WhereText += u" and b.staffid=%1"_s.arg(technician);
        return true;
    };
    // The code completes the class name: IS gives TForm_RE_IS_LogDetail1. The caption doubles as
    // the grid name, so a new caption also renames the grid.
    return { .className = u"TForm_RE_%1_LogDetail1"_s.arg(QString::fromUtf16(code)),
        .caption = caption,
        .browseRight = right,
        .group = group,
        .report = 14,
        .gridName = caption,
        .hiddenKeys = { u"by_id"_s },
        .totalsMarker = std::nullopt,
        .bill = bill,
        .hooks = hooks };
}

// Works like workLog, but its query hook can refuse the dates and its request hook picks the
// report number at the time of the request.
ReportDeclaration visitTotals()
{
    ReportHooks hooks;
    hooks.conditions = [](ReportWindow &, QWidget *panel, QGridLayout *grid, int &row) {
        ReportPanel::addDateRange(
            panel, grid, row, u"CheckBox1"_s, u"回访日期："_s, u"DateTimePicker1"_s, u"DateTimePicker2"_s, true);
        ReportPanel::addPick(panel, grid, row, u"CheckBox5"_s, u"回访部门："_s, u"BoxDepartment"_s, u"aa_department"_s,
            u"departmentid"_s);
        ReportPanel::addStatisticTypes(panel, grid, row, { u"按内容"_s, u"按结果"_s, u"按形式"_s });
    };
    const auto visitDays = [](const ReportWindow &window) {
        return ReportPanel::dayRange(u"d.billdate"_s, window, u"DateTimePicker1"_s, u"DateTimePicker2"_s);
    };
    // At opening the date range alone is the condition, whatever the check box and the department
    // list say.
    hooks.opening = [visitDays](ReportWindow &window) {
        window.WhereText = visitDays(window);
        return true;
    };
    hooks.query = [visitDays](ReportWindow &window) {
        DateBox *from = ReportPanel::date(window, u"DateTimePicker1"_s);
        // Checked whether or not the dates are a condition.
        if (from->date() > ReportPanel::date(window, u"DateTimePicker2"_s)->date()) {
            // Equal dates pass as a range of one day. WhereText is set only after this test, so a
            // refusal leaves the previous condition in place.
            MessageBoxes::information(&window, u"制单日期错误，请重新选择！"_s);
            from->setFocus();
            return false;
        }
        window.WhereText = ReportPanel::check(window, u"CheckBox1"_s)->isChecked() ? visitDays(window) : QString();
        if (const int department = ReportPanel::tickedChoice(window, u"CheckBox5"_s, u"BoxDepartment"_s))
            window.WhereText += u" and d.departmentid=%1"_s.arg(department);
        return true;
    };
    // The report number 0 of the declaration is replaced here by the statistic type, so the order
    // of the three names given to addStatisticTypes matters to the server's answer.
    hooks.request = [](ReportWindow &window, ReportRequest &request) {
        request.report = ReportPanel::statisticType(window);
        request.option1 = 0;
    };
    return { .className = u"TForm_RE_VI_Total"_s,
        .caption = u"回访汇总表"_s,
        .browseRight = u"2205502"_s,
        .group = 8,
        .report = 0,
        .gridName = u"回访汇总表"_s,
        .hiddenKeys = { u"by_id"_s },
        .hooks = hooks };
}

// A criterion of 回访明细表 by a drop-down list: its check box, list, caption, table, key and the fragment of the
// chosen key ("%1").
struct VisitChoice
{
    const char16_t *check;
    const char16_t *box;
    const char16_t *caption;
    const char16_t *table;
    // The id column of the lookup table. The visit's own column is written in the fragment and may
    // differ, as staffid does from a.visitmanid.
    const char16_t *key;
    // Limits the entries offered in the list, not the visits found.
    const char16_t *where;
    // Begins with " and", because visitConditions appends it to a condition already begun.
    const char16_t *fragment;
};

// The order of the rows is the order on the panel and in the condition. Title and content belong
// to a visit's detail lines, so they are tested with exists, which keeps a visit to one row
// however many lines match. A detail line holds only the content id, so the title is reached
// through aa_visitcontent.
constexpr VisitChoice visitChoices[] = {
    { u"CheckBox5", u"BoxDepartment", u"回访部门：", u"aa_department", u"departmentid", u"useflag=0",
        u" and a.departmentid=%1" },
    { u"CheckBox6", u"BoxVisit", u"回访员：", u"aa_staff", u"staffid", u"useflag=0 and visit=1",
        u" and a.visitmanid=%1" },
    { u"CheckBox9", u"BoxVisittype", u"回访形式：", u"aa_visittype", u"visittypeid", u"useflag=0",
        u" and a.visittypeid=%1" },
    { u"CheckBox10", u"BoxVisittitle", u"回访标题：", u"aa_visittitle", u"visittitleid", u"useflag=0",
        u" and exists(select 1 from vi_visitdetail x left join aa_visitcontent y on x.visitcontentid=y.visitcontentid "
        "where a.visitid=x.visitid and y.visittitleid=%1)" },
    { u"CheckBox8", u"BoxVisitcontent", u"回访内容：", u"aa_visitcontent", u"visitcontentid", u"useflag=0",
        u" and exists(select 1 from vi_visitdetail x where a.visitid=x.visitid and x.visitcontentid=%1)" },
};

// A criterion of 回访明细表 by a typed text, which counts whenever its box is ticked.
struct VisitText
{
    const char16_t *check;
    const char16_t *edit;
    const char16_t *caption;
    // A column of the view, written without the alias; visitConditions puts "a." before it.
    const char16_t *column;
};

constexpr VisitText visitTexts[] = {
    { u"CheckBox4", u"Edit2", u"被回访人：", u"linkman" },
    { u"CheckBox3", u"Edit1", u"客户建议：", u"advice" },
    { u"CheckBox2", u"Edit3", u"备注：", u"remark" },
};

// Serves both opening and query, so the first list already follows the state in which the panel
// was built. Department 12 with 维修回访 ticked and chosen gives " 1=1 and a.departmentid=12 and
// a.billtype=2".
QString visitConditions(const ReportWindow &window)
{
    // Always true: it lets each criterion start with " and" and leaves a valid condition when none
    // is set.
    QString where = u" 1=1"_s;
    if (ReportPanel::check(window, u"CheckBox1"_s)->isChecked())
        where += ReportPanel::dayRange(u"a.billdate"_s, window, u"DateTimePicker1"_s, u"DateTimePicker2"_s);
    for (const VisitChoice &choice : visitChoices) {
        // A key of 0 adds nothing, so a lookup row with id 0 could not be chosen as a criterion.
        if (const int key
            = ReportPanel::tickedChoice(window, QString::fromUtf16(choice.check), QString::fromUtf16(choice.box)))
            where += QString::fromUtf16(choice.fragment).arg(key);
    }
    // 业务类型: 配送回访 carries 0, so the entry's place decides.
    if (ReportPanel::check(window, u"CheckBox7"_s)->isChecked()
        && ReportPanel::choiceIndex(window, u"BoxBillType"_s) > 0)
        where += u" and a.billtype=%1"_s.arg(ReportPanel::choiceKey(window, u"BoxBillType"_s));
    for (const VisitText &text : visitTexts) {
        if (ReportPanel::check(window, QString::fromUtf16(text.check))->isChecked()) {
            // Column and text are filled in by one arg call, so a "%1" typed by the user is not
            // taken for a place marker. The outer per cent signs remain as SQL wildcards: "abc"
            // becomes like '%abc%'. An empty text gives '%%', which still leaves out rows whose
            // column is null.
            const auto *edit = window.findChild<QLineEdit *>(QString::fromUtf16(text.edit));
            where += u" and a.%1 like '%%2%'"_s.arg(QString::fromUtf16(text.column), QuoteSql(edit->text()));
        }
    }
    return where;
}

ReportDeclaration visitDetails()
{
    ReportHooks hooks;
    hooks.conditions = [](ReportWindow &, QWidget *panel, QGridLayout *grid, int &row) {
        ReportPanel::addDateRange(
            panel, grid, row, u"CheckBox1"_s, u"回访日期："_s, u"DateTimePicker1"_s, u"DateTimePicker2"_s, true);
        for (const VisitChoice &choice : visitChoices) {
            ReportPanel::addPick(panel, grid, row, QString::fromUtf16(choice.check), QString::fromUtf16(choice.caption),
                QString::fromUtf16(choice.box), QString::fromUtf16(choice.table), QString::fromUtf16(choice.key),
                QString::fromUtf16(choice.where));
        }
        ReportPanel::addCheck(panel, grid, row, u"CheckBox7"_s, u"业务类型："_s);
        auto *billTypes = new QComboBox(panel);
        billTypes->setObjectName(u"BoxBillType"_s);
        billTypes->setAccessibleName(u"业务类型"_s);
        ReportPanel::placeBeside(grid, row, billTypes);
        // The empty entry must stay first: visitConditions reads index 0 as no choice, since its
        // key 0 is also that of 配送回访.
        billTypes->addItem(QString(), 0);
        billTypes->addItem(u"配送回访"_s, 0);
        billTypes->addItem(u"安装回访"_s, 1);
        billTypes->addItem(u"维修回访"_s, 2);
        for (const VisitText &text : visitTexts) {
            QCheckBox *check = ReportPanel::addCheck(
                panel, grid, row, QString::fromUtf16(text.check), QString::fromUtf16(text.caption));
            // The object name has to come from the same table row that visitConditions uses to
            // find the box.
            auto *edit = new QLineEdit(panel);
            edit->setObjectName(QString::fromUtf16(text.edit));
            edit->setAccessibleName(check->accessibleName());
            ReportPanel::placeBeside(grid, row, edit);
        }
    };
    hooks.opening = [](ReportWindow &window) {
        window.WhereText = visitConditions(window);
        return true;
    };
    hooks.query = [](ReportWindow &window) {
        window.WhereText = visitConditions(window);
        return true;
    };
    // The alias a in the view is the one that the conditions refer to; renaming it means changing
    // every fragment.
    return { .className = u"TForm_RE_VI_Detail1"_s,
        .caption = u"回访明细表"_s,
        .browseRight = u"2205602"_s,
        .view = u"v_vi_visit a"_s,
        .order = u"visitid asc"_s,
        .gridName = u"回访明细表"_s,
        .hiddenKeys = { u"referbillid"_s, u"billtype"_s },
        .totalsMarker = std::nullopt,
        .hooks = hooks };
}
}

QList<ReportDeclaration> serviceLogAndVisitDeclarations()
{
    return { workLog(u"IS", u"安装日志明细表"_s, 6, u"2203302"_s, BillKind::Installation),
        workLog(u"RP", u"维修日志明细表"_s, 5, u"2204102"_s, BillKind::Repair), visitTotals(), visitDetails() };
}
