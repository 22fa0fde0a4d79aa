#pragma once

// Customers and makers are rows of one partner table told apart by their role flag; their import is one.

#include "Caller.h"
#include "Database.h"
#include "Money.h"

#include <QString>
#include <QVariant>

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

// A partner a work order names: the customer of this name and telephone, or the shop of this name, added with
// the contact's data when missing; null for an empty name.
enum class Named { Customer, Shop };
QVariant named(Database &db, const Caller &caller, Named role, const QString &name, const QString &phone,
    const QString &linkman, const QString &address, int operatorId);

// Stores the row as a new partner; the refusal when it cannot be, empty when it is stored.
QString store(Database &db, const Caller &caller, const Row &row);

// The body of a partner import procedure: its parameters as a row, stored.
template<typename Context> void import(Context &call, Role role)
{
    Row row { role, call.template in<"@goodstype">(), call.template in<"@strno">(), call.template in<"@strname">(),
        call.template in<"@strArea">(), call.template in<"@strSaleman">(), call.template in<"@strCustomerLinkman">(),
        QString(), call.template in<"@strPhone">(), call.template in<"@strZip">(),
        call.template in<"@strCustomerAdr">(), call.template in<"@strEmail">(), call.template in<"@strqq">(),
        call.template in<"@strURL">(), call.template in<"@dCreditAmount">(), call.template in<"@dCreditDays">(),
        { call.template in<"@strUserdef1">(), call.template in<"@strUserdef2">(), call.template in<"@strUserdef3">(),
            call.template in<"@strUserdef4">(), call.template in<"@strUserdef5">() },
        call.template in<"@strRemark">(), call.template in<"@iOperatorid">() };
    if constexpr (Context::ShapeType::template declares<"@strBirthday">)
        row.birthday = call.template in<"@strBirthday">();
    if (const QString refusal = store(call.db(), call.caller(), row); !refusal.isEmpty()) {
        call.refuse(refusal);
        return;
    }
    call.template set<"@strMsg">(QString());
    call.setReturn(0);
}

} // namespace ImportedPartners
