#include "AccountTableParts.h"
#include "RightsVocabulary.h"

using namespace Qt::Literals::StringLiterals;

// Who reads the bills and lists of each business through the generic reads: the holders of a right of a form that
// shows them (the form that lists them, or that picks from them), administrators by every right. The reports read
// the rows of their own statements under the rights of their windows.

namespace SchemaDeclaration {

namespace {
QStringList joined(std::initializer_list<QStringList> parts)
{
    QStringList codes;
    for (const QStringList &part : parts) {
        for (const QString &code : part) {
            if (!codes.contains(code))
                codes.append(code);
        }
    }
    return codes;
}

// The customer directory's history pages and the call register show a customer's bills and work orders.
const QStringList customerHistory { u"0101302"_s, u"2100202"_s };
const QStringList deliveryForms { u"0400102"_s, u"0500102"_s, u"0600102"_s, u"0700102"_s, u"0800102"_s };
const QStringList installForms { u"0900102"_s, u"1000102"_s, u"1100102"_s, u"1200102"_s, u"1300102"_s };
const QStringList repairForms { u"1400102"_s, u"1500102"_s, u"1600102"_s, u"1700102"_s, u"1800102"_s };
// The drill-downs of the installation and repair reports list the work orders behind a row.
const QStringList installReports { u"2202702"_s, u"2202802"_s, u"2202902"_s, u"2203002"_s, u"2203102"_s, u"2203202"_s,
    u"2203302"_s };
const QStringList repairReports { u"2203402"_s, u"2203502"_s, u"2203602"_s, u"2203702"_s, u"2203802"_s, u"2203902"_s,
    u"2204002"_s, u"2204102"_s };
const QStringList visitReports { u"2205502"_s, u"2205602"_s };
// 发送短信 to the customers of work orders.
const QStringList workOrderMessages { u"2100702"_s };
Grant formReaders(const QStringList &browse)
{
    return Grant::right(RightsVocabulary::formRights(browse));
}
} // namespace

Grant lookupReaders()
{
    return Grant::anyone();
}

Grant purchaseOrderReaders()
{
    // The purchase entry picks order lines; the stock totals show the quantities on order.
    return formReaders({ u"0200102"_s, u"0200202"_s, u"0200302"_s, u"1900102"_s, u"1900202"_s });
}

Grant purchaseReaders()
{
    // The delivery registration picks purchase lines.
    return formReaders({ u"0200302"_s, u"0200402"_s, u"0400102"_s });
}

Grant salesOrderReaders()
{
    // The sale picks order lines, the purchase order the lines to order.
    return formReaders(joined({ { u"0300102"_s, u"0300202"_s, u"0300302"_s, u"0200102"_s }, customerHistory }));
}

Grant saleReaders()
{
    // The reconciliation picks sales, the registrations of deliveries, installations and repairs sales lines.
    // The installation lists find installations by the sale they came from.
    return formReaders(joined({ { u"0300302"_s, u"0300402"_s, u"0300502"_s, u"0300602"_s, u"0400102"_s, u"1400102"_s },
        installForms, customerHistory }));
}

Grant reconciliationReaders()
{
    return formReaders({ u"0300502"_s, u"0300602"_s });
}

Grant deliveryReaders()
{
    // Every operator not restricted from the delivery reminder reads the deliveries it lists; the installation lists
    // find installations by the delivery they came from.
    return Grant::unrestricted(
        { u"2400902"_s }, RightsVocabulary::formRights(joined({ deliveryForms, installForms, customerHistory })));
}

Grant installReaders()
{
    return Grant::unrestricted({ u"2400802"_s },
        RightsVocabulary::formRights(
            joined({ installForms, { u"0400102"_s }, customerHistory, installReports, workOrderMessages })));
}

Grant repairReaders()
{
    return Grant::unrestricted({ u"2400702"_s },
        RightsVocabulary::formRights(joined(
            { repairForms, { u"0400102"_s, u"0900102"_s }, customerHistory, repairReports, workOrderMessages })));
}

Grant workOrderLineReaders()
{
    // 今日工单 and the messages to work orders' customers find the work orders of a technician; the batch dispatch
    // of installations and repairs (their lists' 修改) reads the lines it dispatches.
    return formReaders(joined({ deliveryForms, installForms, repairForms, installReports, repairReports,
        { u"2101402"_s, u"1000104"_s, u"1500104"_s }, workOrderMessages }));
}

Grant visitReaders()
{
    return formReaders(joined({ deliveryForms, installForms, repairForms, visitReports }));
}

Grant commissionLineReaders()
{
    // The commission lines of sales, deliveries and work orders, shown with their bills and in 员工提成奖惩.
    return formReaders(joined(
        { { u"0300302"_s, u"0300402"_s }, deliveryForms, installForms, repairForms, { u"2101502"_s, u"2102002"_s } }));
}

Grant stockBillReaders(const QStringList &forms)
{
    return formReaders(forms);
}

// 其它收入 and 费用开支, 收入费用查询, and 账户流水表, which opens a bill from its rows, as do 收入费用明细表 and the
// 收支明细表 of 收支日报表, 收支月报表 and 收支分布表.
Grant cashReaders()
{
    return formReaders({ u"2000402"_s, u"2000502"_s, u"2000602"_s, u"2205002"_s, u"2205202"_s, u"2204802"_s,
        u"2204902"_s, u"2205702"_s });
}

// 应收应付对冲开单 and 应收应付对冲查询, the only forms that open an offset bill.
Grant offsetReaders()
{
    return formReaders({ u"2001102"_s, u"2001202"_s });
}

// 账户转账开单 and 账户转账查询, and 账户流水表, which opens a transfer from its rows, as does the 收支明细表 of
// 收支日报表, 收支月报表 and 收支分布表.
Grant transferReaders()
{
    return formReaders({ u"2000702"_s, u"2000802"_s, u"2205002"_s, u"2204802"_s, u"2204902"_s, u"2205702"_s });
}

Grant chargeReaders()
{
    return formReaders({ u"2000102"_s, u"2000202"_s, u"2000302"_s });
}

Grant rebateReaders()
{
    return formReaders({ u"2000902"_s, u"2001002"_s });
}

Grant taskReaders()
{
    return formReaders(joined({ { u"2100302"_s, u"2100402"_s, u"2100502"_s, u"2100602"_s }, customerHistory }));
}

Grant turnoverReaders()
{
    return formReaders({ u"2200102"_s, u"2200202"_s });
}

} // namespace SchemaDeclaration
