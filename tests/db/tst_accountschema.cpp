// The account-set schema on the backend CTest chose: the database holds exactly what the catalog says, a new
// account set starts with the settings, numbering rules and administrator group the programs read, the views
// answer the queries the client sends, and owned rows go with their owner.

#include "AccountSchema.h"
#include "Database.h"
#include "Procedures.h"
#include "SchemaDdl.h"
#include "ServerFixture.h"
#include "SqlFragmentTranslator.h"
#include "TestRegistry.h"
#include "numbers/NumberProcedures.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

// The backends' own catalogues: the one place in these tests with SQL that differs per backend.
QStringList databaseRelations(Database &db)
{
    const DataSet rows = db.select(db.dialect() == SqlDialect::SQLite
            ? QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view') "
                             "AND name NOT LIKE 'sqlite_%'")
            : QStringLiteral("SELECT table_name FROM information_schema.tables "
                             "WHERE table_schema = current_schema()"));
    QStringList names;
    for (int row = 0; row < rows.rowCount(); ++row)
        names.append(rows.value(row, 0).toString().toLower());
    names.sort();
    return names;
}

struct DatabaseColumn
{
    QString name;
    QString type; // lower case; empty where SQLite declares none (expressions in views)
};

QList<DatabaseColumn> databaseColumns(Database &db, const QString &relation)
{
    const DataSet rows = db.select(db.dialect() == SqlDialect::SQLite
            ? QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid")
            : QStringLiteral("SELECT column_name, data_type FROM information_schema.columns "
                             "WHERE table_schema = current_schema() AND table_name = ? "
                             "ORDER BY ordinal_position"),
        { relation });
    QList<DatabaseColumn> columns;
    for (int row = 0; row < rows.rowCount(); ++row)
        columns.append({ rows.value(row, 0).toString().toLower(), rows.value(row, 1).toString().toLower() });
    return columns;
}

// Whether a declared column type of the database stores what the catalog's type says.
bool storesAs(const QString &databaseType, ColumnType type)
{
    switch (type) {
    case ColumnType::Integer:
        return databaseType == QLatin1String("integer") || databaseType == QLatin1String("smallint")
            || databaseType == QLatin1String("bigint");
    case ColumnType::Numeric:
        return databaseType.startsWith(QLatin1String("numeric"))
            || databaseType.compare(QLatin1String(Database::sqliteAmountType), Qt::CaseInsensitive) == 0;
    case ColumnType::Float:
        return databaseType == QLatin1String("double precision");
    case ColumnType::Text:
    case ColumnType::Date:
    case ColumnType::DateTime:
        return databaseType == QLatin1String("text");
    case ColumnType::Blob:
        return databaseType == QLatin1String("bytea") || databaseType == QLatin1String("blob");
    }
    return false;
}

QString rowText(const DataSet &rows, int row)
{
    QStringList values;
    for (int field = 0; field < rows.fields().size(); ++field) {
        const QVariant value = rows.value(row, field);
        values.append(value.isNull() ? QStringLiteral("NULL") : value.toString());
    }
    return values.join(u'|');
}

// The check the settings form applies to a value before it stores it, chosen by the row's remark.
bool acceptedByForm(const QString &remark, const QString &value)
{
    bool isNumber = false;
    const double number = value.toDouble(&isNumber);
    if (remark == QStringLiteral("1---是   0---否"))
        return value == QLatin1String("0") || value == QLatin1String("1");
    if (remark == QStringLiteral("0---保外   1---保内   2---免费"))
        return QStringList { u"0"_s, u"1"_s, u"2"_s }.contains(value);
    if (remark == QStringLiteral("0---保外   1---保内   2---售前   3---免费"))
        return QStringList { u"0"_s, u"1"_s, u"2"_s, u"3"_s }.contains(value);
    if (remark == QStringLiteral("默认安装天数") || remark == QStringLiteral("默认维修天数")
        || remark == QStringLiteral("提前提醒天数"))
        return isNumber && number >= 0;
    if (remark == QStringLiteral("服务器电脑上路径"))
        return value.isEmpty() || value.endsWith(u'\\');
    return true;
}

} // namespace

class AccountSchemaTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void createRunsInTheCallersTransaction();
    void catalogMatchesDatabase();
    void settings_data();
    void settings();
    void pageSizeAndVersionRows();
    void numberingRules_data();
    void numberingRules();
    void administratorGroupWithoutStaff();
    void views_data();
    void views();
    void viewsPassTheirTablesColumns_data();
    void viewsPassTheirTablesColumns();
    void ownedRowsGoWithTheirOwner_data();
    void ownedRowsGoWithTheirOwner();
    void flagsHoldZeroOrOne_data();
    void flagsHoldZeroOrOne();
    void directoryCountsFollowEveryWrite();
    void writersOfACountedDirectoryNeverWait();
    void billListCountsFollowEveryWrite();
    void referencesNameDeclaredColumnsAndKeys();

