// 配送日报表, 安装日报表, 维修日报表 (report 0) and their month reports (report 1) of groups 7, 6 and 5: twins that
// differ in their business's row of the table below; and the drill-down lists of the installation and repair orders.

#include "reports/ReportForms.h"

using namespace Qt::Literals::StringLiterals;

namespace {
struct ServiceBusiness
{
    const char16_t *code; // of the class names: EX, IS, RP
    const char16_t *name; // 配送, 安装, 维修
    int group;
    const char16_t *dayRight;
    const char16_t *monthRight;
    const char16_t *drillDown; // nullptr: 明细 is hidden
    const char16_t *conditionDialog;
};

constexpr ServiceBusiness businesses[] = {
    { u"EX", u"配送", 7, u"2202402", u"2202502", nullptr, u"TForm_EX_GroupCondition" },
    { u"IS", u"安装", 6, u"2202702", u"2202802", u"TForm_RE_IS_Detail1", u"TForm_IS_GroupCondition" },
    { u"RP", u"维修", 5, u"2203402", u"2203502", u"TForm_RE_RP_Detail1", u"TForm_RP_GroupCondition" },
};

ReportDeclaration periodReport(const ServiceBusiness &business, bool months)
{
    const QString caption = QString::fromUtf16(business.name) + (months ? u"月报表"_s : u"日报表"_s);
    return { .className = u"TForm_RE_%1_%2"_s.arg(QString::fromUtf16(business.code), months ? u"Month"_s : u"Day"_s),
        .caption = caption,
        .browseRight = QString::fromUtf16(months ? business.monthRight : business.dayRight),
        .group = business.group,
        .report = months ? 1 : 0,
        .gridName = caption,
        .hiddenKeys = { months ? u"by_curmonth"_s : u"by_curdate"_s },
        .period = months ? ReportPeriod::Months : ReportPeriod::Days,
        .timePoint = QString::fromUtf16(business.name) + u"统计时间点"_s,
        .filters = { ReportFilters::department() },
        .conditionDialog = QString::fromUtf16(business.conditionDialog),
        .drillDown = business.drillDown ? QString::fromUtf16(business.drillDown) : QString() };
}

// 安装明细 and 维修明细: the closed work orders behind a report's row, newest first.
ReportDeclaration workOrderList(
    const char16_t *code, const QString &caption, const QString &view, const QString &key, BillKind bill)
{
    return { .className = u"TForm_RE_%1_Detail1"_s.arg(QString::fromUtf16(code)),
        .caption = caption,
        .kind = ReportKind::DrillDown,
        .view = view + u" a"_s,
        .order = key + u" desc"_s,
        .gridName = u"统计分析-"_s + caption + u"1"_s,
        .hiddenKeys = { key },
        .sortDirection = 0,
        .bill = bill };
}
}

QList<ReportDeclaration> serviceReportDeclarations()
{
    QList<ReportDeclaration> declarations;
    for (const ServiceBusiness &business : businesses)
        declarations << periodReport(business, false) << periodReport(business, true);
    declarations << workOrderList(u"IS", u"安装明细"_s, u"v_is_install"_s, u"installid"_s, BillKind::Installation)
                 << workOrderList(u"RP", u"维修明细"_s, u"v_rp_repair"_s, u"repairid"_s, BillKind::Repair);
    return declarations;
}
