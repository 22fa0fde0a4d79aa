// Spreadsheet row import: how cells convert, and rows of every kind imported through a real veltrahub process.

#include "FixtureStaff.h"
#include "ImportValues.h"
#include "RightsVocabulary.h"
#include "RowsText.h"
#include "ServerFixture.h"
#include "TestRegistry.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using ImportValues::Kind;

namespace {
// Not an administrator, in no rights group.
constexpr int importClerk = 30;
// Not an administrator, in a group barred from importing (其它->数据导入 限制).
constexpr int barred = 31;

enum ImportKind {
    Staff = 0,
    Goods = 1,
    Customers = 2,
    Services = 3,
    Faults = 4,
    Makers = 5,
    Installations = 6,
    Repairs = 7
};

// The three arrays of one row: header (kind, pair count, operator, sheet row, new business), captions, cells.
QJsonArray row(int kind, const QStringList &captions, const QStringList &cells, int operatorId = administrator,
    int sheetRow = 2, int count = -1, int newBusiness = 1)
{
    const int pairs = count < 0 ? int(captions.size()) : count;
    return { QJsonArray::fromStringList({ QString::number(kind), QString::number(pairs), QString::number(operatorId),
                 QString::number(sheetRow), QString::number(newBusiness) }),
        QJsonArray::fromStringList(captions), QJsonArray::fromStringList(cells) };
}

// The text a cell converts to, as the conversion table writes it.
QString converted(Kind kind, const QString &cell)
{
    switch (kind) {
    case Kind::Flag:
    case Kind::Integer:
        return QString::number(ImportValues::integer(cell));
    case Kind::Number:
        return ImportValues::number(cell).toString();
    case Kind::Text:
        return cell;
    default:
        return ImportValues::dateText(kind, cell);
    }
}

qint64 residentKiB(qint64 pid)
{
    QFile status(u"/proc/%1/status"_s.arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}
}

class ImportTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void conversions_data();
    void conversions();
    void leftText();

    void oneRowOfEachKind_data();
    void oneRowOfEachKind();
    void workOrders();
    void refusedRowLeavesNothing();
    void controlCharacters_data();
    void controlCharacters();
    void sameRowsTwiceAddNothing();
    void failureInsideTheRowIsLogged();
    void unreadableRows_data();
    void unreadableRows();
    void importRight();
    void rowsInFlight_data();
    void rowsInFlight();
    void answeredRowsAreVisibleToOthers();
    void droppedConnectionKeepsAnsweredRows();
    void failedCommitFailsItsRows();
    void otherCallsBetweenRows();
    void manyRowsKeepMemoryFlat();

private:
    QStringList import(const QJsonArray &request, int staffId = administrator);
    // Sends the rows one after the other without waiting, as the import wizard does, then reads their answers in
    // order: the message, or "!" and the framework's error.
    static QStringList importInFlight(RemoteConnection &session, const QList<QJsonArray> &rows);
    QString counts();

    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<StaffSessions> m_sessions;
    std::unique_ptr<Database> m_set;
};

void ImportTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    m_set = std::make_unique<Database>();
    m_set->open(m_server->sampleAccountSet());
    StaffSessions::addStaff(*m_set, importClerk, u"录入员"_s);
    StaffSessions::addStaff(*m_set, barred, u"受限员"_s);
    m_set->exec(
        u"INSERT INTO xt_authority (authorityid, name, namecode, useflag, sysflag) VALUES (5, '限制导入', 'xzdr', 0, 0)"_s);
    m_set->exec(
        u"INSERT INTO xt_authoritydetail (authoritydetailid, authorityid, tablecode) VALUES (50, 5, '2400302')"_s);
    m_set->exec(
        u"INSERT INTO aa_staffauthority (staffauthorityid, staffid, authorityid) VALUES (50, ?, 5)"_s, { barred });
    m_sessions = std::make_unique<StaffSessions>(*m_server);
}

void ImportTest::cleanupTestCase()
{
    m_sessions.reset();
    m_set.reset();
    m_server.reset();
}

QStringList ImportTest::import(const QJsonArray &request, int staffId)
{
    return m_sessions->as(staffId).callArray(u"AA_InputData"_s, request);
}

// Every table an import writes, so that equal texts mean that nothing was added.
QString ImportTest::counts()
{
    QStringList tables = { u"aa_staff"_s, u"aa_company"_s, u"aa_goods"_s, u"aa_service"_s, u"aa_trouble"_s,
        u"aa_department"_s, u"aa_dispatchgrade"_s, u"aa_area"_s, u"aa_unit"_s, u"aa_brand"_s, u"aa_color"_s,
        u"aa_goodstype"_s, u"aa_customertype"_s, u"aa_providertype"_s, u"aa_servicetype"_s, u"is_install"_s,
        u"rp_repair"_s, u"aa_installmode"_s, u"aa_repairmode"_s, u"aa_source"_s, u"aa_priority"_s };
    QStringList queries;
    for (const QString &table : tables)
        queries << u"SELECT '%1', count(*) FROM %1"_s.arg(table);
    return rowsText(*m_set, queries);
}