private:
    // Every count of the partner and goods directories the lists ask for, kept and counted row by row, where they
    // differ; empty when they agree.
    QStringList countsThatDiffer();
    // The same for the bill and work-order lists: every count they ask for, over their views of joined names,
    // against the rows the views list; where a count should be read from the kept counts and is not, that too.
    QStringList billCountsThatDiffer();
    // Runs the writes of each step in a transaction of its own (each "?" bound to `bound`) and returns what
    // `differ` finds before and after its commit, "<step>: <differences>"; empty where nothing differs.
    QString writesThatMiscount(const QList<std::pair<const char *, QStringList>> &writes,
        const std::function<QStringList()> &differ, const QVariant &bound = {});

    QTemporaryDir m_dir;
    ConnectionSettings m_settings;
    Database m_db;
    QStringList m_relationsAfterRollback;
};

void AccountSchemaTest::initTestCase()
{
    QString reason;
    if (!TestBackend::available(&reason))
        QSKIP(qPrintable(reason));
    registerAllProcedures();
    m_settings = TestBackend::settings(
        QStringLiteral("vtschema%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')),
        m_dir.path());
    Database::createIfMissing(m_settings);
    m_db.open(m_settings);
    {
        Transaction abandoned(m_db);
        AccountSchema::create(m_db);
    }
    m_relationsAfterRollback = databaseRelations(m_db);

    Transaction transaction(m_db);
    AccountSchema::create(m_db);
    AccountSchema::seed(m_db, QStringLiteral("测试帐套"));
    transaction.commit();

    // A small fixture for the views: a department, a working and a former member of staff, a partner, three log
    // entries (one by an operator who no longer exists), a bulletin last changed by him.
    Transaction fixture(m_db);
    m_db.exec(QStringLiteral("INSERT INTO aa_department (departmentid, name, namecode) VALUES (1, '售后部', 'shb')"));
    m_db.exec(QStringLiteral(
        "INSERT INTO aa_staff (staffid, tablecode, name, departmentid) VALUES (1, 'YG0001', '张三', 1)"));
    m_db.exec(QStringLiteral("INSERT INTO aa_staff (staffid, tablecode, name, departmentid, useflag) "
                             "VALUES (2, 'YG0002', '李四', 1, 1)"));
    m_db.exec(QStringLiteral("INSERT INTO aa_company (companyid, tablecode, name, salesmanid, customer) "
                             "VALUES (1, 'C001', '客户甲', 1, 1)"));
    m_db.exec(QStringLiteral("INSERT INTO aa_servicetype (servicetypeid, name, levelcode) VALUES (1, '空调', '001')"));
    m_db.exec(QStringLiteral("INSERT INTO aa_service (serviceid, tablecode, name, servicetypeid, days) VALUES "
                             "(1, 'XM001', '加氟', 1, 90), (2, 'XM002', '清洗', NULL, 0)"));
    m_db.exec(QStringLiteral("INSERT INTO xt_log (logid, logflag, billid, billcode, opid, opdate, opcontent) VALUES "
                             "(1, 11, 5, 'WX-20240501-0001', 1, '2024-05-01 10:00:00', '【新增】维修单'), "
                             "(2, 11, 6, 'WX-20240502-0001', 1, '2024-05-02 09:30:00', '【新增】维修单'), "
                             "(3, 10, 5, 'AZ-20240501-0001', 99, '2024-05-01 11:15:00', '【修改】安装单')"));
    m_db.exec(QStringLiteral("INSERT INTO oa_callboard (callboardid, title, content, startdate, enddate, opdate, opid, "
                             "updatetime, updateopid) VALUES (1, '放假通知', '五一放假三天', '2024-04-25 00:00:00', "
                             "'2024-05-05 23:59:59', '2024-04-25 10:00:00', 1, '2024-04-26 09:00:00', 99)"));
    fixture.commit();
}

void AccountSchemaTest::cleanupTestCase()
{
    m_db.close();
    if (!m_settings.database.isEmpty())
        Database::drop(m_settings);
}

void AccountSchemaTest::createRunsInTheCallersTransaction()
{
    QVERIFY2(m_relationsAfterRollback.isEmpty(), qPrintable(m_relationsAfterRollback.join(u',')));
}

void AccountSchemaTest::catalogMatchesDatabase()
{
    const SchemaCatalog &catalog = AccountSchema::catalog();
    // Besides the catalog's relations the database holds the search postings kept in tables (SQLite: of the
    // searched columns; PostgreSQL: of the ordered names), which no fragment names.
    QStringList relations = catalog.relationNames();
    const bool sqlite = m_db.dialect() == SqlDialect::SQLite;
    for (const SchemaDeclaration::Table &table : AccountSchema::declaration().tables) {
        for (const SchemaDdl::SearchPostings &postings :
            sqlite ? SchemaDdl::searchPostings(table) : SchemaDdl::postgresSearchPostings(table))
            relations.append(postings.name);
    }
    relations.sort();
    QCOMPARE(databaseRelations(m_db), relations);
    for (const QString &name : catalog.relationNames()) {
        const RelationInfo *relation = catalog.relation(name);
        const QList<DatabaseColumn> columns = databaseColumns(m_db, name);
        // The stored sort keys follow the declared columns; fragments never name them.
        QStringList expectedNames;
        QStringList sortKeys;
        for (const ColumnInfo &column : relation->columns) {
            expectedNames.append(column.name);
            if (!column.sortKey.isEmpty())
                sortKeys.append(column.sortKey);
        }
        QStringList actualNames;
        for (const DatabaseColumn &column : columns)
            actualNames.append(column.name);
        QCOMPARE(actualNames, expectedNames + sortKeys);
        for (qsizetype i = 0; i < expectedNames.size(); ++i) {
            if (columns.at(i).type.isEmpty())
                continue;
            QVERIFY2(storesAs(columns.at(i).type, relation->columns.at(i).type),
                qPrintable(QStringLiteral("%1.%2 is %3").arg(name, columns.at(i).name, columns.at(i).type)));
        }
        // Every column can be named in a query as the catalog spells it.
        m_db.select(
            QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 0").arg(expectedNames.join(QStringLiteral(", ")), name));
    }
}

void AccountSchemaTest::settings_data()
{
    QTest::addColumn<QString>("key");
    // Keys that the client's settings loader, the reminders, the file methods and the login read.
    for (const char *key : { "pagesize", "printpreview", "defaultprint", "saleshop", "installrefersale", "i_timelimite",
             "r_timelimite", "i_defaultbilltype", "r_defaultbilltype", "hidezerostock", "showbarcode",
             "defaultchargedate", "defaultsalesman", "i_goodstypelimite", "auto_p", "auto_i", "softname", "run_pt_date",
             "birthdayahead", "chargeahead", "expressorderahead", "installorderahead", "ppahead", "repairorderahead",
             "ssahead", "versionno", "repairpic", "installpic", "goodspic", "staffpic", "sharedoc" })
        QTest::newRow(key) << QString::fromLatin1(key);
}

void AccountSchemaTest::settings()
{
    QFETCH(QString, key);
    const DataSet rows = m_db.select(
        QStringLiteral("SELECT cfgvalues, remark, typeflag, name FROM xt_accountset WHERE cfgkey = ?"), { key });
    QCOMPARE(rows.rowCount(), 1);
    QVERIFY2(!rows.value(0, 0).isNull(), "an unset value is an empty text, not null");
    if (rows.value(0, 2).toInt() == 0) {
        // A setting shown in the settings form starts with a value the form itself would let through unchanged.
        QVERIFY(!rows.value(0, 3).toString().isEmpty());
        QVERIFY2(acceptedByForm(rows.value(0, 1).toString(), rows.value(0, 0).toString()),
            qPrintable(rows.value(0, 0).toString()));
    }
}

void AccountSchemaTest::pageSizeAndVersionRows()
{
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT cfgkey FROM xt_accountset WHERE accountsetid = 1")).toString(),
        QStringLiteral("pagesize"));
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT cfgvalues FROM xt_accountset WHERE accountsetid = 1")).toString(),
        QStringLiteral("30"));
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT cfgvalues FROM xt_accountset WHERE cfgkey = 'versionno'")).toInt(),
        AccountSchema::version);
}

