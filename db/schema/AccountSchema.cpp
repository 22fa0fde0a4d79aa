#include "AccountSchema.h"

#include "BillNumberRule.h"
#include "Database.h"
#include "SchemaDialect.h"

#include <QDate>
#include <QHash>

#include <vector>

static_assert(AccountSchema::version == VELTRA_SCHEMA_VERSION);

namespace {

// How a column is stored. Keys are plain integers drawn with xt_getnewkey (no identity columns, so rows copied
// between account sets keep their keys); flags are 0/1 small integers; dates and times are text that sorts.
enum class Kind { Key, Integer, Flag, Amount, Float, Text, Date, DateTime, Blob };

struct Column
{
    const char *name;
    Kind kind;
    const char *constraint = nullptr; // written after the type: NOT NULL, DEFAULT, REFERENCES
};

struct Index
{
    const char *columns; // comma-separated
    bool unique = false;
};

struct Table
{
    const char *name;
    std::vector<Column> columns; // a Key column, when there is one, comes first
    std::vector<Index> indexes = {};
    const char *primaryKey = nullptr; // for tables keyed by other columns than a Key column
};

// A view lists its columns so that the catalog and the database agree: they become the view's column list.
struct View
{
    const char *name;
    std::vector<Column> columns;
    const char *select;
};

using enum Kind;

// Lookup lists whose rows are a name with a spell code and a use flag.
Table dictionary(const char *name, const char *key, std::vector<Column> more = {})
{
    Table table { name,
        {
            { key, Key },
            { "name", Text, "NOT NULL" },
            { "namecode", Text },
            { "useflag", Flag },
        },
        { { "name", true } } };
    table.columns.insert(table.columns.end(), more.begin(), more.end());
    return table;
}

// Category trees kept flat: a node's subtree is the rows whose levelcode begins with the node's.
Table category(const char *name, const char *key, std::vector<Column> more = {})
{
    Table table { name,
        {
            { key, Key },
            { "name", Text, "NOT NULL" },
            { "namecode", Text },
            { "tablecode", Text },
            { "levelcode", Text, "NOT NULL DEFAULT ''" },
            { "parentid", Integer, "NOT NULL DEFAULT -1" },
            { "useflag", Flag },
        },
        { { "levelcode" } } };
    table.columns.insert(table.columns.end(), more.begin(), more.end());
    return table;
}

// The five lists of what a staff member may use; an empty list means no restriction. They belong to the staff
// record and go with it.
Table staffList(const char *name, const char *key, std::vector<Column> more)
{
    Table table { name,
        {
            { key, Key },
            { "staffid", Integer, "NOT NULL REFERENCES aa_staff (staffid) ON DELETE CASCADE" },
        },
        { { "staffid" } } };
    table.columns.insert(table.columns.end(), more.begin(), more.end());
    return table;
}

std::vector<Table> declareTables()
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
            { { "cfgkey", true } } },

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
            } },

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
            { { "billid, logflag" } } },

        { "aa_department",
            {
                { "departmentid", Key },
                { "name", Text, "NOT NULL" },
                { "namecode", Text },
                { "controller", Text },
                { "billmark", Text }, // the department's part of numbers counted per department
                { "remark", Text },
                { "useflag", Flag },
            },
            { { "name", true } } },

        { "aa_staff",
            {
                { "staffid", Key },
                { "tablecode", Text },
                { "name", Text, "NOT NULL" },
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
                { "rpformula", Text },
                { "isformula", Text },
                { "ssformula", Text },
                { "exformula", Text },
            },
            { { "tablecode", true }, { "departmentid" } } },

        // Customers, manufacturers, shops, logistics companies and members: one partner table with role flags.
        { "aa_company",
            {
                { "companyid", Key },
                { "tablecode", Text },
                { "name", Text, "NOT NULL" },
                { "namecode", Text },
                { "customertypeid", Integer },
                { "providertypeid", Integer },
                { "salesmanid", Integer },
                { "areaid", Integer },
                { "linkman", Text },
                { "birthday", Date },
                { "phone", Text },
                { "adr", Text },
                { "zip", Text },
                { "url", Text },
                { "e_mail", Text },
                { "qq", Text },
                { "creditamt", Amount, "DEFAULT 0" },
                { "creditdays", Integer, "DEFAULT 0" },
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
            { { "tablecode", true }, { "salesmanid" } } },

        dictionary("aa_chargetype", "chargetypeid",
            {
                { "chargeaccountid", Integer },
                { "autoflag", Flag },
            }),
        dictionary("aa_invoice", "invoiceid"),
        dictionary("aa_brand", "brandid", { { "chargetimes", Integer, "DEFAULT 0" } }),
        dictionary("aa_store", "storeid",
            {
                { "typeflag1", Integer, "NOT NULL DEFAULT 0" }, // 0 良品, 1 废品
                { "typeflag2", Integer, "NOT NULL DEFAULT 0" }, // 0 公司库, 1 员工库
                { "remark", Text },
            }),

        // Rights groups; sysflag 1 marks the administrator group, which is group 1.
        { "xt_authority",
            {
                { "authorityid", Key },
                { "name", Text, "NOT NULL" },
                { "namecode", Text },
                { "useflag", Flag },
                { "sysflag", Flag },
            },
            { { "name", true } } },
        // Deleting a group takes its codes and memberships with it, so no former member keeps its rights.
        { "xt_authoritydetail",
            {
                { "authoritydetailid", Key },
                { "authorityid", Integer, "NOT NULL REFERENCES xt_authority (authorityid) ON DELETE CASCADE" },
                { "tablecode", Text, "NOT NULL" },
            },
            { { "authorityid, tablecode", true } } },
        { "aa_staffauthority",
            {
                { "staffauthorityid", Key },
                { "staffid", Integer, "NOT NULL REFERENCES aa_staff (staffid) ON DELETE CASCADE" },
                { "authorityid", Integer, "NOT NULL REFERENCES xt_authority (authorityid) ON DELETE CASCADE" },
            },
            { { "staffid, authorityid", true }, { "authorityid" } } },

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
            { { "staffid, gridname, colname", true } } },
        { "aa_stafftoolsbarbtn",
            {
                { "stafftoolsbarbtnid", Key },
                { "opid", Integer, "NOT NULL" },
                { "menuitem", Text, "NOT NULL" },
                { "btnno", Integer, "NOT NULL DEFAULT 0" },
                { "imageno", Integer, "NOT NULL DEFAULT -1" },
                { "btnflag", Flag },
            },
            { { "opid" } } },
        { "aa_customquery",
            {
                { "customqueryid", Key },
                { "staffid", Integer, "NOT NULL" },
                { "formname", Text, "NOT NULL" },
                { "queryindex", Integer, "NOT NULL DEFAULT 0" },
            },
            { { "staffid, formname", true } } },

        // Stored pictures; one owner column is set per row.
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

        category("aa_goodstype", "goodstypeid",
            {
                { "i_timelimite", Amount, "NOT NULL DEFAULT 0" },
                { "i_performancepoint", Amount, "NOT NULL DEFAULT 0" },
                { "i_dispatchamt", Amount, "NOT NULL DEFAULT 0" },
                { "r_timelimite", Amount, "NOT NULL DEFAULT 0" },
                { "r_performancepoint", Amount, "NOT NULL DEFAULT 0" },
                { "r_dispatchamt", Amount, "NOT NULL DEFAULT 0" },
            }),
        category("aa_providertype", "providertypeid"),
        category("aa_customertype", "customertypeid"),
        category("aa_servicetype", "servicetypeid"),
        category("oa_studytype", "studytypeid"),
    };
}

