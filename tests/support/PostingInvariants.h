#pragma once

// What must hold after any sequence of postings, as texts that name the first fault found (empty: none).

#include "Database.h"

#include <QString>

// Stock per place against its ledger rows (and never below zero), and audited hand-made in/out bills against their
// rows (every line posted once, pending bills none).
QString ledgerFaults(Database &set);
// Audited draws against their rows (an out and an in per line) and write-offs against theirs (one out per line) and
// their manufacturer's item; pending bills have neither.
QString stockBillFaults(Database &set);
// Every partner's receivable, payable and balance against the open amounts of his open items.
QString partnerTotalFaults(Database &set);