void ImportTest::conversions_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("expected");

    QTest::newRow("time stamp with one-digit month, day and hour") << int(Kind::TimeStamp) << "2012-8-29 9:05"
                                                                   << "2012-08-29 09:05:00";
    QTest::newRow("time stamp of a day alone") << int(Kind::TimeStamp) << "2012-08-30"
                                               << "2012-08-30 00:00:00";
    QTest::newRow("time stamp in the afternoon") << int(Kind::TimeStamp) << "2012-8-29 9:05 PM"
                                                 << "2012-08-29 21:05:00";
    QTest::newRow("empty time stamp") << int(Kind::TimeStamp) << ""
                                      << "";
    QTest::newRow("day with slashes") << int(Kind::Day) << "2012/08/29"
                                      << "";
    QTest::newRow("day with one-digit month") << int(Kind::Day) << "2012-8-29"
                                              << "2012-08-29";
    QTest::newRow("day with a time") << int(Kind::Day) << "2012-08-29 10:00"
                                     << "";
    QTest::newRow("day that does not exist") << int(Kind::Day) << "2012-02-30"
                                             << "";
    QTest::newRow("day of a time") << int(Kind::DayOfTime) << "2012-08-29 10:00"
                                   << "2012-08-29";
    QTest::newRow("loose date of a day") << int(Kind::LooseDate) << "2012-8-5"
                                         << "2012-08-05";
    QTest::newRow("loose date with a time") << int(Kind::LooseDate) << "2012-08-05 14:30"
                                            << "2012-08-05 14:30:00";
    QTest::newRow("loose date of a time alone") << int(Kind::LooseDate) << "14:30"
                                                << "14:30:00";
    QTest::newRow("loose date on day zero") << int(Kind::LooseDate) << "1899-12-30"
                                            << "00:00:00";
    QTest::newRow("loose date with a two-digit year") << int(Kind::LooseDate) << "12-8-29"
                                                      << "2012-08-29";
    QTest::newRow("loose date of no date") << int(Kind::LooseDate) << "abc"
                                           << "";
    QTest::newRow("number with trailing zero") << int(Kind::Number) << "1000.50"
                                               << "1000.5";
    QTest::newRow("number with words") << int(Kind::Number) << "约100"
                                       << "0";
    QTest::newRow("number with blanks and sign") << int(Kind::Number) << " -12.5 "
                                                 << "-12.5";
    QTest::newRow("number with an exponent") << int(Kind::Number) << "1e3"
                                             << "1000";
    QTest::newRow("number with a thousands separator") << int(Kind::Number) << "1,000"
                                                       << "0";
    QTest::newRow("empty number") << int(Kind::Number) << ""
                                  << "0";
    QTest::newRow("flag written as yes") << int(Kind::Flag) << "是"
                                         << "0";
    QTest::newRow("flag written as Y") << int(Kind::Flag) << "Y"
                                       << "0";
    QTest::newRow("flag of 2") << int(Kind::Flag) << "2"
                               << "2";
    QTest::newRow("integer with a unit") << int(Kind::Integer) << "90天"
                                         << "0";
    QTest::newRow("integer") << int(Kind::Integer) << "90"
                             << "90";
    QTest::newRow("integer beyond 32 bits") << int(Kind::Integer) << "4294967296"
                                            << "0";
}

void ImportTest::conversions()
{
    QFETCH(int, kind);
    QFETCH(QString, cell);
    QFETCH(QString, expected);
    QCOMPARE(converted(Kind(kind), cell), expected);
}

void ImportTest::leftText()
{
    QCOMPARE(ImportValues::LeftText(u"215000123456"_s, 10), u"2150001234"_s);
    QCOMPARE(ImportValues::LeftText(u"苏州市工业园区"_s, 3), u"苏州市"_s);
    QCOMPARE(ImportValues::LeftText(u"短"_s, 10), u"短"_s);
    QCOMPARE(ImportValues::LeftText(u"abc"_s, 0), QString());
}

