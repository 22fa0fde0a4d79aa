/*
 * Works out the commission lines of one bill and stores them in ac_dispatchdetail. Generate
 * deletes the lines it made before, reads the bill into named figures and a list of members with
 * their roles, evaluates each member's own formula over those figures, and shares out the rewards
 * and penalties of the return visits. Lines not marked as generated survive and block a generated
 * line for the same type, member and role. New lines are collected in memory and inserted at the
 * end, so a refused formula inserts none. An empty text means success, any other is the refusal.
 */
#include "Commission.h"

#include "CommissionFormula.h"
#include "Formats.h"
#include "ProcedureSupport.h"
#include "numbers/NumberProcedures.h"

#include <QDate>
#include <QHash>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace Commission {

namespace {

// Where a kind of bill keeps its head, whose formula pays it, and the kind its return visits name.
struct Source
{
    // The table and column names are put into the SQL text by arg(), not bound, so they must stay
    // fixed names. key also names the bill's column in the shared detail tables such as
    // ir_goodsdetail.
    QString table;
    QString key;
    QString formulaColumn;
    QString formulaName;
    int visitKind; // vi_visit.billtype of its visits, -1: none
};

// A kind that matches no earlier case gets the delivery source, so a new kind needs its own case
// here.
const Source &sourceOf(BillKind kind)
{
    static const Source sale { u"ss_sale"_s, u"saleid"_s, u"ssformula"_s, u"销售提成"_s, -1 };
    static const Source installation { u"is_install"_s, u"installid"_s, u"isformula"_s, u"安装提成"_s, 1 };
    static const Source repair { u"rp_repair"_s, u"repairid"_s, u"rpformula"_s, u"维修提成"_s, 2 };
    static const Source delivery { u"ex_express"_s, u"expressid"_s, u"exformula"_s, u"配送提成"_s, 0 };
    switch (kind) {
    case BillKind::Sale:
        return sale;
    case BillKind::Installation:
        return installation;
    case BillKind::Repair:
        return repair;
    case BillKind::Delivery:
        break;
    }
    return delivery;
}

// Both kinds keep their parts, services and technicians in the same ir_ tables, told apart by the
// column that holds the bill's key, which is why one reader serves them.
bool workOrder(BillKind kind)
{
    return kind == BillKind::Installation || kind == BillKind::Repair;
}

// Indexed by the role's number less one: the names must stand in the order of the Role values, the
// first belonging to role 1. Generate uses them as item names for the formulas.
const QString roleItems[] = { u"业务员"_s, u"技术员"_s, u"制单人"_s, u"回访员"_s, u"配送员"_s };

QString roleItem(Role role)
{
    return roleItems[int(role) - 1];
}

// A product of the bill's figures beyond the range of amounts; the generation refuses.
struct OutOfRange
{
};

// Generate catches the exception only around factsOf, so this belongs in code that factsOf
// reaches; elsewhere the exception would escape.
Money times(Money a, Money b)
{
    const std::optional<Money> product = a.multipliedBy(b);
    if (!product)
        throw OutOfRange();
    return *product;
}

Money flagItem(bool set)
{
    return Money::fromInt(set ? 1 : 0);
}

int idAt(const DataSet &rows, int row, int field)
{
    const QVariant value = rows.value(row, field);
    return value.isNull() ? 0 : value.toInt();
}

// A value may arrive as a date, a date with time or text, and only the day is kept. Text is cut to
// its first ten characters, which drops a time such as 08:30:00 behind them; text that does not
// begin with a date gives an invalid one.
QDate dateOf(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime().date();
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate();
    return QDate::fromString(value.toString().left(10), u"yyyy-MM-dd"_s);
}

// A goods line as the goods' commission mode reads it.
struct GoodsLine
{
    int goodsId = 0;
    Money qty;
    Money price;
    Money amount;
    Money cost; // unit cost
};

// The commission of one goods line by its goods' mode: none, a fixed amount per piece, a rate of the amount or of
// the gross profit, or the band of the unit price, the unit gross profit or the quantity it falls in.
Money goodsCommission(Database &db, const GoodsLine &line)
{
    const DataSet goods
        = db.select(u"SELECT dispatchflag, dispatchamount, dispatchrate FROM aa_goods WHERE goodsid = ?"_s,
            { line.goodsId }, { {}, ResultColumn::amount(), ResultColumn::amount() });
    if (goods.isEmpty())
        return {};
    const int mode = idAt(goods, 0, 0);
    // With 10 pieces sold for 200 at a unit cost of 15, the gross profit is 200 - 150 = 50. Mode 1
    // at 2 a piece then pays 20, mode 2 at a rate of 0.05 pays 10 and mode 3 at 0.1 pays 5; rates
    // are fractions, not percentages.
    const Money gross = line.amount - times(line.qty, line.cost);
    switch (mode) {
    case 1:
        return times(amountAt(goods, 0, 1), line.qty);
    case 2:
        return times(line.amount, amountAt(goods, 0, 2));
    case 3:
        return times(gross, amountAt(goods, 0, 2));
    case 4:
    case 5:
    case 6:
        break;
    default:
        return {};
    }
    const Money measure = mode == 4 ? line.price : mode == 5 ? line.price - line.cost : line.qty;
    const DataSet bands
        = db.select(u"SELECT typeflag, startamt, endamt, dispatchamt, dispatchrate "
                    u"FROM aa_goodsdispatchcfg WHERE goodsid = ? ORDER BY startamt, goodsdispatchcfgid"_s,
            { line.goodsId },
            { {}, ResultColumn::amount(), ResultColumn::amount(), ResultColumn::amount(), ResultColumn::amount() });
    // Both bounds belong to the band and the first match wins, so with bands 0 to 10 and 10 to 20
    // a measure of 10 falls in the first. A measure outside all bands earns nothing.
    for (int r = 0; r < bands.rowCount(); ++r) {
        if (measure < amountAt(bands, r, 1) || measure > amountAt(bands, r, 2))
            continue;
        // Type 0 pays the band's amount for each piece; any other type pays its rate, on the gross
        // profit in mode 5 and on the line's amount in modes 4 and 6.
        if (idAt(bands, r, 0) == 0)
            return times(amountAt(bands, r, 3), line.qty);
        return times(mode == 5 ? gross : line.amount, amountAt(bands, r, 4));
    }
    return {};
}

Money goodsCommission(Database &db, const std::vector<GoodsLine> &lines)
{
    Money total;
    for (const GoodsLine &line : lines)
        total += goodsCommission(db, line);
    return total;
}

// The parts of a work order, at the cost they leave stock at: their own for parts bought outside.
std::vector<GoodsLine> workOrderParts(Database &db, const Source &source, int billId)
{
    // Field 5 is the cost on the bill's own line and field 6 the cost held by the goods; the
    // choice below depends on this order. The inner join leaves out lines whose goods have no
    // aa_goods row.
    const DataSet rows = db.select(u"SELECT d.goodsid, d.qty, d.newprice, d.amt, d.outbuy, d.costprice, g.costprice "
                                   u"FROM ir_goodsdetail d JOIN aa_goods g ON g.goodsid = d.goodsid "
                                   u"WHERE d.%1 = ? ORDER BY d.goodsdetailid"_s.arg(source.key),
        { billId },
        { {}, ResultColumn::amount(), ResultColumn::amount(), ResultColumn::amount(), {}, ResultColumn::amount(),
            ResultColumn::amount() });
    std::vector<GoodsLine> lines;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const bool boughtOutside = idAt(rows, r, 4) != 0;
        lines.push_back({ idAt(rows, r, 0), amountAt(rows, r, 1), amountAt(rows, r, 2), amountAt(rows, r, 3),
            amountAt(rows, r, boughtOutside ? 5 : 6) });
    }
    return lines;
}

