/*
 * Books the points of a sale in ss_integraldetail and deletes them again by sale id. post reads
 * the member flag and the rate, checks the balance, then hands up to two entries to
 * PointsEntry::book; its result is the refusal text, empty when nothing is refused.
 */
#include "Points.h"

#include "points/PointsEntry.h"

using namespace Qt::Literals::StringLiterals;

namespace PointsPostings {

Money pointsRate(Database &db)
{
    const QVariant value
        = db.scalar(u"SELECT cfgvalues FROM xt_accountset WHERE cfgkey = 'integralrate' ORDER BY accountsetid"_s);
    // Text that does not parse and a rate of zero or below both end as 0, on which post books
    // nothing.
    const std::optional<Money> rate = Money::parse(value.toString().trimmed());
    return rate && *rate > Money() ? *rate : Money();
}

QString post(Database &db, const Caller &caller, const Sale &sale)
{
    const QVariant member = db.scalar(u"SELECT memberflag FROM aa_company WHERE companyid = ?"_s, { sale.customerId });
    const Money rate = pointsRate(db);
    if (member.toInt() != 1 || rate == Money())
        return {};
    const int sign = sale.isReturn ? -1 : 1;
    if (sale.usedPoints > Money() && !sale.isReturn) {
        const DataSet total = db.select(u"SELECT COALESCE(SUM(qty), 0) FROM ss_integraldetail WHERE customerid = ?"_s,
            { sale.customerId }, { ResultColumn::amount() });
        if (total.value(0, 0).value<Money>() < sale.usedPoints)
            return u"客户积分不足！"_s;
    }
    // Whole points: the quotient of the amount and the rate, cut (both in units of 10^-4, so exactly).
    const Money earned = sale.factAmount > Money() ? Money::fromInt(sale.factAmount.units() / rate.units()) : Money();
    // Zero quantities make no entry. With a rate of 10, a sale of 128.50 earns 12 points; its
    // return books -12 earned and gives the used points back as a plus.
    const auto book = [&](PointsEntry::Kind kind, Money qty) {
        if (qty != Money())
            PointsEntry::book(
                db, caller, { sale.customerId, kind, sale.saleId, sale.billCode, sale.billDate, qty, sale.operatorId });
    };
    book(PointsEntry::Earned, sign > 0 ? earned : -earned);
    book(PointsEntry::Used, sign > 0 ? -sale.usedPoints : sale.usedPoints);
    return {};
}

void remove(Database &db, int saleId)
{
    db.exec(u"DELETE FROM ss_integraldetail WHERE referbillid = ? AND referbilltype IN (?, ?)"_s,
        { saleId, int(PointsEntry::Earned), int(PointsEntry::Used) });
}

} // namespace PointsPostings
