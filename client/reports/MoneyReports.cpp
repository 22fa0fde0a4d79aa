// The money reports of group 3: 收支日报表 and 收支月报表 with their 收支明细表, 收入费用汇总表, 收入费用明细表,
// 收支分布表, 账户流水表, 应收应付帐龄表 with its 应收应付明细, and 应收应付对帐表.

#include "reports/MoneyReports.h"

#include "core/Aa_two_select1.h"
#include "core/LookupFrame.h"
#include "core/LookupHost.h"
#include "core/SharedFunctions.h"
#include "kit/DateBox.h"
#include "reports/ReportForms.h"
#include "shell/FormRegistry.h"
#include "templates/PickBox.h"

#include "MessageBoxes.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {
// The day as it goes into SQL conditions and report parameters. Year, month and day have fixed
// widths, so the texts sort in the same order as the dates.
QString isoDay(const QDate &date)
{
    return date.toString(u"yyyy-MM-dd"_s);
}

// The box is created under the panel but not placed; the caller adds it to the layout.
DateBox *moneyDate(QWidget *parent, const char *name, const QString &accessibleName)
{
    auto *box = new DateBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setAccessibleName(accessibleName);
    box->setDisplayFormat(u"yyyy-MM-dd"_s);
    return box;
}

// The bill forms of a money movement's kind: "0" receipt or payment, "1" other income or expense, "2" transfer.
QString moneyBillForm(const QString &kind)
{
    if (kind == u"0"_s)
        return u"TForm_AC_Charge_Edit1"_s;
    if (kind == u"1"_s)
        return u"TForm_AC_Cash_Edit1"_s;
    if (kind == u"2"_s)
        return u"TForm_AC_Bankmove_Edit1"_s;
    // An unknown kind gives an empty name, which openBill takes as nothing to open.
    return {};
}

// The day of a day report's row, or its month from the first day up to the first day of the next.
QString moneyPeriodDrill(const ReportWindow &window, const QString &key)
{
    // Adapts the shared function to the two-argument drillCondition by passing an empty third
    // argument.
    return ReportWindow::periodDrillCondition(window, key, QString());
}

// The check box name is a parameter because it depends on the window's other conditions. The last
// text is the SQL piece in which %1 stands for the chosen account's id.
ReportFilter chargeAccountFilter(const char *checkBox)
{
    return { QString::fromLatin1(checkBox), u"结算账户："_s, u"BoxChargeaccount"_s, u"aa_chargeaccount"_s,
        u"chargeaccountid"_s, u"useflag=0"_s, u" and a.chargeaccountid=%1"_s };
}

// One declaration for both the day and the month report, so they keep the same filters and
// drill-down. The caption doubles as the grid name and must therefore match the name the layout is
// registered under.
ReportDeclaration periodReport(bool months)
{
    const QString caption = months ? u"收支月报表"_s : u"收支日报表"_s;
    return { .className = months ? u"TForm_RE_AC_Month"_s : u"TForm_RE_AC_Day"_s,
        .caption = caption,
        .browseRight = months ? u"2204902"_s : u"2204802"_s,
        .group = 3,
        .report = months ? 1 : 0,
        .gridName = caption,
        .hiddenKeys = { months ? u"by_curmonth"_s : u"by_curdate"_s },
        .period = months ? ReportPeriod::Months : ReportPeriod::Days,
        .timePoint = u"统计时间点"_s,
        .filters = { chargeAccountFilter("CheckBox2"), ReportFilters::department() },
        .drillDown = u"TForm_RE_AC_Detail1"_s,
        .drillCondition = moneyPeriodDrill };
}

// A menu report of group 3 with conditions of its own.
ReportDeclaration moneyReport(const char16_t *className, const QString &caption, const char16_t *right, int report,
    const QString &grid, const QStringList &keys)
{
    // Members not named here keep the declaration's defaults; moneyWindows adjusts totals marker,
    // sorting and drill-down on the returned value where a report differs.
    return { .className = QString::fromUtf16(className),
        .caption = caption,
        .browseRight = QString::fromUtf16(right),
        .group = 3,
        .report = report,
        .gridName = grid,
        .hiddenKeys = keys };
}

// Pairs what the template needs to know about a report with the form that selects the window's
// conditions, its query parameters and the action of its detail button.
struct MoneyWindow
{
    ReportDeclaration declaration;
    MoneyForm form;
};