// The bill's return visits: who made them and the reward or penalty of each content line.
struct Visits
{
    int count = 0;
    std::vector<int> visitors;
    std::vector<std::pair<QString, Money>> contents;
};

Visits visitsOf(Database &db, const Source &source, int billId)
{
    Visits visits;
    // A sale has no visit kind and stops here with no visits, so its visit items stay zero.
    if (source.visitKind < 0)
        return visits;
    const DataSet heads
        = db.select(u"SELECT visitmanid FROM vi_visit WHERE billtype = ? AND referbillid = ? ORDER BY visitid"_s,
            { source.visitKind, billId });
    visits.count = heads.rowCount();
    for (int r = 0; r < heads.rowCount(); ++r)
        visits.visitors.push_back(idAt(heads, r, 0));
    const DataSet contents = db.select(u"SELECT d.name, d.amt FROM vi_visitdetail d JOIN vi_visit v "
                                       u"ON v.visitid = d.visitid WHERE v.billtype = ? AND v.referbillid = ? "
                                       u"ORDER BY d.visitid, d.visitdetailid"_s,
        { source.visitKind, billId }, { {}, ResultColumn::amount() });
    for (int r = 0; r < contents.rowCount(); ++r)
        visits.contents.emplace_back(contents.value(r, 0).toString(), amountAt(contents, r, 1));
    return visits;
}

