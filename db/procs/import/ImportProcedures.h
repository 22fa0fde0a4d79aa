#pragma once

// One spreadsheet row of the import wizard stored as a record: staff, goods, customers, service items, faults and
// makers. Names of the records a row refers to (categories, areas, departments, salesmen, units, brands) are
// looked up and created when missing. A row is refused with a message, leaving nothing behind, when its name is
// empty, when its code is another record's, or, without a code, when a record of the same name is there already
// (so the same sheet imported twice adds nothing the second time). A row without a code gets the next code of its
// numbering kind.

#include "Procedure.h"

namespace Procedures {
using namespace Proc;

struct aa_inputstaff
    : Declaration<"aa_inputstaff",
          Shape<Returns, In<"@strno", Text<50>>, In<"@strname", Text<50>>, In<"@birthday", Text<50>>,
              In<"@sex", Text<50>>, In<"@place", Text<100>>, In<"@education", Text<50>>, In<"@dispatchgrade", Text<50>>,
              In<"@job", Text<50>>, In<"@department", Text<50>>, In<"@salaryaccount", Text<50>>,
              In<"@idcard", Text<50>>, In<"@phone", Text<100>>, In<"@adr", Text<100>>, In<"@email", Text<50>>,
              In<"@zip", Text<50>>, In<"@remark", Text<500>>, In<"@technician", Int>, In<"@salesman", Int>,
              In<"@visit", Int>, In<"@qc", Int>, In<"@express", Int>, In<"@iOperatorid", Int>,
              InOut<"@strMsg", Text<200>>>>
{
    static void body(Context &call);
};

// @goodstype is the goods category's name.
struct aa_inputgoods
    : Declaration<"aa_inputgoods",
          Shape<Returns, In<"@goodstype", Text<50>>, In<"@strno", Text<50>>, In<"@strname", Text<200>>,
              In<"@strProviderno", Text<50>>, In<"@strGoodsFlag", Text<50>>, In<"@strProduct", Text<100>>,
              In<"@strModal", Text<100>>, In<"@strUnit", Text<50>>, In<"@strBrand", Text<50>>,
              In<"@strColor", Text<50>>, In<"@strusedevice", Text<500>>, In<"@strBarcode", Text<50>>,
              In<"@strRemark", Text<500>>, In<"@dPPrice", Decimal>, In<"@dSPrice", Decimal>, In<"@dHighPrice", Decimal>,
              In<"@dLowPirce", Decimal>, In<"@dSPrice1", Decimal>, In<"@dSPrice2", Decimal>, In<"@dSPrice3", Decimal>,
              In<"@dSPrice4", Decimal>, In<"@dSPrice5", Decimal>, In<"@dSBPrice", Decimal>,
              In<"@dProviderPirce", Decimal>, In<"@dWLPirce", Decimal>, In<"@dcostprice", Decimal>,
              In<"@dXXprice", Decimal>, In<"@dHXprice", Decimal>, In<"@dInfoamt", Decimal>, In<"@dBYprice", Decimal>,
              In<"@strUserdef1", Text<50>>, In<"@strUserdef2", Text<50>>, In<"@strUserdef3", Text<50>>,
              In<"@strUserdef4", Text<50>>, In<"@strUserdef5", Text<50>>, In<"@losestock", Int>, In<"@pull", Int>,
              In<"@deliver", Int>, In<"@install", Int>, In<"@qift", Int>, In<"@checksn", Int>, In<"@iOperatorid", Int>,
              InOut<"@strMsg", Text<200>>>>
{
    static void body(Context &call);
};

// Customers and makers share their parameters but for the customer's birth date; @goodstype is the customer or
// maker category's name.
struct aa_inputcustomer
    : Declaration<"aa_inputcustomer",
          Shape<Returns, In<"@goodstype", Text<50>>, In<"@strno", Text<50>>, In<"@strname", Text<200>>,
              In<"@strArea", Text<50>>, In<"@strSaleman", Text<50>>, In<"@strCustomerLinkman", Text<50>>,
              In<"@strBirthday", Text<50>>, In<"@strPhone", Text<100>>, In<"@strZip", Text<50>>,
              In<"@strCustomerAdr", Text<100>>, In<"@strEmail", Text<50>>, In<"@strqq", Text<50>>,
              In<"@strURL", Text<50>>, In<"@dCreditAmount", Decimal>, In<"@dCreditDays", Int>,
              In<"@strUserdef1", Text<50>>, In<"@strUserdef2", Text<50>>, In<"@strUserdef3", Text<50>>,
              In<"@strUserdef4", Text<50>>, In<"@strUserdef5", Text<50>>, In<"@strRemark", Text<500>>,
              In<"@iOperatorid", Int>, InOut<"@strMsg", Text<200>>>>
{
    static void body(Context &call);
};

struct aa_inputprovider
    : Declaration<"aa_inputprovider",
          Shape<Returns, In<"@goodstype", Text<50>>, In<"@strno", Text<50>>, In<"@strname", Text<200>>,
              In<"@strArea", Text<50>>, In<"@strSaleman", Text<50>>, In<"@strCustomerLinkman", Text<50>>,
              In<"@strPhone", Text<100>>, In<"@strZip", Text<50>>, In<"@strCustomerAdr", Text<100>>,
              In<"@strEmail", Text<50>>, In<"@strqq", Text<50>>, In<"@strURL", Text<50>>, In<"@dCreditAmount", Decimal>,
              In<"@dCreditDays", Int>, In<"@strUserdef1", Text<50>>, In<"@strUserdef2", Text<50>>,
              In<"@strUserdef3", Text<50>>, In<"@strUserdef4", Text<50>>, In<"@strUserdef5", Text<50>>,
              In<"@strRemark", Text<500>>, In<"@iOperatorid", Int>, InOut<"@strMsg", Text<200>>>>
{
    static void body(Context &call);
};

// @typename is the service category's name.
struct aa_inputservice
    : Declaration<"aa_inputservice",
          Shape<Returns, In<"@typename", Text<50>>, In<"@strno", Text<50>>, In<"@strname", Text<200>>,
              In<"@customeramount", Decimal>, In<"@provideramount", Decimal>, In<"@dispatchamount", Decimal>,
              In<"@days", Int>, In<"@strRemark", Text<500>>, In<"@iOperatorid", Int>, InOut<"@strMsg", Text<200>>>>
{
    static void body(Context &call);
};

// @strGoodsType is the goods category's name.
struct aa_inputtrouble : Declaration<"aa_inputtrouble",
                             Shape<Returns, In<"@strGoodsType", Text<50>>, In<"@strno", Text<50>>,
                                 In<"@strname", Text<50>>, In<"@strrepairmeasure", Text<100>>,
                                 In<"@strRemark", Text<100>>, In<"@iOperatorid", Int>, InOut<"@strMsg", Text<200>>>>
{
    static void body(Context &call);
};

// One installation (@iFlag 6) or repair (@iFlag 7) work order. @strBillflag is the warranty class (保外, 保内, 售前,
// 免费); the customer is found by name and telephone or added; @iOldFlag 0 (history business) stores the order
// closed, 1 (new business) waiting for dispatch. A row without a bill number gets the next one; without one, an
// order of the same customer, registration time, model, serial number and request is the same order.
struct aa_inputbusiness
    : Declaration<"aa_inputbusiness",
          Shape<Returns, In<"@iFlag", Int>, In<"@strBillflag", Text<10>>, In<"@strBillcode", Text<50>>,
              In<"@strServiceFlag", Text<50>>, In<"@strBilldate", Text<50>>, In<"@strSource", Text<50>>,
              In<"@strBilllevel", Text<10>>, In<"@strRecDate1", Text<50>>, In<"@strRecDate2", Text<50>>,
              In<"@strRemark", Text<500>>, In<"@strDepartment", Text<50>>, In<"@strGoodsBand", Text<50>>,
              In<"@strGoodsType", Text<50>>, In<"@strGoodsModal", Text<500>>, In<"@strShop", Text<50>>,
              In<"@strCustomer", Text<100>>, In<"@strPhone", Text<50>>, In<"@strCustomerLinkman", Text<50>>,
              In<"@strCustomerAdr", Text<100>>, In<"@strGoodsSN1", Text<100>>, In<"@strGoodsSN2", Text<100>>,
              In<"@strSaleDate", Text<50>>, In<"@strInoviceno", Text<50>>, In<"@strProductDate", Text<50>>,
              In<"@strInstallDate", Text<50>>, In<"@dTimeLimit", Decimal>, In<"@dPoint", Decimal>,
              In<"@strSaleman", Text<50>>, In<"@strConnect", Text<500>>, In<"@strShopno", Text<50>>,
              In<"@strSeverPlan", Text<50>>, In<"@iOperatorid", Int>, In<"@iOldFlag", Int>,
              InOut<"@strMsg", Text<200>>>>
{
    static void body(Context &call);
};

using ImportProcedures = Family<aa_inputstaff, aa_inputgoods, aa_inputcustomer, aa_inputservice, aa_inputtrouble,
    aa_inputprovider, aa_inputbusiness>;
}
