#pragma once

// Customers and makers are rows of one partner table told apart by their role flag; their import is one.

#include "Caller.h"
#include "Database.h"
#include "Money.h"

#include <QString>

namespace ImportedPartners {

enum class Role { Customer, Maker };

struct Row
{
    Role role;
    QString category;
    QString code;
    QString name;
    QString area;
    QString salesman;
    QString linkman;
    QString birthday; // customers only
    QString phone;
    QString zip;
    QString address;
    QString email;
    QString qq;
    QString url;
    Money creditAmount;
    int creditDays = 0;
    QString userdef[5];
    QString remark;
    int operatorId = 0;
};

// Stores the row as a new partner; the refusal when it cannot be, empty when it is stored.
QString store(Database &db, const Caller &caller, const Row &row);

} // namespace ImportedPartners