void ImportTest::oneRowOfEachKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("staff") << int(Staff)
                           << QStringList { u"工号"_s, u"*姓名"_s, u"出生日期"_s, u"性别"_s, u"部门"_s, u"技术等级"_s,
                                  u"邮编"_s, u"技术员标志"_s, u"业务员标志"_s, u"e_mail"_s, u"Email"_s }
                           << QStringList { u"G001"_s, u"王小明"_s, u"1985-3-7"_s, u"女"_s, u"售后部"_s, u"高级"_s,
                                  u"215000123456"_s, u"1"_s, u"是"_s, u"wrong@example.com"_s, u"w@example.com"_s }
                           << u"SELECT s.tablecode, s.name, s.namecode, s.birthday, s.sex, d.name, g.name, s.zip, "
                              "s.technician, s.salesman, s.e_mail FROM aa_staff s "
                              "JOIN aa_department d ON d.departmentid = s.departmentid "
                              "JOIN aa_dispatchgrade g ON g.dispatchgradeid = s.dispatchgradeid "
                              "WHERE s.tablecode = 'G001'"_s
                           << QStringList {
                                  u"G001|王小明|wxm|1985-03-07|1|售后部|高级|2150001234|1|0|w@example.com"_s
                              };
    QTest::newRow("goods") << int(Goods)
                           << QStringList { u"产品类别"_s, u"*编号"_s, u"*名称"_s, u"属性"_s, u"单位"_s, u"品牌"_s,
                                  u"颜色"_s, u"参考售价"_s, u"最高进价"_s, u"保内价"_s, u"赠品标志"_s, u"需安装标志"_s }
                           << QStringList { u"空调"_s, u"CP-9"_s, u"格力空调KFR-35"_s, u"整机"_s, u"台"_s, u"格力"_s,
                                  u"白色"_s, u"12.5"_s, u""_s, u"1000.50"_s, u"是"_s, u"-1"_s }
                           << u"SELECT g.tablecode, g.name, t.name, t.parentid, g.goodsflag, u.name, b.name, c.name, "
                              "g.sprice, g.highprice, g.providerprice, g.qift, g.install FROM aa_goods g "
                              "JOIN aa_goodstype t ON t.goodstypeid = g.goodstypeid "
                              "JOIN aa_unit u ON u.unitid = g.unitid JOIN aa_brand b ON b.brandid = g.brandid "
                              "JOIN aa_color c ON c.colorid = g.colorid WHERE g.tablecode = 'CP-9'"_s
                           << QStringList { u"CP-9|格力空调KFR-35|空调|-1|1|台|格力|白色|12.5|0|1000.5|0|1"_s };
    QTest::newRow("customer")
        << int(Customers)
        << QStringList { u"客户类别"_s, u"编号"_s, u"*名称"_s, u"客户区域"_s, u"业务员"_s, u"出生日期"_s, u"联系电话"_s,
               u"邮编"_s, u"信用金额"_s, u"信用天数"_s, u"Email"_s, u"e_mail"_s }
        << QStringList { u"零售客户"_s, u"KH-1"_s, u"李四"_s, u"姑苏区"_s, u"赵业务"_s, u"1970-01-02 08:00"_s,
               u"13800000000"_s, u"215000123456"_s, u"1000.50"_s, u"30.5"_s, u"no@example.com"_s, u"li@example.com"_s }
        << u"SELECT c.tablecode, c.name, t.name, a.name, s.name, s.salesman, c.birthday, c.phone, "
           "c.zip, c.creditamt, c.creditdays, c.e_mail, c.customer, c.provider FROM aa_company c "
           "JOIN aa_customertype t ON t.customertypeid = c.customertypeid "
           "JOIN aa_area a ON a.areaid = c.areaid JOIN aa_staff s ON s.staffid = c.salesmanid "
           "WHERE c.tablecode = 'KH-1'"_s
        << QStringList {
               u"KH-1|李四|零售客户|姑苏区|赵业务|1|1970-01-02|13800000000|2150001234|1000.5|31|li@example.com|1|0"_s
           };
    QTest::newRow("service item")
        << int(Services)
        << QStringList { u"项目类别"_s, u"编号"_s, u"*名称"_s, u"保外收费"_s, u"技术员提成"_s, u"保养周期"_s }
        << QStringList { u"清洗"_s, u"XM-1"_s, u"空调清洗"_s, u"80"_s, u"20.25"_s, u"90天"_s }
        << u"SELECT s.tablecode, s.name, t.name, s.customeramt, s.provideramt, s.dispatchamt, "
           "s.days FROM aa_service s JOIN aa_servicetype t ON t.servicetypeid = s.servicetypeid "
           "WHERE s.tablecode = 'XM-1'"_s
        << QStringList { u"XM-1|空调清洗|清洗|80|0|20.25|0"_s };
    const QString longName = QString(80, u'障');
    QTest::newRow("fault") << int(Faults)
                           << QStringList { u"产品类别"_s, u"编号"_s, u"*名称"_s, u"维修措施"_s, u"维修方式"_s }
                           << QStringList { u"冰箱"_s, u"GZ-1"_s, longName, u"更换压缩机"_s, u"上门"_s }
                           << u"SELECT f.tablecode, length(f.name), t.name, f.repairmeasure FROM aa_trouble f "
                              "JOIN aa_goodstype t ON t.goodstypeid = f.goodstypeid WHERE f.tablecode = 'GZ-1'"_s
                           << QStringList { u"GZ-1|50|冰箱|更换压缩机"_s };
    QTest::newRow("maker")
        << int(Makers)
        << QStringList { u"厂商类别"_s, u"编号"_s, u"*名称"_s, u"出生日期"_s, u"联系电话"_s, u"信用金额"_s }
        << QStringList { u"空调厂家"_s, u"DW-1"_s, u"格力电器"_s, u"1970-01-01"_s, u"0756-1"_s, u"约100"_s }
        << u"SELECT c.tablecode, c.name, t.name, c.birthday, c.phone, c.creditamt, c.customer, "
           "c.provider FROM aa_company c JOIN aa_providertype t ON t.providertypeid = c.providertypeid "
           "WHERE c.tablecode = 'DW-1'"_s
        << QStringList { u"DW-1|格力电器|空调厂家||0756-1|0|0|1"_s };
}

void ImportTest::oneRowOfEachKind()
{
    QFETCH(int, kind);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, cells);
    QFETCH(QString, query);
    QFETCH(QStringList, expected);
    QCOMPARE(import(row(kind, captions, cells)), QStringList { QString() });
    QCOMPARE(rowLines(*m_set, query), expected);
}