void AccountSchemaTest::numberingRules_data()
{
    QTest::addColumn<int>("kind");
    // Customers, other partners, staff, goods, faults, service items, and the bills the entry forms number.
    for (int kind : { 1, 2, 4, 8, 13, 14, 6, 7, 9, 10, 11, 12, 15, 16, 17, 18, 19, 20, 22, 23, 26, 27, 28, 29, 30, 31,
             32, 33, 34, 35, 36 })
        QTest::addRow("kind %d", kind) << kind;
}

void AccountSchemaTest::numberingRules()
{
    QFETCH(int, kind);
    const DataSet rows = m_db.select(QStringLiteral("SELECT billtype, billmark, codetype, separator, startno, example, "
                                                    "tablename FROM xt_billconfig WHERE billconfigid = ?"),
        { kind });
    QCOMPARE(rows.rowCount(), 1);
    QVERIFY(!rows.value(0, 0).toString().isEmpty());
    const QString mark = rows.value(0, 1).toString();
    QVERIFY(!mark.isEmpty() && mark.size() <= 8);
    // Values within what the settings form offers, so that saving the form changes nothing.
    QVERIFY(QStringList({ u"年"_s, u"年月"_s, u"月年"_s, u"年月日"_s, u"月日年"_s, u"自定义"_s })
                .contains(rows.value(0, 2).toString()));
    QVERIFY(QStringList({ u""_s, u"-"_s, u"."_s }).contains(rows.value(0, 3).toString()));
    QVERIFY(QRegularExpression(QStringLiteral("^0{1,7}1$")).match(rows.value(0, 4).toString()).hasMatch());

    // Two kinds that number the same table must not be able to produce the same code.
    const QString table = rows.value(0, 6).toString();
    if (!table.isEmpty()) {
        QCOMPARE(m_db.scalar(QStringLiteral("SELECT count(*) FROM xt_billconfig WHERE tablename = ? AND billmark = ? "
                                            "AND billconfigid <> ?"),
                         { table, mark, kind })
                     .toInt(),
            0);
    }

    // The example the settings form shows is the number a new counter hands out first.
    Transaction transaction(m_db);
    const auto outcome = Proc::run<Procedures::xt_createbillid>(m_db, Caller::server(), { kind, 0, 1, QString() });
    QCOMPARE(outcome.returnValue(), 0);
    QCOMPARE(outcome.get<"@strBillid">(), rows.value(0, 5).toString());
}