Money visitTotal(const Visits &visits)
{
    Money total;
    for (const auto &content : visits.contents)
        total += content.second;
    return total;
}

// What a bill is: its items that do not depend on whom the formula pays, and who is on it in which role.
struct BillFacts
{
    QHash<QString, Money> items;
    std::vector<std::pair<Role, int>> staff; // in the order lines are written
    std::vector<int> sharers; // technicians or delivery men, who share the visits' rewards and penalties
    Visits visits;
};

// Each pair of role and member is kept once, since Generate runs the formula once for each pair.
// Member 7 as both maker and salesman gives two pairs and two runs; member 7 entered twice as
// technician gives one. Missing members, read as 0, are dropped.
void addStaff(BillFacts &facts, Role role, int staffId)
{
    if (staffId <= 0)
        return;
    const std::pair<Role, int> pair { role, staffId };
    for (const auto &present : facts.staff) {
        if (present == pair)
            return;
    }
    facts.staff.push_back(pair);
}

// Sharers are unique too, so a repeated technician does not take two shares. Their order matters:
// the last one takes the rounding's remainder.
void addSharer(BillFacts &facts, Role role, int staffId)
{
    addStaff(facts, role, staffId);
    if (staffId > 0 && std::find(facts.sharers.begin(), facts.sharers.end(), staffId) == facts.sharers.end())
        facts.sharers.push_back(staffId);
}