// The single list behind both moneyReportDeclarations and registerMoneyReportForms, so a report
// added here reaches both. It is built anew at each call.
QList<MoneyWindow> moneyWindows()
{
    // Opened from the period and distribution reports, which supply its condition. by_billtyp
    // stays hidden but must be in the data: SpeedButton1Click reads it to choose the bill form.
    ReportDeclaration bills { .className = u"TForm_RE_AC_Detail1"_s,
        .caption = u"收支明细表"_s,
        .kind = ReportKind::DrillDown,
        .group = 3,
        .report = 15,
        .gridName = u"统计分析-收支明细表1"_s,
        .hiddenKeys = { u"by_id"_s, u"by_billtyp"_s } };
    // Report 12 and grid 收支分布表0 are the values for statistics type 0; RunReport sets both again
    // before each load.
    ReportDeclaration distribution
        = moneyReport(u"TForm_RE_AC_CashChar1", u"收支分布表"_s, u"2205702", 12, u"收支分布表0"_s, { u"by_id"_s });
    // The same text is tested in SpeedButton1Click to keep the totals row from drilling down, so
    // the two must change together.
    distribution.totalsMarker = u"-9999"_s;
    distribution.sortDirection = 0;
    ReportDeclaration journal = moneyReport(
        u"TForm_RE_AC_CashDetail2", u"账户流水表"_s, u"2205002", 11, u"账户流水表"_s, { u"by_id"_s, u"by_billtyp"_s });
    // Rows carry a running balance, and the declaration names no totals row.
    journal.totalsMarker = std::nullopt;
    ReportDeclaration ageing = moneyReport(
        u"TForm_RE_AC_Counteract_Total1", u"应收应付帐龄表"_s, u"2205402", 7, u"应收应付帐龄表"_s, { u"by_id"_s });
    ageing.drillDown = u"TForm_RE_AC_Detail2"_s;
    // The cut-off of the last load, whatever the picker shows now.
    ageing.drillCondition = [](const ReportWindow &window, const QString &key) {
        // With a cut-off of 2024-05-31 and key 17 this gives " and a.billdate<='2024-05-31' and
        // a.companyid=17".
        return u" and a.billdate<='%1' and a.companyid=%2"_s.arg(window.TextA, key);
    };
    // The hidden referbillid is the bill that SpeedButton1Click opens, so it has to stay among the
    // fields although no column shows it.
    ReportDeclaration openItems { .className = u"TForm_RE_AC_Detail2"_s,
        .caption = u"应收应付明细"_s,
        .kind = ReportKind::DrillDown,
        .group = 3,
        .report = 16,
        .gridName = u"统计分析-应收应付明细1"_s,
        .hiddenKeys = { u"chargetype"_s, u"referbillid"_s, u"counteractid"_s },
        .totalsMarker = std::nullopt };
    // The hidden chargetype tells SpeedButton1Click what kind of bill the row's id belongs to.
    ReportDeclaration statement = moneyReport(u"TForm_RE_AC_Counteract_Total2", u"应收应付对帐表"_s, u"2205302", 9,
        u"应收应付对帐表"_s, { u"by_id"_s, u"chargetype"_s });
    statement.totalsMarker = u"-9999"_s;
    statement.timePoint = u"统计时间点"_s;
    return {
        { periodReport(false), MoneyForm::PeriodReport },
        { periodReport(true), MoneyForm::PeriodReport },
        { bills, MoneyForm::BillList },
        { moneyReport(
              u"TForm_RE_AC_CashTotal1", u"收入费用汇总表"_s, u"2205102", 2, u"收入费用汇总表"_s, { u"by_id"_s }),
            MoneyForm::CashTotals },
        { moneyReport(
              u"TForm_RE_AC_CashDetail1", u"收入费用明细表"_s, u"2205202", 3, u"收入费用明细表1"_s, { u"by_id"_s }),
            MoneyForm::CashLines },
        { distribution, MoneyForm::Distribution },
        { journal, MoneyForm::Journal },
        { ageing, MoneyForm::Ageing },
        { openItems, MoneyForm::OpenItems },
        { statement, MoneyForm::Statement },
    };
}
} // namespace

