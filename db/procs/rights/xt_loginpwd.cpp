#include "RightsProcedures.h"

#include "PasswordHash.h"
#include "StaffPassword.h"

using namespace Qt::Literals::StringLiterals;

void Procedures::xt_loginpwd::body(Context &call)
{
    Database &db = call.db();
    const int staff = call.in<"@iStaffid">();
    const DataSet member = db.select(u"SELECT name, loginpwd FROM aa_staff WHERE staffid = ?"_s, { staff });
    call.set<"@strName">(member.isEmpty() ? QString() : member.value(0, 0).toString());
    call.set<"@strMsg">(QString());
    call.setReturn(0);
    QString password;
    if (call.in<"@iFlag">() != 0) {
        if (member.isEmpty() || !StaffPassword::opens(member.value(0, 1), call.in<"@strOldPwd">())) {
            call.refuse(u"修改失败！旧密码错误！"_s);
            return;
        }
        password = call.in<"@strNewPwd">();
    }
    // An empty password is a password like any other: it opens with the empty text only. Null stays for a
    // member whose password was never set.
    // Any change ends the initial password's warning.
    db.exec(u"UPDATE aa_staff SET loginpwd = ?, initialpwd = 0 WHERE staffid = ?"_s,
        { PasswordHash::hash(password), staff });
}
