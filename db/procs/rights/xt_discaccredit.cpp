/*
 * Chains the authoriser check and the password check, then answers the member's two discount
 * limits.
 */
#include "RightsProcedures.h"

using namespace Qt::Literals::StringLiterals;

void Procedures::xt_discaccredit::body(Context &call)
{
    const int staffId = call.in<"@iStaffid">();
    const bool offered = call.run<xt_discountauthoriser>({ staffId }).get<"@iPass">() != 0;
    // The password is checked only for an offered member, and both failures give one message, so
    // the answer does not tell which applied.
    if (!offered || call.run<xt_checkpwd>({ staffId, call.in<"@strPwd">() }).get<"@iPass">() == 0) {
        call.refuse(u"该授权人不存在或者登陆密码错误！"_s);
        return;
    }
    // For example, a null lowdisc1 and a lowdisc2 of 0.8 answer 1 and 0.8.
    const DataSet limits = call.db().select(
        u"SELECT coalesce(lowdisc1, 1), coalesce(lowdisc2, 1) FROM aa_staff WHERE staffid = ?"_s, { staffId });
    call.set<"@fLowdisc1">(limits.value(0, 0).toDouble());
    call.set<"@fLowdisc2">(limits.value(0, 1).toDouble());
    call.set<"@strMsg">(QString());
    call.setReturn(0);
}