// The base constructor has to run first, since the buttons and ConditionArea used below are its
// members.
MoneyReportWindow::MoneyReportWindow(ReportDeclaration declaration, MoneyForm form, QWidget *owner)
    : ReportWindow(std::move(declaration), owner), m_form(form)
{
    // These forms list single bills or lines, so their button opens a bill (单据); the other forms
    // list totals and offer details (明细).
    const bool bills = form == MoneyForm::BillList || form == MoneyForm::CashLines || form == MoneyForm::Journal
        || form == MoneyForm::OpenItems || form == MoneyForm::Statement;
    // Period reports and the ageing report have a drillDown in their declaration and leave the
    // button to the template.
    if (form != MoneyForm::PeriodReport && form != MoneyForm::Ageing) {
        SpeedButton1->setText(bills ? u"单据"_s : u"明细"_s);
        SpeedButton1->setAccessibleName(SpeedButton1->text());
        SpeedButton1->setVisible(true);
    }
    // Period reports get their conditions from the declaration's filters. For the rest
    // ConditionArea has to exist, because buildConditions uses it without a further test.
    if (ConditionArea && form != MoneyForm::PeriodReport)
        buildConditions();
}

// The box is parented to the panel here and placed later by placeRow. The accessible name drops
// the full-width colon, so 截止日期： is announced as 截止日期.
QCheckBox *MoneyReportWindow::conditionBox(const char *name, const QString &caption, bool ticked)
{
    auto *box = new QCheckBox(caption, ConditionArea->parentWidget());
    box->setObjectName(QString::fromLatin1(name));
    box->setAccessibleName(QString(caption).remove(u'：'));
    box->setChecked(ticked);
    return box;
}

// Offers the entries of a table that match useflag=0 and yields the id from the key column.
// Placing it is left to placeRow.
PickBox *MoneyReportWindow::pickBox(const char *name, const QString &caption, const QString &table, const QString &key)
{
    auto *box = new PickBox(ConditionArea->parentWidget(), table, key, u"useflag=0"_s);
    box->setObjectName(QString::fromLatin1(name));
    box->setAccessibleName(caption);
    box->setMaxVisibleItems(20);
    return box;
}

// The position of an item is the number statisticsType returns, so reordering the items changes
// which report or side is asked for. The list must not be empty, because the first button is
// ticked without a test.
QGroupBox *MoneyReportWindow::choiceGroup(const QString &caption, const QStringList &items)
{
    auto *group = new QGroupBox(caption, ConditionArea->parentWidget());
    group->setObjectName(u"RadioGroup1"_s);
    group->setAccessibleName(caption);
    auto *choices = new QHBoxLayout(group);
    for (const QString &item : items) {
        auto *choice = new QRadioButton(item, group);
        choice->setAccessibleName(item);
        choices->addWidget(choice);
        m_tabOrder << choice;
    }
    // Radio buttons with the same parent exclude each other, so one ticked at the start means
    // there is a choice from then on.
    group->findChildren<QRadioButton *>().constFirst()->setChecked(true);
    ConditionArea->addWidget(group, m_row++, 0, 1, 4);
    return group;
}

// A caption without a control spans all four columns, as for dates that follow on a row of their
// own; otherwise the control takes the last three. The widgets also enter m_tabOrder here, so the
// order of calls is the order of tabbing.
void MoneyReportWindow::placeRow(QWidget *caption, QWidget *control)
{
    m_tabOrder << caption;
    if (!control) {
        ConditionArea->addWidget(caption, m_row++, 0, 1, 4);
        return;
    }
    m_tabOrder << control;
    ConditionArea->addWidget(caption, m_row, 0);
    // m_row advances with the second widget, which keeps caption and control on the same row.
    ConditionArea->addWidget(control, m_row++, 1, 1, 3);
}

