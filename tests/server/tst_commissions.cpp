// Commission formulas and the commission and reward/penalty lines of work orders: the formula arithmetic, the
// lines a repair order gets when it goes to audit, lines corrected by hand surviving a new generation, their
// state at audit pass and its reversal, hostile formula texts, and the generic row methods kept off the lines.

#include "ColumnValues.h"
#include "CommissionFormula.h"
#include "FixtureStaff.h"
#include "Formats.h"
#include "Money.h"
#include "ServerFixture.h"
#include "TestRegistry.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// The kind goes first in the master array of IR_EditBill. Lines and visits store another number
// for the same kind: 2 for a repair and 1 for an installation, hence the conversions in
// inSettlement and linesOf.
const int commissionInstallation = 0;
const int commissionRepair = 1;

// Staff, service items and a technician grade of this test's own.
const int firstTechnician = 9101;
const int secondTechnician = 9102;
// The visitor has no grade and takes part only through the visit that inSettlement writes.
const int visitor = 9103;
// The grade may share the number 9101 with the first technician because it is the key of another
// table. Only that technician is given it.
const int grade = 9101;

// Each row takes five strings, so rows can be joined with + into one flat list. The values are SQL
// text, so a string value must bring its own quotes, as '回访不及时' does.
QStringList commissionInsertRow(const QString &fields, const QString &values)
{
    return { fields, values, u"x=0"_s, QString(), u"unused"_s };
}

// The text must be a valid amount, because the parsed result is dereferenced without a check. Use
// it with literals.
QVariant commissionAmount(QStringView text)
{
    return QVariant::fromValue(*Money::parse(text));
}

// The item values the formula cases are evaluated with.
QHash<QString, Money> sampleItems()
{
    // An item left out of this table still evaluates, as 0; the 超期天 case relies on that. 回访单数量 is
    // present with the value 0 to serve as a divisor, and 制单人 is 0 so that a product with it
    // vanishes.
    return { { u"技术员"_s, Money::fromInt(1) }, { u"制单人"_s, Money() }, { u"保外单"_s, Money::fromInt(1) },
        { u"业务总额"_s, Money::fromInt(1000) }, { u"业务毛利"_s, *Money::parse(u"300.5") },
        { u"技术等级"_s, *Money::parse(u"1.2") }, { u"回访单数量"_s, Money() } };
}

// The lines of a repair order as "billtype staff role amount billstate genflag remark", in a fixed order.
QStringList describe(const DataSet &rows)
{
    // The rows must come with their columns in the order that linesOf selects, because fields are
    // picked by position.
    QStringList lines;
    for (int r = 0; r < rows.rowCount(); ++r) {
        QStringList fields;
        for (int f = 0; f < 7; ++f) {
            const QVariant value = rows.value(r, f);
            // The fourth column holds a Money inside the variant, so it is unpacked before its
            // text is taken, giving "5.0001" or "30".
            fields << (f == 3 ? value.value<Money>().toString() : value.toString());
        }
        // An empty remark still adds its separator, so such a line ends in a blank: "0 9101 2 30 0
        // 1 ". The expected texts must keep that blank.
        lines << fields.join(u' ');
    }
    return lines;
}
}

// All cases share one server process, one session and one account set, so formulas and bills of
// earlier cases remain. A case that compares exact lines therefore sets the formulas of all four
// staff first, and looks at its own bill by id.
class CommissionsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    // Qt Test calls the function ending in _data first, then runs the function of the same name
    // once for each row.
    void formulaValues_data();
    void formulaValues();
    void formulaRefused_data();
    void formulaRefused();
    void itemsOfARepairOrder_data();
    void itemsOfARepairOrder();
    void repairOrderGetsItsLines();
    void eachKindPaysByItsOwnFormula_data();
    void eachKindPaysByItsOwnFormula();
    void handCorrectedLinesSurviveRegeneration();
    void hostileFormulaChangesNothing_data();
    void hostileFormulaChangesNothing();
    void genericRowMethodsLeaveLinesAlone_data();
    void genericRowMethodsLeaveLinesAlone();

private:
    // Operation 1 saves column values, 9 sends the bill to audit, 10 takes it back to settlement,
    // 11 passes the audit and 12 reverses the pass. The first string of the reply is empty on
    // success and holds the message on refusal.
    QStringList edit(int operation, int billId, const QList<ColumnValue> &values = {}, int kind = commissionRepair);
    // A repair order of the two technicians in settlement, with services of 100 out of and 40 in warranty and a
    // return visit by the visitor with a reward of 10.0001; its id.
    // The same of either kind.
    int inSettlement(int kind, const QString &fields, const QString &values, const QStringList &parts);
    int repairInSettlement(
        const QString &fields = QString(), const QString &values = QString(), const QStringList &parts = {});
    // Reads the lines straight from the account set, not through the server, so it shows what was
    // really stored.
    QStringList linesOf(int billId, int kind = commissionRepair);
    void setFormula(int staffId, const QString &formula, const QString &column = u"rpformula"_s);
    int count(const QString &sql, const QVariantList &bindings = {});

    // Members are destroyed in reverse order, so the database and the session go before the server
    // they depend on. cleanupTestCase keeps the same order.
    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<RemoteConnection> m_session;
    std::unique_ptr<Database> m_set;
};

void CommissionsTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    m_session = m_server->login();
    QVERIFY(m_session);
    m_set = std::make_unique<Database>();
    // The test opens the very account set the server works on. It can so prepare rows that the
    // bill calls don't write, and check the results independently of the server's replies.
    m_set->open(m_server->sampleAccountSet());
    m_set->exec(
        u"INSERT INTO aa_dispatchgrade (dispatchgradeid, name, dispatchrate) VALUES (?, '高级', 1.2)"_s, { grade });
    // Only the first technician gets the grade with its rate of 1.2; the others are stored with
    // grade 0, which makes 技术等级 count as 0 for them.
    for (int staffId : { firstTechnician, secondTechnician, visitor }) {
        m_set->exec(u"INSERT INTO aa_staff (staffid, tablecode, name, technician, dispatchgradeid) "
                    u"VALUES (?, ?, ?, 1, ?)"_s,
            { staffId, u"T%1"_s.arg(staffId), u"员工%1"_s.arg(staffId), staffId == firstTechnician ? grade : 0 });
    }
    // Two different amounts for one category show which kind of bill a formula was evaluated for:
    // 6 for a repair, 9 for an installation.
    m_set->exec(
        u"INSERT INTO aa_goodstype (goodstypeid, name, r_dispatchamt, i_dispatchamt) VALUES (9101, '空调', ?, ?)"_s,
        { commissionAmount(u"6"), commissionAmount(u"9") });
    // A fixed 2.5 a piece; bands of the unit price: 1 a piece up to 50, a tenth of the amount above.
    m_set->exec(u"INSERT INTO aa_goods (goodsid, tablecode, name, dispatchflag, dispatchamount) "
                u"VALUES (9101, 'G9101', '电容', 1, ?)"_s,
        { commissionAmount(u"2.5") });
    m_set->exec(u"INSERT INTO aa_goods (goodsid, tablecode, name, dispatchflag) VALUES (9102, 'G9102', '电机', 4)"_s);
    // typeflag 0 marks a band paying a fixed amount a piece and 1 a band paying a rate. The second
    // band starts at 50.0001, the next amount after 50 with four decimals, so that the two neither
    // overlap nor leave a gap. A piece at 80 falls in the second and pays 80 * 0.1 = 8.
    const QString band = u"INSERT INTO aa_goodsdispatchcfg (goodsdispatchcfgid, goodsid, typeflag, startamt, endamt, "
                         u"dispatchamt, dispatchrate) VALUES (?, 9102, ?, ?, ?, ?, ?)"_s;
    m_set->exec(band,
        { 9101, 0, commissionAmount(u"0"), commissionAmount(u"50"), commissionAmount(u"1"), commissionAmount(u"0") });
    m_set->exec(band,
        { 9102, 1, commissionAmount(u"50.0001"), commissionAmount(u"1000"), commissionAmount(u"0"),
            commissionAmount(u"0.1") });
    const QString service
        = u"INSERT INTO aa_service (serviceid, tablecode, name, customeramt, provideramt, dispatchamt) "
          u"VALUES (?, ?, ?, ?, ?, ?)"_s;
    // The commissions of 20 and 5 add up to the 25 that 服务项目 yields for a bill with both services.
    m_set->exec(service,
        { 9101, u"S9101"_s, u"上门检测"_s, commissionAmount(u"100"), commissionAmount(u"0"), commissionAmount(u"20") });
    m_set->exec(service,
        { 9102, u"S9102"_s, u"更换电容"_s, commissionAmount(u"0"), commissionAmount(u"40"), commissionAmount(u"5") });
}

void CommissionsTest::cleanupTestCase()
{
    // The database and the session are closed first, while the server still runs.
    m_set.reset();
    m_session.reset();
    m_server.reset();
}

// Sends a change of the bill's master row alone: the six arrays for detail rows stay empty, so
// technicians, services and parts are left as they are.
QStringList CommissionsTest::edit(int operation, int billId, const QList<ColumnValue> &values, int kind)
{
    QStringList master = { QString::number(kind), values.isEmpty() ? u"0"_s : u"2"_s, QString::number(operation),
        QString::number(billId), u"1"_s, u"0"_s, QString::number(administrator), QString(), QString() };
    // The column values follow the nine fixed strings in the same array, and the second of these
    // tells that they are there: 2 with values, 0 without.
    if (!values.isEmpty())
        ColumnValueList::append(master, values);
    return m_session->callArray(u"IR_EditBill"_s,
        { strings(master), strings({}), strings({}), strings({}), strings({}), strings({}), strings({}) });
}

int CommissionsTest::repairInSettlement(const QString &fields, const QString &values, const QStringList &parts)
{
    return inSettlement(commissionRepair, fields, values, parts);
}

