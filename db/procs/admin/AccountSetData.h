#pragma once

#include <QStringList>

class Database;

// The rows of an account set by what they are: its settings (kept by every clearing), its business records and
// its base data (everything else: departments, staff, rights, partners, goods, categories, dictionaries).
namespace AccountSetData {
QStringList settingsTables();
QStringList businessTables();
QStringList baseTables();

enum class Clearing { AllData = 1, BusinessData = 2 };

// Deletes the business records or, for AllData, also the base data except the administrator group and its members.
// Runs inside the caller's transaction on the set.
void clear(Database &set, Clearing clearing);

// Empties the target of everything but its settings, then copies the source's base data into it. Runs inside
// the caller's transaction on the target; the source is only read.
void copyBaseData(Database &source, Database &target);
}