// Builds one of three panels: ageing, statement, or the common one with bill and audit dates.
// Boxes a form does not need are not created, and openReport and readConditions test for them.
// Rows are numbered by m_row, so the order of the statements is the order on screen.
void MoneyReportWindow::buildConditions()
{
    QWidget *panel = ConditionArea->parentWidget();
    const auto dates = [this, panel](DateBox *from, DateBox *to) {
        auto *row = new QHBoxLayout;
        row->addWidget(from);
        m_tabOrder << from;
        if (to) {
            row->addWidget(new QLabel(u"至"_s, panel));
            row->addWidget(to);
            m_tabOrder << to;
        }
        ConditionArea->addLayout(row, m_row++, 0, 1, 4);
    };
    const bool cash = m_form == MoneyForm::CashTotals || m_form == MoneyForm::CashLines;
    if (m_form == MoneyForm::Ageing) {
        CheckBox1 = conditionBox("CheckBox1", u"截止日期："_s, true);
        // Ticked and disabled: the operator can change the cut-off day but cannot leave it out.
        CheckBox1->setEnabled(false);
        DateTimePicker1 = moneyDate(panel, "DateTimePicker1", u"截止日期"_s);
        placeRow(CheckBox1, DateTimePicker1);
        CheckBox3 = conditionBox("CheckBox3", u"单位名称："_s, false);
        Edit1 = new QLineEdit(panel);
        Edit1->setObjectName(u"Edit1"_s);
        Edit1->setAccessibleName(u"单位名称"_s);
        placeRow(CheckBox3, Edit1);
    } else if (m_form == MoneyForm::Statement) {
        CheckBox1 = conditionBox("CheckBox1", u"单据日期："_s, true);
        CheckBox1->setEnabled(false);
        placeRow(CheckBox1);
        DateTimePicker1 = moneyDate(panel, "DateTimePicker1", u"开始日期"_s);
        DateTimePicker2 = moneyDate(panel, "DateTimePicker2", u"结束日期"_s);
        dates(DateTimePicker1, DateTimePicker2);
        CheckBox4 = conditionBox("CheckBox4", u"往来单位："_s, true);
        // A statement is for one partner, so this condition cannot be switched off either.
        CheckBox4->setEnabled(false);
        placeRow(CheckBox4);
        buildPartnerBox();
        // The index goes to the report as WhereText2: 0 for receivable, 1 for payable.
        StatisticsType = choiceGroup(u"统计类型"_s, { u"应收款"_s, u"应付款"_s });
        // The template's time point follows as the second group.
        if (RadioGroup1) {
            // choiceGroup has just named its own group RadioGroup1; the template's group is
            // renamed so that the two object names differ.
            RadioGroup1->setObjectName(u"RadioGroup2"_s);
            for (QRadioButton *choice : RadioGroup1->findChildren<QRadioButton *>())
                m_tabOrder << choice;
        }
    } else {
        CheckBox1 = conditionBox("CheckBox1", u"制单日期："_s, true);
        placeRow(CheckBox1);
        DateTimePicker1 = moneyDate(panel, "DateTimePicker1", u"制单开始日期"_s);
        DateTimePicker2 = moneyDate(panel, "DateTimePicker2", u"制单结束日期"_s);
        dates(DateTimePicker1, DateTimePicker2);
        CheckBox2 = conditionBox("CheckBox2", u"审核日期："_s, false);
        placeRow(CheckBox2);
        DateTimePicker3 = moneyDate(panel, "DateTimePicker3", u"审核开始日期"_s);
        DateTimePicker4 = moneyDate(panel, "DateTimePicker4", u"审核结束日期"_s);
        dates(DateTimePicker3, DateTimePicker4);
        if (cash) {
            CheckBox3 = conditionBox("CheckBox3", u"往来单位："_s, false);
            Edit1 = new QLineEdit(panel);
            Edit1->setObjectName(u"Edit1"_s);
            Edit1->setAccessibleName(u"往来单位"_s);
            placeRow(CheckBox3, Edit1);
        }
        if (cash || m_form == MoneyForm::Distribution) {
            CheckBox5 = conditionBox("CheckBox5", u"业务部门："_s, false);
            BoxDepartment = pickBox("BoxDepartment", u"业务部门"_s, u"aa_department"_s, u"departmentid"_s);
            placeRow(CheckBox5, BoxDepartment);
        }
        if (cash) {
            // Every staff member in use, salesmen or not.
            CheckBox6 = conditionBox("CheckBox6", u"员工姓名："_s, false);
            BoxSalesman = pickBox("BoxSalesman", u"员工姓名"_s, u"aa_staff"_s, u"staffid"_s);
            placeRow(CheckBox6, BoxSalesman);
        }
        if (cash || m_form == MoneyForm::Journal) {
            CheckBox8 = conditionBox("CheckBox8", u"结算账户："_s, false);
            BoxChargeaccount = pickBox("BoxChargeaccount", u"结算账户"_s, u"aa_chargeaccount"_s, u"chargeaccountid"_s);
            placeRow(CheckBox8, BoxChargeaccount);
        }
        if (cash) {
            CheckBox7 = conditionBox("CheckBox7", u"单据类型："_s, false);
            // Left empty here; openReport fills in the entries.
            BoxBillType = new QComboBox(panel);
            BoxBillType->setObjectName(u"BoxBillType"_s);
            BoxBillType->setAccessibleName(u"单据类型"_s);
            placeRow(CheckBox7, BoxBillType);
        }
        if (m_form == MoneyForm::Distribution)
            StatisticsType = choiceGroup(u"统计类型"_s, { u"结算方式"_s, u"结算账户"_s });
    }
    // The conditions first, top to bottom, then 查询.
    if (SpeedButton3)
        m_tabOrder << SpeedButton3;
    // Links each widget to the one before it, so three widgets need two calls. A list of fewer
    // than two needs none.
    for (qsizetype i = 1; i < m_tabOrder.size(); ++i)
        setTabOrder(m_tabOrder.at(i - 1), m_tabOrder.at(i));
}