// Creates the bill through the server, then adds the visit directly in the account set. Returns 0
// when the server refuses a step, so callers check for an id above 0 before they go on. The extra
// fields and values are appended to existing lists and must each begin with a comma.
int CommissionsTest::inSettlement(int kind, const QString &fields, const QString &values, const QStringList &parts)
{
    // Technicians, services and parts go into one flat list in this order. The counts sent with
    // it, 2, 2 and the number of parts, tell the server where each group ends, so order and counts
    // must change together.
    QStringList rows = commissionInsertRow(u"technicianid"_s, QString::number(firstTechnician))
        + commissionInsertRow(u"technicianid"_s, QString::number(secondTechnician))
        + commissionInsertRow(u"serviceid,oldamt,disc,newamt,chargeflag"_s, u"9101,100,1,100,0"_s)
        + commissionInsertRow(u"serviceid,oldamt,disc,newamt,chargeflag"_s, u"9102,40,1,40,1"_s);
    for (const QString &part : parts)
        rows += commissionInsertRow(u"goodsid,qty,oldprice,disc,newprice,amt,costprice,chargeflag,outbuy"_s, part);
    const QStringList master = { QString::number(kind), u"1"_s, u"0"_s, u"0"_s, u"1"_s, u"3"_s,
        QString::number(administrator), u"billdate,customerid,startdate,timelimit"_s + fields,
        u"'2026-03-01 09:30:00',1,'2026-03-01 09:30:00',3"_s + values };
    const QStringList reply = m_session->callArray(u"IR_EditBill"_s,
        { strings(master), strings({ u"2"_s, u"2"_s, QString::number(parts.size()) }), strings(rows),
            strings({ u"0"_s, u"0"_s, u"0"_s }), strings({}), strings({ u"0"_s, u"0"_s, u"0"_s }), strings({}) });
    if (!reply.value(0).isEmpty())
        return 0;
    // Less than five full days lie between 1 March 09:30 and 6 March 08:00. The bill is two days
    // late only because calendar dates are counted: 6 - 1 = 5, less the 3 allowed.
    const int billId = reply.value(1).toInt();
    // Finished two days late: five calendar days for three allowed.
    const QDateTime finished(QDate(2026, 3, 6), QTime(8, 0));
    if (!edit(1, billId, { ColumnValue::date(u"enddate"_s, finished) }, kind).value(0).isEmpty())
        return 0;
    // The next free id is taken from the table itself, since several cases add visits to the same
    // account set; coalesce gives 1 for an empty table.
    const int visitId = count(u"SELECT coalesce(max(visitid), 0) + 1 FROM vi_visit"_s);
    m_set->exec(
        u"INSERT INTO vi_visit (visitid, billcode, billdate, billstate, opid, billtype, referbillid, visitmanid) "
        u"VALUES (?, ?, '2026-03-07', 0, 1, ?, ?, ?)"_s,
        { visitId, u"VI%1"_s.arg(visitId), kind == commissionRepair ? 2 : 1, billId, visitor });
    const QString content = u"INSERT INTO vi_visitdetail (visitdetailid, visitid, name, amt) VALUES (?, ?, ?, ?)"_s;
    // Ids of ten times the visit's id, and one more, keep the two rows of each visit apart from
    // those of other visits.
    m_set->exec(content, { visitId * 10, visitId, u"服务态度好"_s, commissionAmount(u"10.0001") });
    // A reward of 0 must not produce a line, so no expected list contains 无评价.
    m_set->exec(content, { visitId * 10 + 1, visitId, u"无评价"_s, commissionAmount(u"0") });
    return billId;
}

// The final sort key, the line's own id, fixes the order even where one person has two lines of
// the same type and role. The fourth result column is read as an amount, which describe relies on.
QStringList CommissionsTest::linesOf(int billId, int kind)
{
    return describe(m_set->select(u"SELECT billtype, staffid, roletypeid, amt, billstate, genflag, "
                                  u"coalesce(remark, '') FROM ac_dispatchdetail "
                                  u"WHERE referbilltype = ? AND referbillid = ? "
                                  u"ORDER BY billtype, staffid, roletypeid, dispatchdetailid"_s,
        { kind == commissionRepair ? 2 : 1, billId }, { {}, {}, {}, ResultColumn::amount() }));
}

// A column name can't be bound as a parameter, so it is put into the SQL text, while the formula
// is bound and stored unchanged whatever characters it holds. rpformula serves repairs and
// isformula installations.
void CommissionsTest::setFormula(int staffId, const QString &formula, const QString &column)
{
    m_set->exec(u"UPDATE aa_staff SET %1 = ? WHERE staffid = ?"_s.arg(column), { formula, staffId });
}

// Takes the first value of any query as a number, so it also fetches ids and bill states.
int CommissionsTest::count(const QString &sql, const QVariantList &bindings)
{
    return m_set->scalar(sql, bindings).toInt();
}