void AccountSchemaTest::administratorGroupWithoutStaff()
{
    const DataSet groups
        = m_db.select(QStringLiteral("SELECT authorityid, name, useflag FROM xt_authority WHERE sysflag = 1"));
    QCOMPARE(groups.rowCount(), 1);
    QCOMPARE(rowText(groups, 0), QStringLiteral("1|系统管理员|0"));
    // The staff of the view fixture were added by this test; a new account set has none.
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT count(*) FROM aa_staff WHERE staffid NOT IN (1, 2)")).toInt(), 0);
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT count(*) FROM aa_staffauthority")).toInt(), 0);
}

void AccountSchemaTest::views_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("log of one bill with its operator's name")
        << "v_aa_oplog"
        << "by_op, opdate, opcontent"
        << "billid = 5 AND logflag = 11" << QStringList { u"张三|2024-05-01 10:00:00|【新增】维修单"_s };
    QTest::newRow("log entry of an operator who no longer exists")
        << "v_xt_log"
        << "logid, by_op, by_opcode, billcode"
        << "logid = 3" << QStringList { u"3|NULL|NULL|AZ-20240501-0001"_s };
    QTest::newRow("log searched by the text of its time")
        << "v_xt_log"
        << "logid"
        << "opdate LIKE '%2024-05-01%'" << QStringList { u"1"_s, u"3"_s };
    QTest::newRow("log searched by operator code") << "v_xt_log"
                                                   << "logid"
                                                   << "by_opcode LIKE '%YG0001%'" << QStringList { u"1"_s, u"2"_s };
    QTest::newRow("former staff left out of the pickers") << "v_aa_staff_select1"
                                                          << "name, by_department, by_departmentcode"
                                                          << "1 = 1" << QStringList { u"张三|售后部|shb"_s };
    QTest::newRow("partner with its salesman and the salesman's department")
        << "v_aa_company"
        << "name, by_salesman, departmentid, by_department, balance, customer"
        << "companyid = 1" << QStringList { u"客户甲|张三|1|售后部|0|1"_s };
    QTest::newRow("service items with their category's name and level code, or none")
        << "v_aa_servicelist"
        << "serviceid, tablecode, by_servicetype, levelcode, days, useflag"
        << "1 = 1" << QStringList { u"1|XM001|空调|001|90|0"_s, u"2|XM002|NULL|NULL|0|0"_s };
    QTest::newRow("bulletin with its publisher, last changed by an operator who no longer exists")
        << "v_oa_callboard"
        << "callboardid, title, by_op, by_updateop, viewcnt, enddate"
        << "callboardid = 1" << QStringList { u"1|放假通知|张三|NULL|0|2024-05-05 23:59:59"_s };
}

void AccountSchemaTest::views()
{
    QFETCH(QString, view);
    QFETCH(QString, columns);
    QFETCH(QString, condition);
    QFETCH(QStringList, expected);

    const DataSet rows
        = m_db.select(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY 1").arg(columns, view, condition));
    QStringList actual;
    for (int row = 0; row < rows.rowCount(); ++row)
        actual.append(rowText(rows, row));
    QCOMPARE(actual, expected);
}

void AccountSchemaTest::viewsPassTheirTablesColumns_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("column");
    QTest::addColumn<bool>("tableColumn");
    // Where another column's value is shown: "<via>" (the table's column under another name) or
    // "<via> <table>.<key>.<column>" (a joined row's); empty where the select shows none plainly.
    QTest::addColumn<QString>("origin");

    const auto row
        = [](const char *name, const char *view, const char *column, bool tableColumn, const char *origin = "") {
              QTest::newRow(name) << QString::fromUtf8(view) << QString::fromUtf8(column) << tableColumn
                                  << QString::fromUtf8(origin);
          };
    row("a work order's key", "v_rp_repair", "repairid", true);
    row("a work order's state", "v_rp_repair", "billstate", true);
    row("the looked-up customer", "v_rp_repair", "by_customer", false, "customerid aa_company.companyid.name");
    row("the looked-up customer's code", "v_is_install", "by_customercode", false,
        "customerid aa_company.companyid.tablecode");
    row("a shop: the partners' table joined a second time", "v_rp_repair", "by_shop", false,
        "shopid aa_company.companyid.name");
    row("the state's caption", "v_rp_repair", "by_billstate", false);
    row("the goods model under another name", "v_rp_repair", "by_goodsmodal", false, "goodsmodal");
    row("the day the settlement starts", "v_rp_repair", "by_chargestart", false);
    row("the technicians' names", "v_rp_repair", "by_technician", false);
    row("an installation's salesman", "v_is_install", "salesmanid", true);
    row("a service item's remark", "v_aa_servicelist", "remark", true);
    row("a service item's category name", "v_aa_servicelist", "by_servicetype", false,
        "servicetypeid aa_servicetype.servicetypeid.name");
    row("goods in use", "v_aa_goodslist", "useflag", true);
    row("the goods' unit", "v_aa_goodslist", "by_goodsunit", false, "unitid aa_unit.unitid.name");
    row("the goods' stock over the stores", "v_aa_goodslist", "goodstock", false);
}

