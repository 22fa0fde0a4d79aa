#pragma once

// The rights of the operator of a session; rights groups, their codes and members; login passwords; the
// operation-log entries of password events.

#include "Procedure.h"

namespace Procedures {
using namespace Proc;

// The operator as the account set has him now, read for every call of a logged-in session so that a revoked
// right or membership counts at once: @iAdmin 1 for an administrator (also while the set has no administrator
// yet, as at the login), else the rights codes of his groups joined by "-", as the login answers them.
// Return 1 when the staff member no longer exists or is disabled.
struct xt_loadoperator : Declaration<"xt_loadoperator",
                             Shape<Returns, In<"@iStaffid", Int>, Out<"@iAdmin", Int>, Out<"@strRights", Text<0>>>>
{
    static void body(Context &call);
};

// Gives the target group exactly the codes of the source group (its own codes go) and logs the copy.
// Return 1 when either group does not exist or both are the same.
struct xt_authoritycopy : Declaration<"xt_authoritycopy",
                              Shape<Returns, In<"@iOldRightid", Int>, In<"@iNewRightid", Int>, In<"@iOperatorid", Int>>>
{
    static void body(Context &call);
};

// @iFlag 0 grants a code to the group (a code it holds stays once), 1 withdraws it (one it lacks is no
// change). Return 1 when the group does not exist or a granted code is none of the rights vocabulary.
struct xt_authorityedit : Declaration<"xt_authorityedit",
                              Shape<Returns, In<"@iFlag", Int>, In<"@iRightid", Int>, In<"@strRightNo", Text<10>>>>
{
    static void body(Context &call);
};

// A rights group itself: @iFlag 0 adds a group named @strName (its new key answered in @iRightid), 1 renames
// group @iRightid, 2 deletes it with its codes and memberships. Names are unique; the administrator group
// stays. Refusals carry their message.
struct xt_authoritygroup : Declaration<"xt_authoritygroup",
                               Shape<Returns, In<"@iFlag", Int>, InOut<"@iRightid", Int>, In<"@strName", Text<50>>,
                                   In<"@strNameCode", Text<50>>, InOut<"@strMsg", Text<200>>>>
{
    static void body(Context &call);
};

// Membership: @iFlag 0 the staff member joins the group (a member stays one), 1 leaves it. The last enabled
// administrator cannot leave the administrator group. Return 1 for a staff member or group that does not
// exist.
struct xt_staffauthority
    : Declaration<"xt_staffauthority",
          Shape<Returns, In<"@iFlag", Int>, In<"@iStaffid", Int>, In<"@iRightid", Int>, InOut<"@strMsg", Text<200>>>>
{
    static void body(Context &call);
};

// A staff member's login password, stored as a salted hash: @iFlag 0 removes it (no password), any other
// value sets @strNewPwd (empty: no password) once @strOldPwd opens the stored one. @strName answers the
// member's name (empty when there is no such member). Return 1 when the old password is wrong.
struct xt_loginpwd : Declaration<"xt_loginpwd",
                         Shape<Returns, In<"@iFlag", Int>, In<"@iStaffid", Int>, In<"@strOldPwd", Text<0>>,
                             In<"@strNewPwd", Text<0>>, Out<"@strName", Text<0>>, InOut<"@strMsg", Text<200>>>>
{
    static void body(Context &call);
};

// Whether @strPwd is the login password of a staff member in use (@iPass 1) or not (0); a member without a
// password passes with any, as at the login. Changes nothing.
struct xt_checkpwd
    : Declaration<"xt_checkpwd", Shape<Returns, In<"@iStaffid", Int>, In<"@strPwd", Text<0>>, Out<"@iPass", Int>>>
{
    static void body(Context &call);
};

// Whether a staff member may authorise a discount (@iPass 1): one the discount authorisation offers, in use and
// allowed to log in. Changes nothing.
struct xt_discountauthoriser
    : Declaration<"xt_discountauthoriser", Shape<Returns, In<"@iStaffid", Int>, Out<"@iPass", Int>>>
{
    static void body(Context &call);
};

// A discount authorisation: the staff member must be one the authorisation offers and @strPwd his login password
// (xt_discountauthoriser, xt_checkpwd); his two lowest discounts answer, an unset one as 1. Refuses otherwise with
// the authorisation's message. Changes nothing.
struct xt_discaccredit : Declaration<"xt_discaccredit",
                             Shape<Returns, In<"@iStaffid", Int>, In<"@strPwd", Text<0>>, Out<"@fLowdisc1", Float>,
                                 Out<"@fLowdisc2", Float>, InOut<"@strMsg", Text<200>>>>
{
    static void body(Context &call);
};

// One operation-log entry of kind @iFlag (25 password events).
struct xt_insertlog
    : Declaration<"xt_insertlog",
          Shape<Returns, In<"@iFlag", Int>, In<"@iOperatorid", Int>, In<"@iTbid", Int>, In<"@strContent", Text<200>>>>
{
    static void body(Context &call);
};

using RightsProcedures = Family<xt_loadoperator, xt_authoritycopy, xt_authorityedit, xt_authoritygroup,
    xt_staffauthority, xt_loginpwd, xt_checkpwd, xt_discountauthoriser, xt_insertlog, xt_discaccredit>;
}