// The statement's type-ahead partner box. It accepts partners of any role, and a pick runs the
// report at once. PickedCompanyId holds the partner for SpeedButton3Click, with 0 meaning none.
void MoneyReportWindow::buildPartnerBox()
{
    QWidget *panel = ConditionArea->parentWidget();
    BoxCompany = new LookupComboBox(panel);
    BoxCompany->setObjectName(u"BoxCompany"_s);
    BoxCompany->setAccessibleName(u"往来单位"_s);
    BoxCompany->setEditable(true);
    BoxCompany->setCompleter(nullptr);
    // This sets the text alone; no partner id is set with it.
    BoxCompany->lineEdit()->setText(u"临时客户"_s);
    ConditionArea->addWidget(BoxCompany, m_row++, 0, 1, 4);
    m_tabOrder << BoxCompany;
    Form_AA_Two_Select11 = new TForm_AA_Two_Select1(this);
    Form_AA_Two_Select11->setObjectName(u"Form_AA_Two_Select11"_s);
    Form_AA_Two_Select11->DBGridEh1->setAccessibleName(u"往来单位列表"_s);
    Form_AA_Two_Select11->hide();
    m_partners = new LookupHost(Form_AA_Two_Select11, this);
    m_partners->addTarget({ .combo = BoxCompany,
        .table = u"v_aa_company"_s,
        .keyField = u"companyid"_s,
        .baseCondition = {},
        .fields = u"top 10 *"_s,
        .orderBy = u"tablecode asc"_s,
        .filter =
            [](const QString &quoted) {
                // Typing 138 gives " like '%138%'" for each column. The joined columns find a text
                // that runs from the end of a name, or of a spell code, into the start of the
                // phone number, which neither column would match alone.
                const QString like = u" like '%"_s + quoted + u"%'"_s;
                return u"(name"_s + like + u" or namecode"_s + like + u" or tablecode"_s + like + u" or adr"_s + like
                    + u" or phone"_s + like + u" or name+phone"_s + like + u" or namecode+phone"_s + like + u')';
            },
        .chosen = {},
        .emptyMessage = u"该往来单位不存在，请重新选择！"_s,
        .widthFactor = 2,
        // Taking a row, or Enter without the list, runs the statement.
        .moveOn =
            [this] {
                // The id has to be copied first, because SpeedButton3Click refuses to run while
                // PickedCompanyId is 0.
                PickedCompanyId = m_partners->target(0).chosenId;
                SpeedButton3Click();
            } });
    // textEdited reports the operator's typing and not setText, so filling in a picked partner's
    // name does not drop the pick.
    connect(BoxCompany->lineEdit(), &QLineEdit::textEdited, this, [this] { PickedCompanyId = 0; });
    // A typed text that was never taken does not survive leaving the box.
    connect(BoxCompany->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        // Takes the id over from the host again, so that the field and the box agree after
        // editing. With the list still visible a pick may follow, and the text is kept.
        PickedCompanyId = m_partners->target(0).chosenId;
        if (PickedCompanyId == 0 && !Form_AA_Two_Select11->isVisible())
            BoxCompany->lineEdit()->clear();
    });
}

