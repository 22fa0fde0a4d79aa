#include "BillProcedures.h"

#include "rights/OperationLog.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int anyKind = -1;

// The kind of entry (logflag) of each record family that logs its changes here, by (@iFlag1, @iFlag2): the
// module and the bill kind of a bill (any kind for the families whose second flag is an operation).
struct LogKind
{
    int flag1;
    int flag2;
    int kind;
    const char16_t *codeQuery; // the record's code by its key; null when the entry has none
};
constexpr LogKind logKinds[] = {
    { 0, 0, 1, u"SELECT billcode FROM pp_order WHERE orderid = ?" },
    { 0, 1, 2, u"SELECT billcode FROM pp_purchase WHERE purchaseid = ?" },
    { 1, 0, 3, u"SELECT billcode FROM ss_order WHERE orderid = ?" },
    { 1, 1, 4, u"SELECT billcode FROM ss_sale WHERE saleid = ?" },
    { 1, 2, 7, u"SELECT billcode FROM ss_checkaccount WHERE checkaccountid = ?" },
    { 2, 0, 8, u"SELECT billcode FROM st_inout WHERE inoutid = ?" },
    { 2, 1, 9, u"SELECT billcode FROM st_allot WHERE allotid = ?" },
    { 2, 2, 12, u"SELECT billcode FROM st_bal WHERE balid = ?" },
    { 2, 5, 16, u"SELECT billcode FROM st_adjust WHERE adjustid = ?" },
    { 2, 6, 17, u"SELECT billcode FROM st_wastemanage WHERE wastemanageid = ?" },
    { 2, 7, 18, u"SELECT billcode FROM st_shortstock WHERE shortstockid = ?" },
    { 2, 8, 20, u"SELECT billcode FROM st_draw WHERE drawid = ?" },
    { 2, 9, 31, u"SELECT billcode FROM st_sn WHERE snid = ?" },
    { 3, 0, 5, u"SELECT billcode FROM ac_charge WHERE chargeid = ?" },
    { 3, 1, 5, u"SELECT billcode FROM ac_charge WHERE chargeid = ?" },
    { 3, 2, 28, u"SELECT billcode FROM ac_cash WHERE cashid = ?" },
    { 3, 3, 28, u"SELECT billcode FROM ac_cash WHERE cashid = ?" },
    { 3, 4, 29, u"SELECT billcode FROM ac_bankmove WHERE bankmoveid = ?" },
    { 3, 5, 24, u"SELECT billcode FROM ac_rebate WHERE rebateid = ?" },
    { 3, 7, 30, u"SELECT billcode FROM ac_income WHERE incomeid = ?" },
    { 4, anyKind, 6, u"SELECT billcode FROM ex_express WHERE expressid = ?" },
    { 5, anyKind, 13, u"SELECT billcode FROM vi_visit WHERE visitid = ?" },
    { 6, anyKind, 19, u"SELECT billcode FROM oa_jobdetail WHERE jobdetailid = ?" },
    { 7, anyKind, 32, u"SELECT billcode FROM pt_promotion WHERE promotionid = ?" },
    { 10, 0, 10, u"SELECT billcode FROM is_install WHERE installid = ?" },
    { 11, 0, 11, u"SELECT billcode FROM rp_repair WHERE repairid = ?" },
    { 22, 22, 22, nullptr }, // commission and reward lines that belong to no bill
    { 23, 23, 23, u"SELECT name FROM xt_authority WHERE authorityid = ?" },
    { 100, 0, 100, nullptr }, // the account set's settings
};
}

void Procedures::logOperation(
    Database &db, const Caller &caller, int flag1, int flag2, int billId, int operatorId, const QString &operation)
{
    Proc::run<xt_updatelog>(db, caller, { flag1, flag2, billId, operatorId, u"【"_s + operation + u"】"_s });
}

void Procedures::xt_updatelog::body(Context &call)
{
    const int flag1 = call.in<"@iFlag1">();
    const int flag2 = call.in<"@iFlag2">();
    const auto logKind = std::find_if(std::begin(logKinds), std::end(logKinds),
        [&](const LogKind &f) { return f.flag1 == flag1 && (f.flag2 == anyKind || f.flag2 == flag2); });
    // An entry of unknown kind would be lost to every reader of the log: the change fails instead.
    if (logKind == std::end(logKinds))
        throw DatabaseError(u"过程 xt_updatelog 不认识日志种类 %1, %2"_s.arg(flag1).arg(flag2));
    Database &db = call.db();
    const int record = call.in<"@iTbid">();
    const QVariant code
        = logKind->codeQuery ? db.scalar(QString::fromUtf16(logKind->codeQuery), { record }) : QVariant();
    OperationLog::add(
        db, call.caller(), logKind->kind, record, code, call.in<"@iOperatorid">(), call.in<"@strContent">());
    call.setReturn(0);
}