bool readWorkOrder(Database &db, BillKind kind, const Source &source, int billId, BillFacts &facts)
{
    const bool repair = kind == BillKind::Repair;
    // Fields are read by position below. An installation selects the constant 0 in place of
    // repeatrepair, so that position 20 exists for both kinds.
    const DataSet head = db.select(
        u"SELECT billtype, opid, salesmanid, c_totalamt, p_totalamt, profitamt, c_serviceamt, p_serviceamt, "
        u"c_goodsamt, p_goodsamt, goodscostamt, c_otheramt, p_otheramt, othercostamt, performancepoint, "
        u"p_roadsubsidyamt, timelimit, startdate, enddate, goodstypeid, %1 FROM %2 WHERE %3 = ?"_s.arg(
            repair ? u"repeatrepair"_s : u"0"_s, source.table, source.key),
        { billId },
        { {}, {}, {}, ResultColumn::amount(), ResultColumn::amount(), ResultColumn::amount(), ResultColumn::amount(),
            ResultColumn::amount(), ResultColumn::amount(), ResultColumn::amount(), ResultColumn::amount(),
            ResultColumn::amount(), ResultColumn::amount(), ResultColumn::amount(), ResultColumn::amount(),
            ResultColumn::amount(), ResultColumn::amount() });
    if (head.isEmpty())
        return false;
    QHash<QString, Money> &items = facts.items;
    const int billType = idAt(head, 0, 0);
    items.insert(u"保外单"_s, flagItem(billType == 0));
    items.insert(u"保内单"_s, flagItem(billType == 1));
    // The bill types differ by kind: 2 is a free installation but a pre-sale repair, and a free
    // repair is 3.
    items.insert(u"免费单"_s, flagItem(billType == (repair ? 3 : 2)));
    items.insert(u"售前单"_s, flagItem(repair && billType == 2));
    items.insert(u"返修单"_s, flagItem(repair && idAt(head, 0, 20) != 0));
    // Late by whole calendar days from the start to the completion of the work, beyond the time allowed.
    const QDate start = dateOf(head.value(0, 17));
    const QDate end = dateOf(head.value(0, 18));
    const Money allowed = amountAt(head, 0, 16);
    // Work started on the 1st and finished on the 6th took 5 days: with 3 allowed the bill is late
    // by 2, with 5 allowed it is not late. A bill lacking either date is not counted as late.
    const Money days = start.isValid() && end.isValid() ? Money::fromInt(start.daysTo(end)) : Money();
    const bool late = start.isValid() && end.isValid() && days > allowed;
    items.insert(u"超期单"_s, flagItem(late));
    items.insert(u"超期天"_s, late ? days - allowed : Money());
    items.insert(u"业务总额"_s, amountAt(head, 0, 3) + amountAt(head, 0, 4));
    items.insert(u"业务毛利"_s, amountAt(head, 0, 5));
    items.insert(u"保外金额"_s, amountAt(head, 0, 3));
    items.insert(u"保内金额"_s, amountAt(head, 0, 4));
    items.insert(u"服务费用"_s, amountAt(head, 0, 6) + amountAt(head, 0, 7));
    items.insert(u"配件费用"_s, amountAt(head, 0, 8) + amountAt(head, 0, 9));
    items.insert(u"配件成本"_s, amountAt(head, 0, 10));
    items.insert(u"其它费用"_s, amountAt(head, 0, 11) + amountAt(head, 0, 12));
    items.insert(u"额外成本"_s, amountAt(head, 0, 13));
    items.insert(u"业绩点"_s, amountAt(head, 0, 14));
    items.insert(u"里程补贴"_s, amountAt(head, 0, 15));

    const DataSet services = db.select(u"SELECT s.dispatchamt FROM ir_servicedetail d JOIN aa_service s "
                                       u"ON s.serviceid = d.serviceid WHERE d.%1 = ?"_s.arg(source.key),
        { billId }, { ResultColumn::amount() });
    Money serviceCommission;
    for (int r = 0; r < services.rowCount(); ++r)
        serviceCommission += amountAt(services, r, 0);
    items.insert(u"服务项目"_s, serviceCommission);
    items.insert(u"产品明细"_s, goodsCommission(db, workOrderParts(db, source, billId)));
    // The amount per goods type is kept in separate columns for repairs and installations. A type
    // without a row counts as zero.
    const DataSet type = db.select(
        u"SELECT %1 FROM aa_goodstype WHERE goodstypeid = ?"_s.arg(repair ? u"r_dispatchamt"_s : u"i_dispatchamt"_s),
        { idAt(head, 0, 19) }, { ResultColumn::amount() });
    items.insert(u"产品类别"_s, type.isEmpty() ? Money() : amountAt(type, 0, 0));

    // The order of these calls is the order in which the formula lines are written: maker,
    // salesman, technicians, then the visitors that factsOf appends.
    addStaff(facts, Maker, idAt(head, 0, 1));
    addStaff(facts, Salesman, idAt(head, 0, 2));
    const DataSet technicians = db.select(
        u"SELECT technicianid FROM ir_techniciandetail WHERE %1 = ? ORDER BY techniciandetailid"_s.arg(source.key),
        { billId });
    for (int r = 0; r < technicians.rowCount(); ++r)
        addSharer(facts, Technician, idAt(technicians, r, 0));
    return true;
}

