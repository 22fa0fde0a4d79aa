/*
 * Builds the reminder text in a single pass over the company record and the enabled account sets,
 * with one line per finding. An account set can add both a backup line and an upgrade line.
 */
#include "MaintenanceReminders.h"

#include "system/SystemStore.h"

using namespace Qt::Literals::StringLiterals;

QString MaintenanceReminders::BuildReminderText(Database &system, int schemaVersion, const QString &webSite)
{
    QString text;
    if (SystemStore::company(system).name.isEmpty())
        text
            += u"   ﹡您还未填写公司信息！打印的单据上将没有公司名称、地址和电话，本版本尚不能在窗口中填写公司信息。\r\n"_s;

    for (const AccountSetEntry &entry : SystemStore::enabledAccountSets(system)) {
        if (entry.jobName.isEmpty() && entry.backupDate.isEmpty())
            text += u"   ﹡为了您的数据安全，请在系统->帐套管理中选中帐套【%1】单击右键添加数据【自动备份】功能！\r\n"_s
                        .arg(entry.accountName);
        if (entry.versionNo < schemaVersion)
            text += u"   ﹡您当前使用的帐套【%1】数据库版本<%2>升级到数据库版本<%3>失败！请在帮助->"
                    "错误日志中查看详细信息！\r\n"_s.arg(entry.accountName)
                        .arg(entry.versionNo)
                        .arg(schemaVersion);
    }
    if (!webSite.isEmpty()) {
        QString site = webSite;
        while (site.endsWith(u'/'))
            site.chop(1);
        // The loop above keeps a site ending in / from giving //Update.aspx.
        text += u"﹡官方网站：%1\r\n﹡更新日志：%1/Update.aspx"_s.arg(site);
    } else if (text.endsWith(QLatin1String("\r\n"))) {
        // Without site lines the last finding would end in an empty line.
        text.chop(2);
    }
    return text;
}
