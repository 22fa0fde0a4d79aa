#pragma once

// What the work-order operations post beside their state move: stock of the parts, open items and receipts of
// the settlements, commission lines. Each is called by the state procedure inside the request's transaction,
// after the bill's own columns were written; a non-empty answer refuses the operation with that text and the
// whole request rolls back.

#include "Caller.h"
#include "Database.h"
#include "postings/MoneyPostings.h"

#include <QString>

namespace WorkOrderPostings {

// The bill of one kind (0 installation, 1 repair) that an operation moves.
struct Bill
{
    int kind = 0;
    int id = 0;
};

QString toSettlement(Database &db, const Caller &caller, Bill bill); // 转入结算: parts leave their stores
QString backToDispatch(Database &db, const Caller &caller, Bill bill); // 返回调度: what toSettlement posted goes
// The code and keys of the receipt for the cash the bill's customer paid at once (none when nothing was paid),
// drawn before any partner is locked, as a hand-made receipt draws them.
QString reserveReceipt(Database &db, const Caller &caller, Bill bill, MoneyPostings::ChargeKeys *keys);
QString settleOutOfWarranty(Database &db, const Caller &caller, Bill bill, int batchId,
    const MoneyPostings::ChargeKeys &receipt); // 保外结算
QString settleInWarranty(Database &db, const Caller &caller, Bill bill); // 保内结算
QString settleInformationFee(Database &db, const Caller &caller, Bill bill); // 信息费结算
QString reverseOutOfWarranty(Database &db, const Caller &caller, Bill bill);
QString reverseInWarranty(Database &db, const Caller &caller, Bill bill);
QString reverseInformationFee(Database &db, const Caller &caller, Bill bill);
QString toAudit(Database &db, const Caller &caller, Bill bill); // 转入审核: commission lines
QString backToSettlement(Database &db, const Caller &caller, Bill bill);
QString auditPass(Database &db, const Caller &caller, Bill bill); // 审核通过
QString reverseAudit(Database &db, const Caller &caller, Bill bill);
QString deleted(Database &db, const Caller &caller, Bill bill); // 删除: lines kept from an earlier audit go with it

}