void AccountSchemaTest::viewsPassTheirTablesColumns()
{
    QFETCH(QString, view);
    QFETCH(QString, column);
    QFETCH(bool, tableColumn);
    QFETCH(QString, origin);

    // A view column counts as its table's own only where the view's select takes it unchanged: a condition of such
    // columns is then answered from the table alone, so a column marked wrongly would count or page wrong rows. A
    // column shown from a joined row is searched through that row's key: a wrong origin would find wrong rows.
    const RelationInfo *relation = AccountSchema::catalog().relation(view);
    QVERIFY(relation);
    const ColumnInfo *info = relation->column(column);
    QVERIFY(info);
    QCOMPARE(info->tableColumn, tableColumn);
    QString found;
    if (info->origin) {
        found = info->origin->via;
        if (!info->origin->table.isEmpty())
            found += u" %1.%2.%3"_s.arg(info->origin->table, info->origin->key, info->origin->column);
    }
    QCOMPARE(found, origin);
}

void AccountSchemaTest::ownedRowsGoWithTheirOwner_data()
{
    QTest::addColumn<QString>("deletion");
    QTest::addColumn<int>("groupCodesLeft");
    QTest::addColumn<QStringList>("membershipsLeft");
    QTest::addColumn<int>("storesLeft");

    QTest::newRow("a rights group takes its codes and memberships")
        << "DELETE FROM xt_authority WHERE authorityid = 2" << 0 << QStringList { u"3|1"_s } << 1;
    QTest::newRow("a staff member takes his memberships and permitted lists")
        << "DELETE FROM aa_staff WHERE staffid = 3" << 2 << QStringList {} << 0;
}

void AccountSchemaTest::ownedRowsGoWithTheirOwner()
{
    QFETCH(QString, deletion);
    QFETCH(int, groupCodesLeft);
    QFETCH(QStringList, membershipsLeft);
    QFETCH(int, storesLeft);

    Transaction transaction(m_db); // rolled back at the end: the fixture stays as it was
    m_db.exec(QStringLiteral("INSERT INTO xt_authority (authorityid, name) VALUES (2, '仓管')"));
    m_db.exec(QStringLiteral("INSERT INTO xt_authoritydetail (authoritydetailid, authorityid, tablecode) VALUES "
                             "(1, 2, '1900102'), (2, 2, '1900103')"));
    m_db.exec(QStringLiteral("INSERT INTO aa_staff (staffid, name) VALUES (3, '王五')"));
    m_db.exec(QStringLiteral("INSERT INTO aa_staffauthority (staffauthorityid, staffid, authorityid) VALUES "
                             "(1, 3, 1), (2, 3, 2)"));
    m_db.exec(QStringLiteral("INSERT INTO aa_staffstore (staffstoreid, staffid, storeid) VALUES (1, 3, 4)"));

    m_db.exec(deletion);

    QCOMPARE(m_db.scalar(QStringLiteral("SELECT count(*) FROM xt_authoritydetail")).toInt(), groupCodesLeft);
    const DataSet memberships
        = m_db.select(QStringLiteral("SELECT staffid, authorityid FROM aa_staffauthority ORDER BY authorityid"));
    QStringList actual;
    for (int row = 0; row < memberships.rowCount(); ++row)
        actual.append(rowText(memberships, row));
    QCOMPARE(actual, membershipsLeft);
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT count(*) FROM aa_staffstore")).toInt(), storesLeft);
}

void AccountSchemaTest::flagsHoldZeroOrOne_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("stored");

    QTest::newRow("0") << 0 << true;
    QTest::newRow("1") << 1 << true;
    QTest::newRow("-1 as a ticked box sends it") << -1 << false;
    QTest::newRow("2") << 2 << false;
}

