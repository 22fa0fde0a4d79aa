#include "MaintenanceReminders.h"

#include "Database.h"
#include "RequestArray.h"

QString MaintenanceReminders::BuildReminderText(Database &system, int schemaVersion, const QString &webSite)
{
    QString text;
    const QVariant company = system.scalar(QStringLiteral("select username from xt_userinfo order by userinfoid desc"));
    if (company.toString().isEmpty())
        text += QStringLiteral(
            "   ﹡您还未填写公司信息！请在系统数据库的 xt_userinfo 表中填写并保存公司名称、地址、电话等信息。\r\n");

    const DataSet sets = system.select(QStringLiteral(
        "select jobname,bakdate,accountname,versionno from xt_sysinfo where useflag=0 order by sysinfoid"));
    for (int i = 0; i < sets.rowCount(); ++i) {
        const QString accountName = sets.value(i, 2).toString();
        if (sets.value(i, 0).toString().isEmpty() && sets.value(i, 1).toString().isEmpty())
            text += QStringLiteral(
                "   ﹡为了您的数据安全，请在维护->帐套管理中选中帐套【%1】单击右键添加数据【自动备份】功能！\r\n")
                        .arg(accountName);
        int version = 0;
        RequestReader::parseInteger(sets.value(i, 3).toString(), &version);
        if (version < schemaVersion)
            text += QStringLiteral("   "
                                   "﹡您当前使用的帐套【%1】数据库版本<%2>升级到数据库版本<%3>失败！请在帮助->"
                                   "错误日志中查看详细信息！\r\n")
                        .arg(accountName)
                        .arg(version)
                        .arg(schemaVersion);
    }
    if (!webSite.isEmpty()) {
        QString site = webSite;
        while (site.endsWith(u'/'))
            site.chop(1);
        text += QStringLiteral("﹡官方网站：%1\r\n﹡更新日志：%1/Update.aspx").arg(site);
    } else if (text.endsWith(QLatin1String("\r\n"))) {
        text.chop(2);
    }
    return text;
}
