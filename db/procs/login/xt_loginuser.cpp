#include "LoginProcedures.h"

#include "PasswordHash.h"
#include "rights/OperatorRights.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace {
const QString administratorGroup = u"系统管理员"_s;
}

void Procedures::xt_loginuser::body(Context &call)
{
    Database &db = call.db();
    const int mode = call.in<"@iMode">();
    const int staffId = call.in<"@iStaffid">();
    call.set<"@strMsg">(QString());
    call.setReturn(0);
    if (mode != 1 && mode != 2 && mode != 3) {
        db.exec(u"UPDATE aa_staff SET loginstate = 0 WHERE staffid = ?"_s, { call.in<"@iPrevid">() });
        return;
    }
    if (mode == 2)
        db.exec(u"UPDATE aa_staff SET loginstate = 0 WHERE staffid = ?"_s, { call.in<"@iPrevid">() });

    // A disabled staff member is refused like an unknown one; one without a password set is admitted with any.
    const DataSet account
        = db.select(u"SELECT loginpwd, initialpwd FROM aa_staff WHERE staffid = ? AND useflag = 0"_s, { staffId });
    const QVariant stored = account.isEmpty() ? QVariant() : account.value(0, 0);
    if (account.isEmpty() || !(stored.isNull() || PasswordHash::verify(call.in<"@strPwd">(), stored.toString()))) {
        call.refuse(u"该用户姓名或密码错误，请重新输入！"_s, 2);
        return;
    }
    if (OperatorRights::administratorCount(db) == 0) {
        // Nobody administers this set yet: the operator may log in to appoint one.
        call.setReturn(1);
        call.set<"@strMsg">(u"系统当前还未设置“系统管理员”，请登陆系统后马上设置！"_s);
        call.set<"@iAdmin">(1);
        call.set<"@strGroups">(administratorGroup);
    } else {
        if (OperatorRights::isAdministrator(db, staffId)) {
            call.set<"@iAdmin">(1);
            call.set<"@strGroups">(administratorGroup);
        } else {
            // A staff member in no group gets no groups and no rights.
            call.set<"@iAdmin">(0);
            call.set<"@strGroups">(OperatorRights::groupsOf(db, staffId).join(u'/'));
            call.set<"@strRights">(OperatorRights::codesOf(db, staffId).join(u'-'));
        }
        if (account.value(0, 1).toInt() != 0) {
            // Admitted, with the warning that makes the client open the password change at once.
            call.setReturn(1);
            call.set<"@strMsg">(u"您的登陆密码还是系统初始密码，为了安全，请马上修改登陆密码！"_s);
        }
    }
    call.setRows(db.select(u"SELECT a.departmentid, b.name AS by_department, a.lowdisc1, a.shopid, c.name AS by_shop, "
                           "a.chargetypeid, d.name AS by_chargetype, a.invoiceid, e.name AS by_invoice, a.idlemin, "
                           "a.workproid, a.workcityid FROM aa_staff a "
                           "LEFT JOIN aa_department b ON a.departmentid = b.departmentid "
                           "LEFT JOIN aa_company c ON a.shopid = c.companyid "
                           "LEFT JOIN aa_chargetype d ON a.chargetypeid = d.chargetypeid "
                           "LEFT JOIN aa_invoice e ON a.invoiceid = e.invoiceid WHERE a.staffid = ?"_s,
        { staffId }));
    db.exec(u"UPDATE aa_staff SET loginstate = 1 WHERE staffid = ?"_s, { staffId });
}