// The index of the ticked button in the order choiceGroup created them, or 0 for a form without
// such a group.
int MoneyReportWindow::statisticsType() const
{
    if (!StatisticsType)
        return 0;
    const QList<QRadioButton *> choices = StatisticsType->findChildren<QRadioButton *>();
    for (int i = 0; i < choices.size(); ++i) {
        if (choices.at(i)->isChecked())
            return i;
    }
    return 0;
}

// Sets the starting conditions and, except for the statement, loads the report. The forms without
// a panel built here, and the period reports, leave this to the template.
void MoneyReportWindow::openReport()
{
    const QDate today = QDate::currentDate();
    switch (m_form) {
    case MoneyForm::PeriodReport:
    case MoneyForm::BillList:
    case MoneyForm::OpenItems:
        ReportWindow::openReport();
        return;
    case MoneyForm::Ageing:
        DateTimePicker1->setDate(today);
        // TextA keeps the cut-off that was really loaded; the drill-down reads it instead of the
        // date box.
        TextA = isoDay(today);
        WhereText.clear();
        RunReport();
        return;
    case MoneyForm::Statement:
        // Nothing is read before a partner is picked.
        DateTimePicker1->setDate(today);
        DateTimePicker2->setDate(today);
        TextA = TextB = isoDay(today);
        return;
    default:
        break;
    }
    // Reached by the two cash reports, the distribution and the journal, which all have the four
    // date boxes.
    DateTimePicker1->setDate(firstOfMonth());
    DateTimePicker3->setDate(firstOfMonth());
    DateTimePicker2->setDate(today);
    DateTimePicker4->setDate(today);
    if (BoxBillType) {
        BoxBillType->clear();
        // The blank entry carries the same data, 0, as 其它收入. That is why readConditions looks at
        // the index and not at the data to see whether a type was chosen.
        BoxBillType->addItem(QString(), 0);
        BoxBillType->addItem(u"其它收入"_s, 0);
        BoxBillType->addItem(u"费用开支"_s, 1);
    }
    // The casts give the list a single element type. A form has some of these boxes and not
    // others, hence the null test in the loop.
    for (QComboBox *box : { static_cast<QComboBox *>(BoxDepartment), static_cast<QComboBox *>(BoxSalesman),
             static_cast<QComboBox *>(BoxChargeaccount), BoxBillType }) {
        if (box)
            box->setCurrentIndex(0);
    }
    // The current month by the bill date, whatever the boxes show.
    WhereText = u" and a.billdate>='%1' and a.billdate<='%2'"_s.arg(isoDay(firstOfMonth()), isoDay(today));
    // The balance condition has an end day but no first day, so that movements before the month
    // still count towards the balance.
    WhereText2 = m_form == MoneyForm::Journal ? u" and aa.billdate<='%1'"_s.arg(isoDay(today)) : QString();
    RunReport();
}