void ImportTest::workOrders()
{
    const QString order = u"SELECT o.billcode, o.billdate, o.billstate, o.billtype, c.name, c.phone, b.name, m.name, "
                          "o.%1, o.startordertime, o.producedate, o.installdate, o.timelimit, o.performancepoint, "
                          "p.name FROM %2 o JOIN aa_company c ON c.companyid = o.customerid "
                          "LEFT JOIN aa_brand b ON b.brandid = o.brandid LEFT JOIN %3 m ON m.%4 = o.%4 "
                          "LEFT JOIN aa_priority p ON p.priorityid = o.priorityid WHERE o.billcode = ?"_s;
    const QStringList captions
        = { u"单据编号"_s, u"*安装类别"_s, u"*客户名称"_s, u"联系电话"_s, u"*产品品牌"_s, u"安装方式"_s, u"安装内容"_s,
              u"登记时间"_s, u"预约起始"_s, u"生产日期"_s, u"安装日期"_s, u"时限"_s, u"业绩点"_s, u"优先级"_s };
    QCOMPARE(import(row(Installations, captions,
                 { u"AZ-IMP-1"_s, u"保内"_s, u"周工单"_s, u"13900000001"_s, u"海尔"_s, u"上门安装"_s, u"挂机安装"_s,
                     u"2012-8-29 9:05"_s, u"2012-08-30"_s, u"2012/08/29"_s, u"2012-08-29 10:00"_s, u"24"_s, u"1.5"_s,
                     u"特急特急特急特急特急特急"_s })),
        QStringList { QString() });
    QCOMPARE(rowLines(*m_set, order.arg(u"installcontent"_s, u"is_install"_s, u"aa_installmode"_s, u"installmodeid"_s),
                 { u"AZ-IMP-1"_s }),
        QStringList { u"AZ-IMP-1|2012-08-29 09:05:00|0|1|周工单|13900000001|海尔|上门安装|挂机安装|2012-08-30 "
                      "00:00:00||2012-08-29|24|1.5|特急特急特急特急特急"_s });

    // A repair of history business with the installation's captions beside its own: the later caption of a pair
    // wins; the customer of the same name and telephone is the one already there.
    QCOMPARE(import(row(Repairs,
                 { u"单据编号"_s, u"*安装类别"_s, u"*维修类别"_s, u"*客户名称"_s, u"联系电话"_s, u"维修方式"_s,
                     u"报称故障"_s, u"生产日期"_s },
                 { u"WX-IMP-1"_s, u"免费"_s, u"保外"_s, u"周工单"_s, u"13900000001"_s, u"送修"_s, u"不制冷"_s,
                     u"2012-8-29"_s },
                 administrator, 3, -1, 0)),
        QStringList { QString() });
    QCOMPARE(rowLines(*m_set, order.arg(u"trouble"_s, u"rp_repair"_s, u"aa_repairmode"_s, u"repairmodeid"_s),
                 { u"WX-IMP-1"_s })
                 .value(0)
                 .section(u'|', 2),
        u"3|0|周工单|13900000001||送修|不制冷||2012-08-29||0|0|"_s);
    QCOMPARE(rowLines(*m_set, u"SELECT count(*) FROM aa_company WHERE name = '周工单'"_s), QStringList { u"1"_s });
    QCOMPARE(import(row(Repairs, { u"单据编号"_s, u"*客户名称"_s }, { u"WX-IMP-1"_s, u"周工单"_s })),
        QStringList { u"单据编号重复"_s });
}

void ImportTest::refusedRowLeavesNothing()
{
    QCOMPARE(
        import(row(Customers, { u"编号"_s, u"*名称"_s }, { u"KH-900"_s, u"先来的客户"_s })), QStringList { QString() });
    const QString before = counts();
    const qsizetype logLines = m_server->errorLogLines().size();
    // Its category, area and salesman would be new: none of them stays behind the refusal.
    QCOMPARE(import(row(Customers, { u"客户类别"_s, u"编号"_s, u"*名称"_s, u"客户区域"_s, u"业务员"_s },
                 { u"新类别"_s, u"KH-900"_s, u"后来的客户"_s, u"新区域"_s, u"新业务员"_s })),
        QStringList { u"编号重复"_s });
    QCOMPARE(counts(), before);
    // A refusal without a code, and one of a row without its name, the same.
    QCOMPARE(import(row(Customers, { u"客户类别"_s, u"*名称"_s }, { u"新类别"_s, u"先来的客户"_s })),
        QStringList { u"名称重复"_s });
    QCOMPARE(import(row(Staff, { u"部门"_s, u"姓名"_s }, { u"新部门"_s, u"没有星号的姓名"_s })),
        QStringList { u"姓名不能为空"_s });
    QCOMPARE(counts(), before);
    // A negative cost price, however it is written.
    for (const QString &cost : { u"-5"_s, u"-0.01"_s, u" -1e2 "_s }) {
        QCOMPARE(import(row(Goods, { u"*编号"_s, u"*名称"_s, u"成本价"_s }, { u"CB-1"_s, u"负成本产品"_s, cost })),
            QStringList { u"成本价不能为负数！"_s });
    }
    QCOMPARE(counts(), before);
    QCOMPARE(m_server->errorLogLines().size(), logLines);
    QCOMPARE(import(row(Goods, { u"*编号"_s, u"*名称"_s, u"成本价"_s }, { u"CB-2"_s, u"零成本产品"_s, u"0"_s })),
        QStringList { QString() });
}

