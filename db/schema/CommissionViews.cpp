#include "AccountTableParts.h"

// The commission and reward or penalty lines as their editor lists them.

namespace SchemaDeclaration {

std::vector<View> commissionViews()
{
    using enum Kind;
    return {
        // Each line with its staff member's code and name and its role's name.
        { "v_ac_dispatchdetail",
            {
                { "dispatchdetailid", Integer, "NOT NULL" },
                { "billtype", Integer },
                { "referbilltype", Integer },
                { "referbillid", Integer },
                { "staffid", Integer },
                { "billdate", Date },
                { "roletypeid", Integer },
                { "amt", Amount },
                { "remark", Text },
                { "opid", Integer },
                { "billstate", Integer },
                { "genflag", Flag },
                { "by_staffno", Text },
                { "by_staff", Text },
                { "by_roletype", Text },
            },
            "SELECT a.dispatchdetailid, a.billtype, a.referbilltype, a.referbillid, a.staffid, a.billdate, "
            "a.roletypeid, a.amt, a.remark, a.opid, a.billstate, a.genflag, b.tablecode, b.name, c.name "
            "FROM ac_dispatchdetail a LEFT JOIN aa_staff b ON a.staffid = b.staffid "
            "LEFT JOIN aa_roletype c ON a.roletypeid = c.roletypeid",
            Grant::anyone(), nullptr, {}, {}, "ac_dispatchdetail" },
    };
}

} // namespace SchemaDeclaration
