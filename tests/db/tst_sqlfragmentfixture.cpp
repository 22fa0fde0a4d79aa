/*
 * Builds the test databases for the fragment tests, an in-memory SQLite database and, when the run
 * uses it, a PostgreSQL one, and runs rendered statements on them. The schema text is parsed once,
 * and the create statements, the catalog given to the translator and the types used to bind rows
 * come from that one list. Rows are written as insert statements, parsed, and bound value by
 * value. Databases owns the connections: its constructor fills them, and run turns results into
 * plain text that tests can compare across backends.
 */
#include "tst_sqlfragmentfixture.h"

#include "SchemaDdl.h"
#include "SchemaDialect.h"
#include "ServerFixture.h"
#include "SqlFragmentSyntax.h"
#include "SqliteExtensions.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

#include <sqlite3.h>

namespace FragmentFixture {

namespace {
// Relations as the account-set schema declares them (views are plain tables in the test databases).
const char *const kSchema = R"(
table aa_goods: goodsid int, tablecode text, name text, namecode text, goodsmodal text, providerno text, levelcode text, price numeric, sprice numeric, costprice numeric, useflag int, goodstypeid int, createdate datetime, remark text
table aa_goodstype: goodstypeid int, name text, levelcode text
table aa_brand: brandid int, name text, namecode text, useflag int, remark text
table aa_department: departmentid int, name text, namecode text, useflag int
table aa_company: companyid int, tablecode text, name text, namecode text, linkman text, phone text, adr text, customer int, provider int, shop int, useflag int, birthday date, balance numeric, updatetime datetime, updateopid int
view v_aa_company: companyid int, tablecode text, name text, namecode text, phone text, adr text, salesmanid int, by_salesman text, departmentid int, by_department text, balance numeric, customer int, provider int, shop int, useflag int
view v_aa_customerlist: companyid int, tablecode text, name text, namecode text, linkman text, phone text, adr text, birthday date, useflag int, salesmanid int, by_salesman text, by_departmentid int, by_department text
table aa_staff: staffid int, tablecode text, name text, namecode text, phone text, loginpwd text, loginflag int, loginstate int, useflag int, technician int, departmentid int, birthday date, updatetime datetime, updateopid int
table aa_staffdepartment: staffdepartmentid int, staffid int, departmentid int
table aa_stafflvcfg: stafflvcfgid int, staffid int, gridname text, colno int, colname text, colcaption text, colwidth int, alignment int
table aa_installmode: installmodeid int, name text, visit int, defaultflag int, useflag int
table aa_visitcontent: visitcontentid int, name text, visittitleid int, useflag int
view v_aa_visittitlelist: visittitleid int, name text, typeflag int, useflag int
table xt_authority: authorityid int, name text, sysflag int
table xt_accountset: accountsetid int, cfgkey text, cfgvalues text, remark text
table xt_sysinfo: sysinfoid int, accountname text, srvname text, srvuser text, srvpwd text, databasename text, bakdate datetime, useflag int
table rp_repair: repairid int, billcode text, goodstypeid int, billdate date, billstate int
view v_rp_repair: repairid int, billcode text, billdate date, billstate int, empdate datetime, startdate datetime, enddate datetime, startordertime datetime, endordertime datetime, timelimit int, departmentid int, by_customer text, goodsmodal text, namecode text, trouble text, i_chargeflag int, p_chargeflag int
table ir_techniciandetail: techniciandetailid int, installid int, repairid int, technicianid int
table is_install: installid int, billcode text, referbilltype int, referbillid int
view v_is_install: installid int, billcode text, billdate date, billstate int, referbilltype int, referbillid int
table ss_sale: saleid int, billcode text, billdate date, billstate int
table ss_saledetail: saledetailid int, saleid int, goodsid int, qty numeric, salesmanid int, price numeric, disc float
view v_ss_sale: saleid int, billcode text, billdate date, billstate int, empdate datetime, by_customer text
view v_ss_sale_select1: saledetailid int, billcode text, billtype int, install int, by_goodsflag int, qty numeric, outinqty numeric
table pp_purchasedetail: purchasedetailid int, purchaseid int, storeid int, goodsid int, pull int
view v_pp_purchase: purchaseid int, billcode text, billdate date, billstate int, billtype int, empdate datetime, by_provider text, by_providercode text
view v_st_totalstock: goodsid int, name text, stock numeric, minstock numeric, maxstock numeric
view v_ac_charge: chargeid int, billtype int, warndate date, amt numeric
view v_pt_promotion: promotionid int, billdate date, billstate int
view v_aa_birthday: companyid int, name text, birthday date, useflag int
view v_oa_dispatchdetail: by_billid int, by_typeid int, by_billdate datetime, by_customer text
view v_re_business: by_billid int, by_billtype text, by_billdate date, by_empdate datetime, amt numeric
table oa_callboard: callboardid int, title text, viewcnt int
view v_oa_callboard: callboardid int, title text, by_op text, opdate datetime, startdate datetime, enddate datetime
table oa_notice: noticeid int, title text, flag int, recerid int, senderid int, senddate datetime
view v_oa_study: studyid int, title text, typeflag int, author text
)";

// One statement per line, because fixtureRows splits at line breaks, so no value may contain one.
// A row without a column list must give its values in the order kSchema declares them. Views are
// filled separately and need not agree with their tables: company 1 has balance 0 in aa_company
// and null in v_aa_company.
const char *const kRows = R"(
insert into aa_goods values (1, 'G001', '海尔冰箱', 'hebx', 'BCD-216', 'P-1', '0102', 2999.5, 3100, 2500, 0, 2, '2012-08-29 10:11:12', null);
insert into aa_goods values (2, 'G002', 'TCL空调', 'tclkt', 'KFR-35GW', 'P-2', '0103', 1999, 2100, null, 0, 3, '2012-02-29 08:00:00', 'O''Brien');
insert into aa_goods values (3, 'g003', 'Ärger Kühler', 'argerkuhler', 'ÄK-1', 'BX-3', '0201', 100, 120, 90, 1, null, '2011-12-31 23:59:59', '');
insert into aa_goods values (4, 'G004', '美的ＴＣＬ套装', 'mdtcltz', 'MD-1', 'P-4', '0102', 500, 520, 450, 0, 2, '2012-01-31 00:00:00', 'a_b%c');
insert into aa_goodstype values (2, '冰箱', '0102');
insert into aa_goodstype values (3, '空调', '0103');
insert into aa_goodstype values (4, '洗衣机', '0104');
insert into aa_brand values (1, '海尔', 'he', 0, null);
insert into aa_brand values (2, '美的', 'md', -1, null);
insert into aa_department values (1, '张家港维修站', 'zjgwxz', 0);
insert into aa_department values (2, '阿明服务部', 'amfwb', 0);
insert into aa_department values (3, '李庄网点', 'lzwd', 0);
insert into aa_company values (1, 'C001', '张三', 'zs', '张三', '13800000001', '长江路1号', 1, 0, 0, 0, '1980-05-01', 0, null, null);
insert into aa_company values (2, 'C002', '李四电器', 'lsdq', '李四', '025-8888', '中山路', 0, 1, 0, 0, null, 100, null, null);
insert into aa_company values (3, 'C003', 'O''Brien', 'obrien', 'Pat', '555', 'Main St', 1, 0, 0, 0, '1975-03-15', 0, null, null);
insert into aa_company values (4, 'C004', '王五', 'ww', '王五', '13900000004', '张家港路', 1, 0, 0, 0, null, null, null, null);
insert into aa_company values (5, '1', '张记', 'zj', '张记', '13900000005', '东大街', 0, 1, 0, 0, null, null, null, null);
insert into v_aa_company values (1, 'C001', '张三', 'zs', '13800000001', '长江路1号', 7, '阿明', 1, '张家港维修站', null, 1, 0, 0, 0);
insert into v_aa_company values (2, 'C002', '李四电器', 'lsdq', '025-8888', '中山路', null, null, null, null, null, 0, 1, 0, 0);
insert into v_aa_customerlist values (2, 'C002', '李四电器', 'lsdq', '李四', '025-8888', '中山路', null, 0, 7, '阿明', 1, '张家港维修站');
insert into aa_staff values (1, 'S001', '张三', 'zs', '139', 'pbkdf2$secret', 1, 0, 0, 1, 1, '2012-02-29', null, null);
insert into aa_staff values (2, 'S002', '李四', 'ls', '138', null, 1, 0, 0, 0, 2, '1980-01-31', null, null);
insert into aa_staff values (7, 'S007', '阿明', 'am', '137', null, 1, 0, 0, 1, 1, null, null, null);
insert into aa_staffdepartment values (1, 7, 1);
insert into aa_stafflvcfg values (1, 7, '维修调度主项', 1, 'billcode', '单据编号', 80, 0);
insert into aa_stafflvcfg values (2, 7, '销售主项', 1, 'billcode', '单据编号', 80, 0);
insert into aa_stafflvcfg values (3, 2, '维修调度主项', 1, 'billcode', '单据编号', 80, 0);
insert into aa_installmode values (1, '上门安装', 1, 1, 0);
insert into aa_installmode values (2, '自行安装', 0, 1, 0);
insert into aa_installmode values (3, '送货安装', 1, 1, 1);
insert into aa_visitcontent values (1, '满意', 1, 0);
insert into aa_visitcontent values (2, '不满意', 2, 0);
insert into aa_visitcontent values (3, '一般', 1, 1);
insert into v_aa_visittitlelist values (1, '服务态度', 2, 0);
insert into v_aa_visittitlelist values (2, '安装质量', 1, 0);
insert into xt_authority values (1, '系统管理员', 1);
insert into xt_authority values (2, '维修员', null);
insert into xt_authority values (3, '销售员', 0);
insert into xt_accountset values (1, 'goodspic', 'pics', 'b');
insert into xt_accountset values (2, 'lastbackup', '2012-08-29 10:11:12', 'a');
insert into xt_accountset values (3, 'billprint', '1', 'b');
insert into xt_sysinfo values (1, '演示帐套', 'localhost', 'sa', 'secret', 'demo', '2012-08-29 22:30:05', 0);
insert into rp_repair values (1, 'R001', 2, '2012-08-29', 0);
insert into rp_repair values (2, 'R002', 2, '2012-08-30', 0);
insert into rp_repair values (3, 'R003', null, '2012-08-30', 0);
insert into rp_repair values (4, 'R004', 4, '2012-08-31', 0);
insert into rp_repair values (5, 'R005', 3, '2012-08-31', 0);
insert into v_rp_repair (repairid, billcode, billdate, billstate, empdate, startordertime, endordertime, startdate, timelimit, departmentid, namecode, goodsmodal, trouble) values (4, 'W4', '2012-08-31', 0, '2012-08-31 17:00:00', '2012-08-31 09:00:00', '2012-09-01 12:00:00', null, 0, 2, 'tclkt', 'KFR-35GW', '');
insert into v_rp_repair (repairid, billcode, billdate, billstate, empdate, startordertime, endordertime, startdate, timelimit, departmentid, namecode, goodsmodal, trouble) values (5, 'W5', '2012-08-20', 3, '2012-09-01 08:00:00', null, '2012-08-21 12:00:00', null, 0, 1, 'argerkuhler', 'ÄK-1', null);
insert into v_rp_repair (repairid, billcode, billdate, billstate, empdate, startordertime, endordertime, startdate, timelimit, departmentid, namecode, goodsmodal, trouble) values (6, 'W6', '2012-09-01', 0, null, '2099-12-30 08:00:00', '2099-12-31 12:00:00', '2099-12-30 08:00:00', 1, 3, 'mdtcltz', 'MD-1', '不制热');
insert into v_rp_repair (repairid, billcode, billdate, billstate, timelimit, departmentid, trouble) values (7, 'W7', '2012-08-21', 3, 0, 2, '');
insert into ir_techniciandetail values (1, null, 1, 7);
insert into ir_techniciandetail values (2, 12, null, 7);
insert into ir_techniciandetail values (3, null, 5, 7);
insert into ir_techniciandetail values (4, null, 6, 8);
insert into v_oa_dispatchdetail values (12, 0, '2012-08-10 09:00:00', '张三');
insert into v_oa_dispatchdetail values (1, 1, '2012-08-29 14:00:00', '李四');
insert into v_oa_dispatchdetail values (12, 1, '2012-08-11 09:00:00', '王五');
insert into v_oa_dispatchdetail values (6, 1, '2012-08-20 09:00:00', '赵六');
insert into v_oa_dispatchdetail values (5, 1, '2012-09-01 10:00:00', '钱七');
insert into is_install values (1, 'I001', 1, 1);
insert into is_install values (2, 'I002', 1, 2);
insert into v_is_install values (1, 'I001', '2012-08-29', 0, 1, 1);
insert into v_is_install values (2, 'I002', '2012-08-30', 0, 1, 15);
insert into v_is_install values (3, 'I003', '2012-08-30', 0, 2, 1);
insert into ss_sale values (9, 'XS001', '2012-08-29', 0);
insert into ss_sale values (10, 'TH001', '2012-08-30', 0);
insert into ss_saledetail values (1, 9, 1, 2, 7, 2999.5, 0.85);
insert into ss_saledetail values (15, 10, 2, 1, 7, 1999, 1);
insert into v_ss_sale_select1 values (1, 'XS001', 0, 1, 1, 2, 2);
insert into v_ss_sale_select1 values (2, 'XS002', 0, 1, 1, 1, 1);
insert into pp_purchasedetail values (1, 1, 2, 1, 0);
insert into pp_purchasedetail values (2, 2, 1, 2, 1);
insert into pp_purchasedetail values (3, 3, 1, 2, 0);
insert into v_pp_purchase values (1, 'CG001', '2012-08-29', 1, 0, '2012-08-29 10:00:00', '长虹', 'CS1');
insert into v_pp_purchase values (2, 'CG002', '2012-08-30', 0, 0, null, '长虹', 'CS1');
insert into v_pp_purchase values (3, 'CG003', '2012-08-30', 0, 1, null, '美的', 'CS2');
insert into v_st_totalstock values (1, '海尔冰箱', 1, 5, 0);
insert into v_st_totalstock values (2, 'TCL空调', 10, 5, 0);
insert into v_st_totalstock values (3, 'Ärger Kühler', 0, 0, 0);
insert into v_re_business values (1, '销售出库', '2012-08-29', '2012-08-30 09:00:00', 10);
insert into v_re_business values (2, '维修', '2012-08-29', null, 20);
insert into v_re_business values (3, '维修', '2012-08-30', null, 30);
insert into oa_callboard values (3, '通知', 5);
insert into oa_callboard values (4, '其他', 2);
insert into v_oa_study values (1, '保养', 1, '张三');
insert into v_oa_study values (2, '安装', 0, '李四');
insert into v_oa_study values (3, '维修', 10, '王五');
)";