void ImportTest::controlCharacters_data()
{
    QTest::addColumn<QJsonArray>("request");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("stored");

    const QString nul(QChar(0));
    QTest::newRow("staff name with NUL and escapes") << row(Staff, { u"*姓名"_s, u"部门"_s },
        { u"控制"_s + nul + u"员"_s + QChar(1) + QChar(0x1b) + u"[31m工"_s + QChar(0x7f), u"控制部门"_s })
                                                     << "SELECT name FROM aa_staff WHERE departmentid = (SELECT "
                                                        "departmentid FROM aa_department WHERE name = '控制部门')"
                                                     << "控制员[31m工";
    QTest::newRow("line breaks in a name")
        << row(Customers, { u"*名称"_s, u"联系电话"_s }, { u"换行\r\n客户"_s, u"139\t0000"_s })
        << "SELECT name || '/' || phone FROM aa_company WHERE name LIKE '换行%'"
        << "换行客户/1390000";
    QTest::newRow("line breaks kept in a remark")
        << row(Customers, { u"*名称"_s, u"备注"_s }, { u"备注客户"_s, u"第一行\r\n第二行\t完"_s + nul })
        << "SELECT remark FROM aa_company WHERE name = '备注客户'"
        << "第一行\r\n第二行\t完";
}

void ImportTest::controlCharacters()
{
    QFETCH(QJsonArray, request);
    QFETCH(QString, query);
    QFETCH(QString, stored);

    QCOMPARE(import(request), QStringList { QString() });
    QCOMPARE(rowLines(*m_set, query), QStringList { stored });
}

void ImportTest::sameRowsTwiceAddNothing()
{
    const QList<QJsonArray> sheet = {
        row(Staff, { u"*姓名"_s, u"部门"_s }, { u"重复导入员工"_s, u"重复部门"_s }),
        row(Goods, { u"*编号"_s, u"*名称"_s, u"规格型号"_s }, { u""_s, u"重复导入产品"_s, u"X-1"_s }),
        row(Goods, { u"*编号"_s, u"*名称"_s, u"规格型号"_s }, { u""_s, u"重复导入产品"_s, u"X-2"_s }),
        row(Customers, { u"*名称"_s, u"联系电话"_s, u"客户类别"_s }, { u"重复导入客户"_s, u"1"_s, u"重复类别"_s }),
        row(Customers, { u"*名称"_s, u"联系电话"_s, u"客户类别"_s }, { u"重复导入客户"_s, u"2"_s, u"重复类别"_s }),
        row(Services, { u"编号"_s, u"*名称"_s }, { u"XM-77"_s, u"重复导入项目"_s }),
        row(Faults, { u"*名称"_s }, { u"重复导入故障"_s }),
        row(Makers, { u"*名称"_s }, { u"重复导入厂商"_s }),
        row(Installations, { u"*客户名称"_s, u"登记时间"_s, u"安装内容"_s },
            { u"重复导入客户"_s, u"2012-09-01 10:00"_s, u"挂机"_s }),
        row(Repairs, { u"单据编号"_s, u"*客户名称"_s }, { u"WX-77"_s, u"重复导入客户"_s }),
    };
    for (const QJsonArray &request : sheet)
        QCOMPARE(import(request), QStringList { QString() });
    // Rows without a code got the next code of their kind.
    QVERIFY(!m_set->scalar(u"SELECT tablecode FROM aa_staff WHERE name = '重复导入员工'"_s).toString().isEmpty());
    const QString once = counts();
    for (const QJsonArray &request : sheet)
        QVERIFY(!import(request).value(0).trimmed().isEmpty());
    QCOMPARE(counts(), once);
}

void ImportTest::failureInsideTheRowIsLogged()
{
    const bool postgres = m_set->dialect() == SqlDialect::PostgreSQL;
    if (postgres) {
        m_set->exec(u"CREATE FUNCTION tt_refuse_fault() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'fault table "
                    "closed'; END $$ LANGUAGE plpgsql"_s);
        m_set->exec(u"CREATE TRIGGER tt_refuse_fault BEFORE INSERT ON aa_trouble FOR EACH ROW EXECUTE FUNCTION "
                    "tt_refuse_fault()"_s);
    } else {
        m_set->exec(u"CREATE TRIGGER tt_refuse_fault BEFORE INSERT ON aa_trouble BEGIN SELECT RAISE(ABORT, 'fault "
                    "table closed'); END"_s);
    }
    const QString before = counts();
    const qsizetype logLines = m_server->errorLogLines().size();
    const QStringList reply
        = import(row(Faults, { u"产品类别"_s, u"*名称"_s }, { u"日志类别"_s, u"不能保存的故障"_s }, administrator, 17));
    m_set->exec(u"DROP TRIGGER tt_refuse_fault"_s + (postgres ? u" ON aa_trouble"_s : QString()));
    if (postgres)
        m_set->exec(u"DROP FUNCTION tt_refuse_fault()"_s);
    QCOMPARE(reply, QStringList { u" "_s });
    QCOMPARE(counts(), before);
    const QStringList lines = m_server->errorLogLines();
    QCOMPARE(lines.size(), logLines + 1);
    const QString &line = lines.last();
    QVERIFY2(line.startsWith(u"错误代码：10035\t错误信息："_s), qPrintable(line));
    QVERIFY2(line.contains(u"fault table closed"_s), qPrintable(line));
    QVERIFY2(line.contains(u"\t行数(17)\t时间："_s), qPrintable(line));
}