void AccountSchemaTest::flagsHoldZeroOrOne()
{
    QFETCH(int, value);
    QFETCH(bool, stored);

    // A writer that forgets to store a ticked box as 1 fails loudly instead of hiding the row from "=1" filters.
    Transaction transaction(m_db);
    bool accepted = true;
    try {
        // Written as a literal: a prepared statement would leave PostgreSQL warning about the aborted transaction.
        m_db.exec(QStringLiteral("INSERT INTO aa_department (departmentid, name, useflag) VALUES (9, '测试部', %1)")
                      .arg(value));
    } catch (const DatabaseError &) {
        accepted = false;
    }
    QCOMPARE(accepted, stored);
}

QStringList AccountSchemaTest::countsThatDiffer()
{
    struct Count
    {
        QString relation;
        QString table;
        QString condition;
    };
    const QList<Count> counts {
        { u"v_aa_customerlist"_s, u"aa_company"_s, QString() },
        { u"aa_company"_s, u"aa_company"_s, u"useflag = 0"_s },
        { u"aa_company"_s, u"aa_company"_s, u"1 = useflag"_s },
        { u"aa_goods"_s, u"aa_goods"_s, QString() },
        { u"v_aa_goodslist"_s, u"aa_goods"_s, u"useflag = 0"_s },
    };
    const SqlFragmentTranslator translator(AccountSchema::catalog(), m_db.dialect(), Caller::server());
    QStringList differ;
    for (const Count &count : counts) {
        const RenderedSql kept = translator.count(count.relation + u" a"_s, count.condition);
        const QString where = count.condition.isEmpty() ? QString() : u" WHERE "_s + count.condition;
        const qlonglong rows = m_db.scalar(u"SELECT count(*) FROM %1%2"_s.arg(count.table, where)).toLongLong();
        const qlonglong read = m_db.scalar(kept.text, kept.bindings).toLongLong();
        if (!kept.text.contains(u"xt_rowcount"_s) || read != rows)
            differ << u"%1 %2: %3 rows, %4 by %5"_s.arg(count.relation, count.condition)
                          .arg(rows)
                          .arg(read)
                          .arg(kept.text);
    }
    return differ;
}

QString AccountSchemaTest::writesThatMiscount(const QList<std::pair<const char *, QStringList>> &writes,
    const std::function<QStringList()> &differ, const QVariant &bound)
{
    for (const auto &[what, statements] : writes) {
        Transaction transaction(m_db);
        for (const QString &statement : statements)
            m_db.exec(statement, QVariantList(statement.count(u'?'), bound));
        for (const bool committed : { false, true }) {
            if (committed)
                transaction.commit();
            if (const QStringList differences = differ(); !differences.isEmpty())
                return u"%1%2: %3"_s.arg(
                    QLatin1String(what), committed ? QString() : u" (uncommitted)"_s, differences.join(u"; "_s));
        }
    }
    return {};
}

void AccountSchemaTest::directoryCountsFollowEveryWrite()
{
    // The directories open on a count of every partner, or of the goods in use, which the database keeps as rows
    // are written: it must follow inserts of many rows at once, deletes, a flag set or cleared, a rolled-back write,
    // and rows written before the counts were kept.
    const QList<std::pair<const char *, QStringList>> writes {
        { "inserts",
            { u"INSERT INTO aa_company (companyid, name, useflag) VALUES (101, '甲', 0), (102, '乙', 1), "
              "(103, '丙', 0), (104, '丁', 0)"_s,
                u"INSERT INTO aa_goods (goodsid, name, useflag) VALUES (201, '空调', 0), (202, '冰箱', 1), "
                "(203, '洗衣机', 0)"_s,
                u"INSERT INTO aa_goods (goodsid, name) VALUES (204, '电视')"_s } },
        { "flags",
            { u"UPDATE aa_company SET useflag = 1 WHERE companyid IN (101, 102, 103)"_s,
                u"UPDATE aa_goods SET useflag = 1 - useflag"_s, u"UPDATE aa_company SET name = '戊'"_s } },
        { "deletes",
            { u"DELETE FROM aa_company WHERE companyid IN (101, 104)"_s,
                u"DELETE FROM aa_goods WHERE useflag = 0"_s } },
    };
    const QString miscounted = writesThatMiscount(writes, [this] { return countsThatDiffer(); });
    QVERIFY2(miscounted.isEmpty(), qPrintable(miscounted));
    {
        Transaction rolledBack(m_db);
        m_db.exec(u"INSERT INTO aa_goods (goodsid, name) VALUES (205, '热水器'), (206, '烤箱')"_s);
        m_db.exec(u"DELETE FROM aa_company"_s);
    }
    QVERIFY2(countsThatDiffer().isEmpty(), qPrintable(countsThatDiffer().join(u"; "_s)));
    // Counts lost or wrong are counted afresh when the schema is brought up to date.
    Transaction lost(m_db);
    m_db.exec(u"DELETE FROM xt_rowcount WHERE tablename = 'aa_goods'"_s);
    m_db.exec(u"UPDATE xt_rowcount SET rowcount = rowcount + 5"_s);
    AccountSchema::evolve(m_db);
    lost.commit();
    QVERIFY2(countsThatDiffer().isEmpty(), qPrintable(countsThatDiffer().join(u"; "_s)));
    // A caller who reads only some rows, or a condition on anything but the flag, is counted row by row.
    const SqlFragmentTranslator translator(AccountSchema::catalog(), m_db.dialect(), Caller::server());
    for (const QString &condition : { u"useflag = 0 AND name = '乙'"_s, u"customer = 1"_s, u"useflag <> 0"_s })
        QVERIFY2(
            !translator.count(u"aa_company a"_s, condition).text.contains(u"xt_rowcount"_s), qPrintable(condition));
}

