#include "AccountTableParts.h"

using namespace Qt::Literals::StringLiterals;

// The account set's own tables: its settings, numbering, keys and operation log, the rights groups and what
// limits a staff member, and the operators' screen settings.

namespace SchemaDeclaration {

namespace {
using enum Kind;

// Every insert, update and delete of the table may change an operator's rights.
const RightsNotice everyWrite { .inserts = true, .updatedColumns = "*", .deletes = true };

// Who reads the operation log of one bill through v_aa_oplog, per kind of entry: the holders of the rights of the
// lists that open a bill's log. Entries that belong to no bill (commissions, rights groups, passwords, settings)
// are read by administrators only.
QList<std::pair<int, Grant>> operationLogReaders()
{
    const QList<std::pair<int, QStringList>> kinds {
        { 1, { u"0200102"_s, u"0200202"_s } },
        { 2, { u"0200302"_s, u"0200402"_s } },
        { 3, { u"0300102"_s, u"0300202"_s } },
        { 4, { u"0300302"_s, u"0300402"_s } },
        { 7, { u"0300502"_s, u"0300602"_s } },
        { 5, { u"2000102"_s, u"2000202"_s, u"2000302"_s } },
        { 28, { u"2000402"_s, u"2000502"_s, u"2000602"_s } },
        { 29, { u"2000702"_s, u"2000802"_s } },
        { 24, { u"2000902"_s, u"2001002"_s } },
        { 30, { u"2001102"_s, u"2001202"_s } },
        { 8, { u"1900302"_s, u"1900402"_s } },
        { 9, { u"1900502"_s, u"1900602"_s } },
        { 12, { u"1900702"_s, u"1900802"_s } },
        { 16, { u"1900902"_s, u"1901002"_s } },
        { 17, { u"1901102"_s, u"1901202"_s } },
        { 18, { u"1901302"_s, u"1901402"_s } },
        { 20, { u"1901502"_s, u"1901602"_s } },
        { 31, { u"1901702"_s, u"1901802"_s } },
        { 6, { u"0400102"_s, u"0500102"_s, u"0600102"_s, u"0700102"_s, u"0800102"_s } },
        { 10, { u"0900102"_s, u"1000102"_s, u"1100102"_s, u"1200102"_s, u"1300102"_s } },
        { 11, { u"1400102"_s, u"1500102"_s, u"1600102"_s, u"1700102"_s, u"1800102"_s } },
        { 13, { u"0600102"_s, u"1100102"_s, u"1600102"_s } }, // return visits, from the settlement lists
        { 19, { u"2100302"_s, u"2100402"_s, u"2100502"_s, u"2100602"_s } },
        { 32, { u"2101802"_s } },
    };
    QList<std::pair<int, Grant>> readers;
    for (const auto &[kind, codes] : kinds)
        readers.append({ kind, Grant::right(codes) });
    return readers;
}

// The five lists of what a staff member may use; an empty list means no restriction. They belong to the staff
// record and go with it: the staff editor saves them with a new member (员工目录 新增) or a changed one (修改).
Table staffList(const char *name, const char *key, std::vector<Column> more)
{
    Table table { name,
        {
            { key, Key },
            { "staffid", Integer, "NOT NULL REFERENCES aa_staff (staffid) ON DELETE CASCADE" },
        },
        { { "staffid" } }, nullptr,
        // Each client reads its operator's stores, prices, departments and brands at the login.
        { .read = lookupReaders(),
            .insert = Grant::right({ u"0100403"_s, u"0100404"_s }),
            .update = Grant::right({ u"0100404"_s }),
            .remove = Grant::right({ u"0100404"_s }) } };
    table.columns.insert(table.columns.end(), more.begin(), more.end());
    return table;
}

} // namespace

// Settings, numbering, keys and the operation log.
std::vector<Table> settingTables()
{
    return {
        // Settings of the account set, one row per key; the row with accountsetid 1 holds the page size.
        { "xt_accountset",
            {
                { "accountsetid", Key },
                { "cfgkey", Text, "NOT NULL" },
                { "name", Text, "NOT NULL DEFAULT ''" },
                { "cfgvalues", Text },
                { "remark", Text, "DEFAULT ''" },
                { "typeflag", Integer, "NOT NULL DEFAULT 0" },
            },
            // Read by every client at login; changed only through the settings method of administrators.
            { { "cfgkey", true } }, nullptr, { .read = Grant::anyone() } },

        // One numbering rule per numbering kind (billconfigid = the kind).
        { "xt_billconfig",
            {
                { "billconfigid", Key },
                { "billtype", Text, "NOT NULL DEFAULT ''" },
                { "billmark", Text },
                { "codetype", Text },
                { "separator", Text },
                { "startno", Text },
                { "example", Text },
                { "departmentlimit", Flag },
                { "dateseparator", Flag },
                { "tablename", Text },
                { "supplycode", Flag },
            },
            // Changed only through the settings method, like the settings.
            {}, nullptr, { .read = Grant::anyone() } },

        // Last serial issued per kind, date period ('' when the rule has no date part) and department (0 when
        // not counted per department).
        { "xt_billcounter",
            {
                { "billconfigid", Integer, "NOT NULL" },
                { "period", Text, "NOT NULL" },
                { "departmentid", Integer, "NOT NULL" },
                { "lastno", Integer, "NOT NULL" },
            },
            {}, "billconfigid, period, departmentid", { .read = Grant::administrator() } },

        // Last key issued per table by xt_getnewkey.
        { "xt_tablekey",
            {
                { "tbname", Text, "NOT NULL" },
                { "lastkey", Integer, "NOT NULL DEFAULT 0" },
            },
            {}, "tbname", { .read = Grant::administrator() } },

        // The saves sent with a request key, so that a client that lost the reply learns whether the save was
        // stored: a row of the save's own transaction (stored 1), or of the server's answer that it was not (stored
        // 0), which a save of that key then cannot make. Kept by the server for a day and a count per operator;
        // no client reads or writes it.
        { "xt_saveoutcome",
            {
                { "staffid", Integer, "NOT NULL" },
                { "requestkey", Text, "NOT NULL" },
                { "stored", Flag },
                { "madeat", DateTime, "NOT NULL" },
            },
            { { "staffid, madeat" } }, "staffid, requestkey", { .read = Grant::nobody() } },

        // The operation log: one row per logged operation, read per bill (v_aa_oplog) and as a whole (v_xt_log).
        { "xt_log",
            {
                { "logid", Key },
                { "logflag", Integer, "NOT NULL DEFAULT 0" },
                { "billid", Integer, "NOT NULL DEFAULT 0" },
                { "billcode", Text },
                { "opid", Integer, "NOT NULL DEFAULT 0" },
                { "opdate", DateTime, "NOT NULL" },
                { "opcontent", Text, "NOT NULL DEFAULT ''" },
            },
            { { "billid, logflag" } }, nullptr,
            // Written by the server only; administrators read it as a whole and delete from it.
            { .read = Grant::administrator(), .remove = Grant::administrator() } },
    };
}

// Rights groups, their codes and members, and the lists that limit a staff member.
std::vector<Table> rightsTables()
{
    return {
        // Rights groups; sysflag 1 marks the administrator group, which is group 1. Groups, their codes and
        // their members change only through the rights methods, for administrators: no generic write reaches
        // them. Those writes keep the administrator group and the last enabled administrator.
        { "xt_authority",
            {
                { "authorityid", Key },
                { "name", Text, "NOT NULL", Ordered },
                { "namecode", Text },
                { "useflag", Flag },
                { "sysflag", Flag },
            },
            { { "name", true } }, nullptr,
            // The names of the groups, which the staff editor offers.
            { .read = lookupReaders(),
                .insert = Grant::nobody(),
                .update = Grant::nobody(),
                .remove = Grant::nobody(),
                .keepsAdministrators = true },
            everyWrite },
        // Deleting a group takes its codes and memberships with it, so no former member keeps its rights.
        { "xt_authoritydetail",
            {
                { "authoritydetailid", Key },
                { "authorityid", Integer, "NOT NULL REFERENCES xt_authority (authorityid) ON DELETE CASCADE" },
                { "tablecode", Text, "NOT NULL" },
            },
            { { "authorityid, tablecode", true } }, nullptr,
            { .read = Grant::administrator(),
                .insert = Grant::nobody(),
                .update = Grant::nobody(),
                .remove = Grant::nobody() },
            everyWrite },
        { "aa_staffauthority",
            {
                { "staffauthorityid", Key },
                { "staffid", Integer, "NOT NULL REFERENCES aa_staff (staffid) ON DELETE CASCADE" },
                { "authorityid", Integer, "NOT NULL REFERENCES xt_authority (authorityid) ON DELETE CASCADE" },
            },
            // The staff editor gives and takes groups with the member's save, for administrators only.
            { { "staffid, authorityid", true }, { "authorityid" } }, nullptr,
            { .read = Grant::right({ u"0100402"_s, u"0100403"_s, u"0100404"_s }),
                .insert = Grant::administrator(),
                .update = Grant::nobody(),
                .remove = Grant::administrator(),
                .keepsAdministrators = true },
            everyWrite },
        // On SQLite, how many writes to the tables above this set has seen: the triggers of their rights notices
        // count them here and every call compares the count. On PostgreSQL those triggers send notices instead and
        // the table stays empty.
        { "xt_rightsstamp",
            {
                { "stampid", Key },
                { "stamp", Integer, "NOT NULL DEFAULT 0" },
            },
            {}, nullptr, { .read = Grant::nobody() } },
        // The rows of the tables counted by a flag (Table::countedBy, rowCountTable()), by its value; the
        // triggers of SchemaDdl::rowCountTriggers keep them. On SQLite one row per table and value; on PostgreSQL each
        // writer
        // adds rows of its changes and folds in those no other writer holds, so that writers never wait for each
        // other: a count is the sum of the rows.
        { "xt_rowcount",
            {
                { "tablename", Text, "NOT NULL" },
                { "flag", Integer, "NOT NULL" },
                { "rowcount", Integer, "NOT NULL" },
            },
            { { "tablename, flag", true, true }, { "tablename, flag", false, false, true } }, nullptr,
            { .read = Grant::nobody() } },
        // The counts of views' lines (View::linesKept, lineCountTable()), by name, kept by the triggers of
        // SchemaDdl::keptLineCountTriggers as xt_rowcount's are: one row per count on SQLite, on PostgreSQL as many
        // as writers wrote it at once.
        { "xt_linecount",
            {
                { "countname", Text, "NOT NULL" },
                { "linecount", Integer, "NOT NULL" },
            },
            { { "countname", true, true }, { "countname", false, false, true } }, nullptr,
            { .read = Grant::nobody() } },

        staffList("aa_staffstore", "staffstoreid",
            {
                { "storeid", Integer, "NOT NULL" },
                { "defaultflag", Flag },
            }),
        staffList("aa_staffprice", "staffpriceid",
            {
                { "pricename", Text, "NOT NULL" },
                { "defaultflag", Flag },
            }),
        staffList("aa_staffdepartment", "staffdepartmentid", { { "departmentid", Integer, "NOT NULL" } }),
        staffList("aa_staffbrand", "staffbrandid", { { "brandid", Integer, "NOT NULL" } }),
    };
}

// What each operator keeps of his screens.
std::vector<Table> userSettingTables()
{
    return {
        // Per-user screen settings: grid column layouts, toolbar buttons, the search field last used per form.
        { "aa_stafflvcfg",
            {
                { "stafflvcfgid", Key },
                { "staffid", Integer, "NOT NULL" },
                { "gridname", Text, "NOT NULL", Stored, 50 },
                { "defaultcaption", Text },
                { "colcaption", Text },
                { "colwidth", Integer, "NOT NULL DEFAULT 0" },
                { "colname", Text, "NOT NULL" },
                { "alignment", Integer, "NOT NULL DEFAULT 0" },
                { "colno", Integer, "NOT NULL DEFAULT 0" },
            },
            { { "staffid, gridname, colname", true } }, nullptr,
            // Saved through the layout methods, each operator his own layouts; he goes back to the default layout
            // by deleting his rows.
            { .read = lookupReaders(),
                .insert = Grant::anyone(),
                .ownRows = { .ownerColumn = u"staffid"_s, .remove = true, .insertOnlyOwn = true },
                .quota = { OperatorQuota::Kind::Settings, u"staffid"_s } } },
        { "aa_stafftoolsbarbtn",
            {
                { "stafftoolsbarbtnid", Key },
                { "opid", Integer, "NOT NULL" },
                { "menuitem", Text, "NOT NULL" },
                { "btnno", Integer, "NOT NULL DEFAULT 0" },
                { "imageno", Integer, "NOT NULL DEFAULT -1" },
                { "btnflag", Flag },
            },
            // Saved through the toolbar method, each operator his own buttons.
            { { "opid" } }, nullptr,
            { .read = lookupReaders(),
                .insert = Grant::anyone(),
                .ownRows = { .ownerColumn = u"opid"_s, .insertOnlyOwn = true },
                .quota = { OperatorQuota::Kind::Settings, u"opid"_s } } },
        { "aa_customquery",
            {
                { "customqueryid", Key },
                { "staffid", Integer, "NOT NULL" },
                { "formname", Text, "NOT NULL" },
                { "queryindex", Integer, "NOT NULL DEFAULT 0" },
            },
            { { "staffid, formname", true } }, nullptr,
            { .read = Grant::administrator(), .quota = { OperatorQuota::Kind::Settings, u"staffid"_s } } },
    };
}

std::vector<View> systemViews()
{
    return {
        // The log of one bill, opened from the bill lists.
        { "v_aa_oplog",
            {
                { "logid", Integer, "NOT NULL" },
                { "billid", Integer },
                { "logflag", Integer },
                { "by_op", Text },
                { "opdate", DateTime },
                { "opcontent", Text },
                { "billcode", Text },
                { "opid", Integer },
            },
            "SELECT a.logid, a.billid, a.logflag, b.name, a.opdate, a.opcontent, a.billcode, a.opid "
            "FROM xt_log a LEFT JOIN aa_staff b ON a.opid = b.staffid",
            Grant::anyone(), nullptr, { .kindColumn = u"logflag"_s, .kinds = operationLogReaders() } },
        // The whole operation log of the account set.
        { "v_xt_log",
            {
                { "logid", Integer, "NOT NULL" },
                { "opdate", DateTime },
                { "opcontent", Text },
                { "billcode", Text },
                { "by_op", Text },
                { "by_opcode", Text },
                { "logflag", Integer },
                { "billid", Integer },
                { "opid", Integer },
            },
            "SELECT a.logid, a.opdate, a.opcontent, a.billcode, b.name, b.tablecode, a.logflag, a.billid, a.opid "
            "FROM xt_log a LEFT JOIN aa_staff b ON a.opid = b.staffid",
            Grant::administrator() },
    };
}

} // namespace SchemaDeclaration