void ImportTest::unreadableRows_data()
{
    QTest::addColumn<QJsonArray>("request");
    const QJsonArray good = row(Customers, { u"*名称"_s }, { u"读不出的客户"_s });
    QJsonArray shortHeader = good;
    shortHeader[0] = QJsonArray::fromStringList({ u"2"_s, u"1"_s, u"1"_s, u"2"_s });
    QJsonArray lettersInHeader = good;
    lettersInHeader[0] = QJsonArray::fromStringList({ u"2"_s, u"一"_s, u"1"_s, u"2"_s, u"1"_s });
    QTest::newRow("header of four elements") << shortHeader;
    QTest::newRow("pair count that is no number") << lettersInHeader;
    QTest::newRow("more pairs than captions") << row(Customers, { u"*名称"_s }, { u"读不出的客户"_s }, 1, 2, 2);
    QTest::newRow("text caption without its cell") << row(Customers, { u"联系电话"_s, u"*名称"_s }, { u"1"_s });
    QTest::newRow("another operator") << row(Customers, { u"*名称"_s }, { u"读不出的客户"_s }, importClerk);
}

void ImportTest::unreadableRows()
{
    QFETCH(QJsonArray, request);
    const QString before = counts();
    const qsizetype logLines = m_server->errorLogLines().size();
    QVERIFY_THROWS_EXCEPTION(RemoteError, m_sessions->as(administrator).call(u"AA_InputData"_s, request));
    QCOMPARE(counts(), before);
    QCOMPARE(m_server->errorLogLines().size(), logLines);
}

void ImportTest::importRight()
{
    const QString before = counts();
    // Only an administrator imports, whatever the operator's groups hold.
    for (const int staff : { importClerk, barred }) {
        QCOMPARE(import(row(Customers, { u"*名称"_s }, { u"非管理员导入的客户"_s }, staff), staff),
            QStringList { RightsVocabulary::administratorRefusal() });
    }
    // An unknown kind stores nothing either.
    QCOMPARE(import(row(9, { u"*名称"_s }, { u"未知类型"_s })), QStringList { u"导入类型不正确！"_s });
    QCOMPARE(counts(), before);
    // A flag cell that is missing is 0; the row goes on.
    QCOMPARE(import(row(Staff, { u"*姓名"_s, u"技术员标志"_s }, { u"导入的员工"_s })), QStringList { QString() });
    QCOMPARE(rowLines(*m_set, u"SELECT technician FROM aa_staff WHERE name = '导入的员工'"_s), QStringList { u"0"_s });
}

QStringList ImportTest::importInFlight(RemoteConnection &session, const QList<QJsonArray> &rows)
{
    QList<qint64> sent;
    for (const QJsonArray &request : rows)
        sent.append(session.send(u"AA_InputData"_s, request));
    QStringList answers;
    for (const qint64 id : sent) {
        try {
            answers.append(session.receive(id).toArray().at(0).toString());
        } catch (const RemoteError &error) {
            answers.append(u"!"_s + error.message());
        }
    }
    return answers;
}

namespace {
// A customer of a group of rows: its code, its name, its category of its own (which only it makes) and an operator.
QJsonArray groupedCustomer(const QString &code, const QString &name, int sheetRow, int operatorId = administrator)
{
    return row(Customers, { u"客户类别"_s, u"编号"_s, u"*名称"_s }, { u"类别"_s + code, code, name }, operatorId,
        sheetRow);
}
}

void ImportTest::rowsInFlight_data()
{
    // Rows as code:name; an empty name is refused by the procedure, a code already stored (QZ-OLD, or one of an
    // earlier row of the same group) too; "~" sends the row of another operator, "?" a header that cannot be read.
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("answers");
    QTest::newRow("refused row in the middle")
        << QStringList { u"QZ-A1:甲一"_s, u"QZ-A2:甲二"_s, u"QZ-A3:"_s, u"QZ-A4:甲四"_s, u"QZ-A5:甲五"_s }
        << QStringList { QString(), QString(), u"名称不能为空"_s, QString(), QString() };
    QTest::newRow("first and last refused") << QStringList { u"QZ-OLD:乙一"_s, u"QZ-B2:乙二"_s, u"QZ-B3:乙三"_s,
        u"QZ-OLD:乙四"_s } << QStringList { u"编号重复"_s, QString(), QString(), u"编号重复"_s };
    QTest::newRow("a row repeating an earlier row of its group")
        << QStringList { u"QZ-C1:丙一"_s, u"QZ-C2:丙二"_s, u"QZ-C1:丙三"_s, u"QZ-C4:丙四"_s }
        << QStringList { QString(), QString(), u"编号重复"_s, QString() };
    QTest::newRow("every row refused")
        << QStringList { u"QZ-D1:"_s, u"QZ-OLD:丁二"_s, u"QZ-D3:"_s }
        << QStringList { u"名称不能为空"_s, u"编号重复"_s, u"名称不能为空"_s };
    QTest::newRow("unreadable row and another operator's in the middle")
        << QStringList { u"QZ-E1:戊一"_s, u"?QZ-E2:戊二"_s, u"QZ-E3:戊三"_s, u"~QZ-E4:戊四"_s, u"QZ-E5:戊五"_s }
        << QStringList { QString(), u"!"_s, QString(), u"!"_s, QString() };
}

