// The data sets of printed layouts and the reports: the request chooses the print procedure of a module or the
// report procedure of a group, which answers its rows into the session's MyQuery. The values of the request
// reach the procedure as typed values, texts exactly as sent.

#include "ServerMethods.h"
#include "WireReplies.h"
#include "WireRequests.h"
#include "reports/ReminderReports.h"
#include "reports/ReportProcedures.h"

using namespace Qt::Literals::StringLiterals;

namespace {
using Kind = TServerMethods1::ParamKind;

DataSet printRows(MethodCall &call, const PrintDataRequest &print)
{
    using namespace Procedures;
    const PrintShape::Inputs plain { print.kind, print.dataSet, print.billId, print.operatorId };
    const PrintTextShape::Inputs withText { print.kind, print.dataSet, print.billId, print.text, print.operatorId };
    switch (Reports::PrintModule(print.module)) {
    case Reports::PrintModule::Purchasing:
        return call.execute<pr_pp_print>(plain).takeRows();
    case Reports::PrintModule::Sales:
        return call.execute<pr_ss_print>(plain).takeRows();
    case Reports::PrintModule::Stock:
        return call.execute<pr_st_print>(plain).takeRows();
    case Reports::PrintModule::Accounts:
        return call.execute<pr_ac_print>(plain).takeRows();
    case Reports::PrintModule::Repair:
        return call.execute<pr_rp_print>(withText).takeRows();
    case Reports::PrintModule::Installation:
        return call.execute<pr_is_print>(withText).takeRows();
    case Reports::PrintModule::Delivery:
        return call.execute<pr_ex_print>(plain).takeRows();
    case Reports::PrintModule::BasicData:
        return call.execute<pr_aa_print>({ print.kind, print.text, print.operatorId }).takeRows();
    }
    throw DatabaseError(u"没有打印模块 %1"_s.arg(print.module));
}

// The 打印 rights of the forms that print a layout, per module and kind: any one admits. Goods labels are printed from
// the goods list by every operator; a layout the server has no data sets for is the administrators'.
struct PrintRights
{
    Reports::PrintModule module;
    QList<int> kinds;
    QStringList codes;
};

RightsRequirements printRights(const QJsonArray &params)
{
    using enum Reports::PrintModule;
    static const PrintRights table[] = {
        { Purchasing, { 0 }, { u"0200106"_s, u"0200206"_s } }, // purchase order: entry and query list
        { Purchasing, { 1 }, { u"0200306"_s, u"0200406"_s } }, // purchase bill
        { Sales, { 0 }, { u"0300106"_s, u"0300206"_s } }, // sales order: entry and query list
        { Sales, { 1 }, { u"0300306"_s, u"0300406"_s } }, // sale
        { Stock, { 0 }, { u"1900306"_s, u"1900406"_s } }, // other in/out bill
        { Stock, { 1 }, { u"1900506"_s, u"1900606"_s } }, // transfer
        { Stock, { 2 }, { u"1900706"_s, u"1900806"_s } }, // stock-taking
        { Accounts, { 0 }, { u"2000106"_s, u"2000306"_s } }, // receipt: entry and query list
        { Accounts, { 1 }, { u"2000206"_s, u"2000306"_s } }, // payment
        { Accounts, { 7 }, { u"2001106"_s, u"2001206"_s } }, // offset: entry and query list
        // Work orders (one bill or a batch): registration, dispatch, settlement and query lists.
        { Repair, { 0, 1 }, { u"1400104"_s, u"1500109"_s, u"1600115"_s, u"1800105"_s } },
        { Installation, { 0, 1 }, { u"1000108"_s, u"1100114"_s, u"1300105"_s } },
        { Delivery, { 0 }, { u"0400105"_s, u"0500106"_s, u"0600112"_s, u"0800104"_s } },
        { BasicData, { 3 }, { u"2001306"_s } }, // the outstanding receivables and payables list
    };
    const PrintDataRequest print = PrintDataRequest::fromWire(params.at(0).toArray());
    if (print.module == int(BasicData) && print.kind == 0)
        return {};
    for (const PrintRights &rights : table) {
        if (int(rights.module) == print.module && rights.kinds.contains(print.kind))
            return { RightsRequirement::anyOf(rights.codes) };
    }
    return { RightsRequirement::administrator() };
}

// Primes MyQuery with one data set of a layout; the client reads it through the provider. The reply is one
// empty text, whatever happened: a failure leaves MyQuery closed and is logged.
QJsonValue print(TServerMethods1 &session, const QJsonArray &params)
{
    const PrintDataRequest print = PrintDataRequest::fromWire(params.at(0).toArray());
    session.requireOperator(print.operatorId);

    session.closeQuery();
    MethodCall call(session, 10033, QString());
    call.setMaskingFragments({ print.text });
    call.run([&] { session.primeQuery(printRows(call, print)); }, false);
    return Reply().toWire();
}

// A report request, with the four whole numbers of the report that takes numbers instead of texts.
struct ReportArray : ReportRequest
{
    QList<int> values; // elements 2 to 5 of sales report 23

