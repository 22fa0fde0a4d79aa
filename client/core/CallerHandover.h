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

// A registration that takes the work order of Transfer() over as a new bill. A query list reaches the one the menu
// brought to the front through this, not by its class.
class TransferTaker
{
public:
    virtual ~TransferTaker() = default;

    // Installations (true) or repairs.
    virtual bool registersInstallations() const = 0;
    virtual void NewBillFromTransfer() = 0;
};
