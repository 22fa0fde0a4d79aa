#include "SchemaDeclaration.h"

using namespace Qt::Literals::StringLiterals;

namespace SchemaDeclaration {

namespace {
using enum Kind;

// Every insert, update and delete of the table may change an operator's rights.
const RightsNotice everyWrite { .inserts = true, .updatedColumns = "*", .deletes = true };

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
    return { .insert = Grant::right(codes(u"03"_s)),
        .update = Grant::right(codes(u"04"_s)),
        .remove = Grant::right(codes(u"05"_s)) };
}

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

// `access`, with columns that only the server writes (the postings' figures).
RelationAccess withServerColumns(RelationAccess access, QStringList columns)
{
    access.serverColumns = std::move(columns);
    return access;
}

// Detail rows of a goods item, saved with it by the goods editor (产品目录 新增 or 修改).
RelationAccess editedWithGoods()
{
    return { .insert = Grant::right({ u"0100803"_s, u"0100804"_s }),
        .update = Grant::right({ u"0100804"_s }),
        .remove = Grant::right({ u"0100804"_s }) };
}

// Lookup lists whose rows are a name with a spell code and a use flag.
Table dictionary(const char *name, const char *key, RelationAccess access, std::vector<Column> more = {})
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

// Category trees kept flat: a node's subtree is the rows whose levelcode begins with the node's.
Table category(const char *name, const char *key, RelationAccess access, std::vector<Column> more = {})
{
    Table table { name,
        {
            { key, Key },
            { "name", Text, "NOT NULL", Ordered },
            { "namecode", Text },
            { "tablecode", Text, nullptr, Ordered },
            { "levelcode", Text, "NOT NULL DEFAULT ''" },
            { "parentid", Integer, "NOT NULL DEFAULT -1" },
            { "useflag", Flag },
        },
        { { "levelcode" } }, nullptr, std::move(access) };
    table.columns.insert(table.columns.end(), more.begin(), more.end());
    return table;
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
        { .insert = Grant::right({ u"0100403"_s, u"0100404"_s }),
            .update = Grant::right({ u"0100404"_s }),
            .remove = Grant::right({ u"0100404"_s }) } };
    table.columns.insert(table.columns.end(), more.begin(), more.end());
    return table;
}

// The work orders an operator reads: those of the departments he is limited to (when he is), and, while he holds
// the restriction 查看其他业务员业务 (2400102) or 查看其他技术员业务 (2400202), those he is the salesman or a
// technician of.
RowScope workOrderScope(const char *key)
{
    const QString id = QString::fromLatin1(key);
    return { .limits = {
                 { u"2400102"_s, u"salesmanid"_s },
                 { u"2400202"_s, id, u"ir_techniciandetail"_s, id, u"technicianid"_s },
                 { QString(), u"departmentid"_s, u"aa_staffdepartment"_s, u"departmentid"_s, u"staffid"_s },
             } };
}

// The head of an installation or repair work order: the columns both kinds share, then the kind's own. Work
// orders are written only through their own procedures (registration, editor, state moves, settlement): the
// generic row methods read them and write nothing.
Table workOrder(const char *name, const char *key, std::vector<Column> own)
{
    Table table { name,
        {
            { key, Key },
            { "billcode", Text, nullptr, Searched },
            { "billdate", DateTime },
            { "billstate", Integer, "NOT NULL DEFAULT 0" }, // 0 调度, 1 结算, 2 审核, 3 结束
            { "billtype", Integer, "NOT NULL DEFAULT 0" },
            { "customerid", Integer },
            { "opid", Integer },
            { "linkman", Text },
            { "phone", Text, nullptr, Searched },
            { "adr", Text },
            { "startordertime", DateTime },
            { "endordertime", DateTime },
            { "sourceid", Integer },
            { "priorityid", Integer },
            { "departmentid", Integer },
            { "salesmanid", Integer },
            { "remark", Text },
            { "brandid", Integer },
            { "goodstypeid", Integer },
            { "goodsid", Integer },
            { "goodsmodal", Text },
            { "sn1", Text },
            { "sn2", Text },
            { "shopid", Integer },
            { "shopno", Text },
            { "buydate", Date },
            { "buyinvoiceno", Text },
            { "producedate", Date },
            { "installdate", Date },
            { "referbilltype", Integer, "NOT NULL DEFAULT 0" },
            { "referbillid", Integer, "NOT NULL DEFAULT 0" },
            { "providerid", Integer },
            { "road", Amount, "NOT NULL DEFAULT 0" },
            { "infoid", Integer },
            { "serviceplanid", Integer },
            { "serviceplanremark", Text },
            { "timelimit", Amount, "NOT NULL DEFAULT 0" },
            { "performancepoint", Amount, "NOT NULL DEFAULT 0" },
            { "othercostamt", Amount, "NOT NULL DEFAULT 0" },
            { "startdate", DateTime },
            { "enddate", DateTime },
            { "needvisit", Flag },
            { "visited", Flag },
            { "qced", Flag },
            { "qcremark", Text },
            { "deliveryed", Flag },
            { "deliveryremark", Text },
            { "deliveryno", Text },
            { "batchchargeid", Integer, "NOT NULL DEFAULT 0" },
            { "c_chargeflag", Flag },
            { "c_totalamt", Amount, "NOT NULL DEFAULT 0" },
            { "c_serviceamt", Amount, "NOT NULL DEFAULT 0" },
            { "c_goodsamt", Amount, "NOT NULL DEFAULT 0" },
            { "c_otheramt", Amount, "NOT NULL DEFAULT 0" },
            { "c_payamt", Amount, "NOT NULL DEFAULT 0" },
            { "c_discamt", Amount, "NOT NULL DEFAULT 0" },
            { "c_invoiceid", Integer },
            { "c_invoiceno", Text },
            { "c_chargetypeid", Integer },
            { "c_chargedate", Date },
            { "p_chargeflag", Flag },
            { "p_totalamt", Amount, "NOT NULL DEFAULT 0" },
            { "p_serviceamt", Amount, "NOT NULL DEFAULT 0" },
            { "p_goodsamt", Amount, "NOT NULL DEFAULT 0" },
            { "p_otheramt", Amount, "NOT NULL DEFAULT 0" },
            { "p_roadsubsidyamt", Amount, "NOT NULL DEFAULT 0" },
            { "p_carfareamt", Amount, "NOT NULL DEFAULT 0" },
            { "p_discamt", Amount, "NOT NULL DEFAULT 0" },
            { "p_chargedate", Date },
            { "i_chargeflag", Flag },
            { "i_totalamt", Amount, "NOT NULL DEFAULT 0" },
            { "i_chargedate", Date },
            { "goodscostamt", Amount, "NOT NULL DEFAULT 0" },
            { "profitamt", Amount, "NOT NULL DEFAULT 0" },
            { "empid", Integer },
            { "empdate", DateTime },
        },
        { { "billcode" }, { "billstate, billdate" }, { "batchchargeid" } }, nullptr, { .rows = workOrderScope(key) } };
    table.columns.insert(table.columns.end(), own.begin(), own.end());
    return table;
}

