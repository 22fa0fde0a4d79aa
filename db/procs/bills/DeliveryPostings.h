#pragma once

// What the operations of a delivery post beside its state: the quoted sales and purchase lines' quantities on
// deliveries (expressqty, moved by every save of the lines) and moved through stock (outinqty), the stock of the
// lines that move goods (an audited in/out bill generated at 转入结算), the open items of the settlements with the
// shop and the carrier, and the commission lines. Each is called inside the request's transaction; a non-empty
// answer refuses the operation with that text and the whole request rolls back.

#include "Caller.h"
#include "Database.h"
#include "Money.h"

#include <QList>
#include <QString>

#include <map>
#include <utility>

namespace DeliveryPostings {

// The quantity a delivery's lines quote of each quoted line, by (referbilltype, line id).
using Quotes = std::map<std::pair<int, int>, Money>;
Quotes quotesOf(Database &db, int billId);
// Moves the quoted lines' expressqty from what the lines quoted before a save to what they quote now: refused when
// a line is quoted beyond its quantity, or quotes a line that does not exist or does not fit the delivery.
QString requote(Database &db, int billId, const Quotes &before, const Quotes &after);

QString toSettlement(Database &db, const Caller &caller, int billId, int operatorId); // 转入结算: goods move
QString backToDispatch(Database &db, const Caller &caller, int billId); // 返回调度: what toSettlement posted goes

// The sides a delivery is settled on.
enum class Side { Shop, Carrier };
QString settle(Database &db, const Caller &caller, int billId, int operatorId, Side side);
QString unsettle(Database &db, int billId, Side side);
// The party a settlement change named must settle deliveries of its side.
QString checkParty(Database &db, int billId, Side side);

QString toAudit(Database &db, const Caller &caller, int billId); // 转入审核: commission lines, not effective
void setLinesEffective(Database &db, int billId, bool effective); // 审核通过 / 反审核
// 删除: the quotes are released and the lines kept from an earlier audit go with the bill.
QString deleted(Database &db, int billId);

// Later business that uses what a delivery delivered: an installation work order made from one of its lines
// (referbilltype 2, referbillid the line), a serial-number bill on a line of the stock bill its goods moved on.
// Neither the bill nor such a line may go while it is used.
bool usedLater(Database &db, int billId);
// The lines of a delivery that an installation work order was made from.
QList<int> installedLines(Database &db, int billId);
// Refuses a save that deleted one of `lines`; empty when they are all still there.
QString keepsInstalledLines(Database &db, const QList<int> &lines);
// Refuses a save that leaves a line moving goods (需出入库) without a store, naming the first such line by its place
// and goods; empty when every such line has its store.
QString linesHaveStores(Database &db, int billId);
QString usedLaterText(); // 返回调度 refused
QString usedLaterDeleteText(); // 删除 of the bill or one of its lines refused

} // namespace DeliveryPostings