void CommissionsTest::formulaValues_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("value");
    QTest::newRow("the editor's example for someone not the maker") << u"<制单人>*<保外单>*<业务总额>*0.05"_s << u"0"_s;
    QTest::newRow("rate of the total") << u"<技术员>*<业务总额>*0.05"_s << u"50"_s;
    QTest::newRow("product before sum") << u"1+2*3"_s << u"7"_s;
    QTest::newRow("parentheses first") << u"(1+2)*3"_s << u"9"_s;
    QTest::newRow("square and curly brackets") << u"[1+2]*{3-1}"_s << u"6"_s;
    QTest::newRow("subtraction from the left") << u"10-2-3"_s << u"5"_s;
    QTest::newRow("division from the left") << u"100/4/5"_s << u"5"_s;
    // Signs bind to the number or bracket after them: 2 * -3 = -6, and -(-300.5) = 300.5, together
    // 294.5.
    QTest::newRow("signs") << u"2*-3+-(-<业务毛利>)"_s << u"294.5"_s;
    QTest::newRow("grade times a fraction") << u"<技术等级>*<业务毛利>"_s << u"360.6"_s;
    // The rate must keep its fifth decimal during the calculation. Rounded to four decimals first,
    // 0.0013 would give 1.3 instead of 1.25.
    QTest::newRow("rate with five decimals") << u"<业务总额>*0.00125"_s << u"1.25"_s;
    QTest::newRow("third rounded") << u"2/3"_s << u"0.6667"_s;
    // Only the final result is rounded. With the quotient cut to 0.3333 in between, the answer
    // would be 0.9999.
    QTest::newRow("third of three is one") << u"1/3*3"_s << u"1"_s;
    // The exact result is -0.00005, half of the last decimal kept, and it goes to -0.0001 rather
    // than to 0.
    QTest::newRow("half rounds away from zero") << u"0.00005-0.0001"_s << u"-0.0001"_s;
    // Only the quotient becomes 0, not the whole formula, so the 5 remains.
    QTest::newRow("division by zero counts 0") << u"5+<业务总额>/<回访单数量>"_s << u"5"_s;
    QTest::newRow("item without a value") << u"<超期天>+1"_s << u"1"_s;
    QTest::newRow("blanks between parts") << u" 1 +\n2 "_s << u"3"_s;
    QTest::newRow("number without leading digit") << u".5*4"_s << u"2"_s;
    // 1 + 2 * 249 = 499 characters are still accepted; the refused case has one "+1" more and
    // comes to 501.
    QTest::newRow("longest text") << (u"1"_s + u"+1"_s.repeated(249)) << u"250"_s;
}

void CommissionsTest::formulaValues()
{
    QFETCH(QString, formula);
    QFETCH(QString, value);
    QString error;
    // Parsing checks the text alone and evaluation brings in the items. Both report through the
    // same error string, which becomes the failure message here.
    const std::optional<CommissionFormula> parsed = CommissionFormula::parse(formula, &error);
    QVERIFY2(parsed, qPrintable(error));
    const std::optional<Money> result = parsed->evaluate(sampleItems(), &error);
    QVERIFY2(result, qPrintable(error));
    QCOMPARE(result->toString(), value);
}

void CommissionsTest::formulaRefused_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << u"  "_s << u"提成公式为空！"_s;
    QTest::newRow("misspelt item") << u"<业务>*2"_s << u"提成公式含有未知的项目【<业务>】！"_s;
    QTest::newRow("item not closed") << u"1+<业务总额"_s << u"提成公式含有未知的项目【<业务总额】！"_s;
    QTest::newRow("letters") << u"<业务总额>*rate"_s << u"提成公式含有非法字符【r】！"_s;
    // This character takes two UTF-16 units, and the message must show it whole, not half of the
    // pair.
    QTest::newRow("character beyond the basic plane") << u"1+😀"_s << u"提成公式含有非法字符【😀】！"_s;
    QTest::newRow("bracket not closed") << u"(1+2"_s << u"提成公式的括号不配对，缺少【)】！"_s;
    // The message names the bracket that was expected for the one still open, not the one found.
    QTest::newRow("brackets of two kinds") << u"[1+2)"_s << u"提成公式的括号不配对，缺少【]】！"_s;
    // Positions in messages count from 1, so the bracket after "1+2" is the fourth character.
    QTest::newRow("bracket not opened") << u"1+2)"_s << u"提成公式有误：第4个字符【)】的位置不对！"_s;
    QTest::newRow("operator first") << u"*3"_s << u"提成公式有误：第1个字符【*】的位置不对！"_s;
    QTest::newRow("operator last") << u"1+"_s << u"提成公式不完整！"_s;
    QTest::newRow("item after a number") << u"2<业务总额>"_s << u"提成公式有误：第2个字符【<】的位置不对！"_s;
    QTest::newRow("two decimal points") << u"1..2"_s << u"提成公式的数值【1..2】有误！"_s;
    QTest::newRow("number beyond amounts")
        << u"10000000000000000"_s << u"提成公式的数值【10000000000000000】超出范围！"_s;
    QTest::newRow("too long") << (u"1"_s + u"+1"_s.repeated(250)) << u"提成公式内容太长，请重新输入！"_s;
    QTest::newRow("brackets too deep") << (u"("_s.repeated(40) + u"1"_s + u")"_s.repeated(40))
                                       << u"提成公式的括号或符号嵌套太深！"_s;
    QTest::newRow("signs too deep") << (u"-"_s.repeated(40) + u"1"_s) << u"提成公式的括号或符号嵌套太深！"_s;
    // Each factor is within range on its own, so the text parses and the refusal comes from
    // evaluating the product.
    QTest::newRow("product beyond amounts")
        << u"999999999999999*999999999999999"_s << u"提成公式的计算结果超出范围！"_s;
    // The first division gives 1000 / 0.0000000001 = 10^13, which still fits; the second gives
    // 10^23 and must be refused.
    QTest::newRow("quotient beyond amounts")
        << u"<业务总额>/0.0000000001/0.0000000001"_s << u"提成公式的计算结果超出范围！"_s;
}

