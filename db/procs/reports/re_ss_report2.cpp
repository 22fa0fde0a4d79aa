/*
 * Answers a sales report by passing its number and four input values, in order, to the shared
 * report queries.
 */
#include "ReportProcedures.h"

void Procedures::re_ss_report2::body(Context &call)
{
    Reports::ReportRequest request;
    request.report = report;
    request.numbers = { call.in<"@iValue1">(), call.in<"@iValue2">(), call.in<"@iValue3">(), call.in<"@iValue4">() };
    call.setRows(Reports::reportQueries().run(
        Reports::ReportGroup::Sales, report, call.procedureName(), call.db(), call.caller(), request));
}
