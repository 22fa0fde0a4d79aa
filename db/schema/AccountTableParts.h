#pragma once

// The parts accountTables() and accountViews() are assembled from, one per business area, and the helpers the
// areas share.

#include "SchemaDeclaration.h"

namespace SchemaDeclaration {

// A list kept under rows of the rights vocabulary (AccountTables.cpp).
RelationAccess keptUnder(const QStringList &rows);
// Lookup lists whose rows are a name with a spell code and a use flag.
Table dictionary(const char *name, const char *key, RelationAccess access, std::vector<Column> more = {});
// Category trees kept flat.
Table category(const char *name, const char *key, RelationAccess access, std::vector<Column> more = {});

// SystemTables.cpp
std::vector<Table> settingTables();
std::vector<Table> rightsTables();
std::vector<Table> userSettingTables();
std::vector<View> systemViews();

// BaseDataTables.cpp
std::vector<Table> staffAndPartnerTables();
std::vector<Table> dictionaryTables();
std::vector<Table> goodsTables();
std::vector<View> baseDataViews();

// OfficeTables.cpp
std::vector<Table> storedFileTables();
std::vector<Table> officeTables();
std::vector<View> sharedDocumentViews();
std::vector<View> messageViews();

// WorkOrderTables.cpp
std::vector<Table> workOrderTables();
// The installations or repairs (key `installid` or `repairid`) an operator reads.
RowScope workOrderScope(const char *key);

// CustomerViews.cpp
std::vector<View> customerViews();

// GoodsViews.cpp
std::vector<View> goodsViews();
// PartnerTables.cpp
std::vector<Table> partnerTables();
std::vector<View> partnerViews();
// RoadSubsidyTables.cpp
std::vector<Table> roadSubsidyTables();
std::vector<View> roadSubsidyViews();

// CommissionViews.cpp
std::vector<View> commissionViews();

// StaffViews.cpp
std::vector<View> staffViews();

// WorkOrderViews.cpp
std::vector<View> workOrderViews();

// DeliveryViews.cpp
std::vector<View> deliveryViews();

// SalesViews.cpp
std::vector<View> salesViews();

// StockViews.cpp
std::vector<View> stockViews();

// DrawViews.cpp
std::vector<View> drawViews();
// A stock bill head's own columns followed by the names and codes of its department, salesman, maker and auditor.
std::vector<Column> stockBillHeadColumns(std::vector<Column> own);

// AdjustViews.cpp
std::vector<View> adjustViews();

// ShortageViews.cpp
std::vector<View> shortageViews();

// SerialViews.cpp
std::vector<View> serialViews();

// PurchaseViews.cpp
std::vector<View> purchaseViews();

// TransferMoneyViews.cpp
std::vector<View> transferMoneyViews();

} // namespace SchemaDeclaration