void ImportTest::rowsInFlight()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, answers);
    if (m_set->scalar(u"SELECT count(*) FROM aa_company WHERE tablecode = 'QZ-OLD'"_s).toInt() == 0)
        QCOMPARE(import(groupedCustomer(u"QZ-OLD"_s, u"已有客户"_s, 2)), QStringList { QString() });
    QList<QJsonArray> requests;
    for (int i = 0; i < rows.size(); ++i) {
        QString text = rows.at(i);
        const bool otherOperator = text.startsWith(u'~');
        const bool unreadable = text.startsWith(u'?');
        if (otherOperator || unreadable)
            text.remove(0, 1);
        QJsonArray request = groupedCustomer(
            text.section(u':', 0, 0), text.section(u':', 1), i + 2, otherOperator ? importClerk : administrator);
        if (unreadable)
            request[0] = QJsonArray::fromStringList({ u"2"_s, u"3"_s, u"1"_s });
        requests.append(request);
    }
    const QStringList got = importInFlight(m_sessions->as(administrator), requests);
    QCOMPARE(got.size(), answers.size());
    for (int i = 0; i < got.size(); ++i) {
        if (answers.at(i) == u"!"_s)
            QVERIFY2(got.at(i).startsWith(u'!'), qPrintable(got.at(i)));
        else
            QCOMPARE(got.at(i), answers.at(i));
    }
    // Every row answered as imported is stored whole with its own category; a refused one left nothing, not even
    // its category.
    for (int i = 0; i < rows.size(); ++i) {
        const QString text = rows.at(i).mid(rows.at(i).startsWith(u'~') || rows.at(i).startsWith(u'?') ? 1 : 0);
        const QString code = text.section(u':', 0, 0);
        if (code == u"QZ-OLD"_s)
            continue;
        const QStringList stored = rowLines(*m_set,
            u"SELECT c.name, t.name FROM aa_company c JOIN aa_customertype t ON t.customertypeid = c.customertypeid "
            "WHERE c.tablecode = ?"_s,
            { code });
        const QString category = u"类别"_s + code;
        const int categories
            = m_set->scalar(u"SELECT count(*) FROM aa_customertype WHERE name = ?"_s, { category }).toInt();
        if (got.at(i).isEmpty()) {
            QVERIFY(stored.contains(text.section(u':', 1) + u"|"_s + category));
            QCOMPARE(categories, 1);
        } else if (!rows.mid(0, i).join(u',').contains(code + u":"_s)) {
            QCOMPARE(stored, QStringList());
            QCOMPARE(categories, 0);
        }
    }
}

void ImportTest::answeredRowsAreVisibleToOthers()
{
    RemoteConnection &session = m_sessions->as(administrator);
    QList<qint64> sent;
    for (int i = 0; i < 40; ++i)
        sent.append(session.send(u"AA_InputData"_s, groupedCustomer(u"KJ-%1"_s.arg(i), u"可见客户%1"_s.arg(i), i + 2)));
    // Each answer comes after its row committed: another connection sees the row as soon as the answer is there.
    for (int i = 0; i < sent.size(); ++i) {
        QCOMPARE(session.receive(sent.at(i)).toArray(), QJsonArray { QString() });
        QCOMPARE(m_set->scalar(u"SELECT count(*) FROM aa_company WHERE tablecode = ?"_s, { u"KJ-%1"_s.arg(i) }).toInt(),
            1);
    }
}

void ImportTest::droppedConnectionKeepsAnsweredRows()
{
    std::unique_ptr<RemoteConnection> session = m_server->login();
    QVERIFY(session);
    constexpr int rowCount = 60;
    QList<qint64> sent;
    for (int i = 0; i < rowCount; ++i)
        sent.append(session->send(u"AA_InputData"_s, groupedCustomer(u"DK-%1"_s.arg(i), u"断开客户%1"_s.arg(i), i + 2)));
    // The client reads the first answer and goes; the rows after it may be stored, or not, but never in part.
    QCOMPARE(session->receive(sent.first()).toArray(), QJsonArray { QString() });
    session.reset();
    // Stopping waits for the requests that still run: what is stored after it is final.
    m_sessions->clear();
    m_server->stop();
    QString error;
    QVERIFY2(m_server->start(ServerProcess::defaultProgram(), &error), qPrintable(error));
    const QStringList customers = rowLines(*m_set,
        u"SELECT c.tablecode, t.name FROM aa_company c LEFT JOIN aa_customertype t "
        "ON t.customertypeid = c.customertypeid WHERE c.tablecode LIKE 'DK-%' ORDER BY c.companyid"_s);
    QVERIFY(customers.contains(u"DK-0|类别DK-0"_s));
    QStringList whole;
    for (const QString &customer : customers)
        whole.append(customer.section(u'|', 0, 0) + u"|类别"_s + customer.section(u'|', 0, 0));
    QCOMPARE(customers, whole);
    // No category without its customer.
    QCOMPARE(m_set->scalar(u"SELECT count(*) FROM aa_customertype WHERE name LIKE '类别DK-%'"_s).toInt(),
        int(customers.size()));
}