struct ColumnSpec
{
    QString name;
    // Decides both how the column is declared in each dialect and how the values of a fixture row
    // are bound to it.
    ColumnType type;
};

struct RelationSpec
{
    QString name;
    // Only passed on to the catalog. The databases get a plain table either way.
    bool view = false;
    // Kept in declared order, which boundInsert relies on for rows that name no columns.
    QList<ColumnSpec> columns;
};

// Maps the type words of kSchema. A word other than those tested, such as "text", gives Text, so a
// new type word needs its own branch here.
ColumnType columnType(const QString &name)
{
    if (name == u"int")
        return ColumnType::Integer;
    if (name == u"numeric")
        return ColumnType::Numeric;
    if (name == u"float")
        return ColumnType::Float;
    if (name == u"date")
        return ColumnType::Date;
    if (name == u"datetime")
        return ColumnType::DateTime;
    return ColumnType::Text;
}

// Parses kSchema on the first call and keeps the list for the life of the process, so references
// to its entries, such as those relationSpec returns, stay valid.
const QList<RelationSpec> &relations()
{
    static const QList<RelationSpec> specs = [] {
        QList<RelationSpec> list;
        // The raw string starts with a line break, which would give an empty first line. Skipping
        // empty parts drops it, as the code below expects a kind and a name in every line.
        const QStringList lines = QString::fromUtf8(kSchema).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString &line : lines) {
            RelationSpec spec;
            // For "table aa_brand: brandid int, name text" the part before the colon splits into
            // the kind "table" and the name "aa_brand". The part after it splits at commas into
            // the columns.
            const qsizetype colon = line.indexOf(QLatin1Char(':'));
            const QStringList head = line.left(colon).split(QLatin1Char(' '));
            spec.view = head.at(0) == u"view";
            spec.name = head.at(1);
            for (const QString &column : line.mid(colon + 1).split(QLatin1Char(','))) {
                // Trimming removes the blank after the comma, so that " name text" splits into
                // "name" and "text" rather than starting with an empty part.
                const QStringList parts = column.trimmed().split(QLatin1Char(' '));
                spec.columns.append({ parts.at(0), columnType(parts.at(1)) });
            }
            list.append(spec);
        }
        return list;
    }();
    return specs;
}

