#pragma once

#include "Money.h"

#include <QString>

// The caller that the incoming-call desk hands to a registration before it asks it to import the caller: a customer
// id below 2 means no customer record.
struct CallerHandover
{
    int CallerCustomerId = 0;
    QString CallerCustomerName;
    QString CallerContact;
    QString CallerPhone;
    QString CallerAddress;
    Money CallerCustomerBalance;
};

// The process's hand-over.
inline CallerHandover &Caller()
{
    static CallerHandover handover;
    return handover;
}

// The work order that a query list hands to a registration before it asks it to take the order over: its id and
// its kind (0 an installation, any other value a repair).
struct TransferHandover
{
    int TransferSourceBillId = 0;
    int TransferSourceKind = 0;
};

// The process's hand-over.
inline TransferHandover &Transfer()
{
    static TransferHandover handover;
    return handover;
}

// Opens the registration of `kind` (0 销售订单, 1 安装登记, 2 维修登记, any other 事务登记), or brings the open one
// forward, and has it import the caller of Caller() (its hidden item 导入来电信息): the registration is reset, so
// what was typed into it is lost. No right is tested; the registration's own save rights stay.
void OpenBillFromCall(int kind);
// The same for the work order of Transfer() (外部转入登记): `type` 1 安装登记, any other 维修登记.
void OpenRegFromTransfer(int type);