void AccountSchemaTest::writersOfACountedDirectoryNeverWait()
{
    if (m_db.dialect() == SqlDialect::SQLite)
        QSKIP("SQLite has one writer at a time");
    // Two sessions add and remove customers at once: neither waits for the other's commit, and each count read
    // meanwhile is that of the committed rows.
    Database first;
    Database second;
    first.open(m_settings);
    second.open(m_settings);
    second.exec(u"SET lock_timeout = '5s'"_s);
    const auto committed = [this] {
        return m_db.scalar(u"SELECT COALESCE(sum(rowcount), 0) FROM xt_rowcount WHERE tablename = 'aa_company'"_s)
            .toLongLong();
    };
    const qlonglong before = committed();
    Transaction one(first);
    first.exec(u"INSERT INTO aa_company (companyid, name) VALUES (301, '己')"_s);
    Transaction other(second);
    second.exec(u"INSERT INTO aa_company (companyid, name) VALUES (302, '庚'), (303, '辛')"_s);
    first.exec(u"INSERT INTO aa_company (companyid, name) VALUES (304, '壬')"_s);
    second.exec(u"DELETE FROM aa_company WHERE companyid = 303"_s);
    QCOMPARE(committed(), before);
    other.commit();
    QCOMPARE(committed(), before + 1);
    first.exec(u"DELETE FROM aa_company WHERE companyid = 301"_s);
    one.commit();
    QCOMPARE(committed(), before + 2);
    QVERIFY2(countsThatDiffer().isEmpty(), qPrintable(countsThatDiffer().join(u"; "_s)));
    // The writers' rows are folded as they write: as few as the writers that held them at once.
    QVERIFY(m_db.scalar(u"SELECT count(*) FROM xt_rowcount WHERE tablename = 'aa_company'"_s).toInt() <= 4);
}

QStringList AccountSchemaTest::billCountsThatDiffer()
{
    struct Count
    {
        QString relation;
        QString condition;
        bool kept;
    };
    // The conditions the lists open with, page through and search by: a state, states below one, every bill by its
    // key, a day, names of joined rows, and what the kept counts cannot answer.
    QList<Count> counts;
    for (const auto &[view, key] : { std::pair { u"v_oa_jobdetail"_s, u"jobdetailid"_s },
             std::pair { u"v_rp_repair"_s, u"repairid"_s }, std::pair { u"v_pp_purchase"_s, u"purchaseid"_s } }) {
        counts << Count { view, QString(), true } << Count { view, u" 1=1"_s, true }
               << Count { view, key + u">0"_s, true } << Count { view, key + u">=2"_s, true }
               << Count { view, u"billstate=0"_s, true } << Count { view, u" 1=1 and billstate<3"_s, true }
               << Count { view, u"0<billstate and "_s + key + u">0"_s, true }
               << Count { view, u"billstate=1 and billstate=2"_s, true }
               << Count { view, u"convert(nvarchar,billdate,23)=convert(nvarchar,getdate(),23)"_s, false }
               << Count { view, u"billstate<>1"_s, false } << Count { view, u"billcode like '%1%'"_s, false }
               << Count { view, u" (a.billcode like '%[_]%' or a.billcode like '%2%') and billstate=0"_s, false }
               << Count { view, key + u">0 or billstate=1"_s, false };
    }
    for (const QString &byName : { u"a.by_customer like '%甲%'"_s, u"a.by_op like '%张%' and billstate=0"_s,
             u"(a.by_customer like '%客户%' or a.phone like '%139%')"_s })
        counts << Count { u"v_oa_jobdetail"_s, byName, false };
    counts << Count { u"v_rp_repair"_s, u"(a.by_customer like '%客%' or a.by_customercode like '%C0%')"_s, false }
           << Count { u"v_pp_purchase"_s, u"a.by_provider like '%甲%' and billstate=1"_s, false };
    const SqlFragmentTranslator translator(AccountSchema::catalog(), m_db.dialect(), Caller::server());
    QStringList differ;
    for (const Count &count : counts) {
        const RenderedSql counting = translator.count(count.relation + u" a"_s, count.condition);
        const RenderedSql listed = translator.select(count.relation + u" a"_s, u"*"_s, count.condition, QString());
        const qlonglong rows = m_db.select(listed.text, listed.bindings, listed.columns).rowCount();
        const qlonglong read = m_db.scalar(counting.text, counting.bindings).toLongLong();
        if (read != rows || (count.kept && !counting.text.contains(u"xt_rowcount"_s)))
            differ << u"%1 %2: %3 rows, %4 by %5"_s.arg(count.relation, count.condition)
                          .arg(rows)
                          .arg(read)
                          .arg(counting.text);
    }
    return differ;
}