// Rebuilds both conditions from the boxes. WhereText filters the report's rows under alias a,
// WhereText2 the rows behind the journal's balance under alias aa. Each piece starts with " and ",
// so any number of them can be joined in any order.
void MoneyReportWindow::readConditions()
{
    WhereText.clear();
    WhereText2.clear();
    // For 2024-05-01 to 2024-05-31 the rows get both limits, while the balance gets just
    // aa.billdate<='2024-05-31', since earlier movements belong to it.
    if (CheckBox1->isChecked()) {
        WhereText += u" and a.billdate>='%1' and a.billdate<='%2'"_s.arg(
            isoDay(DateTimePicker1->date()), isoDay(DateTimePicker2->date()));
        WhereText2 += u" and aa.billdate<='%1'"_s.arg(isoDay(DateTimePicker2->date()));
    }
    // Not tested for null: this method runs for the forms with the common panel, which creates
    // CheckBox1 and CheckBox2 in each case.
    if (CheckBox2->isChecked()) {
        WhereText += reportDateRange(u"empdate"_s, DateTimePicker3->date(), DateTimePicker4->date());
        // Style 23 turns the audit time into a yyyy-mm-dd text. An audit at 15:30 on the end day
        // becomes that day and is still included; compared as a time it would fall after midnight
        // and be lost.
        WhereText2 += u" and convert(nvarchar,aa.empdate,23)<='%1'"_s.arg(isoDay(DateTimePicker4->date()));
    }
    if (CheckBox3 && CheckBox3->isChecked()) {
        // Appended with an empty edit too: every bill with a partner.
        const QString text = QuoteSql(Edit1->text());
        // In '%%1%' just the %1 is replaced, so 华 gives like '%华%'. The pattern is filled before
        // it is appended, so percent signs already in WhereText are not touched.
        WhereText += u" and (d.name like '%%1%' or d.namecode like '%%1%')"_s.arg(text);
    }
    // Gives the chosen id, or nothing if the form lacks the box, the condition is unticked or the
    // first entry, index 0, is selected. The check box is tested first, so a missing combo box is
    // not touched.
    const auto chosen = [](QCheckBox *check, QComboBox *box) {
        return check && check->isChecked() && box->currentIndex() > 0 ? std::optional(box->currentData().toInt())
                                                                      : std::nullopt;
    };
    if (const auto department = chosen(CheckBox5, BoxDepartment))
        WhereText += u" and a.departmentid=%1"_s.arg(*department);
    if (const auto staff = chosen(CheckBox6, BoxSalesman))
        WhereText += u" and a.salesmanid=%1"_s.arg(*staff);
    // The account limits the balance as well as the rows; otherwise the journal would show one
    // account's movements beside the balance of several.
    if (const auto account = chosen(CheckBox8, BoxChargeaccount)) {
        WhereText += u" and a.chargeaccountid=%1"_s.arg(*account);
        WhereText2 += u" and aa.chargeaccountid=%1"_s.arg(*account);
    }
    if (const auto billType = chosen(CheckBox7, BoxBillType))
        WhereText += u" and a.billtype=%1"_s.arg(*billType);
    // Only the journal reads the balance's rows.
    if (m_form != MoneyForm::Journal)
        WhereText2.clear();
}

// Reads the panel and runs the report. What WhereText holds depends on the form: a plain name for
// the ageing report, a partner id for the statement, and SQL conditions for those that use
// readConditions.
void MoneyReportWindow::SpeedButton3Click()
{
    switch (m_form) {
    case MoneyForm::PeriodReport:
    case MoneyForm::BillList:
    case MoneyForm::OpenItems:
        ReportWindow::SpeedButton3Click();
        return;
    case MoneyForm::Ageing:
        TextA = isoDay(DateTimePicker1->date());
        // An empty text stands for no name condition.
        WhereText = CheckBox3->isChecked() ? QuoteSql(Edit1->text()) : QString();
        RunReport();
        return;
    case MoneyForm::Statement:
        // Without a partner there is nothing to state, so the focus goes to the box and the rows
        // on screen stay as they are.
        if (PickedCompanyId == 0) {
            MessageBoxes::information(this, u"请选择往来单位！"_s);
            BoxCompany->setFocus();
            return;
        }
        // The statement sends values instead of conditions: partner id, side 0 or 1, first day and
        // last day.
        WhereText = QString::number(PickedCompanyId);
        WhereText2 = QString::number(statisticsType());
        TextA = isoDay(DateTimePicker1->date());
        TextB = isoDay(DateTimePicker2->date());
        RunReport();
        return;
    default:
        readConditions();
        RunReport();
        return;
    }
}

// Forms other than the distribution go straight to the template. The distribution first has to
// switch report and grid to the chosen type.
void MoneyReportWindow::RunReport()
{
    if (m_form != MoneyForm::Distribution) {
        ReportWindow::RunReport();
        return;
    }
    // The type's report and layout; the where travels as element 5, element 4 empty.
    const int type = statisticsType();
    // Type 0 gives report 12 with 收支分布表0, type 1 gives report 13 with 收支分布表1.
    setReport(12 + type, u"收支分布表%1"_s.arg(type));
    // Has to follow setReport, which changes the grid name, and come before the load so that the
    // rows meet the right columns.
    LoadColumns();
    const QString where = WhereText;
    WhereText.clear();
    WhereText2 = where;
    ReportWindow::RunReport();
    // The condition is put back because SpeedButton1Click appends it to the drill-down, which
    // would otherwise list bills of all dates.
    WhereText = where;
    WhereText2.clear();
}

