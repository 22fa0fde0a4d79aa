#pragma once

// The three subsidy schemes of appliance sales and what each is called across the system: the reconciliation bill's
// billtype, the sales bill's saletype, the open item's chargetype, and the flag of the trading partners that claim it.

#include <array>
#include <optional>

namespace SubsidyKinds {

struct Kind
{
    int billType; // ss_checkaccount.billtype, the index of the entry form's kind box
    int saleType; // ss_sale.saletype
    int itemKind; // ac_counteract.chargetype
    const char *partnerFlag; // aa_company column set to 1 on a partner that may claim it
    const char *name; // UTF-8
};

inline constexpr std::array<Kind, 3> kinds { {
    { 0, 1, 3, "countryside", "家电下乡" },
    { 1, 2, 4, "oldchangenew", "以旧换新" },
    { 2, 3, 22, "oldchangenew", "节能补贴" },
} };

// The kind of a reconciliation bill's billtype; none for a number that names no kind.
inline std::optional<Kind> ofBillType(int billType)
{
    for (const Kind &kind : kinds) {
        if (kind.billType == billType)
            return kind;
    }
    return std::nullopt;
}

} // namespace SubsidyKinds