    static constexpr int salesGroup = int(Reports::ReportGroup::Sales);
    static constexpr int remindersGroup = 100;

    explicit ReportArray(const QJsonArray &params) : ReportRequest(ReportRequest::fromWire(params.at(0).toArray()))
    {
        if (takesNumbers())
            values = numbers();
    }

    bool takesNumbers() const { return group == salesGroup && report == Procedures::re_ss_report2::report; }
};

// The report procedure of each group from 0; purchasing report 0 has one of its own.
QString reportProcedure(const ReportArray &report)
{
    static const QStringList procedures
        = { u"re_pp_report1"_s, u"re_ss_report1"_s, u"re_st_report1"_s, u"re_ac_report1"_s, u"re_to_report1"_s,
              u"re_rp_report1"_s, u"re_is_report1"_s, u"re_ex_report1"_s, u"re_vi_report1"_s, u"re_aa_report1"_s };
    if (report.group == int(Reports::ReportGroup::Purchasing) && report.report == 0)
        return Procedures::re_pp_report2::procedureName();
    return procedures.value(report.group);
}

DataSet reportRows(TServerMethods1 &session, MethodCall &call, const ReportArray &report)
{
    using namespace Procedures;
    if (report.group == ReportArray::remindersGroup)
        return call.execute<tx_warndata>({}).takeRows();
    if (report.takesNumbers()) {
        return call.execute<re_ss_report2>({ report.values[0], report.values[1], report.values[2], report.values[3] })
            .takeRows();
    }
    const QString procedure = reportProcedure(report);
    if (procedure.isEmpty())
        throw DatabaseError(u"没有报表组 %1"_s.arg(report.group));
    return Proc::runNamed<ReportShape>(procedure, session.myConn(), session.caller(),
        { report.report, report.option1, report.option2, report.texts[0], report.texts[1], report.texts[2],
            report.texts[3] })
        .takeRows();
}

// A report is the operator's who may open a window that sends it: any of the browse rights its line names, or the
// reminder that reads it. A report
// without a line is refused by its procedure (and logged); one whose line names no rights is every operator's.
RightsRequirements reportRights(const QJsonArray &params)
{
    const ReportRequest report = ReportRequest::fromWire(params.at(0).toArray());
    const Reports::ReportGroup group = Reports::ReportGroup(report.group);
    const QStringList rights = Reports::reportQueries().rights(group, report.report);
    if (rights.isEmpty())
        return {};
    // A report a reminder list reads is also every operator's who is not restricted from the reminder.
    if (const std::optional<QString> restriction = Reports::reminderRestriction(group, report.report))
        return { RightsRequirement::anyOfUnlessRestricted(rights, *restriction) };
    return { RightsRequirement::anyOf(rights) };
}

// Streams the rows of one report; they stay in MyQuery until the session's next query, held and sent as their wire
// text, so that the result limit admits a report of as many rows as its reply carries. After a failure, logged, the
// data set is empty.
QJsonValue allReport(TServerMethods1 &session, const QJsonArray &params)
{
    const ReportArray report(params);

    session.closeQuery();
    MethodCall call(session, 10034, QString());
    call.setMaskingFragments(report.takesNumbers() ? QStringList() : report.texts);
    call.setLogExtra({ { u"标准信息"_s, u"%1-%2"_s.arg(report.group).arg(report.report) } });
    call.run(
        [&] {
            const Database::EncodedResults encoded(session.myConn());
            session.primeQuery(reportRows(session, call, report));
        },
        false);
    return session.providerRows();
}
}

void registerPrintAndReportMethods()
{
    // A print needs the print right of its layout and reads the bills the operator reads in the lists; a report needs
    // the browse right of a window that sends it and reads through the rights of the rows it reads.
    TServerMethods1::addMethod({ u"PR_Print"_s, { Kind::Array }, print, TServerMethods1::Access::Operator, {},
        printRights, MethodRights::messageReply() });
    TServerMethods1::addMethod(
        { u"RE_AllReport"_s, { Kind::Array }, allReport, TServerMethods1::Access::Operator, {}, reportRights });
}
