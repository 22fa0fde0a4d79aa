#pragma once

// The kinds of bill that forms open by kind and id, whichever area shows them (see FormRegistry::openBill).
enum class BillKind { Delivery, Installation, Repair, SalesOrder, SalesBill, PurchaseOrder, PurchaseBill };