void ImportTest::failedCommitFailsItsRows()
{
    if (m_set->dialect() != SqlDialect::PostgreSQL)
        QSKIP("a check that refuses only at commit is a deferred trigger, which SQLite does not have");
    m_set->exec(u"CREATE FUNCTION tt_refuse_at_commit() RETURNS trigger AS $$ BEGIN IF NEW.name = '提交时拒绝' THEN "
                "RAISE EXCEPTION 'refused at commit'; END IF; RETURN NULL; END $$ LANGUAGE plpgsql"_s);
    m_set->exec(u"CREATE CONSTRAINT TRIGGER tt_refuse_at_commit AFTER INSERT ON aa_company DEFERRABLE INITIALLY "
                "DEFERRED FOR EACH ROW EXECUTE FUNCTION tt_refuse_at_commit()"_s);
    const qsizetype logLines = m_server->errorLogLines().size();
    const QStringList codes = { u"TJ-1"_s, u"TJ-2"_s, u"TJ-3"_s, u"TJ-4"_s };
    const QStringList answers = importInFlight(m_sessions->as(administrator),
        { groupedCustomer(codes.at(0), u"提交前一"_s, 2), groupedCustomer(codes.at(1), u"提交前二"_s, 3),
            groupedCustomer(codes.at(2), u"提交时拒绝"_s, 4), groupedCustomer(codes.at(3), u"提交后"_s, 5) });
    m_set->exec(u"DROP TRIGGER tt_refuse_at_commit ON aa_company"_s);
    m_set->exec(u"DROP FUNCTION tt_refuse_at_commit()"_s);
    // The refused commit fails the row, and every row that waited for the same commit: none of them is stored, and
    // every row answered as imported is.
    QCOMPARE(answers.at(2), u" "_s);
    for (int i = 0; i < codes.size(); ++i) {
        QVERIFY2(answers.at(i).isEmpty() || answers.at(i) == u" "_s, qPrintable(answers.at(i)));
        const int stored
            = m_set->scalar(u"SELECT count(*) FROM aa_company WHERE tablecode = ?"_s, { codes.at(i) }).toInt();
        QCOMPARE(stored, answers.at(i).isEmpty() ? 1 : 0);
    }
    // Logged once, with the sheet rows of the commit.
    const QStringList lines = m_server->errorLogLines().mid(logLines);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().startsWith(u"错误代码：10035\t错误信息："_s), qPrintable(lines.first()));
    QVERIFY2(lines.first().contains(u"refused at commit"_s), qPrintable(lines.first()));
    QVERIFY2(QRegularExpression(u"\t行数\\(([0-9]+,)*4(,[0-9]+)*\\)\t时间："_s).match(lines.first()).hasMatch(),
        qPrintable(lines.first()));
}

void ImportTest::otherCallsBetweenRows()
{
    // Calls of other methods sent between rows without waiting end a group where they stand and are answered in
    // their turn; the count read between the rows sees the rows before it and none after it.
    RemoteConnection &session = m_sessions->as(administrator);
    const qint64 first = session.send(u"AA_InputData"_s, groupedCustomer(u"JC-1"_s, u"夹层一"_s, 2));
    const qint64 second = session.send(u"AA_InputData"_s, groupedCustomer(u"JC-2"_s, u"夹层二"_s, 3));
    const qint64 echo = session.send(u"EchoString"_s, { u"中间"_s });
    const qint64 count = session.send(u"AA_GetRowsPages"_s,
        args({ u"2"_s, u"v_aa_customerlist a"_s, u"*"_s, u"companyid asc"_s, u"1"_s, u" a.tablecode like 'JC-%'"_s }));
    const qint64 third = session.send(u"AA_InputData"_s, groupedCustomer(u"JC-3"_s, u"夹层三"_s, 4));
    QCOMPARE(session.receive(first).toArray(), QJsonArray { QString() });
    QCOMPARE(session.receive(second).toArray(), QJsonArray { QString() });
    QCOMPARE(session.receive(echo).toString(), u"中间"_s);
    QCOMPARE(session.receive(count).toArray().at(1).toString(), u"2"_s);
    QCOMPARE(session.receive(third).toArray(), QJsonArray { QString() });
    QCOMPARE(m_set->scalar(u"SELECT count(*) FROM aa_company WHERE tablecode LIKE 'JC-%'"_s).toInt(), 3);
}

void ImportTest::manyRowsKeepMemoryFlat()
{
    const qint64 pid = m_server->process().processId();
    RemoteConnection &session = m_sessions->as(administrator);
    const QStringList captions
        = { u"客户类别"_s, u"编号"_s, u"*名称"_s, u"客户区域"_s, u"联系电话"_s, u"地址"_s, u"信用金额"_s };
    const auto importRows = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            const QStringList reply = session.callArray(u"AA_InputData"_s,
                row(Customers, captions,
                    { u"批量类别%1"_s.arg(i % 7), u"PL%1"_s.arg(i, 6, 10, QChar(u'0')), u"批量客户%1"_s.arg(i),
                        u"区域%1"_s.arg(i % 13), u"139%1"_s.arg(i, 8, 10, QChar(u'0')), u"苏州市某路%1号"_s.arg(i),
                        u"%1.25"_s.arg(i % 1000) },
                    administrator, i + 2));
            if (reply != QStringList { QString() })
                return false;
        }
        return true;
    };
    // The first rows warm the server's caches; the next ones must not add to its memory.
    QVERIFY(importRows(0, 2000));
    const qint64 warm = residentKiB(pid);
    QVERIFY(warm > 0);
    QVERIFY(importRows(2000, 12000));
    const qint64 after = residentKiB(pid);
    QCOMPARE(m_set->scalar(u"SELECT count(*) FROM aa_company WHERE tablecode LIKE 'PL%'"_s).toInt(), 12000);
    QVERIFY2(
        after - warm < 24 * 1024, qPrintable(u"%1 KiB after 2000 rows, %2 KiB after 12000"_s.arg(warm).arg(after)));
}

VELTRA_TEST_CLASS(ImportTest)
#include "tst_import.moc"
