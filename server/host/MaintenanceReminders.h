#pragma once

#include <QString>

class Database;

// The administrator's reminders: missing company information, account sets without an automatic
// backup and account sets whose schema upgrade failed, then the web site lines when a site is set.
namespace MaintenanceReminders {
QString BuildReminderText(Database &system, int schemaVersion, const QString &webSite);
}