// Opens what is behind the selected row: a bill, a business document or a list of bills. An empty
// key means there is no bill to open, except in the distribution, where it is a group of its own.
void MoneyReportWindow::SpeedButton1Click()
{
    const int row = selectedRow();
    const QString key = rowKey(row);
    switch (m_form) {
    case MoneyForm::PeriodReport:
    case MoneyForm::Ageing:
        ReportWindow::SpeedButton1Click();
        return;
    case MoneyForm::CashTotals:
        return;
    case MoneyForm::BillList:
    case MoneyForm::Journal:
        // The journal and the bill list mix several kinds of bill, so the form is chosen by the
        // row's by_billtyp.
        if (!key.isEmpty())
            openBill(rowValue(row, u"by_billtyp"_s), key.toInt());
        return;
    case MoneyForm::CashLines:
        // Rows here are other income or expenses, so the kind is fixed at "1" and
        // TForm_AC_Cash_Edit1 opens.
        if (!key.isEmpty())
            openBill(u"1"_s, key.toInt());
        return;
    case MoneyForm::OpenItems:
        // Here the row key is the kind of document and the bill id comes from referbillid; in the
        // statement below it is the other way round.
        if (row >= 0)
            FormRegistry::execForm(u"ShowBusinessDetail"_s, this,
                { .billId = rowValue(row, u"referbillid"_s).toInt(), .billKind = key.toInt() });
        return;
    case MoneyForm::Statement:
        // The totals row has a key too, -9999, which is not a bill id.
        if (!key.isEmpty() && key != u"-9999"_s)
            FormRegistry::execForm(u"ShowBusinessDetail"_s, this,
                { .billId = key.toInt(), .billKind = rowValue(row, u"chargetype"_s).toInt() });
        return;
    case MoneyForm::Distribution:
        break;
    }
    // A row without a payment method (or account) drills into the bills without one.
    if (row < 0 || key == u"-9999"_s)
        return;
    // Type 1 groups by settlement account, type 0 by payment method.
    const QString column = statisticsType() == 1 ? u"a.chargeaccountid"_s : u"a.chargetypeid"_s;
    // Key 3 with type 0 gives " and a.chargetypeid=3", followed by the distribution's own
    // condition, so the list covers the same dates and department.
    const QString condition
        = (key.isEmpty() ? u" and %1 is null"_s.arg(column) : u" and %1=%2"_s.arg(column, key)) + WhereText;
    // The pointer deletes the list when the method ends; otherwise each closed list would stay in
    // memory as long as this window.
    std::unique_ptr<QWidget> form(FormRegistry::makeFormOrSay(u"TForm_RE_AC_Detail1"_s, this));
    // The cast gives null when no form was made or it is no report window, and then nothing opens.
    if (auto *list = qobject_cast<ReportWindow *>(form.get())) {
        // Must be set before execModal, which returns after the list is closed.
        list->WhereText = condition;
        list->execModal();
    }
}

// Opens the bill for viewing. Kinds without a form, for which moneyBillForm returns an empty name,
// are passed over silently.
void MoneyReportWindow::openBill(const QString &kind, int billId)
{
    const QString form = moneyBillForm(kind);
    if (!form.isEmpty())
        FormRegistry::execForm(form, this, { .billId = billId, .viewOnly = 1 });
}

// Hands out the declarations without the MoneyForm, for callers that need to know the reports but
// not to create their windows.
QList<ReportDeclaration> moneyReportDeclarations()
{
    QList<ReportDeclaration> declarations;
    for (const MoneyWindow &window : moneyWindows())
        declarations << window.declaration;
    return declarations;
}

// Registers the grid layouts and then a factory for each window under its class name. It has to
// run before anything opens these forms by name, including the drill-downs between them.
void registerMoneyReportForms()
{
    registerMoneyReportGridDefaults();
    for (const MoneyWindow &window : moneyWindows()) {
        // A name already registered is left as it is, so a repeated call adds no second factory.
        // The lambda copies the window entry, because the list it comes from is gone once the loop
        // ends.
        if (!FormRegistry::hasForm(window.declaration.className))
            FormRegistry::addForm(window.declaration.className,
                [window](QWidget *owner) { return new MoneyReportWindow(window.declaration, window.form, owner); });
    }
}