// Fills the sale's figures and its two members, the maker and the salesman. It adds no sharers, so
// Generate writes no reward lines for a sale.
bool readSale(Database &db, const Source &source, int billId, BillFacts &facts)
{
    const DataSet head
        = db.select(u"SELECT billtype, opid, salesmanid, factamt FROM %1 WHERE %2 = ?"_s.arg(source.table, source.key),
            { billId }, { {}, {}, {}, ResultColumn::amount() });
    if (head.isEmpty())
        return false;
    const int billType = idAt(head, 0, 0);
    facts.items.insert(u"销售出库"_s, flagItem(billType == 0));
    facts.items.insert(u"销售退货"_s, flagItem(billType == 1));
    facts.items.insert(u"业务总额"_s, amountAt(head, 0, 3));
    const DataSet rows = db.select(u"SELECT goodsid, qty, newprice, amt, discamt, costprice FROM ss_saledetail "
                                   u"WHERE saleid = ? ORDER BY saledetailid"_s,
        { billId },
        { {}, ResultColumn::amount(), ResultColumn::amount(), ResultColumn::amount(), ResultColumn::amount(),
            ResultColumn::amount() });
    Money gross;
    std::vector<GoodsLine> lines;
    for (int r = 0; r < rows.rowCount(); ++r) {
        // The line's amount is taken after its discount: 200 less a discount of 20 gives 180, and
        // with 10 pieces at a unit cost of 15 the gross profit is 180 - 150 = 30.
        const GoodsLine line { idAt(rows, r, 0), amountAt(rows, r, 1), amountAt(rows, r, 2),
            amountAt(rows, r, 3) - amountAt(rows, r, 4), amountAt(rows, r, 5) };
        gross += line.amount - times(line.qty, line.cost);
        lines.push_back(line);
    }
    facts.items.insert(u"业务毛利"_s, gross);
    facts.items.insert(u"产品明细"_s, goodsCommission(db, lines));
    addStaff(facts, Maker, idAt(head, 0, 1));
    addStaff(facts, Salesman, idAt(head, 0, 2));
    return true;
}

bool readDelivery(Database &db, const Source &source, int billId, BillFacts &facts)
{
    const DataSet head = db.select(
        u"SELECT billtype, opid, salesmanid FROM %1 WHERE %2 = ?"_s.arg(source.table, source.key), { billId });
    if (head.isEmpty())
        return false;
    const int billType = idAt(head, 0, 0);
    facts.items.insert(u"配送送货"_s, flagItem(billType == 0));
    facts.items.insert(u"配送拉货"_s, flagItem(billType == 1));
    const DataSet rows = db.select(u"SELECT d.qty, g.truckageprice FROM ex_expressdetail d JOIN aa_goods g "
                                   u"ON g.goodsid = d.goodsid WHERE d.expressid = ?"_s,
        { billId }, { ResultColumn::amount(), ResultColumn::amount() });
    // Truckage is the quantity times the goods' truckage price, summed: 3 pieces at 5 and 2 at 10
    // give 35.
    Money truckage;
    for (int r = 0; r < rows.rowCount(); ++r)
        truckage += times(amountAt(rows, r, 0), amountAt(rows, r, 1));
    facts.items.insert(u"搬运费"_s, truckage);
    addStaff(facts, Maker, idAt(head, 0, 1));
    addStaff(facts, Salesman, idAt(head, 0, 2));
    const DataSet men
        = db.select(u"SELECT staffid FROM ex_expressmans WHERE expressid = ? ORDER BY expressmansid"_s, { billId });
    for (int r = 0; r < men.rowCount(); ++r)
        addSharer(facts, DeliveryMan, idAt(men, r, 0));
    return true;
}

std::optional<BillFacts> factsOf(Database &db, const Bill &bill)
{
    const Source &source = sourceOf(bill.kind);
    BillFacts facts;
    // Items start at zero, so one that this kind of bill does not fill still has a value when a
    // formula names it. The readers overwrite what they know, which is why this must come first.
    for (const QString &name : CommissionFormula::itemNames())
        facts.items.insert(name, Money());
    bool found = false;
    if (workOrder(bill.kind))
        found = readWorkOrder(db, bill.kind, source, bill.id, facts);
    else if (bill.kind == BillKind::Sale)
        found = readSale(db, source, bill.id, facts);
    else
        found = readDelivery(db, source, bill.id, facts);
    if (!found)
        return std::nullopt;
    facts.visits = visitsOf(db, source, bill.id);
    facts.items.insert(u"回访单数量"_s, Money::fromInt(facts.visits.count));
    facts.items.insert(u"回访奖惩"_s, visitTotal(facts.visits));
    for (int visitor : facts.visits.visitors)
        addStaff(facts, Visitor, visitor);
    return facts;
}

