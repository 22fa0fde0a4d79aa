#include "CashPostings.h"

#include "ProcedureSupport.h"

using namespace Qt::Literals::StringLiterals;

namespace BillPostings {

namespace {
// Named apart: the procedure sources are compiled in batches that share their unnamed namespaces.
namespace cashBills {
// The refusal of a line whose settlement item is missing or of the other kind; empty when it fits.
QString itemRefusal(const DataSet &lines, int row, int kind)
{
    if (lines.value(row, 1).isNull())
        return u"结算项目不能为空，请重新选择！"_s;
    if (lines.value(row, 2).toInt() == kind)
        return {};
    const QString name = lines.value(row, 1).toString();
    return kind == 0 ? u"结算项目【%1】不是收入项目，请重新选择！"_s.arg(name)
                     : u"结算项目【%1】不是费用项目，请重新选择！"_s.arg(name);
}
} // namespace cashBills
} // namespace

QString cashRefusal(Database &db, int cashId)
{
    const DataSet head = db.select(u"SELECT a.billtype, a.chargeaccountid, a.amt, k.chargeaccountid FROM ac_cash a "
                                   "LEFT JOIN aa_chargeaccount k ON k.chargeaccountid = a.chargeaccountid "
                                   "WHERE a.cashid = ?"_s,
        { cashId }, { {}, {}, ResultColumn::amount(), {} });
    if (head.isEmpty())
        return u"单据不存在！"_s;
    if (head.value(0, 1).toInt() == 0)
        return u"结算账户不能为空，请重新选择！"_s;
    if (head.value(0, 3).isNull())
        return u"该结算账户不存在，请重新选择！"_s;
    const DataSet lines = db.select(u"SELECT l.amt, i.name, i.typeflag FROM ac_cashdetail l "
                                    "LEFT JOIN aa_chargeitem i ON i.chargeitemid = l.chargeitemid "
                                    "WHERE l.cashid = ? ORDER BY l.cashdetailid"_s,
        { cashId }, { ResultColumn::amount(), {}, {} });
    if (lines.rowCount() == 0)
        return u"明细不能为空，请新增！"_s;
    const int kind = head.value(0, 0).toInt();
    Money sum;
    for (int row = 0; row < lines.rowCount(); ++row) {
        if (const QString refusal = cashBills::itemRefusal(lines, row, kind); !refusal.isEmpty())
            return refusal;
        sum += amountAt(lines, row, 0);
    }
    // Exact in fixed point: the head is the sum of its lines to the last of its four decimals.
    if (sum != amountAt(head, 0, 2))
        return u"总金额与单据明细不符，请检查！"_s;
    return {};
}

} // namespace BillPostings