// Amounts are declared as the account-set schema declares them, so that they are stored as the backend stores them.
QString columnDefinition(const ColumnSpec &column, SqlDialect dialect)
{
    switch (column.type) {
    case ColumnType::Integer:
        return column.name + QStringLiteral(" INTEGER");
    case ColumnType::Numeric:
        // SchemaDialect supplies everything after the column name and is given the name as well as
        // the dialect.
        return column.name + QLatin1Char(' ') + SchemaDialect::amountColumn(column.name, dialect);
    case ColumnType::Float:
        return column.name + QStringLiteral(" DOUBLE PRECISION");
    // Dates and datetimes are declared as TEXT too, on both backends, and hold the ISO text of the
    // fixture rows.
    default:
        return column.name + QStringLiteral(" TEXT");
    }
}

const RelationSpec &relationSpec(const QString &name)
{
    for (const RelationSpec &spec : relations()) {
        if (spec.name == name)
            return spec;
    }
    // qFatal ends the process, so no value has to be returned for an unknown name.
    qFatal("the fixture has no relation %s", qPrintable(name));
}

// A row of the fixture, written "insert into <relation> [(<columns>)] values (<values>)", as a statement with its
// values bound by their columns' types: amounts as Money, which the backend stores as it stores every amount.
RenderedSql boundInsert(const QString &statement)
{
    // Captures the relation, the optional column list and the values. The last group is greedy up
    // to the final bracket, so a bracket inside a value stays part of the values. A statement that
    // still ended in a semicolon would not match.
    static const QRegularExpression shape(QStringLiteral("^insert into (\\w+) (?:\\(([^)]*)\\) )?values \\((.*)\\)$"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = shape.match(statement);
    if (!match.hasMatch())
        qFatal("not a fixture row: %s", qPrintable(statement));
    const RelationSpec &relation = relationSpec(match.captured(1));
    QStringList columns;
    // Without a column list the second capture is empty, and the row has to fill every column of
    // the relation in declared order.
    if (match.captured(2).isEmpty()) {
        for (const ColumnSpec &column : relation.columns)
            columns << column.name;
    } else {
        for (const QString &column : match.captured(2).split(QLatin1Char(',')))
            columns << column.trimmed();
    }
    // The parser for fragments splits the list, so commas and doubled quotes inside a string such
    // as 'O''Brien' need no handling here.
    const std::vector<SqlFragment::NodePtr> values
        = SqlFragment::Parser(match.captured(3), QStringLiteral("fixture row")).valueList();
    // A wrong number of values is a mistake in the fixture itself, so it stops the run. The loop
    // below also depends on the two lists having the same length.
    if (values.size() != std::size_t(columns.size()))
        qFatal("fixture row with %d values for %d columns", int(values.size()), int(columns.size()));
    RenderedSql insert;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const SqlFragment::Node &value = *values.at(std::size_t(i));
        // Looks the column up by name and not by position, because a row with its own column list
        // may skip columns or reorder them.
        const auto column = std::find_if(relation.columns.cbegin(), relation.columns.cend(),
            [&](const ColumnSpec &spec) { return spec.name == columns.at(i); });
        if (column == relation.columns.cend())
            qFatal("fixture row names an unknown column %s", qPrintable(columns.at(i)));
        // Null is tested before the types, since it has no text from which an amount or a number
        // could be read. It is bound as an invalid QVariant, which stands for SQL null.
        if (value.kind == SqlFragment::NodeKind::Null)
            insert.bindings << QVariant();
        else if (column->type == ColumnType::Numeric)
            insert.bindings << QVariant::fromValue(Money::parse(value.text).value());
        else if (column->type == ColumnType::Integer)
            insert.bindings << value.text.toLongLong();
        else if (column->type == ColumnType::Float)
            insert.bindings << value.text.toDouble();
        else
            insert.bindings << value.text;
    }
    // One placeholder is written per column, so aa_goodstype becomes "insert into aa_goodstype
    // (goodstypeid, name, levelcode) values (?, ?, ?)". The bindings were appended in the same
    // column order and must stay so.
    insert.text = QStringLiteral("insert into %1 (%2) values (%3)")
                      .arg(relation.name, columns.join(QStringLiteral(", ")),
                          QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    return insert;
}

// Only an SQLite connection yields a native SQLite handle. Any other connection is taken to be
// PostgreSQL.
SqlDialect dialectOf(const QSqlDatabase &db)
{
    return SqliteExtensions::nativeHandle(db) ? SqlDialect::SQLite : SqlDialect::PostgreSQL;
}

// Prepares the statement and binds its values in order, without executing it. Callers must look at
// ok before exec, and can read the reason for a failed prepare from the returned query.
QSqlQuery prepared(QSqlDatabase db, const RenderedSql &sql, bool *ok)
{
    QSqlQuery query(db);
    // Asks the driver to hand over numerics as text where it would otherwise use doubles, which
    // could not hold every amount exactly.
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    *ok = query.prepare(sql.text);
    // Bindings are converted for the dialect of the connection here, so one RenderedSql type
    // serves both backends and callers need not convert amounts themselves.
    for (const QVariant &binding : sql.bindings)
        query.addBindValue(Database::boundValue(binding, dialectOf(db)));
    return query;
}

// Makes one create statement per relation, tables and views alike, such as "create table
// aa_goodstype (goodstypeid INTEGER, name TEXT, levelcode TEXT)".
QStringList tableStatements(SqlDialect dialect)
{
    QStringList statements;
    for (const RelationSpec &spec : relations()) {
        QStringList columns;
        for (const ColumnSpec &column : spec.columns)
            columns << columnDefinition(column, dialect);
        statements << QStringLiteral("create table %1 (%2)").arg(spec.name, columns.join(QStringLiteral(", ")));
    }
    return statements;
}

// Returns the fixed rows of kRows followed by rows dated from the current day, all in the one form
// that boundInsert can read.
QStringList fixtureRows()
{
    QStringList statements;
    // The qualified call is needed because the new local variable hides the function of the same
    // name, even in its own initializer.
    const QString today = FragmentFixture::today();
    QString rows = QString::fromUtf8(kRows);
    statements += rows.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString &statement : statements) {
        // boundInsert expects the closing bracket at the very end of a statement, so the semicolon
        // has to go. The dated rows added further down are written without one.
        if (statement.endsWith(QLatin1Char(';')))
            statement.chop(1);
    }
    // Rows dated relative to today for the getdate() conditions.
    const auto repair = [&](int id, const QString &billdate, int state, const QString &empdate,
                            const QString &startorder, int timelimit, const QString &startdate) {
        // Each arg() call fills the lowest marker still left, so the calls must keep the order of
        // the markers. The id fills both places of %1, giving key 1 and code 'W1'. An empty date
        // text becomes an unquoted null, and order 1 has null instead of a text for its trouble.
        statements << QStringLiteral(
            "insert into v_rp_repair (repairid, billcode, billdate, billstate, empdate, "
            "startordertime, timelimit, startdate, departmentid, namecode, goodsmodal, trouble) "
            "values (%1, 'W%1', '%2', %3, %4, %5, %6, %7, 1, 'hebx', 'BCD-216', %8)")
                          .arg(id)
                          .arg(billdate)
                          .arg(state)
                          .arg(empdate.isEmpty() ? QStringLiteral("null")
                                                 : QLatin1Char('\'') + empdate + QLatin1Char('\''))
                          .arg(startorder.isEmpty() ? QStringLiteral("null")
                                                    : QLatin1Char('\'') + startorder + QLatin1Char('\''))
                          .arg(timelimit)
                          .arg(startdate.isEmpty() ? QStringLiteral("null")
                                                   : QLatin1Char('\'') + startdate + QLatin1Char('\''))
                          .arg(id == 1 ? QStringLiteral("null") : QStringLiteral("'不制冷'"));
    };
    // Order 1 is dated today, has its start arranged two days ahead and has no start date.
    repair(
        1, today, 0, today + QStringLiteral(" 09:30:00"), daysFromToday(2) + QStringLiteral(" 08:00:00"), 0, QString());
    // Order 2 is dated yesterday, has no empdate, and was started five days ago with a time limit
    // of 3.
    repair(2, daysFromToday(-1), 0, QString(), daysFromToday(9) + QStringLiteral(" 08:00:00"), 3,
        daysFromToday(-5) + QStringLiteral(" 10:00:00"));
    // Order 3 keeps fixed dates around a leap day, 2012-02-29 and 2012-03-01, so it does not move
    // with the current day.
    repair(3, QStringLiteral("2012-02-29"), 3, QStringLiteral("2012-03-01 12:00:00"), QString(), 0, QString());
    // One sale is dated today and one forty days back, so that a condition on recent dates can
    // tell them apart.
    statements
        << QStringLiteral("insert into v_ss_sale values (9, 'XS001', '%1', 0, null, '张三')").arg(today)
        << QStringLiteral("insert into v_ss_sale values (10, 'XS002', '%1', 1, null, '李四')").arg(daysFromToday(-40));
    // These rows come in contrasting pairs: a notice of today and one of yesterday, a callboard
    // entry running from yesterday to tomorrow and one that ended five days ago, charges due
    // within days, overdue and a month away, and promotions before and after today.
    statements
        << QStringLiteral("insert into oa_notice values (1, '今天', 1, 5, 7, '%1 08:00:00')").arg(today)
        << QStringLiteral("insert into oa_notice values (2, '昨天', 1, 5, 7, '%1 18:00:00')").arg(daysFromToday(-1))
        << QStringLiteral("insert into v_oa_callboard values (1, '当前', '张三', '%1 08:00:00', '%2 00:00:00', "
                          "'%3 00:00:00')")
               .arg(today, daysFromToday(-1), daysFromToday(1))
        << QStringLiteral("insert into v_oa_callboard values (2, '过期', '张三', '%1 08:00:00', '%1 00:00:00', "
                          "'%2 00:00:00')")
               .arg(daysFromToday(-10), daysFromToday(-5))
        << QStringLiteral("insert into v_ac_charge values (1, 0, '%1', 10)").arg(daysFromToday(3))
        << QStringLiteral("insert into v_ac_charge values (2, 0, '%1', 20)").arg(daysFromToday(-3))
        << QStringLiteral("insert into v_ac_charge values (3, 0, '%1', 30)").arg(daysFromToday(30))
        << QStringLiteral("insert into v_ac_charge values (4, 1, '%1', 40)").arg(daysFromToday(3))
        << QStringLiteral("insert into v_pt_promotion values (1, '%1', 0)").arg(daysFromToday(-2))
        << QStringLiteral("insert into v_pt_promotion values (2, '%1', 0)").arg(daysFromToday(2));
    // Birthdays thirty years back: the anniversary three days ahead is in the reminder window, ten
    // days ahead is not.
    const QDate now = QDate::currentDate();
    // The days are added before the years are taken off, so the anniversary is counted from the
    // current calendar. If three days ahead is 29 February, thirty years back has no such day and
    // QDate gives the 28th: 2024-02-29 becomes 1994-02-28.
    statements << QStringLiteral("insert into v_aa_birthday values (1, '近', '%1', 0)")
                      .arg(now.addDays(3).addYears(-30).toString(Qt::ISODate))
               << QStringLiteral("insert into v_aa_birthday values (2, '远', '%1', 0)")
                      .arg(now.addDays(10).addYears(-30).toString(Qt::ISODate))
               << QStringLiteral(
                      "insert into v_aa_customerlist (companyid, name, birthday, useflag) values (1, '近', '%1', 0)")
                      .arg(now.addDays(3).addYears(-30).toString(Qt::ISODate));
    return statements;
}

// Stand-ins for the schema functions the fragments call.
void lowerFunction(sqlite3_context *context, int, sqlite3_value **arguments)
{
    // SQL null is answered with null before the text is read, because sqlite3_value_text returns a
    // null pointer for it.
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // QString lowers letters beyond ASCII as well, so 'ÄK' becomes 'äk', which the built-in
    // lower() of a plain SQLite leaves half done.
    const QByteArray text
        = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(arguments[0]))).toLower().toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes before the call returns. The byte array is
    // freed at the end of this function, so a pointer to it must not be kept.
    sqlite3_result_text(context, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

// Answers 0 for any argument, null included, as its PostgreSQL counterpart in openPostgres does.
void zeroFunction(sqlite3_context *context, int, sqlite3_value **)
{
    sqlite3_result_int(context, 0);
}

// Runs plain statements in order and stops at the first failure. Nothing is undone then: the
// statements before it keep their effect, and error names the one that failed.
bool execAll(QSqlDatabase db, const QStringList &statements, QString *error)
{
    QSqlQuery query(db);
    for (const QString &statement : statements) {
        if (!query.exec(statement)) {
            *error = statement + QStringLiteral(": ") + query.lastError().text();
            return false;
        }
    }
    return true;
}

// The fixture's tables and rows; a table outside the catalog whose rows must never change, whatever a fragment
// tries.
bool fill(QSqlDatabase db, SqlDialect dialect, QString *error)
{
    // All tables are created before any row is inserted. The canary table is added here and not in
    // kSchema, which keeps it out of the catalog that is built from there.
    if (!execAll(db,
            tableStatements(dialect) << QStringLiteral("create table canary (id INTEGER, secret TEXT)")
                                     << QStringLiteral("insert into canary values (1, 'untouched')"),
            error))
        return false;
    for (const QString &row : fixtureRows()) {
        const RenderedSql insert = boundInsert(row);
        bool ok = false;
        QSqlQuery query = prepared(db, insert, &ok);
        // A statement that failed to prepare is not executed, so the error text comes from the
        // prepare. The row is put in front of it to show which one was refused.
        if (!ok || !query.exec()) {
            *error = row + QStringLiteral(": ") + query.lastError().text();
            return false;
        }
    }
    return true;
}
} // namespace