// Gathers the lines of the bill and writes them in the order given, under keys drawn at once.
class LineWriter
{
public:
    // The database, caller and bill are held by reference and must outlive the writer.
    LineWriter(Database &db, const Caller &caller, const Bill &bill) : m_db(db), m_caller(caller), m_bill(bill) { }

    void add(int billType, int staffId, Role role, Money amount, const QString &remark)
    {
        m_lines.push_back({ billType, staffId, role, amount, remark });
    }

    void write()
    {
        if (m_lines.empty())
            return;
        // One reservation covers all lines, and key++ numbers them in the order they were added.
        // The list is not emptied afterwards, so a second call would insert the lines again.
        int key = Procedures::reserveKeys(m_db, u"ac_dispatchdetail"_s, int(m_lines.size()));
        for (const Line &line : m_lines) {
            // genflag 1 is what RemoveGenerated looks for on the next run. A null remark is stored
            // as SQL null: formula lines have none, while reward lines carry the name of the
            // visit's content.
            m_db.exec(u"INSERT INTO ac_dispatchdetail (dispatchdetailid, billtype, referbilltype, referbillid, "
                      u"staffid, billdate, roletypeid, amt, remark, opid, billstate, genflag) "
                      u"VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 1)"_s,
                { key++, line.billType, int(m_bill.kind), m_bill.id, line.staffId, Formats::today(), int(line.role),
                    QVariant::fromValue(line.amount),
                    line.remark.isNull() ? QVariant(QMetaType::fromType<QString>()) : line.remark,
                    m_caller.operatorId });
        }
    }

private:
    struct Line
    {
        int billType;
        int staffId;
        Role role;
        Money amount;
        QString remark;
    };
    Database &m_db;
    const Caller &m_caller;
    const Bill &m_bill;
    std::vector<Line> m_lines;
};

} // namespace

