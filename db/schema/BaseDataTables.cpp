#include "AccountTableParts.h"

using namespace Qt::Literals::StringLiterals;

// The base data: departments, staff and trading partners, the lookup lists, goods and their categories, service
// items and faults.

namespace SchemaDeclaration {

namespace {
using enum Kind;

// `access`, with columns that only the server writes (the postings' figures).
RelationAccess withServerColumns(RelationAccess access, QStringList columns)
{
    access.serverColumns = std::move(columns);
    return access;
}

// The money accounts, kept under 结算账户; what each holds is the postings' and 账户余额查询's.
RelationAccess accountAccess()
{
    RelationAccess access = withServerColumns(keptUnder({ u"01015"_s }), { u"amount"_s });
    access.columnReads = { { { u"amount"_s }, Grant::right({ u"2001402"_s }) } };
    return access;
}

// An account's journal summed, for the accounts of a set made before their balances were kept: its audited
// receipts and payments, incomes and expenses, and transfers out of and into it.
const char *const journalSum
    = "(SELECT coalesce(sum(CASE WHEN c.billtype = 0 THEN c.factaramt ELSE 0 - c.factapamt END), 0) FROM ac_charge c "
      "WHERE c.billstate = 1 AND c.chargeaccountid = aa_chargeaccount.chargeaccountid) "
      "+ (SELECT coalesce(sum(CASE WHEN c.billtype = 0 THEN c.amt ELSE 0 - c.amt END), 0) FROM ac_cash c "
      "WHERE c.billstate = 1 AND c.chargeaccountid = aa_chargeaccount.chargeaccountid) "
      "+ (SELECT coalesce(sum(m.amt), 0) FROM ac_bankmove m "
      "WHERE m.billstate = 1 AND m.inchargeaccountid = aa_chargeaccount.chargeaccountid) "
      "- (SELECT coalesce(sum(m.amt), 0) FROM ac_bankmove m "
      "WHERE m.billstate = 1 AND m.outchargeaccountid = aa_chargeaccount.chargeaccountid)";

// Detail rows of a goods item, saved with it by the goods editor (产品目录 新增 or 修改).
RelationAccess editedWithGoods()
{
    return { .read = lookupReaders(),
        .insert = Grant::right({ u"0100803"_s, u"0100804"_s }),
        .update = Grant::right({ u"0100804"_s }),
        .remove = Grant::right({ u"0100804"_s }) };
}

// Types of other stock in (typeflag 0) and out (1) bills: one name may stand once in each direction.
Table inOutTypes()
{
    Table table = dictionary(
        "aa_inouttype", "inouttypeid", keptUnder({ u"01001"_s }), { { "typeflag", Integer, "NOT NULL DEFAULT 0" } });
    table.indexes = { { "name, typeflag", true } };
    return table;
}

// `access`, where the rows whose sysflag is set are the system's own: no generic write sets the flag, and no
// generic delete removes such a row.
RelationAccess systemRowsKept(RelationAccess access)
{
    access.serverColumns = { u"sysflag"_s };
    access.systemRowsFlag = u"sysflag"_s;
    return access;
}

Table startingWith(Table table, const char *rows)
{
    table.startingRows = rows;
    return table;
}

// A directory of up to millions of rows, whose lists count them all, or those in use, on every opening.
Table countedBy(Table table, const char *flag)
{
    table.countedBy = flag;
    return table;
}

} // namespace

// Departments, staff, trading partners and their points.
std::vector<Table> staffAndPartnerTables()
{
    return {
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
            // Every operator reads the names of the staff (pickers, lists); personal particulars and pay are read by
            // those who keep the staff directory.
            { .read = lookupReaders(),
                .columnReads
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
        countedBy({ "aa_company",
                      {
                          { "companyid", Key },
                          { "tablecode", Text, nullptr, Ordered | Searched },
                          { "name", Text, "NOT NULL", Ordered | Searched },
                          { "namecode", Text, nullptr, Searched },
                          { "customertypeid", Integer },
                          { "providertypeid", Integer },
                          { "salesmanid", Integer },
                          { "areaid", Integer },
                          { "linkman", Text, nullptr, Searched },
                          { "birthday", Date },
                          { "phone", Text, nullptr, Searched },
                          { "adr", Text, nullptr, Searched },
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
                          { "customer", Flag, nullptr, Posted },
                          { "provider", Flag, nullptr, Posted },
                          { "shop", Flag, nullptr, Posted },
                          { "express", Flag, nullptr, Posted },
                          { "memberflag", Flag, nullptr, Posted },
                          { "visit", Flag },
                          { "useflag", Flag, nullptr, Posted },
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
                      { { "tablecode", true }, { "salesmanid" }, { "customertypeid" },
                          { "companyid, customer", false, true } },
                      nullptr,
                      // Kept under 客户目录 and 厂商目录; the entry forms of sales, purchases, money, work orders and
                      // tasks add a missing partner on the spot (quick add) with their own 新增. ar, ap and balance are
                      // the sums of the partner's open items, kept by the postings.
                      { .read = lookupReaders(),
                          .columnReads = { { { u"ar"_s, u"ap"_s, u"balance"_s }, partnerBalanceReaders() } },
                          .insert = Grant::right(
                              { u"0101303"_s, u"0101003"_s, u"0300103"_s, u"0300303"_s, u"0200103"_s, u"0200303"_s,
                                  u"2000103"_s, u"2000203"_s, u"0400103"_s, u"0900103"_s, u"1400103"_s, u"2100303"_s }),
                          .update = Grant::right({ u"0101304"_s, u"0101004"_s }),
                          .remove = Grant::right({ u"0101305"_s, u"0101005"_s }),
                          .serverColumns = { u"ar"_s, u"ap"_s, u"balance"_s } } },
            "useflag"),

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
            // The points of the customer directory.
            { { "customerid" }, { "referbilltype, referbillid" } }, nullptr,
            { .read = Grant::right({ u"0101302"_s }) } },
    };
}

// The lookup lists of goods, partners, money and work orders.
std::vector<Table> dictionaryTables()
{
    return {
        dictionary("aa_chargetype", "chargetypeid", keptUnder({ u"01016"_s }),
            {
                { "chargeaccountid", Integer },
                { "autoflag", Flag },
            }),
        dictionary("aa_invoice", "invoiceid", keptUnder({ u"01001"_s })), // a list of the system dictionary
        // Settlement accounts: cash (typeflag 0), bank (1) or other (2). amount is what the account holds, the sum
        // of its journal rows (v_ac_accountflow), kept by the postings and read by the readers of the balances only.
        dictionary("aa_chargeaccount", "chargeaccountid", accountAccess(),
            { { "typeflag", Integer, "NOT NULL DEFAULT 0" },
                { "amount", Amount, "NOT NULL DEFAULT 0", Stored, 0, journalSum } }),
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
        // The rest of the system dictionary's lists.
        inOutTypes(),
        dictionary("aa_disc", "discid", keptUnder({ u"01001"_s })),
        dictionary("aa_promotiontype", "promotiontypeid", keptUnder({ u"01001"_s })),
        dictionary("aa_promotionresult", "promotionresultid", keptUnder({ u"01001"_s })),
        dictionary("aa_visittype", "visittypeid", keptUnder({ u"01001"_s })),
        dictionary("aa_teltype", "teltypeid", keptUnder({ u"01001"_s })),
        dictionary("aa_jobtype", "jobtypeid", keptUnder({ u"01001"_s })),
        // Commission roles; the system's own (sysflag 1: 业务员, 技术员, 配送员) are the default roles of commission
        // lines and stay.
        startingWith(
            dictionary("aa_roletype", "roletypeid", systemRowsKept(keptUnder({ u"01001"_s })), { { "sysflag", Flag } }),
            "(roletypeid, name, namecode, useflag, sysflag) VALUES "
            "(1, '业务员', 'ywy', 0, 1), (2, '技术员', 'jsy', 0, 1), (5, '配送员', 'psy', 0, 1)"),
        // Settlement items of other income (typeflag 0 收) and expense (1 支).
        dictionary("aa_chargeitem", "chargeitemid", keptUnder({ u"01014"_s }),
            { { "typeflag", Integer, "NOT NULL DEFAULT 0" } }),
        // Kinds of installation work, under a goods category (none: null).
        dictionary("aa_installcontent", "installcontentid", keptUnder({ u"01018"_s }),
            { { "goodstypeid", Integer }, { "remark", Text } }),
    };
}

// Goods with their stores and commissions, the category trees, service items and faults.
std::vector<Table> goodsTables()
{
    return {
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
        countedBy({ "aa_goods",
                      {
                          { "goodsid", Key },
                          { "tablecode", Text, nullptr, Ordered | Searched },
                          { "name", Text, "NOT NULL", Ordered | Searched },
                          { "namecode", Text, nullptr, Searched },
                          { "providerno", Text, nullptr, Searched },
                          { "goodstypeid", Integer },
                          { "goodsflag", Integer, "NOT NULL DEFAULT 1" },
                          { "producingarea", Text, nullptr, Searched },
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
                          { "barcode", Text, nullptr, Searched },
                          { "usedevice", Text },
                          { "remark", Text },
                          { "pull", Flag },
                          { "deliver", Flag },
                          { "install", Flag },
                          { "qift", Flag },
                          { "losestock", Flag },
                          { "checksn", Flag },
                          { "useflag", Flag, nullptr, Posted },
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
                      // The goods in use under a condition are counted from an index alone: on PostgreSQL of the flag,
                      // on SQLite the narrow copy of the key and the flag.
                      { { "tablecode", true }, { "goodstypeid" }, { "unitid" }, { "brandid" },
                          { "useflag", false, false, true }, { "goodsid, useflag", false, true } },
                      nullptr, withServerColumns(keptUnder({ u"01008"_s }), { u"costprice"_s }) },
            "useflag"),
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
            // The stock reminders read the few places with a limit, and count them from these indexes alone.
            { { "goodsid, storeid", true }, { "storeid" },
                { .columns = "minstock", .where = "minstock <> 0", .include = "stock" },
                { .columns = "maxstock", .where = "maxstock <> 0", .include = "stock" } },
            nullptr, withServerColumns(editedWithGoods(), { u"stock"_s }) },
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
        // Price formulas: a target price of every chosen goods item computed from a base price of the same item
        // (formula: the assignment the goods directory applies, e.g. sprice=isnull(costprice,0)*1.2).
        { "aa_goodsadjust",
            {
                { "goodsadjustid", Key },
                { "pricename1", Text, "NOT NULL" },
                { "pricename2", Text, "NOT NULL" },
                { "separator", Text, "NOT NULL" },
                { "price", Amount, "NOT NULL DEFAULT 0" },
                { "formula", Text, "NOT NULL" },
            },
            { { "pricename1", true } }, nullptr, editedWithGoods() },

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
                { "remark", Text, nullptr, Searched }, // the list's keyword is looked for in it too
                { "useflag", Flag, nullptr, Posted },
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
                { "useflag", Flag, nullptr, Posted },
            },
            { { "tablecode", true }, { "goodstypeid" } }, nullptr, keptUnder({ u"01020"_s }) },
    };
}