// Returns the first quoted constant in a rendered statement that is not on the list of accepted
// ones, or an empty string when there is none. A test can use it to check that client text was
// bound and not written into the SQL.
QString clientTextIn(const QString &sql)
{
    // The pattern includes both quotes and is anchored, so a constant must match as a whole: '
    // days' passes and ' days ago' does not. Its last branch accepts plain numbers such as
    // '12.50', and also the empty constant ''.
    static const QRegularExpression own(QStringLiteral(
        "^'(%Y-%m-%d %H:%M:%S|now|localtime|YYYY-MM-DD HH24:MI:SS|YYYY-MM-DD| days| months|start of month|-1 day|%d|"
        " 00:00:00| |1 day|1 month|1 year|GB18030|-?[0-9]*\\.?[0-9]*)'$"));
    // A doubled quote is read as the end of one constant and the start of the next. 'O''Brien'
    // therefore gives 'O' first, which is not on the list and is returned.
    static const QRegularExpression quoted(QStringLiteral("'[^']*'"));
    for (auto it = quoted.globalMatch(sql); it.hasNext();) {
        const QString constant = it.next().captured();
        if (!own.match(constant).hasMatch())
            return constant;
    }
    return QString();
}

QString today()
{
    return QDate::currentDate().toString(Qt::ISODate);
}