void CommissionsTest::formulaRefused()
{
    QFETCH(QString, formula);
    QFETCH(QString, message);
    QString error;
    const std::optional<CommissionFormula> parsed = CommissionFormula::parse(formula, &error);
    // A formula may be refused by either step. If it parses, evaluation has to fail, and the
    // message compared below is then the one from evaluation.
    if (parsed) {
        QVERIFY(!parsed->evaluate(sampleItems(), &error));
    }
    QCOMPARE(error, message);
}

void CommissionsTest::itemsOfARepairOrder_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("value"); // empty: no line
    // The bill is one before sale, so the other bill types count as 0, and a commission of 0 gets
    // no line at all.
    QTest::newRow("out of warranty bill") << u"保外单"_s << QString();
    QTest::newRow("in warranty bill") << u"保内单"_s << QString();
    QTest::newRow("free bill") << u"免费单"_s << QString();
    QTest::newRow("before sale") << u"售前单"_s << u"1"_s;
    QTest::newRow("repaired again") << u"返修单"_s << u"1"_s;
    QTest::newRow("late") << u"超期单"_s << u"1"_s;
    QTest::newRow("days late") << u"超期天"_s << u"2"_s;
    // Service 100, parts 60 + 80 and other charges 7 make 247.
    QTest::newRow("out of warranty amount") << u"保外金额"_s << u"247"_s;
    // Service 40 and the mileage of 4 make 44.
    QTest::newRow("in warranty amount") << u"保内金额"_s << u"44"_s;
    QTest::newRow("business total") << u"业务总额"_s << u"291"_s;
    // The total of 291 less the parts cost of 90 and the other cost of 3 leaves 198.
    QTest::newRow("gross profit") << u"业务毛利"_s << u"198"_s;
    QTest::newRow("services") << u"服务费用"_s << u"140"_s;
    QTest::newRow("service commission") << u"服务项目"_s << u"25"_s;
    QTest::newRow("parts") << u"配件费用"_s << u"140"_s;
    // Cost is taken per piece: 2 * 20 + 1 * 50 = 90.
    QTest::newRow("parts cost") << u"配件成本"_s << u"90"_s;
    QTest::newRow("other charges") << u"其它费用"_s << u"7"_s;
    QTest::newRow("other cost") << u"额外成本"_s << u"3"_s;
    QTest::newRow("performance points") << u"业绩点"_s << u"1.5"_s;
    QTest::newRow("mileage") << u"里程补贴"_s << u"4"_s;
    // Two pieces at a fixed 2.5 give 5, and one piece at 80 in the band with the rate of a tenth
    // gives 8.
    QTest::newRow("goods commission") << u"产品明细"_s << u"13"_s;
    QTest::newRow("goods category") << u"产品类别"_s << u"6"_s;
    QTest::newRow("visits") << u"回访单数量"_s << u"1"_s;
    // The item holds the visit's whole reward, before it is divided between the technicians.
    QTest::newRow("visit rewards") << u"回访奖惩"_s << u"10.0001"_s;
    QTest::newRow("grade of a member without one") << u"技术等级"_s << QString();
    QTest::newRow("own role") << u"技术员"_s << u"1"_s;
    QTest::newRow("another role") << u"制单人"_s << QString();
    QTest::newRow("sales item") << u"销售出库"_s << QString();
    QTest::newRow("delivery item") << u"搬运费"_s << QString();
}

void CommissionsTest::itemsOfARepairOrder()
{
    QFETCH(QString, item);
    QFETCH(QString, value);
    setFormula(firstTechnician, QString());
    // The formula multiplies by the member's own role, which is 1 for a technician, so the line's
    // amount is the bare value of the item. The other formulas are emptied, leaving at most this
    // one commission line.
    setFormula(secondTechnician, u"<技术员>*<%1>"_s.arg(item));
    setFormula(administrator, QString());
    setFormula(visitor, QString());
    // A repair before sale, repaired again, finished two days late, with other charges and costs, mileage, and two
    // parts bought outside: 2 at 30 of a goods paying 2.5 a piece, 1 at 80 of one paying by price bands.
    const int billId = repairInSettlement(u",billtype,repeatrepair,goodstypeid,c_otheramt,othercostamt,"
                                          u"performancepoint,p_roadsubsidyamt"_s,
        u",2,1,9101,7,3,1.5,4"_s, { u"9101,2,30,1,30,60,20,0,1"_s, u"9102,1,80,1,80,80,50,0,1"_s });
    QVERIFY(billId > 0);
    QCOMPARE(edit(9, billId).value(0), QString());
    // billtype 0 selects commissions and leaves out the reward lines of the visit, which are
    // written with billtype 1 whatever the formula gives.
    const DataSet line = m_set->select(u"SELECT amt FROM ac_dispatchdetail WHERE referbilltype = 2 AND referbillid = ? "
                                       u"AND billtype = 0"_s,
        { billId }, { ResultColumn::amount() });
    QCOMPARE(line.rowCount(), value.isEmpty() ? 0 : 1);
    if (!value.isEmpty())
        QCOMPARE(line.value(0, 0).value<Money>().toString(), value);
}