Grant partnerBalanceReaders()
{
    return Grant::right({ u"0101302"_s, u"0101002"_s, u"2001302"_s, u"2000102"_s, u"2000202"_s, u"2001102"_s,
        u"2205302"_s, u"2205402"_s, u"2000902"_s, u"2001002"_s });
}

std::vector<View> baseDataViews()
{
    return {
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
                { "visit", Flag },
            },
            "SELECT a.staffid, a.tablecode, a.name, a.namecode, a.departmentid, b.name, b.namecode, a.salesman, "
            "a.express, a.technician, a.loginflag, a.visit, a.tablecode_sortkey, a.name_sortkey "
            "FROM aa_staff a LEFT JOIN aa_department b ON a.departmentid = b.departmentid WHERE a.useflag = 0",
            lookupReaders() },
        // Return-visit titles as the visit form lists them.
        { "v_aa_visittitlelist",
            {
                { "visittitleid", Integer, "NOT NULL" },
                { "name", Text, "NOT NULL", Ordered },
                { "namecode", Text },
                { "typeflag", Integer },
                { "useflag", Flag },
            },
            "SELECT a.visittitleid, a.name, a.namecode, a.typeflag, a.useflag, a.name_sortkey FROM aa_visittitle a",
            lookupReaders(), nullptr, {}, {}, "aa_visittitle" },
        // Service items with their category's name and level code (项目目录, 选择项目 and the service editor).
        { "v_aa_servicelist",
            {
                { "serviceid", Integer, "NOT NULL" },
                { "tablecode", Text, nullptr, Ordered | Searched },
                { "name", Text, "NOT NULL", Ordered | Searched },
                { "namecode", Text, nullptr, Searched },
                { "servicetypeid", Integer },
                { "by_servicetype", Text },
                { "levelcode", Text },
                { "customeramt", Amount },
                { "provideramt", Amount },
                { "dispatchamt", Amount },
                { "days", Integer },
                { "remark", Text, nullptr, Searched },
                { "useflag", Flag, nullptr, Posted },
            },
            "SELECT a.serviceid, a.tablecode, a.name, a.namecode, a.servicetypeid, t.name, t.levelcode, "
            "a.customeramt, a.provideramt, a.dispatchamt, a.days, a.remark, a.useflag, a.tablecode_sortkey, "
            "a.name_sortkey FROM aa_service a LEFT JOIN aa_servicetype t ON t.servicetypeid = a.servicetypeid",
            lookupReaders(), nullptr, {}, {}, "aa_service" },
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
            "LEFT JOIN aa_staff c ON a.opid = c.staffid",
            Grant::right({ u"0101302"_s }) },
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
            lookupReaders(), nullptr, {}, { { { u"balance"_s }, partnerBalanceReaders() } } },
        // Payment methods with the name of their default account and the marks of their flags (结算方式).
        { "v_aa_chargetype",
            {
                { "chargetypeid", Integer, "NOT NULL" },
                { "name", Text, "NOT NULL", Ordered },
                { "namecode", Text },
                { "chargeaccountid", Integer },
                { "by_chargeaccount", Text },
                { "autoflag", Flag },
                { "by_autoflag", Text },
                { "useflag", Flag },
                { "by_useflag", Text },
            },
            "SELECT a.chargetypeid, a.name, a.namecode, a.chargeaccountid, b.name, a.autoflag, "
            "CASE WHEN a.autoflag <> 0 THEN '√' ELSE '' END, a.useflag, CASE WHEN a.useflag <> 0 THEN '√' ELSE '' END, "
            "a.name_sortkey FROM aa_chargetype a LEFT JOIN aa_chargeaccount b ON a.chargeaccountid = b.chargeaccountid",
            lookupReaders(), nullptr, {}, {}, "aa_chargetype" },
        // Settlement items with their kind and stop mark (结算项目).
        { "v_aa_chargeitem",
            {
                { "chargeitemid", Integer, "NOT NULL" },
                { "name", Text, "NOT NULL", Ordered },
                { "namecode", Text },
                { "typeflag", Integer },
                { "by_typeflag", Text },
                { "useflag", Flag },
                { "by_useflag", Text },
            },
            "SELECT a.chargeitemid, a.name, a.namecode, a.typeflag, CASE a.typeflag WHEN 0 THEN '收' ELSE '支' END, "
            "a.useflag, CASE WHEN a.useflag <> 0 THEN '√' ELSE '' END, a.name_sortkey FROM aa_chargeitem a",
            lookupReaders(), nullptr, {}, {}, "aa_chargeitem" },
        // Faults with their category's name and level code (故障目录, 选择故障与维修措施 and the fault editor).
        { "v_aa_troublelist",
            {
                { "troubleid", Integer, "NOT NULL" },
                { "tablecode", Text, nullptr, Ordered | Searched },
                { "name", Text, "NOT NULL", Ordered | Searched },
                { "namecode", Text, nullptr, Searched },
                { "repairmeasure", Text },
                { "remark", Text },
                { "goodstypeid", Integer },
                { "by_goodstype", Text },
                { "levelcode", Text },
                { "useflag", Flag },
            },
            "SELECT a.troubleid, a.tablecode, a.name, a.namecode, a.repairmeasure, a.remark, a.goodstypeid, t.name, "
            "t.levelcode, a.useflag, a.tablecode_sortkey, a.name_sortkey "
            "FROM aa_trouble a LEFT JOIN aa_goodstype t ON t.goodstypeid = a.goodstypeid",
            lookupReaders(), nullptr, {}, {}, "aa_trouble" },
        // Install contents with their category's name and level code (安装内容 and its editor).
        { "v_aa_installcontentlist",
            {
                { "installcontentid", Integer, "NOT NULL" },
                { "name", Text, "NOT NULL", Ordered },
                { "namecode", Text },
                { "goodstypeid", Integer },
                { "by_goodstype", Text },
                { "levelcode", Text },
                { "remark", Text },
                { "useflag", Flag },
            },
            "SELECT a.installcontentid, a.name, a.namecode, a.goodstypeid, t.name, t.levelcode, a.remark, a.useflag, "
            "a.name_sortkey FROM aa_installcontent a LEFT JOIN aa_goodstype t ON t.goodstypeid = a.goodstypeid",
            lookupReaders(), nullptr, {}, {}, "aa_installcontent" },
        // Every store with the words of its kinds and its stop mark (仓库目录 and the store pickers, which offer
        // every store to every operator).
        { "v_aa_storelist",
            {
                { "storeid", Integer, "NOT NULL" },
                { "name", Text, "NOT NULL", Ordered },
                { "namecode", Text },
                { "typeflag1", Integer },
                { "typeflag2", Integer },
                { "remark", Text },
                { "useflag", Flag },
                { "by_typeflag1", Text },
                { "by_typeflag2", Text },
                { "by_useflag", Text },
            },
            "SELECT a.storeid, a.name, a.namecode, a.typeflag1, a.typeflag2, a.remark, a.useflag, "
            "CASE a.typeflag1 WHEN 1 THEN '废品' ELSE '良品' END, "
            "CASE a.typeflag2 WHEN 1 THEN '员工库' ELSE '公司库' END, "
            "CASE WHEN a.useflag <> 0 THEN '√' ELSE '' END, a.name_sortkey FROM aa_store a",
            lookupReaders(), nullptr, {}, {}, "aa_store" },
        // The models of the goods with their brand and category, for the model boxes of work orders.
        { "v_aa_goodsmodal",
            {
                { "goodsid", Integer, "NOT NULL" },
                { "name", Text, "NOT NULL", Ordered | Searched },
                { "namecode", Text, nullptr, Searched },
                { "goodsmodal", Text, nullptr, Searched },
                { "providerno", Text },
                { "brandid", Integer },
                { "by_brand", Text },
                { "goodstypeid", Integer },
                { "by_goodstype", Text },
            },
            "SELECT a.goodsid, a.name, a.namecode, a.goodsmodal, a.providerno, a.brandid, b.name, a.goodstypeid, "
            "t.name, a.name_sortkey FROM aa_goods a LEFT JOIN aa_brand b ON b.brandid = a.brandid "
            "LEFT JOIN aa_goodstype t ON t.goodstypeid = a.goodstypeid",
            lookupReaders(), nullptr, {}, {}, "aa_goods" },
    };
}

} // namespace SchemaDeclaration
