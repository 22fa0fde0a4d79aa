#include "ImportProcedures.h"

#include "ImportedPartners.h"

void Procedures::aa_inputcustomer::body(Context &call)
{
    const ImportedPartners::Row row { ImportedPartners::Role::Customer, call.in<"@goodstype">(), call.in<"@strno">(),
        call.in<"@strname">(), call.in<"@strArea">(), call.in<"@strSaleman">(), call.in<"@strCustomerLinkman">(),
        call.in<"@strBirthday">(), call.in<"@strPhone">(), call.in<"@strZip">(), call.in<"@strCustomerAdr">(),
        call.in<"@strEmail">(), call.in<"@strqq">(), call.in<"@strURL">(), call.in<"@dCreditAmount">(),
        call.in<"@dCreditDays">(),
        { call.in<"@strUserdef1">(), call.in<"@strUserdef2">(), call.in<"@strUserdef3">(), call.in<"@strUserdef4">(),
            call.in<"@strUserdef5">() },
        call.in<"@strRemark">(), call.in<"@iOperatorid">() };
    if (const QString refusal = ImportedPartners::store(call.db(), call.caller(), row); !refusal.isEmpty()) {
        call.refuse(refusal);
        return;
    }
    call.set<"@strMsg">(QString());
    call.setReturn(0);
}