// A detail table of the work orders: each row belongs to one installation or one repair order.
Table workOrderDetail(const char *name, const char *key, std::vector<Column> more, std::vector<Index> indexes = {})
{
    Table table { name,
        {
            { key, Key },
            { "installid", Integer, "REFERENCES is_install (installid) ON DELETE CASCADE" },
            { "repairid", Integer, "REFERENCES rp_repair (repairid) ON DELETE CASCADE" },
        },
        { { "installid" }, { "repairid" } }, nullptr, {} };
    table.columns.insert(table.columns.end(), more.begin(), more.end());
    table.indexes.insert(table.indexes.end(), indexes.begin(), indexes.end());
    return table;
}

} // namespace

std::vector<Table> accountTables()
{
    std::vector<Table> tables {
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
            {}, "billconfigid, period, departmentid" },

        // Last key issued per table by xt_getnewkey.
        { "xt_tablekey",
            {
                { "tbname", Text, "NOT NULL" },
                { "lastkey", Integer, "NOT NULL DEFAULT 0" },
            },
            {}, "tbname" },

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

        { "aa_department",
            {
                { "departmentid", Key },
                { "name", Text, "NOT NULL", Ordered },
                { "namecode", Text },
                { "controller", Text },
                { "billmark", Text }, // the department's part of numbers counted per department
                { "remark", Text },
                { "useflag", Flag },
            },
            { { "name", true } }, nullptr, keptUnder({ u"01002"_s }) },

        { "aa_staff",
            {
                { "staffid", Key },
                { "tablecode", Text, nullptr, Ordered },
                { "name", Text, "NOT NULL", Ordered },
                { "namecode", Text },
                { "birthday", Date },
                { "sex", Integer, "DEFAULT 0" },
                { "place", Text },
                { "education", Text },
                { "professional", Text },
                { "school", Text },
                { "job", Text },
                { "idcard", Text },
                { "phone", Text },
                { "adr", Text },
                { "zip", Text },
                { "e_mail", Text },
                { "remark", Text },
                { "dispatchgradeid", Integer },
                { "departmentid", Integer },
                { "entrydate", Date },
                { "leavedate", Date },
                { "salaryaccount", Text },
                { "absepay", Amount, "DEFAULT 0" },
                { "subsidy", Amount, "DEFAULT 0" },
                { "lowdisc1", Float, "DEFAULT 1" },
                { "lowdisc2", Float, "DEFAULT 1" },
                { "shopid", Integer },
                { "chargetypeid", Integer },
                { "invoiceid", Integer },
                { "idlemin", Integer, "DEFAULT 0" },
                { "workproid", Integer },
                { "workcityid", Integer },
                { "technician", Flag },
                { "salesman", Flag },
                { "qc", Flag },
                { "visit", Flag },
                { "express", Flag },
                { "useflag", Flag },
                { "loginflag", Flag },
                { "loginpwd", Text }, // salted hash; null = no password
                { "loginstate", Flag },
                { "initialpwd", Flag }, // 1 while the password is the one the account set was made with
                { "rpformula", Text },
                { "isformula", Text },
                { "ssformula", Text },
                { "exformula", Text },
            },
            { { "tablecode", true }, { "departmentid" } }, nullptr,
            // Personal particulars and pay are read by those who keep the staff directory.
            { .columnReads
                = { { { u"birthday"_s, u"idcard"_s, u"adr"_s, u"salaryaccount"_s, u"absepay"_s, u"subsidy"_s },
                    Grant::right({ u"0100402"_s, u"0100403"_s, u"0100404"_s }) } },
                .insert = Grant::right({ u"0100403"_s }),
                .update = Grant::right({ u"0100404"_s }),
                .remove = Grant::right({ u"0100405"_s }),
                // Passwords change through the password method only; the login keeps the login state.
                .serverColumns = { u"loginpwd"_s, u"loginstate"_s, u"initialpwd"_s },
                // Everyone keeps his own personal settings.
                .ownRows = { u"staffid"_s, true, false, { u"idlemin"_s, u"workproid"_s, u"workcityid"_s } },
                .keepsAdministrators = true },
            // A member disabled or deleted loses his session; a new member changes nobody's rights.
            { .updatedColumns = "staffid, useflag", .deletes = true } },

        // Customers, manufacturers, shops, logistics companies and members: one partner table with role flags.
        { "aa_company",
            {
                { "companyid", Key },
                { "tablecode", Text, nullptr, Ordered | Searched },
                { "name", Text, "NOT NULL", Ordered | Searched },
                { "namecode", Text, nullptr, Searched },
                { "customertypeid", Integer },
                { "providertypeid", Integer },
                { "salesmanid", Integer },
                { "areaid", Integer },
                { "linkman", Text },
                { "birthday", Date },
                { "phone", Text, nullptr, Searched },
                { "adr", Text },
                { "zip", Text },
                { "url", Text },
                { "e_mail", Text },
                { "qq", Text },
                { "creditamt", Amount, "DEFAULT 0" },
                { "creditdays", Integer, "DEFAULT 0" },
                { "ar", Amount, "NOT NULL DEFAULT 0" },
                { "ap", Amount, "NOT NULL DEFAULT 0" },
                { "balance", Amount, "NOT NULL DEFAULT 0" },
                { "remark", Text },
                { "userdef1", Text },
                { "userdef2", Text },
                { "userdef3", Text },
                { "userdef4", Text },
                { "userdef5", Text },
                { "startdate", Date },
                { "updatetime", DateTime },
                { "updateopid", Integer },
                { "customer", Flag },
                { "provider", Flag },
                { "shop", Flag },
                { "express", Flag },
                { "memberflag", Flag },
                { "visit", Flag },
                { "useflag", Flag },
                { "ichargeflag1", Flag },
                { "ichargeflag2", Flag },
                { "rchargeflag1", Flag },
                { "rchargeflag2", Flag },
                { "echargeflag1", Flag },
                { "countryside", Flag },
                { "oldchangenew", Flag },
                { "pt_flag", Flag },
                { "pt_type", Integer, "DEFAULT 0" },
                { "pt_start1", Date },
                { "pt_start2", Date },
                { "pt_start3", Date },
                { "pt_days", Integer, "DEFAULT 30" },
                { "pt_date", Integer, "DEFAULT 15" },
                { "pt_saledays", Integer, "DEFAULT 90" },
                { "pt_remark", Text },
            },
            { { "tablecode", true }, { "salesmanid" } }, nullptr,
            // Kept under 客户目录 and 厂商目录; bill entry adds a missing partner on the spot (quick add), which
            // takes neither right.
            // ar, ap and balance are the sums of the partner's open items, kept by the postings.
            { .columnReads = { { { u"ar"_s, u"ap"_s, u"balance"_s }, partnerBalanceReaders() } },
                .insert = Grant::anyone(),
                .update = Grant::right({ u"0101304"_s, u"0101004"_s }),
                .remove = Grant::right({ u"0101305"_s, u"0101005"_s }),
                .serverColumns = { u"ar"_s, u"ap"_s, u"balance"_s } } },

        // Customers' points: one signed entry per manual adjustment (referbilltype 0 手工增加, 1 手工减少) or per sale
        // (2 消费积分, 3 积分抵扣; referbillid the sale), two decimals. Written by the points procedures only.
        { "ss_integraldetail",
            {
                { "integraldetailid", Key },
                { "customerid", Integer, "NOT NULL REFERENCES aa_company (companyid)" },
                { "referbilltype", Integer, "NOT NULL DEFAULT 0" },
                { "referbillid", Integer, "NOT NULL DEFAULT 0" },
                { "billcode", Text },
                { "billdate", Date, "NOT NULL" },
                { "qty", Amount, "NOT NULL DEFAULT 0" },
                { "opid", Integer, "NOT NULL DEFAULT 0" },
            },
            { { "customerid" }, { "referbilltype, referbillid" } } },

        dictionary("aa_chargetype", "chargetypeid", keptUnder({ u"01016"_s }),
            {
                { "chargeaccountid", Integer },
                { "autoflag", Flag },
            }),
        dictionary("aa_invoice", "invoiceid", keptUnder({ u"01001"_s })), // a list of the system dictionary
        // Settlement accounts: cash (typeflag 0), bank (1) or other (2).
        dictionary("aa_chargeaccount", "chargeaccountid", keptUnder({ u"01015"_s }),
            { { "typeflag", Integer, "NOT NULL DEFAULT 0" } }),
        dictionary("aa_brand", "brandid", keptUnder({ u"01006"_s }), { { "chargetimes", Integer, "DEFAULT 0" } }),
        dictionary("aa_store", "storeid", keptUnder({ u"01005"_s }),
            {
                { "typeflag1", Integer, "NOT NULL DEFAULT 0" }, // 0 良品, 1 废品
                { "typeflag2", Integer, "NOT NULL DEFAULT 0" }, // 0 公司库, 1 员工库
                { "remark", Text },
            }),
        // Lists of the system dictionary that goods and partners refer to.
        dictionary("aa_unit", "unitid", keptUnder({ u"01001"_s })),
        dictionary("aa_color", "colorid", keptUnder({ u"01001"_s })),
        dictionary("aa_area", "areaid", keptUnder({ u"01001"_s })),
        // Technician grades with the commission ratio of the grade.
        dictionary("aa_dispatchgrade", "dispatchgradeid", keptUnder({ u"01003"_s }),
            { { "dispatchrate", Float, "DEFAULT 1" } }),
        // Lists the work orders refer to: how an installation or repair is done, where a request came from, its
        // priority and how far its service has come.
        // A mode may carry a commission amount and say what its work orders need (a return visit, a quality
        // check, picking the appliance up); the in-use default of the highest key is preset on new work orders.
        dictionary("aa_installmode", "installmodeid", keptUnder({ u"01017"_s }),
            { { "dispatchamt", Amount, "DEFAULT 0" }, { "visit", Flag }, { "defaultflag", Flag } }),
        dictionary("aa_repairmode", "repairmodeid", keptUnder({ u"01019"_s }),
            { { "dispatchamt", Amount, "DEFAULT 0" }, { "visit", Flag }, { "qc", Flag }, { "delivery", Flag },
                { "defaultflag", Flag } }),
        // typeflag: who the information fee is settled with: 0 nobody, 1 the shop, 2 the manufacturer.
        dictionary(
            "aa_source", "sourceid", keptUnder({ u"01025"_s }), { { "typeflag", Integer, "NOT NULL DEFAULT 0" } }),
        // Return-visit titles, per business kind (0 every kind, 1 delivery, 2 installation, 3 repair), and the
        // results recorded under them with their reward (positive) or fine (negative).
        { "aa_visittitle",
            {
                { "visittitleid", Key },
                { "name", Text, "NOT NULL", Ordered },
                { "namecode", Text },
                { "typeflag", Integer, "NOT NULL DEFAULT 0" },
                { "useflag", Flag },
            },
            { { "name, typeflag" } }, nullptr, keptUnder({ u"01023"_s }) },
        { "aa_visitcontent",
            {
                { "visitcontentid", Key },
                { "name", Text, "NOT NULL", Ordered },
                { "namecode", Text },
                { "amt", Amount, "NOT NULL DEFAULT 0" },
                { "remark", Text },
                { "visittitleid", Integer },
                { "useflag", Flag },
            },
            { { "visittitleid, name" } }, nullptr, keptUnder({ u"01024"_s }) },
        dictionary("aa_priority", "priorityid", keptUnder({ u"01001"_s })),
        dictionary("aa_serviceplan", "serviceplanid", keptUnder({ u"01001"_s })),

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
            { .insert = Grant::nobody(),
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
            { .insert = Grant::nobody(), .update = Grant::nobody(), .remove = Grant::nobody() }, everyWrite },
        { "aa_staffauthority",
            {
                { "staffauthorityid", Key },
                { "staffid", Integer, "NOT NULL REFERENCES aa_staff (staffid) ON DELETE CASCADE" },
                { "authorityid", Integer, "NOT NULL REFERENCES xt_authority (authorityid) ON DELETE CASCADE" },
            },
            { { "staffid, authorityid", true }, { "authorityid" } }, nullptr,
            { .insert = Grant::nobody(),
                .update = Grant::nobody(),
                .remove = Grant::nobody(),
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

        // Per-user screen settings: grid column layouts, toolbar buttons, the search field last used per form.
        { "aa_stafflvcfg",
            {
                { "stafflvcfgid", Key },
                { "staffid", Integer, "NOT NULL" },
                { "gridname", Text, "NOT NULL" },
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
            { .insert = Grant::anyone(),
                .ownRows = { .ownerColumn = u"staffid"_s, .remove = true, .insertOnlyOwn = true } } },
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
            { .insert = Grant::anyone(), .ownRows = { .ownerColumn = u"opid"_s, .insertOnlyOwn = true } } },
        { "aa_customquery",
            {
                { "customqueryid", Key },
                { "staffid", Integer, "NOT NULL" },
                { "formname", Text, "NOT NULL" },
                { "queryindex", Integer, "NOT NULL DEFAULT 0" },
            },
            { { "staffid, formname", true } } },

        // Stored pictures; one owner column is set per row. Written through AA_SndFile only, whose procedure
        // checks the rights of the owner's picture manager.
        { "pi_pic",
            {
                { "picid", Key },
                { "filename", Text, "NOT NULL" },
                { "repairid", Integer },
                { "installid", Integer },
                { "goodsid", Integer },
                { "staffid", Integer },
            },
            { { "repairid" }, { "installid" }, { "goodsid" }, { "staffid" } } },
        // Shared documents: the texts of one shared file. filename is the uploader's name of the file, shown to
        // users; the file is stored under storedname, which the server makes. Written through OA_ShareDoc
        // only: uploading takes 2101103 (办公OA->共享文档 新增), changing and deleting 2101104 and 2101105, and
        // only the uploader changes or deletes a document; the procedure checks the rights, these rules confine
        // the fragments to his own rows and to the texts he may change.
        { "oa_sharedoc",
            {
                { "sharedocid", Key },
                { "sharename", Text },
                { "shareuser", Text },
                { "remark", Text },
                { "filename", Text },
                { "filetype", Text },
                { "filesize", Text },
                { "opid", Integer, "NOT NULL DEFAULT 0" },
                { "opdate", DateTime },
                { "storedname", Text },
            },
            {}, nullptr,
            { .insert = Grant::right({ u"2101103"_s }),
                .serverColumns = { u"storedname"_s },
                .ownRows = { .ownerColumn = u"opid"_s,
                    .update = true,
                    .remove = true,
                    .updatableColumns = { u"sharename"_s, u"shareuser"_s, u"remark"_s } } } },

        category("aa_goodstype", "goodstypeid", keptUnder({ u"01007"_s }),
            {
                { "i_timelimite", Amount, "NOT NULL DEFAULT 0" },
                { "i_performancepoint", Amount, "NOT NULL DEFAULT 0" },
                { "i_dispatchamt", Amount, "NOT NULL DEFAULT 0" },
                { "r_timelimite", Amount, "NOT NULL DEFAULT 0" },
                { "r_performancepoint", Amount, "NOT NULL DEFAULT 0" },
                { "r_dispatchamt", Amount, "NOT NULL DEFAULT 0" },
            }),
        // Goods: appliances, parts, materials and tools (goodsflag 0 配件, 1 整机, 2 材料, 3 工具).
        { "aa_goods",
            {
                { "goodsid", Key },
                { "tablecode", Text, nullptr, Ordered | Searched },
                { "name", Text, "NOT NULL", Ordered | Searched },
                { "namecode", Text, nullptr, Searched },
                { "providerno", Text },
                { "goodstypeid", Integer },
                { "goodsflag", Integer, "NOT NULL DEFAULT 1" },
                { "producingarea", Text },
                { "goodsmodal", Text, nullptr, Searched },
                { "goodsmodalpostfix1", Text },
                { "goodsmodalpostfix2", Text },
                { "goodsmodalpostfix3", Text },
                { "unitid", Integer, "DEFAULT 0" },
                { "brandid", Integer, "DEFAULT 0" },
                { "colorid", Integer, "DEFAULT 0" },
                { "dispatchflag", Integer, "DEFAULT 0" },
                { "dispatchamount", Amount, "DEFAULT 0" },
                { "dispatchrate", Amount, "DEFAULT 0" },
                { "storeid", Integer, "DEFAULT 0" }, // the store whose stock the goods occupies
                { "providerdays", Integer, "DEFAULT 0" },
                { "barcode", Text },
                { "usedevice", Text },
                { "remark", Text },
                { "pull", Flag },
                { "deliver", Flag },
                { "install", Flag },
                { "qift", Flag },
                { "losestock", Flag },
                { "checksn", Flag },
                { "useflag", Flag },
                { "costprice", Amount, "NOT NULL DEFAULT 0" }, // moving-average cost, kept by the postings
                { "pprice", Amount, "DEFAULT 0" },
                { "sprice", Amount, "DEFAULT 0" },
                { "highprice", Amount, "DEFAULT 0" },
                { "lowprice", Amount, "DEFAULT 0" },
                { "lprice1", Amount, "DEFAULT 0" },
                { "lprice2", Amount, "DEFAULT 0" },
                { "lprice3", Amount, "DEFAULT 0" },
                { "lprice4", Amount, "DEFAULT 0" },
                { "lprice5", Amount, "DEFAULT 0" },
                { "providerprice", Amount, "DEFAULT 0" },
                { "expressprice1", Amount, "DEFAULT 0" },
                { "expressprice2", Amount, "DEFAULT 0" },
                { "highsubsidy", Amount, "DEFAULT 0" },
                { "highchange", Amount, "DEFAULT 0" },
                { "highenergy", Amount, "DEFAULT 0" },
                { "infoamount", Amount, "DEFAULT 0" },
                { "truckageprice", Amount, "DEFAULT 0" },
                { "userdef1", Text },
                { "userdef2", Text },
                { "userdef3", Text },
                { "userdef4", Text },
                { "userdef5", Text },
                { "updatetime", DateTime },
                { "updateopid", Integer },
            },
            { { "tablecode", true }, { "goodstypeid" } }, nullptr,
            withServerColumns(keptUnder({ u"01008"_s }), { u"costprice"_s }) },
        // The stores that keep a goods item, with its stock there (kept by the postings) and its stock limits.
        { "aa_partstore",
            {
                { "partstoreid", Key },
                { "goodsid", Integer, "NOT NULL REFERENCES aa_goods (goodsid) ON DELETE CASCADE" },
                { "storeid", Integer, "NOT NULL REFERENCES aa_store (storeid)" },
                { "stock", Amount, "NOT NULL DEFAULT 0" },
                { "maxstock", Amount, "NOT NULL DEFAULT 0" },
                { "minstock", Amount, "NOT NULL DEFAULT 0" },
            },
            { { "goodsid, storeid", true }, { "storeid" } }, nullptr,
            withServerColumns(editedWithGoods(), { u"stock"_s }) },
        // Commission bands of a goods item: typeflag 0 a fixed amount, otherwise a rate.
        { "aa_goodsdispatchcfg",
            {
                { "goodsdispatchcfgid", Key },
                { "goodsid", Integer, "NOT NULL REFERENCES aa_goods (goodsid) ON DELETE CASCADE" },
                { "typeflag", Integer, "NOT NULL DEFAULT 0" },
                { "startamt", Amount, "DEFAULT 0" },
                { "endamt", Amount, "DEFAULT 0" },
                { "dispatchamt", Amount, "DEFAULT 0" },
                { "dispatchrate", Amount, "DEFAULT 0" },
                { "remark", Text },
            },
            { { "goodsid" } }, nullptr, editedWithGoods() },

        category("aa_providertype", "providertypeid", keptUnder({ u"01009"_s })),
        category("aa_customertype", "customertypeid", keptUnder({ u"01012"_s })),
        category("aa_servicetype", "servicetypeid", keptUnder({ u"01021"_s })),
        category("oa_studytype", "studytypeid", keptUnder({ u"21009"_s })), // 办公OA->知识库分类
        // Service items: what a technician's work is charged at, out of and in warranty, and his commission.
        { "aa_service",
            {
                { "serviceid", Key },
                { "tablecode", Text, nullptr, Ordered | Searched },
                { "name", Text, "NOT NULL", Ordered | Searched },
                { "namecode", Text, nullptr, Searched },
                { "servicetypeid", Integer },
                { "customeramt", Amount, "DEFAULT 0" },
                { "provideramt", Amount, "DEFAULT 0" },
                { "dispatchamt", Amount, "DEFAULT 0" },
                { "days", Integer, "DEFAULT 0" },
                { "remark", Text },
                { "useflag", Flag },
            },
            { { "tablecode", true }, { "servicetypeid" } }, nullptr, keptUnder({ u"01022"_s }) },
        // Common faults of a goods category with their remedy.
        { "aa_trouble",
            {
                { "troubleid", Key },
                { "tablecode", Text, nullptr, Ordered | Searched },
                { "name", Text, "NOT NULL", Ordered | Searched },
                { "namecode", Text, nullptr, Searched },
                { "repairmeasure", Text },
                { "goodstypeid", Integer },
                { "remark", Text },
                { "useflag", Flag },
            },
            { { "tablecode", true }, { "goodstypeid" } }, nullptr, keptUnder({ u"01020"_s }) },

        // Internal notices, one row per receiver and copy: the receiver's copy (flag 1), unread (state 0) until he
        // marks it, and the sender's copy (flag 0); referid names the other copy. prompted: the receiver's copy
        // has been handed to his client once. Written by the notice method only; read through v_oa_notice.
        { "oa_notice",
            {
                { "noticeid", Key },
                { "senderid", Integer, "NOT NULL" },
                { "senddate", DateTime, "NOT NULL" },
                { "recerid", Integer, "NOT NULL" },
                { "recdate", DateTime },
                { "state", Flag },
                { "content", Text, "NOT NULL DEFAULT ''" },
                { "title", Text, "NOT NULL DEFAULT ''" },
                { "flag", Integer, "NOT NULL" },
                { "referid", Integer },
                { "prompted", Flag },
            },
            { { "recerid, flag, state" }, { "senderid, flag" } }, nullptr, { .read = Grant::nobody() } },
        // The queue of outgoing short messages, one row per part and number (remark "k/n"), written by the
        // short-message method only. What delivers them sets billstate (0 queued) and adds received messages
        // with billstate 3.
        { "oa_sms",
            {
                { "smsid", Key },
                { "mobile", Text, "NOT NULL", Searched },
                { "content", Text, "NOT NULL DEFAULT ''", Searched },
                { "linkman", Text, nullptr, Searched },
                { "billstate", Integer, "NOT NULL DEFAULT 0" },
                { "createdate", DateTime },
                { "senddate", DateTime },
                { "recdate", DateTime },
                { "device", Text },
                { "opid", Integer },
                { "remark", Text },
                { "billtype", Integer, "DEFAULT 0" },
                { "tbid", Integer, "DEFAULT 0" },
                { "flag", Integer, "DEFAULT 0" },
            },
            { { "opid, createdate" }, { "billstate" } }, nullptr, { .read = Grant::right({ u"2100802"_s }) } },
        // Long-text records of the office. A note and a knowledge item belong to their author (opid): only he
        // changes or deletes it, and nobody adds one in another's name.
        { "oa_note",
            {
                { "noteid", Key },
                { "opid", Integer, "NOT NULL" },
                { "opdate", DateTime },
                { "title", Text },
                { "content", Text },
                { "flag", Flag }, // 0 私有, 1 共享
                                  // The text pane's style; 0 and an empty font stand for the default style.
                { "background", Integer, "NOT NULL DEFAULT 14215660" },
                { "font", Text, "DEFAULT 'Tahoma'" },
                { "color", Integer, "NOT NULL DEFAULT 0" },
                { "fontsize", Integer, "NOT NULL DEFAULT 9" },
                { "bold", Flag },
                { "italic", Flag },
                { "underline", Flag },
                { "strickout", Flag },
            },
            { { "opid" } }, nullptr,
            // 办公OA->记事本
            { .insert = Grant::right({ u"2101303"_s }),
                .ownRows = { .ownerColumn = u"opid"_s,
                    .update = true,
                    .remove = true,
                    .updatableColumns = { u"title"_s, u"content"_s, u"flag"_s, u"background"_s, u"font"_s, u"color"_s,
                        u"fontsize"_s, u"bold"_s, u"italic"_s, u"underline"_s, u"strickout"_s },
                    .insertOnlyOwn = true } } },
        { "oa_study",
            {
                { "studyid", Key }, { "studytypeid", Integer }, { "title", Text }, { "content", Text },
                { "opid", Integer, "NOT NULL" }, { "optime", DateTime }, { "typeflag", Flag }, // 0 私有, 1 共享
            },
            { { "opid" }, { "studytypeid" } }, nullptr,
            // 办公OA->知识库目录
            { .insert = Grant::right({ u"2101003"_s }),
                .ownRows = { .ownerColumn = u"opid"_s,
                    .update = true,
                    .remove = true,
                    .updatableColumns = { u"studytypeid"_s, u"title"_s, u"content"_s, u"typeflag"_s },
                    .insertOnlyOwn = true } } },
        // Bulletins, kept under 办公OA->内部公告; current while startdate <= now <= enddate.
        { "oa_callboard",
            {
                { "callboardid", Key },
                { "title", Text },
                { "content", Text },
                { "startdate", DateTime },
                { "enddate", DateTime },
                { "opdate", DateTime },
                { "opid", Integer },
                { "updatetime", DateTime },
                { "updateopid", Integer },
                { "viewcnt", Integer, "NOT NULL DEFAULT 0" },
            },
            { { "startdate, enddate" } }, nullptr, keptUnder({ u"21019"_s }) },
        workOrder("is_install", "installid",
            {
                { "installmodeid", Integer },
                { "installcontent", Text },
            }),
        workOrder("rp_repair", "repairid",
            {
                { "repairmodeid", Integer },
                { "trouble", Text, nullptr, Searched },
                { "checktrouble", Text },
                { "repairmeasure", Text },
                { "repairenddate", Date },
                { "repairendremark", Text },
                { "backamt", Amount, "NOT NULL DEFAULT 0" },
                { "needqc", Flag },
                { "needdelivery", Flag },
                { "repeatrepair", Flag },
                { "strongcharge", Flag },
            }),
        workOrderDetail("ir_techniciandetail", "techniciandetailid", { { "technicianid", Integer, "NOT NULL" } }),
        workOrderDetail("ir_servicedetail", "servicedetailid",
            {
                { "serviceid", Integer }, { "oldamt", Amount, "NOT NULL DEFAULT 0" }, { "disc", Amount },
                { "newamt", Amount, "NOT NULL DEFAULT 0" }, { "remark", Text },
                { "chargeflag", Integer, "NOT NULL DEFAULT 0" }, // 0 保外, 1 保内, other 免费
            }),
        workOrderDetail("ir_goodsdetail", "goodsdetailid",
            {
                { "goodstoreid", Integer },
                { "goodsid", Integer },
                { "qty", Amount, "NOT NULL DEFAULT 0" },
                { "oldprice", Amount, "NOT NULL DEFAULT 0" },
                { "disc", Amount },
                { "newprice", Amount, "NOT NULL DEFAULT 0" },
                { "amt", Amount, "NOT NULL DEFAULT 0" },
                { "remark", Text },
                { "costprice", Amount, "NOT NULL DEFAULT 0" },
                { "chargeflag", Integer, "NOT NULL DEFAULT 0" },
                { "outbuy", Flag },
                { "wastestoreid", Integer },
                // The cost the line left its store at; null while it is not posted.
                { "postcost", Amount },
            },
            // The parts that open work orders hold back are looked up by goods.
            { { "goodsid" } }),
        workOrderDetail("ir_worklogdetail", "worklogdetailid",
            {
                { "billdate", Date },
                { "staffid", Integer },
                { "content", Text },
                { "starttime", DateTime },
                { "endtime", DateTime },
                { "remark", Text },
            }),
        // Out-of-warranty settlement batches: the work orders of one customer settled together carry the batch's
        // key in batchchargeid. kind 0 installation, 1 repair; settled 1 once the batch's settlement ran.
        { "ir_batchcharge",
            {
                { "batchchargeid", Key },
                { "billdate", DateTime },
                { "opid", Integer },
                { "kind", Integer, "NOT NULL DEFAULT 0" },
                { "settled", Flag },
            },
            {}, nullptr, {} },
    };
    for (auto part : { billTables, stockLedgerTables, moneyLedgerTables })
        for (Table &table : part())
            tables.push_back(std::move(table));
    return tables;
}

Grant partnerBalanceReaders()
{
    return Grant::right({ u"0101302"_s, u"0101002"_s, u"2001302"_s, u"2000102"_s, u"2000202"_s, u"2001102"_s,
        u"2205302"_s, u"2205402"_s });
}

std::vector<View> accountViews()
{
    using enum Kind;
    std::vector<View> views {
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
        // The shared-document list, with the uploader's name and code.
        { "v_oa_sharedoc",
            {
                { "sharedocid", Integer, "NOT NULL" },
                { "sharename", Text },
                { "shareuser", Text },
                { "remark", Text },
                { "filename", Text },
                { "filetype", Text },
                { "filesize", Text },
                { "opid", Integer },
                { "opdate", DateTime },
                { "by_op", Text },
                { "by_opcode", Text },
            },
            "SELECT a.sharedocid, a.sharename, a.shareuser, a.remark, a.filename, a.filetype, a.filesize, a.opid, "
            "a.opdate, b.name, b.tablecode FROM oa_sharedoc a LEFT JOIN aa_staff b ON a.opid = b.staffid" },
        // Bulletins with the names of their publisher and last changer. The navigation page shows the current ones
        // to every operator, as the table itself is read by anyone.
        { "v_oa_callboard",
            {
                { "callboardid", Integer, "NOT NULL" },
                { "title", Text },
                { "content", Text },
                { "startdate", DateTime },
                { "enddate", DateTime },
                { "opdate", DateTime },
                { "opid", Integer },
                { "updatetime", DateTime },
                { "updateopid", Integer },
                { "viewcnt", Integer },
                { "by_op", Text },
                { "by_updateop", Text },
            },
            "SELECT a.callboardid, a.title, a.content, a.startdate, a.enddate, a.opdate, a.opid, a.updatetime, "
            "a.updateopid, a.viewcnt, b.name, c.name FROM oa_callboard a LEFT JOIN aa_staff b ON a.opid = b.staffid "
            "LEFT JOIN aa_staff c ON a.updateopid = c.staffid",
            Grant::anyone() },
        // Staff pickers: staff in service only.
        { "v_aa_staff_select1",
            {
                { "staffid", Integer, "NOT NULL" },
                { "tablecode", Text, nullptr, Ordered },
                { "name", Text, "NOT NULL", Ordered },
                { "namecode", Text },
                { "departmentid", Integer },
                { "by_department", Text },
                { "by_departmentcode", Text },
                { "salesman", Flag },
                { "express", Flag },
                { "technician", Flag },
                { "loginflag", Flag },
            },
            "SELECT a.staffid, a.tablecode, a.name, a.namecode, a.departmentid, b.name, b.namecode, a.salesman, "
            "a.express, a.technician, a.loginflag, a.tablecode_sortkey, a.name_sortkey "
            "FROM aa_staff a LEFT JOIN aa_department b ON a.departmentid = b.departmentid WHERE a.useflag = 0" },
        // The points ledger of a customer (积分明细), newest entry first by key.
        { "v_ss_integraldetail",
            {
                { "integraldetailid", Integer, "NOT NULL" },
                { "customerid", Integer, "NOT NULL" },
                { "by_customercode", Text },
                { "by_customer", Text },
                { "by_linkman", Text },
                { "referbilltype", Integer },
                { "by_billtype", Text },
                { "referbillid", Integer },
                { "billcode", Text },
                { "billdate", Date },
                { "qty", Amount },
                { "opid", Integer },
                { "by_op", Text },
            },
            "SELECT a.integraldetailid, a.customerid, b.tablecode, b.name, b.linkman, a.referbilltype, "
            "CASE a.referbilltype WHEN 0 THEN '手工增加' WHEN 1 THEN '手工减少' WHEN 2 THEN '消费积分' "
            "WHEN 3 THEN '积分抵扣' END, a.referbillid, a.billcode, a.billdate, a.qty, a.opid, c.name "
            "FROM ss_integraldetail a LEFT JOIN aa_company b ON a.customerid = b.companyid "
            "LEFT JOIN aa_staff c ON a.opid = c.staffid" },
        // Every trading partner with its salesman's department and its balance (receivable less payable).
        { "v_aa_company",
            {
                { "companyid", Integer, "NOT NULL" },
                { "tablecode", Text, nullptr, Ordered },
                { "name", Text, "NOT NULL", Ordered },
                { "namecode", Text },
                { "linkman", Text },
                { "phone", Text },
                { "adr", Text },
                { "salesmanid", Integer },
                { "by_salesman", Text },
                { "departmentid", Integer },
                { "by_department", Text },
                { "balance", Amount },
                { "customer", Flag },
                { "provider", Flag },
                { "shop", Flag },
                { "express", Flag },
                { "memberflag", Flag },
                { "echargeflag1", Flag },
                { "ichargeflag1", Flag },
                { "ichargeflag2", Flag },
                { "rchargeflag1", Flag },
                { "rchargeflag2", Flag },
                { "visit", Flag },
                { "pt_flag", Flag },
                { "countryside", Flag },
                { "oldchangenew", Flag },
                { "useflag", Flag },
            },
            "SELECT a.companyid, a.tablecode, a.name, a.namecode, a.linkman, a.phone, a.adr, a.salesmanid, b.name, "
            "b.departmentid, c.name, a.balance, a.customer, a.provider, a.shop, a.express, "
            "a.memberflag, "
            "a.echargeflag1, a.ichargeflag1, a.ichargeflag2, a.rchargeflag1, a.rchargeflag2, a.visit, a.pt_flag, "
            "a.countryside, a.oldchangenew, a.useflag, a.tablecode_sortkey, a.name_sortkey "
            "FROM aa_company a LEFT JOIN aa_staff b ON a.salesmanid = b.staffid "
            "LEFT JOIN aa_department c ON b.departmentid = c.departmentid",
            Grant::anyone(), nullptr, {}, { { { u"balance"_s }, partnerBalanceReaders() } } },
        // The notice box: both copies of every notice with the names of sender and receiver.
        { "v_oa_notice",
            {
                { "noticeid", Integer, "NOT NULL" },
                { "senderid", Integer },
                { "senddate", DateTime },
                { "recerid", Integer },
                { "recdate", DateTime },
                { "state", Flag },
                { "content", Text },
                { "title", Text },
                { "flag", Integer },
                { "referid", Integer },
                { "by_sender", Text },
                { "by_recer", Text },
                { "by_recercode", Text },
            },
            "SELECT a.noticeid, a.senderid, a.senddate, a.recerid, a.recdate, a.state, a.content, a.title, a.flag, "
            "a.referid, b.name, c.name, c.tablecode FROM oa_notice a LEFT JOIN aa_staff b ON a.senderid = b.staffid "
            "LEFT JOIN aa_staff c ON a.recerid = c.staffid",
            // A notice is read by its sender and its receiver only.
            Grant::right({ u"2101202"_s }), nullptr, { .ownerColumns = { u"senderid"_s, u"recerid"_s } } },
        // The short-message list: queued and received messages with the operator who queued them.
        { "v_oa_sms",
            {
                { "smsid", Integer, "NOT NULL" },
                { "mobile", Text },
                { "content", Text },
                { "linkman", Text },
                { "billstate", Integer },
                { "createdate", DateTime },
                { "senddate", DateTime },
                { "recdate", DateTime },
                { "device", Text },
                { "opid", Integer },
                { "by_op", Text },
                { "remark", Text },
                { "billtype", Integer },
                { "tbid", Integer },
                { "flag", Integer },
            },
            "SELECT a.smsid, a.mobile, a.content, a.linkman, a.billstate, a.createdate, a.senddate, a.recdate, "
            "a.device, a.opid, b.name, a.remark, a.billtype, a.tbid, a.flag "
            "FROM oa_sms a LEFT JOIN aa_staff b ON a.opid = b.staffid",
            Grant::right({ u"2100802"_s }) },
    };
    for (auto part : { stockLedgerViews, moneyLedgerViews })
        for (View &view : part())
            views.push_back(std::move(view));
    return views;
}

} // namespace SchemaDeclaration