void CommissionsTest::repairOrderGetsItsLines()
{
    // The technicians' commission of the service items by grade, a tenth of the business total, the maker's
    // hundredth, the visitor's 3 per visit and the days late.
    setFormula(firstTechnician, u"<技术员>*<服务项目>*<技术等级>+<制单人>*100"_s);
    // 保外金额 is 100 and 保内金额 40, so a tenth of both is 14; the bill is late (1) by 2 days, which
    // adds 2 and gives 16. The first technician gets 25 * 1.2 = 30, the maker 140 / 100 = 1.4 and
    // the visitor 1 * 3 = 3.
    setFormula(secondTechnician, u"<技术员>*{<保外金额>+<保内金额>}*0.1+<超期单>*<超期天>"_s);
    setFormula(administrator, u"<制单人>*<业务总额>/100"_s);
    setFormula(visitor, u"<回访员>*<回访单数量>*3-<技术员>"_s);
    const int billId = repairInSettlement();
    QVERIFY(billId > 0);
    // Settlement alone writes no lines; they appear with operation 9.
    QCOMPARE(linesOf(billId), QStringList());

    QCOMPARE(edit(9, billId).value(0), QString());
    // Two technicians share the visit's reward; the last one takes the rounding's remainder.
    const QStringList generated = {
        u"0 1 3 1.4 0 1 "_s,
        u"0 9101 2 30 0 1 "_s,
        u"0 9102 2 16 0 1 "_s,
        u"0 9103 4 3 0 1 "_s,
        u"1 9101 2 5.0001 0 1 服务态度好"_s,
        u"1 9102 2 5 0 1 服务态度好"_s,
    };
    QCOMPARE(linesOf(billId), generated);
    QCOMPARE(count(u"SELECT count(*) FROM ac_dispatchdetail WHERE referbillid = ? AND referbilltype = 2 "
                   u"AND billdate = ? AND opid = ?"_s,
                 { billId, Formats::today(), administrator }),
        6);

    // Audit pass makes the lines effective, its reversal takes that back.
    QCOMPARE(edit(11, billId).value(0), QString());
    QStringList effective = generated;
    // The leading blank matters: the maker's line itself begins with "0 1", and without the blank
    // its type would be changed as well as its state.
    for (QString &line : effective)
        line.replace(u" 0 1"_s, u" 1 1"_s);
    QCOMPARE(linesOf(billId), effective);
    QCOMPARE(edit(12, billId).value(0), QString());
    QCOMPARE(linesOf(billId), generated);
}

void CommissionsTest::eachKindPaysByItsOwnFormula_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("commission");
    // The goods category pays 6 a repair and 9 an installation.
    QTest::newRow("repair") << commissionRepair << u"0 9102 2 7 0 1 "_s;
    // The repair gives 6 + 1 = 7 and the installation 9 + 2 = 11. The added constants differ, so a
    // mix-up of formula or of category amount would show in the result.
    QTest::newRow("installation") << commissionInstallation << u"0 9102 2 11 0 1 "_s;
}

void CommissionsTest::eachKindPaysByItsOwnFormula()
{
    QFETCH(int, kind);
    QFETCH(QString, commission);
    // Both formula columns are cleared, since a formula left by an earlier case would add lines to
    // one kind or the other.
    for (int staffId : { firstTechnician, administrator, visitor }) {
        setFormula(staffId, QString(), u"rpformula"_s);
        setFormula(staffId, QString(), u"isformula"_s);
    }
    setFormula(secondTechnician, u"<技术员>*<产品类别>+1"_s, u"rpformula"_s);
    setFormula(secondTechnician, u"<技术员>*<产品类别>+2"_s, u"isformula"_s);
    const int billId = inSettlement(kind, u",goodstypeid"_s, u",9101"_s, {});
    QVERIFY(billId > 0);
    QCOMPARE(edit(9, billId, {}, kind).value(0), QString());
    // The visit of the bill's own kind gives the rewards.
    QCOMPARE(linesOf(billId, kind),
        QStringList({ commission, u"1 9101 2 5.0001 0 1 服务态度好"_s, u"1 9102 2 5 0 1 服务态度好"_s }));
    QCOMPARE(edit(11, billId, {}, kind).value(0), QString());
    // The kind's stored number is part of the condition because a repair and an installation may
    // have the same id.
    QCOMPARE(count(u"SELECT count(*) FROM ac_dispatchdetail WHERE referbilltype = ? AND referbillid = ? "
                   u"AND billstate = 1"_s,
                 { kind == commissionRepair ? 2 : 1, billId }),
        3);
}

