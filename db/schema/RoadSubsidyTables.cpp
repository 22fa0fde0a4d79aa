#include "AccountTableParts.h"

using namespace Qt::Literals::StringLiterals;

// The mileage subsidy bands of the manufacturers (厂商里程补贴) and the view their list reads.

namespace SchemaDeclaration {

namespace {
using enum Kind;
}

std::vector<Table> roadSubsidyTables()
{
    return {
        // A band of one manufacturer: from startroad to endroad it pays subsidyamt and a commission of dispatchamt.
        { "aa_roadsubsidy",
            {
                { "roadsubsidyid", Key },
                { "providerid", Integer, "REFERENCES aa_company (companyid)" },
                { "startroad", Amount, "NOT NULL DEFAULT 0" },
                { "endroad", Amount, "NOT NULL DEFAULT 0" },
                { "subsidyamt", Amount, "NOT NULL DEFAULT 0" },
                { "dispatchamt", Amount, "NOT NULL DEFAULT 0" },
            },
            { { "providerid" } }, nullptr, keptUnder({ u"01011"_s }) },
    };
}

std::vector<View> roadSubsidyViews()
{
    return {
        { "v_aa_roadsubsidylist",
            {
                { "roadsubsidyid", Integer, "NOT NULL" },
                { "providerid", Integer },
                { "startroad", Amount },
                { "endroad", Amount },
                { "subsidyamt", Amount },
                { "dispatchamt", Amount },
                { "by_provider", Text },
            },
            "SELECT a.roadsubsidyid, a.providerid, a.startroad, a.endroad, a.subsidyamt, a.dispatchamt, p.name "
            "FROM aa_roadsubsidy a LEFT JOIN aa_company p ON a.providerid = p.companyid",
            lookupReaders() },
    };
}

} // namespace SchemaDeclaration