// Negative numbers go back in time. The ISO form has a fixed width with the year first, so these
// texts sort in date order when compared with the TEXT columns.
QString daysFromToday(int days)
{
    return QDate::currentDate().addDays(days).toString(Qt::ISODate);
}

// Built on first use from the same relations() that create the tables, so the translator and the
// databases agree on names and types. The canary table is unknown to it.
const SchemaCatalog &catalog()
{
    static const SchemaCatalog instance = [] {
        SchemaCatalog built;
        for (const RelationSpec &spec : relations()) {
            RelationInfo info;
            info.name = spec.name;
            info.isView = spec.view;
            for (const ColumnSpec &column : spec.columns)
                info.columns.append({ column.name, column.type });
            built.addRelation(info);
        }
        // Functions that fragments may call are declared with their result type. Each also needs a
        // body in both backends: the constructor registers it for SQLite and openPostgres creates
        // it there.
        built.addFunction(QStringLiteral("aa_getnamecode"), ColumnType::Text);
        built.addFunction(QStringLiteral("aa_getnewprice"), ColumnType::Numeric);
        return built;
    }();
    return instance;
}

// SQLite is required, so a failure there ends the process. PostgreSQL is optional, and a failure
// there is only recorded in m_postgresProblem.
Databases::Databases()
{
    // Connection names are global in Qt, and adding a name that exists replaces the earlier
    // connection. The UUID lets several Databases objects live side by side.
    m_sqliteName = QStringLiteral("fragments-sqlite-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_sqliteName);
    // An in-memory database exists only as long as its connection is open, so closing it loses
    // every table and row. For this reason all access goes through the one named connection.
    db.setDatabaseName(QStringLiteral(":memory:"));
    if (!db.open())
        qFatal("cannot open the in-memory SQLite database: %s", qPrintable(db.lastError().text()));
    // The native handle exists only once the connection is open. Functions registered on it belong
    // to this connection alone.
    sqlite3 *handle = SqliteExtensions::nativeHandle(db);
    sqlite3_create_function_v2(
        handle, "aa_getnamecode", 1, SQLITE_UTF8, nullptr, lowerFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(
        handle, "aa_getnewprice", 1, SQLITE_UTF8, nullptr, zeroFunction, nullptr, nullptr, nullptr);
    QString error;
    if (!fill(db, SqlDialect::SQLite, &error))
        qFatal("cannot fill the SQLite fixture: %s", qPrintable(error));
    if (TestBackend::dialect() == SqlDialect::PostgreSQL)
        openPostgres();
}

Databases::~Databases()
{
    if (m_postgres) {
        // The connection has to be closed before the drop, because PostgreSQL refuses to drop a
        // database that still has sessions.
        m_postgres.reset();
        try {
            Database::drop(m_postgresSettings);
        } catch (const DatabaseError &error) {
            // Reported as a warning only: an exception that left a destructor would end the
            // process.
            qWarning("fragment test database not dropped: %s", qPrintable(error.message()));
        }
    }
    {
        // The block makes the local copy go out of scope before removeDatabase, which warns that
        // the connection is still in use as long as a QSqlDatabase object refers to it.
        QSqlDatabase db = sqlite();
        db.close();
    }
    QSqlDatabase::removeDatabase(m_sqliteName);
}

// Creates, opens and fills the PostgreSQL database. m_postgres is set only at the very end, so it
// is either null or a complete fixture. When it stays null, m_postgresProblem holds the reason.
void Databases::openPostgres()
{
    if (!TestBackend::available(&m_postgresProblem))
        return;
    // The process id in the name keeps test programs that run at the same time out of each other's
    // database. Process 4321 uses vtfragments4321.
    m_postgresSettings
        = TestBackend::settings(QStringLiteral("vtfragments%1").arg(QCoreApplication::applicationPid()), QString());
    try {
        Database::createIfMissing(m_postgresSettings);
        // Held in a local until the filling has succeeded. If an exception comes earlier, it
        // closes the connection on the way out.
        auto database = std::make_unique<Database>();
        database->open(m_postgresSettings);
        // These must behave like the functions registered for SQLite: the first lowers its text
        // and the second gives 0, here as a numeric to fit the type declared in the catalog.
        const QStringList functions = {
            QStringLiteral("create function aa_getnamecode(text) returns text as 'select lower($1)' language sql"),
            QStringLiteral("create function aa_getnewprice(integer) returns numeric as 'select 0::numeric' "
                           "language sql"),
        };
        for (const QString &statement : SchemaDdl::postgresSortKeyFunctions())
            database->exec(statement);
        QString error;
        // The functions are created first and the tables filled only if that worked, so error
        // describes the step that failed.
        if (!execAll(database->handle(), functions, &error)
            || !fill(database->handle(), SqlDialect::PostgreSQL, &error)) {
            m_postgresProblem = error;
            // Closed before the drop for the same reason as in the destructor. Returning then
            // leaves m_postgres null, so the destructor does not try to drop the database again.
            database.reset();
            Database::drop(m_postgresSettings);
            return;
        }
        m_postgres = std::move(database);
    } catch (const DatabaseError &error) {
        m_postgresProblem = error.message();
    }
}

QSqlDatabase Databases::sqlite() const
{
    // The false argument stops Qt from opening the connection when it is closed. Reopening it
    // would give a new, empty in-memory database instead of the fixture.
    return QSqlDatabase::database(m_sqliteName, false);
}

// Must be called only when PostgreSQL is open, since m_postgres is dereferenced without a check.
// backends() asks hasPostgres() first.
QSqlDatabase Databases::postgres() const
{
    return m_postgres->handle();
}

QList<std::pair<SqlDialect, QSqlDatabase>> Databases::backends() const
{
    // SQLite is always in the list and comes first, so a test that loops over it reports an SQLite
    // failure before it reaches PostgreSQL.
    QList<std::pair<SqlDialect, QSqlDatabase>> list { { SqlDialect::SQLite, sqlite() } };
    if (hasPostgres())
        list.append({ SqlDialect::PostgreSQL, postgres() });
    return list;
}

// Executes a statement and, if rows is given, writes each result row as one text with its values
// joined by "|". The columns argument picks output columns by name and sets their order, and an
// empty list takes them all. On failure it returns false and puts the reason in error.
bool Databases::run(
    QSqlDatabase db, const RenderedSql &sql, QStringList *rows, QString *error, const QStringList &columns)
{
    bool ok = false;
    QSqlQuery query = prepared(db, sql, &ok);
    if (!ok || !query.exec()) {
        *error = query.lastError().text();
        return false;
    }
    // Writes pass no rows pointer and are done once they have executed. No result set is read for
    // them.
    if (!rows)
        return true;
    // Read as the server reads its rows, amounts as decimals with their scale.
    DataSet result;
    // Reading can fail as well, by an exception. It is turned into the same false and error text
    // as a failed statement, so callers have one way to check.
    try {
        result = Database::toDataSet(query, dialectOf(db), sql.columns);
    } catch (const DatabaseError &failure) {
        *error = failure.message();
        return false;
    }
    QList<int> indexes;
    for (const QString &column : columns) {
        indexes << result.fieldIndex(column);
        // A name that the statement does not output is an error and not an empty value, so a
        // misspelt column cannot pass unnoticed.
        if (indexes.last() < 0) {
            *error = QStringLiteral("the statement has no output column \"%1\"").arg(column);
            return false;
        }
    }
    if (columns.isEmpty()) {
        for (int i = 0; i < result.fields().size(); ++i)
            indexes << i;
    }
    // Cleared only once the result has been read and the columns found. After a failure the
    // caller's list still has what it held before.
    rows->clear();
    for (int row = 0; row < result.rowCount(); ++row) {
        QStringList values;
        for (const int i : std::as_const(indexes)) {
            const QVariant value = result.value(row, i);
            // Null is written as NULL so that it can be told from an empty string, which gives
            // nothing between the bars: a null and then an empty text read "NULL|".
            if (value.isNull())
                values << QStringLiteral("NULL");
            else if (result.fields().at(i).type == DataSet::FieldType::Decimal)
                values << value.value<Money>().toString(result.fields().at(i).scale);
            else
                values << value.toString();
        }
        rows->append(values.join(QLatin1Char('|')));
    }
    return true;
}

// Tells whether a statement would run, and keeps none of its changes either way. True means that
// it executed. The outcome of the rollback itself does not enter the result.
bool Databases::runAndRollBack(QSqlDatabase db, const RenderedSql &sql, QString *error)
{
    if (!db.transaction()) {
        *error = db.lastError().text();
        return false;
    }
    // The rollback comes before the query is freed: PostgreSQL refuses to free a prepared
    // statement inside a transaction that a failed statement has aborted.
    bool ok = false;
    QSqlQuery query = prepared(db, sql, &ok);
    // exec is skipped if the prepare failed. The query then still holds the prepare error, which
    // is copied out before the rollback.
    ok = ok && query.exec();
    if (!ok)
        *error = query.lastError().text();
    db.rollback();
    return ok;
}

} // namespace FragmentFixture
