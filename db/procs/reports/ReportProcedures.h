#pragma once

// The data sets of printed layouts and the reports: one print procedure per module and one report procedure
// per report group, each answering the rows of the query its module or group registered for the kind or
// report number (ReportQueries.h), and the counts of the welcome page's reminders.

#include "Procedure.h"
#include "ReportQueries.h"
#include "SqlFragmentTranslator.h"

#include <QDate>

namespace Procedures {
using namespace Proc;

// A text of a print request or a report's condition: a where fragment at most as long as the generic query's.
using ConditionText = Text<FragmentLimits::queryCondition>;

// Print kind, data-set number of the layout (0 to 4), bill id, the operator.
using PrintShape = Shape<NoReturn, In<"@iKind", Int>, In<"@iIndex", Int>, In<"@iBillid", Int>, In<"@iOperatorid", Int>>;
// As PrintShape with the text of the request (batch layouts: which bills to print).
using PrintTextShape = Shape<NoReturn, In<"@iKind", Int>, In<"@iIndex", Int>, In<"@iBillid", Int>,
    In<"@strText", ConditionText>, In<"@iOperatorid", Int>>;
// Basic-data layouts: the kind, the text (which records to print), the operator.
using BasicPrintShape = Shape<NoReturn, In<"@iKind", Int>, In<"@strText", ConditionText>, In<"@iOperatorid", Int>>;

// Report number, the two integer options, the two period texts and the two conditions.
using ReportShape
    = Shape<NoReturn, In<"@iReport", Int>, In<"@iOption1", Int>, In<"@iOption2", Int>, In<"@strPeriod1", Text<200>>,
        In<"@strPeriod2", Text<200>>, In<"@strCondition1", ConditionText>, In<"@strCondition2", ConditionText>>;

// The rows of the module's print query for the request's kind; a kind without one is an error.
template<Name ProcName, typename ShapeT, Reports::PrintModule Module>
struct PrintProcedure : Declaration<ProcName, ShapeT>
{
    static void body(typename ShapeT::Context &call)
    {
        Reports::PrintRequest request;
        request.kind = call.template in<"@iKind">();
        if constexpr (ShapeT::template declares<"@iIndex">) {
            request.dataSet = call.template in<"@iIndex">();
            request.billId = call.template in<"@iBillid">();
        }
        if constexpr (ShapeT::template declares<"@strText">)
            request.text = call.template in<"@strText">();
        request.operatorId = call.template in<"@iOperatorid">();
        call.setRows(
            Reports::printQueries().run(Module, request.kind, call.procedureName(), call.db(), call.caller(), request));
    }
};

struct pr_pp_print : PrintProcedure<"pr_pp_print", PrintShape, Reports::PrintModule::Purchasing>
{
};
struct pr_ss_print : PrintProcedure<"pr_ss_print", PrintShape, Reports::PrintModule::Sales>
{
};
struct pr_st_print : PrintProcedure<"pr_st_print", PrintShape, Reports::PrintModule::Stock>
{
};
struct pr_ac_print : PrintProcedure<"pr_ac_print", PrintShape, Reports::PrintModule::Accounts>
{
};
struct pr_rp_print : PrintProcedure<"pr_rp_print", PrintTextShape, Reports::PrintModule::Repair>
{
};
struct pr_is_print : PrintProcedure<"pr_is_print", PrintTextShape, Reports::PrintModule::Installation>
{
};
struct pr_ex_print : PrintProcedure<"pr_ex_print", PrintShape, Reports::PrintModule::Delivery>
{
};
struct pr_aa_print : PrintProcedure<"pr_aa_print", BasicPrintShape, Reports::PrintModule::BasicData>
{
};

// The rows of the group's report query for the report number; a number without one is an error.
template<Name ProcName, Reports::ReportGroup Group> struct ReportProcedure : Declaration<ProcName, ReportShape>
{
    static void body(ReportShape::Context &call)
    {
        Reports::ReportRequest request;
        request.report = call.in<"@iReport">();
        request.option1 = call.in<"@iOption1">();
        request.option2 = call.in<"@iOption2">();
        request.period1 = call.in<"@strPeriod1">();
        request.period2 = call.in<"@strPeriod2">();
        request.condition1 = call.in<"@strCondition1">();
        request.condition2 = call.in<"@strCondition2">();
        call.setRows(Reports::reportQueries().run(
            Group, request.report, call.procedureName(), call.db(), call.caller(), request));
    }
};

struct re_pp_report1 : ReportProcedure<"re_pp_report1", Reports::ReportGroup::Purchasing>
{
};
// Purchasing report 0.
struct re_pp_report2 : ReportProcedure<"re_pp_report2", Reports::ReportGroup::Purchasing>
{
};
struct re_ss_report1 : ReportProcedure<"re_ss_report1", Reports::ReportGroup::Sales>
{
};
struct re_st_report1 : ReportProcedure<"re_st_report1", Reports::ReportGroup::Stock>
{
};
struct re_ac_report1 : ReportProcedure<"re_ac_report1", Reports::ReportGroup::Accounts>
{
};
struct re_to_report1 : ReportProcedure<"re_to_report1", Reports::ReportGroup::Turnover>
{
};
struct re_rp_report1 : ReportProcedure<"re_rp_report1", Reports::ReportGroup::Repair>
{
};
struct re_is_report1 : ReportProcedure<"re_is_report1", Reports::ReportGroup::Installation>
{
};
struct re_ex_report1 : ReportProcedure<"re_ex_report1", Reports::ReportGroup::Delivery>
{
};
struct re_vi_report1 : ReportProcedure<"re_vi_report1", Reports::ReportGroup::ReturnVisits>
{
};
struct re_aa_report1 : ReportProcedure<"re_aa_report1", Reports::ReportGroup::BasicData>
{
};

// Sales report 23, which takes four integers.
struct re_ss_report2
    : Declaration<"re_ss_report2",
          Shape<NoReturn, In<"@iValue1", Int>, In<"@iValue2", Int>, In<"@iValue3", Int>, In<"@iValue4", Int>>>
{
    static constexpr int report = 23;
    static void body(Context &call);
};

// One row of the welcome page's reminder counts, the fields named as the page reads them. Counts of
// business not kept yet are 0.
struct tx_warndata : Declaration<"tx_warndata", Shape<NoReturn>>
{
    static void body(Context &call);
};

struct ReportProcedures
    : Family<pr_pp_print, pr_ss_print, pr_st_print, pr_ac_print, pr_rp_print, pr_is_print, pr_ex_print, pr_aa_print,
          re_pp_report1, re_pp_report2, re_ss_report1, re_ss_report2, re_st_report1, re_ac_report1, re_to_report1,
          re_rp_report1, re_is_report1, re_ex_report1, re_vi_report1, re_aa_report1, tx_warndata>
{
    // Builds the query tables as well, so that a number listed twice stops the server when it starts.
    static void registerIn(Registry &registry)
    {
        Family::registerIn(registry);
        Reports::printQueries();
        Reports::reportQueries();
    }
};

// Which day the reminders count from; nullptr means the system's date. Lets tests cross a year's end.
void setWarningDateSource(QDate (*source)());
QDate warningDate();
}
