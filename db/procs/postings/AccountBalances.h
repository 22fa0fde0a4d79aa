#pragma once

// What each money account holds (aa_chargeaccount.amount): the signed sum of its rows in the account journal
// (v_ac_accountflow), kept by the postings in the transaction of every audit and un-audit that moves money, so
// that reading the balances sums nothing.

#include "Database.h"

namespace AccountBalances {

// The money bills that move accounts.
enum class MoneyBill { Charge, Cash, Transfer };

// Adds what bill `billId` moves into or out of its accounts (`sign` 1, at its audit) or takes it back (-1, at its
// un-audit). The accounts are locked in the order of their keys, so that two bills over the same two accounts wait
// for each other instead of each holding one.
void post(Database &db, MoneyBill bill, int billId, int sign);

} // namespace AccountBalances