void CommissionsTest::handCorrectedLinesSurviveRegeneration()
{
    setFormula(firstTechnician, u"<技术员>*<服务项目>"_s);
    setFormula(secondTechnician, u"<技术员>*2"_s);
    setFormula(administrator, QString());
    setFormula(visitor, QString());
    const int billId = repairInSettlement();
    QVERIFY(billId > 0);
    QCOMPARE(edit(9, billId).value(0), QString());
    QCOMPARE(linesOf(billId),
        QStringList({ u"0 9101 2 25 0 1 "_s, u"0 9102 2 2 0 1 "_s, u"1 9101 2 5.0001 0 1 服务态度好"_s,
            u"1 9102 2 5 0 1 服务态度好"_s }));

    // Back in settlement the lines stay.
    QCOMPARE(edit(10, billId).value(0), QString());
    QCOMPARE(linesOf(billId).size(), 4);

    // The auditor corrects the first technician's commission and adds a penalty for the visitor.
    const int corrected = count(u"SELECT dispatchdetailid FROM ac_dispatchdetail WHERE referbilltype = 2 AND "
                                u"referbillid = ? AND billtype = 0 AND staffid = ?"_s,
        { billId, firstTechnician });
    const QString id = QString::number(billId);
    // The counts come in pairs, commissions first and rewards or penalties second: 0 and 1 rows to
    // insert, then 1 and 0 to update. The update text sets only the amount, yet the line comes
    // back with genflag 0, which marks it as made by hand, like the inserted penalty.
    const QStringList reply = m_session->callArray(u"CO_EditBill"_s,
        { strings({ u"2"_s, id, QString::number(administrator) }), strings({ u"0"_s, u"1"_s }),
            strings(commissionInsertRow(
                u"billtype,referbilltype,staffid,roletypeid,amt,remark"_s, u"1,2,%1,4,-3,'回访不及时'"_s.arg(visitor))),
            strings({ u"1"_s, u"0"_s }),
            strings({ u"amt=33"_s, QString(), QString(), u"dispatchdetailid=%1"_s.arg(corrected) }),
            strings({ u"0"_s, u"0"_s }), strings({}) });
    QCOMPARE(reply, QStringList({ QString() }));

    // The next audit writes the generated lines anew beside the hand-made ones, none twice.
    setFormula(secondTechnician, u"<技术员>*3"_s);
    QCOMPARE(edit(9, billId).value(0), QString());
    // The first technician's formula would again give 25, but the corrected 33 stands in its place
    // and no second commission is added. The second technician's generated line is replaced, from
    // 2 to 3.
    QCOMPARE(linesOf(billId),
        QStringList({ u"0 9101 2 33 0 0 "_s, u"0 9102 2 3 0 1 "_s, u"1 9101 2 5.0001 0 1 服务态度好"_s,
            u"1 9102 2 5 0 1 服务态度好"_s, u"1 9103 4 -3 0 0 回访不及时"_s }));
    QCOMPARE(edit(11, billId).value(0), QString());
    QCOMPARE(count(u"SELECT count(*) FROM ac_dispatchdetail WHERE referbilltype = 2 AND referbillid = ? "
                   u"AND billstate = 1"_s,
                 { billId }),
        5);
}

void CommissionsTest::hostileFormulaChangesNothing_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("message"); // empty: evaluated harmlessly
    // The message names the member whose formula failed and the kind of formula, so that the user
    // can find it. It is the parser's own message with that prefix.
    QTest::newRow("statement after a value")
        << u"1;DELETE FROM aa_staff"_s << u"员工【T9101 员工9101】的维修提成公式有误：提成公式含有非法字符【;】！"_s;
    // Brackets are allowed in a formula, so the refusal comes at the first letter after the
    // opening one.
    QTest::newRow("sub-select") << u"<技术员>*(select max(amt) from ac_dispatchdetail)"_s
                                << u"员工【T9101 员工9101】的维修提成公式有误：提成公式含有非法字符【s】！"_s;
    QTest::newRow("comment and quote") << u"0'--"_s
                                       << u"员工【T9101 员工9101】的维修提成公式有误：提成公式含有非法字符【'】！"_s;
    // The text is valid and each value fits; it fails only when multiplied by the bill's total of
    // 140.
    QTest::newRow("huge value") << u"<业务总额>*999999999999999"_s
                                << u"员工【T9101 员工9101】的维修提成公式有误：提成公式的计算结果超出范围！"_s;
    // This formula is accepted and gives 0, so the audit goes through without a commission line.
    QTest::newRow("zero times anything") << u"0*(<技术员>)"_s << QString();
}

