// Account sets and login: from a bare connection to a session with an operator.

#include "ErrorLog.h"
#include "PasswordHash.h"
#include "RequestArray.h"
#include "ServerMethods.h"
#include "ServerState.h"
#include "SystemDatabase.h"

namespace {
using Kind = TServerMethods1::ParamKind;
using Access = TServerMethods1::Access;

const QString administratorGroup = QStringLiteral("系统管理员");

QJsonValue checkServerState(TServerMethods1 &session, const QJsonArray &params)
{
    const ServerState &state = ServerState::instance();
    const bool accepted = params.at(0).toString() == state.clientPassword();
    session.setPasswordAccepted(accepted);
    return replyArray({ state.serviceRunning() ? QStringLiteral("1") : QStringLiteral("0"),
        accepted ? QStringLiteral("1") : QStringLiteral("0"), QString::number(state.buildStamp), QStringLiteral("1"),
        QStringLiteral("1") });
}

QJsonValue getAccountSets(TServerMethods1 &session, const QJsonArray &)
{
    try {
        session.probeSystemConnection();
        return session.shareConn()
            .select(QStringLiteral("select sysinfoid,accountname from xt_sysinfo where useflag=0 order by sysinfoid"))
            .toJson();
    } catch (const DatabaseError &e) {
        WriteErrorLog(ErrorLogLine::plain(10024, e.message()));
    }
    DataSet empty;
    empty.addField(QStringLiteral("sysinfoid"), DataSet::FieldType::Int);
    empty.addField(QStringLiteral("accountname"), DataSet::FieldType::Text);
    return empty.toJson();
}

QJsonValue loginAccountSet(TServerMethods1 &session, const QJsonArray &params)
{
    const int accountId = params.at(0).toInt();
    QString message;
    session.setAccountSetBound(false);
    try {
        session.probeSystemConnection();
        const DataSet row = session.shareConn().select(
            QStringLiteral(
                "select srvpwd,srvuser,databasename,srvname,accountname,sysinfoid from xt_sysinfo where sysinfoid=?"),
            { accountId });
        if (row.isEmpty())
            return replyArray({ QStringLiteral("加载帐套失败！") });

        const ConnectionSettings settings = ConnectionSettings::forAccountSet(SystemDatabase::settings(),
            row.value(0, QStringLiteral("srvname")).toString(), row.value(0, QStringLiteral("srvuser")).toString(),
            row.value(0, QStringLiteral("srvpwd")).toString(), row.value(0, QStringLiteral("databasename")).toString());
        try {
            session.closeQuery();
            session.myConn().close();
            session.myConn().openExisting(settings);
        } catch (const DatabaseError &e) {
            if (e.kind() == DatabaseError::Kind::Login)
                message = QStringLiteral(
                    "加载帐套失败！请在服务器【系统】菜单下的【数据库配置】中修改【数据库登陆密码】！");
            else
                message = QStringLiteral("加载帐套失败！详细信息：") + e.message();
        }
        if (session.myConn().isOpen()) {
            try {
                const QVariant version = session.myConn().scalar(
                    QStringLiteral("select cfgvalues from xt_accountset where cfgkey='versionno'"));
                int number = 0;
                if (!RequestReader::parseInteger(version.toString().trimmed(), &number))
                    number = 0;
                if (number < ServerState::instance().dbSchemaVersion)
                    message = QStringLiteral("帐套数据库版本过低，请升级后再使用！");
            } catch (const DatabaseError &e) {
                message = e.kind() == DatabaseError::Kind::Connection
                    ? QStringLiteral("加载帐套失败！请在服务器【系统】菜单下的【数据库配置】中重新【确定】连接数据库！")
                    : QStringLiteral("加载帐套失败！请退出客户端程序，重新登录！");
            }
        }
    } catch (const DatabaseError &e) {
        WriteErrorLog(ErrorLogLine::plain(10025, e.message()));
        if (message.isEmpty())
            message = QStringLiteral("加载帐套失败！");
    }
    // Only a set at the current schema admits a login; the connection stays open either way.
    session.setAccountSetBound(message.isEmpty() && session.myConn().isOpen());
    return replyArray({ message });
}

struct LoginOutcome
{
    int status = 0;
    QString message;
    QStringList groups;
    QStringList rights;
    DataSet staff;
};

QJsonValue loginUser(TServerMethods1 &session, const QJsonArray &params)
{
    const RequestReader request(params.at(0).toArray());
    const int mode = request.integer(0);
    const int previousStaffId = request.integer(1);
    const int staffId = request.integer(2);
    const QString password = request.text(3);
    // The previous operator of a change, and the operator who logs out, must be this session's.
    if (mode != 1 && mode != 3)
        session.requireOperator(previousStaffId);
    if (mode == 3)
        session.requireOperator(staffId);

    Database &db = session.myConn();
    LoginOutcome outcome;
    bool administrator = false;
    try {
        if (mode == 1 || mode == 2 || mode == 3) {
            if (mode == 2)
                db.exec(QStringLiteral("update aa_staff set loginstate=0 where staffid=?"), { previousStaffId });
            const DataSet account
                = db.select(QStringLiteral("select loginpwd from aa_staff where staffid=?"), { staffId });
            const QVariant stored = account.isEmpty() ? QVariant() : account.value(0, 0);
            // A staff member without a password set is admitted with any password.
            const bool passwordOk
                = !account.isEmpty() && (stored.isNull() || PasswordHash::verify(password, stored.toString()));
            const int administrators
                = db.scalar(QStringLiteral(
                                "select count(1) from aa_staff a join aa_staffauthority b on a.staffid=b.staffid "
                                "join xt_authority c on b.authorityid=c.authorityid where c.sysflag=1"))
                      .toInt();
            if (!passwordOk) {
                outcome.status = 2;
                outcome.message = QStringLiteral("该用户姓名或密码错误，请重新输入！");
            } else if (administrators == 0) {
                // Nobody administers this set yet: the operator may log in to appoint one.
                outcome.status = 1;
                outcome.message = QStringLiteral("系统当前还未设置“系统管理员”，请登陆系统后马上设置！");
                outcome.groups = { administratorGroup };
                administrator = true;
            } else {
                administrator
                    = db.scalar(QStringLiteral("select count(1) from xt_authority a join aa_staffauthority b on "
                                               "a.authorityid=b.authorityid where a.sysflag=1 and b.staffid=?"),
                            { staffId })
                          .toInt()
                    > 0;
                if (administrator) {
                    outcome.groups = { administratorGroup };
                } else {
                    const DataSet groups = db.select(
                        QStringLiteral(
                            "select a.name from xt_authority a join aa_staffauthority b on "
                            "a.authorityid=b.authorityid where a.sysflag=0 and b.staffid=? order by a.authorityid"),
                        { staffId });
                    for (int i = 0; i < groups.rowCount(); ++i)
                        outcome.groups.append(groups.value(i, 0).toString());
                    const DataSet rights = db.select(
                        QStringLiteral(
                            "select distinct a.tablecode from xt_authoritydetail a join aa_staffauthority b on "
                            "a.authorityid=b.authorityid where b.staffid=? order by a.tablecode"),
                        { staffId });
                    for (int i = 0; i < rights.rowCount(); ++i)
                        outcome.rights.append(rights.value(i, 0).toString());
                }
                outcome.staff = db.select(
                    QStringLiteral(
                        "select a.departmentid,b.name as by_department,a.lowdisc1,a.shopid,c.name as by_shop,"
                        "a.chargetypeid,d.name as by_chargetype,a.invoiceid,e.name as by_invoice,a.idlemin,"
                        "a.workproid,a.workcityid from aa_staff a left join aa_department b on "
                        "a.departmentid=b.departmentid left join aa_company c on a.shopid=c.companyid left join "
                        "aa_chargetype d on a.chargetypeid=d.chargetypeid left join aa_invoice e on "
                        "a.invoiceid=e.invoiceid where a.staffid=?"),
                    { staffId });
                db.exec(QStringLiteral("update aa_staff set loginstate=1 where staffid=?"), { staffId });
            }
        } else {
            db.exec(QStringLiteral("update aa_staff set loginstate=0 where staffid=?"), { previousStaffId });
        }
    } catch (const DatabaseError &e) {
        WriteErrorLog(ErrorLogLine::plain(10026, e.message()));
        outcome.status = 3;
        outcome.message = mode == 1 ? QStringLiteral("登陆错误！")
            : mode == -1            ? QStringLiteral("退出错误！")
                                    : QStringLiteral("注销错误！");
    }

    if (mode == 1 || mode == 2 || mode == 3) {
        if (outcome.status == 0 || outcome.status == 1)
            session.setOperator(staffId, administrator);
        else if (mode != 3)
            session.clearOperator();
    } else if (outcome.status == 0) {
        session.clearOperator();
    }

    QStringList reply
        = { QString::number(outcome.status), outcome.message, outcome.groups.join(u'/'), outcome.rights.join(u'-') };
    // Numbers as plain decimal text (a null as 0), names as text; all empty when nothing was read.
    auto number = [&](int column) {
        return QString::number(outcome.staff.isEmpty() ? 0 : outcome.staff.value(0, column).toLongLong());
    };
    auto text
        = [&](int column) { return outcome.staff.isEmpty() ? QString() : outcome.staff.value(0, column).toString(); };
    const QString discount
        = outcome.staff.isEmpty() ? QStringLiteral("0") : QString::number(outcome.staff.value(0, 2).toDouble());
    reply << number(0) << text(1) << discount << number(3) << text(4) << number(5) << text(6) << number(7) << text(8)
          << number(9) << number(10) << number(11);
    return replyArray(reply);
}

QJsonValue getUserInfo(TServerMethods1 &, const QJsonArray &)
{
    const ServerState::Company company = ServerState::instance().company();
    return replyArray({ company.name, company.phone, company.fax, company.address, company.zip, QStringLiteral("1") });
}
}

void registerLoginMethods()
{
    TServerMethods1::addMethod({ QStringLiteral("XT_CheckSrvState"), { Kind::Text }, checkServerState, Access::Open });
    TServerMethods1::addMethod({ QStringLiteral("XT_GetAccout"), {}, getAccountSets, Access::Connected });
    TServerMethods1::addMethod(
        { QStringLiteral("XT_LoginAccout"), { Kind::Integer }, loginAccountSet, Access::Connected });
    TServerMethods1::addMethod({ QStringLiteral("XT_LoginUser"), { Kind::Array }, loginUser, Access::AccountSet });
    TServerMethods1::addMethod({ QStringLiteral("XT_GetUserInfo"), {}, getUserInfo, Access::Connected });
}
