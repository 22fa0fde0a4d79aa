#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

class DataSet;
class QWidget;

// The pickers of one area that the forms of others open. The owning area installs each at its registration; a caller
// names the kind and reads the chosen rows back, each row a map of the picker's fields, so that no area includes
// another area's forms.
enum class PickerKind {
    Goods, // 选择商品: the chosen lines of the goods picker (goodsid, tablecode, name, qty, price, storeid, store, ...)
    StoreGoods, // 选择商品 of one store (`storeId`): the goods picker's lines with that store's stock and the cost
                // price
    Services, // 选择服务项目: serviceid, tablecode, name, customeramt, provideramt
    ChargeFlag, // 选择收费类别: chargeflag, the class's row number
    Store, // one store, of `storeKind` (0 any, 1 a waste store): storeid, name
    Stores, // the ticked stores: storeid, name, typeflag1, typeflag2, by_typeflag1, by_typeflag2
    PriceNames, // the ticked price names: pricename
    Departments, // the ticked departments: every field of the list (departmentid, name, ...)
    Brands, // the ticked brands: every field of the list (brandid, name, ...)
    Customer, // one customer: companyid
    CallerCustomer, // one of the customers whose phone holds the digits `typed` (the incoming-call desk): companyid
    NewCustomer, // a customer added in the company editor: companyid, name, linkman, phone, adr
    Provider, // one manufacturer: every field of the manufacturer list (companyid, name, ...)
    NewProvider, // a manufacturer added in the company editor: companyid, name
    InstallContents, // the ticked installation contents: every field of the list (name, ...)
    Troubles, // the ticked faults with their remedies: every field of the list (name, ...)
    SalesLines, // 引用销售单 in `mode` 0-4: the values kept behind each chosen row, as text (billcode, saledetailid,
                // ...)
    SalesOrderLines, // 引用销售订单, `mode` 0 not fully purchased, 1 not fully sold: every field of v_ss_order_select1
    CostGoods, // 选择产品 of the cost adjustments: goodsid, tablecode, name, goodsmodal, goodsunit, stock (the good
               // stock), price (the cost price), remark
    ShortageLines, // 引用缺件申请单: the open lines of audited shortage requests, their 17 values as text (billcode,
                   // shortstockdetailid, ..., qty, referqty, by_goodspprice, remark)
    InoutLines, // 引用出入库单, `mode` 0 lines of stock-in bills, 1 of stock-out bills: billcode, inoutdetailid,
                // goodsid, by_goodsno, by_goodsname, by_goodsmodal, by_goodsunit, qty, remark, by_referbilltype (as
                // text)
    SerialNumbers, // 引用序列号: the in-stock numbers of `goodsId` in list `mode` (0 序列号1, 1 序列号2): sn,
                   // sndetailid
    ChargeItems, // 选择结算项目 of `mode` 0 (income items) or 1 (expense items): the ticked items' chargeitemid, name
    PurchaseLines, // 引用采购单 in `mode` 0 (receipt lines not fully returned), 1 (receipt lines to fetch) or 2 (return
                   // lines to deliver): the values kept behind each chosen row (billcode, purchasedetailid, ...)
    InstallHistory, // 引用历史安装: the chosen installation bills' installid
    RepairHistory, // 引用历史维修: the chosen repair bills' repairid
    PriceHistory, // 价格查询 of `goodsId` for a line of a bill of kind `mode` (0 purchase orders, 1 purchase bills,
                  // 2 sales orders, 3 sales bills) of partner `partnerId`: the chosen price (price, a Money)
};

// What a caller tells a picker; each picker reads the fields it knows.
struct PickerOptions
{
    QString priceName = {}; // Goods: the price the chosen lines take (PriceName)
    int storeKind = 0; // Store: 0 any store, 1 a waste store
    int storeId = 0; // StoreGoods: the store whose goods are listed
    QString typed = {}; // NewCustomer, NewProvider: the name typed so far
    std::optional<QString> address = {}; // NewCustomer: the address typed so far, when the form has an address box
    int mode = 0; // SalesLines, SalesOrderLines, InoutLines, SerialNumbers, ChargeItems, PurchaseLines: which lines
                  // are offered; PriceHistory: the kind of bill
    int goodsId = 0; // SerialNumbers: the goods whose numbers are offered; PriceHistory: the goods priced
    int partnerId = 0; // PriceHistory: the customer or manufacturer of the bill
};

using PickedRows = QList<QVariantMap>;
// Shows the picker modally; the chosen rows after 确定, nothing after 退出.
using Picker = std::optional<PickedRows> (*)(QWidget *owner, const PickerOptions &options);

// The owning area installs its picker of a kind (nullptr takes it away).
void setPicker(PickerKind kind, Picker picker);
// The installed picker's rows; nothing when none is installed or the operator cancelled.
std::optional<PickedRows> pick(PickerKind kind, QWidget *owner, const PickerOptions &options = {});
// A field of the rows, joined with 、.
QString JoinChosenTexts(const PickedRows &rows, const QString &field);
// The rows as a data set of text fields, named after the first row's fields, for forms that read rows by field.
DataSet pickedDataSet(const PickedRows &rows);
// Every field of a row by name; null values when there is no such row.
QVariantMap allFields(const DataSet &rows, int row);
