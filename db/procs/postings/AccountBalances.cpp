/*
 * Turns a money bill into signed changes per account and adds them to the stored balances. The
 * query for the bill's kind lists its movements, an ordered map sums them by account, and one
 * update per account applies the sum, reversed when sign is negative. The reversal reads the bill
 * again, so it cancels the audit exactly only while the bill's amounts and accounts are unchanged.
 */
#include "AccountBalances.h"

#include "ProcedureSupport.h"

#include <QMap>

using namespace Qt::Literals::StringLiterals;

namespace AccountBalances {

namespace {
// Each movement of one bill as (account, signed amount), as the journal view lists them.
QString movementsOf(MoneyBill bill)
{
    switch (bill) {
    case MoneyBill::Charge:
        return u"SELECT chargeaccountid, CASE WHEN billtype = 0 THEN factaramt ELSE 0 - factapamt END "
               "FROM ac_charge WHERE chargeid = ?"_s;
    case MoneyBill::Cash:
        return u"SELECT chargeaccountid, CASE WHEN billtype = 0 THEN amt ELSE 0 - amt END FROM ac_cash "
               "WHERE cashid = ?"_s;
    case MoneyBill::Transfer:
        return u"SELECT outchargeaccountid, 0 - amt FROM ac_bankmove WHERE bankmoveid = ? "
               "UNION ALL SELECT inchargeaccountid, amt FROM ac_bankmove WHERE bankmoveid = ?"_s;
    }
    return {};
}
} // namespace

void post(Database &db, MoneyBill bill, int billId, int sign)
{
    QVariantList bindings { billId };
    // The transfer query has two placeholders, one for each half of the union.
    if (bill == MoneyBill::Transfer)
        bindings << billId;
    const DataSet rows = db.select(movementsOf(bill), bindings, { {}, ResultColumn::amount() });
    QMap<int, Money> moves; // ordered by account: the lock order
    for (int row = 0; row < rows.rowCount(); ++row) {
        const int account = rows.value(row, 0).toInt();
        if (account != 0)
            moves[account] += amountOf(rows.value(row, 1));
    }
    for (auto move = moves.cbegin(); move != moves.cend(); ++move) {
        // A transfer of 100 from an account to itself sums to -100 + 100 = 0 and touches no row.
        if (move.value() == Money())
            continue;
        const Money change = sign < 0 ? -move.value() : move.value();
        db.exec(u"UPDATE aa_chargeaccount SET amount = amount + ? WHERE chargeaccountid = ?"_s,
            { QVariant::fromValue(change), move.key() });
    }
}

} // namespace AccountBalances