void AccountSchemaTest::billListCountsFollowEveryWrite()
{
    // The bill lists open on a count of a state's bills or of every bill, which the database keeps by state as bills
    // are written: it must follow new bills, state moves, deletes and a rolled-back write, also beside bills whose
    // key is not above 0 and bills that name no customer, provider or operator (their joined names are null).
    const QString today
        = m_db.scalar(m_db.dialect() == SqlDialect::SQLite ? u"SELECT date('now', 'localtime')"_s
                                                           : u"SELECT to_char(localtimestamp, 'YYYY-MM-DD')"_s)
              .toString();
    const QList<std::pair<const char *, QStringList>> writes {
        { "new bills",
            { u"INSERT INTO oa_jobdetail (jobdetailid, billcode, billdate, billstate, customerid, opid, phone) VALUES "
              "(1, 'SW1', ?, 0, 1, 1, '13900001111'), (2, 'SW_2', '2024-05-01', 1, NULL, 99, '021-1'), "
              "(3, 'SW3', ? || ' 10:00:00', 2, 1, 0, NULL), (0, 'SW0', ?, 0, NULL, 1, '139')"_s,
                u"INSERT INTO rp_repair (repairid, billcode, billdate, billstate, customerid, linkman, phone) VALUES "
                "(1, 'WX1', ? || ' 08:00:00', 0, 1, '甲', '139'), (2, 'WX_2', '2024-05-01 08:00:00', 3, NULL, '乙', "
                "'021'), (-1, 'WX-1', ? || ' 09:00:00', 1, 1, '丙', NULL)"_s,
                u"INSERT INTO pp_purchase (purchaseid, billcode, billdate, billstate, providerid) VALUES "
                "(1, 'CG1', ?, 0, 1), (2, 'CG2', ?, 1, NULL), (3, 'CG_3', '2024-05-01', 1, 1)"_s } },
        { "state moves",
            { u"UPDATE oa_jobdetail SET billstate = billstate + 1 WHERE jobdetailid IN (0, 1)"_s,
                u"UPDATE rp_repair SET billstate = 3 WHERE billstate < 3"_s,
                u"UPDATE pp_purchase SET billstate = 1 - billstate"_s, u"UPDATE oa_jobdetail SET title = '主题'"_s } },
        { "deletes",
            { u"DELETE FROM oa_jobdetail WHERE jobdetailid = 3"_s, u"DELETE FROM rp_repair WHERE repairid = -1"_s,
                u"DELETE FROM pp_purchase WHERE billstate = 0"_s } },
    };
    const QString miscounted = writesThatMiscount(
        writes, [this] { return billCountsThatDiffer(); }, today);
    QVERIFY2(miscounted.isEmpty(), qPrintable(miscounted));
    {
        Transaction rolledBack(m_db);
        m_db.exec(u"INSERT INTO oa_jobdetail (jobdetailid, billcode, billstate) VALUES (9, 'SW9', 1)"_s);
        m_db.exec(u"DELETE FROM pp_purchase"_s);
    }
    QVERIFY2(billCountsThatDiffer().isEmpty(), qPrintable(billCountsThatDiffer().join(u"; "_s)));
}

// A reference the database checks names a column of its table and the key of its directory: a misspelt one would
// fail every write of the table.
void AccountSchemaTest::referencesNameDeclaredColumnsAndKeys()
{
    const SchemaDeclaration::Schema &schema = AccountSchema::declaration();
    QVERIFY(!schema.references.empty());
    for (const SchemaDeclaration::Reference &reference : schema.references) {
        const QString what = u"%1.%2"_s.arg(QLatin1String(reference.table), QLatin1String(reference.column));
        const RelationInfo *table = AccountSchema::catalog().relation(QLatin1String(reference.table));
        QVERIFY2(table && table->column(QLatin1String(reference.column)), qPrintable(what));
        const auto target = std::find_if(schema.tables.begin(), schema.tables.end(),
            [&](const SchemaDeclaration::Table &declared) { return qstrcmp(declared.name, reference.target) == 0; });
        QVERIFY2(target != schema.tables.end(), qPrintable(what));
        QVERIFY2(qstrcmp(target->columns.front().name, reference.key) == 0, qPrintable(what));
    }
}

VELTRA_TEST_CLASS(AccountSchemaTest)
#include "tst_accountschema.moc"