void CommissionsTest::hostileFormulaChangesNothing()
{
    QFETCH(QString, formula);
    QFETCH(QString, message);
    setFormula(firstTechnician, formula);
    setFormula(secondTechnician, QString());
    setFormula(administrator, QString());
    setFormula(visitor, QString());
    const int billId = repairInSettlement();
    QVERIFY(billId > 0);
    // The counts are taken just before the audit, since bills of earlier cases have left lines of
    // their own in the table.
    const int staff = count(u"SELECT count(*) FROM aa_staff"_s);
    const int lines = count(u"SELECT count(*) FROM ac_dispatchdetail"_s);
    const qsizetype logLines = m_server->errorLogLines().size();

    const QStringList reply = edit(9, billId);
    QCOMPARE(reply.value(0), message);
    QCOMPARE(count(u"SELECT count(*) FROM aa_staff"_s), staff);
    // State 2 is a bill sent to audit, and 1 is settlement, where a refused bill has to stay.
    QCOMPARE(count(u"SELECT billstate FROM rp_repair WHERE repairid = ?"_s, { billId }), message.isEmpty() ? 2 : 1);
    // A refused bill gets no line; a harmless formula only the visit's shares.
    QCOMPARE(count(u"SELECT count(*) FROM ac_dispatchdetail"_s), lines + (message.isEmpty() ? 2 : 0));
    QCOMPARE(count(u"SELECT count(*) FROM ac_dispatchdetail WHERE billtype = 0 AND referbillid = ?"_s, { billId }), 0);
    // A wrong formula is an ordinary refusal told to the user, so it must not add to the server's
    // error log.
    QCOMPARE(m_server->errorLogLines().size(), logLines);
}

void CommissionsTest::genericRowMethodsLeaveLinesAlone_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QJsonArray>("params");
    QTest::addColumn<QString>("message");
    QTest::newRow("insert") << u"AA_Insert1"_s
                            << args({ u"ac_dispatchdetail"_s,
                                   u"billtype,referbilltype,referbillid,staffid,amt,genflag"_s, u"0,2,1,9101,1000,1"_s,
                                   QString(), QString(), u"dispatchdetailid"_s })
                            << u"操作被阻止！\r\n原因：不允许新增 ac_dispatchdetail 的数据！"_s;
    QTest::newRow("update") << u"AA_Update1"_s
                            << args({ u"ac_dispatchdetail"_s, u"amt=1000,billstate=1"_s, u"dispatchdetailid>0"_s,
                                   u"dispatchdetailid<0"_s, u"dispatchdetailid>0"_s })
                            << u"操作被阻止！\r\n原因：不允许修改 ac_dispatchdetail 的数据！"_s;
    // Only the lines entered by hand are deleted this way (员工提成奖惩).
    QTest::newRow("delete") << u"AA_Delete1"_s << args({ u"ac_dispatchdetail"_s, u"dispatchdetailid>0"_s })
                            << u"只能删除手工录入的奖惩明细！"_s;
    // The staff editor's save carrying lines as a detail table of the member.
    QJsonArray staffSave;
    // Each inner list becomes one parameter of the call, so the empty ones must stay to keep the
    // positions. The change of the member's remark would be allowed by itself; it is combined with
    // a forbidden insert to show that the save is refused as a whole.
    const QList<QStringList> arrays = {
        { u"1"_s, u"1"_s, u"1"_s },
        { u"0"_s, u"4"_s, u"1"_s },
        {},
        { u"aa_staff"_s, u"remark='改'"_s, u"staffid=9101"_s, u"staffid=0"_s, u"staffid=9101"_s, u"staffid"_s,
            u"9101"_s },
        { u"ac_dispatchdetail"_s },
        { u"1"_s },
        { u"billtype,referbilltype,referbillid,amt"_s, u"0,2,1,1000"_s, u"dispatchdetailid=0"_s, QString(),
            u"dispatchdetailid"_s },
        { u"0"_s },
        {},
        { u"0"_s },
        {},
    };
    for (const QStringList &array : arrays)
        staffSave.append(strings(array));
    QTest::newRow("detail table of a master")
        << u"AA_MutliTB"_s << staffSave << u"操作被阻止！\r\n原因：不允许新增 ac_dispatchdetail 的数据！"_s;
}

void CommissionsTest::genericRowMethodsLeaveLinesAlone()
{
    QFETCH(QString, method);
    QFETCH(QJsonArray, params);
    QFETCH(QString, message);
    // The formula gives the bill a generated commission besides the reward lines, so that each
    // method meets rows it could change.
    setFormula(firstTechnician, u"<技术员>*10"_s);
    const int billId = repairInSettlement();
    QVERIFY(billId > 0);
    QCOMPARE(edit(9, billId).value(0), QString());
    const QStringList before = linesOf(billId);
    const int lines = count(u"SELECT count(*) FROM ac_dispatchdetail"_s);
    // The remark is kept for the master-and-detail case, where a half-done save would show as a
    // changed remark although the lines are intact.
    const QString remark
        = m_set->scalar(u"SELECT coalesce(remark, '') FROM aa_staff WHERE staffid = 9101"_s).toString();

    QCOMPARE(m_session->callArray(method, params).value(0), message);
    QCOMPARE(linesOf(billId), before);
    // The forbidden inserts name bill 1 rather than this bill, so the whole table is counted as
    // well.
    QCOMPARE(count(u"SELECT count(*) FROM ac_dispatchdetail"_s), lines);
    QCOMPARE(m_set->scalar(u"SELECT coalesce(remark, '') FROM aa_staff WHERE staffid = 9101"_s).toString(), remark);
}

VELTRA_TEST_CLASS(CommissionsTest)
#include "tst_commissions.moc"