QString Generate(Database &db, const Caller &caller, const Bill &bill)
{
    const Source &source = sourceOf(bill.kind);
    // The removal precedes the reading of kept lines, so that the lines of an earlier run are not
    // mistaken for manual ones. It also precedes the checks: a refusal below leaves those lines
    // deleted unless the caller rolls back.
    RemoveGenerated(db, bill);
    std::optional<BillFacts> facts;
    try {
        facts = factsOf(db, bill);
    } catch (const OutOfRange &) {
        return u"提成计算的数值超出范围！"_s;
    }
    if (!facts)
        return u"单据不存在，可能已被删除！"_s;

    // The lines entered or corrected by hand keep their place: nothing is generated beside them.
    std::set<std::tuple<int, int, int>> manual;
    const DataSet kept = db.select(u"SELECT billtype, staffid, roletypeid FROM ac_dispatchdetail "
                                   u"WHERE referbilltype = ? AND referbillid = ?"_s,
        { int(bill.kind), bill.id });
    for (int r = 0; r < kept.rowCount(); ++r)
        manual.insert({ idAt(kept, r, 0), idAt(kept, r, 1), idAt(kept, r, 2) });

    LineWriter lines(db, caller, bill);
    std::map<int, DataSet> staffRows; // a member on the bill in several roles is read once
    for (const auto &[role, staffId] : facts->staff) {
        // Type 0 marks a formula line. A kept one for this member and role stands in for the
        // formula, which is then not even read.
        if (manual.contains({ 0, staffId, int(role) }))
            continue;
        auto found = staffRows.find(staffId);
        if (found == staffRows.end()) {
            found = staffRows
                        .emplace(staffId,
                            db.select(u"SELECT s.tablecode, s.name, s.%1, g.dispatchrate FROM aa_staff s "
                                      u"LEFT JOIN aa_dispatchgrade g ON g.dispatchgradeid = s.dispatchgradeid "
                                      u"WHERE s.staffid = ?"_s.arg(source.formulaColumn),
                                { staffId }))
                        .first;
        }
        const DataSet &staff = found->second;
        const QString text = staff.isEmpty() ? QString() : staff.value(0, 2).toString();
        // A member who has no formula for this kind of bill, or has no staff row, gets no line;
        // this is not an error. It also means the staff row exists when the refusal below reads
        // the code and name.
        if (text.trimmed().isEmpty())
            continue;
        QString error;
        const std::optional<CommissionFormula> formula = CommissionFormula::parse(text, &error);
        QHash<QString, Money> items = facts->items;
        // Just one role item is 1: for a technician 技术员 is 1 and the other four are 0, so one
        // formula can pay each role differently.
        for (Role each : { Salesman, Technician, Maker, Visitor, DeliveryMan })
            items.insert(roleItem(each), flagItem(each == role));
        // The grade's ratio is kept as a plain number.
        const QVariant rate = staff.isEmpty() ? QVariant() : staff.value(0, 3);
        // No grade gives a ratio of 0, so a formula that multiplies by it pays nothing.
        items.insert(u"技术等级"_s, rate.isNull() ? Money() : Money::fromDouble(rate.toDouble()));
        const std::optional<Money> amount = formula ? formula->evaluate(items, &error) : std::nullopt;
        if (!amount) {
            return u"员工【%1 %2】的%3公式有误：%4"_s.arg(
                staff.value(0, 0).toString(), staff.value(0, 1).toString(), source.formulaName, error);
        }
        // A zero result writes no line; a negative one does.
        if (*amount != Money())
            lines.add(0, staffId, role, *amount, QString());
    }

    // Each reward or penalty of the visits is shared evenly, the rounding's remainder to the last one; a member
    // with a reward or penalty line made by hand keeps that instead of his share.
    const Role sharerRole = bill.kind == BillKind::Delivery ? DeliveryMan : Technician;
    std::vector<int> generatedFor;
    for (int staffId : facts->sharers) {
        if (!manual.contains({ 1, staffId, int(sharerRole) }))
            generatedFor.push_back(staffId);
    }
    // The divisor counts all sharers, also those with a manual line, so such a line does not raise
    // the others' shares.
    const auto count = qint64(facts->sharers.size());
    for (const auto &[name, amount] : facts->visits.contents) {
        if (amount == Money() || count == 0)
            continue;
        const Money share = amount.dividedBy(Money::fromInt(count)).value_or(Money());
        for (qsizetype i = 0; i < qsizetype(facts->sharers.size()); ++i) {
            const int staffId = facts->sharers[std::size_t(i)];
            if (std::find(generatedFor.begin(), generatedFor.end(), staffId) == generatedFor.end())
                continue;
            const bool last = i + 1 == qsizetype(facts->sharers.size());
            // With three sharers the last one's part is the amount less two shares, so that the
            // three parts add up to the amount exactly.
            lines.add(1, staffId, sharerRole, last ? amount - share * Money::fromInt(count - 1) : share, name);
        }
    }
    lines.write();
    return {};
}

// Generated lines are already written at state 0; setting it again here brings the kept manual
// lines to the same state. On a refusal no state changes.
QString GenerateForAudit(Database &db, const Caller &caller, const Bill &bill)
{
    const QString refusal = Generate(db, caller, bill);
    if (refusal.isEmpty())
        SetLineState(db, bill, 0);
    return refusal;
}

void SetLineState(Database &db, const Bill &bill, int state)
{
    db.exec(u"UPDATE ac_dispatchdetail SET billstate = ? WHERE referbilltype = ? AND referbillid = ?"_s,
        { state, int(bill.kind), bill.id });
}

// The bill is named by kind and key together, since keys of different bill tables may coincide.
// Lines with another genflag stay.
void RemoveGenerated(Database &db, const Bill &bill)
{
    db.exec(u"DELETE FROM ac_dispatchdetail WHERE referbilltype = ? AND referbillid = ? AND genflag = 1"_s,
        { int(bill.kind), bill.id });
}

// Takes the manual lines along with the generated ones, so nothing is left to block a later
// Generate.
void Remove(Database &db, const Bill &bill)
{
    db.exec(
        u"DELETE FROM ac_dispatchdetail WHERE referbilltype = ? AND referbillid = ?"_s, { int(bill.kind), bill.id });
}

} // namespace Commission
