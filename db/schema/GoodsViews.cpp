/*
 * Declares one wide view over aa_goods, with a column list built in steps and a select that must
 * follow it expression by expression, since the two meet by position. Lookup names come from left
 * joins, while the two stock totals are subselects, so that an item stocked in several stores is
 * not repeated.
 */
#include "AccountTableParts.h"

using namespace Qt::Literals::StringLiterals;

// The goods list that the goods directory, the goods pickers and the goods editor read: every column of a goods
// item with the names of what it refers to, its category's level code (category filters) and its good and waste
// stock over all stores (the pickers hide goods without stock on demand). It lists every goods item once.

namespace SchemaDeclaration {

namespace {
using enum Kind;

// The stock of the goods item a over the stores of one kind (0 good, 1 waste).
#define VELTRA_GOODS_STOCK(kind)                                                                                       \
    "(SELECT coalesce(sum(s.stock), 0) FROM aa_partstore s JOIN aa_store k ON k.storeid = s.storeid "                  \
    "WHERE s.goodsid = a.goodsid AND k.typeflag1 = " #kind ")"

// Returns 66 columns in the select's order: 39 listed singly, 17 prices and amounts, 5
// user-defined texts and 5 closing ones. A new column goes at the same place in both.
std::vector<Column> goodsListColumns()
{
    // The joined names carry no Searched mark; only seven of the item's own texts do, among them
    // its codes, name and barcode.
    std::vector<Column> columns { { "goodsid", Integer, "NOT NULL" }, { "tablecode", Text, nullptr, Searched },
        { "name", Text, "NOT NULL", Searched }, { "namecode", Text, nullptr, Searched },
        { "providerno", Text, nullptr, Searched }, { "goodstypeid", Integer }, { "by_goodstype", Text },
        { "levelcode", Text }, { "goodsflag", Integer }, { "producingarea", Text, nullptr, Searched },
        { "goodsmodal", Text, nullptr, Searched }, { "goodsmodalpostfix1", Text }, { "goodsmodalpostfix2", Text },
        { "goodsmodalpostfix3", Text }, { "unitid", Integer }, { "by_goodsunit", Text }, { "by_unitcode", Text },
        { "brandid", Integer }, { "by_goodsbrand", Text }, { "by_brandcode", Text }, { "colorid", Integer },
        { "by_goodscolor", Text }, { "dispatchflag", Integer }, { "dispatchamount", Amount },
        { "dispatchrate", Amount }, { "storeid", Integer }, { "by_store", Text }, { "providerdays", Integer },
        { "barcode", Text, nullptr, Searched }, { "usedevice", Text }, { "remark", Text }, { "pull", Flag },
        { "deliver", Flag }, { "install", Flag }, { "qift", Flag }, { "losestock", Flag }, { "checksn", Flag },
        { "useflag", Flag, nullptr, Posted }, { "costprice", Amount } };
    // The loop's order is the select's order from a.pprice to a.truckageprice. The pointers stay
    // valid after the loop because they point to string literals.
    for (const char *price : { "pprice", "sprice", "highprice", "lowprice", "lprice1", "lprice2", "lprice3", "lprice4",
             "lprice5", "providerprice", "expressprice1", "expressprice2", "highsubsidy", "highchange", "highenergy",
             "infoamount", "truckageprice" })
        columns.push_back({ price, Amount });
    // These follow the prices directly, as in the select.
    for (const char *own : { "userdef1", "userdef2", "userdef3", "userdef4", "userdef5" })
        columns.push_back({ own, Text });
    // The stock totals come last, good before waste, matching VELTRA_GOODS_STOCK(0) and then (1).
    columns.insert(columns.end(),
        { { "updatetime", DateTime }, { "updateopid", Integer }, { "by_updateop", Text }, { "goodstock", Amount },
            { "wastestock", Amount } });
    return columns;
}
} // namespace

// The stock subselects refer to the outer row as `a`, so aa_goods has to keep that alias.
std::vector<View> goodsViews()
{
    // With 3 and 4 in two stores of kind 0 and 2 in one of kind 1, an item shows goodstock 7 and
    // wastestock 2. Without stock rows it shows 0, not null, and stores of another kind count in
    // neither.
    return {
        { "v_aa_goodslist", goodsListColumns(),
            "SELECT a.goodsid, a.tablecode, a.name, a.namecode, a.providerno, a.goodstypeid, t.name, t.levelcode, "
            "a.goodsflag, a.producingarea, a.goodsmodal, a.goodsmodalpostfix1, a.goodsmodalpostfix2, "
            "a.goodsmodalpostfix3, a.unitid, u.name, u.namecode, a.brandid, b.name, b.namecode, a.colorid, c.name, "
            "a.dispatchflag, a.dispatchamount, a.dispatchrate, a.storeid, st.name, a.providerdays, a.barcode, "
            "a.usedevice, a.remark, a.pull, a.deliver, a.install, a.qift, a.losestock, a.checksn, a.useflag, "
            "a.costprice, a.pprice, a.sprice, a.highprice, a.lowprice, a.lprice1, a.lprice2, a.lprice3, a.lprice4, "
            "a.lprice5, a.providerprice, a.expressprice1, a.expressprice2, a.highsubsidy, a.highchange, "
            "a.highenergy, a.infoamount, a.truckageprice, a.userdef1, a.userdef2, a.userdef3, a.userdef4, "
            "a.userdef5, a.updatetime, a.updateopid, o.name, " VELTRA_GOODS_STOCK(0) ", " VELTRA_GOODS_STOCK(
                1) " "
                   "FROM aa_goods a LEFT JOIN aa_goodstype t ON a.goodstypeid = t.goodstypeid "
                   "LEFT JOIN aa_unit u ON a.unitid = u.unitid LEFT JOIN aa_brand b ON a.brandid = b.brandid "
                   "LEFT JOIN aa_color c ON a.colorid = c.colorid LEFT JOIN aa_store st ON a.storeid = st.storeid "
                   "LEFT JOIN aa_staff o ON a.updateopid = o.staffid",
            lookupReaders(), nullptr, {}, {}, "aa_goods" },
    };
}

#undef VELTRA_GOODS_STOCK

} // namespace SchemaDeclaration