std::vector<View> declareViews()
{
    return {
        // The log of one bill, opened from the bill lists.
        { "v_aa_oplog",
            {
                { "logid", Integer },
                { "billid", Integer },
                { "logflag", Integer },
                { "by_op", Text },
                { "opdate", DateTime },
                { "opcontent", Text },
                { "billcode", Text },
                { "opid", Integer },
            },
            "SELECT a.logid, a.billid, a.logflag, b.name, a.opdate, a.opcontent, a.billcode, a.opid "
            "FROM xt_log a LEFT JOIN aa_staff b ON a.opid = b.staffid" },
        // The whole operation log of the account set.
        { "v_xt_log",
            {
                { "logid", Integer },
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
            "FROM xt_log a LEFT JOIN aa_staff b ON a.opid = b.staffid" },
        // Staff pickers: staff in service only.
        { "v_aa_staff_select1",
            {
                { "staffid", Integer },
                { "tablecode", Text },
                { "name", Text },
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
            "a.express, a.technician, a.loginflag "
            "FROM aa_staff a LEFT JOIN aa_department b ON a.departmentid = b.departmentid WHERE a.useflag = 0" },
        // Every trading partner with its salesman's department. The balance is 0 until the receivable and payable
        // ledger exists.
        { "v_aa_company",
            {
                { "companyid", Integer },
                { "tablecode", Text },
                { "name", Text },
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
            "b.departmentid, c.name, CAST(0 AS NUMERIC(18,4)), a.customer, a.provider, a.shop, a.express, "
            "a.memberflag, "
            "a.echargeflag1, a.ichargeflag1, a.ichargeflag2, a.rchargeflag1, a.rchargeflag2, a.visit, a.pt_flag, "
            "a.countryside, a.oldchangenew, a.useflag "
            "FROM aa_company a LEFT JOIN aa_staff b ON a.salesmanid = b.staffid "
            "LEFT JOIN aa_department c ON b.departmentid = c.departmentid" },
    };
}

ColumnType catalogType(Kind kind)
{
    switch (kind) {
    case Key:
    case Integer:
    case Flag:
        return ColumnType::Integer;
    case Amount:
        return ColumnType::Numeric;
    case Float:
        return ColumnType::Float;
    case Text:
        return ColumnType::Text;
    case Date:
        return ColumnType::Date;
    case DateTime:
        return ColumnType::DateTime;
    case Blob:
        return ColumnType::Blob;
    }
    return ColumnType::Text;
}

QString columnDefinition(const Column &column)
{
    const QString name = QLatin1String(column.name);
    QString definition;
    switch (column.kind) {
    case Key:
        definition = QStringLiteral("INTEGER PRIMARY KEY");
        break;
    case Integer:
        definition = QStringLiteral("INTEGER");
        break;
    case Flag:
        definition = QStringLiteral("SMALLINT NOT NULL DEFAULT 0 CHECK (%1 IN (0, 1))").arg(name);
        break;
    case Amount:
        definition = QStringLiteral("NUMERIC(18,4)");
        break;
    case Float:
        definition = QStringLiteral("DOUBLE PRECISION");
        break;
    case Text:
    case Date:
    case DateTime:
        definition = QStringLiteral("TEXT");
        break;
    case Blob:
        definition = QStringLiteral("BLOB_TYPE");
        break;
    }
    if (column.constraint)
        definition += u' ' + QLatin1String(column.constraint);
    return name + u' ' + definition;
}

QStringList statementsOf(const Table &table)
{
    QStringList lines;
    for (const Column &column : table.columns)
        lines.append(columnDefinition(column));
    if (table.primaryKey)
        lines.append(QStringLiteral("PRIMARY KEY (%1)").arg(QLatin1String(table.primaryKey)));
    const QString name = QLatin1String(table.name);
    QStringList statements {
        QStringLiteral("CREATE TABLE %1 (\n    %2\n)").arg(name, lines.join(QStringLiteral(",\n    ")))
    };
    for (const Index &index : table.indexes) {
        const QString columns = QLatin1String(index.columns);
        QString indexName = name + u'_' + columns;
        indexName.remove(u' ').replace(u',', u'_');
        statements.append(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                              .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(), indexName, name, columns));
    }
    return statements;
}

QString statementOf(const View &view)
{
    QStringList columns;
    for (const Column &column : view.columns)
        columns.append(QLatin1String(column.name));
    return QStringLiteral("CREATE VIEW %1 (%2) AS %3")
        .arg(QLatin1String(view.name), columns.join(QStringLiteral(", ")), QLatin1String(view.select));
}

RelationInfo relationOf(const char *name, const std::vector<Column> &columns, bool isView)
{
    RelationInfo relation;
    relation.name = QLatin1String(name);
    relation.isView = isView;
    for (const Column &column : columns)
        relation.columns.append({ QLatin1String(column.name), catalogType(column.kind), column.kind == Flag });
    return relation;
}

// Everything derived from the declarations, built once.
struct Schema
{
    std::vector<Table> tables = declareTables();
    std::vector<View> views = declareViews();
    SchemaCatalog catalog;
    QHash<QString, const std::vector<Column> *> columnsByName;

    Schema()
    {
        for (const Table &table : tables) {
            catalog.addRelation(relationOf(table.name, table.columns, false));
            columnsByName.insert(QLatin1String(table.name), &table.columns);
        }
        for (const View &view : views) {
            catalog.addRelation(relationOf(view.name, view.columns, true));
            columnsByName.insert(QLatin1String(view.name), &view.columns);
        }
    }
};

const Schema &schema()
{
    static const Schema instance;
    return instance;
}

struct Setting
{
    QString key;
    QString caption;
    QString value;
    QString remark;
    int typeflag = 0; // 0 shown in the settings form
};

QList<Setting> settings(const QString &accountName)
{
    // The remark texts are the ones by which the settings form recognises how to check a value.
    const QString yesNo = QStringLiteral("1---是   0---否");
    const QString days = QStringLiteral("提前提醒天数");
    const QString folder = QStringLiteral("服务器电脑上路径");
    return {
        // First: the page size must be the row with accountsetid 1.
        { QStringLiteral("pagesize"), QStringLiteral("每页显示行数"), QStringLiteral("30"),
            QStringLiteral("分页列表每页显示的行数(1-1000)") },
        { QStringLiteral("printpreview"), QStringLiteral("打印前预览"), QStringLiteral("1"), yesNo },
        { QStringLiteral("defaultprint"), QStringLiteral("保存后打印单据"), QStringLiteral("0"), yesNo },
        { QStringLiteral("saleshop"), QStringLiteral("销售单必须选择购买商场"), QStringLiteral("0"), yesNo },
        { QStringLiteral("installrefersale"), QStringLiteral("安装登记引用销售单"), QStringLiteral("0"), yesNo },
        { QStringLiteral("i_timelimite"), QStringLiteral("默认安装天数"), QStringLiteral("1"),
            QStringLiteral("默认安装天数") },
        { QStringLiteral("r_timelimite"), QStringLiteral("默认维修天数"), QStringLiteral("3"),
            QStringLiteral("默认维修天数") },
        { QStringLiteral("i_defaultbilltype"), QStringLiteral("安装单默认保修类别"), QStringLiteral("1"),
            QStringLiteral("0---保外   1---保内   2---免费") },
        { QStringLiteral("r_defaultbilltype"), QStringLiteral("维修单默认保修类别"), QStringLiteral("1"),
            QStringLiteral("0---保外   1---保内   2---售前   3---免费") },
        { QStringLiteral("hidezerostock"), QStringLiteral("隐藏零库存"), QStringLiteral("0"), yesNo },
        { QStringLiteral("showbarcode"), QStringLiteral("开单显示条码录入"), QStringLiteral("0"), yesNo },
        { QStringLiteral("defaultchargedate"), QStringLiteral("销售单结算日期默认为当天"), QStringLiteral("0"), yesNo },
        { QStringLiteral("defaultsalesman"), QStringLiteral("新单默认操作员为业务员"), QStringLiteral("1"), yesNo },
        { QStringLiteral("i_goodstypelimite"), QStringLiteral("安装产品类别必须填写"), QStringLiteral("0"), yesNo },
        { QStringLiteral("auto_p"), QStringLiteral("保内厂商自动关联"), QStringLiteral("0"), yesNo },
        { QStringLiteral("auto_i"), QStringLiteral("信息费结算对象自动关联"), QStringLiteral("0"), yesNo },
        { QStringLiteral("softname"), QStringLiteral("软件名称"), QStringLiteral("Veltra客户端"),
            QStringLiteral("主窗口标题") },
        { QStringLiteral("birthdayahead"), QStringLiteral("生日提前提醒天数"), QStringLiteral("7"), days },
        { QStringLiteral("chargeahead"), QStringLiteral("应收应付提前提醒天数"), QStringLiteral("3"), days },
        { QStringLiteral("expressorderahead"), QStringLiteral("配送预约提前提醒天数"), QStringLiteral("1"), days },
        { QStringLiteral("installorderahead"), QStringLiteral("安装预约提前提醒天数"), QStringLiteral("1"), days },
        { QStringLiteral("ppahead"), QStringLiteral("采购订单提前提醒天数"), QStringLiteral("3"), days },
        { QStringLiteral("repairorderahead"), QStringLiteral("维修预约提前提醒天数"), QStringLiteral("1"), days },
        { QStringLiteral("ssahead"), QStringLiteral("销售订单提前提醒天数"), QStringLiteral("3"), days },
        // Empty folders mean the server's default file folder.
        { QStringLiteral("repairpic"), QStringLiteral("维修单图片存放路径"), QString(), folder },
        { QStringLiteral("installpic"), QStringLiteral("安装单图片存放路径"), QString(), folder },
        { QStringLiteral("goodspic"), QStringLiteral("产品图片存放路径"), QString(), folder },
        { QStringLiteral("staffpic"), QStringLiteral("员工图片存放路径"), QString(), folder },
        { QStringLiteral("sharedoc"), QStringLiteral("共享文档存放路径"), QString(), folder },
        // Kept by the programs, not shown in the settings form.
        { QStringLiteral("run_pt_date"), QStringLiteral("促销拜访生成日期"), QString(), QString(), 1 },
        { QStringLiteral("versionno"), QStringLiteral("数据库版本"), QString::number(AccountSchema::version), QString(),
            1 },
        { QStringLiteral("accountname"), QStringLiteral("帐套名称"), accountName, QString(), 1 },
    };
}

struct NumberingKind
{
    int kind;
    QString billType;
    QString billMark;
    QString tableName; // where the numbers end up; numbers already used there are skipped
};

// Codes of records: a serial without a date part.
QList<NumberingKind> recordKinds()
{
    return {
        { 1, QStringLiteral("客户编号"), QStringLiteral("KH"), QStringLiteral("aa_company") },
        { 2, QStringLiteral("往来单位编号"), QStringLiteral("DW"), QStringLiteral("aa_company") },
        { 4, QStringLiteral("员工编号"), QStringLiteral("YG"), QStringLiteral("aa_staff") },
        { 8, QStringLiteral("产品编号"), QStringLiteral("CP"), QStringLiteral("aa_goods") },
        { 13, QStringLiteral("故障编号"), QStringLiteral("GZ"), QStringLiteral("aa_trouble") },
        { 14, QStringLiteral("服务项目编号"), QStringLiteral("XM"), QStringLiteral("aa_service") },
    };
}

// Bills: numbered by day.
QList<NumberingKind> billKinds()
{
    return {
        { 6, QStringLiteral("采购订单"), QStringLiteral("CD"), QStringLiteral("pp_order") },
        { 7, QStringLiteral("采购单"), QStringLiteral("CG"), QStringLiteral("pp_purchase") },
        { 9, QStringLiteral("销售订单"), QStringLiteral("XD"), QStringLiteral("ss_order") },
        { 10, QStringLiteral("销售单"), QStringLiteral("XS"), QStringLiteral("ss_sale") },
        { 11, QStringLiteral("收款单"), QStringLiteral("SK"), QString() },
        { 12, QStringLiteral("付款单"), QStringLiteral("FK"), QString() },
        { 15, QStringLiteral("配送单"), QStringLiteral("PS"), QStringLiteral("ex_express") },
        { 16, QStringLiteral("回访单"), QStringLiteral("HF"), QString() },
        { 17, QStringLiteral("对帐单"), QStringLiteral("DZ"), QString() },
        { 18, QStringLiteral("安装单"), QStringLiteral("AZ"), QStringLiteral("is_install") },
        { 19, QStringLiteral("出入库单"), QStringLiteral("CR"), QString() },
        { 20, QStringLiteral("调拨单"), QStringLiteral("DB"), QString() },
        { 22, QStringLiteral("维修单"), QStringLiteral("WX"), QStringLiteral("rp_repair") },
        { 23, QStringLiteral("盘点单"), QStringLiteral("PD"), QString() },
        { 26, QStringLiteral("调价单"), QStringLiteral("TJ"), QString() },
        { 27, QStringLiteral("核销单"), QStringLiteral("HX"), QString() },
        { 28, QStringLiteral("缺件申请单"), QStringLiteral("QJ"), QString() },
        { 29, QStringLiteral("事务单"), QStringLiteral("SW"), QString() },
        { 30, QStringLiteral("领用单"), QStringLiteral("LY"), QString() },
        { 31, QStringLiteral("补充应收应付单"), QStringLiteral("BC"), QString() },
        { 32, QStringLiteral("账户转账单"), QStringLiteral("ZZ"), QString() },
        { 33, QStringLiteral("应收应付对冲单"), QStringLiteral("DC"), QString() },
        { 34, QStringLiteral("其它收入单"), QStringLiteral("SR"), QString() },
        { 35, QStringLiteral("其它支出单"), QStringLiteral("ZC"), QString() },
        { 36, QStringLiteral("序列号单"), QStringLiteral("XL"), QString() },
    };
}

// Bound null QStrings become SQL nulls; settings and rules store an empty text instead.
QString notNull(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

void insertNumbering(Database &db, const NumberingKind &kind, const BillNumberRule &rule)
{
    db.exec(QStringLiteral("INSERT INTO xt_billconfig (billconfigid, billtype, billmark, codetype, separator, startno, "
                           "example, departmentlimit, dateseparator, tablename, supplycode) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?, ?, 0)"),
        { kind.kind, kind.billType, rule.billMark, rule.codeType, notNull(rule.separator), rule.startNo,
            rule.number(QDate::currentDate(), rule.firstSerial()), rule.dateSeparator ? 1 : 0,
            notNull(kind.tableName) });
}

} // namespace

void AccountSchema::create(Database &db)
{
    QStringList statements;
    for (const Table &table : schema().tables)
        statements += statementsOf(table);
    for (const View &view : schema().views)
        statements.append(statementOf(view));
    for (const QString &statement : std::as_const(statements))
        db.exec(SchemaDialect::adapt(statement, db.dialect()));
}

void AccountSchema::refreshViews(Database &db)
{
    for (const View &view : schema().views) {
        db.exec(QStringLiteral("DROP VIEW IF EXISTS %1").arg(QLatin1String(view.name)));
        db.exec(SchemaDialect::adapt(statementOf(view), db.dialect()));
    }
}

void AccountSchema::seed(Database &db, const QString &accountName)
{
    int accountSetId = 0;
    for (const Setting &setting : settings(accountName)) {
        db.exec(QStringLiteral("INSERT INTO xt_accountset (accountsetid, cfgkey, name, cfgvalues, remark, typeflag) "
                               "VALUES (?, ?, ?, ?, ?, ?)"),
            { ++accountSetId, setting.key, setting.caption, notNull(setting.value), notNull(setting.remark),
                setting.typeflag });
    }
    for (const NumberingKind &kind : recordKinds()) {
        insertNumbering(db, kind,
            BillNumberRule::normalised(
                kind.billMark, QStringLiteral("自定义"), QString(), QStringLiteral("00001"), false));
    }
    for (const NumberingKind &kind : billKinds()) {
        insertNumbering(db, kind,
            BillNumberRule::normalised(
                kind.billMark, QStringLiteral("年月日"), QStringLiteral("-"), QStringLiteral("0001"), false));
    }
    db.exec(QStringLiteral("INSERT INTO xt_authority (authorityid, name, namecode, useflag, sysflag) "
                           "VALUES (1, ?, ?, 0, 1)"),
        { QStringLiteral("系统管理员"), QStringLiteral("xtgly") });
}

const SchemaCatalog &AccountSchema::catalog()
{
    return schema().catalog;
}

QString AccountSchema::keyColumn(const QString &table)
{
    const auto it = schema().columnsByName.constFind(table.toLower());
    if (it == schema().columnsByName.constEnd() || schema().catalog.relation(table)->isView)
        return {};
    const std::vector<Column> &columns = *it.value();
    return !columns.empty() && columns.front().kind == Key ? QLatin1String(columns.front().name) : QString();
}

bool AccountSchema::isFlag(const QString &relation, const QString &column)
{
    const auto it = schema().columnsByName.constFind(relation.toLower());
    if (it == schema().columnsByName.constEnd())
        return false;
    const QString name = column.toLower();
    for (const Column &candidate : *it.value()) {
        if (name == QLatin1String(candidate.name))
            return candidate.kind == Flag;
    }
    return false;
}
