#include "AccountTableParts.h"
#include "HeldStock.h"

using namespace Qt::Literals::StringLiterals;

namespace SchemaDeclaration {

using enum Kind;

// A list kept under rows of the rights vocabulary (module and row, "01002" for 基础数据->部门目录): everyone
// logged in reads it; adding, changing and deleting take the row's codes of columns 03 新增, 04 修改 and 05 删除.
// With several rows, the codes of any one of them grant it.

RelationAccess keptUnder(const QStringList &rows)
{
    const auto codes = [&rows](const QString &column) {
        QStringList list;
        for (const QString &row : rows)
            list.append(row + column);
        return list;
    };
    return { .read = lookupReaders(),
        .insert = Grant::right(codes(u"03"_s)),
        .update = Grant::right(codes(u"04"_s)),
        .remove = Grant::right(codes(u"05"_s)) };
}

// Lookup lists whose rows are a name with a spell code and a use flag.
Table dictionary(const char *name, const char *key, RelationAccess access, std::vector<Column> more)
{
    Table table { name,
        {
            { key, Key },
            { "name", Text, "NOT NULL", Ordered },
            { "namecode", Text },
            { "useflag", Flag },
        },
        { { "name", true } }, nullptr, std::move(access) };
    table.columns.insert(table.columns.end(), more.begin(), more.end());
    return table;
}

// Category trees kept flat: a node's subtree is the rows whose levelcode begins with the node's. Trees are read in
// the order of their level codes, by its stored sort key: no read calls the sort-key function.
Table category(const char *name, const char *key, RelationAccess access, std::vector<Column> more)
{
    Table table { name,
        {
            { key, Key },
            { "name", Text, "NOT NULL", Ordered },
            { "namecode", Text },
            { "tablecode", Text, nullptr, Ordered },
            { "levelcode", Text, "NOT NULL DEFAULT ''", Ordered },
            { "parentid", Integer, "NOT NULL DEFAULT -1" },
            { "useflag", Flag },
        },
        { { "levelcode" } }, nullptr, std::move(access) };
    table.columns.insert(table.columns.end(), more.begin(), more.end());
    return table;
}

std::vector<Table> accountTables()
{
    std::vector<Table> tables;
    for (auto part :
        { settingTables, staffAndPartnerTables, dictionaryTables, rightsTables, userSettingTables, storedFileTables,
            goodsTables, officeTables, workOrderTables, billTables, stockLedgerTables, moneyLedgerTables, partnerTables,
            roadSubsidyTables, telephoneTables, workBillCountTables, workOrderTrigramCountTables })
        for (Table &table : part())
            tables.push_back(std::move(table));
    tables.push_back(heldStockTable());
    return tables;
}

std::vector<View> accountViews()
{
    std::vector<View> views;
    for (auto part : { systemViews, sharedDocumentViews, baseDataViews, customerViews, goodsViews, messageViews,
             stockLedgerViews, moneyLedgerViews, partnerViews, commissionViews, promotionViews, staffViews,
             roadSubsidyViews, workOrderViews, deliveryViews, salesViews, stockViews, drawViews, adjustViews,
             shortageViews, serialViews, purchaseViews, moneyViews, transferMoneyViews, offsetViews, rebateViews,
             subsidyViews, cashViews, telephoneViews, workBillViews, turnoverViews })
        for (View &view : part())
            views.push_back(std::move(view));
    for (View &view : moneyReportViews())
        views.push_back(std::move(view));
    for (View &view : reminderViews())
        views.push_back(std::move(view));
    return views;
}

} // namespace SchemaDeclaration
